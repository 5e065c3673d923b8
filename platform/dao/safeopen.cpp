#include "safeopen.h"
#include "cataloguewriter.h"

#include "daoerror.h"
#include "fileidentity.h"
#include "messagelanguage.h"
#include "sqlitedescriptors.h"
#include "jetsql.h"
#include "lockwait.h"
#include "tempstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <climits>
#include <cstring>
#include <sqlite3.h>

namespace vty::dao::detail {

namespace {

QByteArray utf8(const QString& s) { return s.toUtf8(); }

} // namespace

QString readOnlyUri(const QString& path)
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) + QStringLiteral("?mode=ro");
}

QString immutableUri(const QString& path) { return readOnlyUri(path) + QStringLiteral("&immutable=1"); }

void hardenConnection(sqlite3* db, const ConnectionSettings* settings)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // The system creates no triggers; one stored in a file it opens must not
    // run with the program's own writes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_extended_result_codes(db, 1);
    if (sqlite3_db_readonly(db, "main") == 1)
        waitForLocksAsReadsDo(db, settings);
    else
        sqlite3_busy_timeout(db, settings->lockWaitMilliseconds);
    registerJetSql(db);
}

int denyConfigurationChanges(void*, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

// Statements of callers: no configuration changes, and a linked file is
// read only through its links (a table of that file that is not linked, or
// whose link went, stays out of reach as in Jet).
namespace {

// The table or view a statement drops, makes or alters, as the authorizer
// is told it; null for any other action.
const char* objectMadeOrDropped(int action, const char* first, const char* second)
{
    switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
        return first;
    case SQLITE_ALTER_TABLE:
        return second; // after the schema
    default:
        return nullptr;
    }
}

} // namespace

int guardCallerStatement(void* context, int action, const char* first, const char* second, const char* database, const char* view)
{
    auto* guard = static_cast<CallerGuard*>(context);
    // A delete of the catalogue's rows goes row by row, each seen by the
    // connection (Connection::catalogue), never as one emptying of the table.
    if (action == SQLITE_DELETE && holdsCatalogueLists(first))
        return SQLITE_IGNORE;
    if ((action == SQLITE_INSERT || action == SQLITE_UPDATE) && holdsCatalogueLists(first))
        guard->writesCatalogueLists = true;
    // The catalogue is the layer's: dropped, its lists would be gone (and a
    // drop that deletes its rows one by one would do nothing at all); made
    // anew or altered, another table would be read as it.
    if (const char* object = objectMadeOrDropped(action, first, second))
        if (const std::optional<QString> table = catalogueTableNamed(QString::fromUtf8(object))) {
            guard->refusedCatalogueTable = *table;
            return SQLITE_DENY;
        }
    if (action == SQLITE_READ && database && std::strncmp(database, "vty_f", 5) == 0)
        return (view && guard->links->contains(QString::fromUtf8(view).toLower())) ? SQLITE_OK : SQLITE_DENY;
    return denyConfigurationChanges(nullptr, action, nullptr, nullptr, nullptr, nullptr);
}

SideConnection::SideConnection(const QString& path, const ConnectionSettings* settings, Kind kind)
{
    watchSqliteDescriptors();
    installTemporaryStorageBound();
    const QString uri = kind == Immutable ? immutableUri(path) : readOnlyUri(path);
    if (sqlite3_open_v2(utf8(uri).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        return;
    }
    hardenConnection(db, settings);
}

SideConnection::~SideConnection() { sqlite3_close(db); }

namespace {

// A name that leads to no file for a reason the standard texts would hide
// (3024 says "could not find", 3044 speaks of a server): said as it is.
void raiseIfUnreachable(const QString& absolutePath, const char* sourceName)
{
    const std::optional<files::Unreachable> why = files::unreachableBecause(QFile::encodeName(absolutePath));
    if (!why)
        return;
    const QString name = QDir::toNativeSeparators(absolutePath);
    const ui::Language language = ui::messageLanguage();
    switch (why->kind) {
    case files::Unreachable::Kind::LinkLoop:
        raise(err::FileNotFound,
              ui::byLanguage(language, QStringLiteral("Could not find file '%1': its symbolic links lead round in a loop."),
                             QStringLiteral("Die Datei '%1' wurde nicht gefunden: ihre symbolischen Verknüpfungen führen im Kreis."))
                  .arg(name),
              sourceName);
    case files::Unreachable::Kind::FileAsFolder:
        raise(err::InvalidPath,
              ui::byLanguage(language, QStringLiteral("'%1' is not a valid path: '%2' is a file, not a folder."),
                             QStringLiteral("'%1' ist kein gültiger Pfad: '%2' ist eine Datei, kein Ordner."))
                  .arg(name, QDir::toNativeSeparators(QFile::decodeName(why->file))),
              sourceName);
    }
}

} // namespace

// Refuses a name that leads to no database it could read, saying what is
// there instead (replacementAt): no folder, a folder, a file this user may
// not read, a database in write-ahead-log mode in a read-only place without
// its -wal and -shm. Anything else is left to the caller.
void raiseIfNoReadableDatabase(const QString& absolutePath, const char* sourceName)
{
    const QString name = QDir::toNativeSeparators(absolutePath);
    const ui::Language language = ui::messageLanguage();
    switch (replacementAt(absolutePath)) {
    case Replacement::NoFolder:
        raise(err::InvalidPath,
              ui::byLanguage(language, QStringLiteral("'%1' is not a valid path: the folder '%2' does not exist."),
                             QStringLiteral("'%1' ist kein gültiger Pfad: der Ordner '%2' existiert nicht."))
                  .arg(name, QDir::toNativeSeparators(files::folderOf(absolutePath))),
              sourceName);
    case Replacement::Folder:
        raise(err::FileNotFound,
              ui::byLanguage(language, QStringLiteral("'%1' is a folder, not a file."), QStringLiteral("'%1' ist ein Ordner, keine Datei."))
                  .arg(name),
              sourceName);
    case Replacement::Unreadable:
        raise(err::CannotOpenFile,
              ui::byLanguage(language, QStringLiteral("The file '%1' cannot be read: there is no permission to read it."),
                             QStringLiteral("Die Datei '%1' kann nicht gelesen werden: es fehlt die Berechtigung, sie zu lesen."))
                  .arg(name),
              sourceName);
    case Replacement::WalReadOnly:
        raise(err::CannotOpenFile,
              ui::byLanguage(language,
                             QStringLiteral("The database '%1' cannot be read: it is in write-ahead-log mode and lies in a read-only place "
                                            "without its -wal and -shm files, which cannot be read there without them."),
                             QStringLiteral("Die Datenbank '%1' kann nicht gelesen werden: sie ist im Write-Ahead-Log-Modus und liegt an "
                                            "einem schreibgeschützten Ort ohne ihre Dateien -wal und -shm, ohne die sie dort nicht gelesen "
                                            "werden kann."))
                  .arg(name),
              sourceName);
    case Replacement::Database:
    case Replacement::Nothing:
    case Replacement::NotADatabase:
    case Replacement::Damaged: // SQLite's open says it (3049)
    case Replacement::OtherDatabase:
    case Replacement::OldFileInUse:
        break;
    }
}

void refuseTooLongPath(const QString& file, const char* sourceName)
{
    if (const std::optional<TooLongPath> tooLong = tooLongPath(file))
        raise(err::PathTooLong, pathTooLongText(*tooLong, ui::messageLanguage()), sourceName, QDir::toNativeSeparators(tooLong->path));
}

// Checks the folder and the file, and hands foreign files to the handler.
QString sqliteFileFor(const QString& absolutePath, ForeignFileUse use, const char* sourceName, const ForeignFileHandler& handler)
{
    // A path too long to be resolved is said as that, whatever the name
    // leads to: the system says no file is there.
    refuseTooLongPath(absolutePath, sourceName);
    // The header first: a file that reads is there; only one that does not
    // is looked at again, for why.
    const FileFormat format = detectFileFormat(absolutePath);
    if (format != FileFormat::SQLite) {
        raiseIfUnreachable(absolutePath, sourceName);
        raiseIfNoReadableDatabase(absolutePath, sourceName);
        const QFileInfo info(absolutePath);
        if (!QFileInfo(files::folderOf(absolutePath)).isDir())
            raiseStandard(err::InvalidPath, sourceName, absolutePath);
        if (!info.exists() || info.isDir())
            raiseStandard(err::FileNotFound, sourceName, absolutePath);
    }
    switch (format) {
    case FileFormat::SQLite:
        raiseIfNoReadableDatabase(absolutePath, sourceName);
        return absolutePath;
    case FileFormat::Jet3:
    case FileFormat::Jet4:
    case FileFormat::Ace: {
        if (!handler)
            raise(err::UnrecognizedFormat,
                  errorText(err::UnrecognizedFormat, absolutePath)
                      + ui::byLanguage(ui::messageLanguage(), QStringLiteral(" (a %1 file; no converter is installed)"),
                                       QStringLiteral(" (eine %1-Datei; kein Konverter ist installiert)"))
                            .arg(fileFormatName(format)),
                  sourceName);
        const QString converted = handler(absolutePath, format, use);
        if (converted.isEmpty() || detectFileFormat(converted) != FileFormat::SQLite)
            raiseStandard(err::UnrecognizedFormat, sourceName, absolutePath);
        return files::cleanAbsoluteName(converted);
    }
    case FileFormat::Missing:
        raiseStandard(err::FileNotFound, sourceName, absolutePath);
    case FileFormat::Unknown:
        break;
    }
    raiseStandard(err::UnrecognizedFormat, sourceName, absolutePath);
}

} // namespace vty::dao::detail

namespace vty::dao {

int longestDatabasePath()
{
    // SQLite opens no database whose path, with the 8 bytes its journal's
    // name adds ("-journal"), passes its file layer's limit.
    constexpr int kCompanionSuffixBytes = 8;
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return (vfs ? vfs->mxPathname : 512) - kCompanionSuffixBytes;
}

std::optional<TooLongPath> tooLongPath(const QString& path)
{
    // The longest path the system resolves, its closing zero aside.
    constexpr int kLongestSystemPath = PATH_MAX - 1;
    const QByteArray name = QFile::encodeName(path);
    const std::optional<QByteArray> resolved = files::resolvedPath(name);
    if (!resolved || resolved->size() <= longestDatabasePath())
        return std::nullopt;
    const int bytes = static_cast<int>(resolved->size());
    if (bytes <= kLongestSystemPath) {
        const FileFormat format = detectFileFormat(QFile::decodeName(*resolved));
        if (format == FileFormat::Jet3 || format == FileFormat::Jet4 || format == FileFormat::Ace)
            return std::nullopt;
    }
    return TooLongPath{QFile::decodeName(*resolved), bytes};
}

bool pathTooLong(const QString& path) { return tooLongPath(path).has_value(); }

QString pathTooLongText(const TooLongPath& path, ui::Language language)
{
    return ui::byLanguage(language,
                          QStringLiteral("The file %1 cannot be opened: its path is too long (%2 bytes; the path of a database may have "
                                         "at most %3 bytes). Move it to a folder with a shorter path."),
                          QStringLiteral("Die Datei %1 kann nicht geöffnet werden: ihr Pfad ist zu lang (%2 Bytes; der Pfad einer "
                                         "Datenbank darf höchstens %3 Bytes haben). Verschieben Sie sie in einen Ordner mit kürzerem "
                                         "Pfad."))
        .arg(QDir::toNativeSeparators(path.path), QString::number(path.bytes), QString::number(longestDatabasePath()));
}

} // namespace vty::dao
