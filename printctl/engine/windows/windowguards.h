#pragma once
// Window behaviour the engine's dialogs share: windows that only their own
// buttons close (no Close in the title bar, Alt+F4 and the window manager's
// close ignored), an owner window kept disabled while a print run works,
// and number boxes whose whole text is selected when they get the focus.
//
// A non-editable QComboBox already opens its list on a click anywhere on
// it, which is all the print dialog's and the preview's lists need.

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace vty::printctl {

// true: takes Close from the window's title bar and ignores every request
// to close it from outside (Alt+F4, the window manager); the window leaves
// through its own buttons (hide, done). false: the standard title bar again.
// Call before the window is shown.
void DisableXButton(QWidget* window, bool remove);

// Disables a window for one scope; at the end it is enabled again and
// brought to the front, whatever happened in between.
class OwnerWindowDisabled {
public:
    explicit OwnerWindowDisabled(QWidget* owner);
    ~OwnerWindowDisabled();
    OwnerWindowDisabled(const OwnerWindowDisabled&) = delete;
    OwnerWindowDisabled& operator=(const OwnerWindowDisabled&) = delete;

private:
    QPointer<QWidget> m_owner;
};

// Brings a window to the front (nothing when there is none).
void BringToForeground(QWidget* window);

// The box's whole text is selected whenever it gets the focus.
void SelectAllOnFocus(QLineEdit* box);

} // namespace vty::printctl
