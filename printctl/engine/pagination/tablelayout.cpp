// A table laid out on pages (see tablelayout.h): reading and wrapping its
// cells, the continuation mark of its titles, and the decision on each part.

#include "tablelayout.h"

#include "columnfit.h"
#include "document/cellcolours.h"
#include "document/tablegeometry.h"
#include "document/textlayout.h"
#include "language.h"
#include "paginationstate.h"
#include "paginator.h"

#include <algorithm>
#include <cmath>

namespace vty::printctl {

namespace {

constexpr int kAttemptLimit = 8; // restarts of one part's count before it is forced
constexpr int kIdleLimit = 1;    // parts in a row without progress before the next is forced

} // namespace

TableLayout::TableLayout(PaginationState& state, const clsTableAttributes& table)
    : s(state), t(table), m_dataColumns(std::max(table.Columns.count() - 1, 0)),
      m_partColumns(m_dataColumns + kAttributeEntries), m_titleRows(titleRowCount(table)), m_titlesHeight(0),
      m_cutRow(m_dataColumns, kAttributeEntries)
{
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
        m_blocks = splitBlocks(m_widths, t.ColumnBreakFix, firstCountedColumn(), columnRoom());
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
    countRowLines();
    updateTitlesHeight();
    fitTitlesToPage();
    m_pagesPlanned = pagesArePlannable();
    if (!m_pagesPlanned)
        sayShortenedTitles();
}

void TableLayout::countRowLines()
{
    m_rowLines.resize(static_cast<std::size_t>(m_wrapped.rows()));
    for (qint32 row = 1; row <= m_wrapped.rows(); ++row)
        m_rowLines[static_cast<std::size_t>(row - 1)] = drawnLinesOf(m_wrapped, row);
}

void TableLayout::updateTitlesHeight()
{
    // The working cells once the table is read, as wrapped before.
    m_titlesHeight = titlesHeight(m_cells.rows() > 0 ? m_cells : m_wrapped, 0);
}

float TableLayout::titlesHeight(const CellArray& cells, qint32 firstRowLines) const
{
    // A second title row is drawn as a body row. A table in column blocks
    // shows its title rows in each block, as high as the titles of the
    // block's columns make them.
    float tallest = 0;
    for (std::size_t block = 0; block < blockCount(); ++block) {
        std::vector<qint32> lines;
        for (qint32 row = 1; row <= m_titleRows; ++row)
            lines.push_back(drawnLinesInBlock(cells, block, row));
        if (!lines.empty())
            lines.front() = std::max(lines.front(), firstRowLines);
        tallest = std::max(tallest, drawnHeight(lines));
    }
    return tallest;
}

qint32 TableLayout::drawnLinesInBlock(const CellArray& cells, std::size_t block, qint32 row) const
{
    // Only the block's own columns are looked at: every block of a wide
    // table measured takes as long as its columns.
    if (m_blocks.size() <= 1)
        return drawnLinesOf(cells, row);
    if (row > m_titleRows && !m_lineBreaks)
        return 1;
    qint32 lines = 1;
    for (const qint32 c : m_blocks[block])
        if (m_widths[static_cast<std::size_t>(c - 1)] > 0)
            lines = std::max(lines, CountLines(cells.at(c, row)));
    return lines;
}

void TableLayout::wrapCells()
{
    for (qint32 row = 1; row <= m_wrapped.rows(); ++row) {
        const RowFont font = rowFont(t, row);
        for (qint32 c = 1; c <= m_dataColumns; ++c)
            wrapCell(m_wrapped(c, row), c, font);
    }
}

void TableLayout::wrapCell(QString& cell, qint32 column, const MeasureFont& font) const
{
    // Each cell is wrapped in the font it is printed in, to its column less
    // the cell spacing on both sides, at the fixed measuring resolution. A
    // column of width 0 shows nothing, so its text is left as it is instead
    // of standing one character a line and making its row that much higher;
    // a page-mark placeholder prints a page number, and stays whole.
    if (cell.isEmpty() || m_widths[static_cast<std::size_t>(column - 1)] <= 0 || isPageMarkPlaceholder(cell))
        return;
    WrapText(cell, s.measurer, font, textWidthOf(column), s.linebreakFactor);
}

float TableLayout::wrapWidth(float columnWidth) const
{
    return mmToMeasurePixels(std::max(columnWidth - 2.0f * t.CellSpacing, 0.0f));
}

void TableLayout::read()
{
    m_markAdded = false;
    m_earlyBreak = false;
    m_tableTop = t.PositionIsAbsolute ? t.Top + s.topMargin : t.Top + s.currentY;
    m_cells = m_wrapped;
    if (m_cells.rows() > 0 && m_dataColumns >= 2) {
        countLinesOfRow(1); // a title marked before is as read again
        updateTitlesHeight();
    }
    m_lastPlaced = m_titleRows;
    updateAvailable();
    standAtThePageTopWhereTheFirstRowNeedsIt();
}

void TableLayout::standAtThePageTopWhereTheFirstRowNeedsIt()
{
    // Column titles whose row fits a page are never cut, and a page's first
    // part takes its row however high it is: below the table's own gap at
    // the top of a page such a row would reach past the text area's foot.
    // The gap gives way to it there, as it does on every page the table
    // goes on to.
    if (t.PositionIsAbsolute || !isColumnTitleTable() || s.currentY > s.topMargin || m_tableTop <= s.topMargin
        || m_lastPlaced >= m_cells.rows())
        return;
    const float row = TableGeometry::rowHeight(t, m_rowLines[static_cast<std::size_t>(m_lastPlaced)]);
    if (row > m_available && row <= s.usableHeight - m_titlesHeight) {
        m_tableTop = s.topMargin;
        updateAvailable();
    }
}

void TableLayout::updateAvailable()
{
    // The room below the table top, less the title rows of the next part.
    m_available = s.printableHeight - m_tableTop - s.bottomMargin - m_titlesHeight;
}

float TableLayout::columnRoom() const { return s.printableWidth - s.rightMargin - (t.Left + s.leftMargin); }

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
    WrapText(cell, s.measurer, rowFont(t, 1), textWidthOf(2), s.linebreakFactor);
    countLinesOfRow(1);
    updateTitlesHeight();
    updateAvailable();
}

void TableLayout::countLinesOfRow(qint32 row)
{
    m_rowLines[static_cast<std::size_t>(row - 1)] = drawnLinesOf(m_cells, row);
}

std::pair<qint32, qint64> TableLayout::progressToken() const
{
    return {m_lastPlaced, m_cutRow.carried() ? m_cutRow.linesLeft() : -1};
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

void TableLayout::breakPageEarly(bool withIncrease)
{
    changePageForTable(withIncrease);
    m_earlyBreak = true;
}

const TableLayout::Plan& TableLayout::Findings::planOf(PartCount count) const
{
    switch (count) {
    case PartCount::WholeRowHeld: return *wholeRowHeld;
    case PartCount::CutRowHeld: return *cutRowHeld;
    case PartCount::Counted: break;
    }
    return counted;
}

CountFacts TableLayout::countFacts(const Plan& plan) const
{
    const Count& c = plan.count;
    CountFacts facts;
    facts.nothingFits = nothingFits(c);
    facts.noProgress = m_titlesOnly ? facts.nothingFits : c.rows == 0 && (!m_cutRow.carried() || c.free < 2);
    facts.tooFewLinesAtTheFoot = tooFewLinesAtTheFoot(plan);
    // A caption asks for all its rows.
    const qint32 asked = isCaption() ? m_cells.rows() : t.MinRowsOnPage;
    facts.fewerRowsThanAsked = asked > 0 && c.rows < asked && c.rows < m_cells.rows() && !m_titlesOnly;
    return facts;
}

TableLayout::Findings TableLayout::find(bool force) const
{
    Findings found;
    PartFacts& f = found.facts;
    found.counted = plan(count());
    f.finished = found.counted.finished;
    if (f.finished)
        return found;
    f.force = force;
    f.atPageTop = s.currentY <= s.topMargin;
    f.partsPlaced = partsPlaced();
    f.pageChangedEarly = m_earlyBreak;
    f.pageEmpty = s.page().empty();
    f.pageAfterTheFirst = s.currentPage > 1;
    f.pageAfterTheTablesFirst = s.currentPage != m_startPage;
    f.keepsWithPrevious = s.keepWithFollowing;
    if (const std::optional<PageEnd> kept = f.atPageTop ? std::nullopt : keptTablesAtTheTop()) {
        f.keptTablesBeginThePage = true;
        f.keptTablesEndWithColumnTitles = isColumnTitles(s.page()[*kept->table]);
    }
    f.movedWhatItKeepsWith = m_movedKeepWith;
    f.keptItemsMovedHere = keptItemsMovedHere();
    f.counted = countFacts(found.counted);
    // A forced part holds no row back; a row cut with a line or less is
    // looked at only where no row that stays whole is held back.
    if (const std::optional<Count> held = force ? std::nullopt : withoutWholeRowCut(found.counted, f.atPageTop)) {
        found.wholeRowHeld = plan(*held);
        f.wholeRowHeld = countFacts(*found.wholeRowHeld);
    }
    if (const std::optional<Count> held = force || f.wholeRowHeld ? std::nullopt : withoutCutRow(found.counted)) {
        found.cutRowHeld = plan(*held);
        f.cutRowHeld = countFacts(*found.cutRowHeld);
        if (f.cutRowHeld->nothingFits && f.keptTablesBeginThePage)
            f.titlesGoWithoutHeadings = titlesGoWithoutHeadings(found.counted);
        if (f.titlesGoWithoutHeadings)
            if (const std::optional<float> lower = compactKeptTitlesLower()) {
                const Plan below = plan(count(*lower));
                f.compactTitlesLetTheRowBegin = !nothingFits(below.count) && cutRowBegins(below);
            }
    }
    // What can come along is looked for only on an empty page, before the
    // table's first part.
    if (f.pageEmpty && !f.partsPlaced) {
        found.picture = pictureAlong();
        found.keptTables = keptTablesAlong();
        found.headings = headingsAlong();
        f.pictureCanFollow = found.picture.has_value();
        f.keptTablesCanFollow = found.keptTables.has_value();
        f.headingsCanFollow = found.headings.has_value();
    }
    return found;
}

TableLayout::Decision TableLayout::decide(bool force)
{
    // A chart's explanation stands below its chart.
    if (!partsPlaced() && s.currentY > s.topMargin)
        legendFitsBelowPicture();
    Decision d;
    for (int attempt = 1;; ++attempt) {
        // Where it may begin the next page, or below a caption it keeps
        // with, the plan of a table whose pages are planned says whether it
        // begins here or there.
        if (m_pagesPlanned && !partsPlaced() && planSaysWhereItBegins())
            return d;
        d.force = force || attempt > kAttemptLimit;
        const Findings found = find(d.force);
        const PartDecision rule = decidePart(found.facts);
        d.plan = found.planOf(rule.count);
        switch (rule.step) {
        case PartStep::Finished: return d;
        case PartStep::Place:
            if (rule.marksFollow)
                marksFollow();
            return d;
        case PartStep::PlaceForced:
            d.force = true;
            if (d.plan.count.rows == 0 && !m_cutRow.carried() && d.plan.firstBody <= m_cells.rows()) {
                d.plan.count.rows = 1;
                d.plan.lastBody = d.plan.firstBody;
            }
            return d;
        case PartStep::TitlesStandCompact: setKeptTitlesCompact(); break;
        case PartStep::TitlesGoWithoutHeadings:
            m_headingsStay = true;
            breakPageEarly(true);
            break;
        case PartStep::StartBeforeKeptTable: dropBeforeKeepWith(); break;
        case PartStep::NextPage: breakPageEarly(true); break;
        case PartStep::CutRowToNextPage:
            d.heldRow = true;
            breakPageEarly(false);
            break;
        case PartStep::TooFewRowsToNextPage: breakPageEarly(false); break;
        case PartStep::PictureFollows: takeAlong(*found.picture); break;
        case PartStep::KeptTablesFollow: takeAlong(*found.keptTables); break;
        case PartStep::HeadingsFollow: takeAlong(*found.headings); break;
        }
    }
}

void TableLayout::placePart(const Decision& d)
{
    const Count& c = d.plan.count;
    const bool split = c.rows > 0 && m_lineBreaks && c.overruns && !(d.force && c.free < 2);
    Part part = fillPart(d.plan, d.force, split);
    // A part cut at the page's foot fills its page: the next goes on on the
    // next page.
    if (part.endsInCutRow)
        m_earlyBreak = false;
    if (d.heldRow && inColumnBlocks() && t.AddCont && m_titleRows > 0 && m_dataColumns >= 2) {
        markTitle(false);
        part.cells(2, 1) = m_cells.at(2, 1);
        part.lines[0] = m_rowLines[0];
    }
    const std::vector<CellColours> colours = inColumnBlocks() ? coloursOf(part) : std::vector<CellColours>{};
    const clsTableAttributes placed = makePart(part, colours, m_tableTop);
    // A first block that shows nothing of the rows gives its place to the
    // next block that does.
    const bool placeFirst = !inColumnBlocks() || !showsNothingOfItsRows(placed);
    if (placeFirst)
        s.page().push_back(placed);
    s.keepWithFollowing = t.KeepWithFollowing;
    m_lastPartHeight = placed.CalculatedTableHeight;
    if (inColumnBlocks() && placeFurtherBlocks(part, colours, placed, placeFirst))
        m_earlyBreak = true;
}

bool TableLayout::pagesArePlannable() const
{
    if (!t.SupportsColumnBreaks || !rowsStayWhole() || m_titleRows == 0 || t.TotalColumns > 1
        || m_wrapped.rows() <= m_titleRows)
        return false;
    // A row higher than a page's room below the title rows is planned as
    // its lines (tablepages.h), each of which must fit there.
    const BlockedTable table = measuredBlocks();
    float titles = 0;
    for (const std::vector<float>* heights : {&table.titles, &table.firstTitles})
        for (const float height : *heights)
            titles = std::max(titles, height);
    return titles + table.line <= s.usableHeight;
}

float TableLayout::roomWhatFollowsNeeds() const
{
    // A line at least, as this table sets one, where what follows goes on
    // below it.
    return s.nextBeginsAPage ? 0.0f : TableGeometry::rowHeight(t, 1);
}

std::size_t TableLayout::leastRows() const { return static_cast<std::size_t>(std::max<qint32>(t.MinRowsOnPage, 1)); }

FirstPartRules TableLayout::firstPartRules() const
{
    // What stands before the table stays where nothing of it goes along
    // with the table (where what stands there leaves no mark, the next page
    // is this one from its top): a caption that begins the page then stands
    // alone on it, where that takes fewer pages. The table stands below a
    // caption that went along with it to this page; below one under other
    // items, or on the next page with the caption going along (with what
    // goes along with it), where it stands below it in turn.
    FirstPartRules rules;
    rules.leastRows = leastRows();
    if (!(s.currentY > s.topMargin) || s.out.pages.empty())
        return rules;
    if (keptCaptionBeginsThePage()) {
        (keptItemsMovedHere() ? rules.belowCaption : rules.mayBeginNextPage) = true;
        return rules;
    }
    if (keptCaptionGoesAlong()) {
        rules.belowCaption = rules.mayBeginNextPage = rules.belowCaptionThere = true;
        rules.nextPageStart = keptCaptionHeight();
        return rules;
    }
    rules.mayBeginNextPage = !(s.keepWithFollowing && keptEndOf(s.page())) && !trailingHeadingsOf(s.page());
    return rules;
}

bool TableLayout::keptItemsMovedHere() const { return m_movedKeepWith && s.currentPage == m_movedToPage; }

bool TableLayout::planSaysWhereItBegins() const
{
    const FirstPartRules rules = firstPartRules();
    return rules.mayBeginNextPage || rules.belowCaption;
}

bool TableLayout::keptCaptionGoesAlong() const
{
    return !keptTablesAtTheTop() && keptCaptionHeight() > 0;
}

PlanChoice TableLayout::planPages() const
{
    const PageRoom room{s.usableHeight, std::max(m_tableTop - s.topMargin, 0.0f), 2.0f * t.BodyHeight, roomWhatFollowsNeeds()};
    return weighPlans(room, measuredBlocks(), firstPartRules());
}

const TablePlan& TableLayout::weighedByWhatFollows(const PlanChoice& choice) const
{
    // Where the caption alone and the caption kept take about as many
    // pages, what follows the table is laid out after each: the caption
    // stays with the table where that leaves what follows no more pages
    // (with a first part shorter than asked, as many), and stands alone
    // otherwise. What begins a page of its own after the table is not
    // moved by where the table ends: the plan's pages tell.
    if (!choice.rival || !s.weighWhatFollows || s.quiet || s.nextBeginsAPage)
        return choice.plan;
    const bool aloneChosen = choice.plan.pages.captionAlone;
    const TablePlan& kept = aloneChosen ? *choice.rival : choice.plan;
    const TablePlan& alone = aloneChosen ? choice.plan : *choice.rival;
    TableLayout keptLayout = *this;
    TableLayout aloneLayout = *this;
    const std::optional<int> weighed =
        s.weighWhatFollows([&] { keptLayout.placePlanned(kept); }, [&] { aloneLayout.placePlanned(alone); });
    if (!weighed)
        return choice.plan;
    return (choice.shortFirstPart ? *weighed == 0 : *weighed <= 0) ? kept : alone;
}

bool TableLayout::keptCaptionBeginsThePage() const
{
    const std::optional<PageEnd> kept = keptTablesAtTheTop();
    return kept && !kept->heading && !kept->columnTitles
           && std::get<clsTableAttributes>(s.page()[*kept->table]).Tag == itemtag::Caption;
}

void TableLayout::moveOn()
{
    if (m_earlyBreak) {
        // The part stood at the top of a page. Its blocks after the first
        // began this page (the first filled the page before): the next part
        // goes on below the last of them where its title rows and a row fit
        // there. A part in one block was counted to fill its page: what it
        // left goes on on the next.
        s.currentY = m_tableTop + m_lastPartHeight;
        m_tableTop = s.currentY;
        const float room = s.printableHeight - m_tableTop - s.bottomMargin - m_titlesHeight;
        const bool below = inColumnBlocks() && room >= TableGeometry::rowHeight(t, 1);
        if (!below)
            changePageForTable(false);
        else
            updateAvailable();
    } else {
        changePageForTable(true);
        if (inColumnBlocks() && t.AddCont && m_dataColumns >= 2)
            markTitle(false);
    }
}

void TableLayout::run()
{
    if (t.TextArray.rows() == 0)
        return; // nothing to place
    m_startPage = s.currentPage;
    read();
    if (m_pagesPlanned) {
        // Where its first part may begin is decided as for any table; from
        // there its plan places it, its titles set for where it begins.
        if (decide(false).plan.finished)
            return;
        setTitlesWhereItBegins();
        PlanChoice choice = planPages();
        if (choice.plan.parts.front().newPage && keptCaptionGoesAlong() && !choice.plan.pages.captionAlone) {
            // The caption it keeps with goes along to the next page, where
            // the table is planned anew below it.
            dropBeforeKeepWith();
            if (decide(false).plan.finished)
                return;
            setTitlesWhereItBegins();
            choice = planPages();
        }
        sayShortenedTitles();
        placePlanned(weighedByWhatFollows(choice));
        return;
    }
    int idleParts = 0;
    for (;;) {
        // A continued part repeats the title with the continuation mark.
        if (t.AddCont && m_lastPlaced > std::max(1, m_titleRows)) {
            markTitle(true);
            m_markAdded = true;
        }
        Decision d = decide(idleParts >= kIdleLimit);
        if (d.plan.finished)
            return; // nothing was left to place
        const auto before = progressToken();
        placePart(d);
        idleParts = progressToken() != before ? 0 : idleParts + 1;
        if (m_lastPlaced >= m_cells.rows() && !m_cutRow.carried()) {
            s.currentY = m_tableTop + m_lastPartHeight;
            return;
        }
        moveOn();
    }
}

void layoutTable(PaginationState& state, const clsTableAttributes& table)
{
    TableLayout layout(state, table);
    layout.run();
}

} // namespace vty::printctl
