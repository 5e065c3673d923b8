// What a database's name leads to (replacementAt), the one classification
// every program asks before it opens a file and the layer asks where a file
// it has open was replaced: a database, nothing, a missing folder, a folder,
// a file that is no database, a file this user may not read, a database in
// write-ahead-log mode that SQLite cannot read where it lies, a database cut
// short (shorter than its first page says it is). An open of
// what is no readable database says what it is. File permissions hold for
// root too here (FilePermissionsHold), so the cases test the same whoever
// runs them.
#include "filepermissions.h"
#include "fixture.h"
#include "longpath.h"
#include "testenv.h"

#include "dao.h"
#include "messagelanguage.h"
#include "readsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

using namespace vty::dao;

namespace {

void makeDatabase(const QString& path, const char* journalMode)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const QByteArray sql = QByteArray("PRAGMA journal_mode=") + journalMode + "; CREATE TABLE t(x); INSERT INTO t VALUES(1);";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

constexpr QFileDevice::Permissions kReadAndSearch = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

struct Case {
    const char* what;
    std::function<QString(const QString& folder)> make; // the name, made in an empty folder
    Replacement expected;
    int openError;             // what an open of the name raises; 0: it opens
    const char* description;   // a part of its description
};

} // namespace

TEST(WhatIsThere, EveryNameIsSaidForWhatItLeadsTo)
{
    const auto database = [](const char* mode) {
        return [mode](const QString& folder) {
            const QString path = folder + QStringLiteral("/Codebook.trvx");
            makeDatabase(path, mode);
            return path;
        };
    };
    // A folder this user may read, but not write: nothing new can be made in it.
    const auto inReadOnlyFolder = [](const std::function<void(const QString&)>& besides) {
        return [besides](const QString& folder) {
            const QString path = folder + QStringLiteral("/Codebook.trvx");
            makeDatabase(path, "WAL");
            besides(path);
            EXPECT_TRUE(QFile::setPermissions(folder, kReadAndSearch));
            return path;
        };
    };
    const Case cases[] = {
        {"a database", database("DELETE"), Replacement::Database, 0, ""},
        {"a database in write-ahead-log mode", database("WAL"), Replacement::Database, 0, ""},
        {"nothing", [](const QString& folder) { return folder + QStringLiteral("/None.trvx"); }, Replacement::Nothing,
         err::FileNotFound, "Could not find file"},
        {"a folder that does not exist", [](const QString& folder) { return folder + QStringLiteral("/Gone/Codebook.trvx"); },
         Replacement::NoFolder, err::InvalidPath, "/Gone' does not exist."},
        {"a folder",
         [](const QString& folder) {
             EXPECT_TRUE(QDir(folder).mkdir(QStringLiteral("Folder.trvx")));
             return folder + QStringLiteral("/Folder.trvx");
         },
         Replacement::Folder, err::FileNotFound, "/Folder.trvx' is a folder, not a file."},
        {"a text",
         [](const QString& folder) {
             vty::test::writeFile(folder + QStringLiteral("/Text.trvx"), "Kein Codebook");
             return folder + QStringLiteral("/Text.trvx");
         },
         Replacement::NotADatabase, err::UnrecognizedFormat, "Unrecognized database format"},
        {"a file this user may not read",
         [&](const QString& folder) {
             const QString path = database("DELETE")(folder);
             EXPECT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
             return path;
         },
         Replacement::Unreadable, err::CannotOpenFile, "cannot be read: there is no permission to read it."},
        {"a file in a folder this user may not search",
         [&](const QString& folder) {
             const QString path = database("DELETE")(folder);
             EXPECT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
             return path;
         },
         Replacement::Unreadable, err::CannotOpenFile, "cannot be read: there is no permission to read it."},
        {"a database in write-ahead-log mode in a read-only folder without its -wal and -shm",
         inReadOnlyFolder([](const QString&) {}), Replacement::WalReadOnly, err::CannotOpenFile,
         "is in write-ahead-log mode and lies in a read-only place without its -wal and -shm files"},
        {"a database in write-ahead-log mode in a read-only folder with its -shm",
         inReadOnlyFolder([](const QString& path) {
             // A reader that keeps the database open leaves its companions
             // behind when it is killed: another program's session.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, "SELECT * FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
             ASSERT_TRUE(QFile::copy(path + QStringLiteral("-shm"), path + QStringLiteral("-shm.kept")));
             ASSERT_TRUE(QFile::copy(path + QStringLiteral("-wal"), path + QStringLiteral("-wal.kept")));
             sqlite3_close(db);
             ASSERT_TRUE(QFile::rename(path + QStringLiteral("-shm.kept"), path + QStringLiteral("-shm")));
             ASSERT_TRUE(QFile::rename(path + QStringLiteral("-wal.kept"), path + QStringLiteral("-wal")));
         }),
         Replacement::Database, 0, ""},
    };
    // A database of several pages cut to its first `bytes`, as a copy that
    // broke off leaves it.
    const auto cutShort = [](qint64 bytes) {
        return [bytes](const QString& folder) {
            const QString path = folder + QStringLiteral("/Codebook.trvx");
            sqlite3* db = nullptr;
            EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, "PRAGMA page_size=4096; CREATE TABLE t(x); WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
                                       "SELECT n+1 FROM r WHERE n < 2000) INSERT INTO t SELECT printf('%0100d', n) FROM r;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
            QFile file(path);
            EXPECT_GT(file.size(), 16 * 4096);
            EXPECT_TRUE(file.resize(bytes));
            return path;
        };
    };
    const Case damaged[] = {
        {"a database cut to its first 4 KiB", cutShort(4096), Replacement::Damaged, err::CorruptFile, "Cannot open database"},
        {"a database cut to its first 64 KiB", cutShort(65536), Replacement::Damaged, err::CorruptFile, "Cannot open database"},
        {"a database cut inside its header", cutShort(60), Replacement::Damaged, err::CorruptFile, "Cannot open database"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(damaged), std::end(damaged));
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        const QString folder = vty::test::scratchDir(QStringLiteral("whatisthere"));
        const auto writable = qScopeGuard([&] { QFile::setPermissions(folder, kReadAndSearch | QFileDevice::WriteOwner); });
        const QString path = c.make(folder);
        const vty::test::FilePermissionsHold permissions; // root too
        EXPECT_EQ(replacementAt(path), c.expected);
        try {
            DBEngine::instance().openDatabase(path, false, true)->close();
            EXPECT_EQ(c.openError, 0) << "opened";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), c.openError) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.description))) << e.description().toStdString();
        }
    }
}

namespace {

// A database of `bytes` bytes of path below `base` (resolved), its folders
// made.
QString databaseOfPathBytes(const QString& base, int bytes)
{
    EXPECT_TRUE(QDir().mkpath(base));
    QString path = QFileInfo(base).canonicalFilePath();
    const QString name = QStringLiteral("/d.trvx");
    for (int left = bytes - int(path.toUtf8().size()) - int(name.size()); left > 0;) {
        const int part = left > 202 ? 200 : left - 1;
        path += QLatin1Char('/') + QString(part, QLatin1Char('p'));
        left -= part + 1;
    }
    EXPECT_TRUE(QDir().mkpath(path));
    // Made under a short name (SQLite makes none of that path) and moved.
    const QString made = QFileInfo(base).canonicalFilePath() + QStringLiteral(".made");
    QFile::remove(made);
    makeDatabase(made, "DELETE");
    EXPECT_TRUE(QFile::rename(made, path + name));
    return path + name;
}

} // namespace

// SQLite opens no database whose path, with the 8 bytes its journal's name
// adds, is longer than its file layer takes: such a path is said as too
// long (3055, naming the file and its bytes in the language of messages)
// wherever a database or a linked file is opened, never as a file in use
// (3045); one of the longest path SQLite takes opens.
TEST(WhatIsThere, APathTooLongForSqliteIsSaidAsALongPath)
{
    const int longest = longestDatabasePath();
    const QString base = vty::test::scratchDir(QStringLiteral("longpath"));
    const QString fits = databaseOfPathBytes(base + QStringLiteral("/fits"), longest);
    const QString over = databaseOfPathBytes(base + QStringLiteral("/over"), longest + 1);
    EXPECT_FALSE(pathTooLong(fits));
    EXPECT_TRUE(pathTooLong(over));
    EXPECT_NO_THROW(DBEngine::instance().openDatabase(fits, false, false)->close());
    vty::ui::setMessageLanguage([] { return vty::ui::Language::German; });
    const auto guard = qScopeGuard([] { vty::ui::setMessageLanguage({}); });
    const QString said = QStringLiteral("Die Datei %1 kann nicht geöffnet werden: ihr Pfad ist zu lang (%2 Bytes; der Pfad einer "
                                        "Datenbank darf höchstens %3 Bytes haben). Verschieben Sie sie in einen Ordner mit kürzerem Pfad.")
                             .arg(over, QString::number(longest + 1), QString::number(longest));
    const QString linking = base + QStringLiteral("/linking.trvx");
    auto linker = DBEngine::instance().createDatabase(linking);
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"an open", [&] { DBEngine::instance().openDatabase(over, false, false); }},
        {"a read-only open", [&] { DBEngine::instance().openDatabase(over, false, true); }},
        {"a read session", [&] { ReadSession::open(over); }},
        {"a read session's link", [&] { ReadSession::open(linking)->link(QStringLiteral("t"), over); }},
        {"a link", [&] {
             auto link = linker->createTableDef(QStringLiteral("t"));
             link->setConnect(QStringLiteral(";DATABASE=") + over);
             linker->tableDefs().append(link);
         }},
    };
    for (const auto& [what, open] : opens) {
        try {
            open();
            ADD_FAILURE() << what << ": opened";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), err::PathTooLong) << what;
            EXPECT_EQ(e.description().toStdString(), said.toStdString()) << what;
        }
    }
    linker->close();
}

namespace {

// A database holding one table t whose one row says which file it is.
void makeMarkedDatabase(const QString& path, const QString& mark)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const QByteArray sql = "CREATE TABLE t(x TEXT); INSERT INTO t VALUES('" + mark.toUtf8() + "');";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

QString markOf(Database& db)
{
    const auto rows = db.openRecordset(QStringLiteral("SELECT x FROM t"), dbOpenSnapshot);
    return rows->eof() ? QString() : rows->value(0).toString();
}

} // namespace

// A name with ".." after a symbolic link to a folder names what the system
// finds there, as SQLite and every other program read it: ".." goes up from
// where the link leads, at every ".." after it. The layer opens, reads,
// links and creates that file,
// by an absolute name and a relative one, never the file of that name
// beside the link; a name through a link that leads nowhere leads to no
// file, and is said so, however a file beside the link is named.
TEST(WhatIsThere, ADotDotAfterALinkGoesUpFromWhereTheLinkLeads)
{
    const QString base = QFileInfo(vty::test::scratchDir(QStringLiteral("dotdot"))).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/real/sub/sub2")));
    ASSERT_EQ(::symlink("real/sub", QFile::encodeName(base + QStringLiteral("/link")).constData()), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(base + QStringLiteral("/gone")).constData()), 0);
    for (const QString& file : {QStringLiteral("x.trvx"), QStringLiteral("data.mdb")}) {
        makeMarkedDatabase(base + QStringLiteral("/real/") + file, QStringLiteral("where the link leads"));
        makeMarkedDatabase(base + QLatin1Char('/') + file, QStringLiteral("beside the link"));
    }
    const QString real = base + QStringLiteral("/real/x.trvx");
    const QString linking = base + QStringLiteral("/linking.trvx");
    DBEngine::instance().createDatabase(linking)->close();
    const vty::test::InFolderOf inBase(linking); // the relative names are taken from the link's folder
    // The folder the link leads to is left by one ".." after it, or by two
    // after a folder in it.
    for (const QString& prefix : {base + QLatin1Char('/'), QString()}) {
        for (const QString& via : {QStringLiteral("link/../"), QStringLiteral("link/sub2/../../")}) {
            SCOPED_TRACE((prefix.isEmpty() ? "relative " : "absolute ") + via.toStdString());
            const QString name = prefix + via + QStringLiteral("x.trvx");
            auto db = DBEngine::instance().openDatabase(name, false, true);
            EXPECT_EQ(db->name().toStdString(), real.toStdString());
            EXPECT_EQ(markOf(*db).toStdString(), "where the link leads");
            db->close();
            QString read;
            ReadSession::open(name)->scan(QStringLiteral("SELECT x FROM t"), {}, [&read](const ScanRow& row) {
                read = row.text(0);
                return false;
            });
            EXPECT_EQ(read.toStdString(), "where the link leads");
            // A link's Connect path, relative from the codebook's folder or not,
            // and a read session's link.
            auto linker = DBEngine::instance().openDatabase(linking, false, false);
            auto link = linker->createTableDef(QStringLiteral("d"));
            link->setConnect(QStringLiteral(";DATABASE=") + prefix + via + QStringLiteral("data.mdb"));
            link->setSourceTableName(QStringLiteral("t"));
            linker->tableDefs().append(link);
            const auto linked = linker->openRecordset(QStringLiteral("SELECT x FROM d"), dbOpenSnapshot);
            EXPECT_EQ(linked->value(0).toString().toStdString(), "where the link leads");
            linked->close();
            linker->tableDefs().remove(QStringLiteral("d"));
            linker->close();
            const std::unique_ptr<ReadSession> session = ReadSession::open(linking);
            session->link(QStringLiteral("t"), prefix + via + QStringLiteral("data.mdb"));
            read.clear();
            session->scan(QStringLiteral("SELECT x FROM t"), {}, [&read](const ScanRow& row) {
                read = row.text(0);
                return false;
            });
            EXPECT_EQ(read.toStdString(), "where the link leads");
            // A new database is made where the name leads.
            const QString made = (prefix.isEmpty() ? QStringLiteral("made-%1.trvx") : QStringLiteral("made-absolute-%1.trvx")).arg(via.count(QLatin1Char('/')));
            auto created = DBEngine::instance().createDatabase(prefix + via + made);
            EXPECT_EQ(created->name().toStdString(), (base + QStringLiteral("/real/") + made).toStdString());
            created->close();
            EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/real/") + made));
            EXPECT_FALSE(QFileInfo::exists(base + QLatin1Char('/') + made));
            // Through a link that leads nowhere there is no file.
            EXPECT_EQ(fixture::errorOf([&] { DBEngine::instance().openDatabase(prefix + QStringLiteral("gone/../x.trvx"), false, true); }),
                      err::InvalidPath);
        }
    }
}
