/*
 * Loads pairs of German and English texts and serves the English one when the session's language
 * is English; it also words and shows the run-time error box. A load fills the session's CText
 * from a TextTableSource and then indexes the rows by normalised key. GetText goes through the
 * session, which returns German texts at once and otherwise asks TLE. A failed load leaves a
 * non-zero status, which makes lookups fall back to German, and its message is shown once, by the
 * start-up load or by the first English lookup. Until a load succeeds, TLE finds no row and
 * returns its argument.
 */
#include "texttable.h"

#include "codebooksession.h"

#include "language.h"
#include "lookupkey.h"
#include "messagebox.h"
#include "messagelanguage.h"
#include "waitcursor.h"
#include "programinfo.h"
#include "runtimeerror.h"
#include "systemdb.h"

namespace vty::services {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

class SystemDatabaseTextSource : public TextTableSource {
public:
    explicit SystemDatabaseTextSource(QString path) : m_path(std::move(path)) {}
    TextTableReading read(std::vector<TextRow>& rows, QString& error) override
    {
        SystemDatabase db;
        switch (db.open(m_path, false)) {
        case SystemDatabaseOpening::Opened:
            break;
        case SystemDatabaseOpening::NotFound:
            return TextTableReading::NoDatabaseFile;
        case SystemDatabaseOpening::CannotOpen:
            // A plain box with the error's standard description and its
            // number comes first; the load's own text then replaces it.
            vty::ui::msgBox(errorDescription(kSystemDatabaseCannotOpen) + QString::number(kSystemDatabaseCannotOpen));
            error = systemDatabaseCannotOpenText(m_path);
            return TextTableReading::Failed;
        }
        const auto result = db.storedQuery(QStringLiteral("qdfTblText"));
        // A query that yields no rows counts as a failure, so an empty table is reported instead
        // of silently leaving the interface in German.
        if (!result || result->empty()) {
            error = QStringLiteral("The TextTable") + kCrLf + QStringLiteral("could not be opened!");
            return TextTableReading::Failed;
        }
        // Columns are read by position, German first and English second; a missing column leaves
        // its text empty.
        for (const SqlRow& row : *result) {
            TextRow text;
            if (!row.empty())
                text.german = row[0].toString();
            if (row.size() > 1)
                text.english = row[1].toString();
            rows.push_back(std::move(text));
        }
        return TextTableReading::Read;
    }

private:
    QString m_path;
};

} // namespace

// Follows the language of messages, which is asked for separately from the session's UI language
// used by runtimeErrorText.
QString errorDescription(int number) { return errorDescription(number, ui::messageLanguage()); }

QString errorDescription(int number, ui::Language language)
{
    switch (number) {
    case 3024: return ui::byLanguage(language, QStringLiteral("Could not find file."), QStringLiteral("Die Datei wurde nicht gefunden."));
    case 3049:
        return ui::byLanguage(language,
                              QStringLiteral("Cannot open database. It may not be a database that your application "
                                             "recognizes, or the file may be corrupt."),
                              QStringLiteral("Die Datenbank kann nicht geöffnet werden. Möglicherweise ist sie keine "
                                             "Datenbank, die die Anwendung erkennt, oder die Datei ist beschädigt."));
    case 3078:
        return ui::byLanguage(language, QStringLiteral("The database engine cannot find the input table or query."),
                              QStringLiteral("Das Datenbankmodul kann die Eingabetabelle oder -abfrage nicht finden."));
    default: return vty::ui::standardErrorDescription(number, language);
    }
}

// Passes the session's language on explicitly so that labels and description agree. For 3024 in
// "GetText" the English lines are "Error at: GetText", "ErrorNumber: 3024", "ErrorDescription:"
// and "Could not find file."
QString runtimeErrorText(int number, const QString& procedure)
{
    const QString description = errorDescription(number, session().language());
    if (session().language() == ui::Language::German)
        return QStringLiteral("Fehler bei: ") + procedure + kCrLf + QStringLiteral("Fehlernummer: ")
            + QString::number(number) + kCrLf + QStringLiteral("Fehlerbezeichnung:") + kCrLf + description;
    return QStringLiteral("Error at: ") + procedure + kCrLf + QStringLiteral("ErrorNumber: ") + QString::number(number)
        + kCrLf + QStringLiteral("ErrorDescription:") + kCrLf + description;
}

void ShowRuntimeError(int number, const QString& procedure)
{
    // Comes before the test for 0, so a call without an error still takes the hourglass away.
    if (vty::ui::MousePointer::isHourglass())
        vty::ui::MousePointer::setDefault();
    if (number == 0)
        return;
    const QString title
        = ui::byLanguage(session().language(), QStringLiteral("Zuvo-RuntimeError"), QStringLiteral("Zuvo-Laufzeitfehler"));
    vty::ui::msgBox(runtimeErrorText(number, procedure), vty::ui::vbCritical, title);
}

// Clears the reported mark as well, so a new failure is shown even if an earlier one already was.
void CText::setFailure(const QString& message)
{
    setFailed(message);
    m_failureReported = false;
}

void CText::LoadTextTable()
{
    SystemDatabaseTextSource source(DatabaseName());
    LoadTextTable(source);
}

void CText::LoadTextTable(TextTableSource& source)
{
    clearStatus();
    m_failureReported = false;
    // Rows and index go together, because the index holds positions in m_rows. If the read fails,
    // the function returns with the index empty, so no text of an earlier load can still be found.
    m_rows.clear();
    m_byNormalisedKey.clear();
    QString error;
    switch (source.read(m_rows, error)) {
    case TextTableReading::Read:
        break;
    case TextTableReading::NoDatabaseFile:
        setFailure(systemDatabaseNotFoundText(DatabaseName()));
        return;
    case TextTableReading::Failed:
        setFailure(error);
        return;
    }
    // The first row of a key wins, as in a lookup over the table in order.
    for (qsizetype i = 0; i < static_cast<qsizetype>(m_rows.size()); ++i) {
        const QString key = lookupKey(m_rows[static_cast<size_t>(i)].german);
        // With "Fehler" in row 0 and "fehler" in row 4, the second finds the key present and the
        // index stays at 0. A plain insert would let the last row win.
        if (!m_byNormalisedKey.contains(key))
            m_byNormalisedKey.insert(key, i);
    }
}

// A row with an empty English text gives "", not the German text; only a missing row returns the
// argument, with its blanks and letter case as passed.
QString CText::TLE(const QString& text)
{
    const auto found = m_byNormalisedKey.constFind(lookupKey(text));
    if (found == m_byNormalisedKey.constEnd())
        return text;
    return m_rows[static_cast<size_t>(found.value())].english;
}

bool CText::takeUnreportedFailure()
{
    if (Status() == 0 || m_failureReported)
        return false;
    // Marked before the caller opens its box, so a lookup made while the box is still showing does
    // not open another.
    m_failureReported = true;
    return true;
}

// The reference belongs to the session in force at the call, so fetch it anew after a change of
// session.
CText& CTextObject()
{
    return session().texts();
}

void LoadTextTable()
{
    CText& table = CTextObject();
    table.setDatabaseName(systemTextsPath());
    table.LoadTextTable();
    // Taking the failure here keeps the first English lookup from showing the same box again; the
    // status stays set, so lookups go on serving German.
    if (table.takeUnreportedFailure())
        vty::ui::msgBox(table.ErrorMessage(), vty::ui::vbCritical, QStringLiteral("CTextObject"));
    vty::ui::MousePointer::setDefault();
}

QString GetText(const QString& german) { return session().text(german); }

QString CodebookSession::text(const QString& german)
{
    // Returns before the table and the pointer are touched, so German texts need no loaded table
    // and leave an hourglass standing.
    if (m_language == ui::Language::German)
        return german;
    CText& table = m_texts;
    QString result = german;
    if (table.Status() != 0) {
        // A broken text table is reported once; the German text serves from then on.
        if (table.takeUnreportedFailure())
            vty::ui::msgBox(table.ErrorMessage(), vty::ui::vbCritical, QStringLiteral("CTextObject"));
    } else {
        result = table.TLE(german);
    }
    // Runs after each English lookup, found or not; a caller that needs the hourglass beyond this
    // point has to set it again.
    vty::ui::MousePointer::setDefault();
    return result;
}

} // namespace vty::services
