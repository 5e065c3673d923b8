#pragma once
// How a pane shows a stored analysis table: from the stored content and
// layout strings to what the grid and its two labels show. A crosstab has
// two header rows and columns and names its display variant in the values
// label; every other kind has one header row and column and no values label.
#include "language.h"
#include "tablestring.h"

#include <QString>
#include <Qt>
#include <functional>
#include <optional>

namespace vty::browser {

struct StoredTableDisplay {
    // The content is no table string: the pane says "Fehler" and shows the
    // empty 3 × 3 grid without title.
    bool rejected = false;
    QString title;
    bool valuesVisible = false;
    QString valuesMode;    // the display variant's letter (S, Z, G or absolute values)
    int fixedRows = 1;
    int fixedColumns = 1;
    // The cells. An unreadable count leaves the empty 3 × 3 grid.
    vty::resultstrings::TableContent content;
    // Widths, heights and alignments; nothing applied when not given.
    bool layoutGiven = false;
    vty::resultstrings::TableLayout layout;
    // Why the table cannot be shown whole: a field of the content or of the
    // layout that could not be read, or counts fewer than the header rows
    // and columns. Said after the display shows what came before it.
    struct Failure {
        enum class Where { Content, Layout, Counts };
        Where where = Where::Content;
        vty::resultstrings::ReadFailure field; // the content's or layout's field
        int columns = 0; // the counts the content announces
        int rows = 0;
    };
    std::optional<Failure> failure;
};

StoredTableDisplay storedTableDisplay(const QString& content, const QString& layout);

// Why the display of a stored table failed (a field of its content or
// layout that cannot be read, counts fewer than its header rows and
// columns), in the language, as every reader of stored tables says it
// (tableproblem.h); nothing where it did not.
std::optional<QString> failureText(const StoredTableDisplay& display, vty::ui::Language language);

// The run-time error a failure of the display raises: the field's, or for
// counts the grid does not take, that of a count it refuses.
int failureNumber(const StoredTableDisplay::Failure& failure);

// The caption of a crosstab's display variant by its letter, through the
// text lookup.
QString valuesCaption(const QString& modeLetter, const std::function<QString(const QString&)>& getText);

// The alignment a cell is shown with: its own, else its column's (by the
// layout; the grid's general alignment when the layout gives none).
int cellAlignmentCode(const vty::resultstrings::TableLayout& layout, bool layoutGiven, int row, int column);
// The grid's alignment codes 0..8 (left, centre, right; top, centre,
// bottom) and 9, general: numbers right, other texts left.
Qt::Alignment qtAlignment(int code, const QString& text);

} // namespace vty::browser
