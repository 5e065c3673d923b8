#include "daoerror.h"

#include "dbengine.h"

#include <QHash>

namespace vty::dao {

namespace {

const QHash<int, QString>& errorTexts()
{
    // ‹x› marks where the argument goes.
    static const QHash<int, QString> texts = {
        {err::EngineError, QStringLiteral("Database engine error: ‹x›")},
        {err::InvalidArgument, QStringLiteral("Invalid argument.")},
        {err::ObjectNotFound, QStringLiteral("The database engine could not find the object '‹x›'. Make sure the object exists and that you spell its name and the path name correctly.")},
        {err::ObjectExists, QStringLiteral("Object '‹x›' already exists.")},
        {err::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit.")},
        {err::NoCurrentRecord, QStringLiteral("No current record.")},
        {err::DuplicateKey, QStringLiteral("The changes you requested to the table were not successful because they would create duplicate values in the index, primary key, or relationship. Change the data in the field or fields that contain duplicate data, remove the index, or redefine the index to permit duplicate entries and try again.")},
        {err::FileNotFound, QStringLiteral("Could not find file '‹x›'.")},
        {err::DiskFull, QStringLiteral("Not enough space on disk.")},
        {err::Cancelled, QStringLiteral("Operation canceled by user.")},
        {err::QueryTooLarge, QStringLiteral("The query cannot be completed. Either the size of the query result is larger than the maximum size of a database (2 GB), or there is not enough temporary storage space on the disk to store the query result.")},
        {err::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only.")},
        {err::NoTransaction, QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction.")},
        {err::DiskError, QStringLiteral("Disk or network error.")},
        {err::InvalidPath, QStringLiteral("'‹x›' is not a valid path. Make sure that the path name is spelled correctly and that you are connected to the server on which the file resides.")},
        {err::FileInUse, QStringLiteral("Could not use '‹x›'; file already in use.")},
        {err::CannotLock, QStringLiteral("Could not lock file.")},
        {err::CannotOpenFile, QStringLiteral("The database engine cannot open the file '‹x›'.")},
        {err::CorruptFile, QStringLiteral("Cannot open database '‹x›'. It may not be a database that your application recognizes, or the file may be corrupt.")},
        {err::TooFewParameters, QStringLiteral("Too few parameters. Expected ‹x›.")},
        {err::CannotExecuteSelect, QStringLiteral("Cannot execute a select query.")},
        {err::UnknownName, QStringLiteral("The database engine does not recognize '‹x›' as a valid field name or expression.")},
        {err::SyntaxErrorInExpression, QStringLiteral("Syntax error (missing operator) in query expression '‹x›'.")},
        {err::CriteriaSyntax, QStringLiteral("Syntax error (missing operator) in expression '‹x›'.")},
        {err::InputTableNotFound, QStringLiteral("The database engine cannot find the input table or query '‹x›'. Make sure it exists and that its name is spelled correctly.")},
        {3079, QStringLiteral("The specified field '‹x›' could refer to more than one table listed in the FROM clause of your SQL statement.")},
        {err::UndefinedFunction, QStringLiteral("Undefined function '‹x›' in expression.")},
        {3129, QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.")},
        {3142, QStringLiteral("Characters found after end of SQL statement.")},
        {3159, QStringLiteral("Not a valid bookmark.")},
        {err::FieldTooSmall, QStringLiteral("The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data.")},
        {err::RecordDeleted, QStringLiteral("Record is deleted.")},
        {err::FileReplaced, QStringLiteral("Another program has replaced or removed the file '‹x›' while it was open. Nothing was written into it.")},
        {err::DatabaseExists, QStringLiteral("Database already exists.")},
        {err::InvalidOperation, QStringLiteral("Invalid operation.")},
        {err::OperationNotSupported, QStringLiteral("Operation is not supported for this type of object.")},
        {err::FileLocked, QStringLiteral("Could not update; currently locked.")},
        {3264, QStringLiteral("No field defined--cannot append TableDef or Index.")},
        {err::ItemNotFound, QStringLiteral("Item not found in this collection.")},
        {err::FieldRequired, QStringLiteral("You must enter a value in the '‹x›' field.")},
        {err::ZeroLengthString, QStringLiteral("Field '‹x›' cannot be a zero-length string.")},
        {err::ValidationRule, QStringLiteral("One or more values are prohibited by the validation rule '‹x›'. Enter a value that the expression for this field can accept.")},
        {err::UnrecognizedFormat, QStringLiteral("Unrecognized database format '‹x›'.")},
        {err::ObjectInvalid, QStringLiteral("Object invalid or no longer set.")},
        {err::TypeMismatch, QStringLiteral("Data type mismatch in criteria expression.")},
    };
    return texts;
}

} // namespace

QString errorText(int number, const QString& arg)
{
    const auto it = errorTexts().constFind(number);
    if (it == errorTexts().constEnd())
        return arg.isEmpty() ? QStringLiteral("Database engine error %1.").arg(number) : arg;
    QString text = *it;
    text.replace(QStringLiteral("‹x›"), arg);
    return text;
}

DaoError::DaoError(ErrorInfo info)
    : m_info(std::move(info))
    , m_what(QStringLiteral("%1: %2").arg(m_info.number).arg(m_info.description).toStdString())
{
}

int Errors::count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_errors.size());
}

ErrorInfo Errors::item(int index) const
{
    {
        std::lock_guard lock(m_mutex);
        if (index >= 0 && index < static_cast<int>(m_errors.size()))
            return m_errors[static_cast<size_t>(index)];
    }
    throw DaoError({err::ItemNotFound, errorText(err::ItemNotFound), QString::fromLatin1(source::Engine)});
}

void Errors::clear()
{
    std::lock_guard lock(m_mutex);
    m_errors.clear();
}

void Errors::replace(std::vector<ErrorInfo> errors)
{
    std::lock_guard lock(m_mutex);
    m_errors = std::move(errors);
}

void raise(int number, const QString& description, const char* sourceName, const QString& file)
{
    ErrorInfo info{number, description, QString::fromLatin1(sourceName), file};
    DBEngine::instance().errors().replace({info});
    throw DaoError(std::move(info));
}

void raiseStandard(int number, const char* sourceName, const QString& arg)
{
    raise(number, errorText(number, arg), sourceName);
}

} // namespace vty::dao
