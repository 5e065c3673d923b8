// The codebook that another program replaced under its name while the
// program runs (a changed copy renamed over it, as editors, restores and
// sync tools write), in German and in English. The next read says in a
// plain message that another program replaced the file and reads the new
// one: a new browser window shows its titles, a rename in the tree writes
// into it (never the raw error box of a file gone read-only), and no
// descriptor of the gone file is left.
#include "sampleframe.h"
#include "companions.h"

#include "browserwindows.h"
#include "dao.h"
#include "filepermissions.h"
#include "frmfind.h"
#include "window/frmauswertung.h"
#include "hitlistmodel.h"
#include "panecommands.h"
#include "panestatusbar.h"
#include "variablepanebox.h"
#include "variablepanes.h"
#include "replacedfilenotice.h"
#include "smalldialogs.h"
#include "sqlpeer.h"
#include "statementprogress.h"
#include "openwindows.h"
#include "whenshown.h"
#include "windowkinds.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <cstdio>
#include <optional>
#include <functional>
#include <sys/stat.h>

using namespace vty;
using namespace vty::mainwindow::test;

namespace {

// The study table's titles as the file the name leads to holds them, read
// by another program.
QStringList titlesInTheFile(const QString& codebook, const QStringList& studies)
{
    return vty::test::SqlPeer(codebook).sql(
        u"SELECT dt_StudyTitle FROM tkey_Study WHERE id_StudyNo IN ('%1') ORDER BY id_StudyNo"_s.arg(studies.join(u"', '"_s)));
}

} // namespace

// Texts show readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

class CodebookReplacedTest : public SampleFrameTest {
protected:
    void SetUp() override
    {
        services::options().EditStudiesMode = true; // the study tree's entries may be renamed
        SampleFrameTest::SetUp();
        services::installReplacedFileNotice();
        codebook = folder + u"/Sample.trvx"_s;
        ASSERT_NO_FATAL_FAILURE(activate(main));
        studies = browser::browserWindowsOfType(1).front();
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
        boxes.clear();
    }
    void TearDown() override
    {
        dao::DBEngine::instance().setReplacedFileHandler({});
        SampleFrameTest::TearDown();
    }

    // Another program renames a study in a copy of the codebook and puts
    // the copy in the codebook's place.
    void replaceTheCodebook(
        const QString& change = u"UPDATE tkey_Study SET dt_StudyTitle = 'Morvane-Sozialsurvey 2016 (neu)' WHERE id_StudyNo = 'S2016'"_s)
    {
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(codebook, change));
        ASSERT_GE(vty::test::openHandlesToReplaced(codebook), 1) << "the program reads the file that was there";
    }

    // A message naming the codebook, in the language of the test.
    QString named(const QString& german, const QString& english) const
    {
        return (GetParam() == 0 ? german : english).arg(QDir::toNativeSeparators(QFileInfo(codebook).absoluteFilePath()));
    }
    QString replacedMessage() const
    {
        return named(u"Ein anderes Programm hat die Datei %1 ersetzt. Die neue Datei ist jetzt geöffnet."_s,
                     u"Another program has replaced the file %1. The new file is now open."_s);
    }
    // What is in the codebook's place where no codebook is, and that
    // nothing is saved until one is there again.
    QString noCodebookMessage(const QString& german, const QString& english) const
    {
        return named(german + u" Änderungen können erst wieder gespeichert werden, wenn dort wieder eine Codebook-Datenbank liegt."_s,
                     english + u" Changes can be saved again only once a codebook database is there again."_s);
    }
    QString goneMessage() const
    {
        return noCodebookMessage(u"Die Datei %1 ist nicht mehr da: ein anderes Programm hat sie gelöscht oder umbenannt."_s,
                                 u"The file %1 is no longer there: another program has deleted or renamed it."_s);
    }
    QString notACodebookMessage() const
    {
        return noCodebookMessage(
            u"Ein anderes Programm hat an die Stelle der Datei %1 etwas gelegt, das keine Codebook-Datenbank ist."_s,
            u"Another program has put something that is not a codebook database in the place of the file %1."_s);
    }
    QString unreadableMessage() const
    {
        return noCodebookMessage(
            u"Ein anderes Programm hat an die Stelle der Datei %1 eine Datei gelegt, die dieser Benutzer nicht lesen darf."_s,
            u"Another program has put a file in the place of the file %1 that this user may not read."_s);
    }
    QString folderMessage() const
    {
        return noCodebookMessage(u"Ein anderes Programm hat an die Stelle der Datei %1 einen Ordner gelegt."_s,
                                 u"Another program has put a folder in the place of the file %1."_s);
    }

    QString oldFileInUseMessage() const
    {
        return named(u"Ein anderes Programm hat die Datei %1 ersetzt, doch neben der neuen Datei liegt noch ein Protokoll "
                     u"(-wal, -shm oder -journal), das ein anderes Programm benutzt oder das zur alten Datei gehören kann. Das "
                     u"Programm liest weiter in der alten Datei und öffnet die neue, sobald das nicht mehr so ist; bis dahin können "
                     u"Änderungen nicht gespeichert werden."_s,
                     u"Another program has replaced the file %1, but beside the new one still lies a log (-wal, -shm or -journal) "
                     u"that another program uses or that may be the old file's. The program reads on in the old file and opens the "
                     u"new one once that has ended; until then changes cannot be saved."_s);
    }

    QString closedMessage(const QStringList& windows) const
    {
        return (GetParam() == 0 ? u"Die neue Datei enthält nicht, was diese Fenster zeigten; sie sind geschlossen:"_s
                                : u"The new file does not hold what these windows showed; they have been closed:"_s)
            + u'\n' + windows.join(u'\n');
    }

    // The program started anew on a fresh copy of the sample, as the
    // fixture made it, its study browser on a study.
    void startOnAFreshSample()
    {
        created.reset();
        if (QFileInfo(codebook).isDir()) {
            ASSERT_TRUE(QDir().rmdir(codebook));
        }
        QFile::remove(codebook);
        ASSERT_TRUE(QFile::copy(services::resourceFolder() + u"/sample/Sample.trvx"_s, codebook));
        created.reset(mainwindow::createMainWindow());
        main = dynamic_cast<mainwindow::frmMain*>(created.get());
        ASSERT_TRUE(main);
        main->resize(1400, 900);
        main->show();
        ASSERT_NO_FATAL_FAILURE(activate(main));
        studies = browser::browserWindowsOfType(1).front();
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
        boxes.clear();
    }

    QString codebook;
    browser::frmExplorer* studies = nullptr;
};

} // namespace

TEST_P(CodebookReplacedTest, TheNextReadSaysSoAndANewBrowserWindowShowsTheNewTitles)
{
    ASSERT_NO_FATAL_FAILURE(replaceTheCodebook());
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2016"_s));
    EXPECT_EQ(boxTexts(boxes), QStringList{replacedMessage()});
    EXPECT_EQ(studies->shownNodeKey(), u"AS2016"_s);
    EXPECT_FALSE(studies->listItems().isEmpty());

    ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"EXPL1"_s))));
    auto* another = dynamic_cast<browser::frmExplorer*>(main->activeChild());
    ASSERT_TRUE(another && another != studies && another->ltreetype() == 1);
    EXPECT_EQ(another->nodeText(u"AS2016"_s), u"Morvane-Sozialsurvey 2016 (neu)"_s);
    EXPECT_EQ(boxTexts(boxes), QStringList{replacedMessage()}) << "said once";
    EXPECT_EQ(vty::test::openHandlesToReplaced(codebook), 0);
}

TEST_P(CodebookReplacedTest, ARenameInTheTreeWritesIntoTheNewFile)
{
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2018"_s));
    QTreeWidget* tree = browser::test::treeOf(studies);
    ASSERT_EQ(QApplication::focusWidget(), tree);
    ASSERT_NO_FATAL_FAILURE(replaceTheCodebook());

    // F2: the new name typed, "yes, a study", and the description editor
    // closed with Cancel where it shows.
    boxes.queueInput(u"Umfrage 2018"_s);
    boxes.queueAnswer(ui::vbYes);
    bool described = false;
    vty::test::whenShown(u"frmEdit"_s, [&](QWidget* editor) {
        described = true;
        ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_Cancel"_s)));
    });
    ASSERT_EQ(QApplication::activeWindow(), main);
    QTest::keyClick(tree, Qt::Key_F2);
    EXPECT_EQ(boxes.inputBoxes().size(), 1);
    EXPECT_TRUE(described);
    const QStringList said = boxTexts(boxes);
    EXPECT_EQ(said.count(replacedMessage()), 1) << said.join(u'\n').toStdString();
    EXPECT_EQ(said.filter(u"3027"_s).join(u'\n').toStdString(), "");
    EXPECT_EQ(titlesInTheFile(codebook, {u"S2016"_s, u"S2018"_s}),
              QStringList({u"Morvane-Sozialsurvey 2016 (neu)"_s, u"Umfrage 2018"_s}));
    EXPECT_EQ(studies->nodeText(u"AS2018"_s), u"Umfrage 2018"_s);
    EXPECT_EQ(vty::test::openHandlesToReplaced(codebook), 0);
}

// Every window opened before the replacement follows the new file once the
// event that found it has been handled: the tree and the list of each
// browser window show the new file's titles, F2 offers the new name, and a
// description window shows the new description of its entry.
TEST_P(CodebookReplacedTest, EveryWindowOpenedBeforeShowsTheNewFile)
{
    ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"EXPL1"_s))));
    auto* second = dynamic_cast<browser::frmExplorer*>(main->activeChild());
    ASSERT_TRUE(second && second != studies);
    ASSERT_NO_FATAL_FAILURE(clickNode(second, u"AS2016"_s));
    ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"DESC1"_s))));
    auto* description = windows::formAs<windows::DescriptionWindow>(main->activeChild());
    ASSERT_TRUE(description);
    ASSERT_EQ(description->txtStudyNo(), u"S2016"_s);
    ASSERT_NO_FATAL_FAILURE(replaceTheCodebook(u"UPDATE tkey_Study SET dt_StudyTitle = 'Morvane-Sozialsurvey 2016 (neu)', "
                                               u"dt_StudyDescription = 'Neu beschrieben' WHERE id_StudyNo = 'S2016'"_s));

    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2018"_s));
    EXPECT_EQ(boxTexts(boxes), QStringList{replacedMessage()});
    // The event has been handled: the windows read the new file once Qt
    // deletes what waited for that (the test runs in no event loop).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (browser::frmExplorer* window : {studies, second})
        EXPECT_EQ(window->nodeText(u"AS2016"_s), u"Morvane-Sozialsurvey 2016 (neu)"_s);
    EXPECT_EQ(second->shownNodeKey(), u"AS2016"_s);
    EXPECT_EQ(second->listTitle(), u"Morvane-Sozialsurvey 2016 (neu)"_s);
    EXPECT_EQ(description->txtStudyNo(), u"S2016"_s);
    EXPECT_EQ(description->txtText()->toPlainText(), u"Neu beschrieben"_s);

    ASSERT_NO_FATAL_FAILURE(clickNode(second, u"AS2016"_s));
    ASSERT_EQ(main->activeChild(), second);
    QTreeWidget* tree = browser::test::treeOf(second);
    ASSERT_EQ(QApplication::focusWidget(), tree);
    QTest::keyClick(tree, Qt::Key_F2); // the rename asks for the name, which is cancelled
    ASSERT_EQ(boxes.inputBoxes().size(), 1);
    EXPECT_EQ(boxes.inputBoxes().front().defaultText, u"Morvane-Sozialsurvey 2016 (neu)"_s);
}

namespace {

// What another program's codebook holds where the sample's has other
// things: a topic, a study and a variable under new names, a study
// described anew, a study without its variables it no longer has, and no
// third tree type (the instruments).
const QString kAnotherCodebook =
    u"UPDATE tkey_Topic SET dt_IndicatorName = 'Arbeit NEU' WHERE id = 12; "
    u"UPDATE tkey_Study SET dt_StudyTitle = 'Morvane-Sozialsurvey 2016 (neu)', dt_StudyDescription = 'Neu beschrieben' "
    u"WHERE id_StudyNo = 'S2016'; "
    u"UPDATE tkey_Variable SET dt_VarLabel = 'Politische Gespräche (neu)' WHERE fi_StudyNo = 'S2016' AND id_VarName = 'poltalk'; "
    u"DELETE FROM tkey_Study WHERE id_StudyNo = 'S2018'; DELETE FROM tkey_Variable WHERE fi_StudyNo = 'S2018'; "
    u"DELETE FROM tsys_Options WHERE dt_OptionName LIKE 'frmExplorer3%'; "
    u"UPDATE tsys_Options SET dt_OptionValue = '2' WHERE dt_OptionName = 'NumberOfFrmExplorers'"_s;

} // namespace

// Another program puts a different codebook where the open one was: renamed
// over it, or put there after it removed the open one (which the program
// says first). Once the event that found it has been handled, every window
// opened before shows the new file, each kind by what it shows, or is
// closed when the new file lacks what it is bound to; one message names the
// windows closed.
TEST_P(CodebookReplacedTest, EveryKindOfWindowFollowsADifferentCodebookPutInItsPlace)
{
    const auto toFront = [this](QWidget* window) {
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    };
    const auto clickButton = [this](const QString& key) {
        ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(key)))) << key.toStdString();
    };
    // The study browser on a node, or with a variable chosen in its list,
    // as the command opening the next window takes it.
    const auto inStudies = [&](const QString& node, const QString& variable = {}) {
        toFront(studies);
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, node));
        if (!variable.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(clickVariable(studies, variable));
        }
    };
    const auto newWindow = [this]() -> QWidget* { return main->activeChild(); };
    // A comparison opened on the study browser's variable, its first entry,
    // and the pickers then on S2016's "poltalk".
    const auto comparisonFrom = [&](const QString& node, const QString& variable) {
        inStudies(node, variable);
        clickButton(u"A"_s);
        QWidget* window = newWindow();
        if (auto* analysis = windows::formAs<windows::AnalysisWindow>(window)) {
            analysis->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
            analysis->cmd_AddTrend_Click();
            analysis->setStudy(u"S2016"_s);
            analysis->setVariable(u"poltalk"_s);
        }
        return window;
    };
    browser::frmExplorer* topics = nullptr;

    struct WindowCase {
        const char* kind;
        // Opens the window as a user does, and gives it.
        std::function<QWidget*()> open;
        // What it shows of the new file; none for a window to be closed.
        std::function<void(QWidget*)> showsTheNewFile;
    };
    const WindowCase cases[] = {
        {"the main window",
         [&] { return static_cast<QWidget*>(main); },
         [&](QWidget*) {
             EXPECT_TRUE(main->button(u"EXPL2"_s));
             EXPECT_FALSE(main->button(u"EXPL3"_s)) << "the new file has two tree types";
             EXPECT_FALSE(main->item(u"mnuViewExplorers"_s, 3)->isVisible());
         }},
        {"a topic browser",
         [&] {
             clickButton(u"EXPL2"_s);
             topics = dynamic_cast<browser::frmExplorer*>(newWindow());
             if (topics)
                 clickNode(topics, u"B12"_s);
             return static_cast<QWidget*>(topics);
         },
         [&](QWidget*) {
             EXPECT_EQ(topics->nodeText(u"B12"_s), u"Arbeit NEU"_s);
             EXPECT_EQ(topics->listTitle(), topics->nodeText(topics->shownNodeKey()));
         }},
        {"an instrument browser, a tree type the new file lacks",
         [&] {
             clickButton(u"EXPL3"_s);
             return newWindow();
         },
         nullptr},
        {"the description of a study",
         [&] {
             inStudies(u"AS2016"_s);
             clickButton(u"DESC1"_s);
             return newWindow();
         },
         [&](QWidget* window) {
             auto* description = windows::formAs<windows::DescriptionWindow>(window);
             EXPECT_EQ(description->txtStudyNo(), u"S2016"_s);
             EXPECT_EQ(description->txtText()->toPlainText(), u"Neu beschrieben"_s);
         }},
        {"the description of a study the new file lacks",
         [&] {
             inStudies(u"AS2018"_s);
             clickButton(u"DESC1"_s);
             return newWindow();
         },
         nullptr},
        {"the search window with hits",
         [&] {
             clickButton(u"E"_s);
             auto* find = search::frmFind::loaded();
             if (!find)
                 return static_cast<QWidget*>(nullptr);
             find->txtFind()->setText(u"Arbeit"_s);
             EXPECT_TRUE(vty::test::userClick(find->cmdFind()));
             EXPECT_GT(find->hits().rowCount(), 0);
             return static_cast<QWidget*>(find);
         },
         [&](QWidget*) {
             auto* find = search::frmFind::loaded();
             EXPECT_EQ(find->hits().rowCount(), 0);
             EXPECT_EQ(find->summary(), GetParam() == 0
                                            ? u"Die Treffer stammten aus der ersetzten Datei und sind entfernt. Bitte suchen Sie erneut."_s
                                            : u"The hits came from the replaced file and have been removed. Please search again."_s);
             EXPECT_TRUE(find->chkSearch(1)->isVisibleTo(find));
             EXPECT_FALSE(find->chkSearch(2)->isVisibleTo(find)) << "the new file has two tree types";
         }},
        {"an analysis of a variable",
         [&] {
             inStudies(u"AS2016"_s, u"poltalk"_s);
             clickButton(u"A"_s);
             return newWindow();
         },
         [&](QWidget* window) {
             auto* analysis = windows::formAs<windows::AnalysisWindow>(window);
             EXPECT_EQ(analysis->currentStudy(), u"S2016"_s);
             EXPECT_EQ(window->findChild<QComboBox*>(u"dbcStudy"_s)->currentText(), u"Morvane-Sozialsurvey 2016 (neu)"_s);
             EXPECT_EQ(window->findChild<QComboBox*>(u"dbcVariable_1"_s)->currentText(), u"poltalk"_s);
             EXPECT_EQ(window->findChild<QComboBox*>(u"dbcVariable"_s)->currentText(), u"Politische Gespräche (neu)"_s);
             EXPECT_FALSE(analysis->findStudy(u"S2018"_s));
         }},
        {"a comparison over studies",
         [&] {
             QWidget* window = comparisonFrom(u"AS2014"_s, u"poltalk"_s);
             if (auto* analysis = windows::formAs<windows::AnalysisWindow>(window))
                 analysis->cmd_AddTrend_Click();
             return window;
         },
         [&](QWidget* window) {
             const auto& entries = dynamic_cast<analysis::frmAuswertung*>(window)->comparisonItems();
             ASSERT_EQ(entries.size(), 2u);
             EXPECT_EQ(entries[0].pickerText, u"poltalk: Politische Gespräche"_s);
             EXPECT_EQ(entries[1].pickerText, u"poltalk: Politische Gespräche (neu)"_s);
             auto* list = window->findChild<QTreeWidget*>(u"lst_TrendVars"_s);
             ASSERT_EQ(list->topLevelItemCount(), 2);
             EXPECT_TRUE(list->topLevelItem(1)->text(0).contains(u"Politische Gespräche (neu)"_s)) << list->topLevelItem(1)->text(0).toStdString();
         }},
        {"a comparison with an entry of a study the new file lacks",
         [&] { return comparisonFrom(u"AS2018"_s, u"polint"_s); },
         nullptr},
        {"an analysis of a study the new file lacks",
         [&] {
             inStudies(u"AS2018"_s);
             clickButton(u"A"_s);
             return newWindow();
         },
         nullptr},
        {"the study browser with a variable chosen (last: the windows before change its choice)",
         [&] {
             inStudies(u"AS2016"_s, u"poltalk"_s);
             // Pane 2 shows the variable too.
             QTreeWidget* list = browser::test::listOf(studies);
             EXPECT_TRUE(vty::test::userDoubleClick(list->viewport(), list->visualItemRect(list->currentItem()).center()));
             return static_cast<QWidget*>(studies);
         },
         [&](QWidget*) {
             EXPECT_EQ(studies->nodeText(u"AS2016"_s), u"Morvane-Sozialsurvey 2016 (neu)"_s);
             EXPECT_FALSE(studies->hasNode(u"AS2018"_s));
             EXPECT_EQ(studies->listTitle(), u"Morvane-Sozialsurvey 2016 (neu)"_s);
             const std::optional<int> chosen = studies->currentListItem();
             ASSERT_TRUE(chosen);
             EXPECT_EQ(studies->listItems().value(*chosen).variable, u"poltalk"_s);
             for (int pane : {1, 2})
                 EXPECT_EQ(studies->variablePanes().box(pane)->statusBar()->panelText(browser::panel::Label),
                           u"Politische Gespräche (neu)"_s)
                     << "pane " << pane;
         }},
    };

    const auto putRenamedOver = [this](const QString& another) {
        ASSERT_EQ(::rename(QFile::encodeName(another).constData(), QFile::encodeName(codebook).constData()), 0);
    };
    struct Way {
        const char* what;
        std::function<void(const QString& another)> put;
        bool removedFirst;
    };
    const Way ways[] = {
        {"renamed over the open one", putRenamedOver, false},
        {"put where the open one was removed",
         [&](const QString& another) {
             ASSERT_TRUE(QFile::remove(codebook));
             toFront(topics);
             ASSERT_NO_FATAL_FAILURE(clickNode(topics, u"B13"_s)); // the program reads on in the file it has open
             ASSERT_NO_FATAL_FAILURE(putRenamedOver(another));
         },
         true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_NO_FATAL_FAILURE(startOnAFreshSample());
        std::vector<QPointer<QWidget>> windows;
        QStringList toClose;
        for (const WindowCase& c : cases) {
            SCOPED_TRACE(c.kind);
            QWidget* window = c.open();
            ASSERT_TRUE(window);
            windows.emplace_back(window);
            if (!c.showsTheNewFile)
                toClose << window->windowTitle();
        }
        const QString another = folder + u"/Another.trvx"_s;
        QFile::remove(another);
        ASSERT_TRUE(QFile::copy(services::resourceFolder() + u"/sample/Sample.trvx"_s, another));
        vty::test::SqlPeer(another).sql(kAnotherCodebook);
        boxes.clear();
        ASSERT_NO_FATAL_FAILURE(way.put(another));

        toFront(topics);
        ASSERT_NO_FATAL_FAILURE(clickNode(topics, u"B14"_s));
        // The event has been handled: the windows read the new file once Qt
        // deletes what waited for that (the test runs in no event loop).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList expected;
        if (way.removedFirst)
            expected << goneMessage();
        expected << replacedMessage() << closedMessage(toClose);
        EXPECT_EQ(boxTexts(boxes), expected);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].kind);
            if (!cases[i].showsTheNewFile) {
                EXPECT_FALSE(windows[i]) << "closed";
            } else if (windows[i]) {
                cases[i].showsTheNewFile(windows[i]);
            } else {
                ADD_FAILURE() << "closed";
            }
        }
    }
}

namespace {

// The codebook kept in write-ahead-log mode (its log empty), or with a
// rollback journal as the sample is.
enum class Journal { Rollback, WriteAheadLog };

const char* describe(Journal journal) { return journal == Journal::Rollback ? "rollback journal" : "write-ahead log"; }

void keepJournal(const QString& codebook, Journal journal)
{
    if (journal == Journal::WriteAheadLog) {
        EXPECT_EQ(vty::test::SqlPeer(codebook).sql(u"PRAGMA journal_mode=WAL"_s), QStringList{u"wal"_s});
    }
}

// While it lives, a long statement shows the progress window with Cancel,
// and statements are timed by a clock that moves on half a second at every
// look, so a wait shows the window at once and takes no real seconds.
class WaitsInTheProgressWindow {
public:
    WaitsInTheProgressWindow()
    {
        services::installLongStatementHandler();
        dao::DBEngine::instance().setStatementClock([now = qint64(0)]() mutable { return now += 500; });
    }
    ~WaitsInTheProgressWindow()
    {
        dao::DBEngine::instance().setLongStatementHandler({});
        dao::DBEngine::instance().setStatementClock({});
        services::unloadProcessWindow();
    }
};

// The description a user types into the description editor of the study
// tree's chosen node (F5), and what became of it: whether the editor stayed
// open after its first OK, and the boxes shown then.
struct Described {
    bool kept = true;
    QStringList boxes;
};

} // namespace

// The user saves a description while another program holds its write lock
// on the codebook, and meanwhile a third renames a changed copy over it:
// the save writes nothing into the gone file nor into the log beside the
// name (the new file's now), says that the file was replaced and the new
// one is open, and the editor, which shows the gone file's entry, ends
// saying that the description was not saved: nothing of it reaches the new
// file, whose description of the entry the user has not seen. The new file
// stays whole.
TEST_P(CodebookReplacedTest, ADescriptionSavedWhileTheFileIsReplacedIsNotWrittenIntoTheNewFile)
{
    services::session().setErrorTrapping(true); // as the program runs: a failure shows the error box
    const QString typed = u"Vom Nutzer geschrieben"_s;
    for (const Journal journal : {Journal::Rollback, Journal::WriteAheadLog}) {
        SCOPED_TRACE(describe(journal));
        ASSERT_NO_FATAL_FAILURE(keepJournal(codebook, journal));
        const WaitsInTheProgressWindow waits;
        boxes.clear();
        QTreeWidget* tree = browser::test::treeOf(studies);
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
        ASSERT_NO_FATAL_FAILURE(activate(main));
        tree->setFocus();
        vty::test::SqlPeer other(codebook);
        Described described;
        vty::test::whenShown(u"frmEdit"_s, [&](QWidget* shown) {
            const QPointer<QWidget> editor(shown);
            const QPointer<QPlainTextEdit> text = editor->findChild<QPlainTextEdit*>(u"txtText"_s);
            ASSERT_TRUE(text);
            other.sql(u"BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle"_s);
            QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(text, typed);
            vty::test::whenShown(u"frmProcess"_s, [&](QWidget*) { ASSERT_NO_FATAL_FAILURE(replaceTheCodebook()); });
            ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_OK"_s)));
            described = {editor && editor->isVisible(), boxTexts(boxes)};
            other.sql(u"ROLLBACK"_s);
            // Where it stayed, a further OK would write the text into the new file.
            if (editor && editor->isVisible()) {
                ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_OK"_s)));
            }
        });
        QTest::keyClick(tree, Qt::Key_F5);
        EXPECT_FALSE(described.kept) << "the editor stayed on the gone file's entry";
        EXPECT_EQ(described.boxes, QStringList({replacedMessage(), services::GetText(u"Beschreibung nicht gespeichert!"_s)}));
        other.close();
        vty::test::SqlPeer reading(codebook);
        EXPECT_EQ(reading.sql(u"PRAGMA integrity_check"_s), QStringList{u"ok"_s});
        EXPECT_EQ(reading.sql(u"SELECT dt_StudyTitle FROM tkey_Study WHERE id_StudyNo = 'S2016'"_s),
                  QStringList{u"Morvane-Sozialsurvey 2016 (neu)"_s})
            << "the file at the name is the new one";
        EXPECT_EQ(reading.sql(u"SELECT dt_StudyDescription FROM tkey_Study WHERE id_StudyNo = 'S2014'"_s),
                  QStringList{u"Welle 1 des Morvane-Sozialsurveys."_s})
            << "the description went into the new file";
    }
}

// The user saves a topic's description (in write-ahead-log mode nothing of
// the commit stays in the log beside the codebook), and another program
// renames a changed copy of the codebook over it: the next click on a topic
// says plainly that the file was replaced, never the raw error box, and the
// program reads the copy as it is, which stays whole with every row it has.
TEST_P(CodebookReplacedTest, AnEditSavedBeforeACopyIsRenamedOverTheCodebookNeverReachesTheCopy)
{
    services::session().setErrorTrapping(true); // as the program runs: a failure shows the error box
    // Every study titled anew, and a study more, described at length (the
    // copy grows by some pages).
    const QString copyChange = u"UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle || ' (neu)'; "
                               u"INSERT INTO tkey_Study(id_StudyNo, fid, [order], dt_StudyTitle, dt_StudyDescription) "
                               u"VALUES('S2022', '12', 2, 'Morvane-Sozialsurvey 2022 (neu)', printf('%.*c', 40000, 'x'))"_s;
    const QStringList copyTitles = {u"Morvane-Sozialsurvey 2014 (neu)"_s, u"Morvane-Sozialsurvey 2016 (neu)"_s,
                                    u"Morvane-Sozialsurvey 2018 (neu)"_s, u"Morvane-Sozialsurvey 2020 (neu)"_s,
                                    u"Morvane-Sozialsurvey 2022 (neu)"_s};
    for (const Journal journal : {Journal::Rollback, Journal::WriteAheadLog}) {
        SCOPED_TRACE(describe(journal));
        ASSERT_NO_FATAL_FAILURE(startOnAFreshSample());
        ASSERT_NO_FATAL_FAILURE(keepJournal(codebook, journal));
        // The copy, made before the edit (a backup restored, say), kept as
        // the codebook is.
        const QString copy = folder + u"/Copy.trvx"_s;
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(services::resourceFolder() + u"/sample/Sample.trvx"_s, copy));
        ASSERT_NO_FATAL_FAILURE(keepJournal(copy, journal));
        vty::test::SqlPeer(copy).sql(copyChange);
        ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"EXPL2"_s))));
        auto* topics = dynamic_cast<browser::frmExplorer*>(main->activeChild());
        ASSERT_TRUE(topics && topics != studies);
        ASSERT_NO_FATAL_FAILURE(clickNode(topics, u"B12"_s));
        QTreeWidget* tree = browser::test::treeOf(topics);
        ASSERT_NO_FATAL_FAILURE(activate(main));
        tree->setFocus();
        bool saved = false;
        vty::test::whenShown(u"frmEdit"_s, [&](QWidget* editor) {
            auto* text = editor->findChild<QPlainTextEdit*>(u"txtText"_s);
            ASSERT_TRUE(text);
            QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(text, u"Vom Nutzer geschrieben"_s);
            ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_OK"_s)));
            saved = !editor->isVisible();
        });
        QTest::keyClick(tree, Qt::Key_F5);
        ASSERT_TRUE(saved);
        if (journal == Journal::WriteAheadLog) {
            EXPECT_EQ(QFileInfo(vty::files::companionPath(codebook, vty::files::Companion::Log)).size(), 0) << "the description is in the codebook, nothing of it in the log";
        }
        boxes.clear();
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(codebook).constData()), 0);

        ASSERT_NO_FATAL_FAILURE(clickNode(topics, u"B13"_s));
        EXPECT_EQ(boxTexts(boxes), QStringList{replacedMessage()});
        EXPECT_FALSE(topics->listItems().isEmpty());
        vty::test::SqlPeer reading(codebook);
        EXPECT_EQ(reading.sql(u"PRAGMA integrity_check"_s), QStringList{u"ok"_s});
        EXPECT_EQ(reading.sql(u"SELECT dt_StudyTitle FROM tkey_Study WHERE id_StudyNo LIKE 'S20%' ORDER BY id_StudyNo"_s), copyTitles);
        EXPECT_EQ(reading.sql(u"SELECT count(*) FROM tkey_Topic WHERE dt_IndicatorDescription = 'Vom Nutzer geschrieben'"_s),
                  QStringList{u"0"_s})
            << "the description was saved into the file that was replaced";
    }
}

// The program keeps its codebook in write-ahead-log mode, and another
// program renames a copy over it that it still has open: the new file
// cannot be opened without the old file's log beside it, which that
// program may read it through already. The next click says so plainly,
// the program reads on in the old file, and opens the new one at the first
// click after that program has let go of it.
TEST_P(CodebookReplacedTest, ACopyRenamedOverTheCodebookIsOpenedOnceTheProgramThatHasItOpenLetsGo)
{
    ASSERT_NO_FATAL_FAILURE(keepJournal(codebook, Journal::WriteAheadLog));
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2016"_s));
    const QString copy = folder + u"/Copy.trvx"_s;
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(services::resourceFolder() + u"/sample/Sample.trvx"_s, copy));
    auto other = std::make_unique<vty::test::SqlPeer>(copy);
    other->sql(u"PRAGMA journal_mode=WAL; UPDATE tkey_Study SET dt_StudyTitle = 'Morvane-Sozialsurvey 2016 (neu)' "
               u"WHERE id_StudyNo = 'S2016'; PRAGMA wal_checkpoint(TRUNCATE)"_s);
    boxes.clear();
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(codebook).constData()), 0);

    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2018"_s));
    EXPECT_EQ(boxTexts(boxes), QStringList{oldFileInUseMessage()});
    EXPECT_EQ(studies->nodeText(u"AS2016"_s), u"Morvane-Sozialsurvey 2016"_s) << "the old file read on";
    EXPECT_FALSE(studies->listItems().isEmpty());
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
    EXPECT_EQ(boxTexts(boxes), QStringList{oldFileInUseMessage()}) << "said once";

    other.reset();
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2016"_s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxTexts(boxes), QStringList({oldFileInUseMessage(), replacedMessage()}));
    EXPECT_EQ(studies->nodeText(u"AS2016"_s), u"Morvane-Sozialsurvey 2016 (neu)"_s);
    EXPECT_EQ(titlesInTheFile(codebook, {u"S2016"_s}), QStringList{u"Morvane-Sozialsurvey 2016 (neu)"_s});
}

// The codebook removed while the program runs: the read of the entry's
// description says that the file is no longer there, naming where it was;
// the description saved then writes nothing into the removed file (nor its
// log, left beside the name), says so again and stays in its editor, at
// every OK.
TEST_P(CodebookReplacedTest, ADescriptionSavedAfterTheFileWasRemovedIsSaidAndStaysInItsEditor)
{
    services::session().setErrorTrapping(true); // as the program runs: a failure shows the error box
    ASSERT_NO_FATAL_FAILURE(keepJournal(codebook, Journal::WriteAheadLog));
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2016"_s));
    boxes.clear();
    ASSERT_TRUE(QFile::remove(codebook));
    const qint64 logSize = QFileInfo(vty::files::companionPath(codebook, vty::files::Companion::Log)).size();
    const QString typed = u"Vom Nutzer geschrieben"_s;
    QStringList saidBeforeEditing;
    QStringList saidAtEachOK;
    bool kept = false;
    QString keptText;
    vty::test::whenShown(u"frmEdit"_s, [&](QWidget* shown) {
        saidBeforeEditing = boxTexts(boxes);
        boxes.clear();
        const QPointer<QWidget> editor(shown);
        const QPointer<QPlainTextEdit> text = editor->findChild<QPlainTextEdit*>(u"txtText"_s);
        ASSERT_TRUE(text);
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(text, typed);
        for (int ok = 1; ok <= 2 && editor && editor->isVisible(); ++ok) {
            ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_OK"_s)));
            saidAtEachOK << boxTexts(boxes).join(u'|');
            boxes.clear();
        }
        kept = editor && editor->isVisible();
        keptText = text ? text->toPlainText() : QString();
        if (kept) {
            ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_Cancel"_s)));
        }
    });
    QTreeWidget* tree = browser::test::treeOf(studies);
    ASSERT_NO_FATAL_FAILURE(activate(main));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F5);
    EXPECT_EQ(saidBeforeEditing, QStringList{goneMessage()});
    EXPECT_EQ(saidAtEachOK, QStringList(2, goneMessage()));
    EXPECT_TRUE(kept);
    EXPECT_EQ(keptText, typed);
    EXPECT_EQ(QFileInfo(vty::files::companionPath(codebook, vty::files::Companion::Log)).size(), logSize);
}

// Something that is no codebook put in the file's place (a text or a
// database that is no codebook renamed over it, a file the user may not
// read, a damaged codebook; a folder or a pipe where it was removed): the next click says so
// once, plainly, naming the file and what it is; the window reads on in the
// file that is open, and a pipe is never waited on.
TEST_P(CodebookReplacedTest, SomethingThatIsNoCodebookInItsPlaceIsSaidOnce)
{
    struct Case {
        const char* what;
        std::function<void()> put;
        QString said;
        bool unreadable = false; // file permissions bind the program, root too
    };
    const Case cases[] = {
        {"a text",
         [this] {
             vty::test::writeFile(codebook + u".txt"_s, "Liebe Kolleginnen und Kollegen,\n");
             ASSERT_EQ(::rename(QFile::encodeName(codebook + u".txt"_s).constData(), QFile::encodeName(codebook).constData()), 0);
         },
         notACodebookMessage()},
        {"a folder",
         [this] {
             ASSERT_TRUE(QFile::remove(codebook));
             ASSERT_TRUE(QDir().mkdir(codebook));
         },
         folderMessage()},
        {"a pipe",
         [this] {
             ASSERT_TRUE(QFile::remove(codebook));
             ASSERT_EQ(::mkfifo(QFile::encodeName(codebook).constData(), 0600), 0);
         },
         notACodebookMessage()},
        {"a survey data file",
         [this] {
             ASSERT_TRUE(QFile::copy(services::resourceFolder() + u"/sample/S2014.mdb"_s, codebook + u".new"_s));
             ASSERT_EQ(::rename(QFile::encodeName(codebook + u".new"_s).constData(), QFile::encodeName(codebook).constData()), 0);
         },
         notACodebookMessage()},
        {"a damaged codebook (its first 4 KiB)",
         [this] {
             vty::test::writeFile(codebook + u".new"_s, vty::test::readFile(services::resourceFolder() + u"/sample/Sample.trvx"_s).left(4096));
             ASSERT_EQ(::rename(QFile::encodeName(codebook + u".new"_s).constData(), QFile::encodeName(codebook).constData()), 0);
         },
         noCodebookMessage(u"Ein anderes Programm hat an die Stelle der Datei %1 eine beschädigte Datenbank gelegt, die nicht gelesen "
                           u"werden kann."_s,
                           u"Another program has put a damaged database in the place of the file %1, which cannot be read."_s)},
        {"a file the user may not read",
         [this] {
             ASSERT_TRUE(QFile::copy(services::resourceFolder() + u"/sample/Sample.trvx"_s, codebook + u".new"_s));
             ASSERT_TRUE(QFile::setPermissions(codebook + u".new"_s, QFileDevice::WriteOwner));
             ASSERT_EQ(::rename(QFile::encodeName(codebook + u".new"_s).constData(), QFile::encodeName(codebook).constData()), 0);
         },
         unreadableMessage(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startOnAFreshSample());
        ASSERT_NO_FATAL_FAILURE(c.put());
        std::optional<vty::test::FilePermissionsHold> permissions;
        if (c.unreadable)
            permissions.emplace();
        for (const char* study : {"AS2016", "AS2018"}) {
            ASSERT_NO_FATAL_FAILURE(clickNode(studies, QString::fromLatin1(study)));
            EXPECT_EQ(studies->shownNodeKey(), QString::fromLatin1(study));
            EXPECT_FALSE(studies->listItems().isEmpty());
        }
        permissions.reset();
        EXPECT_EQ(boxTexts(boxes), QStringList{c.said});
    }
}

// A codebook that the program would refuse to open, renamed over the one
// it has open: one that holds what may never end where the program reads a
// table (its variable or study table an endless view, a stored query of a
// cross join in place of its value table). Nothing of it is read: the next
// clicks read on in the codebook that is open, no statement runs long (one
// that would is stopped after its first second, and noted), and what is in
// its place is said once, as anything else that is no codebook.
TEST_P(CodebookReplacedTest, ACodebookThatWouldBeRefusedAtOpenIsNeverReadInItsPlace)
{
    const auto endlessView = [](const QString& table) {
        return u"ALTER TABLE %1 RENAME TO %1_x; CREATE VIEW %1 AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) "
               u"SELECT x.* FROM r, %1_x x;"_s.arg(table);
    };
    const struct {
        const char* what;
        QString change;
    } cases[] = {
        {"tkey_Variable as an endless view", endlessView(u"tkey_Variable"_s)},
        {"tkey_Study as an endless view", endlessView(u"tkey_Study"_s)},
        {"a stored query in the place of tkey_Value",
         u"ALTER TABLE tkey_Value RENAME TO tkey_Value_x; INSERT INTO MSysVtyQueries(Name, Seq, SQL) "
         u"VALUES('tkey_Value', 99, 'SELECT a.* FROM tkey_Value_x a, tkey_Value_x b, tkey_Value_x c')"_s},
    };
    QStringList stopped;
    dao::DBEngine::instance().setLongStatementHandler([&stopped](qint64) {
        stopped << u"a statement ran a second"_s;
        return false;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startOnAFreshSample());
        ASSERT_NO_FATAL_FAILURE(replaceTheCodebook(c.change));
        for (const char* study : {"AS2016", "AS2018", "AS2014"}) {
            ASSERT_NO_FATAL_FAILURE(clickNode(studies, QString::fromLatin1(study)));
            EXPECT_EQ(studies->shownNodeKey(), QString::fromLatin1(study));
            EXPECT_FALSE(studies->listItems().isEmpty());
        }
        ASSERT_NO_FATAL_FAILURE(clickVariable(studies, u"fam_1"_s));
        EXPECT_EQ(boxTexts(boxes), QStringList{notACodebookMessage()});
        EXPECT_EQ(stopped, QStringList{});
        EXPECT_GE(vty::test::openHandlesToReplaced(codebook), 1) << "the codebook that is open is read on";
        stopped.clear();
    }
    dao::DBEngine::instance().setLongStatementHandler({});
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, CodebookReplacedTest, ::testing::Values(0, 1));
