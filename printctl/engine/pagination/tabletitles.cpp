// The title rows of a table fitted to a page (see tablelayout.h). Title
// rows that would leave the rows below them no room on a page stand
// compact, their further lines at the pitch their fonts set them. Where
// they are too tall for the page's room, the columns of a table in column
// blocks (whose widths pagination fits to the room) also take the width
// the blocks leave free, every title as few lines as that lets them all
// have; and a title that still cannot stand whole is shortened to the lines
// that fit, ending in an ellipsis, and the run says its full text.
// A table in column blocks whose rows stay whole measures itself in each
// of these settings and takes the one the rules of titlerules.h choose by
// the pages it then takes.

#include "tablelayout.h"

#include "columnfit.h"
#include "document/textlayout.h"
#include "paginationstate.h"
#include "paginator.h"
#include "titlerules.h"

#include <algorithm>

namespace vty::printctl {

namespace {

// How close the width a title is given comes to the least it needs, and
// how far within the room the blocks keep (mm).
constexpr float kWidthPrecision = 0.1f;
// Added to the width a title needs, so that a text measured to fit it fits
// as the page measures it (mm).
constexpr float kRounding = 0.05f;

} // namespace

void TableLayout::fitTitlesToPage()
{
    if (!t.FirstRowIsTitle || m_titleRows == 0)
        return;
    if (t.SupportsColumnBreaks && rowsStayWhole()) {
        chooseTitleSetting();
        return;
    }
    const auto body = m_rowLines.begin() + m_titleRows;
    const qint32 tallest = body == m_rowLines.end() ? 1 : std::max(*std::max_element(body, m_rowLines.end()), 1);
    const float titles = titlesHeightWithMark();
    const std::optional<float> belowCaption = roomBelowCaption();
    if (!(titles + TableGeometry::rowHeight(t, tallest) > s.usableHeight) && !(belowCaption && titles > *belowCaption))
        return;
    setCompactTitles(true);
    // Titles too tall for the page's room (and not only beside a row
    // higher than a page) of a table whose columns pagination fits to the
    // room (in column blocks) also take the width its blocks leave free.
    const float room = std::min(s.usableHeight - leastRoomOfRows(), belowCaption.value_or(s.usableHeight));
    if (titles > room && t.SupportsColumnBreaks)
        widenTallTitles();
    if (titlesHeightWithMark() > room)
        shortenTallTitles(room);
    updateTitlesHeight();
}

void TableLayout::chooseTitleSetting()
{
    // What the table takes with its titles as they are, compact and (where
    // these take more pages than titles of a line each would, or leave the
    // rows no room) compact in widened columns, each whole and shortened.
    // The pages are those of the plan the table is placed by where it
    // begins a page (tablepages.h); where it begins, its titles are set
    // anew, no taller than these (setTitlesWhereItBegins).
    TitleFacts facts;
    facts.room = {s.usableHeight, 0, 2.0f * t.BodyHeight, roomWhatFollowsNeeds()};
    facts.leastRows = leastRows();
    // Its rows stay whole: the titles as they are leave the room compact
    // ones do.
    facts.leastRowRoom = facts.tallestRow = leastRoomOfRows();
    facts.asTheyAre = measuredBlocks();
    setCompactTitles(true);
    facts.compact = measuredBlocks();
    facts.compactShortened = shortenedBlockTitles();
    const BlockedTable oneLine{facts.compactShortened.front(), facts.compact.rows, {}, facts.compact.blockRows, facts.compact.line};
    const TablePages least = pagesTaken(facts, oneLine);
    const auto costsPages = [&](const BlockedTable& table, float below) {
        return *std::max_element(table.titles.begin(), table.titles.end()) + below > facts.room.page
               || least < pagesTaken(facts, table);
    };
    TitleStates states;
    states.fitted = {m_widths, {}, m_rowLines};
    if (costsPages(facts.asTheyAre, facts.tallestRow) && costsPages(facts.compact, facts.leastRowRoom)) {
        states.fitted.wrapped = m_wrapped;
        if (widenTallTitles()) {
            facts.widened = measuredBlocks();
            facts.widenedShortened = shortenedBlockTitles();
            states.widened = {m_widths, m_wrapped, m_rowLines};
        }
    }
    if (!states.widened) {
        // Only the titles change between the settings: the title rows
        // as wrapped are what each setting starts from.
        states.fitted.wrapped = CellArray(m_partColumns, m_titleRows);
        for (qint32 row = 1; row <= m_titleRows; ++row)
            for (qint32 c = 1; c <= m_partColumns; ++c)
                states.fitted.wrapped(c, row) = m_wrapped.at(c, row);
    }
    states.chosen = states.atThePageTop = chooseTitles(facts);
    states.facts = std::move(facts);
    m_titleStates = std::move(states);
    setTitles(m_titleStates->atThePageTop);
}

void TableLayout::setTitles(const TitleChoice& choice)
{
    const TitleStates& states = *m_titleStates;
    const TitleState& state = choice.setting == TitleSetting::Widened && states.widened ? *states.widened : states.fitted;
    m_widths = state.widths;
    m_rowLines = state.rowLines;
    if (state.wrapped.rows() == m_wrapped.rows()) {
        m_wrapped = state.wrapped;
    } else {
        for (qint32 row = 1; row <= m_titleRows; ++row)
            for (qint32 c = 1; c <= m_partColumns; ++c)
                m_wrapped(c, row) = state.wrapped.at(c, row);
    }
    setCompactTitles(choice.setting != TitleSetting::AsTheyAre);
    m_shortenedTitles.clear();
    if (choice.shortenedTo) {
        std::vector<qint32> keep = titleLinesWithMark();
        for (qint32& lines : keep)
            lines = std::min(lines, *choice.shortenedTo);
        shortenTitles(keep);
    }
    updateTitlesHeight();
}

void TableLayout::setTitlesWhereItBegins()
{
    // The titles as where the table begins a page, or less tall where that
    // takes fewer pages from where it begins (titlerules.h).
    if (!m_titleStates || !lessTallSetting(m_titleStates->facts, m_titleStates->atThePageTop))
        return;
    TitleFacts facts = m_titleStates->facts;
    facts.room.start = std::max(m_tableTop - s.topMargin, 0.0f);
    facts.where = firstPartRules();
    facts.noTallerThan = m_titleStates->atThePageTop;
    const TitleChoice choice = chooseTitles(facts);
    if (choice == m_titleStates->chosen)
        return;
    m_titleStates->chosen = choice;
    setTitles(choice);
    m_cells = m_wrapped;
    updateAvailable();
}

void TableLayout::sayShortenedTitles()
{
    for (const auto& [row, column] : m_shortenedTitles)
        s.message(PrintedShortenedText(t.TextArray.at(column, row), s.context.dialogLanguage));
    m_shortenedTitles.clear();
}

void TableLayout::setCompactTitles(bool compact)
{
    m_compactTitle = compact;
    if (!compact)
        return;
    m_titleLine = lineMetricsMm(rowFont(t, 1));
    if (m_titleRows >= 2)
        m_secondTitleLine = lineMetricsMm(rowFont(t, 2));
}

std::vector<std::vector<qint32>> TableLayout::blockTitleLines(bool withMark) const
{
    // The lines of each title row in the columns each block shows, the
    // first at least as many as the continuation mark makes it.
    const qint32 marked = withMark && t.AddCont && m_dataColumns >= 2 && m_widths[1] > 0 ? markedTitleLines() : 0;
    std::vector<std::vector<qint32>> blocks;
    for (std::size_t block = 0; block < blockCount(); ++block) {
        std::vector<qint32> lines;
        for (qint32 row = 1; row <= m_titleRows; ++row)
            lines.push_back(drawnLinesInBlock(m_wrapped, block, row));
        lines.front() = std::max(lines.front(), marked);
        blocks.push_back(std::move(lines));
    }
    return blocks;
}

BlockedTable TableLayout::measuredBlocks() const
{
    BlockedTable table;
    for (const std::vector<qint32>& lines : blockTitleLines())
        table.titles.push_back(drawnHeight(lines));
    for (auto row = m_rowLines.begin() + m_titleRows; row != m_rowLines.end(); ++row)
        table.rows.push_back(TableGeometry::rowHeight(t, *row));
    // The first part's first block shows its titles before the mark.
    if (t.AddCont) {
        table.firstTitles = table.titles;
        table.firstTitles.front() = drawnHeight(blockTitleLines(false).front());
    }
    // A row higher than a page below them is cut at its lines.
    table.line = TableGeometry::rowHeight(t, 1);
    // Each block draws a row as high as the texts of its own columns, and
    // one whose columns hold no text of it shows nothing of it.
    if (m_blocks.size() > 1)
        for (std::size_t block = 0; block < m_blocks.size(); ++block) {
            std::vector<DrawnRow>& rows = table.blockRows.emplace_back();
            for (qint32 row = m_titleRows + 1; row <= m_wrapped.rows(); ++row) {
                bool text = false;
                for (const qint32 c : m_blocks[block])
                    text = text
                           || (m_widths[static_cast<std::size_t>(c - 1)] > 0 && (block == 0 || shownInFurtherBlocks(c))
                               && !m_wrapped.at(c, row).isEmpty());
                rows.push_back({TableGeometry::rowHeight(t, drawnLinesInBlock(m_wrapped, block, row)), text});
            }
        }
    return table;
}

std::vector<std::vector<float>> TableLayout::shortenedBlockTitles() const
{
    // From a line on, up to the lines the titles have, or until they leave
    // no room on a page.
    const std::vector<std::vector<qint32>> blocks = blockTitleLines();
    qint32 most = 1;
    for (const std::vector<qint32>& lines : blocks)
        most = std::max(most, *std::max_element(lines.begin(), lines.end()));
    std::vector<std::vector<float>> shortened;
    for (qint32 kept = 1; kept <= most; ++kept) {
        std::vector<float> heights;
        for (std::vector<qint32> lines : blocks) {
            for (qint32& l : lines)
                l = std::min(l, kept);
            heights.push_back(drawnHeight(lines));
        }
        const bool fitsAPage = *std::max_element(heights.begin(), heights.end()) <= s.usableHeight;
        if (!fitsAPage && !shortened.empty())
            break;
        shortened.push_back(std::move(heights));
    }
    return shortened;
}

std::optional<float> TableLayout::roomBelowCaption() const
{
    const float caption = keptCaptionHeight();
    if (!(caption > 0))
        return std::nullopt;
    const auto first = static_cast<std::size_t>(m_titleRows);
    const float row = TableGeometry::rowHeight(t, first < m_rowLines.size() ? std::max(m_rowLines[first], 1) : 1);
    const float room = s.usableHeight - caption - row;
    if (room < drawnHeight(std::vector<qint32>(static_cast<std::size_t>(m_titleRows), 1)))
        return std::nullopt;
    return room;
}

float TableLayout::titlesHeightWithMark() const
{
    return titlesHeight(m_wrapped, t.AddCont && m_dataColumns >= 2 && m_widths[1] > 0 ? markedTitleLines() : 0);
}

std::vector<qint32> TableLayout::titleLinesWithMark() const
{
    std::vector<qint32> lines(m_rowLines.begin(), m_rowLines.begin() + m_titleRows);
    if (t.AddCont && m_dataColumns >= 2 && m_widths[1] > 0)
        lines.front() = std::max(lines.front(), markedTitleLines());
    return lines;
}

qint32 TableLayout::markedTitleLines() const
{
    // As markTitle sets the mark on the parts after the first.
    QString cell = m_wrapped.at(2, 1);
    addMark(cell, true);
    if (m_lineBreaks)
        WrapText(cell, s.measurer, rowFont(t, 1), textWidthOf(2), s.linebreakFactor);
    return CountLines(cell);
}

float TableLayout::leastRoomOfRows() const
{
    // A row that stays whole needs its lines where it stands whole below
    // title rows of a line each; a row that may be cut (and one higher than
    // a page, which is cut all the same) the two lines a cut row keeps at a
    // page's foot at least. The tallest of these is the room the rows need.
    const float oneLineTitles = drawnHeight(std::vector<qint32>(static_cast<std::size_t>(m_titleRows), 1));
    qint32 lines = 1;
    for (auto row = m_rowLines.begin() + m_titleRows; row != m_rowLines.end(); ++row) {
        const bool cut = !rowsStayWhole() || oneLineTitles + TableGeometry::rowHeight(t, *row) > s.usableHeight;
        lines = std::max(lines, cut ? std::min(*row, 2) : *row);
    }
    return TableGeometry::rowHeight(t, lines);
}

bool TableLayout::widenTallTitles()
{
    // Fewer lines need more width: the fewest lines that every title can be
    // brought down to within the room, found between one and the most a
    // title has now.
    qint32 most = 1;
    for (qint32 r = 1; r <= m_titleRows; ++r)
        for (qint32 c = 1; c <= m_dataColumns; ++c)
            if (m_widths[static_cast<std::size_t>(c - 1)] > 0)
                most = std::max(most, CountLines(m_wrapped.at(c, r)));
    qint32 fewest = 1, fitting = most;
    while (fewest < fitting) {
        const qint32 lines = (fewest + fitting) / 2;
        if (widthsForTitleLines(lines))
            fitting = lines;
        else
            fewest = lines + 1;
    }
    if (fitting == most)
        return false;
    const std::vector<float> widths = *widthsForTitleLines(fitting);
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        if (widths[static_cast<std::size_t>(c - 1)] == m_widths[static_cast<std::size_t>(c - 1)])
            continue;
        m_widths[static_cast<std::size_t>(c - 1)] = widths[static_cast<std::size_t>(c - 1)];
        for (qint32 r = 1; r <= m_wrapped.rows(); ++r) {
            QString& cell = m_wrapped(c, r);
            cell = t.TextArray.at(c, r);
            wrapCell(cell, c, rowFont(t, r));
        }
    }
    countRowLines();
    return true;
}

std::optional<std::vector<float>> TableLayout::widthsForTitleLines(qint32 lines) const
{
    std::vector<float> widths = m_widths;
    for (qint32 r = 1; r <= m_titleRows; ++r)
        for (qint32 c = 1; c <= m_dataColumns; ++c) {
            float& width = widths[static_cast<std::size_t>(c - 1)];
            const float own = m_widths[static_cast<std::size_t>(c - 1)];
            if (!(own > 0) || CountLines(m_wrapped.at(c, r)) <= lines)
                continue;
            const std::optional<float> needed = widthForLines(r, c, lines, own, columnRoom());
            if (!needed)
                return std::nullopt;
            width = std::max(width, *needed);
        }
    if (!blocksStandWithin(widths))
        return std::nullopt;
    return widths;
}

bool TableLayout::blocksStandWithin(const std::vector<float>& widths) const
{
    // Every column block keeps within the room right of the table's left
    // edge (or grows not at all where it did not), split as before: columns
    // only grow, so no block takes a column more.
    const float room = columnRoom();
    for (const std::vector<qint32>& block : m_blocks) {
        float before = 0, after = 0;
        for (const qint32 c : block) {
            before += m_widths[static_cast<std::size_t>(c - 1)];
            after += widths[static_cast<std::size_t>(c - 1)];
        }
        if (after > before && after > room - kWidthPrecision)
            return false;
    }
    return true;
}

std::optional<float> TableLayout::widthForLines(qint32 row, qint32 column, qint32 lines, float from, float to) const
{
    // The least width from ‹from› to ‹to› at which the title stands on
    // ‹lines› lines or fewer; none where not even ‹to› is enough.
    const RowFont font = rowFont(t, row);
    const auto linesAt = [&](float width) {
        s.stopIfAborted();
        QString text = t.TextArray.at(column, row);
        WrapText(text, s.measurer, font, wrapWidth(width), s.linebreakFactor);
        return CountLines(text);
    };
    if (!(to > from) || linesAt(to) > lines)
        return std::nullopt;
    float narrow = from, wide = to;
    while (wide - narrow > kWidthPrecision) {
        const float middle = (narrow + wide) / 2;
        if (linesAt(middle) <= lines)
            wide = middle;
        else
            narrow = middle;
    }
    return wide + kRounding;
}

void TableLayout::shortenTallTitles(float room)
{
    // The taller title row gives up a line until the title rows fit (each
    // as tall as its tallest title in any column); each title of more lines
    // keeps those, the last ending in an ellipsis, and the mark of the parts
    // after the first still finds room in them.
    std::vector<qint32> keep = titleLinesWithMark();
    while (drawnHeight(keep) > room) {
        const auto tallest = std::max_element(keep.begin(), keep.end());
        if (*tallest <= 1)
            break;
        --*tallest;
    }
    shortenTitles(keep);
}

void TableLayout::shortenTitles(const std::vector<qint32>& keep)
{
    // Each title of more lines than its row keeps keeps those, the last
    // ending in an ellipsis, and the mark of the parts after the first
    // still finds room in them.
    const bool marked = t.AddCont && m_dataColumns >= 2 && m_widths[1] > 0;
    for (qint32 r = 1; r <= m_titleRows; ++r) {
        const qint32 lines = keep[static_cast<std::size_t>(r - 1)];
        for (qint32 c = 1; c <= m_dataColumns; ++c) {
            QString& cell = m_wrapped(c, r);
            const bool carriesMark = marked && r == 1 && c == 2;
            const qint32 cellLines = CountLines(cell);
            qint32 kept = 0;
            if (cellLines > lines)
                kept = lines;
            else if (carriesMark && markedTitleLines() > lines)
                kept = cellLines - 1; // a title that fits but for the mark gives up a line to it
            if (!(m_widths[static_cast<std::size_t>(c - 1)] > 0) || kept < 1)
                continue;
            shortenTitle(cell, r, c, kept);
            while (carriesMark && markedTitleLines() > lines && kept > 1)
                shortenTitle(cell, r, c, --kept);
            m_shortenedTitles.emplace_back(r, c);
        }
    }
    countRowLines();
}

void TableLayout::shortenTitle(QString& cell, qint32 row, qint32 column, qint32 lines) const
{
    cell = shortenedToLines(cell, lines, s.measurer, rowFont(t, row), textWidthOf(column),
                            effectiveLinebreakFactor(s.linebreakFactor));
}

} // namespace vty::printctl
