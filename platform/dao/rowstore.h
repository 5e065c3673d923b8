#pragma once
// The rows of a fixed copy (snapshots, read-only dynasets) in a compact form:
// one 16-byte cell per value, in blocks that are filled and never moved, text
// and bytes kept as raw bytes in one buffer and turned into a QString or
// QByteArray only when read.

#include <QVariant>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace vty::dao::detail {

class RowStore {
public:
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob };

    void reset(int columns);
    void appendRow(sqlite3_stmt* statement); // the statement's current row
    void clear();

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // What the copy holds in memory: its cells, and its texts and bytes.
    qint64 bytesHeld() const
    {
        return static_cast<qint64>(m_rows) * m_columns * static_cast<qint64>(sizeof(Cell)) + static_cast<qint64>(m_bytes.size());
    }

    Kind kind(int row, int column) const { return cell(row, column).kind; }
    double real(int row, int column) const { return cell(row, column).real; }
    qint64 integer(int row, int column) const { return cell(row, column).integer; }
    // By storage class, as SQLite gives it; Null = QVariant().
    QVariant value(int row, int column) const;
    std::vector<QVariant> row(int row) const;

private:
    struct Cell {
        Kind kind = Kind::Null;
        std::uint32_t length = 0; // text and bytes: their size in the buffer
        union {
            qint64 integer;
            double real;
            std::uint64_t offset; // text and bytes: where they start in the buffer
        };
    };
    static_assert(sizeof(Cell) == 16);

    static constexpr int kBlockBits = 16; // 65,536 cells (1 MiB) a block
    static constexpr size_t kBlockCells = size_t{1} << kBlockBits;

    const Cell& cell(int row, int column) const
    {
        const size_t index = static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column);
        return m_blocks[index >> kBlockBits][index & (kBlockCells - 1)];
    }
    Cell& nextCell();

    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::vector<Cell>> m_blocks; // full blocks of kBlockCells; only a first block grows
    std::string m_bytes;
};

} // namespace vty::dao::detail
