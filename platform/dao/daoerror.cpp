/*
 * Turns error numbers into messages in English or German and throws them as DaoError, leaving a
 * copy in the engine's error list. raiseStandard looks up the text with errorText and hands it to
 * raise, which first replaces the content of that list and then throws the same data. The two
 * texts about a replaced file are built separately, because they carry a reason that the table has
 * no room for; they only return a string, and throwing is left to the caller. The list is guarded
 * by its own mutex, held for one call at a time, so a count may be out of date by the time an item
 * is asked for.
 */
#include "daoerror.h"

#include "dbengine.h"
#include "messagelanguage.h"

#include <QHash>

namespace vty::dao {

namespace {

// One message in both languages. Both strings must carry the placeholder or neither, since
// errorText fills whichever one it picks and gives no sign when the mark is absent.
struct ErrorTexts {
    QString english;
    QString german;
};

// Built on the first call and constant from then on, so later calls from several threads can read
// it without a lock. A number without an entry here is still usable: errorText then takes its
// argument as the whole message, as happens with err::UnknownCollation.
const QHash<int, ErrorTexts>& errorTexts()
{
    // ‹x› marks where the argument goes.
    static const QHash<int, ErrorTexts> texts = {
        {err::EngineError, {QStringLiteral("Database engine error: ‹x›"), QStringLiteral("Fehler des Datenbankmoduls: ‹x›")}},
        {err::InvalidArgument, {QStringLiteral("Invalid argument."), QStringLiteral("Ungültiges Argument.")}},
        {err::ObjectNotFound, {QStringLiteral("The database engine could not find the object '‹x›'. Make sure the object exists and that you spell its name and the path name correctly."),
                               QStringLiteral("Das Datenbankmodul konnte das Objekt '‹x›' nicht finden. Stellen Sie sicher, dass das Objekt existiert und dass Name und Pfad richtig geschrieben sind.")}},
        {err::ObjectExists, {QStringLiteral("Object '‹x›' already exists."), QStringLiteral("Das Objekt '‹x›' existiert bereits.")}},
        {err::UpdateWithoutEdit, {QStringLiteral("Update or CancelUpdate without AddNew or Edit."),
                                  QStringLiteral("Update oder CancelUpdate ohne AddNew oder Edit.")}},
        {err::NoCurrentRecord, {QStringLiteral("No current record."), QStringLiteral("Kein aktueller Datensatz.")}},
        {err::DuplicateKey, {QStringLiteral("The changes you requested to the table were not successful because they would create duplicate values in the index, primary key, or relationship. Change the data in the field or fields that contain duplicate data, remove the index, or redefine the index to permit duplicate entries and try again."),
                             QStringLiteral("Die gewünschten Änderungen an der Tabelle konnten nicht vorgenommen werden, da sie doppelte Werte im Index, Primärschlüssel oder in der Beziehung erzeugen würden. Ändern Sie die Daten in den Feldern mit doppelten Daten, entfernen Sie den Index oder definieren Sie ihn so, dass doppelte Einträge möglich sind, und versuchen Sie es erneut.")}},
        {err::FileNotFound, {QStringLiteral("Could not find file '‹x›'."), QStringLiteral("Die Datei '‹x›' wurde nicht gefunden.")}},
        {err::DiskFull, {QStringLiteral("Not enough space on disk."), QStringLiteral("Nicht genügend Speicherplatz auf dem Datenträger.")}},
        {err::Cancelled, {QStringLiteral("Operation canceled by user."), QStringLiteral("Vorgang vom Benutzer abgebrochen.")}},
        {err::QueryTooLarge, {QStringLiteral("The query cannot be completed. Either the size of the query result is larger than the maximum size of a database (2 GB), or there is not enough temporary storage space on the disk to store the query result."),
                              QStringLiteral("Die Abfrage kann nicht abgeschlossen werden. Entweder ist das Abfrageergebnis größer als die höchste Größe einer Datenbank (2 GB), oder auf dem Datenträger ist nicht genug temporärer Speicherplatz für das Abfrageergebnis.")}},
        {err::ReadOnly, {QStringLiteral("Cannot update. Database or object is read-only."),
                         QStringLiteral("Aktualisieren nicht möglich. Datenbank oder Objekt ist schreibgeschützt.")}},
        {err::NoTransaction, {QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."),
                              QStringLiteral("Es wurde versucht, eine Transaktion abzuschließen oder zurückzunehmen, ohne zuvor eine Transaktion zu beginnen.")}},
        {err::DiskError, {QStringLiteral("Disk or network error."), QStringLiteral("Datenträger- oder Netzwerkfehler.")}},
        {err::InvalidPath, {QStringLiteral("'‹x›' is not a valid path. Make sure that the path name is spelled correctly and that you are connected to the server on which the file resides."),
                            QStringLiteral("'‹x›' ist kein gültiger Pfad. Stellen Sie sicher, dass der Pfad richtig geschrieben ist und dass eine Verbindung zu dem Server besteht, auf dem sich die Datei befindet.")}},
        {err::FileInUse, {QStringLiteral("Could not use '‹x›'; file already in use."),
                          QStringLiteral("'‹x›' konnte nicht verwendet werden; die Datei wird bereits verwendet.")}},
        {err::PathTooLong, {QStringLiteral("The path of the file '‹x›' is too long."),
                            QStringLiteral("Der Pfad der Datei '‹x›' ist zu lang.")}},
        {err::CannotLock, {QStringLiteral("Could not lock file."), QStringLiteral("Die Datei konnte nicht gesperrt werden.")}},
        {err::CannotOpenFile, {QStringLiteral("The database engine cannot open the file '‹x›'."),
                               QStringLiteral("Das Datenbankmodul kann die Datei '‹x›' nicht öffnen.")}},
        {err::CorruptFile, {QStringLiteral("Cannot open database '‹x›'. It may not be a database that your application recognizes, or the file may be corrupt."),
                            QStringLiteral("Die Datenbank '‹x›' kann nicht geöffnet werden. Möglicherweise ist sie keine Datenbank, die die Anwendung erkennt, oder die Datei ist beschädigt.")}},
        {err::TooFewParameters, {QStringLiteral("Too few parameters. Expected ‹x›."), QStringLiteral("Zu wenige Parameter. ‹x› erwartet.")}},
        {err::CannotExecuteSelect, {QStringLiteral("Cannot execute a select query."),
                                    QStringLiteral("Eine Auswahlabfrage kann nicht ausgeführt werden.")}},
        {err::UnknownName, {QStringLiteral("The database engine does not recognize '‹x›' as a valid field name or expression."),
                            QStringLiteral("Das Datenbankmodul erkennt '‹x›' nicht als gültigen Feldnamen oder Ausdruck.")}},
        {err::SyntaxErrorInExpression, {QStringLiteral("Syntax error (missing operator) in query expression '‹x›'."),
                                        QStringLiteral("Syntaxfehler (fehlender Operator) in Abfrageausdruck '‹x›'.")}},
        {err::CriteriaSyntax, {QStringLiteral("Syntax error (missing operator) in expression '‹x›'."),
                               QStringLiteral("Syntaxfehler (fehlender Operator) in Ausdruck '‹x›'.")}},
        {err::InputTableNotFound, {QStringLiteral("The database engine cannot find the input table or query '‹x›'. Make sure it exists and that its name is spelled correctly."),
                                   QStringLiteral("Das Datenbankmodul kann die Eingabetabelle oder -abfrage '‹x›' nicht finden. Stellen Sie sicher, dass sie existiert und dass ihr Name richtig geschrieben ist.")}},
        {err::NotAPlainTable, {QStringLiteral("External table isn't in the expected format."),
                                  QStringLiteral("Die externe Tabelle hat nicht das erwartete Format.")}},
        {3079, {QStringLiteral("The specified field '‹x›' could refer to more than one table listed in the FROM clause of your SQL statement."),
                QStringLiteral("Das angegebene Feld '‹x›' kann sich auf mehrere Tabellen beziehen, die im FROM-Abschnitt der SQL-Anweisung aufgeführt sind.")}},
        {err::UndefinedFunction, {QStringLiteral("Undefined function '‹x›' in expression."),
                                  QStringLiteral("Undefinierte Funktion '‹x›' in Ausdruck.")}},
        {3129, {QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."),
                QStringLiteral("Ungültige SQL-Anweisung; 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT' oder 'UPDATE' erwartet.")}},
        {3142, {QStringLiteral("Characters found after end of SQL statement."),
                QStringLiteral("Zeichen nach dem Ende der SQL-Anweisung gefunden.")}},
        {3159, {QStringLiteral("Not a valid bookmark."), QStringLiteral("Keine gültige Textmarke.")}},
        {err::FieldTooSmall, {QStringLiteral("The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data."),
                              QStringLiteral("Das Feld ist zu klein für die Datenmenge, die hinzugefügt werden sollte. Fügen Sie weniger Daten ein.")}},
        {err::RecordDeleted, {QStringLiteral("Record is deleted."), QStringLiteral("Der Datensatz ist gelöscht.")}},
        {err::FileReplaced, {QStringLiteral("Another program has replaced or removed the file '‹x›' while it was open. Nothing was written into it."),
                             QStringLiteral("Ein anderes Programm hat die Datei '‹x›' ersetzt oder entfernt, während sie geöffnet war. Es wurde nichts in sie geschrieben.")}},
        {err::DatabaseExists, {QStringLiteral("Database already exists."), QStringLiteral("Die Datenbank existiert bereits.")}},
        {err::InvalidOperation, {QStringLiteral("Invalid operation."), QStringLiteral("Ungültige Operation.")}},
        {err::OperationNotSupported, {QStringLiteral("Operation is not supported for this type of object."),
                                      QStringLiteral("Die Operation wird für diesen Objekttyp nicht unterstützt.")}},
        {err::FileLocked, {QStringLiteral("Could not update; currently locked."),
                           QStringLiteral("Aktualisieren nicht möglich; zurzeit gesperrt.")}},
        {3264, {QStringLiteral("No field defined--cannot append TableDef or Index."),
                QStringLiteral("Kein Feld definiert; TableDef oder Index kann nicht angefügt werden.")}},
        {err::ItemNotFound, {QStringLiteral("Item not found in this collection."),
                             QStringLiteral("Element in dieser Auflistung nicht gefunden.")}},
        {err::FieldRequired, {QStringLiteral("You must enter a value in the '‹x›' field."),
                              QStringLiteral("Im Feld '‹x›' muss ein Wert eingegeben werden.")}},
        {err::ZeroLengthString, {QStringLiteral("Field '‹x›' cannot be a zero-length string."),
                                 QStringLiteral("Das Feld '‹x›' darf keine leere Zeichenfolge sein.")}},
        {err::ValidationRule, {QStringLiteral("One or more values are prohibited by the validation rule '‹x›'. Enter a value that the expression for this field can accept."),
                               QStringLiteral("Ein oder mehrere Werte werden von der Gültigkeitsregel '‹x›' nicht zugelassen. Geben Sie einen Wert ein, den der Ausdruck für dieses Feld zulässt.")}},
        {err::UnrecognizedFormat, {QStringLiteral("Unrecognized database format '‹x›'."),
                                   QStringLiteral("Nicht erkanntes Datenbankformat '‹x›'.")}},
        {err::ObjectInvalid, {QStringLiteral("Object invalid or no longer set."),
                              QStringLiteral("Objekt ungültig oder nicht mehr festgelegt.")}},
        {err::TypeMismatch, {QStringLiteral("Data type mismatch in criteria expression."),
                             QStringLiteral("Datentypen in Kriterienausdruck unverträglich.")}},
    };
    // A reference to the static table is returned, so iterators into it stay valid after the call,
    // which errorText relies on.
    return texts;
}

} // namespace

// The language is asked for at each call, and the result is plain text: an error already raised
// keeps the language it was raised in, even if the setting changes before it is shown.
QString errorText(int number, const QString& arg) { return errorText(number, arg, ui::messageLanguage()); }

namespace {

// 3197 with why, and what was not done, in the language of messages.
QString replacedText(const QString& file, const QString& english, const QString& german, const char* notDoneEnglish,
                     const char* notDoneGerman)
{
    // Read once, so that the sentence, the reason and the closing remark cannot end up in
    // different languages. The three values go into one arg call, which fills all places in a
    // single pass: a file named 'a%2.db' keeps its %2 instead of having the reason put there.
    const ui::Language language = ui::messageLanguage();
    return ui::byLanguage(language,
                          QStringLiteral("Another program has replaced or removed the file '%1' while it was open, and %2. %3"),
                          QStringLiteral("Ein anderes Programm hat die Datei '%1' ersetzt oder entfernt, während sie geöffnet war, und %2. %3"))
        .arg(file, ui::byLanguage(language, english, german),
             ui::byLanguage(language, QString::fromUtf8(notDoneEnglish), QString::fromUtf8(notDoneGerman)));
}

} // namespace

// The reason must be a clause that follows "and" or "und", without a full stop. With 'a.db' and
// "it is a folder now" the result reads: Another program has replaced or removed the file 'a.db'
// while it was open, and it is a folder now. It was not read.
QString notReadText(const QString& file, const QString& english, const QString& german)
{
    // The table's own text for 3197 ends by saying that nothing was written, which does not suit a
    // read, hence the separate closing sentence.
    return replacedText(file, english, german, "It was not read.", "Sie wurde nicht gelesen.");
}

// Takes the same kind of clause as notReadText and differs from it only in the closing sentence.
// The caller passes the result to raise as the description, since raiseStandard would use the
// shorter text of the table, which has no reason in it.
QString notWrittenText(const QString& file, const QString& english, const QString& german)
{
    return replacedText(file, english, german, "Nothing was written into it.", "Es wurde nichts in sie geschrieben.");
}

// For 3024 and 'a.db' this gives "Could not find file 'a.db'." in English. For a number not in the
// table, such as 3430, a given argument comes back unchanged as the message; without one the
// result is "Database engine error 3430."
QString errorText(int number, const QString& arg, ui::Language language)
{
    // constFind tells a missing number apart from an entry, and adds nothing to the table.
    const auto it = errorTexts().constFind(number);
    if (it == errorTexts().constEnd())
        return arg.isEmpty() ? ui::byLanguage(language, QStringLiteral("Database engine error %1."),
                                              QStringLiteral("Fehler %1 des Datenbankmoduls."))
                                   .arg(number)
                             : arg;
    // A copy of the table's text, so filling in the argument leaves the shared entry as it was.
    QString text = ui::byLanguage(language, it->english, it->german);
    // The mark must be spelled exactly as in the table. A text without it, such as that of 3021,
    // drops the argument silently, and an empty argument leaves empty quotes in a text that has
    // the mark.
    text.replace(QStringLiteral("‹x›"), arg);
    return text;
}

// m_what is built from m_info, not from the parameter, which has been moved from by then; this
// works because m_info is declared first in the class. The text, for example "3021: No current
// record.", is stored as a member so that the pointer what() returns lives as long as the
// exception. The description is filled in last, so a percent sign in it is not taken for a
// placeholder.
DaoError::DaoError(ErrorInfo info)
    : m_info(std::move(info))
    , m_what(QStringLiteral("%1: %2").arg(m_info.number).arg(m_info.description).toStdString())
{
}

// Zero after clear, and one after an error thrown through raise.
int Errors::count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_errors.size());
}

// Returns a copy, which stays valid when another thread replaces the list afterwards. The index
// starts at 0; with one entry, item(0) succeeds, while item(1) and item(-1) throw 3265.
ErrorInfo Errors::item(int index) const
{
    {
        // The inner block releases the lock before the error is built, so no text lookup runs
        // while other threads wait for the list.
        std::lock_guard lock(m_mutex);
        // The negative check comes before the cast to size_t, which would turn -1 into a huge
        // index.
        if (index >= 0 && index < static_cast<int>(m_errors.size()))
            return m_errors[static_cast<size_t>(index)];
    }
    // Thrown directly and not through raise, which would replace the engine's list: a bad index
    // would then wipe out the very errors being read, and raising under the lock would block on
    // this same mutex.
    throw DaoError({err::ItemNotFound, errorText(err::ItemNotFound), QString::fromLatin1(source::Engine)});
}

void Errors::clear()
{
    std::lock_guard lock(m_mutex);
    m_errors.clear();
}

// Takes the whole new content, not an addition: earlier entries are gone afterwards, and an empty
// vector has the same effect as clear.
void Errors::replace(std::vector<ErrorInfo> errors)
{
    std::lock_guard lock(m_mutex);
    // The vector was passed by value, so it can be moved in, which keeps the time under the lock
    // short.
    m_errors = std::move(errors);
}

// The description is used as given, without a lookup, so it has to be in the language of messages
// already. The file goes into its own field and is not added to the description.
void raise(int number, const QString& description, const char* sourceName, const QString& file)
{
    ErrorInfo info{number, description, QString::fromLatin1(sourceName), file};
    // The list is filled before the throw, so a handler that catches the error already finds it
    // there. It gets a copy, because info is still needed for the exception below.
    DBEngine::instance().errors().replace({info});
    throw DaoError(std::move(info));
}

// Only for errors whose table text is enough. The argument ends up in the description alone and
// the error's file field stays empty; a caller that wants the file recorded calls raise itself.
void raiseStandard(int number, const char* sourceName, const QString& arg)
{
    raise(number, errorText(number, arg), sourceName);
}

} // namespace vty::dao
