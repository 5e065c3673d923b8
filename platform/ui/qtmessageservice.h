#pragma once
// Message and input boxes shown in the program's own box windows
// (boxwindows.h), modal to the active window. Loading this library makes
// this service the program's own: every program that shows windows links
// it.
#include "messagebox.h"

namespace vty::ui {

class QtMessageService final : public MessageService {
public:
    MsgBoxResult showMessage(const MessageBoxRequest& request) override;
    std::optional<QString> askText(const InputBoxRequest& request) override;
    // The application's override cursor, where the application has a GUI.
    void showBusyPointer(bool busy) override;
    void beep() override;
};

} // namespace vty::ui
