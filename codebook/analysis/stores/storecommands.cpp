/*
 * Carries out the user's commands on stored results, between the result store, the string formats
 * and the window's dialogs. A save reads the stored row, turns the new result into strings, asks
 * before overwriting and only then writes, so a result that cannot be converted leaves the old one
 * in place and asks nothing. A delete asks only when something is stored. The load functions take
 * values already read from the store and rebuild a grid or picture, returning nullopt when that
 * fails.
 */
#include "storecommands.h"

#include "graphstring.h"
#include "resultgridtable.h"
#include "storedresultmessages.h"
#include "twipunits.h"

namespace vty::analysis {

namespace rs = vty::resultstrings;
using vty::engines::ResultGrid;
using vty::ui::pixelsToTwips;

namespace {

using vty::engines::lookUp;

// Callers may leave the callback unset; the text is then dropped and the outcome alone reports the
// result.
void tell(const StoreDialogs& dialogs, const QString& text)
{
    if (dialogs.message)
        dialogs.message(text);
}

void refuse(const StoreDialogs& dialogs)
{
    tell(dialogs, lookUp(dialogs.getText, QStringLiteral("Fehler")));
}

bool confirmed(const StoreDialogs& dialogs, bool batchRun, const QString& question)
{
    // The order matters: a batch run never opens the question, and an unset callback counts as
    // yes, so it is never called. Messages sent through tell still appear in a batch run.
    return batchRun || !dialogs.confirm || dialogs.confirm(question);
}

} // namespace

StoreOutcome saveTable(ResultStore& store, const VariableKey& key, const TableToStore& table, bool batchRun,
                       const StoreDialogs& dialogs)
{
    // Serves twice: no value means that the variable has no row to write to, and the content
    // decides later whether there is anything to overwrite.
    const std::optional<StoredTable> stored = store.table(key);
    if (!stored || !table.grid || table.grid->rows() == 0 || table.grid->cols() == 0) {
        refuse(dialogs);
        return StoreOutcome::Refused;
    }
    // Holds only a reference to the grid, so the grid must stay alive and unchanged until both
    // strings are written.
    const ResultGridTable grid(*table.grid);
    const auto content = rs::writeTableString(table.header, grid);
    if (!content.ok()) {
        tell(dialogs, storedResultMessage(content));
        return StoreOutcome::Refused;
    }
    const auto layout = rs::writeTableLayoutString(grid);
    if (!layout.ok()) {
        tell(dialogs, storedResultMessage(layout));
        return StoreOutcome::Refused;
    }
    // Only the content counts: a row with a layout but no content is overwritten without asking.
    if (!stored->content.isEmpty()
        && !confirmed(dialogs, batchRun, lookUp(dialogs.getText, QStringLiteral("Möchten Sie die gespeicherte Tabelle überschreiben?"))))
        return StoreOutcome::Cancelled;
    return store.writeTable(key, content.value, layout.value) ? StoreOutcome::Done : StoreOutcome::Refused;
}

StoreOutcome deleteTable(ResultStore& store, const VariableKey& key, bool batchRun, const StoreDialogs& dialogs)
{
    const std::optional<StoredTable> stored = store.table(key);
    if (!stored || stored->content.isEmpty())
        return StoreOutcome::Nothing;
    if (!confirmed(dialogs, batchRun, lookUp(dialogs.getText, QStringLiteral("Möchten Sie die gespeicherte Tabelle löschen?"))))
        return StoreOutcome::Cancelled;
    // The row was there when read above; if the write now finds none, there is nothing left to
    // delete.
    return store.clearTable(key) ? StoreOutcome::Done : StoreOutcome::Nothing;
}

std::optional<LoadedTable> loadTable(const StoredTable& stored, const QString& tag)
{
    if (stored.content.isEmpty())
        return std::nullopt;
    const rs::TableContentRead read = rs::readTableString(stored.content);
    if (!read.ok())
        return std::nullopt;
    const rs::TableContent& content = read.content;
    LoadedTable loaded;
    loaded.title = content.title;
    loaded.kind = content.kind;
    const bool crosstab = content.kind == QLatin1String("Xtab");
    // A crosstab has two heading rows and columns, other tables one. The size test below needs at
    // least that many, so a crosstab of 1 row and 4 columns is rejected, while one of 2 by 2
    // passes.
    const int fixed = crosstab ? 2 : 1;
    if (content.rows < fixed || content.columns < fixed)
        return std::nullopt;
    loaded.showVariant = crosstab;
    loaded.variant = crosstab ? rs::displayModeIndex(content.displayMode) : 0;
    ResultGrid& grid = loaded.grid;
    grid = ResultGrid(content.rows, content.columns);
    grid.tag = tag;
    grid.fixedRows = fixed;
    grid.fixedCols = fixed;
    for (int c = 0; c < content.columns; ++c) {
        // Gives every column a defined alignment first, which the layout may then replace.
        grid.setColAlignment(c, vty::engines::align::General);
        for (int r = 0; r < content.rows; ++r)
            grid.setText(r, c, content.cell(r, c));
    }
    // The result is ignored on purpose of the return value's meaning: without a usable layout the
    // table still loads, with the grid's own sizes.
    applyTableLayout(grid, stored.layout);
    return loaded;
}

// Each check that can fail comes before the first change, so false means that the grid is
// untouched.
bool applyTableLayout(ResultGrid& grid, const QString& layoutText)
{
    if (layoutText.isEmpty())
        return false;
    const rs::TableLayoutRead read = rs::readTableLayoutString(layoutText);
    if (read.empty || !read.ok())
        return false;
    const rs::TableLayout& layout = read.layout;
    // A layout of another size belongs to a different table; its widths and alignments would land
    // on the wrong cells.
    if (layout.columns != grid.cols() || layout.rows != grid.rows())
        return false;
    // The lists may be shorter than the sizes the layout states, so both limits apply. With 5
    // columns and 3 widths, columns 0 to 2 are set and 3 and 4 keep theirs.
    for (int c = 0; c < grid.cols() && c < static_cast<int>(layout.columnWidths.size()); ++c)
        grid.setColWidth(c, layout.columnWidths[static_cast<std::size_t>(c)]);
    for (int r = 0; r < grid.rows() && r < static_cast<int>(layout.rowHeights.size()); ++r)
        grid.setRowHeight(r, layout.rowHeights[static_cast<std::size_t>(r)]);
    for (int c = 0; c < grid.cols(); ++c)
        for (int r = 0; r < grid.rows(); ++r)
            if (const int own = layout.cellAlignment(r, c); own != 0)
                grid.setAlignment(r, c, own);
    for (int c = 0; c < grid.cols() && c < static_cast<int>(layout.columnAlignments.size()); ++c)
        grid.setColAlignment(c, layout.columnAlignments[static_cast<std::size_t>(c)]);
    return true;
}

StoreOutcome saveGraph(ResultStore& store, const VariableKey& key, const GraphToStore& graph, bool batchRun,
                       const StoreDialogs& dialogs)
{
    const std::optional<StoredGraph> stored = store.graph(key);
    if (!stored || !graph.shown || graph.picture.isNull()) {
        refuse(dialogs);
        return StoreOutcome::Refused;
    }
    // Both strings are made before the question and written together at the end; the first that
    // fails gives its message and ends the save.
    const auto layout = rs::writeGraphLayoutString({graph.title, graph.widthTwips, graph.heightTwips, graph.explanation});
    if (!layout.ok()) {
        tell(dialogs, storedResultMessage(layout));
        return StoreOutcome::Refused;
    }
    const auto picture = rs::writeGraphString(graph.picture);
    if (!picture.ok()) {
        tell(dialogs, storedResultMessage(picture));
        return StoreOutcome::Refused;
    }
    if (!stored->empty()
        && !confirmed(dialogs, batchRun, lookUp(dialogs.getText, QStringLiteral("Möchten Sie die gespeicherte Grafik überschreiben?"))))
        return StoreOutcome::Cancelled;
    return store.writeGraph(key, picture.value, layout.value) ? StoreOutcome::Done : StoreOutcome::Refused;
}

StoreOutcome deleteGraph(ResultStore& store, const VariableKey& key, bool batchRun, const StoreDialogs& dialogs)
{
    const std::optional<StoredGraph> stored = store.graph(key);
    if (!stored || stored->empty())
        return StoreOutcome::Nothing;
    if (!confirmed(dialogs, batchRun, lookUp(dialogs.getText, QStringLiteral("Möchten Sie die gespeicherte Grafik löschen?"))))
        return StoreOutcome::Cancelled;
    return store.clearGraph(key) ? StoreOutcome::Done : StoreOutcome::Nothing;
}

std::optional<LoadedGraph> loadGraph(const StoredGraph& stored, bool* layoutBroken)
{
    // Reset at the start, so the flag is true only when a layout text exists but no title is found
    // in it. A missing chart, an empty layout or a bad picture returns nullopt with the flag
    // false.
    if (layoutBroken)
        *layoutBroken = false;
    if (stored.empty() || stored.layout.isEmpty())
        return std::nullopt;
    const rs::GraphLayoutRead layout = rs::readGraphLayoutString(stored.layout);
    if (!layout.titleFound) {
        if (layoutBroken)
            *layoutBroken = true;
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = rs::graphBytes(stored.picture);
    // A stored value can begin with a failure marker instead of picture data. Six bytes are enough
    // for the test, and Latin-1 turns each byte into one character, whatever the data holds.
    if (!bytes || rs::isFailureMarker(QString::fromLatin1(bytes->left(6))))
        return std::nullopt;
    LoadedGraph loaded;
    loaded.picture = rs::decodeGraphPicture(*bytes);
    if (loaded.picture.isNull())
        return std::nullopt;
    loaded.title = layout.title;
    // Width and height fall back separately: a layout that gives only the width keeps it, and the
    // height comes from the picture's pixels.
    loaded.widthTwips = layout.width.value_or(pixelsToTwips(loaded.picture.width()));
    loaded.heightTwips = layout.height.value_or(pixelsToTwips(loaded.picture.height()));
    loaded.explanation = layout.explanation;
    return loaded;
}

} // namespace vty::analysis
