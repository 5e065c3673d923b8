/*
 * Shows modal message and input boxes and returns what the user chose. A call on clsInteraction
 * checks the button indexes, builds a window on the stack, blocks in exec and then reads the
 * result the window kept. Both windows derive from BoxWindow, whose sizeBox must run before
 * title() is used because it creates the title label. A click, Escape or the auto-close clock all
 * end in the window's press, which stores the result before done ends exec. Layout, title and
 * index checks are free functions that need no window.
 */
#include "msgboxex.h"

#include "boxtext.h"
#include "buttonletters.h"
#include "document/printdocument.h"
#include "language.h"
#include "runtimeerror.h"
#include "twipunits.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace vty::printctl {

// ------------------------------------------------------------------ layout

MsgBoxLayout LayoutMsgBox(const std::array<QString, 4>& captions, int labelWidth, int labelHeight, int buttonWidth)
{
    // With the default sizes the box is 4100 + 1100 = 5200 wide and 1170 + 1350 = 2520 high, and
    // the buttons start at 2520 - 570 = 1950.
    MsgBoxLayout layout;
    int shown = 0;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        layout.visible[i] = !captions[i].isEmpty();
        layout.mask += layout.visible[i] ? QLatin1Char('1') : QLatin1Char('0');
        shown += layout.visible[i] ? 1 : 0;
    }
    // This has to come before the width lookup, which indexes leastWidth with shown - 1.
    if (shown == 0)
        throw ui::RuntimeError(ui::err::TypeMismatch);

    const int w = buttonWidth;
    int width = labelWidth + 1100;
    layout.height = labelHeight + 1350;
    layout.buttonTop = layout.height - 570;
    static constexpr std::array<int, 4> leastWidth{3800, 3800, 4500, 5400};
    // The minimum depends on how many buttons show. With the default label it matters only for
    // four buttons, where 5200 grows to 5400.
    width = std::max(width, leastWidth[static_cast<std::size_t>(shown - 1)]);
    layout.width = width;

    std::array<int, 4> lefts{};
    // Each case leaves 80 twips between neighbours. Two buttons in a 5200 box stand at 1420 and
    // 2640, and the first ends at 1420 + 1140 = 2560. Four in a 5400 box stand at 300, 1520, 2740
    // and 3960, which leaves 300 free at both ends.
    switch (shown) {
    case 1: lefts = {(width - w) / 2}; break;
    case 2: lefts = {width / 2 - w - 40, width / 2 + 40}; break;
    case 3: lefts = {(width - 3 * w) / 2 - 80, (width - w) / 2, (width + w) / 2 + 80}; break;
    default: lefts = {width / 2 - 2 * w - 120, width / 2 - w - 40, width / 2 + 40, width / 2 + w + 120}; break;
    }
    std::size_t next = 0;
    // Hands the places out to the visible buttons only, from left to right. With mask "0101" the
    // second button takes lefts[0] and the fourth lefts[1]; hidden buttons keep 0.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (layout.visible[i])
            layout.buttonLeft[i] = lefts[next++];
    }
    return layout;
}

QString MsgBoxTitle(const QString& title, qint32 language)
{
    // The match is exact and case-sensitive, so any other title passes through unchanged in every
    // language.
    if (title == QLatin1String("Attention") && ui::fromDialogCode(language) == ui::Language::German)
        return QStringLiteral("Achtung");
    return title;
}

void CheckButtonIndex(qint32 index, qint32 buttons, qint32 language)
{
    // Only the upper limit is tested. Zero and negative values pass, because they mean that no
    // button has the role.
    if (index <= buttons)
        return;
    // The German wording has the limit 4 written into it, so it serves only a box with four
    // buttons.
    if (buttons == 4 && ui::fromDialogCode(language) == ui::Language::German)
        throw ui::RuntimeError(ui::err::TypeMismatch, QStringLiteral("Argument muss zwischen 0 und 4 liegen"));
    throw ui::RuntimeError(ui::err::TypeMismatch,
                           QStringLiteral("Argument must be between 0 and %1").arg(buttons));
}

// ----------------------------------------------------------------- windows

namespace {

using ui::twipsRect;
using ui::twipsToPixels;

// The small picture at the right end of the title bar: three pages.
QPixmap decoration()
{
    QPixmap picture(17, 15);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(Qt::white);
    // Each page is drawn over the one before, 3 pixels further right and 2 lower. The last starts
    // at 8, 5 and its outline ends at 16, 14, the last pixel of the 17 x 15 picture.
    for (int i = 0; i < 3; ++i)
        painter.drawRect(2 + i * 3, 1 + i * 2, 8, 9);
    return picture;
}

// The title bar of a box: a label in the active-title colours; dragging it
// moves the box.
class TitleBarLabel : public QLabel {
public:
    explicit TitleBarLabel(QWidget* parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("Label1"));
        // A child label does not paint its background by itself; without this the Window colour
        // set below would not show.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, colours.color(QPalette::Active, QPalette::Highlight));
        colours.setColor(QPalette::WindowText, colours.color(QPalette::Active, QPalette::HighlightedText));
        setPalette(colours);
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The window handle exists only once the native window has been created, hence the test.
        // The window system carries out the move from here on.
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
        QLabel::mousePressEvent(event);
    }
};

// A fixed, frameless box outside the task bar, at the caller's place or
// centred on the screen. Ctrl+C copies its text wherever the keys are but
// in an entry; a button's letter presses it.
class BoxWindow : public QDialog {
public:
    BoxWindow(const QString& name, bool topMost)
    {
        setObjectName(name);
        setModal(true);
        Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint;
        if (topMost)
            flags |= Qt::WindowStaysOnTopHint;
        setWindowFlags(flags);
        // The frame is made before the other children and so lies beneath them. It has no useful
        // size until sizeBox stretches it over the whole box.
        auto* frame = new QFrame(this);
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        frame->setLineWidth(2);
        m_frame = frame;
    }

protected:
    void sizeBox(int widthTwips, int heightTwips, int leftTwips, int topTwips)
    {
        setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
        m_frame->setGeometry(rect());
        m_title = new TitleBarLabel(this);
        m_title->setGeometry(twipsRect(25, 5, widthTwips - 55, 240));
        m_decoration = new QLabel(this);
        m_decoration->setObjectName(QStringLiteral("Image4"));
        m_decoration->setPixmap(decoration());
        m_decoration->setGeometry(twipsToPixels(widthTwips - 350), twipsToPixels(5) + 1, 17, 15);
        // Centring needs both values to be 0; a box at left 0 and top 300 is placed exactly there.
        // The sum is done in twips and the screen's own origin is added in pixels, so a screen
        // that does not start at 0, 0 works too.
        if (leftTwips == 0 && topTwips == 0) {
            const QRect desktop = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
            const int desktopWidth = ui::pixelsToTwips(desktop.width());
            const int desktopHeight = ui::pixelsToTwips(desktop.height());
            move(desktop.left() + twipsToPixels((desktopWidth - widthTwips) / 2),
                 desktop.top() + twipsToPixels((desktopHeight - heightTwips) / 2));
        } else {
            move(twipsToPixels(leftTwips), twipsToPixels(topTwips));
        }
    }

    QLabel* title() const { return m_title; }

    // The text of the box (Label2) in its place: set in lines of the
    // place's width, scrolling where they are taller (the platform's box
    // text).
    void addText(const QString& text, const QRect& place, int pixelSize = 0)
    {
        m_text = new ui::BoxText(this);
        m_text->setObjectName(QStringLiteral("Label2"));
        // A size of 0 keeps the font the text widget came with.
        if (pixelSize > 0) {
            QFont small = m_text->font();
            small.setPixelSize(pixelSize);
            m_text->setFont(small);
        }
        m_text->setText(text);
        m_text->move(place.topLeft());
        m_text->fitInto(place.size(), ui::BoxText::Extent::Room);
    }

    // The box's button ‹index› (btn1, btn2, ...), after the text in the
    // order of the keys.
    QPushButton* addButton(int index, const QString& caption)
    {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QStringLiteral("btn%1").arg(index));
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. With this off, Enter belongs to the button made default
        // explicitly, if there is one.
        button->setAutoDefault(false);
        m_buttons << button;
        return button;
    }

    // The buttons, btn1 first.
    const QList<QPushButton*>& buttons() const { return m_buttons; }

    // Once every button is there: each gets its letter.
    void letButtonsAnswerTheirLetters() const { ui::giveLetters(m_buttons); }

    // A key gets here only when the focused child did not use it, so typing and copying in an
    // entry stay with the entry. Copy is tested before the letters so that Ctrl+C is not taken for
    // a button's letter. The base class handles the rest, including Escape, which it turns into
    // reject().
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event == QKeySequence::Copy && m_text)
            m_text->copy();
        else if (QPushButton* button = ui::buttonOfLetter(m_buttons, *event))
            button->click();
        else
            QDialog::keyPressEvent(event);
    }

private:
    QFrame* m_frame;
    QLabel* m_title = nullptr;
    QLabel* m_decoration = nullptr;
    ui::BoxText* m_text = nullptr;
    QList<QPushButton*> m_buttons;
};

class TimerClock final : public AutoCloseClock {
public:
    TimerClock()
    {
        m_timer.setObjectName(QStringLiteral("tmrAutoClose"));
        m_timer.setTimerType(Qt::PreciseTimer);
    }
    // Every call adds another connection to the timer, so a clock is meant to be started once;
    // each message box gets a new one. The timer is not single-shot and goes on firing until
    // stop().
    void start(int intervalMs, std::function<void()> due) override
    {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(due));
        m_timer.setInterval(intervalMs);
        m_timer.start();
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

// frmMsgBoxEx
class MsgBoxWindow final : public BoxWindow {
public:
    MsgBoxWindow(const MsgBoxEx& box, qint32 language, std::unique_ptr<AutoCloseClock> clock)
        : BoxWindow(QStringLiteral("frmMsgBoxEx"), box.wTopMost), m_clock(std::move(clock)), m_cancel(box.CancelIdx)
    {
        // Raises the error for a box without captions here, before anything is shown.
        const MsgBoxLayout layout = LayoutMsgBox(box.Captions);
        sizeBox(layout.width, layout.height, box.wLeft, box.wTop);
        title()->setText(QStringLiteral(" ") + MsgBoxTitle(box.Title, language));

        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("Picture1"));
        icon->setGeometry(twipsRect(150, 415, 615, 615));
        const QPixmap picture = iconPicture(box);
        if (!picture.isNull())
            icon->setPixmap(picture.scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

        // Six lines fit the text's place, as in the boxes' design; a longer
        // text scrolls there. It starts right of the icon.
        const int besideIcon = picture.isNull() ? 0 : 150 + 615 + 120 - 105;
        addText(box.Text, twipsRect(105 + besideIcon, 360, kMsgLabelWidth - besideIcon, kMsgLabelHeight), 11);

        // All four buttons are created, hidden ones included, so that position i in buttons()
        // always belongs to button number i + 1.
        for (int i = 0; i < 4; ++i) {
            QPushButton* button = addButton(i + 1, box.Captions[static_cast<std::size_t>(i)]);
            button->setGeometry(twipsRect(layout.buttonLeft[static_cast<std::size_t>(i)], layout.buttonTop,
                                          kMsgButtonWidth, kMsgButtonHeight));
            button->setVisible(layout.visible[static_cast<std::size_t>(i)]);
            connect(button, &QPushButton::clicked, this, [this, i] { press(i + 1); });
        }
        letButtonsAnswerTheirLetters();
        // at() needs an index within the list. ShowMsgBox has already refused anything above 4,
        // and this test leaves out 0 and below.
        if (box.DefaultIdx >= 1) {
            QPushButton* button = buttons().at(box.DefaultIdx - 1);
            button->setDefault(true);
            button->setFocus(); // first in the tab order

        }

        m_timerTag = QString::number(box.AutoCloseButton);
        if (box.AutoCloseInterval > 0) {
            // The callback uses this window, which owns the clock. If the tag names no button from
            // 1 to 4, a firing does nothing and the box stays open.
            m_clock->start(box.AutoCloseInterval, [this] {
                bool ok = false;
                const int button = m_timerTag.toInt(&ok);
                if (ok && button >= 1 && button <= 4)
                    press(button); // also a hidden button
            });
        }
        QApplication::beep();
    }

    // Stays 0 until press has run.
    qint32 getButton() const { return m_pressed; }

    // Escape arrives here. The base version is deliberately not called, so without a cancel button
    // the key does nothing and the box stays open.
    void reject() override
    {
        if (m_cancel >= 1 && m_cancel <= 4)
            press(m_cancel);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        m_clock->stop();
        QDialog::closeEvent(event);
    }

private:
    // The common end for clicks, the cancel key and the clock. The clock is stopped first, since
    // it repeats and could otherwise press a second time. The number is stored before done lets
    // exec return to ShowMsgBox, which reads it next.
    void press(int index)
    {
        m_clock->stop();
        m_pressed = index;
        hide();
        done(index);
    }

    QPixmap iconPicture(const MsgBoxEx& box) const
    {
        // The order must match the values of MsgBoxIcon, because img is the index: 2,
        // kIconExclamation, picks the warning icon.
        static constexpr std::array<QStyle::StandardPixmap, 4> icons{
            QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning,
            QStyle::SP_MessageBoxInformation};
        if (box.img >= kIconStop && box.img <= kIconInformation)
            return style()->standardIcon(icons[static_cast<std::size_t>(box.img)]).pixmap(32, 32);
        if (box.img == kIconCustom)
            return box.CustomImg;
        // An unknown value gives a null picture, and the constructor then lets the text use the
        // icon's space.
        return {};
    }

    std::unique_ptr<AutoCloseClock> m_clock;
    QString m_timerTag;
    qint32 m_cancel;
    qint32 m_pressed = 0;
};

// frmInputBoxEx
class InputBoxWindow final : public BoxWindow {
public:
    static constexpr int kWidth = 5520;
    static constexpr int kHeight = 2130;

    explicit InputBoxWindow(const InputBoxEx& box, qint32 language)
        : BoxWindow(QStringLiteral("frmInputBoxEx"), box.wTopMost), m_defaultValue(box.DefaultValue),
          m_cancel(box.CancelIdx)
    {
        sizeBox(kWidth, kHeight, box.wLeft, box.wTop);
        title()->setText(QStringLiteral(" ") + MsgBoxTitle(box.Title, language));
        // The text ends at 105 + 4100 = 4205, left of the button column at 4320. The second
        // button's top, 765, is 360 + 345 plus a gap of 60.
        addText(box.Text, twipsRect(105, 360, 4100, 1170));
        // Created after the text and before the buttons, which gives the Tab order text, entry,
        // buttons.
        m_entry = new QLineEdit(box.DefaultTextValue, this);
        m_entry->setObjectName(QStringLiteral("txtInputValue"));
        m_entry->setGeometry(twipsRect(67, 1680, 5370, 270));
        const std::array<QString, 2> captions{box.btn1Caption, box.btn2Caption};
        for (int i = 0; i < 2; ++i) {
            QPushButton* button = addButton(i + 1, captions[static_cast<std::size_t>(i)]);
            button->setGeometry(twipsRect(4320, i == 0 ? 360 : 765, kMsgButtonWidth, kMsgButtonHeight));
            connect(button, &QPushButton::clicked, this, [this, i] { press(i + 1); });
            if (box.DefaultIdx == i + 1)
                button->setDefault(true);
        }
        letButtonsAnswerTheirLetters();
        m_entry->setFocus();
        // With the preset text selected, the first key typed replaces it.
        m_entry->selectAll();
    }

    const QString& getRetVal() const { return m_result; }

    // As in the message box, Escape without a cancel button leaves the box open.
    void reject() override
    {
        if (m_cancel >= 1 && m_cancel <= 2)
            press(m_cancel);
    }

private:
    void press(int index)
    {
        // Only the first button with a non-empty entry returns what was typed. If DefaultValue is
        // "1" and the user clears the entry, the first button still gives "1". Blanks count as
        // text, since nothing is trimmed.
        m_result = index == 1 && !m_entry->text().isEmpty() ? m_entry->text() : m_defaultValue;
        hide();
        done(index);
    }

    QLineEdit* m_entry;
    QString m_defaultValue;
    qint32 m_cancel;
    QString m_result;
};

// Not owned. Whoever sets it must keep the object alive until another one or null is set.
clsInteraction* g_instance = nullptr;

} // namespace

std::unique_ptr<AutoCloseClock> autoCloseTimer() { return std::make_unique<TimerClock>(); }

qint32 clsInteraction::ShowMsgBox(const MsgBoxEx& box)
{
    // Read once, so the error text and the title use the same language.
    const qint32 language = DialogLanguage();
    CheckButtonIndex(box.DefaultIdx, 4, language);
    CheckButtonIndex(box.CancelIdx, 4, language);
    // The indexes are checked before this point, so a cancel index of 5 raises the error without a
    // box appearing. The factory is called for each box, which gives it a clock of its own.
    MsgBoxWindow window(box, language, m_clocks());
    window.exec();
    return window.getButton();
}

QString clsInteraction::ShowInputBox(const InputBoxEx& box)
{
    const qint32 language = DialogLanguage();
    // The limit is 2 here, one for each button of the input box.
    CheckButtonIndex(box.DefaultIdx, 2, language);
    CheckButtonIndex(box.CancelIdx, 2, language);
    InputBoxWindow window(box, language);
    window.exec();
    return window.getRetVal();
}

clsInteraction& MessageBoxInstance()
{
    // The replacement is looked up on every call, so setting or clearing it takes effect with the
    // next box.
    if (g_instance)
        return *g_instance;
    static clsInteraction engineBoxes;
    return engineBoxes;
}

void setMessageBoxInstance(clsInteraction* instance) { g_instance = instance; }

// Passes the English title on. MsgBoxTitle translates it only when the window is built, so a
// replaced clsInteraction receives "Attention".
qint32 ShowAttention(const QString& text, qint32 icon) { return ShowNotice(QStringLiteral("Attention"), text, icon); }

qint32 ShowNotice(const QString& title, const QString& text, qint32 icon)
{
    // Fields not set here keep their defaults: both positions 0, which centres the box, and no
    // auto-close. With the engine's own object, Enter and Escape both give 1.
    MsgBoxEx box;
    box.Title = title;
    box.Text = text;
    box.Captions[0] = QStringLiteral("OK");
    box.img = icon;
    box.DefaultIdx = 1;
    box.CancelIdx = 1;
    return MessageBoxInstance().ShowMsgBox(box);
}

} // namespace vty::printctl
