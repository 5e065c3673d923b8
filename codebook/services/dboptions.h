#pragma once
// The database options and the view table of the open codebook database,
// read from its options table `tsys_Options` (name/value rows).
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vty::services {

// Columns of the view table (row d describes tree type d).
enum ViewColumn : int {
    ViewName = 1,
    ViewTable = 2,
    ViewType = 3,
    ViewNameEnglish = 4,
    ViewDescName = 5,
    ViewDescNameEnglish = 6,
    ViewDescReport = 7,
    ViewReport = 8,
    ViewCompAnalysis = 9,
};

// Rows 0..lastRow(), columns 0..9; row 0 and column 0 are never filled. A
// cell holds a text or nothing.
class CViewTable {
public:
    static constexpr int kColumns = 10;
    static constexpr int kMaxViews = 9;

    // Re-created empty with rows 0..lastRow; -1 means no table at all.
    void reset(int lastRow);
    int lastRow() const { return static_cast<int>(m_rows.size()) - 1; }
    bool exists() const { return !m_rows.empty(); }
    bool hasCell(int row, int column) const;
    QString cell(int row, int column) const; // "" for nothing
    void setCell(int row, int column, const QString& text);
    void clearCell(int row, int column);
    // Removes a row; the rows behind it move up.
    void removeRow(int row);

private:
    std::vector<std::array<std::optional<QString>, kColumns>> m_rows;
};

struct DatabaseOptions {
    qint16 OpenFrmExplorerAtStart = 0;
    qint16 NumberOfFrmExplorers = 0;
    bool ShowVarGroupInfo = false;
    QString VarGroupInfoName;
    QString VarGroupInfoNameEnglish;
    QString ReportVariable;
    bool RemoveTableLinksOnExitDB = false;
    bool CodebookCreationMode = false;
};

// The database options and the view table of the program (one each).
DatabaseOptions& databaseOptions();
CViewTable& viewTable();

// One row of `tsys_Options`; nullopt stands for Null.
struct OptionRow {
    std::optional<QString> name;
    std::optional<QString> value;
};

// What reading an options table gives.
struct DatabaseOptionsResult {
    DatabaseOptions options;
    CViewTable views;
    // The English-contents setting of the database; nullopt leaves the
    // user's option as it is.
    std::optional<bool> englishContents;
    // Rows that could not be used, in words for the user.
    QStringList problems;
};

// Reads the rows of an options table. Every database option and the view
// table start from their defaults, whatever was read before, and the rows
// are applied in a fixed order that does not depend on how they are sorted.
DatabaseOptionsResult readDatabaseOptions(const std::vector<OptionRow>& rows);

// The options of a database that has a study table but no options table:
// one view "Studien"/"Studies" on the table "Study".
DatabaseOptionsResult defaultDatabaseOptions();

// The options of a file that has neither table: no views.
DatabaseOptionsResult emptyDatabaseOptions();

// The number at the start of a text, as the options table's values are
// read (0 when the text does not start with a number).
double leadingNumber(const QString& text);

// A table suffix that may become part of a table name: ASCII letters, digits
// and underscores only (the one rule for every table name built from a
// suffix: the tree readers, the tree edits and the view table).
bool isPlainTableSuffix(const QString& suffix);

} // namespace vty::services
