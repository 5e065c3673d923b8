// Tests write their texts as plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include "classregistry.h"
#include "crcfiles.h"
#include "documentopener.h"
#include "fakes.h"
#include "frmmain.h"
#include "interfacelanguage.h"
#include "registry.h"
#include "registryoptions.h"
#include "scriptedmessageservice.h"
#include "dragstate.h"
#include "sharedstate.h"
#include "windowopeners.h"
#include "hangguard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

using namespace vty::mainwindow;
using namespace vty::mainwindow::test;
namespace reg = vty::registry;
namespace ui = vty::ui;
namespace win = vty::windows;

namespace {

const QString kKey = vty::services::kProgramKey;

void clearKey()
{
    // The names are collected first and deleted afterwards, so that deleting does not disturb the
    // enumeration.
    QStringList names;
    reg::enumValueNames(reg::HKEY_CURRENT_USER, kKey, &names);
    for (const QString& name : names)
        reg::deleteValue(reg::HKEY_CURRENT_USER, kKey, name);
}

// A recent file as the recent-files component keeps it in its own store.
void setValue(const QString& name, const QString& text)
{
    reg::createKey(reg::HKEY_CURRENT_USER, kKey);
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, name, reg::Value::string(text));
}

QString storedRecent(int position)
{
    reg::Value value;
    if (reg::queryValue(reg::HKEY_CURRENT_USER, kKey, QString("mnuFileMRU(%1)").arg(position), &value) != reg::rc::Success)
        return "<none>";
    // Keeps what stands before the first null character, in case the text is stored with its
    // terminator.
    return value.text.section(QChar(0), 0, 0);
}

// Answers by exact path; a path that has no entry in results counts as not found. opened keeps the
// order in which files were tried.
struct StubOpener : win::DocumentOpener {
    QHash<QString, Result> results;
    QStringList opened;
    Result open(const QString& path) override
    {
        opened << path;
        return results.value(path, Result::NotFound);
    }
};

// Gives a test a main window on fake services, with message boxes answered from a script. Tests
// first set up services and the registry and then call load(), because the main window reads the
// placement, the default database and the recent files while it starts.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry file, the window openers and the last search text are shared by the tests
        // in this program, so they are reset here rather than trusted to be empty.
        clearKey();
        win::windowOpeners() = {};
        win::LastSearchText().clear();
        // Two tree types: 1 has a description, 2 has none. The tests for menus and buttons rely on
        // this difference.
        services.viewsOnOpen = {view("Studien", "1", "Studienbeschreibung"), view("Themen", "2")};
        services.english = {{"Datenbank öffnen", "Open database"}, {"Hilfe", "Help"}, {"Optionen", "Options"}};
        win::windowOpeners().openBrowserWindow = [this](int type) { browsersOpened << type; };
    }
    // Destroys the window while the services and the message script it uses are still there.
    void TearDown() override { window.reset(); }

    frmMain& load()
    {
        // On a second call the new window is built before the old one is destroyed, because the
        // assignment comes last; for a moment both exist.
        window = std::make_unique<frmMain>(services);
        window->show();
        return *window;
    }
    // Opens a file through the file dialog (answering Yes when asked to close).
    void openThroughDialog(const QString& path)
    {
        // Lets the open succeed. A test for a failing open puts its path into dialogAnswers itself
        // and leaves existingFiles alone.
        services.existingFiles << path;
        services.dialogAnswers << path;
        // The question whether to close comes up only while a database is open. An answer queued
        // without a question would wait for a later box.
        if (services.state == 1)
            boxes.queueAnswer(ui::vbYes);
        window->OpenDB();
    }
    QStringList recentCaptions() const
    {
        QStringList captions;
        for (int i = 1; i <= 4; ++i) {
            QAction* item = window->item("mnuFileMRU", i);
            // A hidden entry is written as "-", so that gaps in the list show up in the
            // comparison.
            captions << (item->isVisible() ? item->text() : QString("-"));
        }
        return captions;
    }
    // Returns the keys in toolbar order, so a comparison also checks the order of the buttons. The
    // key is kept in the action's data.
    QStringList enabledButtons() const
    {
        QStringList keys;
        for (QAction* action : window->toolBar()->actions())
            if (!action->isSeparator() && action->isEnabled())
                keys << action->data().toString();
        return keys;
    }

    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService scoped{boxes};
    FakeServices services;
    QList<int> browsersOpened;
    // Declared last, so it would also be destroyed before the services it refers to if TearDown
    // were not reached.
    std::unique_ptr<frmMain> window;
};

} // namespace

TEST_F(MainWindowTest, StartsWithoutDatabaseInItsNoDatabaseState)
{
    frmMain& w = load();
    EXPECT_EQ(w.objectName(), "frmMain");
    EXPECT_EQ(win::mainFrame(), &w);
    EXPECT_EQ(w.statusPanel1(), "Version: 3.6.44");
    EXPECT_EQ(w.statusPanel2(), "Keine Datenbankdateiauswahl");
    EXPECT_EQ(enabledButtons(), (QStringList{"ODB", "O", "H"}));
    // The top menus follow the state from the start on.
    EXPECT_FALSE(w.item("mnuView")->isEnabled());
    EXPECT_FALSE(w.item("mnuEdit")->isEnabled());
    EXPECT_FALSE(w.item("mnuWindow")->isEnabled());
    EXPECT_TRUE(w.item("mnuOptions")->isEnabled());
    EXPECT_TRUE(w.item("mnFile")->isEnabled());
    // The item of the language in force is disabled and the other one can be chosen.
    EXPECT_FALSE(w.item("mnLngG")->isEnabled());
    EXPECT_TRUE(w.item("mnLngE")->isEnabled());
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(w.item("mnuViewExplorers", i)->isVisible());
    EXPECT_TRUE(services.errors.isEmpty());
}

TEST_F(MainWindowTest, OpensTheDefaultDatabaseWithoutRememberingIt)
{
    // The folder ends in a slash here and has none in the next test; both lead to a path with
    // exactly one slash before the file name.
    services.registry["DatabasePath"] = "/data/codebooks/";
    services.registry["DatabaseName"] = "Sample.trvx";
    services.existingFiles << "/data/codebooks/Sample.trvx";
    services.explorerAtStart = 2;
    frmMain& w = load();
    EXPECT_TRUE(services.calls.contains("openLast:/data/codebooks/Sample.trvx"));
    EXPECT_EQ(w.statusPanel2(), "Aktuelle Datenbank: /data/codebooks/Sample.trvx");
    EXPECT_EQ(browsersOpened, QList<int>{2});
    EXPECT_EQ(w.toolbarLayout().index("DESC1"), 7);
    EXPECT_EQ(w.item("mnuViewExplorers", 2)->text(), "Themen");
    // View 2 has no description name, so its browser item appears but its description item does
    // not.
    EXPECT_FALSE(w.item("mnuViewDescriptions", 2)->isVisible());
    EXPECT_EQ(recentCaptions(), (QStringList{"-", "-", "-", "-"}));
}

TEST_F(MainWindowTest, DefaultDatabaseThatCannotBeOpenedLeavesTheWindowUsable)
{
    services.registry["DatabasePath"] = "/data";
    services.registry["DatabaseName"] = "Gone.mdb";
    frmMain& w = load();
    // The open is tried even though the file does not exist; the failure shows in the state, and
    // the window ends as if no default were set.
    EXPECT_EQ(services.openedPaths, QStringList{"/data/Gone.mdb"});
    EXPECT_EQ(w.statusPanel2(), "Keine Datenbankdateiauswahl");
    EXPECT_EQ(enabledButtons(), (QStringList{"ODB", "O", "H"}));

    services.registry.clear();
    services.registry["DatabasePath"] = "/data"; // no name: nothing is opened
    services.openedPaths.clear();
    load();
    EXPECT_TRUE(services.openedPaths.isEmpty());
}

TEST_F(MainWindowTest, PlacementValuesThatAreNotNumbersAreReportedAndSetUpGoesOn)
{
    // The bad left edge is reported and becomes 0, while the other three values still count. They
    // are stored at 15 units per pixel: 300 gives 20, 9000 gives 600 and 6000 gives 400.
    services.registry["MainLeft"] = "links";
    services.registry["MainTop"] = "300";
    services.registry["MainWidth"] = "9000";
    services.registry["MainHeight"] = "6000";
    services.registry["DatabasePath"] = "/d";
    services.registry["DatabaseName"] = "A.mdb";
    services.existingFiles << "/d/A.mdb";
    frmMain& w = load();
    ASSERT_EQ(services.errors.size(), 1);
    EXPECT_TRUE(services.errors[0].contains("MainLeft"));
    // The stored left and top are the frame's outer corner.
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(0, 20));
    EXPECT_EQ(w.size(), QSize(600, 400));
    EXPECT_EQ(w.statusPanel2(), "Aktuelle Datenbank: /d/A.mdb"); // the default database still opens
    EXPECT_TRUE(w.helpFile().endsWith("Codebook.html"));
}

TEST_F(MainWindowTest, PlacementIsWrittenAtExitUnlessMinimised)
{
    frmMain& w = load();
    // 640 pixels are stored as 640 * 15 = 9600. The position is compared through the frame's
    // corner, which can differ from the geometry set here by the width of the frame.
    w.setGeometry(10, 20, 640, 480);
    const QPoint frame = w.frameGeometry().topLeft();
    // The option is changed in memory only; it is the closing of the window that writes it, as the
    // text "1".
    services.options["EnglishLanguage"] = true;
    w.close();
    EXPECT_EQ(storedRecent(0), "<none>");
    // The frame's outer corner, the size inside it.
    EXPECT_EQ(services.registry.value("MainLeft"), QString::number(frame.x() * 15));
    EXPECT_EQ(services.registry.value("MainTop"), QString::number(frame.y() * 15));
    EXPECT_EQ(services.registry.value("MainWidth"), "9600");
    EXPECT_EQ(services.registry.value("EnglishLanguage"), "1");
    EXPECT_TRUE(services.calls.contains("close"));
}

TEST_F(MainWindowTest, OpenThroughTheDialogRemembersTheFile)
{
    frmMain& w = load();
    services.explorerAtStart = 2;
    openThroughDialog("/data/A.mdb");
    EXPECT_TRUE(boxes.boxes().isEmpty()); // nothing open: no question
    ASSERT_EQ(services.dialogs.size(), 1);
    EXPECT_EQ(services.dialogs[0].title, "Datenbankdatei auswählen");
    // The dialog starts with the first filter: the codebooks' own files.
    EXPECT_EQ(services.dialogs[0].filter,
              "VTY/TRVX-Datenbank Dateien (*.trvx)|*.trvx|VTY/TRVX-Datenbank Dateien (*.mdb)|*.mdb");
    EXPECT_EQ(services.dialogs[0].filterIndex, 0);
    EXPECT_EQ(services.dialogs[0].defaultExt, "mdb");
    EXPECT_EQ(w.statusPanel2(), "Aktuelle Datenbank: /data/A.mdb");
    EXPECT_EQ(browsersOpened, QList<int>{2});
    EXPECT_TRUE(w.item("mnuView")->isEnabled());
    // With a database open there are as many enabled buttons as keys in the layout, so none is
    // left disabled.
    EXPECT_EQ(enabledButtons().size(), w.toolbarLayout().indexOfKey.size()); // every button
    // The caption has a number with an access key in front; the stored value below is the bare
    // path.
    EXPECT_EQ(recentCaptions(), (QStringList{"&1 /data/A.mdb", "-", "-", "-"}));
    EXPECT_EQ(storedRecent(1), "/data/A.mdb");
}

TEST_F(MainWindowTest, AnsweringNoKeepsTheDatabaseAndShowsNoDialog)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    auto* child = new FakeBrowser;
    w.addChildWindow(child);
    boxes.queueAnswer(ui::vbNo);
    // Opening A has already recorded one dialog; clearing it makes isEmpty() speak about the
    // second attempt.
    services.dialogs.clear();
    w.OpenDB();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Wollen Sie die aktuelle Datenbank schließen ?");
    EXPECT_EQ(boxes.boxes()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(boxes.boxes()[0].icon, ui::Icon::Question);
    EXPECT_TRUE(services.dialogs.isEmpty());
    EXPECT_EQ(services.state, 1);
    EXPECT_TRUE(win::OpenWindows::instance().isLoaded(win::kFrmExplorer));

    // Closing from the menu and choosing a recent file ask the same question, so each of them
    // needs its own queued answer. No keeps the database open in both cases.
    boxes.queueAnswer(ui::vbNo);
    w.mnFileClose_Click();
    EXPECT_EQ(services.state, 1);
    boxes.queueAnswer(ui::vbNo);
    w.mnuFileMRU_Click(1);
    EXPECT_EQ(services.state, 1);
}

TEST_F(MainWindowTest, CancelledDialogLeavesNoDatabaseAndTheListUnchanged)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    auto* child = new FakeBrowser;
    w.addChildWindow(child);
    // Yes closes the database and unloads its windows before the file dialog appears. Cancelling
    // that dialog therefore does not bring the old database back.
    boxes.queueAnswer(ui::vbYes);
    services.dialogAnswers << ""; // cancel
    w.OpenDB();
    EXPECT_EQ(services.state, 0);
    EXPECT_FALSE(win::OpenWindows::instance().isLoaded(win::kFrmExplorer));
    EXPECT_EQ(w.statusPanel2(), "Keine Datenbankdateiauswahl");
    EXPECT_EQ(enabledButtons(), (QStringList{"ODB", "O", "H"}));
    EXPECT_FALSE(w.item("mnuView")->isEnabled());
    EXPECT_EQ(recentCaptions(), (QStringList{"&1 /data/A.mdb", "-", "-", "-"}));
}

TEST_F(MainWindowTest, FailedOpenKeepsTheListAndRebuildsTheToolbar)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    boxes.queueAnswer(ui::vbYes);
    // The path is not in existingFiles, so the fake's open returns 0. The failed file must not
    // enter the list: the menu still shows A alone, and the store has no second value.
    services.dialogAnswers << "/data/Broken.mdb";
    w.OpenDB();
    EXPECT_EQ(services.state, 0);
    EXPECT_EQ(w.statusPanel2(), "Keine Datenbankdateiauswahl");
    EXPECT_EQ(recentCaptions(), (QStringList{"&1 /data/A.mdb", "-", "-", "-"}));
    EXPECT_EQ(storedRecent(2), "<none>");
}

TEST_F(MainWindowTest, RecentFilesMoveToFrontKeepFourAndNeverRepeat)
{
    frmMain& w = load();
    // From B on a database is open, and the helper answers Yes to the question. With five files
    // and four places, A drops out of the list.
    for (const char* name : {"A", "B", "C", "D", "E"})
        openThroughDialog(QString("/data/%1.mdb").arg(QLatin1String(name)));
    EXPECT_EQ(recentCaptions(),
              (QStringList{"&1 /data/E.mdb", "&2 /data/D.mdb", "&3 /data/C.mdb", "&4 /data/B.mdb"}));

    // Reopening the third entry from the menu moves it to the front.
    boxes.queueAnswer(ui::vbYes);
    w.mnuFileMRU_Click(3);
    EXPECT_EQ(services.openedPaths.last(), "/data/C.mdb");
    EXPECT_EQ(recentCaptions(),
              (QStringList{"&1 /data/C.mdb", "&2 /data/E.mdb", "&3 /data/D.mdb", "&4 /data/B.mdb"}));

    // The same file in other letter case is listed once, in its new spelling.
    openThroughDialog("/DATA/d.MDB");
    EXPECT_EQ(recentCaptions(),
              (QStringList{"&1 /DATA/d.MDB", "&2 /data/C.mdb", "&3 /data/E.mdb", "&4 /data/B.mdb"}));
}

TEST_F(MainWindowTest, RecentFilesWithGapsNeverListAFileTwice)
{
    // Written before load(), as the list is read from the store at start. The two files stay in
    // places 1 and 4, with the places between them hidden.
    setValue("mnuFileMRU(1)", "/data/A.mdb");
    setValue("mnuFileMRU(4)", "/data/D.mdb");
    frmMain& w = load();
    EXPECT_EQ(recentCaptions(), (QStringList{"&1 /data/A.mdb", "-", "-", "&4 /data/D.mdb"}));
    // Adding a file closes the gaps: E takes place 1, A moves from 1 to 2, and D from 4 to 3. The
    // old value in place 4 has to be deleted, or D would be listed twice after the next start.
    openThroughDialog("/data/E.mdb");
    EXPECT_EQ(recentCaptions(), (QStringList{"&1 /data/E.mdb", "&2 /data/A.mdb", "&3 /data/D.mdb", "-"}));
    EXPECT_EQ(storedRecent(4), "<none>");
    (void)w;
}

// A file opened by a name with ".." after a symbolic link is listed by the
// name the system read it by (".." goes up from where the link leads, at
// every ".." after it), so that the entry opens that file from any folder.
TEST_F(MainWindowTest, RecentFilesListAFileAsTheSystemFoundIt)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The temporary folder may itself lie behind a symbolic link; without its canonical path the
    // expected caption could differ from the listed one.
    const QString base = QFileInfo(scratch.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("real/sub/sub2")));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/sub"), base + QStringLiteral("/link")));
    frmMain& w = load();
    // The link leads to real/sub, so link/sub2 is real/sub/sub2; the first ".." gives real/sub and
    // the second real. Dropping the names as text would give A.mdb in the base folder instead,
    // which is another file.
    openThroughDialog(base + QStringLiteral("/link/sub2/../../A.mdb"));
    EXPECT_EQ(recentCaptions(), (QStringList{"&1 " + base + "/real/A.mdb", "-", "-", "-"}));
    (void)w;
}

TEST_F(MainWindowTest, RecentFileThatIsGoneFailsAndStaysInTheList)
{
    setValue("mnuFileMRU(1)", "/data/A.mdb");
    setValue("mnuFileMRU(2)", "/data/Gone.mdb");
    frmMain& w = load();
    // No database is open, so no question comes up and no answer is queued. The failed entry keeps
    // its place, and A does not move either.
    w.mnuFileMRU_Click(2);
    EXPECT_EQ(services.openedPaths, QStringList{"/data/Gone.mdb"});
    EXPECT_EQ(services.state, 0);
    EXPECT_EQ(w.statusPanel2(), "Keine Datenbankdateiauswahl");
    EXPECT_EQ(recentCaptions(), (QStringList{"&1 /data/A.mdb", "&2 /data/Gone.mdb", "-", "-"}));
}

TEST_F(MainWindowTest, DatabaseMenuEnablesCloseByState)
{
    frmMain& w = load();
    // Called directly in place of opening the menu: the state of the Close item is worked out at
    // that moment, which is why it is called again after the database has opened.
    w.mnFile_Click();
    EXPECT_FALSE(w.item("mnFileClose")->isEnabled());
    openThroughDialog("/data/A.mdb");
    w.mnFile_Click();
    EXPECT_TRUE(w.item("mnFileClose")->isEnabled());
    boxes.queueAnswer(ui::vbYes);
    w.mnFileClose_Click();
    EXPECT_EQ(services.state, 0);
    EXPECT_FALSE(w.item("mnuView")->isEnabled());
    EXPECT_TRUE(w.item("mnuOptions")->isEnabled());
}

TEST_F(MainWindowTest, MenuStatesFollowTheActiveWindow)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    // With a database but no child window there is nothing to copy, while the extended search
    // already works.
    w.mnuEdit_Click();
    EXPECT_FALSE(w.item("mnuEditCopy")->isEnabled());
    EXPECT_TRUE(w.item("mnuErweiterteSuche")->isEnabled());

    // The menu handlers look at the active child window, and a newly added one becomes active.
    // From here on each added window changes what the handlers see.
    auto* studies = new FakeBrowser(1, true);
    w.addChildWindow(studies);
    w.mnuEdit_Click();
    EXPECT_TRUE(w.item("mnuEditCopy")->isEnabled());
    EXPECT_FALSE(w.item("mnuEditCut")->isEnabled());
    EXPECT_FALSE(w.item("mnuLöschen")->isEnabled());
    EXPECT_FALSE(w.item("mnuWeitersuchen")->isEnabled());
    // Searching on needs an earlier search text, and deleting needs the edit mode for studies.
    // Neither change shows in the menu until its handler runs again.
    win::LastSearchText() = "Wahl";
    services.options["EditStudiesMode"] = true;
    w.mnuEdit_Click();
    EXPECT_TRUE(w.item("mnuLöschen")->isEnabled());
    EXPECT_TRUE(w.item("mnuWeitersuchen")->isEnabled());
    EXPECT_FALSE(w.item("mnuEditPaste")->isEnabled());

    auto* topics = new FakeBrowser(2, false);
    // Set before the window is added; the ticks in the Options menu are read from the active
    // browser, so two panes tick the second item.
    topics->panes = 2;
    w.addChildWindow(topics);
    w.mnuEdit_Click();
    EXPECT_TRUE(w.item("mnuEditPaste")->isEnabled());
    w.mnuOptions_Click();
    EXPECT_TRUE(w.item("mnu2VarWindow")->isChecked());
    EXPECT_FALSE(w.item("mnu1VarWindow")->isChecked());
    EXPECT_FALSE(w.item("mnuViewGraphicOptions")->isEnabled());
    w.mnuView_Click();
    EXPECT_TRUE(w.item("mnuFilePrint")->isEnabled());

    auto* analysis = new FakeAnalysis;
    // On the chart tab the chart can be copied and its options are available, while the items that
    // work on a browser's tree and panes are off.
    analysis->tab = win::AnalysisWindow::Tab::Chart;
    w.addChildWindow(analysis);
    w.mnuEdit_Click();
    EXPECT_TRUE(w.item("mnuEditCopy")->isEnabled());
    EXPECT_FALSE(w.item("mnuEditShowPosition")->isEnabled());
    EXPECT_FALSE(w.item("mnuSuchen")->isEnabled());
    w.mnuOptions_Click();
    EXPECT_TRUE(w.item("mnuViewGraphicOptions")->isEnabled());
    EXPECT_FALSE(w.item("mnu1VarWindow")->isEnabled());

    auto* document = new FakeDocument; // another kind: the Edit menu keeps its states
    w.addChildWindow(document);
    w.mnuEdit_Click();
    EXPECT_TRUE(w.item("mnuEditCopy")->isEnabled());
    w.mnuView_Click();
    EXPECT_TRUE(w.item("mnuFilePrint")->isEnabled()) << "a description window prints its description";
    EXPECT_TRUE(w.item("mnuFileClose")->isEnabled());

    // Ctrl+W hides the window; it stays loaded.
    w.mnuFileClose_Click();
    EXPECT_FALSE(document->isVisible());
    EXPECT_TRUE(win::OpenWindows::instance().isLoaded(win::kFrmDocument));
}

TEST_F(MainWindowTest, AnalysisItemComesBackOnceADataPathIsSet)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    w.mnuView_Click();
    EXPECT_FALSE(w.item("mnuAuswertungsansicht")->isEnabled());
    // DataPath starts empty, which keeps the analysis item off. Setting the option alone changes
    // nothing in the menu; the next opening of the View menu picks it up.
    services.options["DataPath"] = "/data/surveys";
    w.mnuView_Click();
    EXPECT_TRUE(w.item("mnuAuswertungsansicht")->isEnabled());
}

TEST_F(MainWindowTest, LanguageSwitchRelocalisesMenusToolTipsAndState)
{
    frmMain& w = load();
    EXPECT_EQ(w.topMenu("mnFile")->title(), "&Datenbank");
    EXPECT_EQ(w.button("ODB")->toolTip(), "Datenbank öffnen");
    w.mnLngE_Click();
    EXPECT_EQ(services.language, ui::Language::English);
    EXPECT_EQ(services.refreshCount, 1);
    EXPECT_EQ(w.topMenu("mnFile")->title(), "&Database");
    EXPECT_EQ(w.button("ODB")->toolTip(), "Open database");
    EXPECT_EQ(w.button("H")->toolTip(), "Help");
    // This text has no entry in services.english, where the tool tips find theirs.
    EXPECT_EQ(w.statusPanel2(), "No Database selected");
    EXPECT_FALSE(w.item("mnLngE")->isEnabled());
    EXPECT_TRUE(w.item("mnLngG")->isEnabled());

    openThroughDialog("/data/A.mdb");
    // Opened while English is in force, so the captions come from the views' English names; the
    // switch back below has to replace them without opening the database again.
    EXPECT_EQ(w.button("EXPL2")->toolTip(), "Themen (en)");
    EXPECT_EQ(w.item("mnuViewExplorers", 1)->text(), "Studien (en)");
    w.mnLngG_Click();
    EXPECT_EQ(w.statusPanel2(), "Aktuelle Datenbank: /data/A.mdb");
    EXPECT_EQ(w.button("EXPL2")->toolTip(), "Themen");
    EXPECT_EQ(w.button("ODB")->toolTip(), "Datenbank öffnen");
    EXPECT_TRUE(w.item("mnLngE")->isEnabled());
    EXPECT_TRUE(w.item("mnuView")->isEnabled());
}

// The status bar's date reads in the interface language, not in the forms of
// the machine's locale, and follows a switch at once.
TEST_F(MainWindowTest, TheStatusBarDateFollowsTheInterfaceLanguage)
{
    frmMain& w = load();
    const auto* date = w.findChild<QLabel*>(QStringLiteral("sbStatusbarPanel3"));
    ASSERT_TRUE(date);
    // Accepts today's date and yesterday's: if midnight passes between setting the label and this
    // check, the label may still show the day before.
    const auto shown = [](QLocale::Language language) {
        const QLocale locale = ui::interfaceLocale(language);
        return QStringList{locale.toString(QDate::currentDate(), QLocale::ShortFormat),
                           locale.toString(QDate::currentDate().addDays(-1), QLocale::ShortFormat)};
    };
    // A German date has dots ("14.12.26"), an English one none ("12/14/26").
    EXPECT_TRUE(shown(QLocale::German).contains(date->text())) << date->text().toStdString();
    EXPECT_TRUE(date->text().contains(QLatin1Char('.'))) << date->text().toStdString();
    w.mnLngE_Click();
    EXPECT_TRUE(shown(QLocale::English).contains(date->text())) << date->text().toStdString();
    EXPECT_FALSE(date->text().contains(QLatin1Char('.'))) << date->text().toStdString();
    w.mnLngG_Click();
    EXPECT_TRUE(shown(QLocale::German).contains(date->text())) << date->text().toStdString();
}

TEST_F(MainWindowTest, FailedLanguageStoreLeavesTheItemsOfTheLanguageInForce)
{
    frmMain& w = load();
    // The menu items have to follow the language the services report after the attempt, not the
    // one that was clicked.
    services.languageStoreFails = true;
    w.mnLngE_Click();
    EXPECT_EQ(services.language, ui::Language::German);
    EXPECT_TRUE(w.item("mnLngE")->isEnabled()); // the user can try again
    EXPECT_FALSE(w.item("mnLngG")->isEnabled());
    EXPECT_EQ(w.statusPanel2(), "Keine Datenbankdateiauswahl");
}

TEST_F(MainWindowTest, ToolbarTogglesAndDispatch)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    auto* browser = new FakeBrowser;
    w.addChildWindow(browser);
    w.toolbarButtonClick("SCON");
    EXPECT_TRUE(services.options["ShowCards"].toBool());
    EXPECT_TRUE(w.button("SCON")->isChecked());
    // Switching the option also lays out the open browser once, so that the change is seen at
    // once.
    EXPECT_EQ(browser->resizes, 1);
    w.toolbarButtonClick("SCON");
    EXPECT_FALSE(services.options["ShowCards"].toBool());
    EXPECT_FALSE(w.button("SCON")->isChecked());

    w.toolbarButtonClick("EL");
    EXPECT_TRUE(services.options["EnglishLanguage"].toBool());
    EXPECT_TRUE(w.button("EL")->isChecked());
    w.toolbarButtonClick("EL");
    EXPECT_FALSE(services.options["EnglishLanguage"].toBool());

    // The toolbar keys run the same pane commands as the menu: the browser's count, the button and
    // the menu tick change together, and "VV" releases "V".
    w.toolbarButtonClick("V");
    EXPECT_EQ(browser->panes, 1);
    EXPECT_TRUE(w.button("V")->isChecked());
    EXPECT_TRUE(w.item("mnu1VarWindow")->isChecked());
    w.toolbarButtonClick("VV");
    EXPECT_EQ(browser->panes, 2);
    EXPECT_TRUE(w.button("VV")->isChecked());
    EXPECT_FALSE(w.button("V")->isChecked());
    w.toolbarButtonClick("VVEL");
    EXPECT_TRUE(browser->twin);

    QList<int> descriptions;
    QList<QWidget*> descriptionOwners;
    // Records the index and the window passed as owner. The lambda refers to lists local to this
    // test; the next SetUp replaces the openers and so drops it.
    win::windowOpeners().showDescription = [&](int index, QWidget* child) {
        descriptions << index;
        descriptionOwners << child;
    };
    w.toolbarButtonClick("DESC1");
    w.toolbarButtonClick("DBD");
    w.mnuDBBeschreibung_Click();
    w.mnuViewDescriptions_Click(5); // no such tree type
    // "DESC1" asks for description 1, while "DBD" and the menu item both ask for 0, the database's
    // own. Index 5 belongs to no view and opens nothing.
    EXPECT_EQ(descriptions, (QList<int>{1, 0, 0}));
    EXPECT_EQ(descriptionOwners.value(0), browser);
    browsersOpened.clear();
    w.toolbarButtonClick("EXPL2");
    w.toolbarButtonClick("EXPL2");
    // Keys are compared with their letter case, so this one does nothing. The two calls before it
    // each open a browser; an open one is not reused.
    w.toolbarButtonClick("expl2");
    EXPECT_EQ(browsersOpened, (QList<int>{2, 2}));
}

TEST_F(MainWindowTest, CopyPutsTheTableOnTheClipboardInItsLayout)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    auto* analysis = new FakeAnalysis;
    analysis->tab = win::AnalysisWindow::Tab::Table;
    analysis->kind = win::AnalysisWindow::Kind::Crosstab;
    analysis->label = "T";
    analysis->variant = "V";
    analysis->grid = {{"a", "b"}, {"c", "d"}, {"e", "f"}};
    w.addChildWindow(analysis);
    w.mnuEditCopy_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "T\r\nV\r\na\tb\r\nc\td\r\ne\tf");
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Tabelle in Zwischenablage kopiert.");

    // The same command now copies the text of the focused box, and does so silently: the number of
    // messages stays at 1.
    analysis->tab = win::AnalysisWindow::Tab::Selection;
    analysis->focusedText = "Alter > 30";
    w.mnuEditCopy_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "Alter > 30");
    EXPECT_EQ(boxes.boxes().size(), 1);

    analysis->tab = win::AnalysisWindow::Tab::Chart;
    analysis->chart.resize(40, 30);
    w.mnuEditCopy_Click();
    EXPECT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[1].text, "Grafik in die Zwischenablage kopiert.");

    auto* browser = new FakeBrowser;
    browser->control = "tvTreeView";
    browser->nodeKey = "B12";
    w.addChildWindow(browser);
    // A mark on the clipboard: copying from a browser fills the shared drag state for a later
    // paste and must leave the clipboard alone.
    QApplication::clipboard()->setText("unchanged");
    w.mnuEditCopy_Click();
    EXPECT_EQ(win::dragState().dragMode, win::DragMode::Copy);
    EXPECT_EQ(win::dragState().dragNode, QString("B12"));
    EXPECT_EQ(win::dragState().window, browser);
    EXPECT_EQ(QApplication::clipboard()->text(), "unchanged");
    browser->control = "lvListView";
    // With the list active the node whose contents it shows counts, here "B3", and not the node
    // selected in the tree, which is still "B12".
    browser->listNode = "B3";
    w.mnuEditCopy_Click();
    EXPECT_EQ(win::dragState().dragNode, QString("B3"));
}

TEST_F(MainWindowTest, AnalysisWindowsAreNumberedAndPreset)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    QList<FakeAnalysis*> made;
    win::windowOpeners().createAnalysisWindow = [&] {
        auto* analysis = new FakeAnalysis;
        // The window has to know its studies before it is returned, because the preset runs right
        // after creation and looks up a1 in study A.
        analysis->variablesOfStudy = {{"A", {"a1"}}};
        made << analysis;
        return analysis;
    };
    auto* browser = new FakeBrowser(1, true);
    browser->control = "lvListView";
    browser->items = {{"a1", "A", true}};
    w.addChildWindow(browser);
    w.mnuAuswertungsansicht_Click();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]->Tag(), "1");
    EXPECT_EQ(made[0]->windowTitle(), "Auswertung  1");
    EXPECT_EQ(made[0]->variable, "a1");
    EXPECT_EQ(made[0]->resizes, 1);
    EXPECT_EQ(w.activeChild(), made[0]);

    w.mnuAuswertungsansicht_Click();
    w.mnuAuswertungsansicht_Click();
    // With windows 1 and 3 left, the number of open windows plus one would give 3 again. The next
    // number is 4, so two windows do not share a tag. made[1] is not used after this.
    win::OpenWindows::unload(made[1]); // windows 1 and 3 stay open
    w.mnuAuswertungsansicht_Click();
    EXPECT_EQ(made[3]->Tag(), "4");
}

TEST_F(MainWindowTest, StudyListsPreselectTheStudyInView)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    struct StudyList : QWidget, win::StudyListWindow {
        QListWidget list;
        int shown = 0;
        QListWidget* lstList() override { return &list; }
        void showModal(QWidget*) override { ++shown; }
    };
    // The lists are local objects whose addresses the openers hand out, so this test depends on
    // the main window showing them without deleting them.
    StudyList questionnaire, dataSet;
    for (StudyList* l : {&questionnaire, &dataSet})
        l->list.addItems({"123: Longer", "12: Short", "4711: Other"});
    win::windowOpeners().createQuestionnaireWindow = [&](QWidget*) { return &questionnaire; };
    win::windowOpeners().createDataSetWindow = [&](QWidget*) { return &dataSet; };
    w.mnuFragebogenansicht_Click(); // no child window: nothing preselected
    EXPECT_EQ(questionnaire.shown, 1);
    EXPECT_EQ(questionnaire.list.currentRow(), -1);

    auto* browser = new FakeBrowser(1, true);
    browser->control = "tvTreeView";
    browser->nodeKey = "A12";
    w.addChildWindow(browser);
    // The key "A12" stands for study 12, whose entry is in row 1; row 0 begins with the same
    // digits but belongs to study 123.
    w.mnuSPSSAnsicht_Click();
    EXPECT_EQ(dataSet.list.currentRow(), 1);
    EXPECT_EQ(dataSet.shown, 1);
}

TEST_F(MainWindowTest, ChangeFontSwitchesBrowserAndDescriptionTexts)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    auto* browser = new FakeBrowser;
    w.addChildWindow(browser);
    // The command switches between two fonts by looking at the current one: the fake starts with
    // MS Sans Serif, so the first call gives Courier New and the second goes back.
    w.ChangeFont();
    EXPECT_EQ(browser->font, "Courier New");
    w.toolbarButtonClick("FO");
    EXPECT_EQ(browser->font, "MS Sans Serif");

    auto* document = new FakeDocument;
    document->text.setPlainText("Eine Beschreibung");
    QTextCursor cursor = document->text.textCursor();
    // Selects four characters, positions 5 to 9. The font change covers the whole text, and the
    // user's selection has to survive it unchanged.
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    document->text.setTextCursor(cursor);
    w.addChildWindow(document);
    w.ChangeFont();
    EXPECT_EQ(document->monoPressed, true);
    EXPECT_EQ(document->text.textCursor().selectionStart(), 5);
    EXPECT_EQ(document->text.textCursor().selectionEnd(), 9);
    QTextCursor first(document->text.document());
    // charFormat() describes the character before the cursor, so position 1 reads the first
    // character. Both this place and position 15 below lie outside the selection, which shows that
    // the whole text was changed.
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().fontFamilies().toStringList().value(0), "Courier New");
    w.ChangeFont();
    EXPECT_EQ(document->monoPressed, false);
    first.setPosition(15);
    EXPECT_EQ(first.charFormat().fontFamilies().toStringList().value(0), "MS Sans Serif");
}

TEST_F(MainWindowTest, HelpAndLicenceOpenTheirFilesOrSayWhatIsMissing)
{
    QTemporaryDir resources;
    services.resources = resources.path();
    frmMain& w = load();
    StubOpener opener;
    // The opener is shared by the program while this one is local to the test, so it has to be
    // taken out again at the end.
    win::setDocumentOpener(&opener);

    w.mnuHelpContents_Click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Hilfeinhalt konnte nicht angezeigt werden. Datei nicht gefunden. (" +
                                         resources.path() + "/Codebook.html)");
    EXPECT_EQ(boxes.boxes()[0].icon, ui::Icon::Information);

    // Three results, three reactions: a missing file is named in a box, an opened one gives no
    // box, and a failed one gives another box that names the file.
    opener.results[w.helpFile()] = win::DocumentOpener::Result::Opened;
    w.mnuHelpContents_Click();
    EXPECT_EQ(boxes.boxes().size(), 1);
    opener.results[w.helpFile()] = win::DocumentOpener::Result::Failed;
    w.mnuHelpContents_Click();
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_TRUE(boxes.boxes()[1].text.contains(w.helpFile()));

    // Without a help file the opener is not needed; the box says that none is assigned.
    w.setHelpFile({});
    w.mnuHelpContents_Click();
    EXPECT_TRUE(boxes.boxes()[2].text.contains("keine Hilfedatei zugeordnet"));

    opener.opened.clear();
    w.mnuHelpLicense_Click();
    // The PDF is tried first and the text file second. If both are missing, the message names the
    // text file.
    EXPECT_EQ(opener.opened, (QStringList{resources.path() + "/vty-license.pdf", resources.path() + "/vty-License.txt"}));
    EXPECT_TRUE(boxes.boxes().last().text.endsWith(" (License.txt)"));
    opener.results[resources.path() + "/vty-License.txt"] = win::DocumentOpener::Result::Opened;
    // Now the text file opens, so the missing PDF alone causes no message and the count must not
    // grow.
    const auto count = boxes.boxes().size();
    w.mnuHelpLicense_Click();
    EXPECT_EQ(boxes.boxes().size(), count);
    win::setDocumentOpener(nullptr);

    w.mnuHelpAbout_Click();
    EXPECT_TRUE(services.calls.contains("about"));
}

TEST_F(MainWindowTest, WindowArrangementTilesTheVisibleChildren)
{
    frmMain& w = load();
    w.resize(800, 600);
    openThroughDialog("/data/A.mdb");
    auto* a = new FakeBrowser;
    auto* b = new FakeBrowser;
    w.addChildWindow(a);
    w.addChildWindow(b);
    w.mnuWindowTileVertical_Click(); // one above the other
    const QRect area = w.mdiArea()->viewport()->rect();
    // parentWidget() is the MDI frame around the child, with its place given in the coordinates of
    // the window area. The tiling keeps the order of opening: a comes first, and b starts at half
    // the height, or at half the width in the other arrangement.
    EXPECT_EQ(a->parentWidget()->geometry().width(), area.width());
    EXPECT_EQ(b->parentWidget()->geometry().top(), area.height() / 2);
    w.mnuWindowTileHorizontal_Click(); // side by side
    EXPECT_EQ(a->parentWidget()->geometry().height(), area.height());
    EXPECT_EQ(b->parentWidget()->geometry().left(), area.width() / 2);
    w.mnuWindowCascade_Click();
    w.mnuWindowArrangeIcons_Click();
}

TEST_F(MainWindowTest, ViewsWithoutTablesAreNamedAndTheWindowStaysUsable)
{
    frmMain& w = load();
    // The view to be opened at start is the one whose table is missing. It is named in a box and
    // no browser opens, but the database stays open and the menu still lists the view.
    services.explorerAtStart = 2;
    services.missingTables = {"Themen"};
    openThroughDialog("/data/A.mdb");
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Für diese Ansichten fehlen die Tabellen in der Datenbank:\nThemen");
    EXPECT_TRUE(browsersOpened.isEmpty());
    EXPECT_EQ(w.statusPanel2(), "Aktuelle Datenbank: /data/A.mdb");
    EXPECT_TRUE(w.item("mnuViewExplorers", 2)->isVisible());
}

TEST_F(MainWindowTest, FailureInsideTheOpenIsReportedUnderItsTagAndChangesNothingMore)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    services.throwOnOpen = true;
    // Yes closes A first, and then the open of B throws. The error is noted under the command's
    // tag, and B does not enter the list of recent files.
    boxes.queueAnswer(ui::vbYes);
    services.dialogAnswers << "/data/B.mdb";
    w.OpenDB();
    ASSERT_EQ(services.errors.size(), 1);
    EXPECT_EQ(services.errors[0], "[frmMain.OpenDB] engine failure");
    EXPECT_EQ(recentCaptions(), (QStringList{"&1 /data/A.mdb", "-", "-", "-"}));

    // A failing menu command is caught before it reaches the event loop.
    services.dialogAnswers << "/data/C.mdb";
    // The database is closed by now, so no question comes up and no answer is needed. throwOnOpen
    // is still set, which makes this open fail too.
    w.item("mnFileOpen")->trigger();
    EXPECT_EQ(services.errors.size(), 2);
}

TEST_F(MainWindowTest, ClicksLeaveTicksAndButtonsToTheCommands)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    // No browser window: the pane commands change no tick and no button.
    w.item("mnu1VarWindow")->trigger();
    // Qt flips a checkable action by itself when it is triggered; the command has to put the tick
    // back when nothing was changed.
    EXPECT_FALSE(w.item("mnu1VarWindow")->isChecked());
    w.button("V")->trigger();
    EXPECT_FALSE(w.button("V")->isChecked());
    // English contents: the option and the button change, the tick follows
    // when the Options menu opens.
    const bool tick = w.item("mnuEnglishLanguage")->isChecked();
    w.item("mnuEnglishLanguage")->trigger();
    EXPECT_TRUE(services.options["EnglishLanguage"].toBool());
    EXPECT_TRUE(w.button("EL")->isChecked());
    EXPECT_EQ(w.item("mnuEnglishLanguage")->isChecked(), tick);
    w.mnuOptions_Click();
    EXPECT_TRUE(w.item("mnuEnglishLanguage")->isChecked());

    // Status bar and toolbar toggles: twice restores them.
    w.mnuOptions_Click();
    // Triggered as an action and not called as a method, so that Qt's own flip of the tick is part
    // of the test: bar and tick have to agree after each click.
    w.item("mnuViewStatusBar")->trigger();
    EXPECT_FALSE(w.statusBar()->isVisible());
    EXPECT_FALSE(w.item("mnuViewStatusBar")->isChecked());
    w.item("mnuViewStatusBar")->trigger();
    EXPECT_TRUE(w.statusBar()->isVisible());
    w.mnuViewToolBar_Click();
    EXPECT_FALSE(w.toolBar()->isVisible());
    w.mnuViewToolBar_Click();
    EXPECT_TRUE(w.toolBar()->isVisible());
}

TEST_F(MainWindowTest, WindowMenuListsTheOpenChildWindows)
{
    frmMain& w = load();
    openThroughDialog("/data/A.mdb");
    auto* a = new FakeBrowser;
    a->setWindowTitle("Studien 1");
    auto* b = new FakeAnalysis;
    b->setWindowTitle("Auswertung  1");
    w.addChildWindow(a);
    w.addChildWindow(b);
    QMenu* menu = w.topMenu("mnuWindow");
    // Emitting the signal fills the window list without showing the menu. The second time the old
    // entries have to go first, or the list would hold each window twice.
    emit menu->aboutToShow();
    emit menu->aboutToShow(); // refilled, not appended
    QStringList listed;
    for (QAction* action : menu->actions())
        if (action->property("vtyWindowList").toBool() && !action->isSeparator())
            listed << action->text() + (action->isChecked() ? "*" : "");
    // The star is added by this test for a checked entry; the window added last is the active one.
    EXPECT_EQ(listed, (QStringList{"&1 Studien 1", "&2 Auswertung  1*"}));
    for (QAction* action : menu->actions())
        if (action->text() == "&1 Studien 1")
            action->trigger();
    EXPECT_EQ(w.activeChild(), a);
}

TEST_F(MainWindowTest, ShortcutsOfDisabledMenusDoNothing)
{
    frmMain& w = load();
    QApplication::setActiveWindow(&w);
    // Shortcuts of a window act only while it is active, so the keys are sent after the activation
    // has arrived.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, vty::test::kHangGuardMilliseconds));
    QList<int> descriptions;
    win::windowOpeners().showDescription = [&](int index, QWidget*) { descriptions << index; };
    QTest::keyClick(&w, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(descriptions.isEmpty()); // no database: the View menu is off
    openThroughDialog("/data/A.mdb");
    QTest::keyClick(&w, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(descriptions, QList<int>{0});
    // The key goes to browser type 2. Like Ctrl+B it works now that the open database has enabled
    // the View menu.
    QTest::keyClick(&w, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(browsersOpened, QList<int>{2});
}

TEST_F(MainWindowTest, WithoutTheRecentFilesComponentDatabasesStillOpen)
{
    auto& classes = vty::registry::ClassRegistry::instance();
    // Replaces the component's factory for the whole program by one that yields nothing. The last
    // line of this test registers the real one again, as later tests need it.
    classes.registerClass("Ricordo.CRCFiles", [](QObject*) { return nullptr; });
    setValue("mnuFileMRU(1)", "/data/A.mdb");
    load();
    ASSERT_EQ(services.errors.size(), 1);
    EXPECT_TRUE(services.errors[0].startsWith("[frmMain.InitFileMenu] 429 ")) << services.errors[0].toStdString();
    openThroughDialog("/data/B.mdb");
    EXPECT_EQ(services.state, 1);
    // One error from the start and one from remembering the opened file. Neither keeps the
    // database from opening.
    EXPECT_EQ(services.errors.size(), 2);
    EXPECT_TRUE(services.errors[1].startsWith("[frmMain.SaveRcFile] 429 "));
    EXPECT_EQ(recentCaptions(), (QStringList{"-", "-", "-", "-"}));
    // Without the component nothing is written, so the entry from before the start is kept and B
    // is not stored.
    EXPECT_EQ(storedRecent(1), "/data/A.mdb");
    classes.registerClass("Ricordo.CRCFiles", [](QObject* parent) { return new vty::recentfiles::CRCFiles(parent); });
}

TEST_F(MainWindowTest, MinimisedAtExitKeepsThePlacementOfTheLastRun)
{
    services.registry["MainLeft"] = "1500";
    frmMain& w = load();
    // A minimised window has no useful size or place, so closing it writes neither: the old left
    // edge stays, and no width appears.
    w.setWindowState(Qt::WindowMinimized);
    w.close();
    EXPECT_EQ(services.registry.value("MainLeft"), "1500");
    EXPECT_FALSE(services.registry.contains("MainWidth"));
}

TEST_F(MainWindowTest, ChildWindowsKeepTheirOwnSizeOrGetADefault)
{
    frmMain& w = load();
    w.resize(1000, 700);
    openThroughDialog("/data/A.mdb");
    auto* sized = new FakeBrowser;
    sized->resize(500, 380);
    w.addChildWindow(sized);
    EXPECT_EQ(sized->size(), QSize(500, 380));
    // Not resized before it is added, so the main window has to give it a size of its own, at
    // least 400 by 300 with the frame.
    auto* unsized = new FakeBrowser;
    w.addChildWindow(unsized);
    EXPECT_GE(unsized->parentWidget()->width(), 400);
    EXPECT_GE(unsized->parentWidget()->height(), 300);
}

// A new child window opens wholly inside the window area where it fits, so
// that none of its controls lies out of sight; a larger one starts at the
// area's top left corner.
TEST_F(MainWindowTest, ChildWindowsOpenWhollyInsideTheWindowArea)
{
    frmMain& w = load();
    w.resize(1000, 700);
    w.show();
    openThroughDialog("/data/A.mdb");
    const QRect area = w.mdiArea()->viewport()->rect();
    // Two equal windows show whether a shifted start still fits. The third leaves 40 pixels of
    // height, where a large shift would push it out at the bottom. The fourth is wider than the
    // area, so across only its left edge can be checked.
    const QSize sizes[] = {{600, 400}, {600, 400}, {area.width() / 2, area.height() - 40}, {area.width() + 100, 300}};
    for (const QSize& size : sizes) {
        auto* child = new FakeBrowser;
        child->resize(size);
        w.addChildWindow(child);
        // The frame is compared and not the child, because title bar and borders need room inside
        // the area as well.
        const QRect frame = child->parentWidget()->geometry();
        const bool acrossInside = frame.left() >= area.left() && frame.right() <= area.right();
        const bool downInside = frame.top() >= area.top() && frame.bottom() <= area.bottom();
        // The two directions are judged apart: a window that is too wide has to start at the left
        // edge but must still fit from top to bottom if its height allows it.
        EXPECT_TRUE(frame.width() <= area.width() ? acrossInside : frame.left() == area.left()) << size.width() << "x" << size.height();
        EXPECT_TRUE(frame.height() <= area.height() ? downInside : frame.top() == area.top()) << size.width() << "x" << size.height();
    }
}
