#include "sqliteerror.h"

#include "daoerror.h"
#include "lockwait.h"
#include "messagelanguage.h"
#include "runtimeerror.h"
#include "schemaobjects.h"
#include "tempstorage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace vty::dao::detail {

namespace {

QString stripSchema(QString name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0 && (name.startsWith(QLatin1String("main.")) || name.startsWith(QLatin1String("temp."))
                     || name.startsWith(QLatin1String("vty_f"))))
        name = name.mid(dot + 1);
    return name;
}

QString afterColon(const QString& message)
{
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    return colon < 0 ? QString() : message.mid(colon + 2).trimmed();
}

// The file of the connection (its main file or an attached one) that a
// writer left with a hot journal beside it; `fallback` when none is found.
QString fileLeftWithJournal(sqlite3* db, const QString& fallback)
{
    if (db)
        for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i) {
            const char* file = sqlite3_db_filename(db, schema);
            if (file && *file && QFileInfo::exists(QString::fromUtf8(file) + QStringLiteral("-journal")))
                return QDir::toNativeSeparators(QString::fromUtf8(file));
        }
    return QDir::toNativeSeparators(fallback);
}

// The tables the schema of each file of the connection names so, or none
// where they cannot be read.
QStringList tablesOrNone(const std::function<QStringList()>& read)
{
    try {
        return read();
    } catch (const DaoError&) {
        return {};
    }
}

// A collation or a function the file's schema names that this program does
// not have: a collation an index sorts by (the layer supplies one no index
// sorts by: Connection::suppliesCollation), or a function of an index, a
// CHECK rule or a default that a write needs.
std::optional<MappedError> schemaNameLacking(const QString& message, sqlite3* db)
{
    if (!db)
        return std::nullopt;
    const ui::Language language = ui::messageLanguage();
    static const QString noCollation = QStringLiteral("no such collation sequence: ");
    if (message.startsWith(noCollation)) {
        const QString collation = message.mid(noCollation.size()).trimmed();
        QStringList tables = tablesOrNone([&] { return tablesSortedBy(db, collation); });
        if (tables.isEmpty())
            tables = tablesOrNone([&] { return tablesNamingCollation(db, collation); });
        if (tables.isEmpty())
            return std::nullopt;
        return MappedError{err::UnknownCollation,
                           ui::byLanguage(language,
                                          QStringLiteral("The table %1 cannot be used so: it sorts by the collation '%2', which this "
                                                         "program does not know."),
                                          QStringLiteral("Die Tabelle %1 kann so nicht verwendet werden: sie sortiert nach der "
                                                         "Sortierfolge '%2', die dieses Programm nicht kennt."))
                               .arg(tables.join(QStringLiteral(", ")), collation)};
    }
    static const QString unknownFunction = QStringLiteral("unknown function: ");
    if (message.startsWith(unknownFunction)) {
        QString function = message.mid(unknownFunction.size()).trimmed();
        if (function.endsWith(QLatin1String("()")))
            function.chop(2);
        const QStringList tables = tablesOrNone([&] { return tablesCalling(db, function); });
        if (tables.isEmpty())
            return std::nullopt;
        return MappedError{err::UndefinedFunction,
                           ui::byLanguage(language,
                                          QStringLiteral("Nothing can be written into the table %1: it holds an index or a rule on the "
                                                         "function '%2', which this program does not have."),
                                          QStringLiteral("In die Tabelle %1 kann nichts geschrieben werden: sie hat einen Index oder "
                                                         "eine Regel mit der Funktion '%2', die dieses Programm nicht hat."))
                               .arg(tables.join(QStringLiteral(", ")), function)};
    }
    return std::nullopt;
}

} // namespace

MappedError mapSqliteError(int extendedCode, const QString& message, const QString& sql, const QString& path, sqlite3* db)
{
    const int primary = extendedCode & 0xff;
    switch (primary) {
    case SQLITE_CONSTRAINT:
        switch (extendedCode) {
        case SQLITE_CONSTRAINT_NOTNULL: {
            QString column = afterColon(message);
            if (const qsizetype dot = column.indexOf(QLatin1Char('.')); dot >= 0)
                column = column.mid(dot + 1);
            return {err::FieldRequired, errorText(err::FieldRequired, column)};
        }
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_ROWID:
            return {err::DuplicateKey, errorText(err::DuplicateKey)};
        case SQLITE_CONSTRAINT_CHECK:
            return {err::ValidationRule, errorText(err::ValidationRule, afterColon(message))};
        case SQLITE_CONSTRAINT_DATATYPE:
            return {err::TypeMismatch, errorText(err::TypeMismatch)};
        case SQLITE_CONSTRAINT_COMMITHOOK:
            // The connection's commit hook refuses only a commit into a file
            // that is no longer the one its name leads to.
            return {err::FileReplaced, errorText(err::FileReplaced, QDir::toNativeSeparators(path)), QDir::toNativeSeparators(path)};
        default:
            // A foreign key, a trigger's RAISE and the rest: say what happened.
            return {err::EngineError, errorText(err::EngineError, message)};
        }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // A read gave up its wait for another program's lock: the user
        // cancelled it, or the other program went on writing the file.
        if (const std::optional<LockWaitEnd> wait = takeLockWaitEnd()) {
            const QString file = QDir::toNativeSeparators(wait->file.isEmpty() ? path : wait->file);
            switch (wait->why) {
            case LockWaitEnd::Why::Cancelled: return {err::Cancelled, errorText(err::Cancelled)};
            case LockWaitEnd::Why::LockStayed: return {err::CannotLock, errorText(err::CannotLock), file};
            case LockWaitEnd::Why::FileReplaced: {
                // A read refused so read nothing: saying that nothing was
                // written would leave open whether it was read.
                const QString english = QStringLiteral("another program is still writing that file");
                const QString german = QStringLiteral("ein anderes Programm schreibt noch in diese Datei");
                return {err::FileReplaced, wait->reading ? notReadText(file, english, german) : notWrittenText(file, english, german), file};
            }
            }
        }
        return {err::FileLocked, errorText(err::FileLocked)};
    case SQLITE_READONLY:
        // A write into a file that another program replaced under its name,
        // or removed, since it was opened: SQLite refuses it before any page
        // is written (and so does the layer, vfsshim.cpp and the connection's
        // commit hook). Nothing is written; the file to use is the one the
        // name leads to now.
        if (extendedCode == SQLITE_READONLY_DBMOVED)
            return {err::FileReplaced, errorText(err::FileReplaced, QDir::toNativeSeparators(path)), QDir::toNativeSeparators(path)};
        // A read of a file whose last writer stopped halfway: the file has to
        // be rolled back first, which a read-only connection may not do.
        if (extendedCode == SQLITE_READONLY_ROLLBACK)
            return {err::ReadOnly,
                    ui::byLanguage(ui::messageLanguage(),
                                   QStringLiteral("The file '%1' needs recovery: a program stopped while writing it and left its "
                                                  "journal beside it. Open it once with a program that may write it (the "
                                                  "unfinished change is then rolled back), and read it again."),
                                   QStringLiteral("Die Datei '%1' muss wiederhergestellt werden: ein Programm hat beim Schreiben "
                                                  "aufgehört und sein Journal neben ihr gelassen. Öffnen Sie sie einmal mit einem "
                                                  "Programm, das sie schreiben darf (die unvollendete Änderung wird dann "
                                                  "zurückgenommen), und lesen Sie sie erneut."))
                        .arg(fileLeftWithJournal(db, path))};
        return {err::ReadOnly, errorText(err::ReadOnly)};
    case SQLITE_FULL:
        if (takeTemporaryStorageLimitHit())
            return {err::QueryTooLarge, errorText(err::QueryTooLarge)};
        return {err::DiskFull, errorText(err::DiskFull)};
    case SQLITE_INTERRUPT:
        return {err::Cancelled, errorText(err::Cancelled)};
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return {err::DiskError, errorText(err::DiskError)};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {err::CorruptFile, errorText(err::CorruptFile, path)};
    case SQLITE_MISMATCH:
        return {err::TypeMismatch, errorText(err::TypeMismatch)};
    case SQLITE_TOOBIG:
        return {err::FieldTooSmall, errorText(err::FieldTooSmall)};
    case SQLITE_AUTH:
        if (!message.startsWith(QLatin1String("access to vty_f")))
            return {err::InvalidOperation, errorText(err::InvalidOperation)};
        break;
    default:
        break;
    }
    if (message.startsWith(QLatin1String("access to vty_f"))) {
        const QStringList parts = message.mid(10).section(QLatin1Char(' '), 0, 0).split(QLatin1Char('.'));
        return {err::InputTableNotFound, errorText(err::InputTableNotFound, parts.value(1))};
    }
    if (message.startsWith(QLatin1String("no such table:")))
        return {err::InputTableNotFound, errorText(err::InputTableNotFound, stripSchema(afterColon(message)))};
    if (message.startsWith(QLatin1String("no such column:")))
        return {err::TooFewParameters, errorText(err::TooFewParameters, QStringLiteral("1"))};
    if (message.startsWith(QLatin1String("no such function:")))
        return {err::UndefinedFunction, errorText(err::UndefinedFunction, afterColon(message))};
    // A function SQLite does not run from what the file itself holds (a
    // view, a default, a check), as the layer trusts no file's schema: the
    // file is one this program does not read.
    if (message.startsWith(QLatin1String("unsafe use of "))) {
        QString function = message.mid(14).trimmed();
        if (function.endsWith(QLatin1String("()")))
            function.chop(2);
        return {err::UndefinedFunction,
                ui::byLanguage(ui::messageLanguage(),
                               QStringLiteral("The database holds a view that calls the function '%1', which this program does not run."),
                               QStringLiteral("Die Datenbank enthält eine Sicht, die die Funktion '%1' aufruft, die dieses Programm nicht ausführt."))
                    .arg(function)};
    }
    // What the file's schema names and this program lacks: said naming the
    // table, where the schema tells which (read on this path only).
    if (const std::optional<MappedError> lacking = schemaNameLacking(message, db))
        return *lacking;
    if (message.startsWith(QLatin1String("ambiguous column name:")))
        return {3079, errorText(3079, afterColon(message))};
    if (message.contains(QLatin1String("already exists"))) {
        static const QRegularExpression named(QStringLiteral("(?:table|view|index) (\\S+) already exists"));
        const auto m = named.match(message);
        return {err::ObjectExists, errorText(err::ObjectExists, m.hasMatch() ? stripSchema(m.captured(1)) : QString())};
    }
    if (message.startsWith(QLatin1String("Data type mismatch")))
        return {err::TypeMismatch, errorText(err::TypeMismatch)};
    // A function of the dialect that raised a run-time error (jetfunctions.cpp
    // names it by its standard description): said in the language of messages.
    for (const int number : {ui::err::InvalidCall, ui::err::Overflow}) {
        if (message == ui::standardErrorDescription(number, ui::Language::English))
            return {err::EngineError, errorText(err::EngineError, ui::standardErrorDescription(number))};
    }
    if (message.contains(QLatin1String("syntax error")) || message.contains(QLatin1String("incomplete input"))
        || message.contains(QLatin1String("unrecognized token")) || message.contains(QLatin1String("wrong number of arguments"))
        || message.contains(QLatin1String("misuse of aggregate")) || message.contains(QLatin1String("SELECTs to the left and right")))
        return {err::SyntaxErrorInExpression, errorText(err::SyntaxErrorInExpression, sql)};
    return {err::EngineError, errorText(err::EngineError, message)};
}

QString missingTableName(const QString& message) { return stripSchema(afterColon(message)); }

} // namespace vty::dao::detail
