#include "qtmessageservice.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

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

} // namespace

MsgBoxResult QtMessageService::showMessage(const MessageBoxRequest& request)
{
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
    const auto clicked = box.standardButton(box.clickedButton());
    for (MsgBoxResult answer : answers) {
        if (standardButtonFor(answer) == clicked)
            return answer;
    }
    return answers.contains(vbCancel) ? vbCancel : request.defaultAnswer();
}

std::optional<QString> QtMessageService::askText(const InputBoxRequest& request)
{
    QInputDialog dialog(boxOwner());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.defaultText);
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace vty::ui
