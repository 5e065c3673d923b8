// Tests write their texts as plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include "commandlogic.h"
#include "fakes.h"

#include <gtest/gtest.h>

using namespace vty::mainwindow;
using vty::mainwindow::test::FakeAnalysis;
using vty::mainwindow::test::FakeBrowser;
using vty::windows::AnalysisWindow;
using vty::windows::VariableListItem;

namespace {

// Keeps the last value written under each name. The tests read with operator[], which adds a
// missing name as false, so EXPECT_FALSE also passes for an indicator that was not written; a test
// for "nothing written" has to ask isEmpty() before it reads an entry.
struct Indicators : PaneIndicators {
    QHash<QString, bool> ticks;
    QHash<QString, bool> buttons;
    void setMenuTick(const QString& item, bool ticked) override { ticks[item] = ticked; }
    void setButtonPressed(const QString& key, bool pressed) override { buttons[key] = pressed; }
};

} // namespace

TEST(PaneCommands, OnePaneOnAndOffAgain)
{
    FakeBrowser browser;
    // The fake logs "ensureVisible" only when there is a current row; without this line the last
    // entry expected in the log would be missing.
    browser.current = 0;
    Indicators ind;
    toggleOnePane(browser, ind);
    EXPECT_EQ(browser.panes, 1);
    EXPECT_EQ(browser.paneLeft[1], 0);
    EXPECT_EQ(browser.paneLeft[2], kPaneOutOfView);
    // The pane count is written before the layout, which places the panes by it.
    EXPECT_EQ(browser.log, (QStringList{"lVarWindow=1", "SizeControls(4500,2) panes=1", "SizeControls(3000,3) panes=1",
                                        "ensureVisible"}));
    EXPECT_TRUE(ind.ticks["mnu1VarWindow"]);
    EXPECT_FALSE(ind.ticks["mnu2VarWindow"]);
    EXPECT_TRUE(ind.buttons["V"]);
    EXPECT_FALSE(ind.buttons["VV"]);

    browser.log.clear();
    ind.ticks["mnu2VarWindow"] = true; // keeps its tick when one pane is hidden
    // The count is 1 now, so the same command goes back to 0. The log is shorter than on the way
    // in: one SizeControls call, and no scrolling to the current row although it is still set.
    toggleOnePane(browser, ind);
    EXPECT_EQ(browser.panes, 0);
    EXPECT_EQ(browser.paneLeft[1], kPaneOutOfView);
    EXPECT_EQ(browser.log, (QStringList{"lVarWindow=0", "SizeControls(4500,2) panes=0"}));
    EXPECT_FALSE(ind.ticks["mnu1VarWindow"]);
    EXPECT_TRUE(ind.ticks["mnu2VarWindow"]);
    EXPECT_FALSE(ind.buttons["V"]);
}

TEST(PaneCommands, TwoPanesSideBySideAndFromTwoStraightToOne)
{
    FakeBrowser browser;
    Indicators ind;
    toggleOnePane(browser, ind);
    // Starts from one pane, not from none: the count goes from 1 to 2, and the tick and the button
    // of the single pane are released because the two displays exclude each other. The second pane
    // lands at 3040, the fake's pane1Width of 3000 plus 40.
    toggleTwoPanes(browser, ind);
    EXPECT_EQ(browser.panes, 2);
    EXPECT_EQ(browser.paneLeft[2], 3040);
    EXPECT_FALSE(ind.ticks["mnu1VarWindow"]);
    EXPECT_TRUE(ind.ticks["mnu2VarWindow"]);
    EXPECT_TRUE(ind.buttons["VV"]);
    EXPECT_FALSE(ind.buttons["V"]);

    toggleOnePane(browser, ind);
    EXPECT_EQ(browser.panes, 1);
    EXPECT_EQ(browser.paneLeft[2], kPaneOutOfView);

    // The first call goes from 1 to 2, the second from 2 to 0; a single call would end with both
    // panes in view.
    toggleTwoPanes(browser, ind);
    toggleTwoPanes(browser, ind);
    EXPECT_EQ(browser.panes, 0);
    EXPECT_FALSE(ind.buttons["VV"]);
}

TEST(PaneCommands, UnknownPaneCountChangesNothingAndTwinTogglesOnlyTheFlag)
{
    FakeBrowser browser;
    browser.panes = 5;
    Indicators ind;
    toggleOnePane(browser, ind);
    toggleTwoPanes(browser, ind);
    EXPECT_EQ(browser.panes, 5);
    EXPECT_TRUE(ind.ticks.isEmpty());
    EXPECT_TRUE(browser.log.isEmpty());

    // FakeBrowser does not log the twin flag, so a log that is still empty shows that neither the
    // pane count nor the layout was touched.
    toggleEnglishTwin(browser, ind);
    EXPECT_TRUE(browser.twin);
    EXPECT_TRUE(ind.buttons["VVEL"]);
    toggleEnglishTwin(browser, ind);
    EXPECT_FALSE(browser.twin);
    EXPECT_FALSE(ind.buttons["VVEL"]);
    EXPECT_TRUE(browser.log.isEmpty());
}

TEST(StudyPreselection, StudyInViewFromListOrStudyTree)
{
    FakeBrowser browser(1, true);
    browser.items = {{"v1", "4711", false}, {"v2", "", false}};
    browser.current = 0;
    // The name of the active control decides where the study number comes from: the current row
    // for the list, the selected node's key for the tree.
    browser.control = "lvListView";
    EXPECT_EQ(studyInView(browser), QStringLiteral("4711"));
    browser.current = 1; // an empty study number preselects nothing
    EXPECT_EQ(studyInView(browser), std::nullopt);
    browser.control = "tvTreeView";
    // The key is a letter followed by the study number, so "A4711" gives "4711".
    browser.nodeKey = QStringLiteral("A4711");
    EXPECT_EQ(studyInView(browser), QStringLiteral("4711"));
    browser.control = "txtQuestion";
    EXPECT_EQ(studyInView(browser), std::nullopt);

    // The same active control, but in a tree of type 2 that is not a study tree: the digits of
    // "B12" are no study number there.
    FakeBrowser categories(2, false);
    categories.control = "tvTreeView";
    categories.nodeKey = QStringLiteral("B12");
    EXPECT_EQ(studyInView(categories), std::nullopt);
}

TEST(StudyPreselection, EntryMatchesTheWholeStudyNumber)
{
    // A plain prefix search for "12" would stop at "123" in position 0; the number has to end at
    // the colon or, as in "4711", at the end of the entry. Where two parts of study 12 are listed,
    // the first one, index 1, is taken.
    const QStringList entries{"123: Longer study", "12: Short study (part 1)", "12: Short study (part 2)", "4711"};
    EXPECT_EQ(studyEntryIndex(entries, "12"), 1);
    EXPECT_EQ(studyEntryIndex(entries, "123"), 0);
    EXPECT_EQ(studyEntryIndex(entries, "4711"), 3);
    EXPECT_EQ(studyEntryIndex(entries, "1"), std::nullopt);
    EXPECT_EQ(studyEntryIndex(entries, ""), std::nullopt);
}

namespace {

// Fills the fake with three studies. A has both weights, B has one in weightsHH but none in
// weightsRE, and O'Neil has neither, so a test can see what happens when a chosen weight is
// absent.
FakeAnalysis& catalogue(FakeAnalysis& a)
{
    a.variablesOfStudy = {{"A", {"a1", "a2", "a3"}}, {"B", {"b1"}}, {"O'Neil", {"x'y"}}};
    a.weightsRE = {{"A", "wre"}};
    a.weightsHH = {{"A", "whh"}, {"B", "bhh"}};
    return a;
}

} // namespace

TEST(AnalysisPreset, OrdinaryViewFromTheList)
{
    struct Case {
        QList<VariableListItem> items;
        QString variable, variable2;
        AnalysisWindow::Kind kind;
    };
    // The first selected row gives the variable, and the next selected row of the same study the
    // second one: with a1, b1 and a2 selected, b1 is passed over and a2 taken. A second row of
    // that study sets Crosstab even if its variable is unknown: "zz" leaves variable2 empty, and
    // a3 is not tried instead. Rows that are not selected do not count.
    const Case cases[] = {
        {{{"a2", "A", true}}, "a2", "", AnalysisWindow::Kind::None},
        {{{"a1", "A", true}, {"a3", "A", true}}, "a1", "a3", AnalysisWindow::Kind::Crosstab},
        {{{"a1", "A", true}, {"b1", "B", true}, {"a2", "A", true}}, "a1", "a2", AnalysisWindow::Kind::Crosstab},
        {{{"a1", "A", true}, {"b1", "B", true}}, "a1", "", AnalysisWindow::Kind::None},
        {{{"a1", "A", true}, {"zz", "A", true}, {"a3", "A", true}}, "a1", "", AnalysisWindow::Kind::Crosstab},
        {{{"a1", "A", false}, {"b1", "B", true}}, "b1", "", AnalysisWindow::Kind::None},
        {{{"x'y", "O'Neil", true}}, "x'y", "", AnalysisWindow::Kind::None}, // quotes need no criterion text
    };
    for (const Case& c : cases) {
        FakeBrowser browser;
        browser.control = "lvListView";
        browser.items = c.items;
        FakeAnalysis analysis;
        catalogue(analysis);
        presetAnalysisWindow(analysis, &browser, {});
        EXPECT_EQ(analysis.variable, c.variable);
        EXPECT_EQ(analysis.variable2, c.variable2);
        EXPECT_EQ(analysis.kind, c.kind);
    }
}

TEST(AnalysisPreset, ComparisonViewAddsTheSelectedListEntriesWithTheWeight)
{
    FakeBrowser browser;
    browser.control = "lvListView";
    // Of the five rows two become entries: "zz" is selected but is no variable of A, and "q" and
    // "a2" are not selected.
    browser.items = {{"a1", "A", true}, {"zz", "A", true}, {"b1", "B", true}, {"q", "Q", false}, {"a2", "A", false}};
    // Adding b1 moves the pickers to study B; the current row is what brings them back to a1 of
    // study A afterwards.
    browser.current = 0;
    browser.nodeKey = QStringLiteral("B7");
    browser.selectedText = "Politik";
    FakeAnalysis analysis;
    catalogue(analysis);
    AnalysisPresetInputs in;
    in.comparisonView = true;
    in.comparisonWeight = 1;
    // Returns the German text unchanged, so the title is the node's text plus the German suffix
    // for a weighted comparison.
    in.getText = [](const QString& german) { return german; };
    presetAnalysisWindow(analysis, &browser, in);
    EXPECT_EQ(analysis.kind, AnalysisWindow::Kind::Comparison);
    // B has no representative weight: its entry goes in unweighted.
    EXPECT_EQ(analysis.trend, (QStringList{"A/a1/1", "B/b1/0"}));
    EXPECT_EQ(analysis.study, "A"); // the pickers end on the current entry
    EXPECT_EQ(analysis.variable, "a1");
    EXPECT_EQ(analysis.title, "Politik (gewichtet)");
}

TEST(AnalysisPreset, ComparisonWithoutSelectedNodeGivesAnEmptyTitle)
{
    FakeBrowser browser;
    browser.control = "lvListView";
    browser.items = {{"a1", "A", true}};
    FakeAnalysis analysis;
    catalogue(analysis);
    presetAnalysisWindow(analysis, &browser, {true, 0, {}});
    EXPECT_EQ(analysis.title, "");
    EXPECT_EQ(analysis.trend, QStringList{"A/a1/0"});
}

TEST(AnalysisPreset, OneSelectedVariableOfAComparisonViewIsOneEntry)
{
    // The list shows every variable of the node; the user selected one.
    FakeBrowser browser;
    browser.control = "lvListView";
    browser.items = {{"a1", "A", false}, {"a2", "A", true}, {"a3", "A", false}, {"b1", "B", false}};
    browser.current = 1;
    FakeAnalysis analysis;
    catalogue(analysis);
    presetAnalysisWindow(analysis, &browser, {true, 0, {}});
    EXPECT_EQ(analysis.kind, AnalysisWindow::Kind::Comparison);
    EXPECT_EQ(analysis.trend, QStringList{"A/a2/0"});
    EXPECT_EQ(analysis.variable, "a2");
}

TEST(AnalysisPreset, FromTheTree)
{
    FakeBrowser browser(1, true);
    browser.control = "tvTreeView";
    browser.nodeKey = QStringLiteral("AA");
    FakeAnalysis analysis;
    catalogue(analysis);
    presetAnalysisWindow(analysis, &browser, {});
    EXPECT_EQ(analysis.study, "A");
    EXPECT_EQ(analysis.variable, "a1"); // the first variable by position

    FakeAnalysis none;
    catalogue(none);
    browser.nodeKey = QStringLiteral("A99"); // a category id that is no study
    presetAnalysisWindow(none, &browser, {});
    EXPECT_EQ(none.study, "");

    FakeAnalysis comparison;
    catalogue(comparison);
    // No row is selected, yet with the tree active both go in. Weight choice 2 holds for both
    // entries, as A and B each have a weightsHH value.
    browser.items = {{"a1", "A", false}, {"b1", "B", false}};
    browser.selectedText = "Wahlen";
    browser.nodeKey = QStringLiteral("B3");
    presetAnalysisWindow(comparison, &browser, {true, 2, {}});
    EXPECT_EQ(comparison.trend, (QStringList{"A/a1/2", "B/b1/2"}));
    EXPECT_EQ(comparison.variable, "b1"); // pickers stay on the last entry
}

TEST(AnalysisPreset, CaptionHasTwoBlanksInGerman)
{
    EXPECT_EQ(analysisCaption(3, {}), QStringLiteral("Auswertung  3"));
    EXPECT_EQ(analysisCaption(1, [](const QString&) { return QStringLiteral("Analysis"); }),
              QStringLiteral("Analysis 1"));
}

TEST(TableClipboard, TextLayoutByAnalysisKind)
{
    // Every line ends in CR LF, the rows as the title: editors and
    // spreadsheets take each row as a line of its own.
    FakeAnalysis analysis;
    analysis.label = "T";
    analysis.variant = "V";
    // Cells are parted by tabs and rows by CR LF, with none after the last row. Crosstab and
    // Comparison add the variant as a second line.
    analysis.grid = {{"a", "b"}, {"c", "d"}, {"e", "f"}};
    const struct {
        AnalysisWindow::Kind kind;
        const char* text;
    } cases[] = {
        {AnalysisWindow::Kind::Frequency, "T\r\na\tb\r\nc\td\r\ne\tf"},
        {AnalysisWindow::Kind::Descriptives, "T\r\na\tb\r\nc\td\r\ne\tf"},
        {AnalysisWindow::Kind::Crosstab, "T\r\nV\r\na\tb\r\nc\td\r\ne\tf"},
        {AnalysisWindow::Kind::Comparison, "T\r\nV\r\na\tb\r\nc\td\r\ne\tf"},
        // No kind set: the table is copied all the same, never an empty clipboard.
        {AnalysisWindow::Kind::None, "T\r\na\tb\r\nc\td\r\ne\tf"},
    };
    for (const auto& c : cases) {
        analysis.kind = c.kind;
        EXPECT_EQ(tableClipboardText(analysis), QString::fromLatin1(c.text)) << static_cast<int>(c.kind);
    }
}

TEST(TableClipboard, ACellsOwnLineBreaksAndTabsDoNotBreakTheTable)
{
    FakeAnalysis analysis;
    analysis.label = "T";
    analysis.kind = AnalysisWindow::Kind::Frequency;
    // CR LF becomes one blank, not two; a lone LF, a lone CR and a tab become one blank each.
    // Otherwise these rows would spread over more lines and columns when pasted.
    analysis.grid = {{"Wert", "Label"}, {"1", "sehr\r\nzufrieden"}, {"2", "eher\nzu\rfrieden\tja"}};
    EXPECT_EQ(tableClipboardText(analysis), QStringLiteral("T\r\nWert\tLabel\r\n1\tsehr zufrieden\r\n2\teher zu frieden ja"));
}
