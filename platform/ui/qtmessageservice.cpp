#include "qtmessageservice.h"

#include "focusreturn.h"

#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include "boxowner.h"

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

bool hasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QtMessageService g_qtService;

// The program's own service from the library's loading to its unloading.
struct QtServiceInstallation {
    QtServiceInstallation() { installProgramMessageService(&g_qtService); }
    ~QtServiceInstallation() { installProgramMessageService(nullptr); }
    QtServiceInstallation(const QtServiceInstallation&) = delete;
    QtServiceInstallation& operator=(const QtServiceInstallation&) = delete;
} g_qtServiceInstallation;

} // namespace

int titleBarWidth(const QWidget& window, const QString& title)
{
    // The caption in the bold font title bars use, beside the window's icon
    // and its three buttons, each about as wide as the bar is high, and half
    // a bar's height of margin at either end.
    QFont captionFont = window.font();
    captionFont.setBold(true);
    const int barHeight = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(captionFont).horizontalAdvance(title) + 5 * barHeight;
}

// Once a box is answered, the keys go back to the control that had them,
// in its window, whatever window the desktop activates next.
MsgBoxResult QtMessageService::showMessage(const MessageBoxRequest& request)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(qtIcon(request.icon), request.title, request.text, QMessageBox::NoButton,
                    boxOwner()); // never a progress window, which its work may delete meanwhile
    // Texts such as "at Line  <unknown>" are never taken for markup.
    box.setTextFormat(Qt::PlainText);
    const QList<MsgBoxResult> answers = request.answers();
    for (MsgBoxResult answer : answers)
        box.addButton(standardButtonFor(answer));
    box.setDefaultButton(standardButtonFor(request.defaultAnswer()));
    if (answers.contains(vbCancel))
        box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    returnFocusTo(focus);
    const auto clicked = box.standardButton(box.clickedButton());
    for (MsgBoxResult answer : answers) {
        if (standardButtonFor(answer) == clicked)
            return answer;
    }
    return answers.contains(vbCancel) ? vbCancel : request.defaultAnswer();
}

std::optional<QString> QtMessageService::askText(const InputBoxRequest& request)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QInputDialog dialog(boxOwner());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.defaultText);
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // The dialog's layout sets its smallest size: the text box, as wide as
    // the dialog's rows, takes the width the title needs.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QStyle* style = dialog.style();
        const int margins = style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &dialog)
                            + style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &dialog);
        edit->setMinimumWidth(titleBarWidth(dialog, request.title) - margins);
    }
    const int answer = dialog.exec();
    returnFocusTo(focus);
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void QtMessageService::showBusyPointer(bool busy)
{
    if (!hasGui())
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

void QtMessageService::beep()
{
    QApplication::beep();
}

} // namespace vty::ui
