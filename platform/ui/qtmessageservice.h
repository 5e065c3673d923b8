#pragma once
// Message and input boxes shown with QMessageBox and QInputDialog, modal to
// the active window.
#include "messagebox.h"

namespace vty::ui {

class QtMessageService final : public MessageService {
public:
    MsgBoxResult showMessage(const MessageBoxRequest& request) override;
    std::optional<QString> askText(const InputBoxRequest& request) override;
};

} // namespace vty::ui
