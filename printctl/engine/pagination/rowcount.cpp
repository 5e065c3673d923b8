/*
 * Counts how table rows fill a height and slices cell texts where a row is cut. walkRows may take
 * a last row that overruns, while linesLeft stops before a row that leaves less than a line, so
 * its result is the room a cut row has.
 */
#include "rowcount.h"

#include "document/tablegeometry.h"
#include "document/textlayout.h"

#include <cmath>

namespace vty::printctl {

qint32 wholeLines(float height, float lineHeight)
{
    if (!(lineHeight > 0))
        return kManyLines;
    const float lines = std::floor(height / lineHeight);
    if (!(lines > 0))
        return 0;
    // Compared as floats first, since casting a quotient beyond qint32 is undefined.
    return lines >= static_cast<float>(kManyLines) ? kManyLines : static_cast<qint32>(lines);
}

RowWalk walkRows(const TableSettings& table, const std::vector<qint32>& lines, std::size_t from, float available)
{
    RowWalk walk;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (!(available - walk.height >= table.BodyHeight))
            break;
        walk.height += TableGeometry::rowHeight(table, lines[i]);
        ++walk.rows;
    }
    walk.overruns = walk.height > available;
    return walk;
}

qint32 linesLeft(const TableSettings& table, const std::vector<qint32>& lines, std::size_t from, float available)
{
    const float lineHeight = table.BodyHeight;
    if (!(lineHeight > 0))
        return kManyLines;
    float used = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const float height = TableGeometry::rowHeight(table, lines[i]);
        // With 12 free, body height 5 and rows of 1 and 3 lines, the first leaves 7 and the second
        // does not fit: one line is left.
        if (!(available - (used + height) >= lineHeight))
            break;
        used += height;
    }
    return wholeLines(available - used, lineHeight);
}

bool holdsText(QStringView piece)
{
    return std::any_of(piece.begin(), piece.end(), [](QChar c) { return c != u'\r' && c != u'\n'; });
}

QStringView keptOfCutText(QStringView text, qint32 lines, qint32 freeLines)
{
    // LineStart counts from 1, so 3 free lines of 5 keep two, with their breaks.
    return lines > freeLines ? text.left(LineStart(text, freeLines)) : text;
}

QString textLines(QStringView text, qint32 from, qint32 to)
{
    const qint32 lines = CountLines(text);
    if (from >= lines || to <= from)
        return {};
    const qsizetype start = LineStart(text, from + 1);
    if (to >= lines)
        return text.mid(start).toString();
    // A CR LF pair drops two characters, but never one from before the piece's start.
    qsizetype end = LineStart(text, to + 1);
    // The break that ends line ‹to› − 1 stays with the rest.
    end -= end >= start + 2 && lineBreakLength(text, end - 2) == 2 ? 2 : 1;
    return text.mid(start, end - start).toString();
}

void StandingLines::add(QStringView text) { add(text, CountLines(text)); }

} // namespace vty::printctl
