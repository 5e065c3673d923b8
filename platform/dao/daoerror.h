#pragma once
// Errors of the database layer: every failing call fills the engine's Errors
// collection (number, description, source) and then throws DaoError.

#include "language.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace vty::dao {

// The Jet error numbers the layer raises.
namespace err {
inline constexpr int InvalidArgument = 3001;
inline constexpr int ObjectExists = 3012;
inline constexpr int ObjectNotFound = 3011;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int DuplicateKey = 3022;
inline constexpr int FileNotFound = 3024;
inline constexpr int DiskFull = 3026;
inline constexpr int ReadOnly = 3027;
inline constexpr int UpdateWithoutEdit = 3020;
inline constexpr int NoTransaction = 3034;
inline constexpr int DiskError = 3043;
inline constexpr int InvalidPath = 3044;
inline constexpr int FileInUse = 3045;
inline constexpr int CorruptFile = 3049;
inline constexpr int CannotLock = 3050;
inline constexpr int PathTooLong = 3055; // the path is longer than SQLite opens (longestDatabasePath)
inline constexpr int CannotOpenFile = 3051; // the file is there, but this user cannot read it there
inline constexpr int Cancelled = 3059;
inline constexpr int TooFewParameters = 3061;
inline constexpr int CharactersAfterEnd = 3142; // a second statement after the first
inline constexpr int CannotExecuteSelect = 3065;
inline constexpr int UnknownName = 3070;
inline constexpr int SyntaxErrorInExpression = 3075;
inline constexpr int CriteriaSyntax = 3077;
inline constexpr int InputTableNotFound = 3078;
inline constexpr int UndefinedFunction = 3085;
inline constexpr int FieldTooSmall = 3163;
inline constexpr int QueryTooLarge = 3183;
inline constexpr int RecordDeleted = 3167;
inline constexpr int FileReplaced = 3197; // the database's name leads to another file than the one open, or to none
inline constexpr int DatabaseExists = 3204;
inline constexpr int InvalidOperation = 3219;
inline constexpr int OperationNotSupported = 3251;
inline constexpr int FileLocked = 3260;
inline constexpr int ItemNotFound = 3265;
inline constexpr int NotAPlainTable = 3274; // a table the layer reads (a link's source, its own catalogue tables) is a view, a virtual table or a table with a generated column of its file
inline constexpr int FieldRequired = 3314;
inline constexpr int ZeroLengthString = 3315;
inline constexpr int ValidationRule = 3317;
inline constexpr int UnrecognizedFormat = 3343;
inline constexpr int ObjectInvalid = 3420;
inline constexpr int TypeMismatch = 3464;
inline constexpr int EngineError = 3000;
inline constexpr int UnknownCollation = 3430; // an index of a table sorts by a collation the program does not know (said naming the table)
} // namespace err

// The usual text of a Jet error number in the language of messages
// (ui::messageLanguage, messagelanguage.h), or in the one given; ‹arg›
// fills the one placeholder the texts have (a path, an object or field
// name, an expression).
QString errorText(int number, const QString& arg = {});
QString errorText(int number, const QString& arg, ui::Language language);
// The text of 3197 for a use that read nothing of the file `file`, which
// another program replaced or removed, saying why (a clause in English and
// in German) in the language of messages.
QString notReadText(const QString& file, const QString& english, const QString& german);
// The same for a write refused so: why, and that nothing was written.
QString notWrittenText(const QString& file, const QString& english, const QString& german);

struct ErrorInfo {
    int number = 0;
    QString description;
    QString source; // "DAO.Database", "DAO.Recordset", "DAO.TableDef", ...
    QString file;   // the file the failure is about, where the layer knows it (3050)
};

class DaoError : public std::exception {
public:
    explicit DaoError(ErrorInfo info);
    int number() const { return m_info.number; }
    const QString& description() const { return m_info.description; }
    const QString& source() const { return m_info.source; }
    const ErrorInfo& info() const { return m_info; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    ErrorInfo m_info;
    std::string m_what;
};

// DBEngine.Errors: the errors of the last failing call. A failing call
// replaces the content; successful calls leave it as it is.
class Errors {
public:
    int count() const;
    ErrorInfo item(int index) const; // throws 3265 when out of range
    void clear();
    void replace(std::vector<ErrorInfo> errors);

private:
    mutable std::mutex m_mutex;
    std::vector<ErrorInfo> m_errors;
};

// The names of the object kinds that appear as Source.
namespace source {
inline constexpr const char* Engine = "DAO.DBEngine";
inline constexpr const char* Workspace = "DAO.Workspace";
inline constexpr const char* Database = "DAO.Database";
inline constexpr const char* Recordset = "DAO.Recordset";
inline constexpr const char* Field = "DAO.Field";
inline constexpr const char* Fields = "DAO.Fields";
inline constexpr const char* TableDef = "DAO.TableDef";
inline constexpr const char* TableDefs = "DAO.TableDefs";
inline constexpr const char* QueryDef = "DAO.QueryDef";
inline constexpr const char* QueryDefs = "DAO.QueryDefs";
} // namespace source

// Fills the engine's Errors with one entry and throws it.
[[noreturn]] void raise(int number, const QString& description, const char* sourceName, const QString& file = {});
// The same with the number's usual text.
[[noreturn]] void raiseStandard(int number, const char* sourceName, const QString& arg = {});

} // namespace vty::dao
