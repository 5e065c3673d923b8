#pragma once
// The database options and the view table of the open codebook database,
// read from its options table `tsys_Options` (name/value rows).
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vty::dao {
class Database;
}

namespace vty::services {

// One row of the view table: one tree type of the open codebook database,
// read from the options frmExplorer<t><Column>. Every module reads the
// view table through this one type.
struct ViewRow {
    QString name;            // Name
    QString table;           // Table: the suffix T of tkey_<T> and trel_Variable<T>
    QString type;            // Type: "1" marks the study tree, anything else a category tree
    QString nameEnglish;     // NameEnglish
    QString descName;        // DescName; empty: the tree type has no description window
    QString descNameEnglish; // DescNameEnglish
    QString descReport;      // DescReport
    QString report;          // Report
    QString compAnalysis;    // CompAnalysis: "1" opens analyses of this tree type for comparisons

    bool isStudyTree() const { return type == QLatin1String("1"); }
    bool hasDescription() const { return !descName.isEmpty(); }
    // The name and the description name in the UI language (0 German).
    QString caption(int uiLanguage) const { return uiLanguage == 0 ? name : nameEnglish; }
    QString descCaption(int uiLanguage) const { return uiLanguage == 0 ? descName : descNameEnglish; }
    bool operator==(const ViewRow&) const = default;
};

// The view table: the rows of the tree types 1..count(), at most nine.
class CViewTable {
public:
    static constexpr int kMaxViews = 9;

    int count() const { return static_cast<int>(m_rows.size()); }
    // Row t of tree type t at index t - 1.
    const QList<ViewRow>& rows() const { return m_rows; }
    bool contains(int treeType) const { return treeType >= 1 && treeType <= count(); }
    // Row t, or nullptr when the table has none.
    const ViewRow* find(int treeType) const;
    // Row t; a tree type without a row is run-time error 9 (subscript out
    // of range), as an index outside the table is.
    const ViewRow& at(int treeType) const;
    void append(const ViewRow& row) { m_rows.append(row); }
    void clear() { m_rows.clear(); }

private:
    QList<ViewRow> m_rows;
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

// Reads the options of a codebook as the database layer gives them: its
// options table, the one study view of a file that has a study table and
// no options table, or no views at all. A failing query raises the layer's
// error. For tools, benchmarks and tests that work without the program's
// database object.
DatabaseOptionsResult readDatabaseOptions(vty::dao::Database& database);

} // namespace vty::services
