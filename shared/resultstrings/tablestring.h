#pragma once
// The stored form of an analysis table: the content string TableString
// (column dt_Table of tkey_Variable), the layout string TableLayoutString
// (dt_TableLayout) and their join for the print component, TableRawString.
//
// TableString:  "title";kind;mode;countflag;columns;rows;"cell";"cell";...;weight;
//   kind "Freq", "Xtab" or "Desc"; mode "A", "S", "Z" or "G" and count flag
//   "", "N" or "NFirst" for "Xtab" only; the cells column by column (all rows
//   of column 0, then column 1, ...), header rows and columns included.
// TableLayoutString: columns;rows;widths...;heights...;cell alignments
//   (column by column)...;column alignments...;  all whole numbers, sizes in
//   twips, alignments the grid codes 0..9 (a cell's 0: no alignment of its own).
// TableRawString: TableString + "<TableEnd>" + TableLayoutString.
//
// Texts are written as they stand (nothing is escaped), so the readers follow
// fixed rules: the title runs to the next double quote, a cell to the first
// double quote directly followed by ";". The writers refuse a text that
// would not read back the same. Readers never run past the end of the text.
#include "writeproblem.h"

#include <QString>
#include <optional>
#include <vector>

namespace vty::resultstrings {

inline constexpr char kTableEnd[] = "<TableEnd>";
// A stored string that begins with this word stands for a failed result.
inline constexpr char kFailureMarker[] = "Fehler";
bool isFailureMarker(const QString& text);

// ---- content and layout as values -----------------------------------------

struct TableContent {
    QString title;
    QString kind;        // as it stands: "Freq", "Xtab", "Desc" (readers keep any other word)
    QString displayMode; // "A", "S", "Z", "G" for "Xtab"; empty for the other kinds
    QString countFlag;   // "", "N" or "NFirst"
    int columns = 0;     // header columns included
    int rows = 0;        // header rows included
    // Column by column. A text read from a short or damaged string may hold
    // fewer cells than columns × rows; the missing ones read as empty.
    std::vector<QString> cells;
    QString weight;      // name of the weight variable, or empty

    QString cell(int row, int column) const;
};

struct TableLayout {
    int columns = 0;
    int rows = 0;
    std::vector<int> columnWidths;     // twips, column 0 first
    std::vector<int> rowHeights;       // twips, row 0 first
    std::vector<int> cellAlignments;   // column by column; 0: the column's alignment
    std::vector<int> columnAlignments;

    // The alignment the cell has of its own (0 when none or not given).
    int cellAlignment(int row, int column) const;
};

// ---- reading --------------------------------------------------------------

// A field a reader could not take: the run-time error number
// (numberfield.h, readerror) and where in the text it stood.
struct ReadFailure {
    int number = 0;
    qsizetype position = 0;
};

struct TableContentRead {
    // Not a table string at all: empty, not beginning with a double quote,
    // beginning with the failure marker, or without the title's closing
    // quote. Readers then show their "Fehler" box and no table.
    bool rejected = false;
    // A field that could not be read; the content holds what came before it.
    std::optional<ReadFailure> failure;
    TableContent content;
    bool ok() const { return !rejected && !failure; }
};
TableContentRead readTableString(const QString& text);

struct TableLayoutRead {
    // An empty layout text: no widths, heights or alignments are given.
    bool empty = true;
    std::optional<ReadFailure> failure; // the layout holds the values before it
    TableLayout layout;
    bool ok() const { return !failure; }
};
TableLayoutRead readTableLayoutString(const QString& text);

// ---- writing --------------------------------------------------------------

// The kind of analysis a table comes from. A comparison over studies is
// stored as a frequency table.
enum class TableKind { Frequency, Crosstab, Descriptives, Comparison };

struct TableHeader {
    QString title;
    TableKind kind = TableKind::Frequency;
    QString displayMode; // crosstabs: displayModeLetter(...)
    QString countFlag;   // crosstabs: countFlag(...)
    QString weight;      // weightFromPicker(...), or the study's weight variable, or empty
};

// What a writer reads of a result grid. The program's result grid, and any
// other grid, stands behind this through a small adapter.
class TableGrid {
public:
    virtual ~TableGrid() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString cellText(int row, int column) const = 0; // as the grid shows it
    virtual int columnWidth(int column) const = 0;           // twips
    virtual int rowHeight(int row) const = 0;                // twips
    virtual int cellAlignment(int row, int column) const = 0; // 0: none of its own
    virtual int columnAlignment(int column) const = 0;
};

Written<QString> writeTableString(const TableHeader& header, const TableGrid& grid);
Written<QString> writeTableLayoutString(const TableGrid& grid);

// The letter of a crosstab's display variant: 0 absolute values "A", 1
// column percentages "S", 2 row percentages "Z", 3 total percentages "G";
// any other variant "A".
QString displayModeLetter(int variantIndex);
// The variant of a display letter: "A" 0, "S" 1, "Z" 2, "G" 3; any other 0.
int displayModeIndex(const QString& letter);
// The count flag of a crosstab: "" without case numbers, "N" with them,
// "NFirst" with them before the percentage.
QString countFlag(bool includeCounts, bool countsFirst);
// The weight name in the text of the user-weight picker ("name: label"):
// the text before its first ":" when that colon is not the first character,
// else empty.
QString weightFromPicker(const QString& pickerText);

// ---- the join for the print component ------------------------------------

QString tableRawString(const QString& content, const QString& layout);
struct TableRaw {
    QString content;
    QString layout;
};
// Split at the first "<TableEnd>"; nothing when the marker is missing.
std::optional<TableRaw> splitTableRawString(const QString& raw);

} // namespace vty::resultstrings
