#pragma once
// The rest of a table's row cut at a page's foot (internal to pagination):
// what of each of its texts the parts after still have to place, and the
// row entries that travel with its last piece.

#include "document/pageitems.h"

#include <QString>

#include <vector>

namespace vty::printctl {

// The row entries (after the data columns, from 1) that travel with the
// last piece of a row cut over parts; the cell colours (+1) and +4 go with
// every piece, +5 stays with the first.
inline constexpr qint32 kTravellingEntries[] = {2, 3, 6, 7};

// Row ‹row› of ‹cells› (of ‹dataColumns› data columns) holds a piece of a
// cut row: the entries a piece that is not its first or not its last does
// not hold are emptied.
void keepEntriesOfPiece(CellArray& cells, qint32 row, qint32 dataColumns, bool firstPiece, bool lastPiece);

class CarriedRow {
public:
    // A table of ‹dataColumns› data columns, each row ‹entries› entries
    // after them.
    CarriedRow(qint32 dataColumns, qint32 entries);

    // A rest waits to head the next part.
    bool carried() const { return m_carried; }
    // The table's row it is the rest of.
    qint32 row() const { return m_row; }
    // The lines of its tallest rest in a column that shows (‹widths›, by
    // column from 1, above 0).
    qint32 lines(const std::vector<float>& widths) const;
    // The lines of its rests together, fewer with each piece placed.
    qint64 linesLeft() const;
    // Whether the piece a part cut after ‹freeLines› lines keeps of it
    // holds text.
    bool pieceHasText(qint32 freeLines) const;
    // What of it a reader sees at the page's foot where it is cut again
    // after ‹freeLines› lines (StandingLines of rowcount.h).
    qint32 standingLines(qint32 freeLines) const;

    // Row ‹row› of ‹cells› cut at the start of line ‹freeLines›, in row
    // ‹partRow› of a part's ‹part› cells: each text of more lines keeps
    // those before it there (with the line break that ends them), its rest
    // waits here, and so do the row's entries +2, +3, +6 and +7. Whether a
    // text was cut.
    bool cut(const CellArray& cells, qint32 row, CellArray& part, qint32 partRow, qint32 freeLines);
    // The whole rest into row ‹partRow› of a part, with every entry; the
    // row stays carried (with nothing left of it) where ‹heldOver›.
    void placeWhole(CellArray& part, qint32 partRow, bool heldOver);
    // The rest cut again after ‹freeLines› lines into row ‹partRow› of a
    // part: texts that fit go in whole; the entries +2, +3, +6 and +7 stay
    // here while a piece is left.
    void placePiece(CellArray& part, qint32 partRow, qint32 freeLines);

private:
    // The part of a cut text still to be placed.
    struct Rest {
        QString text;
        qsizetype from = 0;
        qint32 lines = 0;

        QString remaining() const { return text.mid(from); }
    };
    void clear();

    qint32 m_dataColumns;
    std::vector<Rest> m_rests;
    std::vector<QString> m_entries; // the row's entries after its data columns
    qint32 m_row = 0;
    bool m_carried = false;
};

} // namespace vty::printctl
