// The errors the layer raises (number, text, source, the Errors collection),
// bad files (nothing is created or changed on disk by a failed open), and
// foreign files handed to the handler a connection was given.
#include "connection.h"
#include "fixture.h"
#include "messagelanguage.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace vty::dao;

namespace {

// One row of the table below: a call that must raise, and what the raised error has to say. The
// name only labels the failure messages.
struct Trigger {
    const char* name;
    // A std::function rather than a plain function pointer, because the rows that build paths
    // capture the folder by value.
    std::function<void(Database&)> call;
    int number;
    const char* source;
    const char* mentions; // a name the description contains
};

// Hashes the whole content, so two equal digests mean that no byte of the file changed between
// them. Timestamps and permissions do not enter into it.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Sorted by name, so that two listings can be compared directly. Stray files a failed open leaves
// behind, such as a journal, would show up here; subfolders are not listed and need a check of
// their own.
QStringList folderListing(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Runs every row against one open database and checks each error twice: as the exception that is
// thrown and as the entry it leaves in the engine's Errors collection.
TEST(Errors, EveryNumberTheLayerRaises)
{
    auto db = fixture::codebook(QStringLiteral("errors_table"));
    // The missing paths of the table are built from this folder, and the linked data file
    // QK1919.mdb is removed from it by the last row.
    const QString dir = QFileInfo(db->name()).absolutePath();
    // The order of the rows matters, since they share one database and some change it. The row for
    // 3163 creates tsys_VariableComparison, which the row for 3315 then uses; the one for 3167
    // deletes a row of sys, after the MoveNext row has walked over it. The last row deletes the
    // linked file itself, so a row that needs linked data has to stand before it.
    const std::vector<Trigger> triggers = {
        {"3011 link to a missing table", [](Database& d) { auto t = d.tableDefs().item(QStringLiteral("QK1919_1")); t->setSourceTableName(QStringLiteral("Nope")); t->refreshLink(); }, 3011, source::TableDef, "Nope"},
        {"3012 name taken in other case", [](Database& d) { d.createQueryDef(QStringLiteral("STAT")); }, 3012, source::Database, "STAT"},
        {"3021 MoveLast on empty", [](Database& d) { d.openRecordset(QStringLiteral("tsys_Comparison"))->moveLast(); }, 3021, source::Recordset, ""},
        {"3021 Edit on empty", [](Database& d) { d.openRecordset(QStringLiteral("tsys_Comparison"))->edit(); }, 3021, source::Recordset, ""},
        {"3021 MoveNext at EOF", [](Database& d) { auto r = d.openRecordset(QStringLiteral("sys")); r->moveNext(); r->moveNext(); }, 3021, source::Recordset, ""},
        {"3022 duplicate key", [](Database& d) { auto r = d.openRecordset(QStringLiteral("tkey_Study")); r->addNew(); r->setValue(0, QStringLiteral("root")); r->update(); }, 3022, source::Recordset, ""},
        {"3024 missing file", [dir](Database&) { DBEngine::instance().openDatabase(dir + QStringLiteral("/none.mdb")); }, 3024, source::Workspace, "none.mdb"},
        {"3044 missing folder", [dir](Database&) { DBEngine::instance().openDatabase(dir + QStringLiteral("/nofolder/x.mdb")); }, 3044, source::Workspace, "nofolder"},
        {"3061 unknown column", [](Database& d) { d.openRecordset(QStringLiteral("SELECT dt_Year FROM tkey_Variable")); }, 3061, source::Database, ""},
        {"3078 missing table", [](Database& d) { d.openRecordset(QStringLiteral("SELECT * FROM tkey_Nothing")); }, 3078, source::Database, "tkey_Nothing"},
        {"3078 missing name", [](Database& d) { d.openRecordset(QStringLiteral("tkey_Nothing")); }, 3078, source::Database, "tkey_Nothing"},
        {"3163 text too long", [](Database& d) {
             // The field takes 8 characters and the value written below has 9, one too many. The
             // table stays in the database for the next row.
             auto t = d.createTableDef(QStringLiteral("tsys_VariableComparison"));
             t->fields().append(t->createField(QStringLiteral("fi_VarName"), dbText, 8));
             d.tableDefs().append(t);
             auto r = d.openRecordset(QStringLiteral("tsys_VariableComparison"));
             r->addNew(); r->setValue(0, QStringLiteral("123456789")); r->update(); }, 3163, source::Recordset, ""},
        {"3315 zero-length text", [](Database& d) { auto r = d.openRecordset(QStringLiteral("tsys_VariableComparison")); r->addNew(); r->setValue(0, QStringLiteral("")); r->update(); }, 3315, source::Recordset, "fi_VarName"},
        {"3167 deleted row", [](Database& d) { auto r = d.openRecordset(QStringLiteral("sys")); r->deleteRecord(); r->value(0); }, 3167, source::Recordset, ""},
        {"3265 unknown field", [](Database& d) { d.openRecordset(QStringLiteral("tkey_Study"))->field(QStringLiteral("ST")); }, 3265, source::Fields, ""},
        {"3265 field index", [](Database& d) { d.openRecordset(QStringLiteral("tkey_Study"))->field(99); }, 3265, source::Fields, ""},
        {"3265 unknown table", [](Database& d) { d.tableDefs().item(QStringLiteral("x")); }, 3265, source::TableDefs, ""},
        {"3075 syntax", [](Database& d) { d.openRecordset(QStringLiteral("SELECT * FROM tkey_Study WHERE")); }, 3075, source::Database, "WHERE"},
        {"3065 select executed", [](Database& d) { d.execute(QStringLiteral("SELECT * FROM sys")); }, 3065, source::Database, ""},
        {"3129 attach refused", [dir](Database& d) { d.execute(QStringLiteral("ATTACH '%1/x.db' AS x").arg(dir)); }, 3129, source::Database, ""},
        {"3129 pragma refused", [](Database& d) { d.execute(QStringLiteral("PRAGMA writable_schema = 1")); }, 3129, source::Database, ""},
        {"3078 unlinked table of a linked file", [](Database& d) { d.tableDefs().remove(QStringLiteral("QK1919_3")); d.openRecordset(QStringLiteral("SELECT * FROM QK1919_3")); }, 3078, source::Database, "QK1919_3"},
        {"3043 linked file gone", [dir](Database& d) { QFile::remove(dir + QStringLiteral("/QK1919.mdb")); d.openRecordset(QStringLiteral("SELECT * FROM QK1919_2")); }, 3043, source::Database, ""},
    };
    // A wrong or absent error is recorded without stopping the loop, so one run reports on the
    // remaining rows too. Only a wrong count in the Errors collection ends the test early.
    for (const Trigger& t : triggers) {
        try {
            t.call(*db);
            // Reached only when the call returned normally; without it a row that raises nothing
            // would pass unnoticed.
            ADD_FAILURE() << t.name << ": no error";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), t.number) << t.name << ": " << e.what();
            // The source names the kind of object that raised the error, which need not be the one
            // the call began with: an unknown field asked of a Recordset reports Fields.
            EXPECT_EQ(e.source(), QString::fromLatin1(t.source)) << t.name;
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(t.mentions))) << t.name << ": " << e.what();
            Errors& errors = DBEngine::instance().errors();
            // One entry after every row shows that a new error replaces the one before instead of
            // being added to it. It is an ASSERT because the next lines read item 0, which has to
            // exist.
            ASSERT_EQ(errors.count(), 1) << t.name;
            EXPECT_EQ(errors.item(0).number, t.number) << t.name;
            EXPECT_EQ(errors.item(0).description, e.description());
        }
    }
    // A successful call leaves the last error in place.
    db->openRecordset(QStringLiteral("tkey_Study"));
    // 3043 is the number of the table's last row. Whoever adds a row at the end has to change it
    // here as well.
    EXPECT_EQ(DBEngine::instance().errors().item(0).number, 3043);
}

// Calls errorText without a language, so it relies on no message language being set at this point;
// the language test below therefore clears its own when it is done.
TEST(Errors, UsualTexts)
{
    // Only the beginning is compared: the quoted path takes 6 characters and the words up to the
    // blank after \"valid\" 16, together 22.
    EXPECT_EQ(errorText(3044, QStringLiteral("/x/y")).left(22), QStringLiteral("'/x/y' is not a valid "));
    EXPECT_EQ(errorText(3021), QStringLiteral("No current record."));
    EXPECT_EQ(errorText(3167), QStringLiteral("Record is deleted."));
    EXPECT_EQ(errorText(3265), QStringLiteral("Item not found in this collection."));
    const DaoError e({3021, errorText(3021), QStringLiteral("DAO.Recordset")});
    // Read through the base class, as a general handler for std::exception would see it: what()
    // joins number and description, and the source is not part of it.
    const std::exception& base = e;
    EXPECT_STREQ(base.what(), "3021: No current record.");
}

// The layer's descriptions speak the language the program names, each
// number in both forms, an error raised as well as its usual text; without
// a language named they are English.
TEST(Errors, TheDescriptionsSpeakTheProgramsLanguage)
{
    // One number with its argument and the full text expected in both languages. For numbers whose
    // text has a place for it, the argument appears in both forms unchanged.
    struct Case {
        int number;
        const char* arg;
        const char* english;
        const char* german;
    };
    // The last row, 4711, covers a number without a text of its own: it gets a general sentence
    // that carries the number.
    const Case cases[] = {
        {3078, "tkey_Nothing",
         "The database engine cannot find the input table or query 'tkey_Nothing'. Make sure it exists and that its name is "
         "spelled correctly.",
         "Das Datenbankmodul kann die Eingabetabelle oder -abfrage 'tkey_Nothing' nicht finden. Stellen Sie sicher, dass sie "
         "existiert und dass ihr Name richtig geschrieben ist."},
        {3075, "V1 =", "Syntax error (missing operator) in query expression 'V1 ='.",
         "Syntaxfehler (fehlender Operator) in Abfrageausdruck 'V1 ='."},
        {3024, "/x/none.mdb", "Could not find file '/x/none.mdb'.", "Die Datei '/x/none.mdb' wurde nicht gefunden."},
        {3021, "", "No current record.", "Kein aktueller Datensatz."},
        {4711, "", "Database engine error 4711.", "Fehler 4711 des Datenbankmoduls."},
    };
    for (const Case& c : cases) {
        const QString arg = QString::fromUtf8(c.arg);
        // The language is passed explicitly here, so these checks do not depend on what the
        // program has set.
        EXPECT_EQ(errorText(c.number, arg, vty::ui::Language::English), QString::fromUtf8(c.english)) << c.number;
        EXPECT_EQ(errorText(c.number, arg, vty::ui::Language::German), QString::fromUtf8(c.german)) << c.number;
    }
    // Checks the default before a language is set; a test that ran earlier in the same process and
    // left one set would make this fail.
    EXPECT_EQ(vty::ui::messageLanguage(), vty::ui::Language::English);
    EXPECT_EQ(errorText(3021), QStringLiteral("No current record."));

    vty::ui::Language asked = vty::ui::Language::German;
    // What is registered is a function, not a fixed value. It reads the local variable by
    // reference, so assigning to that variable later switches the language without registering
    // again, and the function must be removed before the variable goes out of scope.
    vty::ui::setMessageLanguage([&asked] { return asked; });
    EXPECT_EQ(errorText(3021), QStringLiteral("Kein aktueller Datensatz."));
    auto db = fixture::codebook(QStringLiteral("errors_language"));
    // Both languages are tried on the same open connection, which shows that the language is
    // looked up when the error is raised and not kept from the time of opening.
    for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
        asked = language;
        try {
            db->openRecordset(QStringLiteral("SELECT * FROM tkey_Nothing"));
            ADD_FAILURE() << "no error";
        } catch (const DaoError& e) {
            // The expected text is built with the language named outright, so a description in the
            // wrong language cannot match by going through the same lookup.
            EXPECT_EQ(e.description(), errorText(3078, QStringLiteral("tkey_Nothing"), language));
            EXPECT_EQ(DBEngine::instance().errors().item(0).description, e.description());
        }
        // A function of the dialect that raised a run-time error says it as
        // the run-time errors' standard descriptions speak.
        const std::pair<const char*, const char*> functionErrors[] = {
            {"SELECT CInt(40000)", language == vty::ui::Language::German ? "Fehler des Datenbankmoduls: Überlauf"
                                                                          : "Database engine error: Overflow"},
            {"SELECT Left('abc', -1)",
             language == vty::ui::Language::German
                 ? "Fehler des Datenbankmoduls: Unzulässiger Prozeduraufruf oder ungültiges Argument"
                 : "Database engine error: Invalid procedure call or argument"},
        };
        // CInt yields a 16-bit integer, at most 32767, so 40000 overflows; Left does not accept a
        // negative length. Both come back under the layer's general engine number, and only the
        // description tells them apart.
        for (const auto& [sql, description] : functionErrors) {
            try {
                db->openRecordset(QString::fromUtf8(sql));
                ADD_FAILURE() << "no error: " << sql;
            } catch (const DaoError& e) {
                EXPECT_EQ(e.number(), err::EngineError) << sql;
                // Compared as UTF-8 bytes, since the German texts contain umlauts.
                EXPECT_EQ(e.description().toStdString(), description) << sql;
            }
        }
    }
    // A text of the layer's own: a view of the file's own that calls a
    // function SQLite does not run from a file's schema.
    const QString path = db->name();
    // The layer's connection is closed first, so that the view can be added through SQLite
    // directly and is already part of the file when the layer opens it again.
    db->close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    // Creating the view succeeds because SQLite only stores its definition; the function is not
    // called until the view is queried.
    ASSERT_EQ(sqlite3_exec(raw, "CREATE VIEW v_Extension AS SELECT load_extension('x') AS x", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    db = DBEngine::instance().openDatabase(path, false, true);
    for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
        asked = language;
        try {
            db->openRecordset(QStringLiteral("SELECT * FROM v_Extension"));
            ADD_FAILURE() << "no error";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), err::UndefinedFunction);
            EXPECT_EQ(e.description(),
                      language == vty::ui::Language::German
                          ? QStringLiteral("Die Datenbank enthält eine Sicht, die die Funktion 'load_extension' aufruft, die dieses Programm "
                                           "nicht ausführt.")
                          : QStringLiteral("The database holds a view that calls the function 'load_extension', which this program does not run."));
        }
    }
    // An empty function brings back the default, English. This has to happen before the test ends:
    // the registered one refers to a local variable, and later tests expect English texts.
    vty::ui::setMessageLanguage({});
    EXPECT_EQ(errorText(3021), QStringLiteral("No current record."));
}

// Gives each test a folder of its own, helpers to put files with chosen bytes into it, and a way
// to open a file and get just the error number.
class BadFiles : public ::testing::Test {
protected:
    // The folder is named after the running test, so the listings a test compares do not pick up
    // files from another one.
    void SetUp() override { dir = fixture::folder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())); }
    // Returns the number of the error raised, or 0 if the file opened. The database is not kept,
    // so a successful call is a probe and leaves nothing for the caller to close.
    int openError(const QString& path, bool readOnly = false)
    {
        try {
            DBEngine::instance().openDatabase(path, false, readOnly);
        } catch (const DaoError& e) {
            return e.number();
        }
        return 0;
    }
    // Returns the full path. The file object goes out of scope on return, which flushes and closes
    // the file, so the bytes are on disk before the caller opens it. An existing file of that name
    // is overwritten.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // Set before each test body runs and used without a trailing slash, so callers add the
    // separator themselves.
    QString dir;
};

TEST_F(BadFiles, MissingFileOrFolderIsNotCreated)
{
    EXPECT_EQ(openError(dir + QStringLiteral("/missing.mdb")), err::FileNotFound);
    EXPECT_EQ(openError(dir + QStringLiteral("/nofolder/missing.mdb")), err::InvalidPath);
    EXPECT_TRUE(folderListing(dir).isEmpty());
    // Needed beside the listing, which covers files only and would not show a folder created on
    // the way.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/nofolder")));
}

// A name that leads to no file for a reason the standard texts hide is said
// as it is: links that lead round in a loop, a file's name followed by a
// slash or used as a folder's. The number stays the one Jet gives.
TEST_F(BadFiles, ANameThatLeadsToNoFileSaysWhy)
{
    // Only the existence of this plain file matters for the cases below: the system refuses a path
    // that goes on behind a file's name, whatever the file contains.
    const QString file = write(QStringLiteral("codebook.mdb"), QByteArrayLiteral("SQLite format 3"));
    // The two links point at each other. The first is made while its target does not exist yet,
    // which a symbolic link allows.
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/loop2.mdb"), dir + QStringLiteral("/loop1.mdb")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/loop1.mdb"), dir + QStringLiteral("/loop2.mdb")));
    const struct {
        QString path;
        int number;
        QString description;
    } cases[] = {
        {dir + QStringLiteral("/loop1.mdb"), err::FileNotFound,
         QStringLiteral("Could not find file '%1/loop1.mdb': its symbolic links lead round in a loop.").arg(dir)},
        {file + u'/', err::InvalidPath, QStringLiteral("'%1/' is not a valid path: '%1' is a file, not a folder.").arg(file)},
        {file + QStringLiteral("/inside.mdb"), err::InvalidPath,
         QStringLiteral("'%1/inside.mdb' is not a valid path: '%1' is a file, not a folder.").arg(file)},
    };
    // The whole description is compared, not only the number, since the numbers are the same as
    // for an ordinary missing file or folder and the reason is found in the text alone.
    for (const auto& c : cases) {
        try {
            DBEngine::instance().openDatabase(c.path, false, true);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), c.number) << c.path.toStdString();
            EXPECT_EQ(e.description().toStdString(), c.description.toStdString());
        }
    }
}

TEST_F(BadFiles, NotADatabaseOrEmptyOrCorruptIsLeftAsItIs)
{
    const QString text = write(QStringLiteral("notes.mdb"), QByteArrayLiteral("just some words, not a database at all\n"));
    const QString empty = write(QStringLiteral("empty.mdb"), QByteArray());
    // SQLite's signature is 16 bytes, the 15 characters and a zero byte. The literal's size leaves
    // its terminator out, so the zero is added by hand.
    QByteArray corruptBytes = QByteArrayLiteral("SQLite format 3") + QByteArray(1, '\0');
    // Fills the file up to 4096 bytes, here with 4080 of them, which make no valid header. The
    // signature is right and the rest is not, so the file counts as corrupt and not as an
    // unrecognized format.
    corruptBytes += QByteArray(4096 - corruptBytes.size(), '\x5a');
    const QString corrupt = write(QStringLiteral("corrupt.mdb"), corruptBytes);
    // Taken after the three files are written and before the first open, so whatever the opens add
    // or remove makes the later comparison fail.
    const QStringList before = folderListing(dir);
    const QByteArray textDigest = digest(text), corruptDigest = digest(corrupt);

    EXPECT_EQ(openError(text), err::UnrecognizedFormat);
    // SQLite on its own accepts a file of zero length as a new, empty database; the layer is
    // expected to refuse it.
    EXPECT_EQ(openError(empty), err::UnrecognizedFormat);
    EXPECT_EQ(openError(corrupt), err::CorruptFile);
    EXPECT_EQ(folderListing(dir), before);
    EXPECT_EQ(digest(text), textDigest);
    EXPECT_EQ(digest(corrupt), corruptDigest);
    // Still zero bytes: the refused open has not written a database header into it.
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST_F(BadFiles, ReadOnlyOpeningRefusesWritesAndChangesNothing)
{
    auto created = DBEngine::instance().createDatabase(dir + QStringLiteral("/ro.mdb"));
    created->execute(QStringLiteral("CREATE TABLE t(x INTEGER)"));
    // Closed before the digest is taken, so the digest describes the finished file and not one
    // that is still being written.
    created->close();
    const QByteArray before = digest(dir + QStringLiteral("/ro.mdb"));
    auto db = DBEngine::instance().openDatabase(dir + QStringLiteral("/ro.mdb"), false, true);
    EXPECT_FALSE(db->updatable());
    // Reading still works on a read-only database; the new table simply has no rows.
    EXPECT_EQ(db->openRecordset(QStringLiteral("t"))->recordCount(), 0);
    try {
        db->execute(QStringLiteral("INSERT INTO t VALUES(1)"));
        ADD_FAILURE();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), err::ReadOnly);
    }
    // A stored query is kept in the file, so creating one counts as a write and is refused like
    // the INSERT.
    EXPECT_THROW(db->createQueryDef(QStringLiteral("q"), QStringLiteral("SELECT * FROM t")), DaoError);
    db->close();
    // Compared after closing, so that anything written only on close would be noticed too.
    EXPECT_EQ(digest(dir + QStringLiteral("/ro.mdb")), before);

    if (geteuid() != 0) { // the superuser writes through file permissions
        QFile::setPermissions(dir + QStringLiteral("/ro.mdb"), QFileDevice::ReadOwner);
        // Read-only is not asked for here. The database has to find out from the file's
        // permissions that it cannot be updated, and still open for reading.
        auto protectedDb = DBEngine::instance().openDatabase(dir + QStringLiteral("/ro.mdb"));
        EXPECT_FALSE(protectedDb->updatable());
        EXPECT_THROW(protectedDb->execute(QStringLiteral("INSERT INTO t VALUES(1)")), DaoError);
    }
}

TEST_F(BadFiles, LockedAndExclusiveFilesAreReportedInUse)
{
    auto created = DBEngine::instance().createDatabase(dir + QStringLiteral("/lock.mdb"));
    created->close();
    // A locked file is waited for before the error is raised. 50 milliseconds keep the two refused
    // opens short; the value belongs to the shared engine and is set to 5000 again at the end.
    DBEngine::instance().setLockWaitMilliseconds(50);
    {
        // The second argument asks for exclusive use. The block ends this connection's life, so
        // its lock is gone before the next part takes one of its own.
        auto exclusive = DBEngine::instance().openDatabase(dir + QStringLiteral("/lock.mdb"), true);
        EXPECT_EQ(openError(dir + QStringLiteral("/lock.mdb")), err::FileInUse);
    }
    sqlite3* raw = nullptr;
    sqlite3_open(QString(dir + QStringLiteral("/lock.mdb")).toUtf8().constData(), &raw);
    // Takes the lock at once and from outside the layer, as another program using the same file
    // would.
    sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    EXPECT_EQ(openError(dir + QStringLiteral("/lock.mdb")), err::FileInUse);
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    // The same file opens once the lock is released, which shows that the lock alone caused the
    // refusals.
    EXPECT_EQ(openError(dir + QStringLiteral("/lock.mdb")), 0);
    DBEngine::instance().setLockWaitMilliseconds(5000);
}

TEST_F(BadFiles, CreatingOverAnExistingFileIsRefused)
{
    const QString existing = write(QStringLiteral("exists.mdb"), QByteArrayLiteral("x"));
    try {
        DBEngine::instance().createDatabase(existing);
        ADD_FAILURE();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), err::DatabaseExists);
    }
    // The expected digest is computed from the single byte written above, so the test fails if the
    // refused call emptied or replaced the file.
    EXPECT_EQ(digest(existing), QCryptographicHash::hash(QByteArrayLiteral("x"), QCryptographicHash::Sha1));
}

namespace {
// The first bytes of a Jet or ACE file, enough to be told apart.
QString fakeJetFile(const QString& dir, const QString& name, const char* signature, char version)
{
    // Builds the header by offset: four bytes 00 01 00 00, then the signature from offset 4. The
    // 15 characters used in these tests end at offset 18.
    QByteArray header(4, '\0');
    header[1] = 1;
    header += signature;
    // Pads with zeros up to offset 0x14, where the version byte goes; after a 15-character
    // signature that is one zero. A signature longer than 16 characters would push the version
    // byte out of place.
    header += QByteArray(0x14 - header.size(), '\0');
    header += version;
    // Fills the file with zeros to 2048 bytes in all.
    header += QByteArray(2048 - header.size(), '\0');
    QFile f(dir + QLatin1Char('/') + name);
    f.open(QIODevice::WriteOnly);
    f.write(header);
    return f.fileName();
}
} // namespace

TEST(ForeignFiles, FormatsAreToldByTheirHeader)
{
    const QString dir = fixture::folder(QStringLiteral("formats"));
    // With the same signature, the version byte alone decides between Jet 3 (0) and Jet 4 (1).
    EXPECT_EQ(detectFileFormat(fakeJetFile(dir, QStringLiteral("j3.mdb"), "Standard Jet DB", 0)), FileFormat::Jet3);
    EXPECT_EQ(detectFileFormat(fakeJetFile(dir, QStringLiteral("j4.mdb"), "Standard Jet DB", 1)), FileFormat::Jet4);
    EXPECT_EQ(detectFileFormat(fakeJetFile(dir, QStringLiteral("ace.accdb"), "Standard ACE DB", 2)), FileFormat::Ace);
    // The version byte is one that Jet 4 uses, but the signature is not known, so the version does
    // not count.
    EXPECT_EQ(detectFileFormat(fakeJetFile(dir, QStringLiteral("other.mdb"), "Standard Xyz DB", 1)), FileFormat::Unknown);
    EXPECT_EQ(detectFileFormat(dir + QStringLiteral("/none.mdb")), FileFormat::Missing);
    auto db = DBEngine::instance().createDatabase(dir + QStringLiteral("/new.mdb"));
    // The database is new and still open, so this also requires that creating it puts the SQLite
    // header on disk straight away.
    EXPECT_EQ(detectFileFormat(db->name()), FileFormat::SQLite);

    // The real sample files.
    EXPECT_EQ(detectFileFormat(vty::test::fixture(QStringLiteral("jet/nwind.mdb"))), FileFormat::Jet3);
    EXPECT_EQ(detectFileFormat(vty::test::fixture(QStringLiteral("jet/DateTestDatabase.mdb"))), FileFormat::Jet4);
    EXPECT_EQ(detectFileFormat(vty::test::fixture(QStringLiteral("jet/ASampleDatabase.accdb"))), FileFormat::Ace);
}

TEST(ForeignFiles, AJetFileGoesThroughTheHandler)
{
    const QString jet = fakeJetFile(fixture::folder(QStringLiteral("foreign_jet")), QStringLiteral("nwind.mdb"), "Standard Jet DB", 0);
    // Without a handler a Jet file cannot be opened: the error must come, and its text must name
    // the format that was found.
    DBEngine::instance().setForeignFileHandler({});
    try {
        DBEngine::instance().openDatabase(jet);
        ADD_FAILURE();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), err::UnrecognizedFormat);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Jet 3")));
    }
    // The handler hands over an SQLite copy (here: a prepared file).
    auto copy = fixture::codebook(QStringLiteral("foreign_copy"));
    const QString copyPath = copy->name();
    // Closed so that the engine opens the copy afresh when the handler names its path.
    copy->close();
    QString seen;
    DBEngine::instance().setForeignFileHandler([&](const QString& path, FileFormat format, ForeignFileUse use) {
        // Records what the handler was told in one string. The comparison is written as a number,
        // so the final 1 in the expected text means that the file was asked for as a database.
        seen = QStringLiteral("%1 %2 %3").arg(QFileInfo(path).fileName(), fileFormatName(format)).arg(use == ForeignFileUse::Database);
        return copyPath;
    });
    auto db = DBEngine::instance().openDatabase(jet);
    EXPECT_EQ(seen, QStringLiteral("nwind.mdb Jet 3 1"));
    // The opened database goes by the path the handler returned, not by that of the Jet file that
    // was asked for.
    EXPECT_EQ(db->name(), copyPath);
    EXPECT_EQ(db->openRecordset(QStringLiteral("tkey_Study"))->recordCount(), 3);

    // A link naming a Jet data file goes through the same handler.
    const QString data = QFileInfo(copyPath).absolutePath() + QStringLiteral("/QK1919.mdb");
    // Replaces the first handler. This one returns the data file beside the copy and records which
    // use it was asked for.
    DBEngine::instance().setForeignFileHandler([&](const QString&, FileFormat, ForeignFileUse use) {
        seen = use == ForeignFileUse::LinkedData ? QStringLiteral("data") : QStringLiteral("db");
        return data;
    });
    auto link = db->createTableDef(QStringLiteral("Umsaetze"));
    link->setConnect(QStringLiteral(";DATABASE=") + jet);
    link->setSourceTableName(QStringLiteral("QK1919_1"));
    db->tableDefs().append(link);
    // Checked before the table is opened, so appending the link must already have asked the
    // handler.
    EXPECT_EQ(seen, QStringLiteral("data"));
    // The rows come from QK1919_1 in the file the handler returned; the Jet file named in the
    // connect string is only a header and holds no tables.
    EXPECT_EQ(db->openRecordset(QStringLiteral("Umsaetze"))->recordCount(), 6);
    // The handler refers to local variables of this test, so it must not stay registered with the
    // engine once they are gone.
    DBEngine::instance().setForeignFileHandler({});
}

// Opens a connection directly with settings of its own. As the engine has no handlers here, every
// entry in the list must come from the settings.
TEST(ForeignFiles, AConnectionAsksTheHandlersItWasGivenNotTheEngines)
{
    auto copy = fixture::codebook(QStringLiteral("given_settings"));
    const QString copyPath = copy->name();
    copy->close();
    const QString jet = fakeJetFile(fixture::folder(QStringLiteral("given_settings_jet")), QStringLiteral("old.mdb"), "Standard Jet DB", 1);
    // The engine's handlers are unset; the connection gets its own.
    DBEngine::instance().setForeignFileHandler({});
    DBEngine::instance().setLongStatementHandler({});
    // Both handlers note their calls in one list, which therefore also shows the order in which
    // they were asked.
    auto settings = std::make_shared<ConnectionSettings>();
    QStringList asked;
    settings->foreignFileHandler = [&](const QString& path, FileFormat format, ForeignFileUse) {
        asked << QFileInfo(path).fileName() + QLatin1Char(' ') + fileFormatName(format);
        return copyPath;
    };
    settings->longStatementHandler = [&](qint64) {
        asked << QStringLiteral("long statement");
        return false; // Cancel
    };
    const auto connection = detail::Connection::open(jet, false, false, settings);
    EXPECT_EQ(connection->path(), copyPath);
    EXPECT_EQ(fixture::errorOf([&] {
                  // The recursion has no end condition, so the count would never finish. Only the
                  // false returned by the long-statement handler stops it, and the statement then
                  // fails as cancelled.
                  connection->exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                                  "SELECT count(*) FROM c"));
              }),
              err::Cancelled);
    // Two entries exactly: the file handler was asked once while opening, the statement handler
    // once while running. Version byte 1 in the header is what makes the first entry say Jet 4.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("old.mdb Jet 4"), QStringLiteral("long statement")}));
    connection->close();
}
