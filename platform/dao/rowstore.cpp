/*
 * Copies the rows of a stepped SQLite statement into one run of cells, row after row, and builds
 * QVariants from them on demand. reset() fixes the row width and must come before the first
 * appendRow(), because a cell is found by row * columns + column. Texts and blobs share one byte
 * buffer, and their cells hold an offset and a length.
 */
#include "rowstore.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

namespace vty::dao::detail {

void RowStore::reset(int columns)
{
    // clear() zeroes the width, so it has to run first.
    clear();
    m_columns = columns;
}

void RowStore::clear()
{
    m_columns = 0;
    m_rows = 0;
    // Swapping with an empty temporary frees the memory; a plain clear() would keep the capacity.
    std::vector<std::vector<Cell>>().swap(m_blocks);
    std::string().swap(m_bytes);
}

RowStore::Cell& RowStore::nextCell()
{
    // A small copy stays in one small block; a large one fills blocks that
    // never move, so growing copies and touches no cell twice.
    if (m_blocks.empty() || m_blocks.back().size() == kBlockCells) {
        m_blocks.emplace_back();
        if (m_blocks.size() > 1)
            m_blocks.back().reserve(kBlockCells);
    }
    return m_blocks.back().emplace_back();
}

// A row may straddle blocks: with 3 columns, row 21845 has cell 65535 in block 0 and its other two
// in block 1.
void RowStore::appendRow(sqlite3_stmt* statement)
{
    ++m_rows;
    for (int i = 0; i < m_columns; ++i) {
        Cell& cell = nextCell();
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER:
            cell.kind = Kind::Integer;
            cell.integer = sqlite3_column_int64(statement, i);
            break;
        case SQLITE_FLOAT:
            cell.kind = Kind::Real;
            cell.real = sqlite3_column_double(statement, i);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool text = sqlite3_column_type(statement, i) == SQLITE_TEXT;
            const void* data = text ? static_cast<const void*>(sqlite3_column_text(statement, i)) : sqlite3_column_blob(statement, i);
            cell.kind = text ? Kind::Text : Kind::Blob;
            // Asked after sqlite3_column_text, so the length is that of the UTF-8 form.
            cell.length = static_cast<std::uint32_t>(sqlite3_column_bytes(statement, i));
            // An offset stays valid when the buffer reallocates; a pointer would not.
            cell.offset = m_bytes.size();
            if (cell.length > 0)
                m_bytes.append(static_cast<const char*>(data), cell.length);
            break;
        }
        default:
            cell.integer = 0;
            break;
        }
    }
}

// Row and column are not range-checked. Texts and blobs are copied out, so the result outlives
// clear().
QVariant RowStore::value(int row, int column) const
{
    const Cell& c = cell(row, column);
    switch (c.kind) {
    case Kind::Integer:
        return QVariant(static_cast<qlonglong>(c.integer));
    case Kind::Real:
        return QVariant(c.real);
    case Kind::Text:
        return QVariant(QString::fromUtf8(m_bytes.data() + c.offset, static_cast<qsizetype>(c.length)));
    case Kind::Blob:
        // SQLite hands an empty blob as a null pointer.
        return c.length == 0 ? QVariant(QByteArray()) : QVariant(QByteArray(m_bytes.data() + c.offset, static_cast<qsizetype>(c.length)));
    case Kind::Null:
        break;
    }
    return QVariant();
}

std::vector<QVariant> RowStore::row(int row) const
{
    std::vector<QVariant> values;
    values.reserve(static_cast<size_t>(m_columns));
    for (int i = 0; i < m_columns; ++i)
        values.push_back(value(row, i));
    return values;
}

} // namespace vty::dao::detail
