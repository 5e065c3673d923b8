#include "texttable.h"

#include "language.h"
#include "lookupkey.h"
#include "messagebox.h"
#include "waitcursor.h"
#include "programinfo.h"
#include "runtimeerror.h"
#include "systemdb.h"

#include <QFileInfo>

namespace vty::services {

qint16 UILanguage = 0;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

class SystemDatabaseTextSource : public TextTableSource {
public:
    explicit SystemDatabaseTextSource(QString path) : m_path(std::move(path)) {}
    bool fileExists() const override { return !m_path.isEmpty() && QFileInfo(m_path).isFile(); }
    bool read(std::vector<TextRow>& rows, QString& error) override
    {
        SystemDatabase db;
        if (!db.open(m_path, false)) {
            error = QStringLiteral("The Database ") + m_path + kCrLf + QStringLiteral("could not be opened!");
            return false;
        }
        const auto result = db.storedQuery(QStringLiteral("qdfTblText"));
        if (!result || result->empty()) {
            error = QStringLiteral("The TextTable") + kCrLf + QStringLiteral("could not be opened!");
            return false;
        }
        for (const SqlRow& row : *result) {
            TextRow text;
            if (!row.empty())
                text.german = row[0].toString();
            if (row.size() > 1)
                text.english = row[1].toString();
            rows.push_back(std::move(text));
        }
        return true;
    }

private:
    QString m_path;
};

} // namespace

QString standardErrorDescription(int number)
{
    switch (number) {
    case 28: return QStringLiteral("Out of stack space");
    case 343: return QStringLiteral("Object not an array");
    case 380: return QStringLiteral("Invalid property value");
    case 481: return QStringLiteral("Invalid picture");
    case 3024: return QStringLiteral("Could not find file.");
    case 3049: return QStringLiteral("Cannot open database. It may not be a database that your application "
                                     "recognizes, or the file may be corrupt.");
    case 3078: return QStringLiteral("The database engine cannot find the input table or query.");
    default: return vty::ui::standardErrorDescription(number);
    }
}

QString runtimeErrorText(int number, const QString& procedure)
{
    const QString description = standardErrorDescription(number);
    if (UILanguage == 0)
        return QStringLiteral("Fehler bei: ") + procedure + kCrLf + QStringLiteral("Fehlernummer: ")
            + QString::number(number) + kCrLf + QStringLiteral("Fehlerbezeichnung:") + kCrLf + description;
    return QStringLiteral("Error at: ") + procedure + kCrLf + QStringLiteral("ErrorNumber: ") + QString::number(number)
        + kCrLf + QStringLiteral("ErrorDescription:") + kCrLf + description;
}

void ShowRuntimeError(int number, const QString& procedure)
{
    if (vty::ui::MousePointer::isHourglass())
        vty::ui::MousePointer::setDefault();
    if (number == 0)
        return;
    const QString title = ui::byUiLanguage(UILanguage, QStringLiteral("Zuvo-RuntimeError"), QStringLiteral("Zuvo-Laufzeitfehler"));
    vty::ui::msgBox(runtimeErrorText(number, procedure), vty::ui::vbCritical, title);
}

void CText::setFailure(const QString& message)
{
    m_errorMessage = message;
    m_status = -1;
    m_failureReported = false;
}

void CText::LoadTextTable()
{
    SystemDatabaseTextSource source(m_databaseName);
    LoadTextTable(source);
}

void CText::LoadTextTable(TextTableSource& source)
{
    m_status = 0;
    m_errorMessage.clear();
    m_failureReported = false;
    m_rows.clear();
    m_byNormalisedKey.clear();
    if (!source.fileExists()) {
        if (UILanguage == 1)
            setFailure(QStringLiteral("The Database-File ") + m_databaseName + kCrLf + QStringLiteral("could not be found!"));
        else
            setFailure(QStringLiteral("Die Datenbankdatei ") + m_databaseName + kCrLf
                       + QStringLiteral("konnte nicht gefunden werden!"));
        return;
    }
    QString error;
    if (!source.read(m_rows, error)) {
        setFailure(error);
        return;
    }
    // The first row of a key wins, as in a lookup over the table in order.
    for (qsizetype i = 0; i < static_cast<qsizetype>(m_rows.size()); ++i) {
        const QString key = lookupKey(m_rows[static_cast<size_t>(i)].german);
        if (!m_byNormalisedKey.contains(key))
            m_byNormalisedKey.insert(key, i);
    }
}

QString CText::TLE(const QString& text)
{
    const auto found = m_byNormalisedKey.constFind(lookupKey(text));
    if (found == m_byNormalisedKey.constEnd())
        return text;
    return m_rows[static_cast<size_t>(found.value())].english;
}

bool CText::takeUnreportedFailure()
{
    if (m_status == 0 || m_failureReported)
        return false;
    m_failureReported = true;
    return true;
}

CText& CTextObject()
{
    static CText table;
    return table;
}

void LoadTextTable()
{
    CText& table = CTextObject();
    table.setDatabaseName(systemTextsPath());
    table.LoadTextTable();
    if (table.takeUnreportedFailure())
        vty::ui::msgBox(table.ErrorMessage(), vty::ui::vbCritical, QStringLiteral("CTextObject"));
    vty::ui::MousePointer::setDefault();
}

QString GetText(const QString& german)
{
    if (UILanguage == 0)
        return german;
    CText& table = CTextObject();
    QString result = german;
    if (table.Status() != 0) {
        // A broken text table is reported once; the German text serves from then on.
        if (table.takeUnreportedFailure())
            vty::ui::msgBox(table.ErrorMessage(), vty::ui::vbCritical, QStringLiteral("CTextObject"));
    } else {
        result = table.TLE(german);
    }
    vty::ui::MousePointer::setDefault();
    return result;
}

} // namespace vty::services
