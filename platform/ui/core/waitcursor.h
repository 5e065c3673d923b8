#pragma once
// The mouse pointer as one global state: the hourglass or the default arrow,
// shown by the program's own message service.

namespace vty::ui {

class MousePointer {
public:
    static void setHourglass();
    static void setDefault();
    static bool isHourglass();
};

// Shows the hourglass for one scope; on leaving, the pointer goes back to
// the arrow unless the hourglass was already up when the guard was made.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_wasHourglass;
};

} // namespace vty::ui
