#pragma once
// The columns of a table as pagination measures and splits them (internal to
// pagination): which columns each block of a table in column blocks shows,
// the least width a column's texts need (each row in the font it prints in,
// rowFont of document/tablegeometry.h), and the widths that let every block
// stand within the room beside the table's left edge. Plain functions of
// widths and texts.

#include "document/pageitems.h"
#include "document/textmeasurer.h"

#include <functional>
#include <vector>

namespace vty::printctl {

// A fixed break of a table's columns (ColumnBreakFix ‹fix› > 0): a table of
// more than ‹fix› columns shows columns 1 to ‹fix› − 1 in its first block and,
// in every further block, columns 1 and 2 beside the ‹fix› + 1 columns from
// the block's first on (fewer at the end); a table of ‹fix› columns or fewer
// stands in one block.
struct FixedColumnBreak {
    qint32 columns = 0;
    qint32 fix = 0;

    bool splits() const { return columns > fix; }
    // The first column of the first further block.
    qint32 firstFurther() const { return fix; }
    // The last column of the further block that begins at ‹first›.
    qint32 lastOf(qint32 first) const { return std::min(first + fix, columns); }
};

// Columns 1 and 2 and the columns from ‹first› on (those between them left
// out), side by side from the left: the first of them that no longer stands
// within ‹room›, or the column count + 1 when all do. Widths by column from 1.
qint32 firstColumnBeyond(const std::vector<float>& widths, qint32 first, float room);

// Where a table in column blocks is split (widths by column from 1). The
// first column of its first further block, or the column count + 1 where it
// stands in one block: with a fixed break (‹fix› > 0) as that says, else the
// first column that does not stand within ‹room› beside those before it,
// counted from column ‹firstCounted› on beside columns 1 and 2.
qint32 firstFurtherColumn(const std::vector<float>& widths, qint32 fix, qint32 firstCounted, float room);
// The last column of the further block that begins at ‹first›: with a
// fixed break its group, else the last that stands within ‹room› beside
// columns 1 and 2, at least ‹first› itself.
qint32 lastColumnOfBlock(const std::vector<float>& widths, qint32 fix, qint32 first, float room);
// The columns each block of the table shows, as those two split it: the
// first block its columns up to its first further column, each further
// block columns 1 and 2 and its own.
std::vector<std::vector<qint32>> splitBlocks(const std::vector<float>& widths, qint32 fix, qint32 firstCounted,
                                             float room);

// The columns (from 1) each block can show, as the column split and the
// further blocks choose them: with a fixed break (‹fix› > 0) its groups of
// columns, else columns 1 and 2 beside each further column (the least a
// block shows).
std::vector<std::vector<qint32>> blockColumns(qint32 columns, qint32 fix);

// The width that wraps every text of a column without breaking a word, with
// the table's cell spacing on both sides, each row measured in its font as
// the wrapping measures it.
float leastWidth(const clsTableAttributes& table, qint32 column, const TextMeasurer& measurer, float linebreakFactor);

// The widths of a table's columns (from 1) fitted to ‹room›: every block
// wider than the room has its widest columns narrowed to one width, none
// below its least width (‹leastWidthOf› a column, asked only for the columns
// of such blocks) while that is enough, else below it; blocks are fitted
// widest first, and a narrowed width holds for every block. ‹reduced› when a
// column was narrowed.
struct FittedWidths {
    std::vector<float> widths;
    bool reduced = false;
};
FittedWidths fitColumnsToRoom(std::vector<float> widths, std::vector<std::vector<qint32>> blocks, float room,
                              const std::function<float(qint32)>& leastWidthOf);

} // namespace vty::printctl
