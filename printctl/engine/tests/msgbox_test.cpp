// The engine's message box and input box: the button row and box width for
// each set of captions (twips, from the layout rules), the index checks,
// the German title, and the windows themselves offscreen: the automatic
// press after a delay (on a clock the test moves on), Escape on the cancel
// button, the caller's position, and the input box's result; the keys alone
// read a long text to its end, Ctrl+C copies the text wherever the keys
// are, and the buttons answer their letters.

#include "boxtext.h"
#include "hangguard.h"
#include "printfakes.h"
#include "runtimeerror.h"
#include "twipunits.h"
#include "userclick.h"
#include "windows/msgboxex.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

struct LayoutCase {
    std::array<const char*, 4> captions;
    int labelWidth;
    const char* mask;
    int width;
    std::array<int, 4> lefts; // 0 for hidden buttons
};

const LayoutCase kLayouts[] = {
    // The design label (4100) makes the box 5200 wide, 2520 high.
    {{"OK", "", "", ""}, 4100, "1000", 5200, {2030, 0, 0, 0}},
    {{"", "Yes", "", "No"}, 4100, "0101", 5200, {0, 1420, 0, 2640}},
    {{"A", "B", "C", ""}, 4100, "1110", 5200, {810, 2030, 3250, 0}},
    {{"A", "B", "C", "D"}, 4100, "1111", 5400, {300, 1520, 2740, 3960}},
    // A narrow label: the row of buttons sets the least width.
    {{"OK", "", "", ""}, 1000, "1000", 3800, {1330, 0, 0, 0}},
    {{"", "", "A", "B"}, 1000, "0011", 3800, {0, 0, 720, 1940}},
    {{"A", "", "B", "C"}, 1000, "1011", 4500, {460, 0, 1680, 2900}},
};

TEST(MsgBoxLayout, ButtonsStandCentredInARow)
{
    for (const LayoutCase& c : kLayouts) {
        std::array<QString, 4> captions;
        for (std::size_t i = 0; i < 4; ++i)
            captions[i] = QString::fromLatin1(c.captions[i]);
        const MsgBoxLayout layout = LayoutMsgBox(captions, c.labelWidth);
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(layout.mask, QString::fromLatin1(c.mask));
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, 1170 + 1350);
        EXPECT_EQ(layout.buttonTop, 2520 - 570);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(layout.visible[i], c.captions[i][0] != '\0');
            if (layout.visible[i]) {
                EXPECT_EQ(layout.buttonLeft[i], c.lefts[i]) << "button " << i + 1;
            }
        }
    }
}

TEST(MsgBoxLayout, ABoxWithoutCaptionsIsATypeMismatch)
{
    try {
        LayoutMsgBox({});
        FAIL() << "no error";
    } catch (const vty::ui::RuntimeError& error) {
        EXPECT_EQ(error.number(), 13);
    }
}

TEST(MsgBoxLayout, ButtonIndexesPastTheLastAreRefused)
{
    const struct {
        qint32 index, buttons, language;
        const char* message; // null: accepted
    } cases[] = {
        {4, 4, 1, nullptr},
        {0, 4, 1, nullptr},
        {-3, 4, 2, nullptr},
        {5, 4, 1, "Argument must be between 0 and 4"},
        {5, 4, 2, "Argument muss zwischen 0 und 4 liegen"},
        {2, 2, 2, nullptr},
        {3, 2, 1, "Argument must be between 0 and 2"},
        {3, 2, 2, "Argument must be between 0 and 2"},
        {5, 4, 0, "Argument muss zwischen 0 und 4 liegen"},
    };
    for (const auto& c : cases) {
        if (!c.message) {
            EXPECT_NO_THROW(CheckButtonIndex(c.index, c.buttons, c.language));
            continue;
        }
        try {
            CheckButtonIndex(c.index, c.buttons, c.language);
            ADD_FAILURE() << "index " << c.index << " accepted";
        } catch (const vty::ui::RuntimeError& error) {
            EXPECT_EQ(error.number(), 13);
            EXPECT_EQ(error.description(), QString::fromUtf8(c.message));
        }
    }
}

TEST(MsgBoxLayout, AttentionIsAchtungInGerman)
{
    EXPECT_EQ(MsgBoxTitle(QStringLiteral("Attention"), 2), QStringLiteral("Achtung"));
    EXPECT_EQ(MsgBoxTitle(QStringLiteral("Attention"), 1), QStringLiteral("Attention"));
    EXPECT_EQ(MsgBoxTitle(QStringLiteral("Information"), 2), QStringLiteral("Information"));
    // Any code but 1 reads as German, the starting value 0 too, as the
    // preview and the print dialog read it.
    EXPECT_EQ(MsgBoxTitle(QStringLiteral("Attention"), 0), QStringLiteral("Achtung"));
}

MsgBoxEx okBox()
{
    MsgBoxEx box;
    box.Title = QStringLiteral("Attention");
    box.Text = QStringLiteral("Something happened.");
    box.Captions[0] = QStringLiteral("OK");
    return box;
}

// An input box asking for a name, "first" in its entry.
InputBoxEx nameBox()
{
    InputBoxEx box;
    box.Title = QStringLiteral("Attention");
    box.Text = QStringLiteral("Name?");
    box.DefaultTextValue = QStringLiteral("first");
    box.btn1Caption = QStringLiteral("OK");
    box.btn2Caption = QStringLiteral("Cancel");
    return box;
}

// The boxes' clock, moved on by the test: what a box started it with, and
// whether it still runs.
struct HandClock {
    int interval = 0;
    std::function<void()> due;
    bool running = false;
    int starts = 0;
    // The interval passes once more.
    void pass()
    {
        ASSERT_TRUE(running) << "the clock does not run";
        due();
    }
};

// Message boxes whose clocks are the test's ‹hand›.
clsInteraction boxesOn(HandClock& hand)
{
    class Clock final : public AutoCloseClock {
    public:
        explicit Clock(HandClock& hand) : m_hand(hand) {}
        void start(int intervalMs, std::function<void()> due) override
        {
            m_hand.interval = intervalMs;
            m_hand.due = std::move(due);
            m_hand.running = true;
            ++m_hand.starts;
        }
        void stop() override { m_hand.running = false; }

    private:
        HandClock& m_hand;
    };
    return clsInteraction([&hand] { return std::make_unique<Clock>(hand); });
}

TEST(MsgBoxWindow, TheClockPressesItsButtonOnceTheIntervalHasPassed)
{
    MsgBoxEx box = okBox();
    box.Captions[1] = QStringLiteral("Later");
    box.AutoCloseButton = 2;
    box.AutoCloseInterval = 200;
    HandClock hand;
    bool openBeforeTheInterval = false;
    whenShown(QStringLiteral("frmMsgBoxEx"), [&](QWidget* window) {
        openBeforeTheInterval = window->isVisible();
        EXPECT_EQ(hand.interval, 200);
        hand.pass();
    });
    EXPECT_EQ(boxesOn(hand).ShowMsgBox(box), 2);
    EXPECT_TRUE(openBeforeTheInterval);
    EXPECT_FALSE(hand.running); // the pressed button stopped it
}

TEST(MsgBoxWindow, TheClockCanPressAHiddenButton)
{
    MsgBoxEx box = okBox();
    box.AutoCloseButton = 3;
    box.AutoCloseInterval = 50;
    HandClock hand;
    whenShown(QStringLiteral("frmMsgBoxEx"), [&](QWidget* window) {
        EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("btn3"))->isVisible());
        hand.pass();
    });
    EXPECT_EQ(boxesOn(hand).ShowMsgBox(box), 3);
}

TEST(MsgBoxWindow, WithoutAButtonToPressTheClockWaitsForTheUser)
{
    MsgBoxEx box = okBox();
    box.AutoCloseButton = 0;
    box.AutoCloseInterval = 20;
    HandClock hand;
    bool stillOpen = false;
    whenShown(QStringLiteral("frmMsgBoxEx"), [&](QWidget* window) {
        hand.pass();
        hand.pass();
        stillOpen = window->isVisible();
        EXPECT_TRUE(vty::test::userClick(window->findChild<QPushButton*>(QStringLiteral("btn1"))));
    });
    EXPECT_EQ(boxesOn(hand).ShowMsgBox(box), 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(hand.running);
}

TEST(MsgBoxWindow, WithoutAnIntervalTheClockNeverStarts)
{
    MsgBoxEx box = okBox();
    box.AutoCloseButton = 1;
    box.AutoCloseInterval = 0;
    HandClock hand;
    whenShown(QStringLiteral("frmMsgBoxEx"), [](QWidget* window) {
        EXPECT_TRUE(vty::test::userClick(window->findChild<QPushButton*>(QStringLiteral("btn1"))));
    });
    EXPECT_EQ(boxesOn(hand).ShowMsgBox(box), 1);
    EXPECT_EQ(hand.starts, 0);
}

TEST(MsgBoxWindow, TheGermanTitleTheTextAndThePlace)
{
    DialogLanguageScope german(2);
    MsgBoxEx box = okBox();
    box.Captions = {QString(), QStringLiteral("Ja"), QString(), QStringLiteral("Nein")};
    box.CancelIdx = 4;
    box.wLeft = 0;
    box.wTop = 150; // 10 pixels
    whenShown(QStringLiteral("frmMsgBoxEx"), [](QWidget* window) {
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral(" Achtung"));
        EXPECT_EQ(window->findChild<vty::ui::BoxText*>(QStringLiteral("Label2"))->text(), QStringLiteral("Something happened."));
        EXPECT_EQ(window->pos(), QPoint(0, 10));
        EXPECT_EQ(window->size(), QSize(347, 168)); // 5200 x 2520 twips
        EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("btn1"))->isVisible());
        EXPECT_LT(window->findChild<QPushButton*>(QStringLiteral("btn2"))->x(),
                  window->findChild<QPushButton*>(QStringLiteral("btn4"))->x());
        QTest::keyClick(window, Qt::Key_Escape); // the cancel button
    });
    EXPECT_EQ(MessageBoxInstance().ShowMsgBox(box), 4);
}

// The text's place keeps its design size; a text longer than its six
// lines scrolls there, a word wider than the place breaks, and every word
// stands within the place's width. The same for the input box's prompt.
TEST(MsgBoxWindow, ATextLongerThanItsPlaceScrollsThereEveryWordShown)
{
    const QString name = QStringLiteral("Politik ") + QString(410, u'x');
    const struct {
        const char* what;
        QString text;
        bool scrolls;
    } cases[] = {
        {"a short text", QStringLiteral("Something happened."), false},
        {"a word of 410 letters", QStringLiteral("The node '%1' cannot be printed.").arg(name), true},
        {"2,000 characters", QStringLiteral("Page 12 could not be printed. ").repeated(67), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool input : {false, true}) {
            const QString form = input ? QStringLiteral("frmInputBoxEx") : QStringLiteral("frmMsgBoxEx");
            const QSize place = input ? vty::ui::twipsRect(105, 360, 4100, 1170).size()
                                      : vty::ui::twipsRect(885, 360, kMsgLabelWidth - 780, kMsgLabelHeight).size();
            bool seen = false;
            whenShown(form, [&](QWidget* window) {
                seen = true;
                const auto* text = window->findChild<vty::ui::BoxText*>(QStringLiteral("Label2"));
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->size(), place);
                EXPECT_EQ(text->scrolls(), c.scrolls);
                EXPECT_EQ(text->text(), c.text);
                EXPECT_EQ(text->lines().join(QString()), c.text);
                const QFontMetricsF metrics(text->lineView()->font());
                for (const QString& line : text->lines())
                    EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), text->viewport()->width()) << line.toStdString();
                EXPECT_TRUE(vty::test::userClick(window->findChild<QPushButton*>(QStringLiteral("btn1"))));
            });
            if (input) {
                InputBoxEx box;
                box.Title = QStringLiteral("Attention");
                box.Text = c.text;
                box.btn1Caption = QStringLiteral("OK");
                box.btn2Caption = QStringLiteral("Cancel");
                MessageBoxInstance().ShowInputBox(box);
            } else {
                MsgBoxEx box = okBox();
                box.Text = c.text;
                EXPECT_EQ(MessageBoxInstance().ShowMsgBox(box), 1);
            }
            EXPECT_TRUE(seen);
        }
    }
}

// A key as a user presses it: to the box's window.
void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

vty::ui::BoxText* textOf(QWidget* window) { return window->findChild<vty::ui::BoxText*>(QStringLiteral("Label2")); }

// The text's place keeps six lines; from OK, Tab gives the text the keys,
// and Page Down reads it to its last line; Home goes back to the first.
TEST(MsgBoxWindow, ATextLongerThanItsPlaceIsReadToItsEndWithTheKeys)
{
    MsgBoxEx box = okBox();
    box.Text = QStringLiteral("Page 12 could not be printed. ").repeated(67) + QStringLiteral("The end.");
    box.DefaultIdx = 1;
    box.CancelIdx = 1;
    const auto read = [](QWidget* window) {
        vty::ui::BoxText* text = textOf(window);
        ASSERT_TRUE(text->scrolls());
        EXPECT_EQ(window->focusWidget(), window->findChild<QPushButton*>(QStringLiteral("btn1")));
        press(window, Qt::Key_Tab);
        ASSERT_EQ(window->focusWidget(), text);
        const auto lastShows = [text] {
            const QPoint end = text->lineView()->mapTo(text->viewport(), text->pointAt(text->shownText().size()));
            return text->viewport()->rect().contains(end);
        };
        EXPECT_FALSE(lastShows());
        const int screens = qCeil(static_cast<double>(text->lineView()->height()) / text->viewport()->height());
        int pages = 0;
        while (!lastShows() && pages++ <= screens)
            press(window, Qt::Key_PageDown);
        EXPECT_LE(pages, screens);
        EXPECT_TRUE(lastShows());
        press(window, Qt::Key_Home);
        EXPECT_EQ(text->verticalScrollBar()->value(), 0);
        press(window, Qt::Key_End);
        EXPECT_TRUE(lastShows());
        press(window, Qt::Key_Return); // the default button, as before
    };
    whenShown(QStringLiteral("frmMsgBoxEx"), [&](QWidget* window) {
        read(window);
        if (window->isVisible())
            window->close(); // never left open
    });
    EXPECT_EQ(MessageBoxInstance().ShowMsgBox(box), 1);
}

// Ctrl+C copies the box's text with the keys on each button and on the
// text; in the input box also on its buttons, in the entry the entry.
TEST(MsgBoxWindow, CtrlCCopiesTheTextWhereverTheKeysAre)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    MsgBoxEx box = okBox();
    box.Captions = {QStringLiteral("OK"), QStringLiteral("Retry"), QString(), QStringLiteral("Cancel")};
    box.DefaultIdx = 1;
    box.CancelIdx = 4;
    whenShown(QStringLiteral("frmMsgBoxEx"), [&](QWidget* window) {
        QList<QWidget*> visited;
        for (int tab = 0; tab < 4; ++tab) {
            visited << window->focusWidget();
            clipboard->clear();
            press(window, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text(), box.Text) << vty::test::controlName(window->focusWidget()).toStdString();
            press(window, Qt::Key_Tab);
        }
        for (const char* name : {"btn1", "btn2", "btn4", "Label2"})
            EXPECT_TRUE(visited.contains(window->findChild<QWidget*>(QString::fromLatin1(name)))) << name;
        press(window, Qt::Key_Escape);
    });
    EXPECT_EQ(MessageBoxInstance().ShowMsgBox(box), 4);

    const InputBoxEx input = nameBox();
    whenShown(QStringLiteral("frmInputBoxEx"), [&](QWidget* window) {
        auto* entry = window->findChild<QLineEdit*>(QStringLiteral("txtInputValue"));
        for (int tab = 0; tab < 4; ++tab) {
            clipboard->clear();
            press(window, Qt::Key_C, Qt::ControlModifier);
            const bool inEntry = window->focusWidget() == entry;
            EXPECT_EQ(clipboard->text(), inEntry ? QStringLiteral("first") : input.Text)
                << vty::test::controlName(window->focusWidget()).toStdString();
            press(window, Qt::Key_Tab);
        }
        EXPECT_TRUE(vty::test::userClick(window->findChild<QPushButton*>(QStringLiteral("btn1"))));
    });
    EXPECT_EQ(MessageBoxInstance().ShowInputBox(input), QStringLiteral("first"));
}

// Each button answers a letter of its caption, its own ("&Drucken") or
// the first one free, alone or with Alt; a letter no button has does
// nothing. Enter and Escape as before.
TEST(MsgBoxWindow, TheButtonsAnswerTheirLetters)
{
    const struct {
        std::array<const char*, 4> captions;
        Qt::Key key;
        qint32 pressed; // 0: the box stays open
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    } cases[] = {
        {{"OK", "", "", ""}, Qt::Key_O, 1},
        {{"OK", "", "", ""}, Qt::Key_X, 0},
        {{"", "Ja", "", "Nein"}, Qt::Key_J, 2},
        {{"", "Ja", "", "Nein"}, Qt::Key_N, 4},
        {{"", "Ja", "", "Nein"}, Qt::Key_Y, 0},
        {{"", "Ja", "", "Nein"}, Qt::Key_N, 4, Qt::AltModifier},
        {{"", "Ja", "", "Nein"}, Qt::Key_N, 0, Qt::ControlModifier},
        {{"&Drucken", "Abbrechen", "", ""}, Qt::Key_D, 1},
        {{"&Drucken", "Abbrechen", "", ""}, Qt::Key_A, 2},
        {{"Retry", "Cancel", "", ""}, Qt::Key_C, 2},
        // The default and the cancel button as before.
        {{"Retry", "Cancel", "", ""}, Qt::Key_Return, 1},
        {{"Retry", "Cancel", "", ""}, Qt::Key_Escape, 2},
    };
    for (const auto& c : cases) {
        MsgBoxEx box = okBox();
        for (std::size_t i = 0; i < 4; ++i)
            box.Captions[i] = QString::fromLatin1(c.captions[i]);
        box.DefaultIdx = box.Captions[0].isEmpty() ? 2 : 1;
        box.CancelIdx = box.Captions[0].isEmpty() ? 4 : 2;
        SCOPED_TRACE(testing::Message() << box.Captions[0].toStdString() << box.Captions[1].toStdString() << ", key "
                                        << QKeySequence(c.key | c.modifiers).toString().toStdString());
        bool leftOpen = false;
        whenShown(QStringLiteral("frmMsgBoxEx"), [&](QWidget* window) {
            press(window, c.key, c.modifiers);
            if (c.pressed != 0) { // Alt presses a button as a click that shows
                EXPECT_TRUE(vty::test::eventually([window] { return !window->isVisible(); }));
            }
            leftOpen = window->isVisible();
            if (leftOpen)
                press(window, Qt::Key_Escape);
        });
        const qint32 pressed = MessageBoxInstance().ShowMsgBox(box);
        EXPECT_EQ(leftOpen ? 0 : pressed, c.pressed);
    }
}

TEST(MsgBoxWindow, ABadDefaultButtonIsRefusedBeforeTheBoxShows)
{
    MsgBoxEx box = okBox();
    box.DefaultIdx = 5;
    EXPECT_THROW(MessageBoxInstance().ShowMsgBox(box), vty::ui::RuntimeError);
}

TEST(InputBoxWindow, TheEntryOrTheDefaultValue)
{
    const struct {
        const char* typed;
        const char* button;
        const char* result;
    } cases[] = {
        {"typed", "btn1", "typed"},
        {"", "btn1", "fallback"},
        {"typed", "btn2", "fallback"},
    };
    for (const auto& c : cases) {
        InputBoxEx box = nameBox();
        box.DefaultValue = QStringLiteral("fallback");
        whenShown(QStringLiteral("frmInputBoxEx"), [&c](QWidget* window) {
            auto* entry = window->findChild<QLineEdit*>(QStringLiteral("txtInputValue"));
            EXPECT_EQ(entry->text(), QStringLiteral("first"));
            entry->setText(QString::fromLatin1(c.typed));
            QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        });
        EXPECT_EQ(MessageBoxInstance().ShowInputBox(box), QString::fromLatin1(c.result)) << c.button;
    }
}

} // namespace
