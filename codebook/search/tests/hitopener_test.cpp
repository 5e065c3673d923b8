// Opening a search hit in a browser or description window (reused or
// opened, in the chosen contents language, with the terms marked), the
// messages for hits that are gone, and quick search and find-next in the
// active browser window.
#include "windowfixture.h"

#include "../../browser/tests/explorercontrols.h"

#include "descriptionwindows.h"
#include "frmdocument.h"
#include "hangguard.h"
#include "hitopener.h"
#include "panecommands.h"
#include "panestatusbar.h"
#include "quicksearch.h"
#include "variablepanebox.h"
#include "variablepanes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

using namespace vty::search;
using vty::browser::frmExplorer;

namespace {

// Language values for the last member of the term set given to openSearchHit. After a hit opened
// with 0 the window's bEL() is true, after one opened with 1 it is false.
constexpr int kEnglish = 0;
constexpr int kOriginal = 1;

// Which characters of the text are blue.
QString blueMask(QTextEdit* text)
{
    // Builds one mask character per character of the plain text, so a test can hold the mask
    // against the text position by position.
    QString mask;
    const QString plain = text->toPlainText();
    for (int i = 0; i < plain.size(); ++i) {
        QTextCursor cursor(text->document());
        // A cursor's charFormat() describes the character before it, so position i + 1 reads the
        // format of character i.
        cursor.setPosition(i + 1);
        mask += cursor.charFormat().foreground().color() == QColor(0, 0, 255) ? QLatin1Char('x') : QLatin1Char('.');
    }
    return mask;
}

QString selection(QTextEdit* text)
{
    return text->textCursor().selectedText();
}

class HitOpenerTest : public fixture::WindowTest {
protected:
    static QString currentVariable(frmExplorer* w)
    {
        // The current item can stay current after it is deselected, so it counts only while
        // selected. Otherwise the result is an empty string.
        QTreeWidgetItem* item = vty::browser::test::listOf(w)->currentItem();
        return item && item->isSelected() ? item->text(0) : QString();
    }
    static QString question(frmExplorer* w, int pane)
    {
        return w->variablePanes().box(pane)->question()->toPlainText();
    }
};

} // namespace

TEST(TermMarking, ColoursEveryOccurrenceAndSelectsTheFirst)
{
    // Matches don't overlap: "aaaa" holds "aa" at 0 and 2, the blank stays unmarked, and "Aa"
    // matches in spite of its capital.
    QTextEdit text;
    text.setPlainText("aaaa Aa");
    colourTerm(&text, "aa");
    EXPECT_EQ(blueMask(&text), "xxxx.xx");
    text.setPlainText("ärger ÄRGER ärgerlich");
    colourTerm(&text, "ÄrGeR");
    // The selection returns the text as it stands in the document, "ärger", not the spelling of
    // the term. In the last word only the first five letters are blue and "lich" stays plain.
    selectFirstTerm(&text, "ÄRGER");
    EXPECT_EQ(blueMask(&text), "xxxxx.xxxxx.xxxxx....");
    EXPECT_EQ(selection(&text), "ärger");
    QTextEdit other;
    other.setPlainText("abc");
    // An empty term must colour nothing, since a hit with one term passes an empty second one.
    colourTerm(&other, "");
    selectFirstTerm(&other, "");
    EXPECT_EQ(blueMask(&other), "...");
}

TEST_F(HitOpenerTest, AVariableHitOpensItsStudyInAFirstPaneInTheChosenLanguage)
{
    // The key reads as V for a variable, A for tree type 1, then the variable, "@@" and its study.
    // The node to select is therefore "AS1".
    openSearchHit(QString("VAärger@@S1"), {"ärger", "", kEnglish}, nullptr);
    const auto windows = vty::browser::browserWindowsOfType(1);
    ASSERT_EQ(windows.size(), 1u);
    frmExplorer* w = windows.front();
    EXPECT_EQ(w->selectedNodeKey(), std::optional<QString>("AS1"));
    EXPECT_EQ(w->shownNodeKey(), "AS1");
    EXPECT_EQ(currentVariable(w), "ärger");
    EXPECT_EQ(w->lVarWindow(), 1); // one pane turned on
    EXPECT_TRUE(w->bEL());
    EXPECT_EQ(w->variablePanes().box(1)->statusBar()->bevel(vty::browser::panel::English), vty::browser::kBevelInset);
    EXPECT_EQ(question(w, 1), "Are you often angry?");
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // Back to the original language in the same window; both terms marked.
    openSearchHit(QString("VAärger@@S1"), {"ärger", "oft", kOriginal}, nullptr);
    // Still one window, so w from the first hit is the one that was reused and can be checked
    // further.
    ASSERT_EQ(vty::browser::browserWindowsOfType(1).size(), 1u);
    EXPECT_FALSE(w->bEL());
    QTextEdit* pane1 = w->variablePanes().box(1)->question();
    EXPECT_EQ(pane1->toPlainText(), "Ärgern Sie sich oft? Ärger!");
    // "Ärgern" is blue for its first five letters only, "oft" at 16 to 18, and the last "Ärger" at
    // 21 to 25. Punctuation stays plain.
    EXPECT_EQ(blueMask(pane1), "xxxxx...........xxx..xxxxx.");
    // Both terms are coloured, but only the first occurrence of the first term is selected.
    EXPECT_EQ(selection(pane1), "Ärger");

    // The next variable shows in the pane's own colour.
    QTreeWidget* list = vty::browser::test::listOf(w);
    list->setCurrentItem(list->topLevelItem(0));
    // Setting the current item is not a click, so the click handler is called directly to make the
    // pane show v1. The 17 characters of its question must all be free of blue.
    w->lvListView_ItemClick(list->topLevelItem(0));
    EXPECT_EQ(pane1->toPlainText(), "Wie alt sind Sie?");
    EXPECT_EQ(blueMask(pane1), QString(17, '.'));
}

TEST_F(HitOpenerTest, TheFirstOpenedWindowOfTheTreeTypeIsUsed)
{
    // Both windows have the type the hit needs, so only their opening order can decide between
    // them.
    frmExplorer* first = browser(3);
    frmExplorer* second = browser(3);
    openSearchHit(QString("VCv9@@S3"), {"v9", "", kOriginal}, nullptr);
    EXPECT_EQ(first->selectedNodeKey(), std::optional<QString>("CS3"));
    EXPECT_EQ(currentVariable(first), "v9");
    EXPECT_FALSE(second->selectedNodeKey() == std::optional<QString>("CS3"));
    EXPECT_EQ(vty::browser::browserWindowsOfType(3).size(), 2u);
}

TEST_F(HitOpenerTest, ANameHitSelectsTheEntryAndListsItsVariables)
{
    // S stands for a name hit, B for tree type 2 and 3 for the category's id. The codebook links
    // one variable to that category, hence the single row in the list.
    openSearchHit(QString("SB3"), {"ärger", "", kOriginal}, nullptr);
    const auto windows = vty::browser::browserWindowsOfType(2);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front()->selectedNodeKey(), std::optional<QString>("B3"));
    EXPECT_EQ(vty::browser::test::listOf(windows.front())->topLevelItemCount(), 1);
    EXPECT_EQ(windows.front()->lVarWindow(), 0); // a name hit turns on no pane
}

TEST_F(HitOpenerTest, HitsThatAreGoneSaySo)
{
    // The variable x1 exists in study S9, but neither study tree holds that study, so no node can
    // be selected.
    openSearchHit(QString("VAx1@@S9"), {"x", "", kOriginal}, nullptr); // S9 is in no study tree
    EXPECT_EQ(messages(),
              QStringList({"Element nicht gefunden. Vielleicht wurde es in der Zwischenzeit gelöscht oder verschoben."}));
    boxes.clear();
    // The entry disappears after its key was made, as when a result list outlives the data it came
    // from.
    env.db->execute("DELETE FROM tkey_Topic WHERE id = 3");
    openSearchHit(QString("BB3"), {"Ärger", "", kOriginal}, nullptr);
    EXPECT_EQ(messages(), QStringList({"Nicht gefunden!"}));
    // No row selected: nothing opens.
    boxes.clear();
    openSearchHit(std::nullopt, {"x", "", kOriginal}, nullptr);
    openSearchHit(QString("not a key"), {"x", "", kOriginal}, nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // The window for S9 was opened before its node was found missing. The two calls without a
    // usable key must add no further one.
    EXPECT_EQ(vty::browser::browserWindowsOfType(1).size(), 1u); // the one the first hit opened
}

TEST_F(HitOpenerTest, ADescriptionHitOpensADescriptionWindowOfItsTreeType)
{
    frmDocument* database = ShowDescription(0, nullptr); // has no tag: it does not count
    openSearchHit(QString("BB3"), {"kollegen", "ärger", kOriginal}, nullptr);
    const auto documents = openDescriptionWindows();
    ASSERT_EQ(documents.size(), 2u);
    // The windows come in opening order, so index 1 is the one the hit added after the database
    // description.
    frmDocument* topics = documents[1];
    EXPECT_EQ(topics->ltreetype(), 2);
    EXPECT_EQ(topics->txtStudyNo(), "3");
    EXPECT_EQ(topics->txtText()->toPlainText(), "Ärger mit Kollegen");
    EXPECT_EQ(blueMask(topics->txtText()), "xxxxx.....xxxxxxxx");
    // The second term "ärger" stands earlier in the text, yet the selection goes to "Kollegen"
    // because it follows the first term.
    EXPECT_EQ(selection(topics->txtText()), "Kollegen");
    EXPECT_EQ(database->txtText()->toPlainText(), "Über die Datenbank");

    // English: the window switches its language and finds the entry there.
    openSearchHit(QString("BB2"), {"income", "", kEnglish}, nullptr);
    // The count stays at two: the topics window is reused even though the hit asks for another
    // language.
    EXPECT_EQ(openDescriptionWindows().size(), 2u);
    EXPECT_TRUE(topics->bEL());
    EXPECT_EQ(topics->txtText()->toPlainText(), "About income");
    EXPECT_EQ(selection(topics->txtText()), "income");
    // Moving on to the next entry loads new text, which must not inherit the marks of the hit. All
    // 21 characters are plain.
    topics->tbToolBar_ButtonClick("weiter");
    EXPECT_EQ(blueMask(topics->txtText()), QString(21, '.')); // "Anger with colleagues"
}

TEST_F(HitOpenerTest, TheMarksStayWhenTheTextTakesTheFocusInAnActiveWindow)
{
    // An active description window: the text takes the focus from whatever
    // had it, and the entry it shows stays as the hit left it.
    frmDocument* topics = ShowDescription(2, nullptr);
    ASSERT_TRUE(topics);
    QApplication::setActiveWindow(topics);
    // QApplication::focusWidget() reports a widget only while a window of the program has the
    // focus, so the checks below need an active window. The time limit keeps the test from waiting
    // forever.
    ASSERT_TRUE(QTest::qWaitForWindowActive(topics, vty::test::kHangGuardMilliseconds));
    EXPECT_NE(QApplication::focusWidget(), topics->cmbAuswahl()->lineEdit()); // the chooser is used with the mouse
    openSearchHit(QString("BB3"), {"kollegen", "", kOriginal}, nullptr);
    // Runs the pending events first, so that anything a focus change sets off late would show up
    // in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(topics->txtStudyNo(), "3");
    EXPECT_EQ(topics->txtText()->toPlainText(), "Ärger mit Kollegen");
    EXPECT_EQ(blueMask(topics->txtText()), "..........xxxxxxxx");
    EXPECT_EQ(selection(topics->txtText()), "Kollegen");
    EXPECT_EQ(QApplication::focusWidget(), topics->txtText());
}

TEST_F(HitOpenerTest, SideBySideArrangementMinimisesTheOtherWindows)
{
    env.opts.sortByPosition = true;
    // The hit below belongs to tree type 1, so this type 2 window can't be reused and counts as
    // one of the others.
    frmExplorer* other = browser(2);
    QWidget search;
    search.show();
    // The window passed last is the one the hit came from, and it must stay open while the others
    // are minimised.
    openSearchHit(QString("SAS2"), {"Welle", "", kOriginal}, &search);
    ASSERT_EQ(vty::browser::browserWindowsOfType(1).size(), 1u);
    EXPECT_TRUE(other->isMinimized());
    EXPECT_FALSE(vty::browser::browserWindowsOfType(1).front()->isMinimized());
    EXPECT_FALSE(search.isMinimized());
}

TEST_F(HitOpenerTest, FindNextWalksTheTreeOfTheActiveWindowWithoutWrapping)
{
    frmExplorer* studies = browser(1);
    frmExplorer* archive = browser(3);
    // Find-next takes its text from this shared value instead of asking. It belongs to no window,
    // so each test sets it before use.
    vty::windows::LastSearchText() = "WELLE";
    // Without a current item the search starts at the top of the tree.
    vty::browser::test::treeOf(studies)->setCurrentItem(nullptr);
    // The focus decides whether the tree or the list is searched, so it is set before the call.
    vty::browser::test::treeOf(studies)->setFocus();
    mnuWeitersuchen_Click(studies);
    EXPECT_EQ(studies->selectedNodeKey(), std::optional<QString>("AS1"));
    EXPECT_EQ(studies->shownNodeKey(), "AS1");
    mnuWeitersuchen_Click(studies);
    mnuWeitersuchen_Click(studies);
    // Three calls pass S1, S2 and S4, whose titles all contain "Welle". The group after them
    // doesn't, so the next call finds nothing.
    EXPECT_EQ(studies->selectedNodeKey(), std::optional<QString>("AS4"));
    mnuWeitersuchen_Click(studies);
    EXPECT_EQ(messages(), QStringList({"Keine weiteren Elemente mit WELLE gefunden!"}));
    // A failed search in the tree leaves the selection where it was, unlike one in the list.
    EXPECT_EQ(studies->selectedNodeKey(), std::optional<QString>("AS4"));

    // The other window searches from its own position with the same text.
    vty::browser::test::treeOf(archive)->setFocus();
    mnuWeitersuchen_Click(archive);
    EXPECT_EQ(archive->selectedNodeKey(), std::optional<QString>("CS3"));

    // A description window, or no text: nothing.
    boxes.clear();
    frmDocument* d = ShowDescription(1, nullptr);
    mnuWeitersuchen_Click(d);
    mnuSuchen_Click(d);
    // With the text emptied, even a browser window must neither search nor report a miss.
    vty::windows::LastSearchText().clear();
    mnuWeitersuchen_Click(archive);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(boxes.inputBoxes().isEmpty());
}

TEST_F(HitOpenerTest, FindNextInTheListStartsAfterTheLastSelectedItem)
{
    frmExplorer* w = browser(1);
    w->Update_Listview("AS2", false);
    QTreeWidget* list = vty::browser::test::listOf(w);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Two rows are selected to show that the search goes on after the last of them. All three rows
    // carry the year 2016, so starting after the first would stop at v_1 instead of vx1.
    for (int i = 0; i < 3; ++i)
        list->topLevelItem(i)->setSelected(i < 2); // v1, v_1
    list->setFocus();
    vty::windows::LastSearchText() = "2016"; // the year column
    mnuWeitersuchen_Click(w);
    EXPECT_EQ(currentVariable(w), "vx1");
    // vx1 has no question text, so its pane is empty.
    EXPECT_EQ(w->variablePanes().box(1)->question()->toPlainText(), "");
    mnuWeitersuchen_Click(w);
    EXPECT_EQ(messages(), QStringList({"Keine weiteren Elemente mit 2016 gefunden!"}));
    // A miss in the list clears the selection. The next search therefore has no starting row and
    // begins at the top, which is how it gets back to v1.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(list->topLevelItem(i)->isSelected());
    mnuWeitersuchen_Click(w); // from the top again
    EXPECT_EQ(currentVariable(w), "v1");
}

TEST_F(HitOpenerTest, QuickSearchAsksForTheTextAndKeepsIt)
{
    frmExplorer* w = browser(2);
    vty::browser::test::treeOf(w)->setFocus();
    // The answer must be queued before the call, because the input box takes it from the queue
    // while the search command runs.
    boxes.queueInput(QString("büro"));
    mnuSuchen_Click(w);
    ASSERT_EQ(boxes.inputBoxes().size(), 1);
    // With the focus in the tree the title names the view; with the focus in the list, further
    // down, it names the variables.
    EXPECT_EQ(boxes.inputBoxes()[0].title, "Suchen in Themen");
    EXPECT_EQ(boxes.inputBoxes()[0].prompt, "Suchtext: ");
    EXPECT_EQ(w->selectedNodeKey(), std::optional<QString>("B3"));
    EXPECT_EQ(vty::windows::LastSearchText(), "büro");

    setLanguage(1);
    vty::browser::test::listOf(w)->setFocus();
    boxes.queueInput(std::nullopt); // cancelled
    mnuSuchen_Click(w);
    EXPECT_EQ(boxes.inputBoxes()[1].title, "Find in variables");
    EXPECT_EQ(boxes.inputBoxes()[1].defaultText, "büro");
    // Cancelling also drops the kept text, so a find-next after it has nothing to look for.
    EXPECT_TRUE(vty::windows::LastSearchText().isEmpty());
}
