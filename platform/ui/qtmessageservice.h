#pragma once
// Message and input boxes shown with QMessageBox and QInputDialog, modal to
// the active window. An input box is at least as wide as its title needs.
// A message box stands within the screen whatever its text: a text that
// would make it taller stands in a part that scrolls; a file its text names
// stands on one line, fitted to the box's width, whole in the text's tip.
// Loading this library makes this service the program's own: every program
// that shows windows links it.
#include "messagebox.h"

class QWidget;

namespace vty::ui {

// The width a window needs for its whole caption in a title bar: the
// caption in bold beside the window's icon and three buttons.
int titleBarWidth(const QWidget& window, const QString& title);

class QtMessageService final : public MessageService {
public:
    MsgBoxResult showMessage(const MessageBoxRequest& request) override;
    std::optional<QString> askText(const InputBoxRequest& request) override;
    // The application's override cursor, where the application has a GUI.
    void showBusyPointer(bool busy) override;
    void beep() override;
};

} // namespace vty::ui
