// The preview's arithmetic without a window: zoom list and factor, the
// scroll bars that place the page, the drag limits, the window layout, the
// toolbar states, the goto box, the information text and the keys. The
// expected numbers are worked out from the rules by hand.

#include "enginefakes.h"
#include "windows/previewgeometry.h"

#include <gtest/gtest.h>

using namespace vty::printctl;

namespace {

// Checks the plain functions behind the preview window, which take numbers and return numbers,
// texts or actions, so no window or event loop is needed. Zoom factor, axis and layout settle
// where the page and its bars stand; the value and position functions turn a bar's value into a
// page start and back. The navigation, goto and key functions decide what an input means and leave
// the acting to their caller. Most tests walk a table of cases and print the case's name or input
// on failure.
TEST(PreviewZoom, TheListHoldsPercentagesAndTwoFitModes)
{
    const QList<ZoomEntry> english = ZoomEntries(1);
    // 36 percentages from 25 to 200 in steps of 5, then the two fit modes. Entry n is 25 + 5n
    // percent, so entry 3 is 40% and entry 35 is 200%; the window tests select entries by these
    // indexes, so a change of order breaks them too.
    ASSERT_EQ(english.size(), 38);
    EXPECT_EQ(english[0], (ZoomEntry{QStringLiteral("25%"), 25}));
    EXPECT_EQ(english[3], (ZoomEntry{QStringLiteral("40%"), 40}));
    EXPECT_EQ(english[35], (ZoomEntry{QStringLiteral("200%"), 200}));
    EXPECT_EQ(english[36], (ZoomEntry{QStringLiteral("page width"), kZoomPageWidth}));
    EXPECT_EQ(english[37], (ZoomEntry{QStringLiteral("whole page"), kZoomWholePage}));
    const QList<ZoomEntry> german = ZoomEntries(2);
    EXPECT_EQ(german[36].text, QStringLiteral("Seitenbreite"));
    EXPECT_EQ(german[37].text, QStringLiteral("Ganze Seite"));
}

TEST(PreviewZoom, FactorsOfPercentagesAndFitModes)
{
    const QSizeF a4(210, 297);
    const struct {
        const char* name;
        // A positive value is the factor itself, while 0 and -0.01 select the fit modes. These
        // take 6 mm off the viewport before dividing by the page's size.
        float zoom;
        QSizeF viewport;
        float factor;
    } cases[] = {
        {"a percentage is the factor", 0.4f, QSizeF(400, 150), 0.4f},
        {"whole page in a wide, low window fits the height", 0, QSizeF(400, 150), (150.0f - 6) / 297},
        {"whole page in a tall, narrow window fits the width", 0, QSizeF(100, 400), (100.0f - 6) / 210},
        {"page width", -0.01f, QSizeF(400, 150), (400.0f - 6) / 210},
    };
    // Whole page uses the smaller of the two ratios. For 400 x 150 they are 394 / 210 = 1.88 and
    // 144 / 297 = 0.48, so the height decides; for 100 x 400 they are 94 / 210 = 0.45 and 394 /
    // 297 = 1.33, so the width does.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PreviewZoomFactor(c.zoom, a4, c.viewport), c.factor) << c.name;
}

TEST(PreviewScroll, TheBarsCentreThePageOrStandAside)
{
    const struct {
        const char* name;
        float viewport;
        float page;
        // Holds the bar's maximum, its value, whether it is enabled, and where the page starts.
        // The start is (viewport - page) / 2 in each case, with or without a bar: 102.5 and 100
        // give 1.25, 100 and 300 give -100.
        PreviewAxis axis;
    } cases[] = {
        {"a page that leaves room is centred without a bar", 200, 100, {0, 0, false, 50}},
        {"exactly 3 mm to spare needs no bar", 103, 100, {0, 0, false, 1.5f}},
        {"less than 3 mm to spare needs the bar", 102.5f, 100, {100, 50, true, 1.25f}},
        {"a large page stands centred with the bar at its middle", 100, 300, {100, 50, true, -100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredAxis(c.viewport, c.page), c.axis) << c.name;
}

TEST(PreviewScroll, ValuesPositionsAndDragLimits)
{
    // A 300 mm page in a 100 mm viewport.
    EXPECT_FLOAT_EQ(PageStartFromValue(0, 100, 300, 100), 50);     // left edge at the middle
    EXPECT_FLOAT_EQ(PageStartFromValue(100, 100, 300, 100), -250); // right edge at the middle
    // The start is half the viewport less the scrolled share of the page: 50 - 0.5 * 300 = -100.
    EXPECT_FLOAT_EQ(PageStartFromValue(50, 100, 300, 100), -100);
    // A drag may move the start between -250 and 50, the same two ends that the bar reaches at 100
    // and 0, so no drag leads to a place the bar cannot show.
    EXPECT_FLOAT_EQ(ClampPageStart(60, 300, 100), 50);
    EXPECT_FLOAT_EQ(ClampPageStart(-400, 300, 100), -250);
    EXPECT_FLOAT_EQ(ClampPageStart(-100, 300, 100), -100);
    // The way back from a position to the bar: (50 - start) / 300 * 100, so -100 gives 50.
    EXPECT_EQ(ValueFromPageStart(-100, 100, 300, 100), 50);
    EXPECT_EQ(ValueFromPageStart(-250, 100, 300, 100), 100);
    EXPECT_EQ(ValueFromPageStart(50, 100, 300, 100), 0);
    // (50 - 12.5) / 3 is 12.5 and goes down to 12, while 13.5 on the next line goes up to 14.
    // Ordinary rounding would give 13 for the first, so the pair pins down the rule.
    EXPECT_EQ(ValueFromPageStart(12.5f, 100, 300, 100), 12); // 12.5: halves to even
    EXPECT_EQ(ValueFromPageStart(9.5f, 100, 300, 100), 14);  // 13.5
}

TEST(PreviewLayoutTest, BarsAndViewportBelowTheToolbar)
{
    // A 200 x 150 window with a toolbar 10 high. The bars are 4.5 thick and everything starts 0.5
    // below the toolbar. The viewport ends exactly where the bars begin, at 195.5 and 145.5, while
    // each bar stops 0.5 short of the other.
    const PreviewLayout layout = LayoutPreview(200, 150, 10);
    EXPECT_EQ(layout.vertical, QRectF(195.5, 10.5, 4.5, 134.5));
    EXPECT_EQ(layout.horizontal, QRectF(0, 145.5, 195, 4.5));
    EXPECT_EQ(layout.viewport, QRectF(0, 10.5, 195.5, 135));
}

TEST(PreviewPages, ToolbarStatesAndStatus)
{
    EXPECT_EQ(NavigationFor(1, 1), (PreviewNavigation{false, false, false, false}));
    // The first pair of flags leads back, the second forward; each pair goes off together at its
    // end of the document.
    EXPECT_EQ(NavigationFor(1, 5), (PreviewNavigation{false, false, true, true}));
    EXPECT_EQ(NavigationFor(3, 5), (PreviewNavigation{true, true, true, true}));
    EXPECT_EQ(NavigationFor(5, 5), (PreviewNavigation{true, true, false, false}));
    EXPECT_EQ(PreviewStatusText(3, 12), QStringLiteral("3 / 12"));
}

TEST(PreviewPages, TheGotoBox)
{
    const QString english = QStringLiteral("Enter number between 1 and 12.");
    const QString german = QStringLiteral("Eine Nummer zwischen 1 und 12 eingeben.");
    const struct {
        const char* text;
        qint32 pages;
        qint32 language;
        // The page to go to and the message to show. Page 0 means stay where you are: with a text
        // the entry is refused aloud, without one it is ignored.
        GotoResult result;
    } cases[] = {
        {"7", 12, 1, {7, {}}},
        {" 12", 12, 1, {12, {}}},
        {"4th", 12, 1, {4, {}}},
        {"2.5", 12, 1, {2, {}}}, // halves to even
        {"3.5", 12, 1, {4, {}}},
        {"abc", 12, 1, {0, english}},
        {"", 12, 1, {0, english}},
        {"0", 12, 1, {0, english}},
        {"13", 12, 1, {0, english}},
        {"abc", 12, 2, {0, german}},
        {"5", 1, 1, {0, {}}}, // a single page: nothing happens
        {"1", 1, 1, {1, {}}},
    };
    // The number is read from the start of the text, so a leading blank and the tail of "4th" do
    // no harm. Rounding comes before the range check, and text without a number is treated like 0,
    // which is out of range.
    for (const auto& c : cases)
        EXPECT_EQ(CheckGotoPage(QString::fromLatin1(c.text), c.pages, c.language), c.result) << c.text;
}

TEST(PreviewInfo, SixLinesInTheUsersNumberFormat)
{
    PreviewInfo info;
    info.version = QStringLiteral("3.6.0");
    info.orientation = 1;
    info.pageSize = 9;
    info.width = 210;
    info.height = 297;
    info.printableWidth = 200.25f; // halves to even: 200.2
    info.printableHeight = 289.56f;
    // The zoom is worked out from the widths, the picture's over the page's: 120.12 / 210. With
    // the wider page of the second half it becomes 120.12 / 1200.5, or 10%.
    info.pictureWidth = 120.12f; // 0.572 -> 0.57 -> 57%
    EXPECT_EQ(PreviewInfoText(info, 1, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("Version:  3.6.0\r\nOrientation:  Portrait\r\nPage format:  A4\r\nSize:  210 x 297 mm\r\n"
                             "Printable area:  200.2 x 289.6 mm\r\nZoom:  57%"));
    info.orientation = 2;
    info.pageSize = 5; // no name
    info.width = 1200.5f;
    // Language and locale are separate arguments: the first picks the labels, the second the
    // decimal sign. The expected 1200,5 has no thousands separator, though German usually writes
    // one, and a paper code without a name leaves its line empty.
    EXPECT_EQ(PreviewInfoText(info, 2, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("Version:  3.6.0\r\nAusrichtung:  Querformat\r\nSeitenformat:  \r\n"
                             "Größe:  1200,5 x 297 mm\r\nDruckbereich:  200,2 x 289,6 mm\r\nZoom:  10%"));
}

TEST(PreviewInfo, FormatNames)
{
    // Code 28 stands for the codes without a name, which give an empty text and no error.
    const std::pair<qint32, const char*> names[] = {{1, "Letter"}, {8, "A3"},  {9, "A4"},      {11, "A5"},
                                                    {12, "B4"},    {13, "B5"}, {256, "Custom"}, {28, ""}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(PaperFormatName(code), QString::fromLatin1(name)) << code;
}

TEST(PreviewKeys, WhatEachKeyDoes)
{
    PreviewKeyState both;
    both.verticalEnabled = both.horizontalEnabled = true;
    both.verticalValue = both.horizontalValue = 50;
    both.verticalMaximum = both.horizontalMaximum = 100;
    both.navigation = {true, true, true, true};
    // Close enough to the ends that a full step of 4 would overshoot: 2 - 4 has to stop at 0 and
    // 98 + 4 at 100.
    PreviewKeyState edge = both;
    edge.verticalValue = 2;
    edge.horizontalValue = 98;
    PreviewKeyState still; // one page that fits: nothing to move, nowhere to go

    using A = PreviewKeyAction;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers keypadCtrl = Qt::ControlModifier | Qt::KeypadModifier;
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // A reference, so the three states above must stay alive and unchanged while the table is
        // in use.
        const PreviewKeyState& state;
        // The number beside the action is the bar's new value or, for Zoom, the digit pressed;
        // other actions carry 0. Empty braces mean that the key has no action here, which is not
        // the same as Discard.
        A action;
    } cases[] = {
        {"Alt+F4 goes nowhere", Qt::Key_F4, Qt::AltModifier, still, {A::Discard, 0}},
        {"F4 alone is nothing", Qt::Key_F4, none, still, {}},
        {"Up", Qt::Key_Up, none, both, {A::VerticalValue, 46}},
        {"Ctrl+Up", Qt::Key_Up, ctrl, both, {A::VerticalValue, 49}},
        {"Up stops at 0", Qt::Key_Up, none, edge, {A::VerticalValue, 0}},
        {"Down", Qt::Key_Down, none, both, {A::VerticalValue, 54}},
        {"Shift+Down is not Ctrl", Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier, both,
         {A::VerticalValue, 54}},
        {"Right stops at the maximum", Qt::Key_Right, none, edge, {A::HorizontalValue, 100}},
        {"Ctrl+Left", Qt::Key_Left, ctrl, both, {A::HorizontalValue, 49}},
        {"Home", Qt::Key_Home, none, both, {A::VerticalValue, 0}},
        {"End", Qt::Key_End, none, both, {A::VerticalValue, 100}},
        {"arrows without a bar do nothing", Qt::Key_Left, none, still, {}},
        {"Home without a bar does nothing", Qt::Key_Home, none, still, {}},
        {"Page Down", Qt::Key_PageDown, none, both, {A::Next, 0}},
        {"Ctrl+Page Down", Qt::Key_PageDown, ctrl, both, {A::Last, 0}},
        {"Page Up", Qt::Key_PageUp, none, both, {A::Previous, 0}},
        {"Ctrl+Page Up", Qt::Key_PageUp, ctrl, both, {A::First, 0}},
        {"Page Down on the last page", Qt::Key_PageDown, ctrl, still, {}},
        {"Ctrl+P prints", Qt::Key_P, ctrl, still, {A::Print, 0}},
        {"P alone", Qt::Key_P, none, still, {}},
        {"Ctrl+I informs", Qt::Key_I, ctrl, still, {A::Info, 0}},
        {"Ctrl+keypad 4 is 40%", Qt::Key_4, keypadCtrl, still, {A::Zoom, 4}},
        {"Ctrl+keypad 1", Qt::Key_1, keypadCtrl, still, {A::Zoom, 1}},
        {"Ctrl+keypad 7 is nothing", Qt::Key_7, keypadCtrl, still, {}},
        {"Ctrl+4 on the main keys is nothing", Qt::Key_4, ctrl, still, {}},
    };
    // The small step of 1 needs Ctrl and nothing else: with Shift added the step is 4 again, 50 to
    // 54. The zoom digits need Ctrl and the keypad flag together, so the same digit on the main
    // keys has no action.
    for (const auto& c : cases)
        EXPECT_EQ(PreviewKeyFor(c.key, c.modifiers, c.state), c.action) << c.name;
}

} // namespace
