#include "qtmessageservice.h"

#include "boxowner.h"
#include "boxwindows.h"
#include "focusreturn.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPointer>

namespace vty::ui {

namespace {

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

// Once a box is answered, the keys go back to the control that had them,
// in its window, whatever window the desktop activates next. A box never
// belongs to a progress window, which its work may delete meanwhile.
MsgBoxResult QtMessageService::showMessage(const MessageBoxRequest& request)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    MessageBoxWindow box(request, boxOwner());
    box.exec();
    returnFocusTo(focus);
    return box.answer();
}

std::optional<QString> QtMessageService::askText(const InputBoxRequest& request)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    InputBoxWindow box(request, boxOwner());
    const int answer = box.exec();
    returnFocusTo(focus);
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return box.entry().text();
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
