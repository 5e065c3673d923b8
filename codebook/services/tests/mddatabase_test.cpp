// Opening and closing codebook databases: database options and view table
// for the kinds of options table a database can have, the recordset opener
// and its log, link removal at close.
#include "dao.h"
#include "daoerror.h"
#include "craftedsample.h"
#include "dboptions.h"
#include "codebooksession.h"
#include "errhandler.h"
#include "filepermissions.h"
#include "jetfiles.h"
#include "longpath.h"
#include "messagelanguage.h"
#include "mddatabase.h"
#include "options.h"
#include "programinfo.h"
#include "runtimeerror.h"
#include "scriptedmessageservice.h"
#include "testenv.h"
#include "sqlpeer.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;
using vty::dao::DBEngine;

namespace {

// Members are built in the order written and destroyed in reverse, so the box service stands
// before it is installed and is uninstalled before it goes. TearDown runs before any member is
// destroyed, so the database is still closed with the session and the scripted boxes in place.
struct Fixture : ::testing::Test {
    ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped{boxes};
    // GoogleTest builds a new Fixture for each test, but this folder name is the same for all of
    // them. File names such as a.trvx therefore recur from test to test, and helpers remove a file
    // before they make it.
    QString dir = vty::test::scratchDir(u"mddatabase"_s);

    // Both logs go to the scratch folder, where the tests below look for them: one checks that
    // Daojet.log exists, another reads the file at ErrHandler().Destination().
    void SetUp() override
    {
        ErrHandler().setDestination(dir + u"/Error.log"_s);
        ErrHandler().setDatabaseLogPath(dir + u"/Daojet.log"_s);
    }
    // GoogleTest calls this even after an ASSERT has ended a test early, so no codebook stays open
    // into the next test.
    void TearDown() override
    {
        StudyDatabase().CloseDatabase();
    }

    // A codebook with the given option rows (nullptr = Null); noOptions
    // leaves the options table out.
    QString codebook(const QString& name, const std::vector<std::pair<const char*, const char*>>& rows,
                     bool options = true, bool study = true)
    {
        // A test may ask for the same name more than once, as the loop over the endings does with
        // first.trvx. Removing the file first makes each call start from an empty database; the
        // caller must have closed the earlier one.
        const QString path = dir + u"/"_s + name;
        QFile::remove(path);
        auto db = DBEngine::instance().createDatabase(path);
        // This table stays empty; its presence alone matters. With it and no options table a
        // codebook opens with the default view, and with neither table the file is refused.
        if (study)
            db->execute(u"CREATE TABLE tkey_Study(id_StudyNo TEXT COLLATE NOCASE, dt_StudyTitle TEXT COLLATE NOCASE)"_s);
        // An empty list of rows with options left at true still creates the table, which is a
        // different case from having no options table at all.
        if (options) {
            db->execute(u"CREATE TABLE tsys_Options(dt_OptionName TEXT COLLATE NOCASE, dt_OptionValue TEXT COLLATE NOCASE)"_s);
            // Values are bound to the placeholders rather than written into the SQL, so a nullptr
            // can become an invalid QVariant, which is stored as Null.
            // BadRowsAreSkippedWithOneMessage needs such a row, one whose option name is Null.
            for (const auto& [n, v] : rows)
                db->execute(u"INSERT INTO tsys_Options VALUES(?, ?)"_s,
                            {n ? QVariant(QString::fromUtf8(n)) : QVariant(), v ? QVariant(QString::fromUtf8(v)) : QVariant()});
        }
        // Closed before the path is returned, so that the open under test meets a file this helper
        // no longer holds.
        db->close();
        return path;
    }

    // Runs statements on a closed codebook file.
    static void addTo(const QString& path, const QStringList& statements)
    {
        // The statements go straight to the database layer and run in list order. Tests use this
        // between codebook() and OpenQKDatabase, so the program first sees the file with these
        // changes in it.
        auto db = DBEngine::instance().openDatabase(path);
        for (const QString& statement : statements)
            db->execute(statement);
        db->close();
    }
};

// Twelve rows. The tests that count the records of tsys_Options expect exactly 12, so adding or
// removing a row here means changing those numbers too. The first view alone has a type, and the
// tables Study, Topic and Place give the trees their query names, such as qry_TopicVariable.
const std::vector<std::pair<const char*, const char*>> kThreeViews{
    {"NumberOfFrmExplorers", "3"}, {"frmExplorer1Name", "Studien"},   {"frmExplorer1Table", "Study"},
    {"frmExplorer1Type", "1"},      {"frmExplorer2Name", "Themen"},    {"frmExplorer2Table", "Topic"},
    {"frmExplorer3Name", "Orte"},   {"frmExplorer3Table", "Place"},    {"ShowVarGroupInfo", "1"},
    {"OpenFrmExplorerAtStart", "2"}, {"RemoveTableLinksOnExitDB", "1"}, {"DefaultEnglishContents", "1"}};

} // namespace

TEST_F(Fixture, OptionsTableIsRead)
{
    ASSERT_EQ(OpenQKDatabase(codebook(u"a.trvx"_s, kThreeViews)), 1);
    EXPECT_EQ(databaseOptions().NumberOfFrmExplorers, 3);
    EXPECT_EQ(databaseOptions().OpenFrmExplorerAtStart, 2);
    EXPECT_TRUE(databaseOptions().ShowVarGroupInfo);
    // The row DefaultEnglishContents ends up in the program's options(), not in databaseOptions()
    // like the others, which is why a later codebook does not reset it.
    EXPECT_TRUE(options().EnglishLanguage);
    // Views are numbered from 1, as in the option names: at(2) is built from the frmExplorer2
    // rows.
    EXPECT_EQ(viewTable().at(2).table, u"Topic"_s);
    EXPECT_EQ(viewTable().at(1).type, u"1"_s);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(StudyDatabase().State(), 1);
    EXPECT_TRUE(StudyDatabase().Database().endsWith(u"a.trvx"_s));
}

TEST_F(Fixture, SecondDatabaseKeepsNothingOfTheFirst)
{
    ASSERT_EQ(OpenQKDatabase(codebook(u"a.trvx"_s, kThreeViews)), 1);
    // Opening the first codebook has set this to true. It is put back by hand so that the last
    // check shows the second codebook, which has no DefaultEnglishContents row, leaves the
    // program's option alone.
    options().EnglishLanguage = false;
    ASSERT_EQ(OpenQKDatabase(codebook(u"b.trvx"_s, {{"frmExplorer1Name", "Kat"}, {"frmExplorer1Table", "Kat"}})), 1);
    // The second codebook has no NumberOfFrmExplorers row, so a 3 here would be a leftover of the
    // first one.
    EXPECT_EQ(databaseOptions().NumberOfFrmExplorers, 1);
    EXPECT_EQ(viewTable().count(), 1);
    EXPECT_EQ(viewTable().at(1).name, u"Kat"_s);
    EXPECT_FALSE(databaseOptions().ShowVarGroupInfo);
    EXPECT_FALSE(databaseOptions().RemoveTableLinksOnExitDB);
    EXPECT_EQ(databaseOptions().OpenFrmExplorerAtStart, 0);
    EXPECT_FALSE(options().EnglishLanguage);
}

// However a codebook ends (closed, or given up for a file that does not
// open), nothing of it is left: no views, no database options, no file
// name; and the next codebook shows its own options, not the first one's.
TEST_F(Fixture, NothingOfACodebookOutlivesItsClose)
{
    const QString junk = dir + u"/junk.trvx"_s;
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A run of one letter has no SQLite file header, so the file exists and can be read but is no
    // database.
    file.write(QByteArray(8192, 'j'));
    file.close();
    const QString noCodebook = codebook(u"nocodebook.trvx"_s, {}, false, false);
    const QString next = codebook(u"next.trvx"_s, {{"frmExplorer1Name", "Kat"}, {"frmExplorer1Table", "Kat"}});
    // Each ending is a way to lose the open codebook: an explicit close, or an attempt to open
    // something else that fails. The lambdas hold references to the paths above, so those must
    // outlive the loop.
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"close", [] { CloseDataBase(); }},
        {"missing file", [&] { OpenQKDatabase(dir + u"/none.trvx"_s); }},
        {"no codebook", [&] { OpenQKDatabase(noCodebook); }},
        {"no database", [&] { OpenQKDatabase(junk); }},
        {"no database, silently", [&] { OpenLastDataBase(junk); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        // The codebook is made anew and opened in each round, so each ending starts from three
        // views and options that are set. Without that, the zeros checked below would prove
        // nothing.
        ASSERT_EQ(OpenQKDatabase(codebook(u"first.trvx"_s, kThreeViews)), 1);
        // Taken before the ending, because CurrentDatabase() is null afterwards and the old
        // database could no longer be asked whether it is open.
        const auto first = StudyDatabase().CurrentDatabase();
        end();
        EXPECT_FALSE(first->isOpen());
        EXPECT_EQ(StudyDatabase().State(), 0);
        EXPECT_EQ(StudyDatabase().CurrentDatabase(), nullptr);
        // With no codebook open, Database() gives this sentence instead of an empty string, so a
        // caller cannot tell the closed state by testing for an empty name.
        EXPECT_EQ(StudyDatabase().Database(), u"Keine Datenbankdatei ausgewählt"_s);
        EXPECT_EQ(viewTable().count(), 0);
        EXPECT_EQ(databaseOptions().NumberOfFrmExplorers, 0);
        EXPECT_EQ(databaseOptions().OpenFrmExplorerAtStart, 0);
        EXPECT_FALSE(databaseOptions().ShowVarGroupInfo);
        EXPECT_FALSE(databaseOptions().RemoveTableLinksOnExitDB);

        // Opening another codebook right after the ending shows that the state was reset and not
        // merely hidden: one view and no start view, where the first codebook had three views and
        // start view 2.
        ASSERT_EQ(OpenQKDatabase(next), 1);
        ASSERT_EQ(viewTable().count(), 1);
        EXPECT_EQ(viewTable().at(1).name, u"Kat"_s);
        EXPECT_FALSE(databaseOptions().ShowVarGroupInfo);
        EXPECT_EQ(databaseOptions().OpenFrmExplorerAtStart, 0);
        CloseDataBase();
    }
}

TEST_F(Fixture, StudyTableWithoutOptionsGetsTheDefaultViewOnEitherWay)
{
    const QString path = codebook(u"c.trvx"_s, {}, false, true);
    // The two functions have the same signature, which lets one loop take both. The second pass
    // opens the same path while the first pass's codebook is still open.
    for (auto open : {&OpenQKDatabase, &OpenLastDataBase}) {
        // Cleared by hand so that the view counted below comes from this pass and not from the one
        // before.
        viewTable().clear();
        ASSERT_EQ(open(path), 1);
        EXPECT_EQ(viewTable().count(), 1);
        EXPECT_EQ(viewTable().at(1).name, u"Studien"_s);
        EXPECT_EQ(viewTable().at(1).nameEnglish, u"Studies"_s);
        // Without an options table the removal of links is on. A codebook that has the table but
        // lacks this row gets false, as SecondDatabaseKeepsNothingOfTheFirst checks.
        EXPECT_TRUE(databaseOptions().RemoveTableLinksOnExitDB);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()); // no failed query of a missing options table
}

TEST_F(Fixture, ADatabaseWithNeitherTableIsNoCodebookAndIsRefused)
{
    // A valid codebook is opened first so that State() being 0 below shows two things: the other
    // file was not opened, and the refusal did not leave the old codebook open either.
    ASSERT_EQ(OpenQKDatabase(codebook(u"a.trvx"_s, kThreeViews)), 1);
    const QString other = codebook(u"d.trvx"_s, {}, false, false);
    boxes.clear();
    EXPECT_EQ(OpenQKDatabase(other), 0);
    EXPECT_EQ(StudyDatabase().State(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, u"Die Datei %1 ist keine Codebook-Datenbank und wird nicht geöffnet."_s.arg(other));
    EXPECT_EQ(OpenLastDataBase(other), 0);
}

// A second main program opens a codebook that a backup with its own log
// was restored over while another program holds the old file: refused, in
// the layer's one plain sentence naming what keeps it and what ends it,
// once, never the error box of the open; once that program lets go, the
// backup opens.
TEST_F(Fixture, ABackupRestoredBesideAProgramThatHoldsTheOldFileIsSaidPlainlyOnce)
{
    const QString path = codebook(u"restored.trvx"_s, kThreeViews);
    EXPECT_EQ(vty::test::SqlPeer(path).sql(u"PRAGMA journal_mode=WAL"_s), QStringList{u"wal"_s});
    vty::test::SqlPeer holder(path);
    // Opening the file is not enough to hold it: SQLite touches the database and its -shm file at
    // the first read. This query makes the peer a real holder before the backup is put in place.
    holder.sql(u"SELECT count(*) FROM tkey_Study"_s);
    // An ASSERT that fails inside a helper ends only the helper. This macro ends the test as well,
    // so the checks below do not run on a backup that was only half restored.
    ASSERT_NO_FATAL_FAILURE(vty::test::restoreWithItsOwnLog(path, u"INSERT INTO tkey_Study VALUES('S1', 'Gesichert')"_s));
    boxes.clear();
    EXPECT_EQ(OpenQKDatabase(path), 0);
    ASSERT_EQ(boxes.boxes().size(), 1);
    const QString said = boxes.boxes()[0].text;
    EXPECT_TRUE(said.contains(u"(-shm)"_s) && said.contains(QDir::toNativeSeparators(path))) << said.toStdString();
    // These pieces would give away the general error box: its procedure tag, error numbers, or
    // wording that the file is in use. One of them in the text means the plain sentence was
    // bypassed.
    for (const QString& raw : {u"[CDatabase"_s, u"3045"_s, u"3197"_s, u"verwendet"_s, u"in use"_s})
        EXPECT_FALSE(said.contains(raw)) << said.toStdString();
    holder.kill();
    boxes.clear();
    EXPECT_EQ(OpenQKDatabase(path), 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A name that leads to what cannot be read as a codebook is said as what
// it leads to, in the interface language, and nothing is opened: a folder
// that does not exist, a folder, a file this user may not read, a codebook
// in write-ahead-log mode in a read-only folder without its -wal and -shm, a
// damaged codebook.
// File permissions hold for root too here.
TEST_F(Fixture, EveryNameIsSaidForWhatItLeadsTo)
{
    // Read and execute for everyone, write for nobody. A folder needs the execute right to be
    // entered at all, so without it the test would meet an unreachable file and not a read-only
    // place.
    constexpr QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QString walFolder = dir + u"/readonly"_s;
    // Gives the owner the write right back however the test ends, a failed ASSERT included, so
    // that the folder can be changed or emptied again afterwards.
    const auto writable = qScopeGuard([&] { QFile::setPermissions(walFolder, readOnly | QFileDevice::WriteOwner); });
    struct Case {
        const char* what;
        // Builds the file and returns its path. It is called in the loop and not while the table
        // is set up, so each case changes the disk only when its turn comes.
        std::function<QString()> make;
        QString german;
        QString english;
    };
    const Case cases[] = {
        {"a folder that does not exist", [&] { return dir + u"/Gone/a.trvx"_s; },
         u"Die Datei %1 kann nicht geöffnet werden: ihr Ordner %2 existiert nicht."_s,
         u"The file %1 cannot be opened: its folder %2 does not exist."_s},
        {"a folder",
         [&] {
             // EXPECT is used in these lambdas because ASSERT contains a plain return, which does
             // not compile in a function that returns a QString.
             EXPECT_TRUE(QDir().mkpath(dir + u"/Folder.trvx"_s));
             return dir + u"/Folder.trvx"_s;
         },
         u"%1 ist ein Ordner, keine Codebook-Datenbank."_s, u"%1 is a folder, not a codebook database."_s},
        {"a file this user may not read",
         [&] {
             const QString path = codebook(u"unreadable.trvx"_s, kThreeViews);
             // Setting only the write right takes the read right away, the owner's included. The
             // file is still there and still counts as a file, which matters for the number of
             // boxes expected below.
             EXPECT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
             return path;
         },
         u"Die Datei %1 kann nicht gelesen werden: es fehlt die Berechtigung, sie zu lesen."_s,
         u"The file %1 cannot be read: there is no permission to read it."_s},
        {"a codebook in write-ahead-log mode in a read-only folder without its -wal and -shm",
         [&] {
             const QString path = codebook(u"wal.trvx"_s, kThreeViews);
             EXPECT_TRUE(QDir().mkpath(walFolder));
             const QString moved = walFolder + u"/wal.trvx"_s;
             // The order counts: moving the file in and switching its journal mode both write to
             // the folder, so the folder is made read-only last.
             EXPECT_TRUE(QFile::rename(path, moved));
             vty::test::craft(moved, u"PRAGMA journal_mode=WAL"_s);
             EXPECT_TRUE(QFile::setPermissions(walFolder, readOnly));
             return moved;
         },
         u"Die Datei %1 kann nicht gelesen werden: ihr Ort ist schreibgeschützt, und eine Datenbank im Write-Ahead-Log-Modus "
         u"kann dort ohne ihre Dateien -wal und -shm nicht gelesen werden."_s,
         u"The file %1 cannot be read: its place is read-only, and a database in write-ahead-log mode cannot be read there "
         u"without its -wal and -shm files."_s},
        {"a damaged codebook (its first 4 KiB)",
         [&] {
             const QString path = vty::test::craftedSample(u"mddatabase-damaged"_s, {});
             // The SQLite header at the start of the file survives the cut, and with it the page
             // count it records. The file is therefore recognised as a database, but one that is
             // shorter than it claims to be.
             vty::test::writeFile(path, vty::test::readFile(path).left(4096));
             return path;
         },
         u"Die Datei %1 kann nicht gelesen werden: sie ist eine beschädigte Datenbank, kürzer, als ihre erste Seite sagt."_s,
         u"The file %1 cannot be read: it is a damaged database, shorter than its first page says it is."_s},
        {"a codebook whose path is longer than a database's may be",
         [&] {
             // The canonical path is taken because the bytes are counted on the path itself; a
             // symbolic link in the scratch path would make the resolved length differ from the
             // one built here.
             QString folder = QFileInfo(dir).canonicalFilePath();
             // The length the folder must have: one byte over the limit for the whole path, less
             // the 7 bytes of /a.trvx.
             const int bytes = vty::dao::longestDatabasePath() + 1 - int(u"/a.trvx"_s.size());
             // Each pass adds a slash and a name of 1 to 200 letters, each one byte in UTF-8. With
             // 450 bytes to go, the passes add 201, 201 and 48. The cap keeps each name within
             // what file systems allow, and the lower bound of 1 prevents an empty name.
             while (folder.toUtf8().size() < bytes)
                 folder += u'/' + QString(std::min(200, std::max(1, bytes - int(folder.toUtf8().size()) - 1)), u'p');
             EXPECT_TRUE(QDir().mkpath(folder));
             const QString path = folder + u"/a.trvx"_s;
             // The case is meant to sit exactly one byte past the limit, so the length the loop
             // reached is checked and not assumed.
             EXPECT_EQ(path.toUtf8().size(), vty::dao::longestDatabasePath() + 1);
             // The codebook is made under a short name and then moved, since the finished path is
             // over the length the database layer accepts.
             EXPECT_TRUE(QFile::rename(codebook(u"long.trvx"_s, kThreeViews), path));
             return path;
         },
         u"Die Datei %1 kann nicht geöffnet werden: ihr Pfad ist zu lang (%2 Bytes; der Pfad einer Datenbank darf höchstens %3 "
         u"Bytes haben). Verschieben Sie sie in einen Ordner mit kürzerem Pfad."_s
             .arg(u"%1"_s, QString::number(vty::dao::longestDatabasePath() + 1), QString::number(vty::dao::longestDatabasePath())),
         u"The file %1 cannot be opened: its path is too long (%2 bytes; the path of a database may have at most %3 bytes). "
         u"Move it to a folder with a shorter path."_s
             .arg(u"%1"_s, QString::number(vty::dao::longestDatabasePath() + 1), QString::number(vty::dao::longestDatabasePath()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called once per case, before the permission object below exists, so the files are built
        // with ordinary rights. Both languages then use the same path.
        const QString path = c.make();
        for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
            session().setLanguage(language);
            boxes.clear();
            // Lives to the end of this language pass only, so the make() of the next case is free
            // to write again.
            const vty::test::FilePermissionsHold permissions; // root too
            EXPECT_EQ(OpenQKDatabase(path), 0);
            EXPECT_EQ(OpenLastDataBase(path), 0);
            EXPECT_EQ(StudyDatabase().State(), 0);
            // Fills %1 with the path. The case of the overlong path has already filled in its two
            // byte counts and put the text %1 back in the first place, so that it can be completed
            // here like the others.
            QString said = (language == vty::ui::Language::German ? c.german : c.english).arg(path);
            // Only the message about the missing folder still has a second placeholder at this
            // point; it takes the folder's path.
            if (said.contains(u"%2"_s))
                said = said.arg(QFileInfo(path).absolutePath());
            // OpenQKDatabase reports each of these names, while OpenLastDataBase speaks up only
            // where the name is a file. The missing folder and the folder therefore give one box,
            // and the unreadable file gives two with the same text.
            EXPECT_EQ(boxes.boxes().size(), 1 + (QFileInfo(path).isFile() ? 1 : 0)) << "the last database too, where it is a file";
            for (const auto& box : boxes.boxes())
                EXPECT_EQ(box.text.toStdString(), said.toStdString());
        }
    }
    session().setLanguage(vty::ui::Language::German);
}

// A codebook that holds a table the program reads as what may never end
// (an endless view of its own, a stored query of a cross join), or a view
// of its own in place of a category tree's stored query, is refused at
// open with one message in the interface language; nothing of it is
// opened. The sample opens.
// A codebook at a path longer than a database's may have, and at one longer
// than the system resolves at all, is said as a path too long by name,
// through a short link and relatively from its folder, naming the long path
// with its own bytes; never as a file not found or in use. One of the
// longest path that opens opens however it is reached.
TEST_F(Fixture, APathTooLongToOpenIsSaidAsALongPathHoweverItIsReached)
{
    const int longest = vty::dao::longestDatabasePath();
    const QString source = vty::test::craftedSample(u"mddatabase-long-source"_s, {});
    // The first two lengths lie on either side of the limit: at the first the codebook must open,
    // and one byte more must be refused.
    for (const int bytes : {longest, longest + 1, 4100}) {
        // Each length gets its own folder, so the links and copies of one length cannot be taken
        // for those of another.
        const QString base = vty::test::scratchDir(u"mddatabase-long%1"_s.arg(bytes));
        const QString path = vty::test::copyToPathOfBytes(base, bytes, {source});
        for (const vty::test::Reach reach : vty::test::kEveryReach) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes " + vty::test::reachName(reach));
            const QString name = vty::test::nameFor(reach, path, base, u"Link.trvx"_s);
            // Filled only for the relative name, which has a meaning only from the codebook's
            // folder. Being an optional declared outside the if, it lasts through both language
            // passes and ends with this way of reaching the file.
            std::optional<vty::test::InFolderOf> inFolder;
            if (reach == vty::test::Reach::Relative)
                inFolder.emplace(path);
            for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
                session().setLanguage(language);
                boxes.clear();
                if (bytes == longest) {
                    EXPECT_EQ(OpenQKDatabase(name), 1);
                    EXPECT_TRUE(boxes.boxes().isEmpty());
                    // Closed at once, so that the second language performs a real open of its own.
                    CloseDataBase();
                    continue;
                }
                EXPECT_EQ(OpenQKDatabase(name), 0);
                EXPECT_EQ(StudyDatabase().State(), 0);
                // All three placeholders are filled by one arg() call below, which does not search
                // the inserted texts again. The first takes path and not name: through a link or a
                // relative name, the message must still give the long path that is the cause.
                const QString said = language == vty::ui::Language::German
                    ? u"Die Datei %1 kann nicht geöffnet werden: ihr Pfad ist zu lang (%2 Bytes; der Pfad einer Datenbank darf "
                      u"höchstens %3 Bytes haben). Verschieben Sie sie in einen Ordner mit kürzerem Pfad."_s
                    : u"The file %1 cannot be opened: its path is too long (%2 bytes; the path of a database may have at most %3 "
                      u"bytes). Move it to a folder with a shorter path."_s;
                ASSERT_EQ(boxes.boxes().size(), 1);
                EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
                          said.arg(path, QString::number(bytes), QString::number(longest)).toStdString());
            }
        }
    }
    session().setLanguage(vty::ui::Language::German);
}

// A codebook name typed with ".." after a symbolic link to a folder opens
// the codebook the system finds there (".." goes up from where the link
// leads, at every ".." after it), by an absolute and a relative name, without a word; the file of
// that name beside the link (a database that is no codebook) is never
// opened.
TEST_F(Fixture, ANameWithDotDotAfterALinkOpensTheCodebookTheSystemFinds)
{
    const QString source = vty::test::craftedSample(u"mddatabase-dotdot-source"_s, {});
    // Canonical, because the name of the opened database is compared below with a path built from
    // this base, and a link further up would make the two differ.
    const QString base = QFileInfo(vty::test::scratchDir(u"mddatabase-dotdot"_s)).canonicalFilePath();
    // The link leads to real/sub. The system reads link/../Sample.trvx as real/sub, up to real,
    // then real/Sample.trvx; link/sub2/../../Sample.trvx arrives there too. Shortening the names
    // as mere text would give Sample.trvx directly under the base in both cases.
    ASSERT_TRUE(QDir().mkpath(base + u"/real/sub/sub2"_s));
    ASSERT_TRUE(QFile::copy(source, base + u"/real/Sample.trvx"_s));
    // The target of a symbolic link is read from the folder that holds the link, so real/sub means
    // the folder beside it, whatever the current folder is.
    ASSERT_TRUE(QFile::link(u"real/sub"_s, base + u"/link"_s));
    const QString beside = codebook(u"dotdot-beside.trvx"_s, {}, false, false);
    // The decoy lies just where a textual shortening of the names would lead. It has neither the
    // study nor the options table, so opening it would be refused with a box and not pass
    // unnoticed.
    ASSERT_TRUE(QFile::copy(beside, base + u"/Sample.trvx"_s));
    // Makes the base the starting point for the passes with an empty prefix; the absolute names do
    // not depend on it.
    const vty::test::InFolderOf inBase(base + u"/Sample.trvx"_s);
    for (const QString& prefix : {base + u"/"_s, QString()}) {
        for (const QString& name : {u"link/../Sample.trvx"_s, u"link/sub2/../../Sample.trvx"_s}) {
            SCOPED_TRACE((prefix.isEmpty() ? "relative " : "absolute ") + name.toStdString());
            boxes.clear();
            EXPECT_EQ(OpenQKDatabase(prefix + name), 1);
            EXPECT_TRUE(boxes.boxes().isEmpty());
            ASSERT_TRUE(StudyDatabase().CurrentDatabase());
            // A successful open alone does not say which of the two files was taken; the
            // database's own name does.
            EXPECT_EQ(StudyDatabase().CurrentDatabase()->name().toStdString(), (base + u"/real/Sample.trvx"_s).toStdString());
            CloseDataBase();
        }
    }
}

TEST_F(Fixture, ACodebookHoldingWhatMayNeverEndWhereATableIsReadIsRefusedAtOpen)
{
    // Moves the real table aside and puts a view under its name. For tkey_Variable the rows end up
    // in tkey_Variable_x, and the view joins them with a recursion that has no end condition, so
    // reading it to the end would never finish.
    const auto endlessView = [](const QString& table) {
        return u"ALTER TABLE %1 RENAME TO %1_x; CREATE VIEW %1 AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) "
               u"SELECT x.* FROM r, %1_x x;"_s.arg(table);
    };
    // The label is a std::string and not a literal, because the cases added for the catalogue
    // columns put theirs together at run time.
    struct Case {
        std::string what;
        QString sql;
        QString german; // empty: the codebook opens
        QString english;
    };
    // A vector, since the loop after it appends one case for each catalogue column that is cut
    // out. Each message keeps %1 for the path, which is known only once the file has been crafted.
    std::vector<Case> cases = {
        {"the sample", {}, {}, {}},
        {"tkey_Variable as an endless view", endlessView(u"tkey_Variable"_s),
         u"Die Codebook-Datenbank %1 enthält tkey_Variable als Sicht, nicht als Tabelle, und wird nicht geöffnet."_s,
         u"The codebook database %1 holds tkey_Variable as a view, not as a table, and is not opened."_s},
        {"trel_VariableTopic as an endless view", endlessView(u"trel_VariableTopic"_s),
         u"Die Codebook-Datenbank %1 enthält trel_VariableTopic als Sicht, nicht als Tabelle, und wird nicht geöffnet."_s,
         u"The codebook database %1 holds trel_VariableTopic as a view, not as a table, and is not opened."_s},
        {"tkey_Study as a stored query",
         u"ALTER TABLE tkey_Study RENAME TO tkey_Study_x; INSERT INTO MSysVtyQueries(Name, Seq, SQL) "
         u"VALUES('tkey_Study', 99, 'SELECT a.* FROM tkey_Study_x a, tkey_Variable b, tkey_Value c')"_s,
         u"Die Codebook-Datenbank %1 enthält tkey_Study als gespeicherte Abfrage, nicht als Tabelle, und wird nicht geöffnet."_s,
         u"The codebook database %1 holds tkey_Study as a stored query, not as a table, and is not opened."_s},
        {"qry_TopicVariable as an endless view",
         u"DELETE FROM MSysVtyQueries WHERE Name = 'qry_TopicVariable'; CREATE VIEW qry_TopicVariable AS WITH RECURSIVE "
         u"r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT n AS fid FROM r;"_s,
         u"Die Codebook-Datenbank %1 enthält qry_TopicVariable als Sicht, nicht als gespeicherte Abfrage, und wird nicht geöffnet."_s,
         u"The codebook database %1 holds qry_TopicVariable as a view, not as a stored query, and is not opened."_s},
        // The database layer's own catalogue, read at every open: said as
        // the layer says it, plainly, never as the error box.
        {"the stored queries' list as a table of a missing module",
         u"ALTER TABLE MSysVtyQueries RENAME TO MSysVtyQueries_x; PRAGMA writable_schema=ON; INSERT INTO sqlite_master(type, name, "
         u"tbl_name, rootpage, sql) VALUES('table', 'MSysVtyQueries', 'MSysVtyQueries', 0, 'CREATE VIRTUAL TABLE MSysVtyQueries "
         u"USING vty_nowhere(a)'); PRAGMA writable_schema=OFF;"_s,
         u"Die Datei '%1' enthält 'MSysVtyQueries' als virtuelle Tabelle, nicht als Tabelle, und wird nicht gelesen."_s,
         u"The file '%1' holds 'MSysVtyQueries' as a virtual table, not as a table, and is not read."_s},
        // A tree's stored query that cannot run is named, its SQL never shown.
        {"qry_TopicVariable of malformed SQL", u"UPDATE MSysVtyQueries SET SQL = 'SELECT FROM WHERE ((' WHERE Name = 'qry_TopicVariable'"_s,
         u"Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage qry_TopicVariable, deren SQL nicht gültig ist, und wird nicht "
         u"geöffnet."_s,
         u"The codebook database %1 holds the stored query qry_TopicVariable, whose SQL is not valid, and is not opened."_s},
        {"qry_TopicVariable naming a field no table has",
         u"UPDATE MSysVtyQueries SET SQL = replace(SQL, 'tkey_Variable.dt_VarLabel', 'tkey_Variable.dt_Gone') "
         u"WHERE Name = 'qry_TopicVariable'"_s,
         u"Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage qry_TopicVariable, die ein Feld nennt, das keine ihrer "
         u"Tabellen hat, und wird nicht geöffnet."_s,
         u"The codebook database %1 holds the stored query qry_TopicVariable, which names a field that none of its tables has, "
         u"and is not opened."_s},
    };
    // Each of the layer's catalogue tables without each of its columns.
    for (const vty::test::CutColumn& cut : vty::test::catalogueTablesWithoutAColumn())
        cases.push_back({(cut.table + u" without "_s + cut.column).toStdString(), cut.sql,
                         u"Die Datei '%1' enthält '%2' ohne ihre Spalte '%3' und wird nicht gelesen."_s.arg(u"%1"_s, cut.table, cut.column),
                         u"The file '%1' holds '%2' without its column '%3', and is not read."_s.arg(u"%1"_s, cut.table, cut.column)});
    // The database layer speaks the interface language, as the program has it.
    vty::ui::setMessageLanguage([] { return session().language(); });
    // The language function is set for the whole program and not for this test, so it is taken
    // back on every way out, a failed ASSERT included.
    const auto spoken = qScopeGuard([] { vty::ui::setMessageLanguage({}); });
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The running number gives each case a file of its own. The first case has no SQL, so it
        // opens the sample unchanged and shows that the refusals below come from the crafted
        // changes.
        const QString path = vty::test::craftedSample(u"mddatabase-crafted-%1"_s.arg(++made), c.sql);
        // The crafting SQL has no percent sign of its own, so one found here can only be a
        // placeholder that was not filled.
        ASSERT_FALSE(c.sql.contains(u"%"_s)) << "a placeholder left in the crafting SQL";
        for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
            session().setLanguage(language);
            boxes.clear();
            if (c.german.isEmpty()) {
                EXPECT_EQ(OpenQKDatabase(path), 1);
                EXPECT_EQ(StudyDatabase().State(), 1);
                EXPECT_EQ(viewTable().count(), 3);
                EXPECT_TRUE(boxes.boxes().isEmpty());
                CloseDataBase();
                continue;
            }
            EXPECT_EQ(OpenQKDatabase(path), 0);
            EXPECT_EQ(StudyDatabase().State(), 0);
            EXPECT_EQ(StudyDatabase().CurrentDatabase(), nullptr);
            // The sample has opened with three views before, so zero here also shows that a
            // refused codebook leaves no views behind, its own or earlier ones.
            EXPECT_EQ(viewTable().count(), 0);
            ASSERT_EQ(boxes.boxes().size(), 1);
            EXPECT_EQ(boxes.boxes()[0].text, (language == vty::ui::Language::German ? c.german : c.english).arg(path));
        }
    }
    session().setLanguage(vty::ui::Language::German);
}

TEST_F(Fixture, StoredQueriesThatAreNoJetSqlAreNamedOnceAndSkipped)
{
    // The two queries differ only in a stray closing bracket in qryBroken. The doubled quotes are
    // SQL quoting inside a text value: what is stored reads 'x'.
    const QString path = codebook(u"q.trvx"_s, kThreeViews);
    // Written past the layer, as a crafted file would hold them.
    addTo(path, {u"INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qryBroken', 1, 'SELECT id_StudyNo) & ''x'' FROM tkey_Study')"_s,
                 u"INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qryFine', 2, 'SELECT id_StudyNo & ''x'' FROM tkey_Study')"_s});
    boxes.clear();
    ASSERT_EQ(OpenQKDatabase(path), 1);
    // One box for the whole open, and its exact text lists qryBroken alone; qryFine would appear
    // here if it had been rejected too.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text,
              u"Diese gespeicherten Abfragen der Datenbank können nicht ausgeführt werden und werden übergangen:\nqryBroken"_s);
    EXPECT_EQ(viewTable().count(), 3); // the codebook itself opens as usual
}

TEST_F(Fixture, EachCategoryTreeGetsItsVariableQueryWhenItLacksOne)
{
    const QString path = codebook(u"v.trvx"_s, kThreeViews);
    // This gives the Topic tree what its query joins. No trel_VariablePlace is created, so the
    // Place tree has nothing to build a query from. It must happen before the open, since the open
    // adds the missing queries.
    addTo(path, {u"CREATE TABLE trel_VariableTopic(fid INTEGER, fi_StudyNo TEXT, fi_VariableNo TEXT)"_s,
                 u"CREATE TABLE tkey_Variable(id_VarName TEXT, fi_StudyNo TEXT, dt_Position INTEGER)"_s});
    ASSERT_EQ(OpenQKDatabase(path), 1);
    auto db = StudyDatabase().CurrentDatabase();
    // Topic has its tables, Place has none; the study tree needs no query.
    EXPECT_TRUE(db->queryDefs().contains(u"qry_TopicVariable"_s));
    EXPECT_FALSE(db->queryDefs().contains(u"qry_PlaceVariable"_s));
    EXPECT_FALSE(db->queryDefs().contains(u"qry_StudyVariable"_s));
    // Being listed does not prove that a query runs, so it is opened as well. It has eighteen
    // fields although the two tables made here have only three columns each.
    EXPECT_EQ(db->openRecordset(u"qry_TopicVariable"_s)->fields().count(), 18);
}

TEST_F(Fixture, BadRowsAreSkippedWithOneMessage)
{
    // Two kinds of bad row: one whose option name is Null, and a first view whose table name
    // contains a space. The second view is sound and must survive them.
    ASSERT_EQ(OpenQKDatabase(codebook(u"e.trvx"_s, {{nullptr, "1"}, {"NumberOfFrmExplorers", "2"},
                                                    {"frmExplorer1Name", "A"}, {"frmExplorer1Table", "A B"},
                                                    {"frmExplorer2Name", "C"}, {"frmExplorer2Table", "C_1"}})),
              1);
    EXPECT_EQ(viewTable().count(), 1);
    // The surviving view was frmExplorer2 in the file but is number 1 here: views that are skipped
    // leave no gap in the numbering.
    EXPECT_EQ(viewTable().at(1).table, u"C_1"_s);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(u"„A B“"_s));
}

TEST_F(Fixture, MissingFile)
{
    // The silent way comes first, so the empty list of boxes can be checked before OpenQKDatabase
    // adds its message about the same missing file.
    EXPECT_EQ(OpenLastDataBase(dir + u"/none.trvx"_s), 0);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(OpenQKDatabase(dir + u"/none.trvx"_s), 0);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text,
              u"Die Datenbankdatei: \r\n"_s + dir + u"/none.trvx\r\nkann nicht gefunden werden."_s);
    EXPECT_EQ(StudyDatabase().State(), 0);
    EXPECT_EQ(StudyDatabase().Database(), u"Keine Datenbankdatei ausgewählt"_s);
}

// A name whose symbolic links lead round in a loop, or a file's name used
// as a folder's, is said to be so.
TEST_F(Fixture, ANameThatLeadsToNoFileSaysWhy)
{
    // A symbolic link may point to a name that does not exist yet, so the first can be made before
    // the second. Together they lead loop1 to loop2 and back to loop1, and no file is ever
    // reached.
    ASSERT_TRUE(QFile::link(dir + u"/loop2.trvx"_s, dir + u"/loop1.trvx"_s));
    ASSERT_TRUE(QFile::link(dir + u"/loop1.trvx"_s, dir + u"/loop2.trvx"_s));
    const QString file = codebook(u"f.trvx"_s, {});
    // Each entry holds the name to open and the end of the message expected for it. The second
    // name is an existing codebook with a slash after it, which makes the file stand where a
    // folder should.
    const std::pair<QString, QString> cases[] = {
        {dir + u"/loop1.trvx"_s, u"ist eine Schleife symbolischer Verknüpfungen."_s},
        {file + u"/"_s, u"kann nicht gefunden werden: "_s + file + u" ist eine Datei, kein Ordner."_s},
    };
    for (const auto& [name, said] : cases) {
        boxes.clear();
        EXPECT_EQ(OpenQKDatabase(name), 0);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(), (u"Die Datenbankdatei: \r\n"_s + name + u"\r\n"_s + said).toStdString());
    }
}

TEST_F(Fixture, FileThatIsNoDatabaseStaysClosedAndIsReported)
{
    QFile file(dir + u"/junk.trvx"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'j'));
    file.close();
    EXPECT_EQ(OpenQKDatabase(file.fileName()), 0);
    EXPECT_EQ(StudyDatabase().State(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1);
    // Unlike a missing file, this failure is reported through the general error box, recognisable
    // by the procedure tag in its text.
    EXPECT_TRUE(boxes.boxes()[0].text.contains(u"[CDatabase.OpenQKDatabase]"_s));
    EXPECT_TRUE(QFile::exists(dir + u"/Daojet.log"_s));
    // A depth of 0 shows that the failing path has left nothing standing in the error handler.
    EXPECT_EQ(ErrHandler().depth(), 0);
}

TEST_F(Fixture, RecordsetOpener)
{
    ASSERT_EQ(OpenQKDatabase(codebook(u"f.trvx"_s, kThreeViews)), 1);
    CDaoPersistance persistance;
    // Set by the test so that the call below has something to undo: GetRecordset puts the pointer
    // back even when it is given no database, and returns null without a box.
    vty::ui::MousePointer::setHourglass();
    EXPECT_EQ(persistance.GetRecordset(u"SELECT * FROM tsys_Options"_s, nullptr), nullptr);
    EXPECT_FALSE(vty::ui::MousePointer::isHourglass());
    EXPECT_TRUE(boxes.boxes().isEmpty());

    auto all = persistance.GetRecordset(u"SELECT * FROM tsys_Options"_s, StudyDatabase().CurrentDatabase());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->recordCount(), 12);
    EXPECT_EQ(all->absolutePosition(), 0);
    // A query without a hit gives a recordset that is at its beginning and its end at once. Null
    // is kept for a failure, so callers have to tell the two apart.
    auto none = persistance.GetRecordset(u"SELECT * FROM tsys_Options WHERE dt_OptionName = ?"_s, {u"x"_s},
                                         StudyDatabase().CurrentDatabase());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->bof() && none->eof());

    // Removed first, so that the lines counted below come from the one failing statement that
    // follows.
    QFile::remove(userFile(u"Sql.log"_s));
    EXPECT_EQ(persistance.GetRecordset(u"SELECT * FROM tkey_Missing"_s, StudyDatabase().CurrentDatabase()), nullptr);
    EXPECT_EQ(persistance.SqlString(), u"SELECT * FROM tkey_Missing"_s);
    QFile log(userFile(u"Sql.log"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    // The failure writes two lines, the second being the statement itself. Splitting without empty
    // parts drops the rest after the last line break, which would otherwise count as a third.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], u"SELECT * FROM tkey_Missing"_s);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(u"[CDaoPersistance.GetRecordset]"_s));
}

TEST_F(Fixture, TableExistIgnoresCase)
{
    ASSERT_EQ(OpenQKDatabase(codebook(u"g.trvx"_s, kThreeViews)), 1);
    EXPECT_TRUE(StudyDatabase().TableExist(u"TSYS_OPTIONS"_s));
    // codebook() creates only the study and options tables, so this name is missing in any
    // spelling.
    EXPECT_FALSE(StudyDatabase().TableExist(u"tkey_Variable"_s));
}

TEST_F(Fixture, CloseRemovesLinksWhenTheDatabaseAsksForIt)
{
    const QString dataPath = dir + u"/data.mdb"_s;
    QFile::remove(dataPath);
    {
        auto data = DBEngine::instance().createDatabase(dataPath);
        data->execute(u"CREATE TABLE s1(v INTEGER)"_s);
        data->close();
    }
    // Adds a linked table S1_1 that stands for s1 in data.mdb. The connection and the source table
    // are set before the definition is appended, so it enters the file as a complete link.
    auto link = [&](const QString& file, const QString& name) {
        auto db = DBEngine::instance().openDatabase(file);
        auto table = db->createTableDef(name);
        table->setConnect(u";DATABASE="_s + dataPath);
        table->setSourceTableName(u"s1"_s);
        db->tableDefs().append(table);
        db->close();
    };
    // The two codebooks differ only in the value of this option, so a different outcome for their
    // links can come from nothing else.
    const QString keep = codebook(u"keep.trvx"_s, {{"RemoveTableLinksOnExitDB", "0"}});
    const QString drop = codebook(u"drop.trvx"_s, {{"RemoveTableLinksOnExitDB", "1"}});
    // The user's stat.mdb gets the same link. It is looked at only after both codebooks have been
    // closed, so the test shows that its link is gone, not which close removed it.
    const QString stat = userFile(u"stat.mdb"_s);
    QFile::remove(stat);
    DBEngine::instance().createDatabase(stat)->close();
    for (const QString& file : {keep, drop, stat})
        link(file, u"S1_1"_s);

    ASSERT_EQ(OpenQKDatabase(keep), 1);
    CloseDataBase();
    ASSERT_EQ(OpenQKDatabase(drop), 1);
    CloseDataBase();
    // Opens the file directly in the database layer, after the program has closed it, so the
    // answer is what is stored on disk and not what the program remembers.
    auto hasLink = [](const QString& file) {
        auto db = DBEngine::instance().openDatabase(file);
        bool found = false;
        for (int i = 0; i < db->tableDefs().count(); ++i)
            found = found || db->tableDefs().item(i)->name() == u"S1_1"_s;
        db->close();
        return found;
    };
    EXPECT_TRUE(hasLink(keep));
    EXPECT_FALSE(hasLink(drop));
    EXPECT_FALSE(hasLink(stat));
    EXPECT_EQ(StudyDatabase().State(), 0);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Fixture, FileExistsTakesTheNameAsItStands)
{
    const QString path = codebook(u"h.trvx"_s, {});
    // On Unix a leading dot hides a file from ordinary folder listings, so a check that searched
    // the folder could miss it.
    QFile hidden(dir + u"/.hidden.trvx"_s);
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    EXPECT_TRUE(FileExists(path));
    EXPECT_TRUE(FileExists(hidden.fileName()));
    // The folder does hold files that match this pattern. The answer must still be false, because
    // the star is taken as a character of the name.
    EXPECT_FALSE(FileExists(dir + u"/*.trvx"_s));
    EXPECT_FALSE(FileExists(dir));
    EXPECT_FALSE(FileExists(QString()));
}

TEST_F(Fixture, JetCodebookOpensAsItsConvertedCopy)
{
    // No tool writes Jet files: the Access sample with one table renamed (to
    // a name of the same length) stands in for a Jet codebook.
    QFile sample(vty::test::fixture(u"jet/nwind.mdb"_s));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // Must come before the open: the handler is what turns the Jet file into the converted copy
    // that is then opened.
    installJetFileHandler(progressWindow());
    const QString jet = dir + u"/Dates.mdb"_s;
    QFile::remove(jet);
    QFile::remove(dir + u"/Dates-vantry.trvx"_s);
    // Both names have ten characters, so the replacement shifts no byte and the structure of the
    // file stays intact. The new name is the study table's, which makes the file count as a
    // codebook.
    vty::test::writeFile(jet, sample.readAll().replace("Categories", "tkey_Study"));
    ASSERT_EQ(OpenQKDatabase(jet), 1);
    EXPECT_TRUE(QFile::exists(dir + u"/Dates-vantry.trvx"_s));
    ASSERT_EQ(boxes.boxes().size(), 1); // the user is told which file is open
    EXPECT_TRUE(boxes.boxes()[0].text.contains(u"Dates-vantry.trvx"_s));
    EXPECT_EQ(viewTable().count(), 1); // the one study view of a codebook without options
    // The codebook is closed first and the handler removed after it. The handler belongs to the
    // one shared engine and would otherwise stay in force for the tests that follow.
    StudyDatabase().CloseDatabase();
    vty::dao::DBEngine::instance().setForeignFileHandler({});
}

TEST_F(Fixture, TheLastHandlerReportsWhatNoCommandCaughtAndLeavesNothingHalfWritten)
{
    ASSERT_EQ(OpenQKDatabase(codebook(u"last.trvx"_s, kThreeViews)), 1);
    vty::dao::Workspace* workspace = StudyDatabase().CurrentWorkspace();
    const QString tag = u"[frmAuswertung.MouseButtonRelease]"_s;
    // A failure of the database layer, one of the program, and a throw of
    // no exception class: each is reported in a box and the log, the open
    // transaction is rolled back, and the program goes on.
    const std::function<void()> failures[] = {
        [] { throw vty::dao::DaoError({3027, u"Cannot update. Database or object is read-only."_s, u"DAO.Database"_s}); },
        [] { throw vty::ui::RuntimeError(91); },
        [] { throw 42; },
    };
    for (const auto& fail : failures) {
        boxes.clear();
        // The log is removed in each round, so the check after the loop reads the entry of the
        // last failure alone, the thrown number, which has no message of its own.
        QFile::remove(ErrHandler().Destination());
        // The body deletes every option row inside a transaction and then throws, so its return of
        // true is not reached. A result of false therefore means that the handler caught the
        // exception.
        const bool delivered = runUnderLastHandler(
            [&] {
                workspace->beginTrans();
                StudyDatabase().CurrentDatabase()->execute(u"DELETE FROM tsys_Options"_s);
                fail();
                return true;
            },
            [&] { return tag; });
        EXPECT_FALSE(delivered);
        EXPECT_EQ(workspace->transactionDepth(), 0);
        // All twelve rows are back. The depth of 0 alone would also fit a transaction that had
        // been committed; the row count shows it was rolled back.
        EXPECT_EQ(StudyDatabase().CurrentDatabase()->openRecordset(u"tsys_Options"_s)->recordCount(), 12);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_TRUE(boxes.boxes()[0].text.contains(tag)) << boxes.boxes()[0].text.toStdString();
        EXPECT_EQ(ErrHandler().depth(), 0);
    }
    EXPECT_TRUE(vty::test::readFile(ErrHandler().Destination()).contains("Error Procedure: [frmAuswertung.MouseButtonRelease]"));
    // When nothing is thrown, the result of the body is passed through unchanged.
    EXPECT_TRUE(runUnderLastHandler([] { return true; }, [] { return QString(); }));
}

TEST_F(Fixture, AbortOfAStepRollsBackTheOpenTransaction)
{
    ASSERT_EQ(OpenQKDatabase(codebook(u"t.trvx"_s, kThreeViews)), 1);
    vty::dao::Workspace* workspace = StudyDatabase().CurrentWorkspace();
    session().setErrorTrapping(true);
    // The answer has to be queued before the step runs, because the box that asks for it comes up
    // inside runStep.
    boxes.queueAnswer(vty::ui::vbAbort);
    // The step fails between beginTrans and any commit, which is the state an abort has to clear
    // up. runStep returns false and does not let the exception through to the test.
    const bool finished = runStep([&] {
        workspace->beginTrans();
        StudyDatabase().CurrentDatabase()->execute(u"DELETE FROM tsys_Options"_s);
        throw vty::ui::RuntimeError(5);
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(workspace->transactionDepth(), 0);
    auto rows = StudyDatabase().CurrentDatabase()->openRecordset(u"tsys_Options"_s);
    // The twelve rows of kThreeViews are there again, so the deletion was undone and not committed
    // with the abort.
    EXPECT_EQ(rows->recordCount(), 12);
}
