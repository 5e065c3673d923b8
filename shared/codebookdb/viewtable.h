#pragma once
// The view table of a codebook: its tree types, read from the options table
// tsys_Options (the rows NumberOfFrmExplorers and frmExplorer<d><Column>),
// with the database options the same table holds. The one reader for every
// program: the main program keeps the table while a codebook is open, the
// report dialog and vty-report take the study views they offer from it.
//
// Both size the table by one rule: NumberOfFrmExplorers, its leading number
// rounded and held within 1..9; a missing or Null row counts 1. Both keep
// only views whose table suffix can be part of a table name. Where the
// report dialog reads the options otherwise, ViewReading says so.
#include "language.h"

#include <QList>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace vty::dao {
class Database;
}

namespace vty::codebookdb {

// One row of the view table: one tree type of the codebook, read from the
// options frmExplorer<t><Column>. Every module reads the view table through
// this one type.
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
    // The name and the description name in the UI language.
    QString caption(ui::Language language) const { return ui::byLanguage(language, nameEnglish, name); }
    QString descCaption(ui::Language language) const { return ui::byLanguage(language, descNameEnglish, descName); }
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
    // The table of the first study tree, "Study" when there is none: the
    // study table that variable lists and reports join.
    QString studyTable() const;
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

// One row of tsys_Options; nullopt stands for Null.
struct OptionRow {
    std::optional<QString> name;
    std::optional<QString> value;
};

// Who reads the options table, where the readings differ.
enum class ViewReading {
    // The main program applies every row: option names are matched exactly
    // and the last row of a name wins; Type is "1" only when it is exactly
    // "1"; a view needs a Name and a Table. The options table is found
    // whatever the case of its name; without it a codebook that has
    // tkey_Study gets the one study view "Studien"/"Studies", any other file
    // none.
    MainProgram,
    // The report dialog finds rows as the database compares names: without
    // regard to case, the first row of a name. Type counts as "1" with
    // blanks around it too; a study view needs only its Table. The options
    // table counts only under its exact name; without it the dialog offers
    // the one study view "Study".
    ReportDialog,
};

// The values of an options table by name, as one reading finds them.
class OptionValues {
public:
    OptionValues(const std::vector<OptionRow>& rows, ViewReading reading);
    // The row of that name: nullptr when there is none; its value nullopt when Null.
    const std::optional<QString>* find(const QString& name) const;
    // The value as text (Null gives ""); nothing when there is no such row.
    std::optional<QString> text(const QString& name) const;
    // Rows without a name, passed over.
    int unnamedRows() const { return m_unnamedRows; }

private:
    QString key(const QString& name) const;

    bool m_ignoreCase;
    std::map<QString, std::optional<QString>> m_values;
    int m_unnamedRows = 0;
};

// What reading an options table gives.
struct ViewTableRead {
    DatabaseOptions options;
    CViewTable views;
    // The English-contents setting of the codebook; nullopt leaves the
    // user's option as it is.
    std::optional<bool> englishContents;
    int unnamedRows = 0;        // rows without a name, passed over
    QList<ViewRow> refusedViews; // views whose table suffix cannot be part of a table name
};

// Reads the rows of an options table. Every database option and the view
// table start from their defaults, and the rows are applied in a fixed order
// that does not depend on how they are sorted.
ViewTableRead readViewTable(const std::vector<OptionRow>& rows, ViewReading reading = ViewReading::MainProgram);

// The one study view of a codebook without an options table: "Studien" /
// "Studies" on the table "Study", English contents, links removed on close.
ViewTableRead defaultViewTable();

// Reads the view table of an open codebook as ‹reading› reads it. A failing
// query raises the layer's error.
ViewTableRead readViewTable(vty::dao::Database& database, ViewReading reading = ViewReading::MainProgram);

// Whether the codebook has its options table, as ‹reading› looks for it.
bool hasOptionsTable(vty::dao::Database& database, ViewReading reading);

// The rows of the codebook's tsys_Options in table order.
std::vector<OptionRow> readOptionRows(vty::dao::Database& database);

// The number at the start of a text, as the options table's values are
// read (0 when the text does not start with a number).
double leadingNumber(const QString& text);

// A table suffix that may become part of a table name: ASCII letters, digits
// and underscores only (the one rule for every table name built from a
// suffix: the tree readers, the tree edits and the view table).
bool isPlainTableSuffix(const QString& suffix);

} // namespace vty::codebookdb
