#pragma once
// Message and input boxes shown with QMessageBox and QInputDialog, modal to
// the active window, or to the window that outlives it when the active one
// is a progress window (boxowner.h).
#include "messagebox.h"

namespace vty::ui {

class QtMessageService final : public MessageService {
public:
    MsgBoxResult showMessage(const MessageBoxRequest& request) override;
    std::optional<QString> askText(const InputBoxRequest& request) override;
};

} // namespace vty::ui
