// Table layout during pagination: a queued table becomes table parts, one per
// page (and one per column block of a wide table), each holding only the rows
// it shows. Cell texts are wrapped to their column once; rows are measured
// in body-line heights; a row whose text does not fit is cut at a line break
// and carried to the next part; title rows repeat on every part.
//
// The layout works on its own copy of the cells and of the column widths, so
// the queued table is never changed. Parts are measured as the renderer draws
// them (the first title row its title height, every other row its lines of
// body height, rows side by side in blocks), and every part is counted in the
// room it is placed in, so no part reaches below the text area unless one of
// its lines is higher than a page. Every pass either places rows or, after a
// few passes without progress, is made to place at least one line, so a
// table ends whatever its sizes.

#include "columnfit.h"
#include "keptitems.h"
#include "paginationstate.h"
#include "language.h"
#include "paginator.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace vty::printctl {

namespace {

constexpr qint32 kAttributeEntries = 7; // per-row entries after the data columns of a part
constexpr qint32 kManyLines = std::numeric_limits<qint32>::max() / 4;
constexpr int kAttemptLimit = 8; // restarts of one part's count before it is forced
constexpr int kIdleLimit = 1;    // parts in a row without progress before the next is forced

// The number of whole line heights in a height (never below 0).
qint32 wholeLines(float height, float lineHeight)
{
    if (!(lineHeight > 0))
        return kManyLines;
    const float lines = std::floor(height / lineHeight);
    if (!(lines > 0))
        return 0;
    return lines >= static_cast<float>(kManyLines) ? kManyLines : static_cast<qint32>(lines);
}

struct RowWalk {
    qint32 rows = 0;
    float height = 0;
    bool overruns = false; // the last row taken runs past the available height
};

// Rows are taken while at least one line height is free before them; an
// empty row counts one line (RowsHeight and RowsOnPage).
RowWalk walkRows(const std::vector<qint32>& lines, std::size_t from, float available, float lineHeight)
{
    RowWalk walk;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (!(available - walk.height >= lineHeight))
            break;
        walk.height += lineHeight * static_cast<float>(std::max(lines[i], 1));
        ++walk.rows;
    }
    walk.overruns = walk.height > available;
    return walk;
}

// The stricter walk: a row is taken only when at least one line height
// remains after it. The result is the number of whole lines left after the
// rows taken (LinesLeft). An empty row is drawn one line high and counts so,
// or the lines left would reach below the rows taken.
qint32 linesLeft(const std::vector<qint32>& lines, std::size_t from, float available, float lineHeight)
{
    if (!(lineHeight > 0))
        return kManyLines;
    float used = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const float height = lineHeight * static_cast<float>(std::max(lines[i], 1));
        if (!(available - (used + height) >= lineHeight))
            break;
        used += height;
    }
    return wholeLines(available - used, lineHeight);
}

// Whether a piece of a cell holds more than line breaks.
bool holdsText(QStringView piece)
{
    return std::any_of(piece.begin(), piece.end(), [](QChar c) { return c != u'\r' && c != u'\n'; });
}

// The part of a split cell that is still to be placed.
struct PendingCell {
    QString text;
    qsizetype from = 0;
    qint32 lines = 0;

    QString remaining() const { return text.mid(from); }
    void clear() { *this = {}; }
};

// What stands at a page's foot of a row cut after ‹freeLines› lines, as a
// reader sees it: the lines of its cut texts there (each keeps the lines
// before line ‹freeLines›), or, when no text is cut, the lines of the
// tallest text. A text that fits whole beside a cut one (a record's name and
// study) does not count: a label cut after its first line is cut there,
// however many lines the name beside it has.
class StandingLines {
public:
    explicit StandingLines(qint32 freeLines) : m_free(freeLines) {}
    void add(QStringView text) { add(text, CountLines(text)); }
    void add(QStringView text, qint32 lines)
    {
        if (lines > m_free)
            m_cut = true;
        else if (holdsText(text))
            m_tallest = std::max(m_tallest, lines);
    }
    qint32 lines() const { return m_cut ? std::max(m_free - 1, 0) : m_tallest; }

private:
    qint32 m_free;
    qint32 m_tallest = 0;
    bool m_cut = false;
};

class TableLayout {
public:
    TableLayout(PaginationState& state, const clsTableAttributes& table);
    void run();

private:
    struct Count {
        qint32 rows = 0;
        qint32 free = 0;
        bool overruns = false;
    };
    struct Plan {
        Count count;
        qint32 firstBody = 0;
        qint32 lastBody = 0; // the last row this part places
        bool finished = false;
    };
    struct Part {
        CellArray cells;
        std::vector<qint32> lines;
        std::vector<qint32> sourceRows; // the table's row of each part row
        float height = 0;
    };
    struct Decision {
        Plan plan;
        bool force = false;   // place at least a row, whatever the rules say
        bool heldRow = false; // a long last row moved whole to a new page
    };

    // Counts what the next part holds, applying the rules that change the
    // page or take rows back before it is placed.
    Decision decide(bool force);
    void placePart(const Decision& decision);
    // After a part: the page or position where the next one starts.
    void moveOn();

    void read();
    void wrapCells();
    void splitColumns();
    float columnRoom() const;
    QString continuationMark() const;
    void addMark(QString& cell, bool blankAlways) const;
    // Adds the continuation mark to the title cell (2, 1) of the working cells.
    void markTitle(bool blankAlways);
    void countLinesOfRow(qint32 row);
    bool endsWithMark(const QString& cell) const;

    Count count() const;
    Count rowsCount(float available) const;
    Count sideBySideCount() const;
    Plan plan(const Count& count) const;
    bool nothingFits(const Count& count) const;
    bool pieceHasText(qint32 row, qint32 freeLines) const;
    bool rowHasText(qint32 row) const;
    bool bringsNoText(const Count& count) const;
    bool carriedPieceHasText(qint32 freeLines) const;
    bool tooFewLinesAtTheFoot(const Plan& plan) const;
    qint32 linesKeptOfCutRow(qint32 row, qint32 freeLines) const;
    std::optional<Count> withoutCutRow(const Plan& plan) const;
    void marksFollow();
    void dropBeforeKeepWith();
    bool keepWithPrevious();
    bool headingsFollow();
    // The tables this one keeps with begin the page (with ‹titlesOnly›:
    // and the last of them is column titles, which would stand alone).
    bool keptTablesBeginThePage(bool titlesOnly = false) const;
    void updateAvailable();

    // A report's column titles: a table tagged "Header" whose rows are titles.
    bool isColumnTitleTable() const { return t.Tag == QLatin1String("Header"); }
    qint32 drawnLines(qint32 lines) const { return m_lineBreaks ? std::max(lines, 1) : 1; }
    float drawnHeight(const std::vector<qint32>& partLines) const;
    // The first title row of a part: the title height for each of its lines.
    float titleRowHeight(const std::vector<qint32>& partLines) const
    {
        return t.TitleHeight * static_cast<float>(partLines.empty() ? 1 : std::max(partLines.front(), 1));
    }
    void updateTitlesHeight();

    Part fillPart(const Plan& plan, bool force, bool splitLastRow);
    void placeCarriedRow(Part& part, qint32 row, const Plan& plan, bool force);
    void splitRow(Part& part, qint32 partRow, qint32 row, qint32 freeLines);
    void copyRow(Part& part, qint32 partRow, qint32 row) const;
    qint32 carriedLines() const;
    std::pair<qint32, qint64> progressToken() const;

    clsTableAttributes makePart(const Part& part, float top) const;
    CellArray alignmentOf(const Part& part) const;
    clsColumns firstBlockColumns() const;
    bool showsNothingOfItsRows(const clsTableAttributes& block) const;
    void placeFurtherBlocks(const clsTableAttributes& first, const Part& part, bool firstPlaced);
    void changePageForTable(bool withIncrease);

    PaginationState& s;
    const clsTableAttributes& t;
    qint32 m_dataColumns;
    qint32 m_partColumns;
    qint32 m_titleRows;
    float m_titlesHeight;
    std::vector<float> m_widths; // working copy: columns narrowed to fit their blocks
    bool m_lineBreaks = false;   // cells stand on several lines (also every table in column blocks)
    CellArray m_wrapped;         // the cells as read and wrapped
    std::vector<qint32> m_rowLines;
    float m_zoom = 1;

    CellArray m_cells; // working cells
    bool m_continued = false;
    qint32 m_continuedCol = 0;
    qint32 m_continuedColMax = 0;
    bool m_markAdded = false;
    bool m_earlyBreak = false;
    float m_tableTop = 0;
    float m_available = 0;
    qint32 m_lastPlaced = 0;

    bool m_carried = false;
    qint32 m_carriedRow = 0; // the table's row whose rest is carried
    std::vector<PendingCell> m_pending;
    std::vector<QString> m_pendingEntries; // row entries +1 .. +7

    bool m_titlesOnly = false; // the cells hold title rows and nothing else
    bool m_partsPlaced = false;
    bool m_movedKeepWith = false;
    qint32 m_movedToPage = 0; // the page the kept tables moved to
    qint32 m_startPage = 0;   // the page the table was met on
    float m_lastPartHeight = 0;
};

TableLayout::TableLayout(PaginationState& state, const clsTableAttributes& table)
    : s(state), t(table), m_dataColumns(std::max(table.Columns.count() - 1, 0)),
      m_partColumns(m_dataColumns + kAttributeEntries), m_titleRows(0), m_titlesHeight(0),
      m_pending(static_cast<std::size_t>(m_dataColumns)), m_pendingEntries(kAttributeEntries)
{
    if (t.FirstRowIsTitle)
        m_titleRows = t.SecondRowIsTitle ? 2 : 1;
    m_titleRows = std::min(m_titleRows, t.TextArray.rows());
    m_titlesOnly = m_titleRows > 0 && m_titleRows == t.TextArray.rows();
    m_widths.reserve(static_cast<std::size_t>(m_dataColumns));
    for (qint32 c = 1; c <= m_dataColumns; ++c)
        m_widths.push_back(t.Columns.Item(c).ColumnWidth);
    m_zoom = t.pZoom > 0 ? t.pZoom : 1.0f;
    if (t.SupportsColumnBreaks) {
        const FittedWidths fitted =
            fitColumnsToRoom(m_widths, blockColumns(m_dataColumns, t.ColumnBreakFix), columnRoom(),
                             [&](qint32 column) { return leastWidth(t, column, s.measurer, s.linebreakFactor); });
        m_widths = fitted.widths;
        if (fitted.reduced)
            s.columnWidthReduced();
    }
    // A table in column blocks (a stored analysis table) wraps its cells and
    // titles at blanks as a table with line breaks does, whether or not a
    // column was narrowed: no text wider than its column is cut off.
    m_lineBreaks = t.SupportsLineBreaks || t.SupportsColumnBreaks;

    // The cells with room for the row entries that parts carry.
    m_wrapped = CellArray(m_partColumns, t.TextArray.rows());
    const qint32 columns = std::min(m_partColumns, t.TextArray.columns());
    for (qint32 row = 1; row <= m_wrapped.rows(); ++row)
        for (qint32 c = 1; c <= columns; ++c)
            m_wrapped(c, row) = t.TextArray.at(c, row);
    if (m_lineBreaks)
        wrapCells();
    m_rowLines.resize(static_cast<std::size_t>(m_wrapped.rows()));
    for (qint32 row = 1; row <= m_wrapped.rows(); ++row) {
        qint32 lines = 0;
        for (qint32 c = 1; c <= m_dataColumns; ++c)
            lines = std::max(lines, CountLines(m_wrapped.at(c, row)));
        // A title row shows all its lines, also in a table without line breaks.
        m_rowLines[static_cast<std::size_t>(row - 1)] = row <= m_titleRows ? std::max(lines, 1) : drawnLines(lines);
    }
    updateTitlesHeight();
}

void TableLayout::updateTitlesHeight()
{
    // The title rows as drawn: a second title row is drawn as a body row.
    m_titlesHeight = drawnHeight(std::vector<qint32>(m_rowLines.begin(), m_rowLines.begin() + m_titleRows));
}

float TableLayout::drawnHeight(const std::vector<qint32>& partLines) const
{
    // As the renderer draws a part: the first title row its title height,
    // the other rows their lines of body height, in side-by-side blocks of
    // equal numbers of rows when the table has several.
    std::size_t first = 0;
    float height = 0;
    if (t.FirstRowIsTitle && !partLines.empty()) {
        height = titleRowHeight(partLines);
        first = 1;
    }
    const std::size_t rows = partLines.size() - first;
    if (rows == 0 || t.TotalColumns <= 0)
        return height;
    const std::size_t blocks = static_cast<std::size_t>(t.TotalColumns);
    const std::size_t perBlock = (rows + blocks - 1) / blocks;
    float tallest = 0;
    for (std::size_t start = first; start < partLines.size(); start += perBlock) {
        float block = 0;
        for (std::size_t i = start; i < std::min(start + perBlock, partLines.size()); ++i)
            block += t.BodyHeight * static_cast<float>(partLines[i]);
        tallest = std::max(tallest, block);
    }
    return height + tallest;
}

void TableLayout::wrapCells()
{
    // Each cell is wrapped in the font it is printed in, to its column less
    // the cell spacing on both sides, at the fixed measuring resolution. A
    // column of width 0 shows nothing, so its text is left as it is instead
    // of standing one character a line and making its row that much higher.
    for (qint32 row = 1; row <= m_wrapped.rows(); ++row) {
        const MeasureFont font = rowFont(t, row);
        for (qint32 c = 1; c <= m_dataColumns; ++c) {
            QString& cell = m_wrapped(c, row);
            if (cell.isEmpty() || m_widths[static_cast<std::size_t>(c - 1)] <= 0)
                continue;
            const float widthMm = std::max(m_widths[static_cast<std::size_t>(c - 1)] - 2.0f * t.CellSpacing, 0.0f);
            WrapText(cell, s.measurer, font, mmToMeasurePixels(widthMm), s.linebreakFactor);
        }
    }
}

void TableLayout::read()
{
    m_continued = false;
    m_continuedCol = 0;
    m_markAdded = false;
    m_earlyBreak = false;
    m_tableTop = t.PositionIsAbsolute ? t.Top + s.topMargin : t.Top + s.currentY;
    m_cells = m_wrapped;
    if (m_cells.rows() > 0 && m_dataColumns >= 2) {
        countLinesOfRow(1); // a title marked before is as read again
        updateTitlesHeight();
    }
    m_lastPlaced = m_titleRows;
    if (t.SupportsColumnBreaks)
        splitColumns();
    updateAvailable();
}

void TableLayout::updateAvailable()
{
    // The room below the table top, less the title rows of the next part.
    m_available = s.printableHeight - m_tableTop - s.bottomMargin - m_titlesHeight;
}

float TableLayout::columnRoom() const { return s.printableWidth - s.rightMargin - (t.Left + s.leftMargin); }

void TableLayout::splitColumns()
{
    // Worked out afresh for every part, on the widths the table was fitted
    // to when it was read. Columns up to ContinuedColPrevious stand in the
    // first block without being counted.
    m_continued = false;
    m_continuedCol = 0;
    if (t.ColumnBreakFix > 0) {
        const FixedColumnBreak fixed{m_dataColumns, t.ColumnBreakFix};
        m_continued = fixed.splits();
        m_continuedCol = m_continued ? fixed.firstFurther() : 0;
        return;
    }
    const qint32 beyond = firstColumnBeyond(m_widths, std::max(3, t.ContinuedColPrevious + 1), columnRoom());
    if (beyond <= m_dataColumns) {
        m_continued = true;
        m_continuedCol = beyond;
    }
}

bool TableLayout::endsWithMark(const QString& cell) const
{
    const QString tail = cell.right(7);
    return tail == ui::byDialogLanguage(s.context.dialogLanguage, QLatin1String("(cont.)"), QLatin1String("Forts.)"));
}

QString TableLayout::continuationMark() const
{
    return ui::byDialogLanguage(s.context.dialogLanguage, QStringLiteral("(cont.)"), QStringLiteral("(Forts.)"));
}

void TableLayout::addMark(QString& cell, bool blankAlways) const
{
    if (endsWithMark(cell))
        return; // never doubled
    if (blankAlways || !cell.isEmpty())
        cell += QLatin1Char(' ');
    cell += continuationMark();
}

void TableLayout::markTitle(bool blankAlways)
{
    // Where cells wrap, the title is wrapped anew so that the mark shows
    // whole in its column; its row may grow a line, and the room of the
    // parts that follow is counted with it.
    // A table without title rows, or without a second column, has no title
    // to mark: cell (2, 1) holds data there, or a row's entries.
    if (m_titleRows == 0 || m_dataColumns < 2)
        return;
    QString& cell = m_cells(2, 1);
    if (endsWithMark(cell))
        return;
    addMark(cell, blankAlways);
    if (!m_lineBreaks || !(m_widths[1] > 0))
        return;
    const float widthMm = std::max(m_widths[1] - 2.0f * t.CellSpacing, 0.0f);
    WrapText(cell, s.measurer, rowFont(t, 1), mmToMeasurePixels(widthMm), s.linebreakFactor);
    countLinesOfRow(1);
    updateTitlesHeight();
    updateAvailable();
}

void TableLayout::countLinesOfRow(qint32 row)
{
    qint32 lines = 0;
    for (qint32 c = 1; c <= m_dataColumns; ++c)
        lines = std::max(lines, CountLines(m_cells.at(c, row)));
    // A title row shows all its lines, also in a table without line breaks.
    m_rowLines[static_cast<std::size_t>(row - 1)] = row <= m_titleRows ? std::max(lines, 1) : drawnLines(lines);
}

qint32 TableLayout::carriedLines() const
{
    qint32 lines = 0;
    for (const PendingCell& cell : m_pending)
        lines = std::max(lines, cell.lines);
    return lines;
}

// What a part changed: the rows placed and the lines still carried.
std::pair<qint32, qint64> TableLayout::progressToken() const
{
    qint64 pendingLines = -1;
    if (m_carried) {
        pendingLines = 0;
        for (const PendingCell& cell : m_pending)
            pendingLines += cell.lines;
    }
    return {m_lastPlaced, pendingLines};
}

TableLayout::Count TableLayout::count() const
{
    if (t.TotalColumns > 1)
        return sideBySideCount();
    if (!m_carried)
        return rowsCount(m_available);
    // The carried rest of a row heads the part; the rows after it share what
    // room it leaves. Alone it takes the lines that fit.
    const float carried = t.BodyHeight * static_cast<float>(drawnLines(carriedLines()));
    if (carried <= m_available) {
        const Count after = rowsCount(m_available - carried);
        if (after.rows > 0)
            return after;
    }
    return {0, wholeLines(m_available, t.BodyHeight), false};
}

TableLayout::Count TableLayout::rowsCount(float available) const
{
    const float bodyHeight = t.BodyHeight;
    if (!m_lineBreaks)
        return {wholeLines(available, bodyHeight), 1, false};
    const std::size_t from = static_cast<std::size_t>(m_lastPlaced);
    const RowWalk walk = walkRows(m_rowLines, from, available, bodyHeight);
    if (walk.overruns && walk.rows > 0 && isColumnTitleTable())
        return {walk.rows - 1, 0, false}; // a title row is never cut: it goes to the next part whole
    return {walk.rows, linesLeft(m_rowLines, from, available, bodyHeight), walk.overruns};
}

TableLayout::Count TableLayout::sideBySideCount() const
{
    // Rows side by side in blocks: as many rows as fit when the part is
    // drawn. When not even one row fits, the carried rest or the next row is
    // laid out alone, and cut if it is higher than the room.
    const float room = m_available + m_titlesHeight;
    std::vector<qint32> lines(m_rowLines.begin(), m_rowLines.begin() + m_titleRows);
    if (m_carried)
        lines.push_back(drawnLines(carriedLines()));
    qint32 fitting = 0;
    for (std::size_t row = static_cast<std::size_t>(m_lastPlaced); row < m_rowLines.size(); ++row) {
        lines.push_back(m_rowLines[row]);
        if (!(drawnHeight(lines) <= room))
            break;
        ++fitting;
    }
    if (fitting > 0 || !m_lineBreaks)
        return {fitting, 1, false};
    if (m_carried)
        return {0, wholeLines(m_available, t.BodyHeight), false};
    const RowWalk walk = walkRows(m_rowLines, static_cast<std::size_t>(m_lastPlaced), m_available, t.BodyHeight);
    return {std::min(walk.rows, 1), wholeLines(m_available, t.BodyHeight), walk.overruns};
}

TableLayout::Plan TableLayout::plan(const Count& count) const
{
    Plan plan;
    plan.count = count;
    plan.firstBody = m_lastPlaced + 1;
    plan.lastBody = m_lastPlaced;
    if (m_titlesOnly) {
        plan.count.rows = 0; // one part of the title rows
        plan.finished = m_partsPlaced;
        return plan;
    }
    if (count.rows > 0) {
        const qint32 lastRow = m_cells.rows();
        if (plan.firstBody > lastRow) {
            plan.finished = true;
            return plan;
        }
        const qint64 last = static_cast<qint64>(m_lastPlaced) + count.rows;
        plan.lastBody = static_cast<qint32>(std::clamp<qint64>(last, plan.firstBody, lastRow));
    }
    return plan;
}

bool TableLayout::nothingFits(const Count& count) const
{
    if (m_titlesOnly)
        return !(m_available >= 0);
    if (count.rows == 0)
        return !m_carried || count.free == 0 || !carriedPieceHasText(count.free);
    // A part whose rows hold no text (a row cut before the first of its
    // lines, an empty first row of a record) brings nothing, when text
    // follows it: the text would stand apart from what keeps with it.
    return bringsNoText(count);
}

bool TableLayout::rowHasText(qint32 row) const
{
    for (qint32 c = 1; c <= m_dataColumns; ++c)
        if (holdsText(m_cells.at(c, row)))
            return true;
    return false;
}

bool TableLayout::bringsNoText(const Count& count) const
{
    if (m_carried || count.rows <= 0)
        return false;
    const qint32 last = static_cast<qint32>(std::min<qint64>(static_cast<qint64>(m_lastPlaced) + count.rows, m_cells.rows()));
    for (qint32 row = m_lastPlaced + 1; row <= last; ++row) {
        const bool cut = row == last && count.overruns;
        if (cut ? pieceHasText(row, count.free) : rowHasText(row))
            return false;
    }
    if (count.overruns && last >= m_lastPlaced + 1 && rowHasText(last))
        return true; // the rest of the cut row holds the text
    for (qint32 row = last + 1; row <= m_cells.rows(); ++row)
        if (rowHasText(row))
            return true;
    return false;
}

bool TableLayout::pieceHasText(qint32 row, qint32 freeLines) const
{
    // What of the row stays in a part cut after ‹freeLines› lines.
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        const QString& text = m_cells.at(c, row);
        const QStringView piece =
            CountLines(text) > freeLines ? QStringView(text).left(LineStart(text, freeLines)) : QStringView(text);
        if (holdsText(piece))
            return true;
    }
    return false;
}

bool TableLayout::carriedPieceHasText(qint32 freeLines) const
{
    for (const PendingCell& cell : m_pending) {
        const QStringView rest = QStringView(cell.text).mid(cell.from);
        if (holdsText(cell.lines > freeLines ? rest.left(LineStart(rest, freeLines)) : rest))
            return true;
    }
    return false;
}

bool TableLayout::tooFewLinesAtTheFoot(const Plan& plan) const
{
    // The last row would be cut with fewer free lines than MinRowsQT asks.
    const Count& c = plan.count;
    if (c.rows <= 0 || !m_lineBreaks || !c.overruns || plan.lastBody < 1)
        return false;
    const qint32 lines = m_rowLines[static_cast<std::size_t>(plan.lastBody - 1)];
    return t.MinRowsQT > 0 && lines > c.free && t.MinRowsQT > c.free && c.free > 0;
}

qint32 TableLayout::linesKeptOfCutRow(qint32 row, qint32 freeLines) const
{
    // A column of width 0 shows nothing.
    StandingLines standing(freeLines);
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        if (m_widths[static_cast<std::size_t>(c - 1)] > 0)
            standing.add(m_cells.at(c, row));
    }
    return standing.lines();
}

std::optional<TableLayout::Count> TableLayout::withoutCutRow(const Plan& plan) const
{
    // A row cut so that one line of it or less would stand on this page (a
    // name beside empty cells, one line of a label) goes whole to the next
    // page: this part ends before it.
    const Count& c = plan.count;
    if (c.rows == 0 && m_carried && c.free > 0 && !m_titlesOnly) {
        // The carried rest of a row, cut again.
        StandingLines standing(c.free);
        for (const PendingCell& cell : m_pending)
            standing.add(QStringView(cell.text).mid(cell.from), cell.lines);
        if (standing.lines() > 1 || carriedLines() <= c.free)
            return std::nullopt;
        return Count{0, 0, false}; // nothing of it fits
    }
    if (c.rows <= 0 || !m_lineBreaks || !c.overruns || plan.lastBody < plan.firstBody)
        return std::nullopt;
    if (linesKeptOfCutRow(plan.lastBody, c.free) > 1)
        return std::nullopt;
    Count held = c;
    held.rows = plan.lastBody - plan.firstBody;
    held.overruns = false;
    if (held.rows == 0 && m_carried)
        held.free = wholeLines(m_available, t.BodyHeight); // the carried rest fits: it goes in whole
    return held;
}

void TableLayout::marksFollow()
{
    // A table that starts a page before any of its parts is placed takes
    // the page marks that ended the page before along: a contents entry
    // gives the page where its record begins.
    Page* previous = s.previousPage();
    if (!previous || previous->empty())
        return;
    const std::size_t first = marksBefore(*previous, previous->size());
    if (first < previous->size() && pageLeavesAMark(*previous, first))
        s.moveToCurrentPage(*previous, first);
}

bool TableLayout::keptTablesBeginThePage(bool titlesOnly) const
{
    if (!s.keepWithFollowing || m_partsPlaced || s.out.pages.empty() || s.out.pages.back().empty())
        return false;
    const Page& page = s.out.pages.back();
    const KeptEnd end = keptEndOf(page);
    if (!end.table || end.first != 0)
        return false;
    return !titlesOnly || isColumnTitles(page[*end.table]);
}

void TableLayout::dropBeforeKeepWith()
{
    // Not one row fits below the table this one keeps with: this table
    // starts the next page, where the kept table follows it (with the column
    // titles, headings and page marks before it) when there is room
    // (keepWithPrevious); column titles are never dropped.
    s.NewPage();
    read();
}

bool TableLayout::keepWithPrevious()
{
    // The table part that this table keeps with moves to the top of the page
    // this table starts, with the column titles before it and the page marks
    // between and after them.
    Page* previous = s.previousPage();
    if (!previous || previous->empty())
        return false;
    const KeptEnd end = keptEndOf(*previous);
    if (!end.table)
        return false;
    // What moves must not leave an empty page behind, and must leave room
    // below it for the title rows and a line of this table.
    if (!pageLeavesAMark(*previous, end.first))
        return false;
    auto& kept = std::get<clsTableAttributes>((*previous)[*end.table]);
    auto* header = end.header ? &std::get<clsTableAttributes>((*previous)[*end.header]) : nullptr;
    const float lead = headingsLead(*previous, end);
    const float moving = lead + kept.CalculatedTableHeight + (header ? header->CalculatedTableHeight : 0.0f);
    if (!(s.printableHeight - (m_tableTop + moving) - s.bottomMargin - m_titlesHeight >= t.BodyHeight))
        return false;
    placeHeadingsAt(*previous, end, m_tableTop);
    m_tableTop += lead;
    if (header) {
        header->Top = m_tableTop;
        m_tableTop += header->CalculatedTableHeight;
    }
    kept.Top = m_tableTop;
    m_tableTop += kept.CalculatedTableHeight;
    s.moveToCurrentPage(*previous, end.first);
    s.currentY = m_tableTop; // the moved tables now fill the page down to here
    m_movedKeepWith = true;
    m_movedToPage = s.currentPage;
    updateAvailable();
    return true;
}

bool TableLayout::headingsFollow()
{
    // Headings that end the page before (with the page marks between and
    // after them) head the table that starts this page: they move along.
    Page* previous = s.previousPage();
    if (!previous)
        return false;
    const std::optional<TrailingHeadings> headings = headingsBefore(*previous, m_tableTop);
    if (!headings)
        return false;
    const float below = headings->bottom + (t.PositionIsAbsolute ? 0.0f : t.Top);
    if (!(s.printableHeight - below - s.bottomMargin - m_titlesHeight >= t.BodyHeight))
        return false;
    takeTrailingHeadings(s, *previous, *headings);
    m_tableTop = s.currentY = below;
    m_movedKeepWith = true;
    m_movedToPage = s.currentPage;
    updateAvailable();
    return true;
}

void TableLayout::changePageForTable(bool withIncrease)
{
    if (withIncrease)
        s.changePage();
    else
        s.NewPage();
    m_tableTop = s.currentY = s.topMargin;
    updateAvailable();
}

void TableLayout::copyRow(Part& part, qint32 partRow, qint32 row) const
{
    for (qint32 c = 1; c <= m_partColumns; ++c)
        part.cells(c, partRow) = m_cells.at(c, row);
    part.lines[static_cast<std::size_t>(partRow - 1)] = m_rowLines[static_cast<std::size_t>(row - 1)];
}

void TableLayout::placeCarriedRow(Part& part, qint32 row, const Plan& plan, bool force)
{
    const qint32 freeLines = plan.count.free;
    qint32 lines = 0;
    if (plan.count.rows > 0 || freeLines == 0 || (force && freeLines < 2)) {
        // The whole rest of the row goes into this part.
        for (qint32 c = 1; c <= m_dataColumns; ++c) {
            PendingCell& cell = m_pending[static_cast<std::size_t>(c - 1)];
            part.cells(c, row) = cell.remaining();
            lines = std::max(lines, cell.lines);
            cell.clear();
        }
        for (qint32 k = 1; k <= kAttributeEntries; ++k)
            part.cells(m_dataColumns + k, row) = std::exchange(m_pendingEntries[static_cast<std::size_t>(k - 1)], {});
        m_carried = plan.count.rows == 0 && freeLines == 0 && !force;
    } else {
        // Cut again at the lines that fit; cells that fit go in whole.
        bool stillCarried = false;
        for (qint32 c = 1; c <= m_dataColumns; ++c) {
            PendingCell& cell = m_pending[static_cast<std::size_t>(c - 1)];
            if (cell.lines > freeLines) {
                const QStringView rest = QStringView(cell.text).mid(cell.from);
                const qsizetype cut = LineStart(rest, freeLines);
                part.cells(c, row) = rest.left(cut).toString();
                cell.from += cut;
                cell.lines -= freeLines - 1;
                stillCarried = true;
            } else {
                part.cells(c, row) = cell.remaining();
                cell.clear();
            }
            lines = std::max(lines, CountLines(part.cells.at(c, row)));
        }
        for (qint32 k : {1, 2, 3, 4, 6, 7})
            part.cells(m_dataColumns + k, row) = m_pendingEntries[static_cast<std::size_t>(k - 1)];
        if (stillCarried) {
            for (qint32 k : {2, 3, 6, 7})
                part.cells(m_dataColumns + k, row).clear(); // they travel with the last piece
        }
        m_carried = stillCarried;
    }
    part.lines[static_cast<std::size_t>(row - 1)] = drawnLines(lines);
    if (!m_carried) {
        for (PendingCell& cell : m_pending)
            cell.clear();
        std::fill(m_pendingEntries.begin(), m_pendingEntries.end(), QString());
    }
}

void TableLayout::splitRow(Part& part, qint32 partRow, qint32 row, qint32 freeLines)
{
    // Cells with more lines than fit are cut at the start of line
    // ‹freeLines›: the piece before keeps its line break, the rest waits.
    bool cutAny = false;
    qint32 lines = 0;
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        PendingCell& pending = m_pending[static_cast<std::size_t>(c - 1)];
        pending.clear();
        const QString& text = m_cells.at(c, row);
        const qint32 cellLines = CountLines(text);
        if (cellLines > freeLines) {
            const qsizetype cut = LineStart(text, freeLines);
            part.cells(c, partRow) = text.left(cut);
            pending.text = text;
            pending.from = cut;
            pending.lines = freeLines >= 1 ? cellLines - (freeLines - 1) : cellLines;
            cutAny = true;
        }
        lines = std::max(lines, CountLines(part.cells.at(c, partRow)));
    }
    if (!cutAny)
        return;
    part.lines[static_cast<std::size_t>(partRow - 1)] = drawnLines(lines);
    m_carried = true;
    m_carriedRow = row;
    m_earlyBreak = false;
    std::fill(m_pendingEntries.begin(), m_pendingEntries.end(), QString());
    for (qint32 k : {2, 3, 6, 7}) {
        QString& entry = part.cells(m_dataColumns + k, partRow);
        m_pendingEntries[static_cast<std::size_t>(k - 1)] = std::exchange(entry, {});
    }
}

TableLayout::Part TableLayout::fillPart(const Plan& plan, bool force, bool splitLastRow)
{
    const bool withCarried = m_carried;
    const qint32 bodyRows = plan.count.rows > 0 ? plan.lastBody - plan.firstBody + 1 : 0;
    const qint32 rows = m_titleRows + (withCarried ? 1 : 0) + bodyRows;
    Part part;
    part.cells = CellArray(m_partColumns, rows);
    part.lines.assign(static_cast<std::size_t>(rows), 0);
    part.sourceRows.reserve(static_cast<std::size_t>(rows));
    qint32 partRow = 1;
    for (qint32 row = 1; row <= m_titleRows; ++row) {
        copyRow(part, partRow++, row);
        part.sourceRows.push_back(row);
    }
    if (withCarried) {
        part.sourceRows.push_back(m_carriedRow);
        placeCarriedRow(part, partRow++, plan, force);
    }
    for (qint32 row = plan.firstBody; row <= plan.lastBody && bodyRows > 0; ++row) {
        copyRow(part, partRow++, row);
        part.sourceRows.push_back(row);
    }
    if (bodyRows > 0) {
        m_lastPlaced = plan.lastBody;
        if (splitLastRow)
            splitRow(part, rows, plan.lastBody, plan.count.free);
    }
    return part;
}

clsColumns TableLayout::firstBlockColumns() const
{
    clsColumns columns;
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        const clsColumnAttributes& queued = t.Columns.Item(c);
        const bool shown = !m_continued || c < m_continuedCol || c <= t.ContinuedColPrevious;
        columns.Add(shown ? m_widths[static_cast<std::size_t>(c - 1)] : 0.0f, queued.TitleAlign, queued.BodyAlign);
    }
    columns.Add(0, 0, 0);
    return columns;
}

CellArray TableLayout::alignmentOf(const Part& part) const
{
    // A part holds the alignment of its own rows only: a long table must not
    // take the whole table's alignment onto every page.
    const CellArray& table = t.AlignArray;
    if (table.isEmpty())
        return {};
    CellArray own(table.columns(), static_cast<qint32>(part.sourceRows.size()));
    for (qint32 row = 1; row <= own.rows(); ++row)
        for (qint32 c = 1; c <= own.columns(); ++c)
            own(c, row) = table.at(c, part.sourceRows[static_cast<std::size_t>(row - 1)]);
    return own;
}

clsTableAttributes TableLayout::makePart(const Part& part, float top) const
{
    clsTableAttributes p;
    p.FirstRowIsTitle = t.FirstRowIsTitle;
    p.SecondRowIsTitle = t.SecondRowIsTitle;
    p.TitleHeight = t.FirstRowIsTitle ? titleRowHeight(part.lines) : t.TitleHeight;
    p.TitleForeColor = t.TitleForeColor;
    p.TitleFontName = t.TitleFontName;
    p.TitleFontSize = t.TitleFontSize;
    p.TitleFontBold = t.TitleFontBold;
    p.TitleFontItalic = t.TitleFontItalic;
    p.TitleFontUnderline = t.TitleFontUnderline;
    p.TitleFontStrikethru = t.TitleFontStrikethru;
    p.TitleWordWrap = t.TitleWordWrap;
    p.BodyHeight = t.BodyHeight;
    p.BodyForeColor = t.BodyForeColor;
    p.BodyFontName = t.BodyFontName;
    p.BodyFontSize = t.BodyFontSize;
    p.BodyFontBold = t.BodyFontBold;
    p.BodyFontItalic = t.BodyFontItalic;
    p.BodyFontUnderline = t.BodyFontUnderline;
    p.BodyFontStrikethru = t.BodyFontStrikethru;
    p.BodyWordWrap = t.BodyWordWrap;
    p.MinRowsOnPage = t.MinRowsOnPage;
    p.KeepWithFollowing = t.KeepWithFollowing;
    p.TotalColumns = t.TotalColumns;
    p.ColumnSpacing = t.ColumnSpacing;
    p.CellSpacing = t.CellSpacing;
    p.BorderColor = t.BorderColor;
    p.SupportsLineBreaks = m_lineBreaks;
    p.pZoom = m_zoom;
    p.AlignArray = alignmentOf(part);
    p.AutoAlign = t.AutoAlign;
    p.Tag = t.Tag;
    p.Left = t.Left + s.leftMargin;
    p.Top = top;
    p.BorderWidth = s.pixels(t.BorderWidth);
    p.Columns = firstBlockColumns();
    p.TextArray = part.cells;
    p.CalculatedTableHeight = part.height;
    return p;
}

bool TableLayout::showsNothingOfItsRows(const clsTableAttributes& block) const
{
    if (block.TextArray.rows() <= m_titleRows)
        return false; // title rows alone show what they are
    for (qint32 row = m_titleRows + 1; row <= block.TextArray.rows(); ++row)
        for (qint32 c = 1; c <= m_dataColumns; ++c)
            if (block.Columns.Item(c).ColumnWidth > 0 && !block.TextArray.at(c, row).isEmpty())
                return false;
    return true;
}

void TableLayout::placeFurtherBlocks(const clsTableAttributes& first, const Part& part, bool firstPlaced)
{
    // Blocks stand one below the other, 2 body heights apart, each showing
    // columns 1 and 2 and the next columns that fit. A block whose columns
    // show nothing of its rows (the rest of a cut row lies in other
    // columns) is left out.
    const float gap = 2.0f * t.BodyHeight;
    if (!firstPlaced) {
        s.currentY = first.Top;
    } else if (s.printableHeight - (first.Top + gap) - s.bottomMargin - first.CalculatedTableHeight < 1.0f) {
        changePageForTable(true); // the first block stands on this page
        m_earlyBreak = true;
    } else {
        s.currentY = first.Top + first.CalculatedTableHeight + gap;
    }
    const float room = columnRoom();
    clsTableAttributes base = first;
    std::vector<qint32> lines = part.lines;
    float height = part.height;
    while (m_continuedCol - 1 < m_dataColumns) {
        if (t.ColumnBreakFix > 0) {
            m_continuedColMax = FixedColumnBreak{m_dataColumns, t.ColumnBreakFix}.lastOf(m_continuedCol);
        } else {
            // Columns 1 and 2 and one further column always fit (the widths
            // were fitted when the table was read).
            const qint32 beyond = firstColumnBeyond(m_widths, m_continuedCol, room);
            m_continuedColMax = beyond > m_dataColumns ? m_dataColumns : std::max(beyond - 1, m_continuedCol);
        }

        if (t.AddCont && !m_markAdded) {
            // The first further block carries the continuation mark; its
            // title row grows where the mark takes a line of its own.
            if (m_titleRows > 0) {
                markTitle(false);
                base.TextArray(2, 1) = m_cells.at(2, 1);
                lines[0] = m_rowLines[0];
                if (t.FirstRowIsTitle)
                    base.TitleHeight = titleRowHeight(lines);
                height = drawnHeight(lines);
            }
            m_markAdded = true;
        }
        clsTableAttributes block = base;
        block.Columns.Clear();
        for (qint32 c = 1; c <= m_dataColumns; ++c) {
            const clsColumnAttributes& queued = t.Columns.Item(c);
            const bool candidate = c <= 2 || (c >= m_continuedCol && c <= m_continuedColMax);
            const bool shown = candidate && part.cells.at(c, 1) != QLatin1String("Count");
            block.Columns.Add(shown ? m_widths[static_cast<std::size_t>(c - 1)] : 0.0f, queued.TitleAlign,
                              queued.BodyAlign);
        }
        block.Columns.Add(0, 0, 0);
        if (showsNothingOfItsRows(block)) {
            m_continuedCol = m_continuedColMax + 1;
            continue;
        }

        if (s.printableHeight - s.currentY - s.bottomMargin - height < 1.0f)
            changePageForTable(false);
        block.Top = s.currentY;
        block.CalculatedTableHeight = height;
        s.page().emplace_back(std::move(block));

        s.currentY += gap;
        m_tableTop = s.currentY;
        m_continuedCol = m_continuedColMax + 1;
        if (m_continuedColMax < m_dataColumns)
            s.currentY += height;
    }
}

TableLayout::Decision TableLayout::decide(bool force)
{
    Decision d;
    d.force = force;
    for (int attempt = 1;; ++attempt) {
        if (attempt > kAttemptLimit)
            d.force = true;
        d.plan = plan(count());
        if (d.plan.finished)
            return d;
        // A fresh page always takes at least a row, however high it is.
        const bool atPageTop = s.currentY <= s.topMargin;
        // Below the tables this one keeps with, when they begin the page: a
        // new page would give no more room and would leave them alone.
        const bool keptAtTop = !atPageTop && keptTablesBeginThePage();
        // Below the tables kept with this one the part stays, or it would
        // leave them alone on their page.
        const bool belowKeptTables = (m_movedKeepWith && s.currentPage == m_movedToPage) || keptAtTop;
        // A row cut with one line of it or less on this page goes to the
        // next one whole, the column titles and contents mark before it
        // along (unless MinRowsQT moves the whole part below). Below tables
        // moved here to keep with this one, or below column titles or a
        // heading that begin the page, the part must bring rows: there the
        // row is cut all the same when holding it back would leave none.
        bool cutRowHeld = false;
        if (!d.force && !atPageTop && (belowKeptTables || !tooFewLinesAtTheFoot(d.plan))) {
            if (const std::optional<Count> held = withoutCutRow(d.plan)) {
                const Plan heldPlan = plan(*held);
                const bool mustBringRows = (m_movedKeepWith && s.currentPage == m_movedToPage)
                                           || (keptAtTop && keptTablesBeginThePage(true));
                if (!mustBringRows || !nothingFits(heldPlan.count)) {
                    d.plan = heldPlan;
                    cutRowHeld = true;
                }
            }
        }
        const Count& c = d.plan.count;
        const bool noProgress = m_titlesOnly ? nothingFits(c) : c.rows == 0 && (!m_carried || c.free < 2);
        if (atPageTop && noProgress)
            d.force = true;
        if (d.force) {
            if (c.rows == 0 && !m_carried && d.plan.firstBody <= m_cells.rows()) {
                d.plan.count.rows = 1;
                d.plan.lastBody = d.plan.firstBody;
            }
            return d;
        }
        // No row fits below the table this one keeps with.
        if (nothingFits(c) && s.keepWithFollowing && !m_partsPlaced && !atPageTop && !cutRowHeld) {
            dropBeforeKeepWith();
            continue;
        }
        // Not a line fits below the current position: the table goes on at
        // the top of the next page, not below the foot of this one.
        if (nothingFits(c) && !atPageTop) {
            changePageForTable(true);
            m_earlyBreak = true;
            continue;
        }
        // Too few lines of a long last row would stand at the page foot: the
        // row goes to the next page whole, where the part is counted anew.
        if (!atPageTop && !belowKeptTables && tooFewLinesAtTheFoot(d.plan)) {
            changePageForTable(false);
            m_earlyBreak = true;
            d.heldRow = true;
            continue;
        }
        // Too few rows would stand at the page foot.
        if (t.MinRowsOnPage > 0 && c.rows < t.MinRowsOnPage && !m_earlyBreak && c.rows < m_cells.rows()
            && !m_titlesOnly && !atPageTop && !belowKeptTables) {
            changePageForTable(false);
            m_earlyBreak = true;
            continue;
        }
        if (!m_partsPlaced && !m_movedKeepWith && s.currentPage > 1 && s.page().empty() && s.keepWithFollowing
            && keepWithPrevious())
            continue; // counted again in the room below the moved tables
        if (!m_partsPlaced && !m_movedKeepWith && s.currentPage > 1 && s.page().empty() && headingsFollow())
            continue; // counted again in the room below the moved headings
        if (!m_partsPlaced && s.currentPage != m_startPage && s.page().empty())
            marksFollow();
        return d;
    }
}

void TableLayout::placePart(const Decision& d)
{
    const Count& c = d.plan.count;
    const bool split = c.rows > 0 && m_lineBreaks && c.overruns && !(d.force && c.free < 2);
    Part part = fillPart(d.plan, d.force, split);
    if (d.heldRow && m_continued && t.AddCont && m_titleRows > 0 && m_dataColumns >= 2) {
        markTitle(false);
        part.cells(2, 1) = m_cells.at(2, 1);
        part.lines[0] = m_rowLines[0];
    }
    part.height = drawnHeight(part.lines);
    const clsTableAttributes placed = makePart(part, m_tableTop);
    // A first block that shows nothing of the rows gives its place to the
    // next block that does.
    const bool placeFirst = !m_continued || !showsNothingOfItsRows(placed);
    if (placeFirst)
        s.page().push_back(placed);
    s.keepWithFollowing = t.KeepWithFollowing;
    m_partsPlaced = true;
    m_lastPartHeight = part.height;
    if (m_continued)
        placeFurtherBlocks(placed, part, placeFirst);
}

void TableLayout::moveOn()
{
    if (m_earlyBreak) {
        // The part stood at the top of a page: go on below it if a line
        // still fits there.
        s.currentY = m_tableTop + m_lastPartHeight;
        m_tableTop = s.currentY;
        const float room = s.printableHeight - m_tableTop - s.bottomMargin - m_titlesHeight;
        if (s.currentY > m_available || !(room >= t.BodyHeight))
            changePageForTable(false);
        else
            updateAvailable();
    } else {
        changePageForTable(true);
        if (m_continued && t.AddCont && m_dataColumns >= 2)
            markTitle(false);
    }
    m_continuedCol = 0;
    m_continuedColMax = 0;
    if (t.SupportsColumnBreaks)
        splitColumns();
}

void TableLayout::run()
{
    if (t.TextArray.rows() == 0)
        return; // nothing to place
    m_startPage = s.currentPage;
    read();
    int idleParts = 0;
    for (;;) {
        // A continued part repeats the title with the continuation mark.
        if (t.AddCont && m_lastPlaced > std::max(1, m_titleRows)) {
            markTitle(true);
            m_markAdded = true;
        }
        const Decision d = decide(idleParts >= kIdleLimit);
        if (d.plan.finished)
            return; // nothing was left to place

        const auto before = progressToken();
        placePart(d);
        idleParts = progressToken() != before ? 0 : idleParts + 1;
        if (m_lastPlaced >= m_cells.rows() && !m_carried) {
            s.currentY = m_tableTop + m_lastPartHeight;
            return;
        }
        moveOn();
    }
}

} // namespace

void layoutTable(PaginationState& state, const clsTableAttributes& table)
{
    TableLayout layout(state, table);
    layout.run();
}

} // namespace vty::printctl
