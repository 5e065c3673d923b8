#pragma once
// The keys go back where the user works after a modal box or dialog: to a
// control of a window, an MDI child window of the main window included.
#include <QPointer>

class QWidget;

namespace vty::ui {

// Makes the window that shows `control` the active one (and, inside an MDI
// area, its child window the active child) and gives `control` the focus.
// Nothing happens for a control that is gone, hidden or disabled.
void returnFocusTo(QWidget* control);

// For the scope of a command that shows dialogs: when it ends, the keys go
// back to the window of the control that had them when it began, to the
// control that window now focuses (one the command chose, such as a node
// it selected), else to that control itself.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> m_control;
};

} // namespace vty::ui
