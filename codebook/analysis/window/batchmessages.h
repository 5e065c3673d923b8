#pragma once
// The message boxes of a batch run: while it works through a study no box
// waits for the user. Every box the window's commands would show is kept
// as a message of the variable on hand, for the summary at the end, and
// answered at once the way that changes nothing (Cancel or No where the box
// offers it, else its default button).
#include "messagebox.h"

#include <QStringList>

namespace vty::analysis {

class BatchMessages : public ui::MessageService {
public:
    ui::MsgBoxResult showMessage(const ui::MessageBoxRequest& request) override;
    std::optional<QString> askText(const ui::InputBoxRequest& request) override;

    // The messages kept since the last call, each on one line.
    QStringList take();

private:
    QStringList m_kept;
};

} // namespace vty::analysis
