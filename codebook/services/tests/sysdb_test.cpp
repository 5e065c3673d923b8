// The system database as built from its sources: the user's copy, the text
// table, the stored settings, rows for every text in both languages, and
// what each of its users reports when the file is missing or damaged.
#include "cataloguerecord.h"
#include "codebooksession.h"
#include "ctrlprops.h"
#include "scriptedmessageservice.h"
#include "waitcursor.h"
#include "dao.h"
#include "programinfo.h"
#include "syssettings.h"
#include "systemdb.h"
#include "testenv.h"
#include "texttable.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;

namespace {

// Copies the shipped database into a scratch folder and returns the copy's path, so that a test
// can write without touching the shipped file. QFile::copy does not overwrite, so each test passes
// a folder name of its own.
QString freshCopy(const QString& name)
{
    const QString dir = vty::test::scratchDir(name);
    const QString path = dir + u"/Vy.mdb"_s;
    QFile::copy(resourceFolder() + u"/Vy.mdb"_s, path);
    // QFile::copy carries the source's permissions over. Setting them here keeps the copy writable
    // even where the shipped file is read-only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace

TEST(SystemDatabase, UserCopyIsMadeOnFirstUse)
{
    ASSERT_TRUE(QFileInfo(resourceFolder() + u"/Vy.mdb"_s).isFile());
    // A copy left by an earlier test would hide whether systemDatabasePath() makes one.
    QFile::remove(userFile(u"Vy.mdb"_s));
    const QString path = systemDatabasePath();
    EXPECT_EQ(path, userFile(u"Vy.mdb"_s));
    // isWritable() is false for a file that does not exist, so this checks both that the copy was
    // made and that it can be written.
    EXPECT_TRUE(QFileInfo(path).isWritable());
}

TEST(SystemDatabase, TextTableTranslatesFromTheShippedFile)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ScopedSession fresh;
    LoadTextTable();
    EXPECT_EQ(CTextObject().Status(), 0);
    EXPECT_GT(CTextObject().rowCount(), 20);
    // The test does not load again after the switch, so GetText has to pick the language when it
    // is called.
    session().setLanguage(vty::ui::Language::English);
    EXPECT_EQ(GetText(u"Fehler"_s), u"Error"_s);
    // The key is asked for with its trailing blank, while the expected answer has none.
    EXPECT_EQ(GetText(u"Auswertung "_s), u"Analysis"_s);
    EXPECT_TRUE(presenter.boxes().isEmpty());
}

TEST(SystemDatabase, EveryRowHasBothLanguages)
{
    SystemDatabase db;
    ASSERT_EQ(db.open(resourceFolder() + u"/Vy.mdb"_s, false), SystemDatabaseOpening::Opened);
    const auto texts = db.storedQuery(u"qdfTblText"_s);
    // The assertion has to stop the test here, because the loop dereferences the result.
    ASSERT_TRUE(texts);
    // Column 0 names the failing row in the output and column 1 is the text checked; it is
    // trimmed, so a text of blanks alone counts as missing.
    for (const SqlRow& row : *texts)
        EXPECT_FALSE(row[1].toString().trimmed().isEmpty()) << row[0].toString().toStdString();
    const auto controls = db.query(u"SELECT FormName, CtrlName, Deutsch, Englisch FROM tblStat"_s);
    ASSERT_TRUE(controls);
    // The indexes follow the SELECT list: 1 is CtrlName, 2 is Deutsch and 3 is Englisch. Changing
    // the list means changing them too.
    for (const SqlRow& row : *controls) {
        EXPECT_FALSE(row[2].toString().isEmpty()) << row[1].toString().toStdString();
        EXPECT_FALSE(row[3].toString().isEmpty()) << row[1].toString().toStdString();
    }
}

TEST(SysSettings, ShippedDefaultsThenStoredValues)
{
    CSys sys;
    sys.setDatabaseName(freshCopy(u"sys1"_s));
    EXPECT_EQ(sys.GetLanguage(), 0);
    EXPECT_EQ(sys.GetFormStatus(), 1);
    // Both settings are stored as the opposite of what was just read (language 0 to 1, form status
    // 1 to 0), so a write without effect shows up when they are read back.
    sys.SetLanguage(1);
    sys.SetFormStatus(0);
    EXPECT_EQ(sys.Status(), 0);
    EXPECT_EQ(sys.GetLanguage(), 1);
    EXPECT_EQ(sys.GetFormStatus(), 0);
}

TEST(SysSettings, MissingRowIsAddedWhenStored)
{
    const QString path = freshCopy(u"sys2"_s);
    {
        SystemDatabase db;
        ASSERT_EQ(db.open(path, true), SystemDatabaseOpening::Opened);
        // The count of 2 pins the shipped table to one row for each setting. The enclosing block
        // ends the life of this connection before CSys uses the same file.
        ASSERT_EQ(db.execute(u"DELETE FROM sys"_s), 2);
    }
    CSys sys;
    sys.setDatabaseName(path);
    EXPECT_EQ(sys.GetLanguage(), 0); // no row: the default
    // With the row gone, an update alone would change nothing and the next read would still give
    // 0. Only an added row makes it 1.
    sys.SetLanguage(1);
    EXPECT_EQ(sys.Status(), 0);
    EXPECT_EQ(sys.GetLanguage(), 1);
}

TEST(SysSettings, MissingFileGivesDefaultsAndItsMessage)
{
    ScopedSession fresh;
    CSys sys;
    sys.setDatabaseName(u"/nowhere/Vy.mdb"_s);
    // The getters return their defaults (form status 1, language 0) on failure too, so a caller
    // can tell a failure from a stored value only by Status().
    EXPECT_EQ(sys.GetFormStatus(), 1);
    EXPECT_EQ(sys.Status(), -1);
    EXPECT_EQ(sys.ErrorMessage(), u"Die Datenbankdatei /nowhere/Vy.mdb\r\nkonnte nicht gefunden werden!"_s);
    EXPECT_EQ(sys.GetLanguage(), 0);
}

TEST(SysSettings, DamagedFileIsAFailureWithTheDefault)
{
    const QString dir = vty::test::scratchDir(u"sys3"_s);
    QFile file(dir + u"/Vy.mdb"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    // Closing writes out the buffered bytes before CSys opens the file by its name.
    file.close();
    CSys sys;
    sys.setDatabaseName(file.fileName());
    EXPECT_EQ(sys.GetFormStatus(), 1);
    EXPECT_EQ(sys.Status(), -1);
    // A file that exists but is no database is reported with the name of the failing procedure,
    // unlike the "could not be found" message for a missing one.
    EXPECT_TRUE(sys.ErrorMessage().startsWith(u"Fehler bei: m_GetFormStatus"_s));
    sys.SetLanguage(1);
    EXPECT_EQ(sys.Status(), -1);
}

namespace {

// What one user of the system database reports after trying to open it.
struct Report {
    qint16 status = 0;
    QString message;
};

using SystemDatabaseUser = std::function<Report(const QString& path)>;

// Loads into a CText of its own instead of the shared CTextObject(), so the path under test is set
// on this object alone.
Report textTable(const QString& path)
{
    CText table;
    table.setDatabaseName(path);
    table.LoadTextTable();
    return {table.Status(), table.ErrorMessage()};
}

Report settingRead(const QString& path)
{
    CSys sys;
    sys.setDatabaseName(path);
    // The value is dropped because it would be the default anyway; the report consists of the
    // status and the message.
    sys.GetLanguage();
    return {sys.Status(), sys.ErrorMessage()};
}

Report settingWrite(const QString& path)
{
    CSys sys;
    sys.setDatabaseName(path);
    sys.SetFormStatus(0);
    return {sys.Status(), sys.ErrorMessage()};
}

Report controlTexts(const QString& path)
{
    QWidget form;
    form.setObjectName(u"frmTest"_s);
    // Declared after the form and so destroyed before it, which keeps the pointer given to
    // setCurrentForm valid for the whole life of ctrl.
    CCtrl ctrl;
    ctrl.setDatabaseName(path);
    ctrl.setCurrentForm(&form);
    ctrl.SetControlProps();
    return {ctrl.Status(), ctrl.ErrorMessage()};
}

QString damagedFile()
{
    QFile file(vty::test::scratchDir(u"sysdamaged"_s) + u"/Vy.mdb"_s);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    // The name is copied into the result before the QFile is destroyed; its destructor then
    // flushes and closes the file, so the caller gets a finished one.
    return file.fileName();
}

} // namespace

TEST(SystemDatabase, EveryUserReportsAMissingOrDamagedFileAsItsPartSays)
{
    const QString missing = u"/nowhere/Vy.mdb"_s;
    const QString damaged = damagedFile();
    // Built in the format the loop below gives each box: text, buttons and icon, parted by "|".
    // The text is the description with 3049 directly after it.
    const QString cannotOpenBox = errorDescription(3049) + u"3049|"_s
        + QString::number(int(vty::ui::Buttons::OK)) + u"|"_s + QString::number(int(vty::ui::Icon::None));
    struct Case {
        const char* user;
        SystemDatabaseUser use;
        qint16 language;
        QString path;
        QString message;
        QStringList boxes;
    };
    // For a damaged file the two settings cases expect the UI language and the procedure's name,
    // e.g. language 1 and SetFormStatus give "Error at: m_SetFormStatus" with number 3049. The
    // text table expects the English sentence even with language 0. A missing file is reported in
    // the UI language by each user tried with it.
    const Case cases[] = {
        {"text table", textTable, 0, missing, u"Die Datenbankdatei /nowhere/Vy.mdb\r\nkonnte nicht gefunden werden!"_s, {}},
        {"text table", textTable, 1, missing, u"The Database-File /nowhere/Vy.mdb\r\ncould not be found!"_s, {}},
        // The text table alone first shows the error's standard description
        // and number in a plain box.
        {"text table", textTable, 0, damaged, u"The Database "_s + damaged + u"\r\ncould not be opened!"_s, {cannotOpenBox}},
        {"setting read", settingRead, 0, missing, u"Die Datenbankdatei /nowhere/Vy.mdb\r\nkonnte nicht gefunden werden!"_s, {}},
        {"setting read", settingRead, 1, missing, u"The Database-File /nowhere/Vy.mdb\r\ncould not be found!"_s, {}},
        {"setting read", settingRead, 0, damaged,
         u"Fehler bei: m_GetLanguage\r\nFehlernummer: 3049\r\nFehlerbezeichnung:\r\n"_s + errorDescription(3049, vty::ui::Language::German), {}},
        {"setting write", settingWrite, 1, damaged,
         u"Error at: m_SetFormStatus\r\nErrorNumber: 3049\r\nErrorDescription:\r\n"_s + errorDescription(3049, vty::ui::Language::English), {}},
        {"control texts", controlTexts, 0, missing, u"Die Datenbankdatei /nowhere/Vy.mdb\r\nkonnte nicht gefunden werden!"_s, {}},
        {"control texts", controlTexts, 1, missing, u"The Database-File /nowhere/Vy.mdb\r\ncould not be found!"_s, {}},
        {"control texts", controlTexts, 1, damaged, u"The Database "_s + damaged + u"\r\ncould not be opened!"_s, {}},
    };
    for (const Case& c : cases) {
        // A new message service and session for each case keep boxes and language from carrying
        // over into the next one.
        vty::ui::ScriptedMessageService presenter;
        vty::ui::ScopedMessageService scopedPresenter{presenter};
        ScopedSession fresh;
        session().setLanguage(vty::ui::fromUiCode(c.language));
        const Report report = c.use(c.path);
        QStringList boxes;
        for (const auto& box : presenter.boxes())
            boxes << box.text + u"|"_s + QString::number(int(box.buttons)) + u"|"_s + QString::number(int(box.icon));
        // All cases fail on the same source lines, so the output has to name the user, the path
        // and the language.
        const std::string where = std::string(c.user) + " " + c.path.toStdString() + " UI " + std::to_string(c.language);
        EXPECT_EQ(report.status, -1) << where;
        EXPECT_EQ(report.message.toStdString(), c.message.toStdString()) << where;
        // An empty list joins to an empty string, while a recorded box adds at least its
        // separators. A case with no expected boxes therefore fails as soon as one is shown.
        EXPECT_EQ(boxes.join(u"\n"_s).toStdString(), c.boxes.join(u"\n"_s).toStdString()) << where;
    }
}

TEST(SysSettings, ModuleProceduresUseTheUserCopy)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    // Without a user copy the procedures have to start from a newly made one, whatever earlier
    // tests stored.
    QFile::remove(userFile(u"Vy.mdb"_s));
    ScopedSession fresh;
    SaveSysSettings(vty::ui::Language::English, 0);
    EXPECT_EQ(vty::ui::uiCode(session().language()), 1);
    EXPECT_EQ(GetFormStatus(), 0);
    SetLanguage(vty::ui::Language::German);
    EXPECT_EQ(vty::ui::uiCode(session().language()), 0);
    SetFormStatus(1);
    EXPECT_EQ(GetFormStatus(), 1);
    EXPECT_TRUE(presenter.boxes().isEmpty());
    // The procedures must leave no wait cursor behind once they have returned.
    EXPECT_FALSE(vty::ui::MousePointer::isHourglass());
}

TEST(SystemDatabase, AnOlderUserCopyDoesNotHideNewTexts)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    const QString copy = systemDatabasePath();
    {
        SystemDatabase db;
        ASSERT_EQ(db.open(copy, true), SystemDatabaseOpening::Opened);
        // Rows must really have been deleted, or the lookup below would succeed from the user copy
        // and prove nothing.
        ASSERT_GT(db.execute(u"DELETE FROM tblText"_s), 0);
    }
    ScopedSession fresh;
    // Loaded only after the deletion. The translation is still found, so it cannot come from the
    // emptied user copy.
    LoadTextTable();
    session().setLanguage(vty::ui::Language::English);
    EXPECT_EQ(GetText(u"Fehler"_s), u"Error"_s);
    // Later tests would otherwise go on with a user copy that has no texts.
    QFile::remove(copy);
}

TEST(SystemDatabase, DatabaseLayerReadsItsTablesAndStoredQueries)
{
    auto db = vty::dao::DBEngine::instance().openDatabase(resourceFolder() + u"/Vy.mdb"_s, false, true);
    // A stored query is opened by its name, just as a table is.
    auto language = db->openRecordset(u"qdfSysLanguage"_s, vty::dao::dbOpenSnapshot);
    ASSERT_FALSE(language->eof());
    EXPECT_EQ(language->value(u"wert"_s).toInt(), 0);
    auto form = db->openRecordset(u"qdfSysForm"_s, vty::dao::dbOpenSnapshot);
    EXPECT_EQ(form->value(u"wert"_s).toInt(), 1);
    auto texts = db->openRecordset(u"qdfTblText"_s, vty::dao::dbOpenSnapshot);
    EXPECT_GT(texts->recordCount(), 20);
    auto controls = db->openRecordset(u"select Englisch from tblStat where FormName = 'frmmain' and CtrlTyp = 'Menu' "
                                      "and CtrlName = 'mnFile'"_s,
                                      vty::dao::dbOpenSnapshot);
    ASSERT_FALSE(controls->eof());
    EXPECT_EQ(controls->value(0).toString(), u"&Database"_s);
    bool found = false;
    // Once true, found stays true, so the table's position does not matter. The name is compared
    // with its exact case.
    for (int i = 0; i < db->tableDefs().count(); ++i)
        found = found || db->tableDefs().item(i)->name() == u"tblstatneu"_s;
    EXPECT_TRUE(found);
    db->close();
}

TEST(SystemDatabase, ItsTablesRecordTheirFieldsAsTheLayerRecordsTheSameFields)
{
    // A copy is needed because the test adds tables to the database.
    auto db = vty::dao::DBEngine::instance().openDatabase(freshCopy(u"catalogue"_s));
    for (const QString& table : {u"tblStat"_s, u"tblstatneu"_s, u"tblText"_s, u"sys"_s}) {
        // Makes a second table, such as sys_again, through the database layer. Its recorded fields
        // are then the measure for those the shipped table came with.
        vty::test::remakeThroughLayer(*db, table, table + u"_again"_s);
        EXPECT_EQ(vty::test::recordedFields(*db, table).join(u","_s).toStdString(),
                  vty::test::recordedFields(*db, table + u"_again"_s).join(u","_s).toStdString());
    }
    // A setting without a name is refused, as its Required rule says.
    auto settings = db->openRecordset(u"sys"_s);
    // Only wert is filled in, so the new record reaches update() without its name.
    settings->addNew();
    settings->setValue(u"wert"_s, 5);
    // Stays 0 if update() throws nothing, so a record wrongly accepted fails the comparison below.
    int refused = 0;
    try {
        settings->update();
    } catch (const vty::dao::DaoError& error) {
        refused = error.number();
    }
    EXPECT_EQ(refused, vty::dao::err::FieldRequired);
    db->close();
}
