#pragma once
// The engine's own message box and input box (clsInteraction): a frameless
// box whose title bar is a label in the active-title colours (drag it to
// move the box), up to four buttons with free captions in a centred row, a
// system icon or a picture of the caller's, a position of the caller's or
// the centre of the screen, and a button pressed by itself after a delay.
// The print dialog, the print run and the preview show their messages here.
// The keys alone serve them: Tab reaches the text, which Page Down reads to
// its end; Ctrl+C copies it wherever the keys are but in the entry; each
// button answers a letter of its caption, underlined there.
//
// Sizes are twips (kTwipsPerPixel to a pixel). The layout is worked out without a
// window (LayoutMsgBox); tests can put a recording clsInteraction in force.

#include "document/textmeasurer.h"

#include <QPixmap>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace vty::printctl {

// Icons of a message box.
enum MsgBoxIcon : qint32 {
    kIconStop = 0,
    kIconQuestion = 1,
    kIconExclamation = 2,
    kIconInformation = 3,
    kIconCustom = 4, // the caller's picture
};

// A message box as its callers describe it.
struct MsgBoxEx {
    QString Title; // "Attention" becomes "Achtung" in German
    QString Text;
    std::array<QString, 4> Captions; // an empty caption hides its button
    qint32 img = kIconExclamation;
    qint32 DefaultIdx = 0; // 1 to 4: the Enter button; 0 or less: none
    qint32 CancelIdx = 0;  // 1 to 4: the Escape button; 0 or less: none
    qint32 wLeft = 0;      // twips; with wTop both 0 the box is centred
    qint32 wTop = 0;
    bool wTopMost = false;
    QPixmap CustomImg;
    qint32 AutoCloseButton = 0;   // pressed by itself, 1 to 4 ...
    qint32 AutoCloseInterval = 0; // ... after this many ms; 0 or less: never
};

// An input box; ShowInputBox gives the entry, or DefaultValue.
struct InputBoxEx {
    QString Title;
    QString Text;
    QString DefaultTextValue; // the entry's first text
    QString DefaultValue;     // the result on the second button or an empty entry
    QString btn1Caption;
    QString btn2Caption;
    qint32 DefaultIdx = 0; // 1 or 2
    qint32 CancelIdx = 0;
    qint32 wLeft = 0;
    qint32 wTop = 0;
    bool wTopMost = false;
};

// Where the parts of a message box go, in twips.
struct MsgBoxLayout {
    QString mask;                     // "1" for each button with a caption: "0101"
    int width = 0;                    // of the box
    int height = 0;
    int buttonTop = 0;
    std::array<bool, 4> visible{};    // per button
    std::array<int, 4> buttonLeft{};  // per visible button
    bool operator==(const MsgBoxLayout&) const = default;
};

// The design sizes of the message label and the buttons.
inline constexpr int kMsgLabelWidth = 4100;
inline constexpr int kMsgLabelHeight = 1170;
inline constexpr int kMsgButtonWidth = 1140;
inline constexpr int kMsgButtonHeight = 345;

// Lays out a box with these captions: the box is the label plus 1100 wide
// and 1350 high, never narrower than its row of buttons needs, and the
// visible buttons stand centred 80 twips apart. A box without any caption
// raises run-time error 13.
MsgBoxLayout LayoutMsgBox(const std::array<QString, 4>& captions, int labelWidth = kMsgLabelWidth,
                          int labelHeight = kMsgLabelHeight, int buttonWidth = kMsgButtonWidth);

// The title as shown: "Attention" in German is "Achtung".
QString MsgBoxTitle(const QString& title, qint32 language);

// Raises run-time error 13 for a default or cancel button past the last
// (‹buttons› 4 for the message box, 2 for the input box).
void CheckButtonIndex(qint32 index, qint32 buttons, qint32 language);

// What presses a message box's button by itself: started with the box's
// interval, it calls ‹due› each time the interval has passed, until the box
// stops it (a button pressed, the box closed). The program's clock is a
// precise timer (a coarse one may fire up to 5 % early; the box closes no
// sooner than its interval); a test moves its own clock on by hand.
class AutoCloseClock {
public:
    virtual ~AutoCloseClock() = default;
    virtual void start(int intervalMs, std::function<void()> due) = 0;
    virtual void stop() = 0;
};
std::unique_ptr<AutoCloseClock> autoCloseTimer();
using AutoCloseClocks = std::function<std::unique_ptr<AutoCloseClock>()>;

// The shared message-box object of the engine.
class clsInteraction {
public:
    // Each message box gets a clock of ‹clocks› (the program's timers
    // unless a test gives its own).
    explicit clsInteraction(AutoCloseClocks clocks = autoCloseTimer) : m_clocks(std::move(clocks)) {}
    virtual ~clsInteraction() = default;
    // The number of the button pressed (1 to 4), 0 when the box closed
    // otherwise.
    virtual qint32 ShowMsgBox(const MsgBoxEx& box);
    virtual QString ShowInputBox(const InputBoxEx& box);

private:
    AutoCloseClocks m_clocks;
};

// The object in force (created on first use).
clsInteraction& MessageBoxInstance();
// Puts another object in force (tests); null restores the engine's own.
void setMessageBoxInstance(clsInteraction* instance);

// The box the engine's windows show for a notice: the title, the text, one
// "OK" button that is default and cancel button, centred.
qint32 ShowNotice(const QString& title, const QString& text, qint32 icon);
// The same titled "Attention".
qint32 ShowAttention(const QString& text, qint32 icon);

} // namespace vty::printctl
