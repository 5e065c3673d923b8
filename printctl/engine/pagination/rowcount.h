#pragma once
// How many rows and lines of a table fit a height, and what of a row cut at
// a page's foot stands there (internal to pagination). A row is as high as
// the drawn table makes it (TableGeometry::rowHeight: its lines of a body
// height each; an empty row is drawn one line high and counts so).

#include <QString>
#include <QStringView>

#include <algorithm>
#include <limits>
#include <vector>

namespace vty::printctl {

struct TableSettings;

inline constexpr qint32 kManyLines = std::numeric_limits<qint32>::max() / 4;

// The number of whole line heights in a height (never below 0).
qint32 wholeLines(float height, float lineHeight);

struct RowWalk {
    qint32 rows = 0;
    float height = 0;
    bool overruns = false; // the last row taken runs past the available height
};

// Rows of ‹table› (their lines from ‹from› on) are taken while at least one
// line, a body height, is free before them.
RowWalk walkRows(const TableSettings& table, const std::vector<qint32>& lines, std::size_t from, float available);

// The stricter walk: a row is taken only when at least one line remains
// after it. The result is the number of whole lines left after the rows
// taken.
qint32 linesLeft(const TableSettings& table, const std::vector<qint32>& lines, std::size_t from, float available);

// Whether a piece of a cell holds more than line breaks.
bool holdsText(QStringView piece);

// What of a text of ‹lines› lines stands in a part cut after ‹freeLines›
// lines: the lines before line ‹freeLines› (the last line of the room holds
// the break it is cut after), or the whole text where it has no more lines.
QStringView keptOfCutText(QStringView text, qint32 lines, qint32 freeLines);

// The lines ‹from› up to ‹to› (from 0) of a text, without the line break
// that ends the last of them: the piece of a row higher than a page that a
// part holds where the row is cut at its lines (empty where the text has
// no such line).
QString textLines(QStringView text, qint32 from, qint32 to);

// What stands at a page's foot of a row cut after ‹freeLines› lines, as a
// reader sees it: the lines of its cut texts there (each keeps the lines
// before line ‹freeLines›), or, when no text is cut, the lines of the
// tallest text. A text that fits whole beside a cut one (a record's name and
// study) does not count: a label cut after its first line is cut there,
// however many lines the name beside it has.
class StandingLines {
public:
    explicit StandingLines(qint32 freeLines) : m_free(freeLines) {}
    void add(QStringView text);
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

} // namespace vty::printctl
