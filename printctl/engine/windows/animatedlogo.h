#pragma once
// The animated logo: a small borderless window at the top right corner of the
// screen in which a picture turns like a label on a spinning drum and bobs
// up and down, drawn over a copy of the screen beneath it. It never takes
// the focus and gets out of the way: it hides while the mouse pointer is
// over it or the active window changes, moves or is resized, and comes back
// once things have been still for a tick (100 ms). The preview shows it
// while its information box is open at 40% zoom.
//
// LogoMotion and LogoVisibility hold the arithmetic and the show/hide rule
// and need no window; LoadLogo and UnloadLogo drive the one logo window, on
// the ticks of a LogoClock.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vty::printctl {

// Where one column of the logo lands in a frame.
struct LogoColumn {
    int source = 0; // the logo's column (may lie one past its right edge)
    int x = 0;      // the column's place in the frame
    int y = 0;
    bool operator==(const LogoColumn&) const = default;
};

// The phase angles of the turning and bobbing motion.
class LogoMotion {
public:
    LogoMotion(qint16 angleX, qint16 angleY, qint16 speed);

    // The columns of one frame, from the logo's width down to 1: squeezed
    // into 0 .. width / 1.6 along a cosine and moved by -2 .. 8 pixels along
    // a sine (halves round to the even neighbour).
    std::vector<LogoColumn> frame(int logoWidth) const;
    // Adds the speed to both angles; an angle of 360 or more, or of -360 or
    // less, becomes 0.
    void advance();

    qint16 angleX() const { return m_angleX; }
    qint16 angleY() const { return m_angleY; }

private:
    qint16 m_angleX;
    qint16 m_angleY;
    qint16 m_speed;
};

// The frame: ‹background› with each column of ‹logo› combined into it at its
// place by a bitwise AND of the colours (white leaves the background, darker
// parts darken it).
QImage composeLogoFrame(const QImage& background, const QImage& logo, const std::vector<LogoColumn>& columns);

// The screen position of the window: its left two thirds on the screen.
QPoint logoWindowPosition(int screenWidth, int logoWidth);

// What one tick sees of the desktop.
struct LogoScene {
    quintptr foreground = 0; // the active window (0: none)
    QRect foregroundRect;
    QPoint pointer;          // screen pixels
};

// Whether the logo is shown, decided tick by tick.
class LogoVisibility {
public:
    struct Step {
        bool hide = false; // hide the window now
        bool show = false; // capture the background afresh and show the window
        bool draw = false; // draw a frame and advance the motion
    };
    // ‹window› is the logo window's screen rectangle.
    Step tick(const LogoScene& scene, const QRect& window);
    bool shown() const { return m_shown; }

private:
    quintptr m_lastForeground = 0;
    QRect m_lastRect;
    bool m_shown = false;
};

// What makes the logo tick: a timer of 100 ms while the program runs; a
// test ticks it by hand.
class LogoClock {
public:
    virtual ~LogoClock() = default;
    // From now on, calls ‹tick› at every tick.
    virtual void start(std::function<void()> tick) = 0;
};

// The clock of the program's logo: a tick every 100 ms.
std::unique_ptr<LogoClock> logoTimer();

// Starts the logo (a running one is stopped first and its window discarded);
// the window shows from a later tick of ‹clock›, which the window keeps.
void LoadLogo(qint16 angleX, qint16 angleY, qint16 speed, const QImage& logo,
              std::unique_ptr<LogoClock> clock = logoTimer());
// Stops the logo and discards its window; nothing happens when none runs.
void UnloadLogo();
// The logo window while a logo runs, else null.
QWidget* AnimatedLogoWindow();

} // namespace vty::printctl
