// The localisation pass over a window built for the test, against a copy of
// the system database with the test's own rows.
#include "bindmount.h"
#include "codebooksession.h"
#include "ctrlprops.h"
#include "dboptions.h"
#include "scriptedmessageservice.h"
#include "waitcursor.h"
#include "programinfo.h"
#include "systemdb.h"
#include "testenv.h"
#include "texttable.h"
#include "dao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;

namespace {

// Gives each test its own database to read or write: the shipped system database is copied, the
// rows below are added to it, and the path of the copy is returned for setDatabaseName().
QString databaseWithRows()
{
    const QString dir = vty::test::scratchDir(u"ctrl"_s);
    const QString path = dir + u"/Vy.mdb"_s;
    QFile::copy(resourceFolder() + u"/Vy.mdb"_s, path);
    // QFile::copy hands the source's permissions on to the copy, so a read-only resource would
    // give a copy that the inserts below could not write.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    SystemDatabase db;
    db.open(path, true);
    // Columns are control type, control name, index, property, German text and English text. The
    // order matters for cmdGo, whose tool tip row comes before its caption row, and the missing
    // index 3 of cmbPick is the gap that ends its list.
    const char* rows[][6] = {
        {"Form", "frmTest", "", "Caption", "Testfenster", "Test window"},
        {"Label", "lblHello", "", "Caption", "Hallo", "Hello"},
        {"Label", "lblArray", "1", "Caption", "Element eins", "Element one"},
        {"Menu", "mnuFile", "", "Caption", "&Datei", "&File"},
        {"CommandButton", "cmdGo", "", "ToolTipText", "Los", "Go"},
        {"CommandButton", "cmdGo", "", "Caption", "Start", "Start"},
        {"ComboBox", "cmbPick", "1", "Caption", "eins", "one"},
        {"ComboBox", "cmbPick", "2", "Caption", "zwei", "two"},
        {"ComboBox", "cmbPick", "4", "Caption", "vier", "four"},
        {"ComboBox", "cmbUser", "1", "Caption", "x", "x"},
        {"SSTab", "tabMain", "1", "Caption", "Tabelle", "Table"},
        {"ListView", "lvList", "2", "Text", "Wert", "Value"},
        {"CheckBox", "chkNull", "", "Caption", nullptr, nullptr},
        {"Toolbar", "tbTest", "3", "ToolTipText", "Suchen", "Search"},
    };
    // An empty index string becomes Null and "1" becomes the number 1, so a control outside an
    // array differs from element 0 of one. A nullptr text becomes Null, not an empty string. The
    // form name is the same for each row and has to match the window's object name.
    for (const auto& r : rows)
        db.execute(u"INSERT INTO tblStat(FormName, CtrlTyp, CtrlName, [Index], Property, Deutsch, Englisch) "
                   "VALUES('frmTest', ?, ?, ?, ?, ?, ?)"_s,
                   {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]),
                    r[2][0] ? QVariant(QString::fromUtf8(r[2]).toInt()) : QVariant(), QString::fromUtf8(r[3]),
                    r[4] ? QVariant(QString::fromUtf8(r[4])) : QVariant(),
                    r[5] ? QVariant(QString::fromUtf8(r[5])) : QVariant()});
    return path;
}

// A window with one control for each rule of the pass. The window is declared first because the
// members after it take its address as parent; it also owns and deletes them. The design texts
// differ from the rows' texts, so a changed control can be told from one left alone.
struct TestForm {
    QMainWindow window;
    QLabel* hello = new QLabel(u"design"_s, &window);
    QLabel* noRow = new QLabel(u"design"_s, &window);
    QLabel* array0 = new QLabel(u"a0"_s, &window);
    QLabel* array1 = new QLabel(u"a1"_s, &window);
    QLabel* filled = new QLabel(u"filled by code"_s, &window);
    QPushButton* go = new QPushButton(u"Go design"_s, &window);
    QComboBox* pick = new QComboBox(&window);
    QComboBox* user = new QComboBox(&window);
    QCheckBox* nullText = new QCheckBox(u"kept"_s, &window);
    QTabWidget* tabs = new QTabWidget(&window);
    QTreeWidget* list = new QTreeWidget(&window);
    QToolBar* toolbar = new QToolBar(&window);
    QAction* first = nullptr;
    QAction* third = nullptr;
    QMenu* file = nullptr;
    QMenu* edit = nullptr;
    TestForm()
    {
        window.setObjectName(u"frmTest"_s);
        window.setWindowTitle(u"design title"_s);
        hello->setObjectName(u"lblHello"_s);
        noRow->setObjectName(u"lblNoRow"_s);
        // Both labels carry one object name, as elements of a control array; only the ctrlIndex
        // property tells them apart. The rows have a text for index 1 and none for index 0.
        for (QLabel* l : {array0, array1})
            l->setObjectName(u"lblArray"_s);
        array0->setProperty("ctrlIndex", 0);
        array1->setProperty("ctrlIndex", 1);
        filled->setObjectName(u"lblFilled"_s);
        // lblFilled has no row either, so without this property it would go blank as lblNoRow
        // does.
        filled->setProperty("vtyNoLocalise", true);
        go->setObjectName(u"cmdGo"_s);
        pick->setObjectName(u"cmbPick"_s);
        // The old entry shows that the pass replaces the list: were it kept, the count would be 3
        // and not 2.
        pick->addItems({u"old"_s});
        user->setObjectName(u"cmbUser"_s);
        // The tag keeps a user's own entries: cmbUser has a row for index 1, and still both
        // entries must stay.
        user->setProperty("Tag", u"user_defined"_s);
        user->addItems({u"mine"_s, u"yours"_s});
        nullText->setObjectName(u"chkNull"_s);
        tabs->setObjectName(u"tabMain"_s);
        // Tab rows count from 0, so the row with index 1 belongs to the second tab, "T1".
        tabs->addTab(new QWidget, u"Auswertung"_s);
        tabs->addTab(new QWidget, u"T1"_s);
        list->setObjectName(u"lvList"_s);
        // List columns count from 1, unlike tabs: the row with index 2 belongs to "B", which Qt
        // calls column 1.
        list->setHeaderLabels({u"A"_s, u"B"_s});
        toolbar->setObjectName(u"tbTest"_s);
        // Toolbar rows count from 1 and include the separator: "ODB" is 1, the separator 2 and "E"
        // 3, so the row with index 3 sets the tool tip of "E".
        first = toolbar->addAction(u"ODB"_s);
        toolbar->addSeparator();
        third = toolbar->addAction(u"E"_s);
        file = window.menuBar()->addMenu(u"File design"_s);
        file->setObjectName(u"mnuFile"_s);
        edit = window.menuBar()->addMenu(u"Edit design"_s);
        edit->setObjectName(u"mnuEdit"_s);
    }
};

} // namespace

// The parameter is the interface language code: 0 for German, 1 for English.
class CtrlPass : public ::testing::TestWithParam<int> {};

TEST_P(CtrlPass, SetsTextsByTypeAndName)
{
    // The language set next lives in this session only and is gone with it, so it can't leak into
    // later tests.
    ScopedSession fresh;
    session().setLanguage(vty::ui::fromUiCode(GetParam()));
    const bool en = GetParam() != 0;
    TestForm form;
    CCtrl ctrl;
    ctrl.setDatabaseName(databaseWithRows());
    ctrl.setCurrentForm(&form.window);
    ctrl.SetControlProps();
    EXPECT_EQ(ctrl.Status(), 0) << ctrl.ErrorMessage().toStdString();
    EXPECT_EQ(form.window.windowTitle(), en ? u"Test window"_s : u"Testfenster"_s);
    EXPECT_EQ(form.hello->text(), en ? u"Hello"_s : u"Hallo"_s);
    EXPECT_EQ(form.noRow->text(), QString());            // a label without a row goes blank
    EXPECT_EQ(form.array0->text(), QString());           // index 0 has no row
    EXPECT_EQ(form.array1->text(), en ? u"Element one"_s : u"Element eins"_s);
    EXPECT_EQ(form.filled->text(), u"filled by code"_s);
    EXPECT_EQ(form.file->title(), en ? u"&File"_s : u"&Datei"_s);
    EXPECT_EQ(form.edit->title(), u"Edit design"_s);     // a menu without a row keeps its text
    EXPECT_EQ(form.go->toolTip(), en ? u"Go"_s : u"Los"_s);
    EXPECT_EQ(form.go->text(), u"Go design"_s);          // the first row was the tool tip
    ASSERT_EQ(form.pick->count(), 2);                    // entries 1, 2; the gap ends the list
    EXPECT_EQ(form.pick->itemText(1), en ? u"two"_s : u"zwei"_s);
    EXPECT_EQ(form.user->count(), 2);
    EXPECT_EQ(form.nullText->text(), u"kept"_s);         // a Null text counts as no row
    EXPECT_EQ(form.tabs->tabText(1), en ? u"Table"_s : u"Tabelle"_s);
    EXPECT_EQ(form.tabs->tabText(0), u"Auswertung"_s);
    EXPECT_EQ(form.list->headerItem()->text(1), en ? u"Value"_s : u"Wert"_s);
    EXPECT_EQ(form.third->toolTip(), en ? u"Search"_s : u"Suchen"_s); // a separator counts as a button
    // An action without a tool tip of its own reports its text as one, so "ODB" means that the
    // pass set nothing here.
    EXPECT_EQ(form.first->toolTip(), u"ODB"_s);
    EXPECT_FALSE(QFile::exists(userFile(u"Ctrl.clf"_s)));
}

INSTANTIATE_TEST_SUITE_P(Languages, CtrlPass, ::testing::Values(0, 1));

// The trace of a pass is checked as every file the program writes: where
// "Ctrl.clf" in the user folder is a second hard link of the system database
// the pass reads, or a link to it, the pass sets its texts and writes no
// trace into the database, which keeps every byte.
TEST(CtrlPassTrace, NeverWritesIntoTheDatabaseThePassReads)
{
    ScopedSession fresh;
    for (const bool hardLink : {true, false}) {
        SCOPED_TRACE(hardLink ? "a second hard link" : "a link");
        const QString database = databaseWithRows();
        const QString trace = userFile(u"Ctrl.clf"_s);
        // A file left under this name would make the linking below fail, as neither call replaces
        // an existing one.
        QFile::remove(trace);
        if (hardLink)
            ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(trace).constData()), 0);
        else
            ASSERT_TRUE(QFile::link(database, trace));
        const QByteArray before = vty::test::readFile(database);
        // Two failed reads would both be empty and compare equal, so the comparison after the pass
        // would prove nothing.
        ASSERT_FALSE(before.isEmpty());
        TestForm form;
        CCtrl ctrl;
        ctrl.setDatabaseName(database);
        ctrl.setCurrentForm(&form.window);
        ctrl.SetControlProps();
        EXPECT_EQ(ctrl.Status(), 0) << ctrl.ErrorMessage().toStdString();
        // Shows that the pass really ran; a pass that gave up early would leave the database
        // unchanged too.
        EXPECT_NE(form.hello->text(), u"design"_s);
        EXPECT_EQ(vty::test::readFile(database), before);
        // Removes just the second name, not the database, so the next round can link again and no
        // trace file is left for tests that expect none.
        QFile::remove(trace);
    }
}

// The codebook the program has open is kept in write-ahead-log mode, and
// its -wal (with the program's commit, which stays there while another
// connection's read keeps it from being checkpointed) or its -shm (which
// SQLite has mapped) has a second hard link "Ctrl.clf" in the user folder,
// which the program reaches through a mirror with a device number of its
// own (a FUSE mirror, say): the pass sets its texts and writes no trace
// there, the log and its shared memory keep every byte, and the codebook
// reads on with the commit (a cut -shm would kill the program with SIGBUS,
// a cut -wal lose the commit).
TEST(CtrlPassTraceInAMountNamespace, NeverCutsTheOpenCodebooksLogOrSharedMemoryThroughAMirror)
{
    VTY_NEEDS_MOUNT_NAMESPACE();
    ScopedSession fresh;
    const QString systemTexts = databaseWithRows();
    for (const char* suffix : {"-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        const QString d = vty::test::scratchDir(u"ctrlmirror"_s);
        const QString codebook = d + u"/real/C.trvx"_s;
        ASSERT_TRUE(QDir().mkpath(d + u"/real/user"_s));
        ASSERT_TRUE(QDir(d).mkdir(u"mnt"_s));
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(codebook).constData(), &raw), SQLITE_OK);
        // Write-ahead-log mode is stored in the file, so the connection opened later uses it too.
        // Closing this sole connection moves "theirs" into the main file, which leaves the later
        // log with the program's commit alone.
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE t(a TEXT); INSERT INTO t VALUES('theirs');", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        // The same folder is now reached under two paths with different device numbers, so
        // comparing device and inode does not show that mnt/user/Ctrl.clf is the codebook's own
        // log.
        const vty::test::BindMount mirror(d + u"/real"_s, d + u"/mnt"_s, vty::test::BindMount::Device::OwnNumber);
        const auto seen = mirror.run([&] {
            qputenv("VANTRY_DATA", QFile::encodeName(d + u"/mnt/user"_s));
            const auto db = vty::dao::DBEngine::instance().openDatabase(codebook);
            sqlite3* reader = nullptr;
            sqlite3_open(QFile::encodeName(codebook).constData(), &reader);
            // BEGIN alone takes no lock; the SELECT starts the read. It has to come before the
            // UPDATE, so that the reader holds the older state and the commit stays in the -wal.
            sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM t;", nullptr, nullptr, nullptr);
            const auto readerEnds = qScopeGuard([reader] {
                sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(reader);
            });
            db->execute(u"UPDATE t SET a = 'ours'"_s);
            const QString part = codebook + QLatin1String(suffix);
            // Both names are given by their real paths because a hard link can't be made across
            // two mounts. The mirror then shows the new name in its user folder.
            if (::link(QFile::encodeName(part).constData(), QFile::encodeName(d + u"/real/user/Ctrl.clf"_s).constData()) != 0)
                return QByteArray("no link");
            const QByteArray before = vty::test::readFile(part);
            TestForm form;
            CCtrl ctrl;
            ctrl.setDatabaseName(systemTexts);
            ctrl.setCurrentForm(&form.window);
            ctrl.SetControlProps();
            // Compared before the query below, since reading through SQLite may itself change
            // marks in the -shm.
            const bool kept = !before.isEmpty() && vty::test::readFile(part) == before;
            const auto rows = db->openRecordset(u"SELECT a FROM t"_s);
            // The outcome is returned as one line of text, so a failed comparison shows at once
            // which part went wrong.
            return "status " + QByteArray::number(ctrl.Status()) + ", " + form.hello->text().toUtf8() + ", "
                + (kept ? "kept" : "changed") + ", reads " + rows->value(0).toString().toUtf8();
        });
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->toStdString(), "status 0, Hallo, kept, reads ours");
    }
}

TEST(CtrlPassFailures, MissingDatabaseLeavesTheDesignTexts)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ScopedSession fresh;
    TestForm form;
    CCtrl ctrl;
    ctrl.setDatabaseName(u"/nowhere/Vy.mdb"_s);
    ctrl.setCurrentForm(&form.window);
    ctrl.SetControlProps();
    EXPECT_EQ(ctrl.Status(), -1);
    EXPECT_EQ(ctrl.ErrorMessage(), u"Die Datenbankdatei /nowhere/Vy.mdb\r\nkonnte nicht gefunden werden!"_s);
    EXPECT_EQ(form.hello->text(), u"design"_s);
    // Here the database exists, so the missing form is the one thing left to report.
    CCtrl noForm;
    noForm.setDatabaseName(databaseWithRows());
    noForm.SetControlProps();
    EXPECT_EQ(noForm.ErrorMessage(), u"No Form defined"_s);
}

TEST(ControlTextMaintenance, UpdateCopiesEnglishTextsByIndexRule)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    const QString path = databaseWithRows();
    {
        SystemDatabase db;
        db.open(path, true);
        // Of these four, two count. lblHello matches the row whose index is Null as well, and
        // cmbPick 1 matches by number. lblArray 2 finds no such index in tblStat, and cmbPick 2
        // has a Null text, which must not wipe out "two".
        for (const char* values : {"'frmTest','Label','lblHello',NULL,'Caption','Hi'",
                                   "'frmTest','Label','lblArray',2,'Caption','wrong index'",
                                   "'frmTest','ComboBox','cmbPick',2,'Caption',NULL",
                                   "'frmTest','ComboBox','cmbPick',1,'Caption','uno'"})
            ASSERT_EQ(db.execute(u"INSERT INTO tblstatneu(formname, ctrltyp, ctrlname, [index], property, englisch) VALUES ("_s
                                 + QString::fromUtf8(values) + u")"_s),
                      1);
    }
    CCtrl ctrl;
    ctrl.setDatabaseName(path);
    EXPECT_EQ(ctrl.UpdateTblStat(), 2);
    EXPECT_EQ(presenter.boxes().back().text, u"Es wurden 2 Sätze aktualisiert"_s);
    SystemDatabase db;
    db.open(path, false);
    // Sorted by index, the rows of cmbPick are 1, 2 and 4, so entry 0 is the updated text and
    // entry 1 the one that had to stay.
    const auto rows = db.query(u"SELECT Englisch FROM tblStat WHERE FormName = 'frmTest' AND CtrlName = ? "
                               "ORDER BY [Index]"_s,
                               {u"cmbPick"_s});
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0][0].toString(), u"uno"_s);
    EXPECT_EQ((*rows)[1][0].toString(), u"two"_s);
}

TEST(ControlTextMaintenance, ExportWritesOneLinePerText)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    TestForm form;
    CCtrl ctrl;
    ctrl.setCurrentForm(&form.window);
    // With no file name set, the export goes to the user folder under the form's name, here
    // frmTest.txt. No database is needed, as the texts come from the window.
    ctrl.WriteCtrlProps();
    QFile file(userFile(u"frmTest.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Fields are number, form, type, name, index, property and text; the index stays empty for a
    // control outside an array. The menus follow the form directly, so mnuFile is number 2.
    EXPECT_EQ(lines[0], u" 1;frmTest;Form;frmTest;;Caption;design title"_s);
    EXPECT_TRUE(lines.contains(u" 2;frmTest;Menu;mnuFile;;Caption;File design"_s));
    EXPECT_EQ(presenter.boxes().back().title, u"Form frmTest"_s);
}

// Each export numbers five items: the form and four controls. The second therefore runs from 6 to
// 10, where txtNumber and txtBlank use up 7 and 8 without a line.
TEST(ControlTextMaintenance, SecondExportContinuesTheNumbersAndSkipsNumericTexts)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    QWidget form;
    form.setObjectName(u"frmSmall"_s);
    auto* number = new QLineEdit(u"42"_s, &form);
    number->setObjectName(u"txtNumber"_s);
    auto* blank = new QLineEdit(u"  "_s, &form);
    blank->setObjectName(u"txtBlank"_s);
    auto* word = new QLineEdit(u"Titel"_s, &form);
    word->setObjectName(u"txtWord"_s);
    auto* empty = new QLabel(&form);
    empty->setObjectName(u"lblEmpty"_s);
    const QString path = vty::test::scratchDir(u"export"_s) + u"/small.txt"_s;
    CCtrl ctrl;
    ctrl.setCurrentForm(&form);
    ctrl.setFileName(path);
    ctrl.WriteCtrlProps();
    // The same object must export twice, because it carries the number on from one call to the
    // next.
    ctrl.WriteCtrlProps();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    // Three lines, not six: the second export replaces the file and does not append to it. An
    // empty label still gets its line, while a blank text box gets none.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(u" 6;frmSmall;Form;"_s)); // the second export goes on from the first
    EXPECT_TRUE(lines.contains(u" 9;frmSmall;TextBox;txtWord;;Text;Titel"_s));
    EXPECT_TRUE(lines.contains(u" 10;frmSmall;Label;lblEmpty;;Caption;"_s));
}
