// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include <gtest/gtest.h>

#include "numberfield.h"
#include "tablestring.h"

#include <QStringList>

using namespace vty::resultstrings;

namespace {

// A grid given column by column, with a layout of its own.
class FakeGrid : public TableGrid {
public:
    // Every cell starts empty, and every vector gets the size its accessor expects. The starting
    // layout is valid as it is, so a test sets only the values it is about.
    FakeGrid(int rows, int columns) : m_rows(rows), m_columns(columns)
    {
        // Both factors are widened before multiplying, so the product is computed in size_t and
        // not in int.
        m_cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
        m_widths.assign(static_cast<size_t>(columns), 1000);
        m_heights.assign(static_cast<size_t>(rows), 240);
        m_cellAlign.assign(m_cells.size(), 0);
        m_columnAlign.assign(static_cast<size_t>(columns), 9);
    }
    int rowCount() const override { return m_rows; }
    int columnCount() const override { return m_columns; }
    QString cellText(int r, int c) const override { return m_cells[at(r, c)]; }
    int columnWidth(int c) const override { return m_widths[static_cast<size_t>(c)]; }
    int rowHeight(int r) const override { return m_heights[static_cast<size_t>(r)]; }
    int cellAlignment(int r, int c) const override { return m_cellAlign[at(r, c)]; }
    int columnAlignment(int c) const override { return m_columnAlign[static_cast<size_t>(c)]; }

    void set(int r, int c, const QString& text) { m_cells[at(r, c)] = text; }
    // Fills from row 0 down and leaves the rows past the end of the list as they were. The list
    // must not be longer than the row count: with the column-wise index a surplus text would land
    // in the next column, or past the end in the last one.
    void setColumn(int c, const QStringList& texts)
    {
        for (int r = 0; r < texts.size(); ++r)
            set(r, c, texts[r]);
    }
    // Open to the tests, which replace whole vectors. A replacement must keep the length, since
    // the accessors index without a check: one width and one column alignment per column, one
    // height per row, and rows x columns cell alignments in the order given by at().
    std::vector<int> m_widths, m_heights, m_cellAlign, m_columnAlign;

private:
    // Cells lie column by column, as in the stored text, although the row comes first in the
    // arguments. With 2 rows, cell (1, 1) is at 1 * 2 + 1 = 3 and cell (0, 1) at 2.
    size_t at(int r, int c) const { return static_cast<size_t>(c) * static_cast<size_t>(m_rows) + static_cast<size_t>(r); }
    int m_rows;
    int m_columns;
    std::vector<QString> m_cells;
};

// A read table as a grid again, to write what was read.
class ContentGrid : public TableGrid {
public:
    // Keeps references only, so the content and the layout must outlive the grid.
    ContentGrid(const TableContent& content, const TableLayout& layout) : m_content(content), m_layout(layout) {}
    int rowCount() const override { return m_content.rows; }
    int columnCount() const override { return m_content.columns; }
    QString cellText(int r, int c) const override { return m_content.cell(r, c); }
    // The counts come from the content but the sizes from the layout, unchecked. The two must
    // describe the same table, and the layout must have been read completely.
    int columnWidth(int c) const override { return m_layout.columnWidths[static_cast<size_t>(c)]; }
    int rowHeight(int r) const override { return m_layout.rowHeights[static_cast<size_t>(r)]; }
    int cellAlignment(int r, int c) const override { return m_layout.cellAlignment(r, c); }
    int columnAlignment(int c) const override { return m_layout.columnAlignments[static_cast<size_t>(c)]; }

private:
    const TableContent& m_content;
    const TableLayout& m_layout;
};

// Turns the stored word back into a kind for writing again. Comparison and Frequency are both
// written as "Freq", so a comparison comes back as Frequency; the text written from it is the
// same. Words not listed here also end as Frequency.
TableKind kindOf(const QString& word)
{
    if (word == QLatin1String("Xtab"))
        return TableKind::Crosstab;
    if (word == QLatin1String("Desc"))
        return TableKind::Descriptives;
    return TableKind::Frequency;
}

// Gives the cells actually read, which may be fewer than columns x rows, in a type that compares
// with the expected lists.
QStringList cellsOf(const TableContent& content)
{
    return QStringList(content.cells.begin(), content.cells.end());
}

} // namespace

// ---- reading -----------------------------------------------------------------

struct ContentCase {
    const char* text;
    const char* title;
    const char* kind;
    const char* mode;
    const char* flag;
    // Columns come before rows, as in the stored text; the grid accessors take the row first.
    int columns;
    int rows;
    // In stored order, the first column from top to bottom, then the next.
    QStringList cells;
    const char* weight;
};

class ReadsWellFormedContent : public testing::TestWithParam<ContentCase> {};

TEST_P(ReadsWellFormedContent, EveryField)
{
    const ContentCase& c = GetParam();
    const TableContentRead read = readTableString(QString::fromUtf8(c.text));
    // Stops here on a failed reading, as the fields below would then be partly unset and only add
    // noise.
    ASSERT_TRUE(read.ok()) << c.text;
    EXPECT_EQ(read.content.title, QString::fromUtf8(c.title));
    EXPECT_EQ(read.content.kind, QString::fromUtf8(c.kind));
    EXPECT_EQ(read.content.displayMode, QString::fromUtf8(c.mode));
    EXPECT_EQ(read.content.countFlag, QString::fromUtf8(c.flag));
    EXPECT_EQ(read.content.columns, c.columns);
    EXPECT_EQ(read.content.rows, c.rows);
    EXPECT_EQ(cellsOf(read.content), c.cells);
    EXPECT_EQ(read.content.weight, QString::fromUtf8(c.weight));
}

// A cell ends at a double quote directly followed by ";". In "say "hi"" the quote before hi is
// followed by a letter and the one after it by another quote, so both stay in the cell and the
// last one closes it.
INSTANTIATE_TEST_SUITE_P(
    TableStrings, ReadsWellFormedContent,
    testing::Values(
        // A frequency table of two columns and three rows, column by column.
        ContentCase{R"("T";Freq;;;2;3;"a";"b";"c";"d";"e";"f";w;)", "T", "Freq", "", "", 2, 3,
                    {"a", "b", "c", "d", "e", "f"}, "w"},
        ContentCase{R"("T";Freq;;;2;2;"Wert";"1";"Ausprägung";"ja";;)", "T", "Freq", "", "", 2, 2,
                    {"Wert", "1", "Ausprägung", "ja"}, ""},
        ContentCase{R"("Alter nach Geschlecht";Xtab;S;N;2;2;"";"x";"m";"12,5 %";wgt_re;)", "Alter nach Geschlecht",
                    "Xtab", "S", "N", 2, 2, {"", "x", "m", "12,5 %"}, "wgt_re"},
        ContentCase{R"("T";Xtab;G;NFirst;1;1;"1";;)", "T", "Xtab", "G", "NFirst", 1, 1, {"1"}, ""},
        ContentCase{R"("Beschreibung";Desc;;;2;1;"Mittelwert";"3,2";;)", "Beschreibung", "Desc", "", "", 2, 1,
                    {"Mittelwert", "3,2"}, ""},
        // A ";" and lone double quotes inside cells read back unchanged.
        ContentCase{R"("T";Freq;;;1;3;"a;b";"say "hi"";"";w;)", "T", "Freq", "", "", 1, 3, {"a;b", "say \"hi\"", ""}, "w"},
        // A title with a ";" stays whole.
        ContentCase{R"("a;b";Freq;;;1;1;"x";;)", "a;b", "Freq", "", "", 1, 1, {"x"}, ""},
        // Empty grids hold the counts and the weight only.
        ContentCase{R"("T";Freq;;;0;3;;)", "T", "Freq", "", "", 0, 3, {}, ""},
        ContentCase{R"("T";Freq;;;2;0;w;)", "T", "Freq", "", "", 2, 0, {}, "w"},
        // An unknown kind is kept as it stands.
        ContentCase{R"("T";Trend;;;1;1;"x";;)", "T", "Trend", "", "", 1, 1, {"x"}, ""}));

TEST(TableStringReader, RejectsWhatIsNoTableString)
{
    // Rejection is about the title alone: the text must begin with a double quote and the title
    // must be closed. "Freq;;;1;1; opens a title that never ends, and a prefix such as X or
    // "Fehler: " spoils an otherwise complete table.
    for (const char* text : {"", "Fehler", "Fehler: \"T\";Freq;;;1;1;\"x\";;", "X\"T\";Freq;;;1;1;\"x\";;", "\"T",
                             "\"Freq;;;1;1;"}) {
        const TableContentRead read = readTableString(QString::fromUtf8(text));
        EXPECT_TRUE(read.rejected) << text;
        EXPECT_FALSE(read.ok()) << text;
    }
}

TEST(TableStringReader, ReportsAFieldItCannotTakeAndKeepsWhatCameBefore)
{
    struct Case {
        const char* text;
        int number;
    };
    // The kind of error depends on how far a field gets. A field without its ";" is missing, while
    // an empty one that is ended is not a number. The 16-bit range is checked before the sign:
    // -32769 overflows, whereas -1 fits and fails only as a count. "3.5" is not rounded here,
    // unlike the sizes of a chart layout.
    for (const Case& c : {Case{R"("T")", readerror::MissingField}, Case{R"("T";Freq;;)", readerror::MissingField},
                          Case{R"("T";Freq;;;2;)", readerror::MissingField},
                          Case{R"("T";Freq;;;x;3;)", readerror::NotANumber},
                          Case{R"("T";Freq;;;;3;)", readerror::NotANumber},
                          Case{R"("T";Freq;;;2;3.5;)", readerror::NotANumber},
                          Case{R"("T";Freq;;;40000;1;)", readerror::Overflow},
                          Case{R"("T";Freq;;;1;-32769;)", readerror::Overflow},
                          Case{R"("T";Freq;;;-1;1;)", readerror::BadCount}}) {
        const TableContentRead read = readTableString(QString::fromUtf8(c.text));
        // A failure is not a rejection: the text was recognised as a table, and what came before
        // the bad field stays available.
        ASSERT_FALSE(read.rejected) << c.text;
        ASSERT_TRUE(read.failure) << c.text;
        EXPECT_EQ(read.failure->number, c.number) << c.text;
        EXPECT_EQ(read.content.title, QStringLiteral("T")) << c.text;
    }
}

TEST(TableStringReader, CountsWithBlanksAndSignsAreWholeNumbers)
{
    const TableContentRead read = readTableString(QStringLiteral("\"T\";Freq;;; 1 ;+2;\"a\";\"b\";;"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.content.columns, 1);
    EXPECT_EQ(read.content.rows, 2);
}

TEST(TableStringReader, MissingAndUnendedCellsEndTheReadingAndStayEmpty)
{
    struct Case {
        const char* text;
        QStringList cells;
    };
    // Too few cells are no failure. In "a";"b"c;"d"e no quote after the first cell is directly
    // followed by ";", so nothing beyond "a" is taken. In "a";b";"c";w; the second cell opens at
    // the quote after b and runs to the next quote with a semicolon, which gives ;"c as its text.
    for (const Case& c : {
             Case{R"("T";Freq;;;2;2;"a";"b";)", {"a", "b"}},
             Case{R"("T";Freq;;;1;2;"a";"b)", {"a"}},
             Case{R"("T";Freq;;;1;1;"abc)", {}},
             Case{R"("T";Freq;;;1;3;"a";"b"c;"d"e)", {"a"}},
             Case{R"("T";Freq;;;1;2;)", {}},
             // A cell that holds a double quote before ";" ends there; the
             // rest shifts into the following cells.
             Case{R"("T";Freq;;;1;2;"a";b";"c";w;)", {"a", ";\"c"}},
         }) {
        const TableContentRead read = readTableString(QString::fromUtf8(c.text));
        ASSERT_TRUE(read.ok()) << c.text;
        EXPECT_EQ(cellsOf(read.content), c.cells) << c.text;
        // Asking for a cell that was not read must give an empty text, and value(1) gives the same
        // for a list that is too short.
        EXPECT_EQ(read.content.cell(1, 0), c.cells.value(1)) << c.text;
    }
}

TEST(TableStringReader, HugeCountsInAShortTextCostNothing)
{
    // The counts announce 32767 x 32767 = 1,073,676,289 cells. Space must therefore grow with the
    // cells found in the text; reserving by the counts would ask for gigabytes.
    const TableContentRead read = readTableString(QStringLiteral("\"T\";Freq;;;32767;32767;\"a\";"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.content.columns, 32767);
    EXPECT_EQ(read.content.cells.size(), 1u);
    // The size alone would not reveal a large reservation, so the capacity is checked too.
    EXPECT_LT(read.content.cells.capacity(), 100u);
    EXPECT_EQ(read.content.cell(0, 0), QStringLiteral("a"));
    EXPECT_EQ(read.content.cell(32766, 32766), QString());
}

TEST(TableStringReader, EveryCutOfAStoredTableEndsCleanly)
{
    const QString full = QStringLiteral(R"("Alter";Xtab;Z;N;3;2;"";"a";"b";"1";"c";"2";wgt_re;)");
    // The upper bound is included, so the cuts run from the empty text to the complete one.
    for (qsizetype n = 0; n <= full.size(); ++n) {
        const QString cut = full.left(n);
        const TableContentRead read = readTableString(cut);
        // A cut may be rejected, fail or succeed, so only what must hold in each case is checked:
        // no more than the 3 x 2 announced cells, and no cell text that is not part of the input.
        EXPECT_LE(read.content.cells.size(), 6u) << cut.toStdString();
        for (const QString& cell : read.content.cells)
            EXPECT_TRUE(full.contains(cell)) << cut.toStdString();
    }
}

TEST(TableLayoutReader, ReadsEveryGroupOfNumbers)
{
    // After the two counts come 2 widths, 2 heights, 4 cell alignments column by column, and 2
    // column alignments.
    const TableLayoutRead read = readTableLayoutString(QStringLiteral("2;2;1200;2000;240;240;4;7;4;1;7;1;"));
    ASSERT_TRUE(read.ok());
    ASSERT_FALSE(read.empty);
    const TableLayout& l = read.layout;
    EXPECT_EQ(l.columns, 2);
    EXPECT_EQ(l.rows, 2);
    EXPECT_EQ(l.columnWidths, (std::vector<int>{1200, 2000}));
    EXPECT_EQ(l.rowHeights, (std::vector<int>{240, 240}));
    EXPECT_EQ(l.cellAlignments, (std::vector<int>{4, 7, 4, 1}));
    EXPECT_EQ(l.columnAlignments, (std::vector<int>{7, 1}));
    // With 2 rows, cell (1, 0) is at index 1 and holds 7, and cell (0, 1) is at index 2 and holds
    // 4. The two differ, so swapped arguments would show.
    EXPECT_EQ(l.cellAlignment(1, 0), 7);
    EXPECT_EQ(l.cellAlignment(0, 1), 4);
}

TEST(TableLayoutReader, EmptyAndDegenerateLayouts)
{
    // An empty text is a state of its own, neither a failure nor a layout with counts of 0.
    EXPECT_TRUE(readTableLayoutString(QString()).empty);
    EXPECT_TRUE(readTableLayoutString(QString()).ok());
    // A count of 0 removes its groups entirely: without columns only the heights follow the
    // counts, and without rows only the widths and the column alignments.
    const TableLayoutRead noColumns = readTableLayoutString(QStringLiteral("0;3;240;250;260;"));
    ASSERT_TRUE(noColumns.ok());
    EXPECT_EQ(noColumns.layout.rowHeights, (std::vector<int>{240, 250, 260}));
    const TableLayoutRead noRows = readTableLayoutString(QStringLiteral("2;0;900;800;7;1;"));
    ASSERT_TRUE(noRows.ok());
    EXPECT_EQ(noRows.layout.columnWidths, (std::vector<int>{900, 800}));
    EXPECT_EQ(noRows.layout.columnAlignments, (std::vector<int>{7, 1}));
}

TEST(TableLayoutReader, FewerValuesThanAnnouncedFailAfterTheValuesRead)
{
    struct Case {
        const char* text;
        int number;
        size_t widths;
        size_t heights;
    };
    // Values read before the failure are kept, and the failing one is not stored. In the first
    // case the second height is missing, which leaves 2 widths and 1 height; in the second only
    // the last column alignment is, so widths and heights are complete.
    for (const Case& c : {Case{"2;2;1200;2000;240;", readerror::MissingField, 2, 1},
                          Case{"2;2;1200;2000;240;240;4;7;4;1;7;", readerror::MissingField, 2, 2},
                          Case{"2;2;1200;x;", readerror::NotANumber, 1, 0},
                          Case{"2;2;99999;", readerror::Overflow, 0, 0},
                          Case{"32767;32767;", readerror::MissingField, 0, 0},
                          Case{"-2;2;", readerror::BadCount, 0, 0}}) {
        const TableLayoutRead read = readTableLayoutString(QString::fromLatin1(c.text));
        ASSERT_TRUE(read.failure) << c.text;
        EXPECT_EQ(read.failure->number, c.number) << c.text;
        EXPECT_EQ(read.layout.columnWidths.size(), c.widths) << c.text;
        EXPECT_EQ(read.layout.rowHeights.size(), c.heights) << c.text;
    }
}

// ---- writing -----------------------------------------------------------------

TEST(TableStringWriter, WritesTheFormatOfEveryKind)
{
    FakeGrid grid(2, 2);
    grid.setColumn(0, {QStringLiteral("Wert"), QStringLiteral("1")});
    grid.setColumn(1, {QStringLiteral("Ausprägung"), QStringLiteral("ja")});
    struct Case {
        TableKind kind;
        const char* mode;
        const char* flag;
        const char* expected;
    };
    // Mode and count flag belong to cross tables: the first case passes "S" and "N" for a
    // frequency table and expects both fields empty. The fields themselves stay, so the counts
    // keep their position for every kind.
    for (const Case& c : {
             Case{TableKind::Frequency, "S", "N", R"("T";Freq;;;2;2;"Wert";"1";"Ausprägung";"ja";;)"},
             Case{TableKind::Comparison, "", "", R"("T";Freq;;;2;2;"Wert";"1";"Ausprägung";"ja";;)"},
             Case{TableKind::Descriptives, "", "", R"("T";Desc;;;2;2;"Wert";"1";"Ausprägung";"ja";;)"},
             Case{TableKind::Crosstab, "Z", "", R"("T";Xtab;Z;;2;2;"Wert";"1";"Ausprägung";"ja";;)"},
             Case{TableKind::Crosstab, "A", "NFirst", R"("T";Xtab;A;NFirst;2;2;"Wert";"1";"Ausprägung";"ja";;)"},
         }) {
        // The weight is left empty, which produces the bare ";" at the end of each expected text.
        TableHeader header{QStringLiteral("T"), c.kind, QString::fromUtf8(c.mode), QString::fromUtf8(c.flag), {}};
        const Written<QString> written = writeTableString(header, grid);
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(written.value, QString::fromUtf8(c.expected));
    }
}

TEST(TableStringWriter, WritesTheLayoutColumnByColumn)
{
    // Widths, and also the column alignments, differ from each other, so a wrong order within a
    // group changes the text.
    FakeGrid grid(2, 2);
    grid.m_widths = {1200, 2000};
    grid.m_heights = {240, 240};
    grid.m_cellAlign = {4, 7, 4, 1};
    grid.m_columnAlign = {7, 1};
    const Written<QString> written = writeTableLayoutString(grid);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.value, QStringLiteral("2;2;1200;2000;240;240;4;7;4;1;7;1;"));

    FakeGrid noColumns(3, 0);
    noColumns.m_heights = {240, 250, 260};
    EXPECT_EQ(writeTableLayoutString(noColumns).value, QStringLiteral("0;3;240;250;260;"));
    FakeGrid noRows(0, 2);
    noRows.m_widths = {900, 800};
    noRows.m_columnAlign = {7, 1};
    EXPECT_EQ(writeTableLayoutString(noRows).value, QStringLiteral("2;0;900;800;7;1;"));
    // Three rows without columns have no cells, so the weight field follows the counts directly.
    EXPECT_EQ(writeTableString({QStringLiteral("T"), TableKind::Frequency, {}, {}, {}}, noColumns).value,
              QStringLiteral("\"T\";Freq;;;0;3;;"));
}

TEST(TableStringWriter, RefusesTextsThatWouldReadBackDifferently)
{
    FakeGrid grid(2, 2);
    grid.setColumn(0, {QStringLiteral("a"), QStringLiteral("b")});
    grid.setColumn(1, {QStringLiteral("c"), QStringLiteral("d")});
    const TableHeader plain{QStringLiteral("T"), TableKind::Frequency, {}, {}, QStringLiteral("w")};
    // The unchanged header and grid must be accepted first; each refusal below then comes from the
    // single change made to a copy.
    ASSERT_TRUE(writeTableString(plain, grid).ok());

    TableHeader quoted = plain;
    quoted.title = QStringLiteral("Frage \"A\"");
    EXPECT_EQ(writeTableString(quoted, grid).problem, WriteProblem::QuoteInTitle);
    TableHeader weight = plain;
    // The weight is written without quotes, so a ";" in it would end the field after "w".
    weight.weight = QStringLiteral("w;1");
    EXPECT_EQ(writeTableString(weight, grid).problem, WriteProblem::SemicolonInWeight);

    FakeGrid early = grid;
    // Written out, this cell would be read as "x", because the quote before ";" looks like its
    // end, and the cells after it would shift.
    early.set(1, 1, QStringLiteral("x\";y"));
    const Written<QString> cell = writeTableString(plain, early);
    EXPECT_EQ(cell.problem, WriteProblem::CellEndsEarly);
    EXPECT_EQ(cell.row, 1);
    EXPECT_EQ(cell.column, 1);
    EXPECT_TRUE(cell.value.isEmpty());

    FakeGrid marker = grid;
    // The joined raw string is split at the first marker, so one inside a cell would cut the
    // content there.
    marker.set(0, 1, QStringLiteral("see <TableEnd> here"));
    EXPECT_EQ(writeTableString(plain, marker).problem, WriteProblem::MarkerInText);

    FakeGrid wide = grid;
    // 40000 lies above 32767, which the reader would report as an overflow.
    wide.m_widths = {1000, 40000};
    EXPECT_EQ(writeTableLayoutString(wide).problem, WriteProblem::NumberOutOfRange);
}

TEST(TableStringWriter, WriteThenReadThenWriteIsByteExact)
{
    FakeGrid grid(3, 3);
    grid.setColumn(0, {QString(), QStringLiteral("ja; eher"), QStringLiteral("Summe")});
    // Quotes at the end of a cell are allowed. 50" is stored as "50"";, where the first quote
    // after 50 is followed by another quote and not by ";", so only the second closes the cell. A
    // cell that is a lone quote works the same way.
    grid.setColumn(1, {QStringLiteral("Männer"), QStringLiteral("12,5 %"), QStringLiteral("\"100\"")});
    grid.setColumn(2, {QStringLiteral("Frauen\r\n(alle)"), QStringLiteral("\""), QStringLiteral("50\"")});
    grid.m_widths = {1800, 1000, 1000};
    grid.m_heights = {480, 240, 240};
    grid.m_cellAlign = {0, 1, 1, 4, 7, 7, 4, 7, 7};
    grid.m_columnAlign = {1, 7, 7};
    const TableHeader header{QStringLiteral("Zufriedenheit; nach Geschlecht"), TableKind::Crosstab,
                             displayModeLetter(1), countFlag(true, false), QStringLiteral("wgt_re")};

    const Written<QString> content = writeTableString(header, grid);
    const Written<QString> layout = writeTableLayoutString(grid);
    ASSERT_TRUE(content.ok());
    ASSERT_TRUE(layout.ok());
    const TableContentRead readContent = readTableString(content.value);
    const TableLayoutRead readLayout = readTableLayoutString(layout.value);
    ASSERT_TRUE(readContent.ok());
    ASSERT_TRUE(readLayout.ok());
    const TableContent& c = readContent.content;
    EXPECT_EQ(c.cell(2, 2), QStringLiteral("50\""));
    EXPECT_EQ(c.cell(1, 2), QStringLiteral("\""));

    // Both objects referred to are locals of this test that live longer than the grid.
    const ContentGrid again(c, readLayout.layout);
    const TableHeader headerAgain{c.title, kindOf(c.kind), c.displayMode, c.countFlag, c.weight};
    // Comparing the second text with the first covers every field at once, including those not
    // checked one by one above.
    EXPECT_EQ(writeTableString(headerAgain, again).value, content.value);
    EXPECT_EQ(writeTableLayoutString(again).value, layout.value);
}

TEST(TableStringWriter, RulesForModeCountFlagAndWeight)
{
    EXPECT_EQ(displayModeLetter(0), QStringLiteral("A"));
    EXPECT_EQ(displayModeLetter(1), QStringLiteral("S"));
    EXPECT_EQ(displayModeLetter(2), QStringLiteral("Z"));
    EXPECT_EQ(displayModeLetter(3), QStringLiteral("G"));
    // An index outside 0 to 3 falls back to the letter of index 0.
    EXPECT_EQ(displayModeLetter(-1), QStringLiteral("A"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(displayModeIndex(displayModeLetter(i)), i);
    EXPECT_EQ(displayModeIndex(QStringLiteral("Q")), 0);
    // Letters are matched with their case, so "z" is as unknown as "Q" and gives 0, not the 2 of
    // "Z".
    EXPECT_EQ(displayModeIndex(QStringLiteral("z")), 0);
    EXPECT_EQ(countFlag(false, false), QString());
    // The second argument counts only together with the first.
    EXPECT_EQ(countFlag(false, true), QString());
    EXPECT_EQ(countFlag(true, false), QStringLiteral("N"));
    EXPECT_EQ(countFlag(true, true), QStringLiteral("NFirst"));
    // The name is what stands before the colon. Without a colon the entry names no variable, so
    // even "w1" alone gives an empty weight.
    EXPECT_EQ(weightFromPicker(QStringLiteral("w1: Gewicht")), QStringLiteral("w1"));
    EXPECT_EQ(weightFromPicker(QStringLiteral("w1")), QString());
    EXPECT_EQ(weightFromPicker(QStringLiteral(": x")), QString());
    EXPECT_EQ(weightFromPicker(QString()), QString());
}

TEST(TableRawString, JoinsAndSplitsAtTheFirstMarker)
{
    // The smallest table, without rows or columns, still shows both parts and the marker between
    // them.
    const QString raw = tableRawString(QStringLiteral("\"T\";Freq;;;0;0;;"), QStringLiteral("0;0;"));
    EXPECT_EQ(raw, QStringLiteral("\"T\";Freq;;;0;0;;<TableEnd>0;0;"));
    const auto split = splitTableRawString(raw);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->content, QStringLiteral("\"T\";Freq;;;0;0;;"));
    EXPECT_EQ(split->layout, QStringLiteral("0;0;"));
    EXPECT_FALSE(splitTableRawString(QStringLiteral("\"T\";Freq;;;0;0;;")));
    // A marker alone is a valid split into two empty parts; only a text without any marker gives
    // no result.
    const auto empty = splitTableRawString(QStringLiteral("<TableEnd>"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->content.isEmpty());
    EXPECT_TRUE(empty->layout.isEmpty());
}

TEST(NumberFields, SixteenBitWholeNumbers)
{
    struct Case {
        const char* field;
        int value;
        int error;
    };
    // Blanks around the number are ignored, but one between digits is an error. Twenty nines
    // exceed even 64 bits and must still be reported as an overflow, not as something that is no
    // number. On every error the value is 0, so callers have to look at the error to tell it from
    // a real 0.
    for (const Case& c : {Case{"0", 0, 0}, Case{"32767", 32767, 0}, Case{"-32768", -32768, 0}, Case{" 12 ", 12, 0},
                          Case{"+7", 7, 0}, Case{"32768", 0, readerror::Overflow},
                          Case{"99999999999999999999", 0, readerror::Overflow}, Case{"", 0, readerror::NotANumber},
                          Case{"-", 0, readerror::NotANumber}, Case{"1e3", 0, readerror::NotANumber},
                          Case{"1 2", 0, readerror::NotANumber}}) {
        const Int16Field f = toInt16(QString::fromLatin1(c.field));
        EXPECT_EQ(f.error, c.error) << c.field;
        EXPECT_EQ(f.value, c.value) << c.field;
    }
}
