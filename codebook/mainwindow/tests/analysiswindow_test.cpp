// The main window's analysis command opens the real analysis window on a
// generated codebook, preset from the study browser, and Edit > Copy puts
// its table on the clipboard: the title, then the rows with their cells
// separated by tabs. A message of the analysis window leaves the keys with
// the control it was about, beside a browser window in the same frame.
#include "boxwindows.h"
#include "browserwindows.h"
#include "cache/columncache.h"
#include "charts/chartpicture.h"
#include "charts/chartscene.h"
#include "charts/charttab.h"
#include "codebooksession.h"
#include "dao.h"
#include "dboptions.h"
#include "defaultdatabase.h"
#include "frmexplorer.h"
#include "frmmain.h"
#include "jetfiles.h"
#include "mddatabase.h"
#include "options.h"
#include "programinfo.h"
#include "programservices.h"
#include "qtmessageservice.h"
#include "replacedfilenotice.h"
#include "registryoptions.h"
#include "samplegenerator.h"
#include "sqlpeer.h"
#include "scriptedmessageservice.h"
#include "smalldialogs.h"
#include "statementprogress.h"
#include "studydatabase.h"
#include "testenv.h"
#include "texttable.h"
#include "userclick.h"
#include "whenshown.h"
#include "window/analysiswindows.h"
#include "window/frmauswertung.h"
#include "hangguard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <optional>
#include <memory>

using namespace vty;

TEST(MainWindowOpensTheAnalysisWindow, PresetFromTheStudyBrowserAndCopiedAsATable)
{
    services::ScopedSession fresh;
    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService scoped(boxes);
    samplegen::SampleOptions options;
    options.outDir = test::scratchDir(QStringLiteral("analysis"));
    options.studies = 2;
    options.cases = 300;
    const auto files = samplegen::generateSample(options);
    mainwindow::test::makeDefaultDatabase(options.outDir, QStringLiteral("Sample.trvx"));
    ASSERT_TRUE(services::writeUserValue(QStringLiteral("DataPath"), files.dataFolder));
    services::ReadOptionsFromRegistry(); // as the program's start does

    services::LoadTextTable();
    browser::installBrowserWindows();
    analysis::installAnalysisWindows();
    std::unique_ptr<QWidget> created(mainwindow::createMainWindow());
    created->resize(1200, 800);
    created->show();
    auto* main = dynamic_cast<mainwindow::frmMain*>(created.get());
    ASSERT_TRUE(main);

    const auto studies = browser::browserWindowsOfType(1);
    ASSERT_EQ(studies.size(), 1u);
    QString study;
    for (const auto& node : studies[0]->nodesInFillOrder())
        if (node.key.startsWith(QStringLiteral("AS")) && study.isEmpty())
            study = node.key;
    ASSERT_FALSE(study.isEmpty());
    ASSERT_TRUE(studies[0]->selectNode(study));
    studies[0]->focusTree();

    main->mnuAuswertungsansicht_Click();
    auto* window = qobject_cast<analysis::frmAuswertung*>(main->activeChild());
    ASSERT_TRUE(window);
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Auswertung  1"));
    EXPECT_EQ(window->currentStudy(), study.mid(1));
    ASSERT_TRUE(window->firstVariable());
    EXPECT_EQ(window->fields().dtField.isEmpty(), false);

    window->setCurrentTab(1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ASSERT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Table);
    ASSERT_TRUE(window->lastResult());
    ASSERT_GT(window->gridRows(), 2);
    main->mnuEditCopy_Click();
    const QString copied = QApplication::clipboard()->text();
    // Every line ends alike: no bare CR or LF is left once the CR LFs are taken out.
    QStringList rows = copied.split(QStringLiteral("\r\n"));
    for (const QString& line : rows)
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) << line.toStdString();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.takeFirst(), window->resultTitle());
    ASSERT_EQ(rows.size(), window->gridRows());
    for (int r = 0; r < window->gridRows(); ++r) {
        const QStringList cells = rows[r].split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), window->gridCols()) << r;
        for (int c = 0; c < window->gridCols(); ++c)
            EXPECT_EQ(cells[c], window->gridText(r, c)) << r << "," << c;
    }
    EXPECT_EQ(boxes.boxes().back().text, QStringLiteral("Tabelle in Zwischenablage kopiert."));

    // A second window gets the next number.
    main->mnuAuswertungsansicht_Click();
    auto* second = qobject_cast<analysis::frmAuswertung*>(main->activeChild());
    ASSERT_TRUE(second);
    EXPECT_NE(second, window);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Auswertung  2"));
    created.reset();
}

namespace {

// A small codebook with its survey data beside it and the data folder option
// empty, opened as the default database by the real main window.
class DataBesideTheCodebook : public ::testing::Test {
protected:
    static constexpr int kCases = 90;
    services::ScopedSession fresh;

    void SetUp() override
    {
        samplegen::SampleOptions options;
        options.outDir = test::scratchDir(QStringLiteral("databeside"));
        options.dataFolderName.clear();
        options.studies = 1;
        options.variables = 5;
        options.cases = kCases;
        files = samplegen::generateSample(options);
        mainwindow::test::makeDefaultDatabase(options.outDir, QStringLiteral("Sample.trvx"));
        ASSERT_TRUE(services::writeUserValue(QStringLiteral("DataPath"), QString()));
        services::ReadOptionsFromRegistry();
        ASSERT_TRUE(services::options().DataPath.isEmpty());

        services::LoadTextTable();
        browser::installBrowserWindows();
        analysis::installAnalysisWindows();
        created.reset(mainwindow::createMainWindow());
        created->resize(1200, 800);
        created->show();
        main = dynamic_cast<mainwindow::frmMain*>(created.get());
        ASSERT_TRUE(main);
    }
    void TearDown() override
    {
        created.reset();
    }

    // The first variable of the first study with data, the area variable
    // aside; empty where there is none.
    QString dataVariable()
    {
        auto db = services::StudyDatabase().CurrentDatabase();
        if (!db)
            return {};
        auto rows = db->openRecordset(QStringLiteral("SELECT id_VarName FROM tkey_Variable WHERE fi_StudyNo = 'S2014' AND id_VarName <> "
                                                     "'gebiet' AND dt_FieldName IS NOT NULL AND dt_FieldName <> '' ORDER BY dt_Position"));
        return rows->eof() ? QString() : rows->value(0).toString();
    }

    // That variable given the missing-value definition ‹definition›.
    QString withMissingValues(const QString& definition)
    {
        const QString variable = dataVariable();
        if (variable.isEmpty())
            return {};
        auto db = services::StudyDatabase().CurrentDatabase();
        db->execute(QStringLiteral("UPDATE tkey_Variable SET dt_Missing = '%1' WHERE fi_StudyNo = 'S2014' AND id_VarName = '%2'")
                        .arg(definition, variable));
        return variable;
    }

    // A new analysis window with the first study's area variable chosen.
    analysis::frmAuswertung* analysisWindow()
    {
        main->mnuAuswertungsansicht_Click();
        auto* window = qobject_cast<analysis::frmAuswertung*>(main->activeChild());
        if (window) {
            window->setStudy(QStringLiteral("S2014"));
            window->setVariable(QStringLiteral("gebiet"));
        }
        return window;
    }

    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService scoped{boxes};
    samplegen::SampleFiles files;
    std::unique_ptr<QWidget> created;
    mainwindow::frmMain* main = nullptr;
};

// What the chart options dialog showed when the main window's command opened
// it (it is then cancelled); nothing when the command opened no dialog.
struct DialogView {
    QString title;
    int series = 0;
};

std::optional<DialogView> chartOptionsOpenedBy(mainwindow::frmMain& main)
{
    std::optional<DialogView> seen;
    // Runs inside the dialog's own event loop when the command opens it.
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("frmGraphicOptions"))
            return;
        seen = DialogView{dialog->findChild<QLineEdit*>(QStringLiteral("Titel"))->text(),
                          dialog->findChild<QComboBox*>(QStringLiteral("cmbSerie"))->count()};
        dialog->reject();
    });
    main.mnuViewGraphicOptions_Click();
    QCoreApplication::processEvents();
    return seen;
}

} // namespace

// Without the data folder option the analysis reads the data beside the
// codebook. The status bar names the file the result was read from, and the
// analysis log of the user folder keeps the codebook, the title and the file.
TEST_F(DataBesideTheCodebook, TheDataFileReadIsNamedInTheStatusBarAndTheLog)
{
    const QString log = services::userFile(QStringLiteral("Analysis.log"));
    QFile::remove(log);
    auto* window = analysisWindow();
    ASSERT_TRUE(window);
    window->setCurrentTab(1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ASSERT_TRUE(window->lastResult());
    EXPECT_EQ(window->lastResult()->casesRead, kCases);

    const QString file = QDir::toNativeSeparators(QFileInfo(files.codebook).absoluteDir().filePath(QStringLiteral("S2014.mdb")));
    EXPECT_EQ(main->statusPanel1(), QStringLiteral("Daten gelesen aus: ") + file);
    const QStringList entries = QString::fromUtf8(test::readFile(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), 1);
    const QStringList fields = entries.front().split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[1], QDir::toNativeSeparators(files.codebook));
    EXPECT_EQ(fields[2], window->resultTitle());
    EXPECT_EQ(fields[3], file);
}

// A variable whose missing-value definition cannot be read, analysed after
// a result of another variable: the message says why, the window goes back
// to the selection with no result and no empty table kept, the status bar
// no longer names the data of the result before, and the analysis log
// records the run as failed.
TEST_F(DataBesideTheCodebook, AFailedAnalysisShowsItsMessageAndNoResultAndIsLoggedAsFailed)
{
    const QString log = services::userFile(QStringLiteral("Analysis.log"));
    QFile::remove(log);
    const QString unreadable = withMissingValues(QStringLiteral("abc"));
    ASSERT_FALSE(unreadable.isEmpty());
    const QString standing = main->statusPanel1();

    auto* window = analysisWindow();
    ASSERT_TRUE(window);
    auto* tabs = window->findChild<QTabBar*>(QStringLiteral("SSTab"));
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
    ASSERT_TRUE(window->lastResult());
    ASSERT_TRUE(main->statusPanel1().startsWith(QStringLiteral("Daten gelesen aus: ")));

    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(0).center()));
    window->setVariable(unreadable);
    boxes.clear();
    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_TRUE(boxes.boxes().first().text.contains(QStringLiteral("abc"))) << boxes.boxes().first().text.toStdString();
    EXPECT_FALSE(window->lastResult()) << "a failed run keeps no result";
    EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
    for (int r = 0; r < window->gridRows(); ++r)
        for (int c = 0; c < window->gridCols(); ++c)
            EXPECT_TRUE(window->gridText(r, c).isEmpty()) << r << "," << c;
    EXPECT_EQ(main->statusPanel1(), standing) << main->statusPanel1().toStdString();

    const QStringList entries = QString::fromUtf8(test::readFile(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), 2);
    const QStringList fields = entries.back().split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[1], QDir::toNativeSeparators(files.codebook));
    EXPECT_TRUE(fields[2].startsWith(QStringLiteral("Auswertung fehlgeschlagen: "))) << fields[2].toStdString();
    EXPECT_TRUE(fields[2].contains(QStringLiteral("abc"))) << fields[2].toStdString();
}

// The analysis log is checked as every file the program writes: where
// "Analysis.log" in the user folder is a second hard link of the open
// codebook, or a link to its -wal (not there), an analysis shows its result
// and writes no line into the codebook, which keeps every byte, nor makes a
// log for it.
TEST_F(DataBesideTheCodebook, AnAnalysisWritesNoLogLineIntoTheOpenCodebook)
{
    const QString log = services::userFile(QStringLiteral("Analysis.log"));
    const QString wal = files.codebook + QStringLiteral("-wal");
    ASSERT_FALSE(QFileInfo::exists(wal));
    for (const bool hardLink : {true, false}) {
        SCOPED_TRACE(hardLink ? "a second hard link of the codebook" : "a link to its log");
        QFile::remove(log);
        if (hardLink)
            ASSERT_EQ(::link(QFile::encodeName(files.codebook).constData(), QFile::encodeName(log).constData()), 0);
        else
            ASSERT_TRUE(QFile::link(wal, log));
        const QByteArray before = test::readFile(files.codebook);
        ASSERT_FALSE(before.isEmpty());
        auto* window = analysisWindow();
        ASSERT_TRUE(window);
        window->setCurrentTab(1);
        EXPECT_TRUE(boxes.boxes().isEmpty());
        ASSERT_TRUE(window->lastResult());
        EXPECT_EQ(window->lastResult()->casesRead, kCases);
        EXPECT_EQ(test::readFile(files.codebook), before);
        EXPECT_FALSE(QFileInfo::exists(wal));
    }
    QFile::remove(log);
}

namespace {

// Answers every box with its default button, and first looks at what the
// windows show behind it.
class LookingBoxes final : public ui::MessageService {
public:
    explicit LookingBoxes(std::function<void(const ui::MessageBoxRequest&)> look) : m_look(std::move(look)) {}
    ui::MsgBoxResult showMessage(const ui::MessageBoxRequest& request) override
    {
        m_look(request);
        return request.defaultAnswer();
    }
    std::optional<QString> askText(const ui::InputBoxRequest&) override { return std::nullopt; }

private:
    std::function<void(const ui::MessageBoxRequest&)> m_look;
};

} // namespace

// A run that fails shows no table of another run behind its message: not
// the table before it, nor its empty cells under the title before, also when
// the failing run comes again.
TEST_F(DataBesideTheCodebook, AFailedAnalysisShowsNoTableOfTheRunBeforeBehindItsMessage)
{
    const QString unreadable = withMissingValues(QStringLiteral("x thru"));
    ASSERT_FALSE(unreadable.isEmpty());
    auto* window = analysisWindow();
    ASSERT_TRUE(window);
    auto* tabs = window->findChild<QTabBar*>(QStringLiteral("SSTab"));
    auto* grid = window->findChild<QTableWidget*>(QStringLiteral("mfgGrid"));
    ASSERT_TRUE(tabs && grid);
    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
    ASSERT_TRUE(window->lastResult());
    ASSERT_GT(grid->rowCount(), 0);
    ASSERT_FALSE(window->resultTitle().isEmpty());

    struct Behind {
        QString box;
        int rows = 0;
        int columns = 0;
        QString title;
    };
    QList<Behind> seen;
    LookingBoxes looking([&](const ui::MessageBoxRequest& box) {
        seen << Behind{box.text, grid->rowCount(), grid->columnCount(), window->resultTitle()};
    });
    const ui::ScopedMessageService scopedLooking(looking);
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(0).center()));
        window->setVariable(unreadable);
        ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
        QCoreApplication::processEvents();
        EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
        EXPECT_FALSE(window->lastResult());
    }
    ASSERT_EQ(seen.size(), 2);
    for (const Behind& b : seen) {
        EXPECT_TRUE(b.box.contains(QStringLiteral("x thru"))) << b.box.toStdString();
        EXPECT_EQ(b.rows, 0);
        EXPECT_EQ(b.columns, 0);
        EXPECT_EQ(b.title.toStdString(), std::string());
    }
}

// Two analysis windows as the main window opens them. While the first
// computes a table, letting the program's events through, the user clicks
// the selection tab of the second: that stops nothing of the first, whose
// table is whole, as the second computed it undisturbed.
TEST_F(DataBesideTheCodebook, AClickInAnotherAnalysisWindowLeavesARunWhole)
{
    QMdiArea* area = main->mdiArea();
    ASSERT_TRUE(area);
    const auto gridTexts = [](const analysis::frmAuswertung& w) {
        QStringList texts;
        for (int r = 0; r < w.gridRows(); ++r)
            for (int c = 0; c < w.gridCols(); ++c)
                texts << w.gridText(r, c);
        return texts;
    };
    const auto tabsOf = [](analysis::frmAuswertung* w) { return w->findChild<QTabBar*>(QStringLiteral("SSTab")); };

    // The second window, side by side with the first, shows the table undisturbed.
    auto* second = analysisWindow();
    ASSERT_TRUE(second);
    second->parentWidget()->setGeometry(area->viewport()->width() / 2, 0, area->viewport()->width() / 2, 560);
    QCoreApplication::processEvents();
    ASSERT_TRUE(test::userClick(tabsOf(second), tabsOf(second)->tabRect(1).center()));
    ASSERT_TRUE(second->lastResult() && second->lastResult()->frequency);
    const QStringList whole = gridTexts(*second);
    ASSERT_GT(second->gridRows(), 3);

    auto* first = analysisWindow();
    ASSERT_TRUE(first);
    first->parentWidget()->setGeometry(0, 0, area->viewport()->width() / 2, 560);
    QCoreApplication::processEvents();

    bool clickedWhileRunning = false;
    QTimer whileRunning;
    whileRunning.setInterval(0);
    QObject::connect(&whileRunning, &QTimer::timeout, [&] {
        if (!first->isRunning())
            return;
        whileRunning.stop();
        clickedWhileRunning = true;
        EXPECT_TRUE(test::userClick(tabsOf(second), tabsOf(second)->tabRect(0).center()));
    });
    whileRunning.start();
    ASSERT_TRUE(test::userClick(tabsOf(first), tabsOf(first)->tabRect(1).center()));
    QCoreApplication::processEvents();
    whileRunning.stop();
    ASSERT_TRUE(clickedWhileRunning) << "the run let no events through";
    EXPECT_EQ(second->currentTab(), windows::AnalysisWindow::Tab::Selection);

    EXPECT_EQ(first->currentTab(), windows::AnalysisWindow::Tab::Table);
    ASSERT_TRUE(first->lastResult() && first->lastResult()->frequency);
    EXPECT_EQ(gridTexts(*first).join(u'|').toStdString(), whole.join(u'|').toStdString());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Another program renames a changed copy over the codebook while the
// window's analysis runs, and another window's read finds it: the run ends
// on what it began with (its own read session and the studies it listed),
// and the window reads the new file once the run has ended.
TEST_F(DataBesideTheCodebook, ARunOnHandEndsOnWhatItReadAndTheWindowReadsTheNewFileAfterIt)
{
    services::installReplacedFileNotice();
    const auto noNotice = qScopeGuard([] { dao::DBEngine::instance().setReplacedFileHandler({}); });
    auto* window = analysisWindow();
    ASSERT_TRUE(window);
    auto* tabs = window->findChild<QTabBar*>(QStringLiteral("SSTab"));
    auto* studyTitle = window->findChild<QComboBox*>(QStringLiteral("dbcStudy"));
    ASSERT_TRUE(tabs && studyTitle);
    const QString before = studyTitle->currentText();
    ASSERT_FALSE(before.isEmpty());

    bool replaced = false;
    std::optional<QString> shownWhileRunning;
    QTimer whileRunning;
    whileRunning.setInterval(0);
    QObject::connect(&whileRunning, &QTimer::timeout, [&] {
        if (!window->isRunning())
            return;
        if (replaced) {
            whileRunning.stop();
            shownWhileRunning = studyTitle->currentText();
            return;
        }
        replaced = true;
        test::replaceByRename(files.codebook, QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = 'Neu betitelt' WHERE id_StudyNo = 'S2014'"));
        // Another window reads the codebook.
        services::StudyDatabase().CurrentDatabase()->openRecordset(QStringLiteral("SELECT COUNT(*) FROM tkey_Study"));
    });
    whileRunning.start();
    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
    whileRunning.stop();
    ASSERT_TRUE(replaced) << "the run let no events through";
    ASSERT_TRUE(shownWhileRunning) << "the run let events through only once after the replacement";
    EXPECT_EQ(*shownWhileRunning, before);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->frequency);

    // The click has been handled: the window reads the new file once Qt
    // deletes what waited for that (the test runs in no event loop).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(studyTitle->currentText(), QStringLiteral("Neu betitelt"));
    EXPECT_EQ(window->currentStudy(), QStringLiteral("S2014"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes().front().text.contains(QStringLiteral("ersetzt"))) << boxes.boxes().front().text.toStdString();
}

namespace {

// What another program leaves at the codebook's name.
struct LeftAtTheName {
    const char* name;
    std::function<void(const QString& codebook)> leave;
};

void PrintTo(const LeftAtTheName& left, std::ostream* out) { *out << left.name; }

// Every run reads through the window's read session of the codebook: no
// column of an earlier test's data is in the cache.
class CodebookNameLeft : public DataBesideTheCodebook, public ::testing::WithParamInterface<LeftAtTheName> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(analysis::ColumnCache::defaultFolder()).removeRecursively());
        DataBesideTheCodebook::SetUp();
    }
};

} // namespace

// Another program removes the codebook, or puts a folder, a file or a
// database that is no codebook at its name, between two runs of the window. The program goes
// on reading the file it has open, and so does the window's next run: it
// reads its variable's data as the first run did, with no message, and
// opens nothing of what was put there.
TEST_P(CodebookNameLeft, TheNextRunReadsTheCodebookTheProgramHasOpen)
{
    auto* window = analysisWindow();
    ASSERT_TRUE(window);
    auto* tabs = window->findChild<QTabBar*>(QStringLiteral("SSTab"));
    ASSERT_TRUE(tabs);
    const QString second = dataVariable();
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
    ASSERT_TRUE(window->lastResult());
    ASSERT_TRUE(boxes.boxes().isEmpty());

    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(0).center()));
    GetParam().leave(files.codebook);
    window->setVariable(second);
    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
    EXPECT_EQ(services::ErrHandler().errorNumber(), 0) << services::ErrHandler().errorDescription().toStdString();
    EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Table);
    ASSERT_TRUE(window->lastResult());
    EXPECT_EQ(window->lastResult()->casesRead, kCases);
    EXPECT_TRUE(window->resultTitle().contains(second)) << window->resultTitle().toStdString();
    for (const auto& box : boxes.boxes())
        ADD_FAILURE() << box.text.toStdString();
    EXPECT_EQ(test::openHandlesTo(files.codebook) - test::openHandlesToReplaced(files.codebook), 0)
        << "nothing of the program reads what was put at the name";
}

INSTANTIATE_TEST_SUITE_P(
    DataBesideTheCodebook, CodebookNameLeft,
    ::testing::Values(LeftAtTheName{"Removed", [](const QString& codebook) { ASSERT_TRUE(QFile::remove(codebook)); }},
                      LeftAtTheName{"AFolder",
                                    [](const QString& codebook) {
                                        ASSERT_TRUE(QFile::remove(codebook));
                                        ASSERT_TRUE(QDir().mkdir(codebook));
                                    }},
                      LeftAtTheName{"AText",
                                    [](const QString& codebook) {
                                        const QString text = codebook + QStringLiteral(".txt");
                                        test::writeFile(text, "Kein Codebook");
                                        ASSERT_EQ(::rename(QFile::encodeName(text).constData(), QFile::encodeName(codebook).constData()), 0);
                                    }},
                      LeftAtTheName{"ADatabaseThatIsNoCodebook",
                                    [](const QString& codebook) {
                                        const QString other = codebook + QStringLiteral(".other");
                                        dao::DBEngine::instance().createDatabase(other)->execute(
                                            QStringLiteral("CREATE TABLE Notes (line TEXT)"));
                                        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(codebook).constData()), 0);
                                    }}),
    [](const ::testing::TestParamInfo<LeftAtTheName>& param) { return std::string(param.param.name); });

// The status bar names the data of the result on show in the interface
// language, also after a switch while the window shows its selection.
TEST_F(DataBesideTheCodebook, TheStatusBarNamesTheDataInTheLanguageSwitchedTo)
{
    auto* window = analysisWindow();
    ASSERT_TRUE(window);
    auto* tabs = window->findChild<QTabBar*>(QStringLiteral("SSTab"));
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
    ASSERT_TRUE(window->lastResult());
    const QString file = QDir::toNativeSeparators(QFileInfo(files.codebook).absoluteDir().filePath(QStringLiteral("S2014.mdb")));
    ASSERT_EQ(main->statusPanel1(), QStringLiteral("Daten gelesen aus: ") + file);
    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(0).center()));

    main->item(QStringLiteral("mnLngE"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(main->statusPanel1(), QStringLiteral("Data read from: ") + file);
    main->item(QStringLiteral("mnLngG"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(main->statusPanel1(), QStringLiteral("Daten gelesen aus: ") + file);
}

namespace {

// The program's handler of Jet files on the database engine for a test's time.
struct JetFilesAsTheProgramTakesThem {
    JetFilesAsTheProgramTakesThem() { services::installJetFileHandler(services::progressWindow()); }
    ~JetFilesAsTheProgramTakesThem() { dao::DBEngine::instance().setForeignFileHandler({}); }
};

QStringList gridTexts(const analysis::frmAuswertung& window)
{
    QStringList texts;
    for (int r = 0; r < window.gridRows(); ++r)
        for (int c = 0; c < window.gridCols(); ++c)
            texts << window.gridText(r, c);
    return texts;
}

} // namespace

// Survey data in a Jet file: every run of the area variable shows the
// table of the first. The second run keeps the columns of the small file in
// the column cache, the third reads them; neither takes the Jet file for a
// codebook (no box refuses it), and each counts every product.
TEST_F(DataBesideTheCodebook, EveryRunOnJetSurveyDataShowsTheTableOfTheFirst)
{
    const JetFilesAsTheProgramTakesThem jetFiles;
    // The trading sample stands in for the study's data, its products for
    // the cases ("ProductID" renamed in the bytes to the case number's column).
    const QString jet = QFileInfo(files.codebook).absoluteDir().filePath(QStringLiteral("S2014.mdb"));
    QByteArray trading = test::readFile(test::fixture(QStringLiteral("jet/nwind.mdb")));
    ASSERT_FALSE(trading.isEmpty());
    QFile::remove(jet);
    test::writeFile(jet, trading.replace("ProductID", "dt_CaseID"));
    auto db = services::StudyDatabase().CurrentDatabase();
    ASSERT_TRUE(db);
    db->execute(QStringLiteral("UPDATE tkey_Study SET dt_query = 'SELECT Products.dt_CaseID AS ID FROM Products;' WHERE id_StudyNo = 'S2014'"));
    db->execute(QStringLiteral("UPDATE tkey_Variable SET dt_TableName = 'Products', dt_FieldName = 'CategoryID', dt_Missing = NULL "
                               "WHERE fi_StudyNo = 'S2014' AND id_VarName = 'gebiet'"));
    constexpr int kProducts = 77;

    QStringList first;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        boxes.clear();
        auto* window = analysisWindow();
        ASSERT_TRUE(window);
        auto* tabs = window->findChild<QTabBar*>(QStringLiteral("SSTab"));
        ASSERT_TRUE(tabs);
        ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
        EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().first().text.toStdString();
        ASSERT_TRUE(window->lastResult());
        EXPECT_EQ(window->lastResult()->casesRead, kProducts);
        EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Table);
        if (run == 1)
            first = gridTexts(*window);
        else
            EXPECT_EQ(gridTexts(*window).join(u'|').toStdString(), first.join(u'|').toStdString());
    }
    ASSERT_GT(first.size(), 12);
}

namespace {

// What the progress window showed when it came up, before its Cancel was
// pressed where it shows.
struct ProgressShown {
    QString status;
    QString cancel;
    QRect frame; // on the screen
};

void cancelProgressWhenShown(ProgressShown& seen)
{
    test::whenShown(QStringLiteral("frmProcess"), [&seen](QWidget* shown) {
        auto* progress = qobject_cast<services::frmProcess*>(shown);
        ASSERT_TRUE(progress);
        seen.status = progress->lblStatus()->text();
        seen.cancel = progress->cmdCancel()->text();
        seen.frame = progress->frameGeometry();
        test::clickWhereShown(progress->cmdCancel());
    });
}

// The long work of a test as the program runs it, for the test's time: the
// progress window is made when work first shows it (none is left from
// another test), a statement that runs a second shows it, and the study's
// case query joins its data table with itself so often that the analysis
// reads for a minute in one step; codebook creation mode is offered.
class LongWork {
public:
    LongWork()
    {
        services::unloadProcessWindow();
        services::installLongStatementHandler();
        services::databaseOptions().CodebookCreationMode = true;
        services::StudyDatabase().CurrentDatabase()->execute(
            QStringLiteral("UPDATE tkey_Study SET dt_query = 'SELECT a.dt_CaseID AS ID, a.gebiet AS SE FROM S2014_1 AS a, "
                           "S2014_1 AS b, S2014_1 AS c, S2014_1 AS d, S2014_1 AS e WHERE a.dt_CaseID + b.dt_CaseID + "
                           "c.dt_CaseID + d.dt_CaseID + e.dt_CaseID < 0' WHERE id_StudyNo = 'S2014'"));
    }
    ~LongWork() { dao::DBEngine::instance().setLongStatementHandler({}); }
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;
};

// Clicks the entry of an open menu where it shows; an entry with a menu of
// its own opens that menu.
void clickMenuEntry(QMenu& menu, QAction& entry)
{
    ASSERT_TRUE(vty::test::eventually([&menu] { return menu.isVisible(); })) << "the menu opens";
    ASSERT_TRUE(test::userClick(&menu, menu.actionGeometry(&entry).center())) << entry.text().toStdString();
    QCoreApplication::processEvents();
}

// The progress window goes once its work has ended.
bool progressWindowGone()
{
    return vty::test::eventually([] {
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<const services::frmProcess*>(window) && window->isVisible())
                return false;
        return true;
    });
}

// The analysis window's long run and its batch of tables, each started as
// the user starts it; the progress window each shows is cancelled at once.
ProgressShown longRunOf(analysis::frmAuswertung& window)
{
    ProgressShown seen;
    cancelProgressWhenShown(seen);
    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("SSTab"));
    EXPECT_TRUE(tabs && test::userClick(tabs, tabs->tabRect(1).center()));
    EXPECT_TRUE(progressWindowGone());
    return seen;
}

ProgressShown tableBatchOf(analysis::frmAuswertung& window, ui::ScriptedMessageService& boxes)
{
    auto* creation = window.findChild<QCheckBox*>(QStringLiteral("chkCodebookCreation"));
    EXPECT_TRUE(creation);
    if (creation && !creation->isChecked())
        test::clickWhereShown(creation);
    ProgressShown seen;
    cancelProgressWhenShown(seen);
    boxes.queueAnswer(ui::vbOK); // the question before the batch
    test::clickWhereShown(window.findChild<QToolButton*>(QStringLiteral("cmdInstructionRunTableForAll")));
    EXPECT_TRUE(progressWindowGone());
    return seen;
}

} // namespace

// Started in German, a long analysis shows the progress window, which the
// program keeps for later work. Switched to English through Options ->
// Language, the first batch of tables shows it in English, Cancel and all.
TEST_F(DataBesideTheCodebook, AfterASwitchToEnglishTheFirstProgressWindowSpeaksEnglish)
{
    const LongWork longWork;
    auto* window = analysisWindow();
    ASSERT_TRUE(window);
    const ProgressShown longRun = longRunOf(*window);
    ASSERT_TRUE(longRun.status.startsWith(QStringLiteral("Die Abfrage läuft seit "))) << longRun.status.toStdString();
    ASSERT_EQ(longRun.cancel.toStdString(), "Abbrechen");

    QMenuBar* bar = main->menuBar();
    QMenu* options = main->topMenu(QStringLiteral("mnuOptions"));
    ASSERT_TRUE(options && test::userClick(bar, bar->actionGeometry(options->menuAction()).center()));
    auto* languages = options->findChild<QMenu*>(QStringLiteral("mnLanguage"));
    ASSERT_TRUE(languages);
    ASSERT_NO_FATAL_FAILURE(clickMenuEntry(*options, *languages->menuAction()));
    ASSERT_NO_FATAL_FAILURE(clickMenuEntry(*languages, *main->item(QStringLiteral("mnLngE"))));
    ASSERT_EQ(services::session().language(), ui::Language::English);

    const ProgressShown batch = tableBatchOf(*window, boxes);
    EXPECT_TRUE(batch.status.startsWith(QStringLiteral("Creating table for: "))) << batch.status.toStdString();
    EXPECT_EQ(batch.cancel.toStdString(), "Cancel");
}

// Whatever the window system would do with it, the progress window of a
// long run and of a batch stands centred over the analysis window it
// belongs to, also after the child windows were tiled.
TEST_F(DataBesideTheCodebook, TheProgressWindowStandsCentredOverTheAnalysisWindow)
{
    const LongWork longWork;
    auto* window = analysisWindow();
    ASSERT_TRUE(window);
    QMenuBar* bar = main->menuBar();
    QMenu* windows = main->topMenu(QStringLiteral("mnuWindow"));
    ASSERT_TRUE(windows && test::userClick(bar, bar->actionGeometry(windows->menuAction()).center()));
    ASSERT_NO_FATAL_FAILURE(clickMenuEntry(*windows, *main->item(QStringLiteral("mnuWindowTileHorizontal"))));
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(frame);
    ASSERT_LT(frame->width(), main->mdiArea()->viewport()->width() * 3 / 4) << "the windows lie side by side";
    const QPoint centre = frame->mapToGlobal(frame->rect().center());

    for (const auto& [work, seen] : {std::pair{"the long run", longRunOf(*window)}, std::pair{"the batch", tableBatchOf(*window, boxes)}}) {
        ASSERT_FALSE(seen.frame.isEmpty()) << work;
        EXPECT_LE((seen.frame.center() - centre).manhattanLength(), 2)
            << work << ": the window's centre (" << seen.frame.center().x() << ", " << seen.frame.center().y()
            << ") is not the analysis window's (" << centre.x() << ", " << centre.y() << ")";
    }
}

// Once the codebook is closed, the status bar no longer names the survey
// data its analysis read: the next codebook's results would seem to come
// from them. Closed as a user closes it, through the Database menu.
TEST_F(DataBesideTheCodebook, ClosingTheCodebookTakesTheNameOfItsDataFromTheStatusBar)
{
    const QString standing = main->statusPanel1(); // the version, as the window loaded
    ASSERT_TRUE(standing.startsWith(QStringLiteral("Version: ")));
    auto* window = analysisWindow();
    ASSERT_TRUE(window);
    window->setCurrentTab(1);
    ASSERT_TRUE(main->statusPanel1().startsWith(QStringLiteral("Daten gelesen aus: ")));

    QMenuBar* bar = main->menuBar();
    QMenu* database = main->topMenu(QStringLiteral("mnFile"));
    ASSERT_TRUE(database);
    ASSERT_TRUE(test::userClick(bar, bar->actionGeometry(database->menuAction()).center()));
    ASSERT_EQ(QApplication::activePopupWidget(), database);
    boxes.queueAnswer(ui::vbYes); // "Wollen Sie die aktuelle Datenbank schließen ?"
    ASSERT_TRUE(test::userClick(database, database->actionGeometry(main->item(QStringLiteral("mnFileClose"))).center()));
    QCoreApplication::processEvents();

    ASSERT_EQ(boxes.pendingAnswers(), 0) << "the close question was asked";
    EXPECT_EQ(main->statusPanel2(), QStringLiteral("Keine Datenbankdateiauswahl"));
    EXPECT_EQ(main->statusPanel1(), standing) << main->statusPanel1().toStdString();
}

// The chart options command edits the active analysis window's chart, also
// when the user never double-clicked a chart; without a chart it says so
// instead of opening an empty dialog.
TEST_F(DataBesideTheCodebook, ChartOptionsServeTheActiveWindowsChartOrSayThereIsNone)
{
    const QString noChart = QStringLiteral("Es gibt kein Diagramm zum Bearbeiten. Zeigen Sie zuerst ein Diagramm in einem Auswertungsfenster.");

    // A browser window is active, no chart was ever chosen.
    EXPECT_FALSE(chartOptionsOpenedBy(*main));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().back().text, noChart);

    // An analysis window without a chart yet.
    auto* window = analysisWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(chartOptionsOpenedBy(*main));
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes().back().text, noChart);

    // Its chart on show: the dialog opens on it.
    window->setCurrentTab(2);
    ASSERT_TRUE(window->chartTab().chartShown());
    const auto view = chartOptionsOpenedBy(*main);
    ASSERT_TRUE(view);
    const analysis::ChartScene& scene = window->chartTab().chart()->chartScene();
    EXPECT_EQ(view->title, scene.chartTitle());
    EXPECT_GT(view->series, 0);
    EXPECT_EQ(view->series, scene.seriesCount());
    EXPECT_EQ(boxes.boxes().size(), 2);
}

// A message of the analysis window leaves the keys with the control it was
// about, in the analysis window, also once the desktop gives the frame its
// activation back after the box: a Ctrl+A then selects the filter text
// instead of opening a second analysis window from the browser.
TEST_F(DataBesideTheCodebook, AMessageLeavesTheKeysWithTheControlItWasAbout)
{
    using Kind = windows::AnalysisWindow::Kind;
    const struct {
        const char* name;
        Kind kind;
        const char* filter; // typed into the user filter; none: no filter
        const char* message;
        const char* control; // the control that has the keys after the box
    } cases[] = {
        {"a filter variable that does not exist", Kind::Frequency, "nosuchvar = 3", "nosuchvar nicht gefunden", "txtFilter"},
        {"a character a filter must not hold", Kind::Frequency, "gebiet = 1.5", "Unerlaubtes Zeichen: .", "txtFilter"},
        // A filter that is no condition: what is wrong in it, never the statement it becomes.
        {"a filter whose parenthesis is not closed", Kind::Frequency, "(gebiet = 1",
         "Eine Klammer „(“ wird nicht geschlossen.\nFilter: (gebiet = 1", "txtFilter"},
        {"a filter whose comparison lacks its value", Kind::Frequency, "gebiet =", "Nach „=“ fehlt ein Wert.\nFilter: gebiet =",
         "txtFilter"},
        {"a date in the filter that is no date", Kind::Frequency, "gebiet=#99#", "„#99#“ ist kein Datum.\nFilter: gebiet=#99#", "txtFilter"},
        {"a comparison without variables", Kind::Comparison, nullptr, "Bitte eine Variable auswählen", "dbcVariableUni"},
    };
    ui::QtMessageService realBoxes;
    const ui::ScopedMessageService scopedRealBoxes(realBoxes);
    QMdiArea* area = main->mdiArea();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = analysisWindow();
        ASSERT_TRUE(window);
        QCoreApplication::processEvents();
        // Where the (offscreen) screen shows all of it.
        window->parentWidget()->setGeometry(0, 0, 790, 620);
        QCoreApplication::processEvents();
        const auto option = [window](const char* name, int index) {
            for (auto* button : window->findChildren<QRadioButton*>(QString::fromLatin1(name)))
                if (index < 0 || button->property("ctrlIndex").toInt() == index)
                    return button;
            return static_cast<QRadioButton*>(nullptr);
        };
        test::clickWhereShown(option(c.kind == Kind::Comparison ? "Option5" : "Option1", -1));
        auto* filter = window->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
        ASSERT_TRUE(filter);
        if (c.filter) {
            test::clickWhereShown(option("optFilter", 2));
            test::clickWhereShown(filter);
            QTest::keyClicks(filter, QString::fromUtf8(c.filter));
        }

        // The user switches to the table; the box is answered with Enter,
        // whenever it shows (a run that reads the data first shows it later).
        QString shown;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&shown, &answer] {
            auto* box = qobject_cast<vty::ui::MessageBoxWindow*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            shown = box->text().text();
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        answer.start();
        auto* tabs = window->findChild<QTabBar*>(QStringLiteral("SSTab"));
        ASSERT_TRUE(tabs);
        const QPoint tab = tabs->mapToGlobal(tabs->tabRect(1).center());
        ASSERT_EQ(QApplication::widgetAt(tab), tabs);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->mapFromGlobal(tab));
        QCoreApplication::processEvents();
        answer.stop();
        EXPECT_EQ(shown, QString::fromUtf8(c.message));
        // The desktop activates the frame again, as window managers do once
        // a box has closed.
        main->activateWindow();
        QCoreApplication::processEvents();

        EXPECT_EQ(main->activeChild(), window);
        EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && focus->objectName() == QLatin1String(c.control))
            << (focus ? focus->objectName().toStdString() : std::string("no control")) << " has the keys";
        if (!c.filter)
            continue;
        const auto windows = area->subWindowList().size();
        QTest::keyClick(main->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(area->subWindowList().size(), windows) << "Ctrl+A opened a window";
        EXPECT_EQ(main->activeChild(), window);
        EXPECT_EQ(filter->selectedText(), QString::fromUtf8(c.filter));
    }
}
