#pragma once
// Table layout during pagination: a queued table becomes table parts, one per
// page (and one per column block of a wide table), each holding only the rows
// it shows. Cell texts are wrapped to their column once; rows are measured
// in body-line heights; a row whose text does not fit is cut at a line break
// and carried to the next part; title rows repeat on every part.
//
// The layout works on its own copy of the cells and of the column widths, so
// the queued table is never changed. Parts are measured as the renderer draws
// them (document/tablegeometry.h: the first title row its title height,
// every other row its lines of body height, rows side by side in blocks), and
// every part is counted in the room it is placed in, so no part reaches below
// the text area unless one of its lines is higher than a page. Every pass
// either places rows or, after a few passes without progress, is made to
// place at least one line, so a table ends whatever its sizes.
//
// The layout of one table is a TableLayout (internal to pagination), its
// work in five units: reading, wrapping and deciding each part
// (tablelayout.cpp, by the rules of partrules.h), fitting its title rows
// to a page (tabletitles.cpp), counting the rows a part holds and what of a
// row cut at a page's foot stands there (tablecount.cpp), keeping the table
// with the items before it (tablekeeping.cpp), and filling parts and
// placing their column blocks (tableparts.cpp). A table whose rows stay
// whole below its titles is placed, from where its first part may begin,
// as the plan of its pages says (tablepages.h); the others part by part.

#include "document/itemtags.h"
#include "document/pagearray.h"
#include "document/pageitems.h"
#include "document/tablegeometry.h"
#include "document/textmeasurer.h"
#include "carriedrow.h"
#include "keptitems.h"
#include "partrules.h"
#include "tablepages.h"
#include "titlerules.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vty::printctl {

struct PaginationState;
class CellColours;

inline constexpr qint32 kAttributeEntries = 7; // per-row entries after the data columns of a part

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
        bool endsInCutRow = false;      // its last row is cut, the rest carried to the next part
    };
    struct Decision {
        Plan plan;
        bool force = false;   // place at least a row, whatever the rules say
        bool heldRow = false; // a long last row moved whole to a new page
    };
    // What ends the page before and can come along to this page's top: the
    // page's end, how much lower its picture is made first, and where the
    // table goes on below it (below a picture, worked out once it is lower).
    struct Along {
        PageEnd end;
        float pictureLower = 0;
        float tableTop = 0;
    };
    // What the layout finds before the next part: the facts the part's
    // rules read (partrules.h), and the counts and what can come along that
    // the step they answer with takes.
    struct Findings {
        PartFacts facts;
        Plan counted;
        std::optional<Plan> wholeRowHeld;
        std::optional<Plan> cutRowHeld;
        std::optional<Along> picture;
        std::optional<Along> keptTables;
        std::optional<Along> headings;
        const Plan& planOf(PartCount count) const;
    };

    // ---- tablelayout.cpp: reading, wrapping, titles, the decision on each part
    // Counts what the next part holds and takes the step its rules answer
    // with, until the part is to be placed.
    Decision decide(bool force);
    Findings find(bool force) const;
    CountFacts countFacts(const Plan& plan) const;
    void placePart(const Decision& decision);
    // The table goes on at the top of the next page (‹withIncrease›: also
    // where the current one is empty); before its part is placed, early.
    void changePageForTable(bool withIncrease);
    void breakPageEarly(bool withIncrease);
    // What a part changed: the rows placed and the lines still carried.
    std::pair<qint32, qint64> progressToken() const;
    // After a part: the page or position where the next one starts.
    void moveOn();
    // A table whose rows stay whole below its title rows, in column blocks
    // or not (a stored analysis table; a row higher than a page's room
    // below them is planned at its lines, a line of which fits there): its
    // parts and blocks stand as its page plan says (tablepages.h), from
    // where decide() lets its first part begin.
    bool pagesArePlannable() const;
    // The plan of its pages from the table top: its first part holds at
    // least the least rows the table asks for where that many fit, stands
    // below a caption it keeps with, and where nothing it keeps with ends
    // the page, or a caption below other items that goes along, the table
    // may begin the next (tablepages.h).
    PlanChoice planPages() const;
    // The plan placed of ‹choice›'s: its own, or where it has a rival, the
    // one of the two that lays out what follows on no more pages
    // (PaginationState::weighWhatFollows).
    const TablePlan& weighedByWhatFollows(const PlanChoice& choice) const;
    FirstPartRules firstPartRules() const;
    // The room what follows the table needs below its end on its last page
    // (tablepages.h): none where it begins a page of its own.
    float roomWhatFollowsNeeds() const;
    // Below the page's top, where nothing it keeps with ends the page but
    // a caption: its plan says whether it begins here or on the next page.
    bool planSaysWhereItBegins() const;
    // The rows a page is asked to hold of the table, one at least.
    std::size_t leastRows() const;
    // The caption this table keeps with ends the page below other items.
    bool keptCaptionGoesAlong() const;
    // This table moved what it keeps with to the page it is on.
    bool keptItemsMovedHere() const;
    // The caption this table keeps with begins the page.
    bool keptCaptionBeginsThePage() const;
    void read();
    void wrapCells();
    void wrapCell(QString& cell, qint32 column, const MeasureFont& font) const;
    // The width the texts of a column ‹columnWidth› mm wide wrap to, in
    // pixels at the measuring resolution: the column less the cell spacing
    // on both sides; that of a column of the table at its width.
    float wrapWidth(float columnWidth) const;
    float textWidthOf(qint32 column) const { return wrapWidth(m_widths[static_cast<std::size_t>(column - 1)]); }
    void countRowLines();
    float columnRoom() const;
    QString continuationMark() const;
    void addMark(QString& cell, bool blankAlways) const;
    // Adds the continuation mark to the title cell (2, 1) of the working cells.
    void markTitle(bool blankAlways);
    void countLinesOfRow(qint32 row);
    bool endsWithMark(const QString& cell) const;
    void updateAvailable();
    // At the top of a page, column titles stand without their gap above
    // where their first row fits the page only so.
    void standAtThePageTopWhereTheFirstRowNeedsIt();
    // A part of the table stands already: it placed rows (a table of title
    // rows alone is placed in one part, which ends it).
    bool partsPlaced() const { return m_lastPlaced > m_titleRows; }
    // A report's column titles: a table whose rows are titles.
    bool isColumnTitleTable() const { return t.Tag == itemtag::ColumnTitles; }
    // Rows a reader reads whole: of a table whose cells wrap only because it
    // stands in column blocks (a stored analysis table, whose rows are one
    // line each where they have room), of a report's contents (a variable's
    // name, label and page), of a picture's explanation and of a stored
    // table's caption. Such a row is cut only where it is higher than the
    // room of a page.
    bool rowsStayWhole() const
    {
        return !t.SupportsLineBreaks || t.Tag == itemtag::Contents || isLegend() || isCaption();
    }
    // A stored table's caption, which stands whole on one page where it fits
    // one: a part of it holds all its rows.
    bool isCaption() const { return t.Tag == itemtag::Caption; }
    // A picture's explanation, which stands on the page of its picture.
    bool isLegend() const { return t.Tag == itemtag::Legend; }
    std::optional<Count> withoutWholeRowCut(const Plan& plan, bool atPageTop) const;
    // The lines a body row whose tallest text has ‹lines› lines stands on.
    qint32 drawnLines(qint32 lines) const { return printctl::drawnLines(lines, m_lineBreaks); }
    // The lines row ‹row› of ‹cells› (the working cells or a part's) stands
    // on as it is drawn: those of its texts in the columns that show.
    qint32 drawnLinesOf(const CellArray& cells, qint32 row) const
    {
        return drawnLinesOfRow(cells, m_widths, row, m_titleRows, m_lineBreaks);
    }
    // A part's height as drawn, its rows standing on ‹partLines› lines.
    float drawnHeight(const std::vector<qint32>& partLines) const
    {
        return TableGeometry::height(t, titleRowHeight(partLines), partLines, secondTitleRowHeight(partLines));
    }
    // The first title row of a part: the title height for each of its lines;
    // compact, its further lines at the pitch its font sets them.
    float titleRowHeight(const std::vector<qint32>& partLines) const
    {
        return TableGeometry::titleRowHeight(t.TitleHeight, partLines.empty() ? 1 : partLines.front(), t.CellSpacing,
                                             compactLines(m_titleLine));
    }
    // A compact second title row of a part; none where it stands on its
    // lines at the body height.
    std::optional<float> secondTitleRowHeight(const std::vector<qint32>& partLines) const
    {
        if (!m_compactTitle || m_titleRows < 2 || partLines.size() < 2)
            return std::nullopt;
        return TableGeometry::titleRowHeight(t.BodyHeight, partLines[1], t.CellSpacing, compactLines(m_secondTitleLine));
    }
    std::optional<LineMetrics> compactLines(const LineMetrics& font) const
    {
        return m_compactTitle ? std::optional<LineMetrics>(font) : std::nullopt;
    }
    // The title rows as drawn above the next part's rows: in column blocks
    // those of the block whose titles stand tallest, each block's titles
    // as high as the texts of its own columns make them.
    void updateTitlesHeight();
    // Those of ‹cells›, their first row on ‹firstRowLines› lines at least.
    float titlesHeight(const CellArray& cells, qint32 firstRowLines) const;
    // The column blocks of the table (m_blocks); one block of every column
    // for a table not in column blocks.
    std::size_t blockCount() const { return std::max<std::size_t>(m_blocks.size(), 1); }
    // The table stands in more than one column block: each part's rows in
    // every block, one below the other.
    bool inColumnBlocks() const { return m_blocks.size() > 1; }
    // The lines row ‹row› of ‹cells› stands on in block ‹block› (from 0):
    // those of its texts in the columns the block shows.
    qint32 drawnLinesInBlock(const CellArray& cells, std::size_t block, qint32 row) const;
    // The first column whose width counts when a table's first column block
    // is split from the rest.
    qint32 firstCountedColumn() const { return std::max(3, t.ContinuedColPrevious + 1); }

    // ---- tabletitles.cpp: the title rows fitted to a page
    // What each setting of a stored table's titles starts from: the column
    // widths, the cells as wrapped (the title rows alone where only they
    // differ) and the lines of the rows, as fitted and in widened columns;
    // what the settings measured, the setting where the table begins a
    // page and the one in force.
    struct TitleState {
        std::vector<float> widths;
        CellArray wrapped;
        std::vector<qint32> rowLines;
    };
    struct TitleStates {
        TitleState fitted;
        std::optional<TitleState> widened;
        TitleFacts facts;
        TitleChoice atThePageTop;
        TitleChoice chosen;
    };
    // Title rows that would leave the rows below them no room on a page
    // stand compact; where they are too tall for the page's room, the
    // columns of a table in column blocks take the width the blocks leave
    // free; a title that still cannot stand whole is shortened, the run
    // saying its full text.
    void fitTitlesToPage();
    // A table in column blocks whose rows stay whole (a stored analysis
    // table) sets its titles by the pages it then takes (titlerules.h):
    // as they are, compact, in widened columns, or shortened.
    void chooseTitleSetting();
    // The titles in ‹choice›'s setting.
    void setTitles(const TitleChoice& choice);
    // Where the table begins (its place and what it keeps with known), its
    // titles as where it begins a page or less tall, where that takes fewer
    // pages from there (titlerules.h).
    void setTitlesWhereItBegins();
    // The run says once the full text of each title the table prints
    // shortened, once its setting is the one it prints in.
    void sayShortenedTitles();
    void setCompactTitles(bool compact);
    // The table as its titles in their present setting leave it: the lines
    // of each block's title rows (with the continuation mark where
    // ‹marked›), the table measured in blocks, and the heights of each
    // block's titles shortened to 1, 2, … lines.
    std::vector<std::vector<qint32>> blockTitleLines(bool marked = true) const;
    BlockedTable measuredBlocks() const;
    std::vector<std::vector<float>> shortenedBlockTitles() const;
    // The title rows as every part after the first shows them, the
    // continuation mark in their title cell (2, 1) where they carry it: as
    // drawn, and the lines of each as its tallest title in any column.
    float titlesHeightWithMark() const;
    std::vector<qint32> titleLinesWithMark() const;
    qint32 markedTitleLines() const;
    float leastRoomOfRows() const;
    // The room a page leaves the title rows below the caption this table
    // keeps with (which goes along to the page the table starts) and above
    // its first row; none where it keeps with no caption or the room would
    // not hold title rows of a line each.
    std::optional<float> roomBelowCaption() const;
    // Whether a column grew.
    bool widenTallTitles();
    // The widths at which every title stands on ‹lines› lines or fewer, each
    // column only as wide as its title needs; none where a column block
    // would no longer stand within the room.
    std::optional<std::vector<float>> widthsForTitleLines(qint32 lines) const;
    bool blocksStandWithin(const std::vector<float>& widths) const;
    std::optional<float> widthForLines(qint32 row, qint32 column, qint32 lines, float from, float to) const;
    void shortenTallTitles(float room);
    // Every title of more lines than ‹keep› says for its row shortened.
    void shortenTitles(const std::vector<qint32>& keep);
    void shortenTitle(QString& cell, qint32 row, qint32 column, qint32 lines) const;

    // ---- tablecount.cpp: the rows a part holds, a row cut at the page's foot
    // In the room below the table top, ‹more› mm more.
    Count count(float more = 0) const;
    Count rowsCount(float available) const;
    Count sideBySideCount(float available) const;
    Plan plan(const Count& count) const;
    bool nothingFits(const Count& count) const;
    bool pieceHasText(qint32 row, qint32 freeLines) const;
    bool rowHasText(qint32 row) const;
    bool bringsNoText(const Count& count) const;
    bool tooFewLinesAtTheFoot(const Plan& plan) const;
    qint32 linesKeptOfCutRow(qint32 row, qint32 freeLines) const;
    std::optional<Count> withoutCutRow(const Plan& plan) const;

    // ---- tablekeeping.cpp: the table kept with the items before it
    void marksFollow();
    void dropBeforeKeepWith();
    // What can come along to the top of the page this table starts: the
    // table part it keeps with (the column titles before it and, unless the
    // headings stay, the headings before them), the picture an explanation
    // keeps with (made lower where the explanation would not fit below it
    // otherwise), the headings that end the page before; each where the
    // page before keeps something of its own and the table still has room
    // below it.
    std::optional<Along> keptTablesAlong() const;
    // Where the headings of the kept tables stay (m_headingsStay): the first
    // of those nearest them that still go along, as many as fit a page with
    // the kept tables and this table's title rows and first row; none where
    // not one does.
    std::optional<std::size_t> headingsThatGoAlong(const Page& page, const PageEnd& end) const;
    std::optional<Along> pictureAlong() const;
    std::optional<Along> headingsAlong() const;
    void takeAlong(const Along& along);
    bool legendFitsBelowPicture();
    float legendHeight() const;
    // Below headings and column titles that begin the page, the row ‹plan›
    // cuts at its foot would not begin there (one of its texts would show
    // nothing): the column titles and tables this one keeps with go along
    // with the rows of ‹plan› to the next page, without the headings, where
    // they fit its room. Where the row begins there, the headings keep what
    // they head and the row is cut below them.
    bool titlesGoWithoutHeadings(const Plan& plan) const;
    // The count ‹plan› begins this table's first row of text: a row of text
    // stands whole in it before the row it cuts, or every text of that row
    // begins.
    bool firstRowBegins(const Plan& plan) const;
    // The row ‹plan› cuts at the page's foot begins there, every text of it
    // (and so does a row that stands whole).
    bool cutRowBegins(const Plan& plan) const;
    // How much lower the column titles that begin the page with this table
    // kept with them stand set compact; none where they stand compact
    // already or would stand no lower.
    std::optional<float> compactKeptTitlesLower() const;
    // Sets them compact: this table goes on that much higher.
    void setKeptTitlesCompact();
    // How high the caption this table keeps with stands (with the column
    // titles and headings before it that go along with it; where it begins
    // the page, from the page's top); 0 where it keeps with no caption.
    float keptCaptionHeight() const;
    // The end of the page that this table keeps with, where it begins the
    // page (nothing before it leaves a mark).
    std::optional<PageEnd> keptTablesAtTheTop() const;

    // ---- tableparts.cpp: filling parts, their copies and column blocks
    Part fillPart(const Plan& plan, bool force, bool splitLastRow);
    void placeCarriedRow(Part& part, qint32 row, const Plan& plan, bool force);
    void splitRow(Part& part, qint32 partRow, qint32 row, qint32 freeLines);
    void copyRow(Part& part, qint32 partRow, qint32 row) const;
    // The part placed at ‹top›: whole, or its first column block (the cell
    // colours of each of its rows read in ‹colours› for a table in blocks).
    clsTableAttributes makePart(const Part& part, const std::vector<CellColours>& colours, float top) const;
    std::vector<CellColours> coloursOf(const Part& part) const;
    // Every setting as queued, at ‹top›, with the pens of the run.
    clsTableAttributes placedSettings(float top) const;
    // A column block of ‹part› at ‹top›: the queued columns ‹columns› (from
    // 1, rising) alone, those ‹shown› says it does not show of width 0.
    clsTableAttributes makeBlock(const Part& part, const std::vector<qint32>& columns,
                                 const std::function<bool(qint32)>& shown, const std::vector<CellColours>& colours,
                                 float top) const;
    // A placed part or column block as high as it is drawn: its title row
    // and rows on ‹lines›, as the columns it shows make them.
    void measurePlaced(clsTableAttributes& placed, const std::vector<qint32>& lines) const;
    // The alignments of the part's rows: of every column, or of ‹columns›.
    CellArray alignmentOf(const Part& part, const std::vector<qint32>* columns = nullptr) const;
    // The queued columns ‹columns›, those ‹shown› says a block does not show
    // of width 0, and the closing entry.
    clsColumns placedColumns(const std::vector<qint32>& columns, const std::function<bool(qint32)>& shown) const;
    bool showsNothingOfItsRows(const clsTableAttributes& block) const;
    // The blocks after a part's first, below it or beginning the next
    // page; whether the first filled its page and they began the next.
    bool placeFurtherBlocks(Part& part, const std::vector<CellColours>& colours, const clsTableAttributes& first,
                            bool firstPlaced);
    // The parts and blocks of a table whose pages are planned, placed as
    // ‹plan› says; a part of ‹count› of its plan's ‹rows› from ‹first›.
    void placePlanned(const TablePlan& plan);
    Part fillPlannedPart(const std::vector<PlanRow>& rows, std::size_t first, std::size_t count);
    // The columns further block ‹block› (from 1) shows, and whether it
    // shows column ‹column› (a column titled "Count" it holds at width 0).
    const std::vector<qint32>& furtherBlockColumns(std::size_t block) const;
    bool shownInFurtherBlocks(qint32 column) const;
    // The first further block's title carries the continuation mark.
    void markFurtherBlockTitle(Part& part);

    PaginationState& s;
    const clsTableAttributes& t;
    qint32 m_dataColumns;
    qint32 m_partColumns;
    qint32 m_titleRows;
    float m_titlesHeight;
    std::vector<float> m_widths; // working copy: columns narrowed to fit their blocks
    // The columns each column block of a table in column blocks shows, as
    // the widths split them (a title's column only grows where that keeps
    // the split); none for another table.
    std::vector<std::vector<qint32>> m_blocks;
    bool m_lineBreaks = false;   // cells stand on several lines (also every table in column blocks)
    CellArray m_wrapped;         // the cells as read and wrapped
    std::vector<qint32> m_rowLines;
    float m_zoom = 1;
    // The title rows at a title height a line would leave a body row no room
    // on a page: they stand compact, at the pitch their fonts set lines.
    bool m_compactTitle = false;
    LineMetrics m_titleLine;
    LineMetrics m_secondTitleLine;

    CellArray m_cells; // working cells
    bool m_markAdded = false;
    // The page was changed for the part before it was placed (or its blocks
    // after the first began the next): the next part goes on below it.
    bool m_earlyBreak = false;
    bool m_pagesPlanned = false; // pagesArePlannable(), once its titles are set
    float m_tableTop = 0;
    float m_available = 0;
    qint32 m_lastPlaced = 0;

    CarriedRow m_cutRow; // the rest of a row cut at a page's foot

    std::optional<TitleStates> m_titleStates; // a stored table's title settings
    std::vector<std::pair<qint32, qint32>> m_shortenedTitles; // the row and column of each title shortened

    bool m_titlesOnly = false; // the cells hold title rows and nothing else
    bool m_movedKeepWith = false;
    bool m_headingsStay = false; // the kept tables go along without the headings above them
    qint32 m_movedToPage = 0; // the page the kept tables moved to
    qint32 m_startPage = 0;   // the page the table was met on
    float m_lastPartHeight = 0;
};

} // namespace vty::printctl
