// A column of a survey data table as the column cache keeps it: every
// row's cell in the table's row order, in blocks of 65,536 rows, so that
// reading and writing a column of any length takes the memory of one block.
// The distinct cells of the column (its entries) are kept once. A block
// holds a code per row, one byte or two, naming the row's entry; once a
// column has met more distinct cells than two-byte codes reach, or mostly
// distinct ones, its further blocks hold the numbers themselves, eight bytes
// a row, with Null and texts as NaN marks (SQLite never stores NaN as a
// number): the plain NaN for Null, a NaN whose low bits number a text's
// entry. A cell reads as a statement would hand it over: Null, a number, or
// a text (a blob as its bytes read as UTF-8).
#pragma once

#include "flatindex.h"
#include "readsession.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace vty::analysis {

// A distinct cell of a column: Null, a number or a text.
struct ColumnEntry {
    dao::ScanCell cell;
    QString text;
};

class ColumnBlock {
public:
    enum class Form : std::uint8_t { Codes1 = 1, Codes2 = 2, Numbers = 8 };

    static constexpr std::size_t kRows = 65536;
    static constexpr std::size_t kMostCodes = 65536;
    static constexpr std::uint64_t kNullMark = 0x7FF8000000000000ull;
    static constexpr std::uint64_t kMarkNumberMask = 0x0007FFFFFFFFFFFFull;

    ColumnBlock() = default;
    // The payload, which lies in `bytes`, holds a code of the form's width,
    // or a number, per row; `entries` are the column's. `valid()` tells
    // whether they fit.
    ColumnBlock(Form form, QByteArray bytes, QByteArrayView payload, std::size_t rows, const std::vector<ColumnEntry>* entries);

    Form form() const { return m_form; }
    std::size_t rows() const { return m_rows; }
    QByteArrayView payload() const { return {m_data, m_size}; }

    // The payload fits the form and the rows, and every code or mark names
    // an entry that may stand there.
    bool valid() const;

    dao::ScanCell cell(std::size_t row) const
    {
        if (m_form != Form::Numbers)
            return entry(code(row)).cell;
        const double x = number(row);
        if (x == x)
            return {dao::ScanCell::Kind::Number, x};
        const std::uint64_t mark = std::bit_cast<std::uint64_t>(x) & kMarkNumberMask;
        return mark == 0 ? dao::ScanCell{} : entry(mark - 1).cell;
    }
    QString text(std::size_t row) const
    {
        if (m_form != Form::Numbers)
            return entry(code(row)).text;
        const double x = number(row);
        const std::uint64_t mark = std::bit_cast<std::uint64_t>(x) & kMarkNumberMask;
        return x != x && mark != 0 ? entry(mark - 1).text : QString();
    }

private:
    const ColumnEntry& entry(std::uint64_t index) const { return (*m_entries)[static_cast<std::size_t>(index)]; }
    std::uint32_t code(std::size_t row) const
    {
        if (m_form == Form::Codes1)
            return static_cast<unsigned char>(m_data[row]);
        std::uint16_t c;
        std::memcpy(&c, m_data + 2 * row, 2);
        return c;
    }
    double number(std::size_t row) const
    {
        double x;
        std::memcpy(&x, m_data + 8 * row, 8);
        return x;
    }

    Form m_form = Form::Codes1;
    QByteArray m_bytes; // shared, never changed: m_data stays valid in every copy
    const char* m_data = nullptr;
    qsizetype m_size = 0;
    std::size_t m_rows = 0;
    const std::vector<ColumnEntry>* m_entries = nullptr;
};

// A statement's row whose cells are read once, for the column builders
// and the analysis alike.
class StatementRow {
public:
    StatementRow(const dao::ScanRow& row, std::vector<dao::ScanCell>& cells) : m_row(row), m_cells(cells)
    {
        for (std::size_t c = 0; c < cells.size(); ++c)
            cells[c] = row.cell(static_cast<int>(c));
    }
    dao::ScanCell cell(int column) const { return m_cells[static_cast<std::size_t>(column)]; }
    QString text(int column) const { return m_row.text(column); }
    int fieldType(int column) const { return m_row.fieldType(column); }
    const dao::ScanRow& scanRow() const { return m_row; }

private:
    const dao::ScanRow& m_row;
    const std::vector<dao::ScanCell>& m_cells;
};

// Gathers a column from a statement's rows, one cell at a time, and hands
// each full block (and the last one) to its sink.
class ColumnBuilder {
public:
    // Returns false when the block could not be kept: the builder stops.
    using BlockSink = std::function<bool(const ColumnBlock&)>;

    explicit ColumnBuilder(BlockSink sink);

    // The cell of `column` of the row; false: the sink failed.
    bool add(const StatementRow& row, int column)
    {
        const dao::ScanCell cell = row.cell(column);
        if (cell.kind == dao::ScanCell::Kind::Number) {
            // The usual cells: a code met before, or a column of numbers.
            if (m_numbers) {
                m_values.push_back(cell.number);
                return added();
            }
            if (const std::uint32_t slot = isSmall(cell.number) ? m_smallCodes[smallIndex(cell.number)] : 0) {
                m_codes.push_back(static_cast<std::uint16_t>(slot - 1));
                return added();
            }
        }
        return addOther(cell, row, column);
    }
    bool finish(); // the last block; false: the sink failed

    const std::vector<ColumnEntry>& entries() const { return m_entries; }
    std::size_t rows() const { return m_rows; }

private:
    // Small whole numbers (the usual codes) are found by position.
    static constexpr int kSmallLowest = -1024;
    static constexpr int kSmallCount = 1 << 16;
    static bool isSmall(double x)
    {
        return x >= kSmallLowest && x < kSmallLowest + kSmallCount && x == static_cast<int>(x) && !(x == 0.0 && std::signbit(x));
    }
    static std::size_t smallIndex(double x) { return static_cast<std::size_t>(static_cast<int>(x) - kSmallLowest); }

    bool added()
    {
        ++m_rows;
        return (m_numbers ? m_values.size() : m_codes.size()) < ColumnBlock::kRows || flush();
    }
    bool addOther(const dao::ScanCell& cell, const StatementRow& row, int column);
    std::optional<std::uint16_t> codeOf(const dao::ScanCell& cell, const StatementRow& row, int column);
    std::optional<std::uint16_t> codeOfNumber(double x);
    std::optional<std::uint16_t> newCode(const ColumnEntry& entry);
    double valueOf(const dao::ScanCell& cell, const StatementRow& row, int column);
    double textMark(const dao::ScanCell& cell, const QString& text);
    void toNumbers();
    bool flush();

    BlockSink m_sink;
    std::vector<ColumnEntry> m_entries;
    std::vector<std::uint32_t> m_smallCodes; // code + 1 of each small whole number, 0: none yet
    engines::FlatIndex m_numberCodes;        // by the bits of the number
    QHash<QString, std::uint32_t> m_textEntries; // exact text -> entry
    std::int32_t m_nullCode = -1;
    bool m_numbers = false; // blocks hold the numbers themselves from here on
    std::vector<std::uint16_t> m_codes; // of the block being filled
    std::vector<double> m_values;
    std::vector<std::uint8_t> m_narrow; // one-byte codes handed to the sink
    std::size_t m_rows = 0;
};

} // namespace vty::analysis
