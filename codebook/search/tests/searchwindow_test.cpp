// The search window: its load state and scope rows, Enter, the refusals,
// a search with its hits and summary, hiding, Stop and a second start while
// a search runs, a language switch, and the database closing under a
// running search.
#include "windowfixture.h"

#include "ctrlprops.h"
#include "programinfo.h"
#include "frmfind.h"
#include "hitlistmodel.h"
#include "samplegenerator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

using namespace vty::search;

namespace {

// WindowTest's TearDown unloads the window after each test, so terms, ticks and hits do not pass
// to the next one. A test that replaces options or the database in env does so before it calls
// window().
class SearchWindowTest : public fixture::WindowTest {
protected:
    frmFind* window()
    {
        // A window already loaded is returned again, not made anew, so a second call within a test
        // keeps its contents and only sets the size back.
        frmFind* w = frmFind::showSearchWindow();
        w->resize(700, 500);
        return w;
    }
    // Keys are taken in list order and duplicates are kept, so comparing them also checks the
    // order of the hits and that none is listed twice.
    static QStringList keys(const frmFind* w)
    {
        QStringList k;
        for (int i = 0; i < w->hits().rowCount(); ++i)
            k << w->hits().hit(i).key;
        return k;
    }
};

// A codebook of many variables, made once for the tests that need a search
// that takes its time.
std::shared_ptr<vty::dao::Database> largeCodebook()
{
    // Lives until the process ends: the first caller pays for generating the 20000 variables,
    // later callers get the same open database. A test must therefore not change its contents.
    static std::shared_ptr<vty::dao::Database> db;
    if (!db) {
        vty::samplegen::SampleOptions options;
        options.outDir = vty::test::scratchDir("large");
        options.studies = 2;
        options.variables = 20000;
        options.cases = 10;
        vty::samplegen::generateSample(options);
        db = vty::dao::DBEngine::instance().openDatabase(options.outDir + "/Sample.trvx", false, true);
    }
    return db;
}

} // namespace

TEST_F(SearchWindowTest, LoadsWithEveryBoxTickedAndTheRowsOfTheTreeTypes)
{
    frmFind* w = window();
    EXPECT_EQ(w->windowTitle(), "Suchen");
    // Hidden boxes count too: a box of an undefined tree type is ticked although nobody can see
    // it.
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE(w->chkSearch(i)->isChecked()) << i;
    // Boxes i and i + 9 belong to the same tree type. With three types defined, row 2 shows box 2
    // but hides box 11, and rows 3 to 8 hide both.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(w->chkSearch(i)->isHidden(), i >= 3) << i;
        EXPECT_EQ(w->lblSearchIn(i)->isHidden(), i >= 3) << i;
        // Archiv (tree type 3) has no description name.
        EXPECT_EQ(w->chkSearch(i + 9)->isHidden(), i >= 2) << i;
    }
    EXPECT_EQ(w->lblSearchIn(2)->text(), "Archiv");
    // No connector is chosen at the start, which is what makes a second term on its own a refusal.
    EXPECT_EQ(w->cmbAndOr()->currentIndex(), -1);
    EXPECT_EQ(w->cmbAndOr()->itemText(1), "oder");
    EXPECT_EQ(w->languagePosition(), 1); // EnglishLanguage is off
    EXPECT_EQ(w->fraSuchenIn()->title(), "suchen in ");
    EXPECT_TRUE(vty::services::missingControlTexts(w, vty::services::systemDatabasePath()).isEmpty())
        << vty::services::missingControlTexts(w, vty::services::systemDatabasePath()).join(", ").toStdString();

    // Shown again: the same window, nothing lost.
    w->txtFind()->setText("Welle");
    // Closing only hides the window; the same pointer and the kept term below depend on that.
    w->cmd_Close_Click();
    EXPECT_EQ(frmFind::showSearchWindow(), w);
    EXPECT_EQ(w->txtFind()->text(), "Welle");
}

TEST_F(SearchWindowTest, EnglishContentsOptionAndEnglishTexts)
{
    // Two independent settings: the option moves the contents language to position 0, while
    // setLanguage loads the interface texts. As both precede window(), no RefreshForms is needed
    // here.
    env.opts.englishLanguage = true;
    setLanguage(1);
    frmFind* w = window();
    EXPECT_EQ(w->languagePosition(), 0);
    EXPECT_EQ(w->windowTitle(), "Search");
    EXPECT_EQ(w->cmbLanguage()->itemText(0), "English");
    EXPECT_EQ(w->lblSearchIn(0)->text(), "Studies");
    w->txtFind()->setText("wave");
    w->cmd_Find_Click();
    // Five keys, matching the counts of the summary: 2 + 0 + 1 + 2 + 0 + 0.
    EXPECT_EQ(keys(w), QStringList({"SAS1", "SAS2", "SCS3", "BAS1", "BAS2"}));
    EXPECT_EQ(w->summary(), "2 in Studies , 0 in Topics , 1 in Archive , 2 in Study Descriptions , "
                            "0 in Topic Descriptions , 0 in Variables ");
}

TEST_F(SearchWindowTest, RefusalsLeaveTheListAndSummaryAsTheyWere)
{
    frmFind* w = window();
    w->txtFind()->setText("Welle");
    w->cmd_Find_Click();
    const QStringList before = keys(w);
    const QString summary = w->summary();
    // With an empty list the comparisons at the end would prove nothing, so the test stops here.
    ASSERT_FALSE(before.isEmpty());

    w->txtFind()->clear();
    w->txtFind2()->setText("Eins");
    // The connector is missing here as well, yet only the message about the term appears: the
    // empty first term is checked before the connector.
    w->cmd_Find_Click();
    w->txtFind()->setText("Welle");
    w->cmd_Find_Click(); // a second term without a connector
    EXPECT_EQ(messages(), QStringList({"Bitte einen Suchbegriff eingeben", "Bitte eine Verknüpfung (und bzw. oder) eingeben"}));
    EXPECT_EQ(keys(w), before);
    EXPECT_EQ(w->summary(), summary);
}

TEST_F(SearchWindowTest, EnterInATermBoxSearchesAndDoesNotReachTheBox)
{
    frmFind* w = window();
    w->txtFind()->setText("O'Brien");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // sendEvent delivers the key before it returns, so the event may live on the stack and the
    // hits can be checked at once.
    QCoreApplication::sendEvent(w->txtFind(), &enter);
    EXPECT_EQ(w->txtFind()->text(), "O'Brien");
    EXPECT_EQ(keys(w), QStringList({"SB5"}));
    EXPECT_TRUE(boxes.boxes().isEmpty()); // an apostrophe just searches
    EXPECT_EQ(w->hits().data(w->hits().index(0), Qt::DisplayRole).toString(), "O'Brien-Skala");
}

TEST_F(SearchWindowTest, TheLanguageSwitchKeepsTheChoices)
{
    frmFind* w = window();
    w->cmbAndOr()->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself.
    emit w->cmbAndOr()->activated(1);
    w->cmbLanguage()->setCurrentIndex(0);
    emit w->cmbLanguage()->activated(0);
    setLanguage(1);
    // Loading the text table leaves open windows as they are until this call; it must then keep
    // index 1 while its text changes from "oder" to "or".
    vty::services::RefreshForms();
    EXPECT_EQ(w->cmbAndOr()->currentIndex(), 1);
    EXPECT_EQ(w->cmbAndOr()->currentText(), "or");
    EXPECT_EQ(w->languagePosition(), 0);
    EXPECT_EQ(w->cmbLanguage()->currentText(), "English");
    EXPECT_EQ(w->lblSearchIn(0)->text(), "Studies"); // the tree types' names follow
    EXPECT_EQ(w->windowTitle(), "Search");
}

TEST_F(SearchWindowTest, StopEndsARunningSearchAndASecondStartIsNotTaken)
{
    env.db = largeCodebook();
    env.views = fixture::viewTable({{"Studien", "Study", "1", "Studies", "", ""}});
    frmFind* w = window();
    w->txtFind()->setText("*");
    bool findEnabledWhileSearching = true;
    int hitsAtSecondStart = -1;
    // cmd_Find_Click returns only when the search is over, so this timer can fire only while the
    // search itself processes events. If it never did, the start values true and -1 would remain
    // and fail the checks below.
    QTimer::singleShot(0, w, [&] {
        findEnabledWhileSearching = w->cmdFind()->isEnabled();
        hitsAtSecondStart = w->hits().rowCount();
        w->cmd_Find_Click(); // ignored: one search at a time
        w->cmd_Stop_Click();
    });
    w->cmd_Find_Click();
    EXPECT_FALSE(findEnabledWhileSearching);
    EXPECT_GT(hitsAtSecondStart, 0); // hits show while the search runs
    EXPECT_TRUE(w->summary().endsWith("(abgebrochen)")) << w->summary().toStdString();
    // Fewer hits than variables shows that the search ended early; the next check shows that hits
    // found before Stop stay listed.
    EXPECT_LT(w->hits().rowCount(), 20000);
    EXPECT_GE(w->hits().rowCount(), hitsAtSecondStart);
    EXPECT_TRUE(w->cmdFind()->isEnabled());
    EXPECT_FALSE(w->searching());
}

TEST_F(SearchWindowTest, ClosingTheDatabaseDuringASearchUnloadsTheWindowSafely)
{
    env.db = largeCodebook();
    env.views = fixture::viewTable({{"Studien", "Study", "1", "Studies", "", ""}});
    frmFind* w = window();
    w->txtFind()->setText("*");
    // The window is unloaded while its own cmd_Find_Click is still on the stack. Afterwards w may
    // dangle, so the test asks the static loaded() instead of using w.
    QTimer::singleShot(0, [] { vty::windows::OpenWindows::instance().unloadAllExcept({"frmMain"}); });
    w->cmd_Find_Click();
    EXPECT_EQ(frmFind::loaded(), nullptr);
    // Shown again, it loads afresh.
    frmFind* again = window();
    // Unlike after cmd_Close_Click, the term is gone, because the window was unloaded and not just
    // hidden.
    EXPECT_TRUE(again->txtFind()->text().isEmpty());
    EXPECT_EQ(again->hits().rowCount(), 0);
}
