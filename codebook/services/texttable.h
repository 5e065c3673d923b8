#pragma once
// UI language and the text table: every text the program composes is written
// in German and passes through GetText, which gives the English text from the
// system database when the UI language is English.
#include "language.h"
#include "systemdb.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace vty::services {

// The description the main program's error of a number carries: the
// database engine's own text for the numbers the program raises itself
// (3024, 3049, 3078), else the run time's standard description
// (vty::ui::standardErrorDescription); in the language of messages, or in
// the one given.
QString errorDescription(int number);
QString errorDescription(int number, ui::Language language);

// The text of the language module's error box, in the current UI language.
QString runtimeErrorText(int number, const QString& procedure);
// The error box of the language module ("Zuvo-Laufzeitfehler").
void ShowRuntimeError(int number, const QString& procedure);

// One row of the text table: German key, English text (Null read as "").
struct TextRow {
    QString german;
    QString english;
};

// How reading the rows ended.
enum class TextTableReading { Read, NoDatabaseFile, Failed };

// Where the rows come from: the stored query of the system database, or a
// list in tests. A failure other than a missing file sets its error text.
class TextTableSource {
public:
    virtual ~TextTableSource() = default;
    virtual TextTableReading read(std::vector<TextRow>& rows, QString& error) = 0;
};

class CText : public SystemDatabaseStatus {
public:
    // Loads from the system database named by DatabaseName.
    void LoadTextTable();
    // Loads from any source (tests, tools).
    void LoadTextTable(TextTableSource& source);
    // English text for the German argument; the argument when there is none.
    QString TLE(const QString& text);
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    // A failure is shown once: true the first time after a failed load.
    bool takeUnreportedFailure();

private:
    void setFailure(const QString& message);

    bool m_failureReported = false;
    std::vector<TextRow> m_rows;
    QHash<QString, qsizetype> m_byNormalisedKey; // lookup key -> first row
};

// The text table of the session in force.
CText& CTextObject();

// Loads the text table from the system database at start-up; shows a
// failure in a box titled "CTextObject".
void LoadTextTable();

// The text to show for a German text in the current UI language.
QString GetText(const QString& german);

} // namespace vty::services
