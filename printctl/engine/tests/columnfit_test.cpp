// The columns of a table as pagination measures and splits them: the font
// of each row, the blocks a table in column blocks shows, the columns that
// stand within a room, the least width of a column's texts, and the widths
// fitted to the room. The measurer gives every character 3.7 pixels: 0.979
// mm a character.

#include "enginefakes.h"
#include "document/tablegeometry.h"
#include "pagination/columnfit.h"
#include "pagination/paginator.h"

#include <numeric>
#include <gtest/gtest.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

clsTableAttributes tableOf(const QStringList& rows, bool title)
{
    clsTableAttributes table;
    table.TextArray = cellsOfRows(rows);
    table.FirstRowIsTitle = title;
    table.TitleFontName = QStringLiteral("Times New Roman");
    table.TitleFontSize = 12;
    table.TitleFontBold = true;
    table.BodyFontName = QStringLiteral("Arial");
    table.BodyFontSize = 9;
    return table;
}

TEST(ColumnFit, TheFirstRowOfATitledTableIsMeasuredInTheTitleFont)
{
    const clsTableAttributes titled = tableOf({QStringLiteral("a"), QStringLiteral("b")}, true);
    EXPECT_EQ(rowFont(titled, 1), (MeasureFont{QStringLiteral("Times New Roman"), 12, true, false}));
    EXPECT_EQ(rowFont(titled, 2), (MeasureFont{QStringLiteral("Arial"), 9, false, false}));
    const clsTableAttributes plain = tableOf({QStringLiteral("a"), QStringLiteral("b")}, false);
    EXPECT_EQ(rowFont(plain, 1), rowFont(plain, 2));
    EXPECT_EQ(rowFont(plain, 1).name, QStringLiteral("Arial"));
}

TEST(ColumnFit, TheBlocksOfAFixedBreakAndOfColumnsByWidth)
{
    using Blocks = std::vector<std::vector<qint32>>;
    // A fixed break of 5: columns 1 to 4, then 1 and 2 beside 6 columns at a
    // time from column 5 on.
    EXPECT_EQ(blockColumns(12, 5), (Blocks{{1, 2, 3, 4}, {1, 2, 5, 6, 7, 8, 9, 10}, {1, 2, 11, 12}}));
    EXPECT_EQ(blockColumns(11, 5), (Blocks{{1, 2, 3, 4}, {1, 2, 5, 6, 7, 8, 9, 10}, {1, 2, 11}}));
    EXPECT_EQ(blockColumns(5, 5), (Blocks{{1, 2, 3, 4, 5}}));
    const FixedColumnBreak fixed{12, 5};
    EXPECT_TRUE(fixed.splits());
    EXPECT_EQ(fixed.firstFurther(), 5);
    EXPECT_EQ(fixed.lastOf(5), 10);
    EXPECT_EQ(fixed.lastOf(11), 12);
    EXPECT_FALSE((FixedColumnBreak{5, 5}.splits()));
    // Without a fixed break, the least a block shows: 1 and 2 beside each
    // further column.
    EXPECT_EQ(blockColumns(4, 0), (Blocks{{1, 2, 3}, {1, 2, 4}}));
    EXPECT_EQ(blockColumns(2, 0), (Blocks{{1, 2}}));
    EXPECT_EQ(blockColumns(1, 0), (Blocks{{1}}));
}

TEST(ColumnFit, TheFirstColumnBeyondTheRoom)
{
    const std::vector<float> widths{30, 20, 40, 40, 40};
    EXPECT_EQ(firstColumnBeyond(widths, 3, 100), 4); // 30 + 20 + 40 = 90, a fourth column would make 130
    EXPECT_EQ(firstColumnBeyond(widths, 4, 100), 5); // columns 1, 2 and 4
    EXPECT_EQ(firstColumnBeyond(widths, 5, 100), 6); // 1, 2 and 5 all stand: one past the last
    EXPECT_EQ(firstColumnBeyond(widths, 3, 40), 2);  // column 2 already passes the room
    EXPECT_EQ(firstColumnBeyond(widths, 3, 170), 6); // every column stands
}

TEST(ColumnFit, TheLeastWidthHoldsTheWidestWordOfAnyRowInItsFont)
{
    FixedWidthMeasurer measurer(3.7);
    const double mmPerCharacter = 3.7 * vty::ui::kTwipsPerPixel / kTwipsPerMm;
    clsTableAttributes table = tableOf({QStringLiteral("Haeufigkeit|x"), QStringLiteral("ja nein|Zustimmungsverweigerung"),
                                        QStringLiteral("vielleicht|y")},
                                       true);
    table.CellSpacing = 0.5f;
    EXPECT_NEAR(leastWidth(table, 1, measurer, 1.0f), 11 * mmPerCharacter + 1.0 + 0.05, 1e-4);
    EXPECT_NEAR(leastWidth(table, 2, measurer, 1.0f), 23 * mmPerCharacter + 1.0 + 0.05, 1e-4);
    // The line-break factor counts as wrapping counts it.
    EXPECT_NEAR(leastWidth(table, 1, measurer, 2.0f), 22 * mmPerCharacter + 1.0 + 0.05, 1e-3);
}

// A table keeps its words whole in a room where every block of its columns
// stands within it at their widths, or, for a block wider than the room,
// at each column's least width or its own where that is less; the widest
// block of a table in column blocks, all columns of another. Only the
// columns of blocks wider than the room are measured.
TEST(ColumnFit, ATableKeepsItsWordsWholeWhereItsBlocksStandAtTheirLeastWidths)
{
    const float perCharacter = static_cast<float>(3.7 * vty::ui::kTwipsPerPixel / kTwipsPerMm);
    // Least widths with the cell spacing of 0.5 mm on both sides: 11, 23, 4
    // and 6 characters.
    const float least[] = {11 * perCharacter + 1.05f, 23 * perCharacter + 1.05f, 4 * perCharacter + 1.05f,
                           6 * perCharacter + 1.05f};
    const float allColumns = least[0] + least[1] + least[2] + least[3];
    const float widestBlock = least[0] + least[1] + least[3]; // columns 1, 2 and 4
    struct Case {
        const char* name;
        bool columnBlocks;
        float ownWidth; // of every column
        float room;
        bool whole;
        bool measured;
    };
    const Case cases[] = {
        {"one block of all columns at their least widths", false, 100, allColumns, true, true},
        {"one block of all columns in less", false, 100, allColumns - 0.1f, false, true},
        {"the widest block at its least widths", true, 100, widestBlock, true, true},
        {"the widest block in less", true, 100, widestBlock - 0.1f, false, true},
        {"every block at its own widths", true, 20, 60, true, false},
        {"a column no wider than its own width", true, 15, least[0] + 15 + least[3], true, true},
        {"a column no wider than its own width in less", true, 15, least[0] + 15 + least[3] - 0.1f, false, true},
    };
    for (const Case& c : cases) {
        clsTableAttributes table = tableOf({QStringLiteral("Haeufigkeit|x|ja|Summe"),
                                            QStringLiteral("ja nein|Zustimmungsverweigerung|nein|gesamt")},
                                           true);
        table.CellSpacing = 0.5f;
        table.SupportsColumnBreaks = c.columnBlocks;
        for (int column = 0; column < 4; ++column)
            table.Columns.Add(c.ownWidth);
        table.Columns.Add(0);
        FixedWidthMeasurer measurer(3.7);
        EXPECT_EQ(keepsWordsWhole(table, c.room, measurer, 1.0f), c.whole) << c.name;
        EXPECT_EQ(measurer.examined > 0, c.measured) << c.name;
    }
}

// The widths of a block that must stand in a room: its widest columns take
// one width, none below its least width while the others can, below it only
// when they cannot; the block then fills the room exactly.
TEST(ColumnFit, TheWidestColumnsOfABlockGiveWayDownToTheirLeastWidth)
{
    struct Case {
        const char* name;
        std::vector<float> widths;
        std::vector<float> least;
        float room;
        std::vector<float> fitted;
        int asked; // the columns whose least width is asked: those of blocks wider than the room
    };
    const Case cases[] = {
        // The label alone gives way: 30 + 120 + 40 in each of the blocks
        // {1, 2, 3} and {1, 2, 4}; the second then stands in the room.
        {"the widest column", {30, 170, 40, 40}, {5, 20, 5, 5}, 190, {30, 120, 40, 40}, 3},
        // The label stops at its least width, 88.1, and column 3 gives the rest.
        {"down to the least width", {30, 100, 80}, {5, 88.1f, 5}, 190, {30, 88.1f, 71.9f}, 3},
        // Both wide columns take one width.
        {"one width", {30, 100, 100}, {5, 5, 5}, 150, {30, 60, 60}, 3},
        // Least widths that do not fit together: the columns go below them.
        {"below the least widths", {50, 100, 100}, {45, 90, 90}, 100, {100.0f / 3, 100.0f / 3, 100.0f / 3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const FittedWidths fitted = fitColumnsToRoom(c.widths, blockColumns(static_cast<qint32>(c.widths.size()), 0), c.room,
                                                     [&](qint32 column) {
                                                         ++asked;
                                                         return c.least[static_cast<std::size_t>(column - 1)];
                                                     });
        EXPECT_TRUE(fitted.reduced);
        ASSERT_EQ(fitted.widths.size(), c.fitted.size());
        for (std::size_t i = 0; i < c.fitted.size(); ++i)
            EXPECT_NEAR(fitted.widths[i], c.fitted[i], 1e-3) << "column " << i + 1;
        // Every block stands within the room, the widest of them filling it.
        float widest = 0;
        for (const std::vector<qint32>& block : blockColumns(static_cast<qint32>(c.widths.size()), 0)) {
            const float width = std::accumulate(block.begin(), block.end(), 0.0f, [&](float sum, qint32 column) {
                return sum + fitted.widths[static_cast<std::size_t>(column - 1)];
            });
            EXPECT_LE(width, c.room);
            widest = std::max(widest, width);
        }
        EXPECT_NEAR(widest, c.room, 1e-3);
        EXPECT_EQ(asked, c.asked) << "each column's least width asked once";
    }
}

TEST(ColumnFit, BlocksThatStandInTheRoomKeepTheirWidths)
{
    int asked = 0;
    const std::vector<float> widths{30, 60, 40, 90};
    const FittedWidths fitted =
        fitColumnsToRoom(widths, blockColumns(4, 0), 190, [&](qint32) { return ++asked, 10.0f; });
    EXPECT_FALSE(fitted.reduced);
    EXPECT_EQ(fitted.widths, widths);
    EXPECT_EQ(asked, 0);
    // Only the block {1, 2, 4} is wider than a room of 170: column 3 is
    // neither asked nor narrowed.
    const FittedWidths one = fitColumnsToRoom(widths, blockColumns(4, 0), 170, [&](qint32) { return ++asked, 10.0f; });
    EXPECT_TRUE(one.reduced);
    EXPECT_EQ(asked, 3);
    EXPECT_FLOAT_EQ(one.widths[2], 40);
    EXPECT_NEAR(one.widths[0] + one.widths[1] + one.widths[3], 170, 1e-3);
    // No room, or no columns: nothing changes.
    EXPECT_EQ(fitColumnsToRoom(widths, blockColumns(4, 0), 0, [](qint32) { return 1.0f; }).widths, widths);
}

} // namespace
