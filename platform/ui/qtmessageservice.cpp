#include "qtmessageservice.h"

#include "boxowner.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vty::ui {

namespace {

QMessageBox::StandardButton standardButtonFor(MsgBoxResult answer)
{
    switch (answer) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box on the heap, owned by a window that outlives it. Should the owner
// go all the same while the box is open, the box goes with it and the guard
// turns null, instead of a stack object being freed twice.
template <class Dialog>
class OwnedBox {
public:
    OwnedBox() : m_dialog(new Dialog(boxOwner())) {}
    ~OwnedBox() { delete m_dialog.data(); }
    OwnedBox(const OwnedBox&) = delete;
    OwnedBox& operator=(const OwnedBox&) = delete;

    Dialog* operator->() const { return m_dialog.data(); }
    // Runs the box; false when it went before it was answered.
    bool exec(int* result = nullptr)
    {
        const int answer = m_dialog->exec();
        if (result)
            *result = answer;
        return !m_dialog.isNull();
    }

private:
    QPointer<Dialog> m_dialog;
};

} // namespace

MsgBoxResult QtMessageService::showMessage(const MessageBoxRequest& request)
{
    OwnedBox<QMessageBox> box;
    box->setIcon(qtIcon(request.icon));
    box->setWindowTitle(request.title);
    // Texts such as "at Line  <unknown>" are never taken for markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);
    const QList<MsgBoxResult> answers = request.answers();
    for (MsgBoxResult answer : answers)
        box->addButton(standardButtonFor(answer));
    box->setDefaultButton(standardButtonFor(request.defaultAnswer()));
    if (answers.contains(vbCancel))
        box->setEscapeButton(QMessageBox::Cancel);
    const MsgBoxResult unanswered = answers.contains(vbCancel) ? vbCancel : request.defaultAnswer();
    if (!box.exec())
        return unanswered;
    const auto clicked = box->standardButton(box->clickedButton());
    for (MsgBoxResult answer : answers) {
        if (standardButtonFor(answer) == clicked)
            return answer;
    }
    return unanswered;
}

std::optional<QString> QtMessageService::askText(const InputBoxRequest& request)
{
    OwnedBox<QInputDialog> dialog;
    dialog->setWindowTitle(request.title);
    dialog->setLabelText(request.prompt);
    dialog->setTextValue(request.defaultText);
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    int result = QDialog::Rejected;
    if (!dialog.exec(&result) || result != QDialog::Accepted)
        return std::nullopt;
    return dialog->textValue();
}

} // namespace vty::ui
