// The rest of a row cut at a page's foot (see carriedrow.h).

#include "carriedrow.h"

#include "document/textlayout.h"
#include "rowcount.h"

#include <algorithm>
#include <utility>

namespace vty::printctl {

// A piece that is both first and last keeps everything; one in the middle loses +2, +3, +5, +6 and
// +7.
void keepEntriesOfPiece(CellArray& cells, qint32 row, qint32 dataColumns, bool firstPiece, bool lastPiece)
{
    if (!lastPiece)
        for (const qint32 k : kTravellingEntries)
            cells(dataColumns + k, row).clear();
    if (!firstPiece)
        cells(dataColumns + 5, row).clear();
}

// Column c has its rest at index c - 1 and entry +k its text at k - 1, so ‹entries› must be at
// least 7 for the travelling entries.
CarriedRow::CarriedRow(qint32 dataColumns, qint32 entries)
    : m_dataColumns(dataColumns), m_rests(static_cast<std::size_t>(dataColumns)),
      m_entries(static_cast<std::size_t>(entries))
{
}

qint32 CarriedRow::lines(const std::vector<float>& widths) const
{
    // A column of width 0 shows nothing of its rest.
    qint32 lines = 0;
    // ‹widths› needs an element for each data column, the first column at index 0.
    for (std::size_t c = 0; c < m_rests.size(); ++c)
        if (widths[c] > 0)
            lines = std::max(lines, m_rests[c].lines);
    return lines;
}

// Unlike lines(), this also counts columns of width 0.
qint64 CarriedRow::linesLeft() const
{
    qint64 lines = 0;
    for (const Rest& rest : m_rests)
        lines += rest.lines;
    return lines;
}

bool CarriedRow::pieceHasText(qint32 freeLines) const
{
    return std::any_of(m_rests.begin(), m_rests.end(), [&](const Rest& rest) {
        return holdsText(keptOfCutText(QStringView(rest.text).mid(rest.from), rest.lines, freeLines));
    });
}

qint32 CarriedRow::standingLines(qint32 freeLines) const
{
    StandingLines standing(freeLines);
    for (const Rest& rest : m_rests)
        standing.add(QStringView(rest.text).mid(rest.from), rest.lines);
    return standing.lines();
}

// ‹part› must already hold the row: only cut texts are written to it, and the travelling entries
// are taken out of it.
bool CarriedRow::cut(const CellArray& cells, qint32 row, CellArray& part, qint32 partRow, qint32 freeLines)
{
    bool cutAny = false;
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        Rest& rest = m_rests[static_cast<std::size_t>(c - 1)];
        rest = {};
        const QString& text = cells.at(c, row);
        const qint32 textLines = CountLines(text);
        if (textLines > freeLines) {
            const qsizetype at = LineStart(text, freeLines);
            part(c, partRow) = text.left(at);
            // Five lines cut at freeLines 3 leave two in the part and 5 - 2 = 3 here. At freeLines
            // 0 nothing is placed and all lines wait.
            rest = {text, at, freeLines >= 1 ? textLines - (freeLines - 1) : textLines};
            cutAny = true;
        }
    }
    if (!cutAny)
        return false;
    m_carried = true;
    m_row = row;
    std::fill(m_entries.begin(), m_entries.end(), QString());
    for (const qint32 k : kTravellingEntries)
        m_entries[static_cast<std::size_t>(k - 1)] = std::exchange(part(m_dataColumns + k, partRow), {});
    return true;
}

// Columns without a rest get an empty cell. Rests and entries are moved out, so linesLeft() is 0
// afterwards even where the row stays carried.
void CarriedRow::placeWhole(CellArray& part, qint32 partRow, bool heldOver)
{
    for (qint32 c = 1; c <= m_dataColumns; ++c)
        part(c, partRow) = std::exchange(m_rests[static_cast<std::size_t>(c - 1)], {}).remaining();
    for (std::size_t k = 0; k < m_entries.size(); ++k)
        part(m_dataColumns + static_cast<qint32>(k) + 1, partRow) = std::exchange(m_entries[k], {});
    m_carried = heldOver;
}

// Places freeLines - 1 lines of each rest that is too long, so it gets ahead only from freeLines 2
// up. A rest of 7 lines with freeLines 4 places 3 and keeps 4, which the next call with 4 places
// whole.
void CarriedRow::placePiece(CellArray& part, qint32 partRow, qint32 freeLines)
{
    bool left = false;
    for (qint32 c = 1; c <= m_dataColumns; ++c) {
        Rest& rest = m_rests[static_cast<std::size_t>(c - 1)];
        if (rest.lines > freeLines) {
            const QStringView remaining = QStringView(rest.text).mid(rest.from);
            const qsizetype at = LineStart(remaining, freeLines);
            part(c, partRow) = remaining.left(at).toString();
            // The offset was counted within the remaining text, so it is added to where that
            // began.
            rest.from += at;
            rest.lines -= freeLines - 1;
            left = true;
        } else {
            part(c, partRow) = std::exchange(rest, {}).remaining();
        }
    }
    // Copied, not moved, since a later piece may still need them. Entry +5 is left alone because
    // it belongs to the first piece.
    for (std::size_t k = 0; k < m_entries.size(); ++k)
        if (k + 1 != 5)
            part(m_dataColumns + static_cast<qint32>(k) + 1, partRow) = m_entries[k];
    if (left)
        for (const qint32 k : kTravellingEntries)
            part(m_dataColumns + k, partRow).clear(); // they travel with the last piece
    // Once no text is left over, the row is done and the entries kept for further pieces are
    // dropped.
    m_carried = left;
    if (!m_carried)
        clear();
}

void CarriedRow::clear()
{
    std::fill(m_rests.begin(), m_rests.end(), Rest{});
    std::fill(m_entries.begin(), m_entries.end(), QString());
}

} // namespace vty::printctl
