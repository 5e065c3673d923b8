/*
 * Puts message boxes and the wait pointer on the screen through Qt. showMessage packs its
 * arguments into one ShownMessage and passes it to the presenter in force: the one last installed
 * or, while none is, a Qt presenter made at first use. The recording presenter installs itself
 * when constructed and withdraws when destroyed, so a test only has to keep one alive. The pointer
 * functions work on Qt's stack of override cursors.
 */
#include "messages.h"

#include <QApplication>
#include <QMessageBox>

namespace vty::services {

namespace {

class QtPresenter : public MessagePresenter {
public:
    MsgResult show(const ShownMessage& message) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(message.title);
        box.setText(message.text);
        switch (message.icon) {
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::None: break;
        }
        if (message.buttons == MsgButtons::AbortRetryIgnore) {
            box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
            switch (box.exec()) {
            case QMessageBox::Retry: return MsgResult::Retry;
            case QMessageBox::Ignore: return MsgResult::Ignore;
            // Closing the box without choosing a button ends here too and counts as Abort.
            default: return MsgResult::Abort;
            }
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MsgResult::Ok;
    }
    void beep() override { QApplication::beep(); }
};

MessagePresenter* g_presenter = nullptr;

} // namespace

MessagePresenter& messagePresenter()
{
    static QtPresenter qtPresenter;
    return g_presenter ? *g_presenter : qtPresenter;
}

void setMessagePresenter(MessagePresenter* presenter) { g_presenter = presenter; }

MsgResult showMessage(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    ShownMessage message{text, title.isEmpty() ? QApplication::applicationName() : title, icon, buttons};
    return messagePresenter().show(message);
}

RecordingPresenter::RecordingPresenter() { setMessagePresenter(this); }
RecordingPresenter::~RecordingPresenter()
{
    // A presenter installed later stays in force; only its own registration is withdrawn.
    if (&messagePresenter() == this)
        setMessagePresenter(nullptr);
}

MsgResult RecordingPresenter::show(const ShownMessage& message)
{
    shown.push_back(message);
    // Answers are used up from the front, so a test queues them in the order the boxes will
    // appear.
    if (!answers.empty()) {
        const MsgResult answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    return message.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Abort;
}

QStringList RecordingPresenter::titles() const
{
    QStringList list;
    for (const auto& m : shown)
        list << m.title;
    return list;
}

void setHourglass()
{
    // Qt stacks override cursors; the test keeps repeated calls from piling up hourglasses.
    if (!isHourglass())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void setDefaultPointer()
{
    // One restore takes off a single cursor, hence the loop until the stack is empty.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool isHourglass()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace vty::services
