#pragma once
// The commands that store, show and delete a variable's table and chart,
// apart from the window: what they ask, what they refuse, what they write.
// Nothing empty, refused or failed is ever stored over a stored result: a
// string the writers refuse, a grid without cells and a chart that could
// not be made are refused with a message, and the stored pair is left as
// it was.
#include "enginetypes.h"
#include "resultgrid.h"
#include "resultstore.h"
#include "tablestring.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace vty::analysis {

// How a command talks to the user, in the interface language.
struct StoreDialogs {
    std::function<void(const QString& text)> message;    // OK only
    std::function<bool(const QString& question)> confirm; // OK / Cancel: true on OK
    vty::engines::TextLookup getText;                    // the texts of both
};

enum class StoreOutcome {
    Done,      // written (or deleted)
    Cancelled, // the user kept the stored result
    Refused,   // nothing to write, or not writable: the message said why
    Nothing    // nothing stored, nothing to delete
};

// The table the grid shows, with what the table string needs besides it.
struct TableToStore {
    vty::resultstrings::TableHeader header;
    const vty::engines::ResultGrid* grid = nullptr;
};

// Stores the shown table. A variable without a row, a grid without cells
// and a text the stored format cannot carry are refused; a stored table is
// replaced only after "Möchten Sie die gespeicherte Tabelle überschreiben?"
// (no question in a batch run).
StoreOutcome saveTable(ResultStore& store, const VariableKey& key, const TableToStore& table, bool batchRun,
                       const StoreDialogs& dialogs);
// Deletes the stored table after "Möchten Sie die gespeicherte Tabelle
// löschen?" (no question in a batch run); nothing when none is stored.
StoreOutcome deleteTable(ResultStore& store, const VariableKey& key, bool batchRun, const StoreDialogs& dialogs);

// A stored table as the result grid shows it.
struct LoadedTable {
    QString title;
    QString kind;        // "Freq", "Xtab", "Desc", or what was stored
    bool showVariant = false; // a crosstab: the variant chooser shows its display variant, disabled
    int variant = 0;          // its display variant
    vty::engines::ResultGrid grid; // cells, header rows and columns, and the layout when its size fits
};
// Reads a stored table; nothing (the "Fehler" box) when the content is no
// table string or cannot be read whole. `tag` is the kind the window's grid
// keeps.
std::optional<LoadedTable> loadTable(const StoredTable& stored, const QString& tag);
// Lays a stored layout over a grid of the same size: widths, heights, cell
// alignments (a stored 0 leaves the cell's own) and column alignments.
// False when there is none, it cannot be read or its size differs.
bool applyTableLayout(vty::engines::ResultGrid& grid, const QString& layout);

// The chart the chart tab shows, with its title and explanation.
struct GraphToStore {
    bool shown = false;  // the chart area shows a chart
    QImage picture;      // the chart rendered in memory
    QString title;
    int widthTwips = 0;  // the chart's size
    int heightTwips = 0;
    QString explanation; // empty when the explanation is hidden
};

// Stores the shown chart; refused when no chart is shown, the picture
// cannot be encoded, or the title or explanation cannot be carried.
StoreOutcome saveGraph(ResultStore& store, const VariableKey& key, const GraphToStore& graph, bool batchRun,
                       const StoreDialogs& dialogs);
StoreOutcome deleteGraph(ResultStore& store, const VariableKey& key, bool batchRun, const StoreDialogs& dialogs);

// A stored chart to show for a moment in place of the live one.
struct LoadedGraph {
    QImage picture;
    QString title;
    int widthTwips = 0;
    int heightTwips = 0;
    QString explanation;
};
// Nothing when no chart is stored, the layout is missing, its title has no
// closing quote, or the picture cannot be decoded. `layoutBroken` tells the
// title case apart (the window then leaves its buttons as they are).
std::optional<LoadedGraph> loadGraph(const StoredGraph& stored, bool* layoutBroken = nullptr);

} // namespace vty::analysis
