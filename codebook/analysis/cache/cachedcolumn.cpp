/*
 * Turns a stream of cells into column blocks and checks blocks before they are read. The builder
 * starts by giving each distinct cell a code; when newCode() refuses one, toNumbers() rewrites the
 * block being filled and the column never goes back to codes. Blocks already handed over keep
 * their codes, so the entry list only grows and its order must not change. Codes count entries
 * from 0, while NaN marks count from 1 because mark 0 is Null.
 */
#include "cachedcolumn.h"

#include <algorithm>
#include <cmath>

namespace vty::analysis {

namespace {

using Kind = dao::ScanCell::Kind;

// Past this many rows a column whose cells are mostly distinct keeps its
// numbers instead of codes.
constexpr std::size_t kRowsBeforeJudging = 4096;

bool isText(const ColumnEntry& e) { return e.cell.kind == Kind::Text || e.cell.kind == Kind::Blob; }

// Finds the highest code and compares it once at the end. No rows is a case of its own, since 0 <
// 0 would refuse an empty block of a column without entries. memcpy reads the codes whatever the
// alignment of the payload.
template <class Code>
bool codesNameEntries(const char* data, std::size_t rows, std::size_t entries)
{
    Code highest = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        Code code;
        std::memcpy(&code, data + sizeof(Code) * row, sizeof(Code));
        highest = std::max(highest, code);
    }
    return rows == 0 || highest < entries;
}

} // namespace

// Moving `bytes` hands over its buffer without relocating it, so the pointer taken from `payload`
// still holds. The entries are only pointed to: their vector must outlive the block.
ColumnBlock::ColumnBlock(Form form, QByteArray bytes, QByteArrayView payload, std::size_t rows, const std::vector<ColumnEntry>* entries)
    : m_form(form), m_bytes(std::move(bytes)), m_data(payload.data()), m_size(payload.size()), m_rows(rows), m_entries(entries)
{
}

bool ColumnBlock::valid() const
{
    // The form's value is its width in bytes, so 3 rows of Codes2 need exactly 6 bytes. The row
    // limit is tested before the multiplication, which therefore cannot overflow.
    const auto width = static_cast<std::size_t>(m_form);
    if (!m_entries || (width != 1 && width != 2 && width != 8) || m_rows > kRows
        || m_rows * width != static_cast<std::size_t>(m_size))
        return false;
    switch (m_form) {
    case Form::Codes1:
        return codesNameEntries<std::uint8_t>(m_data, m_rows, m_entries->size());
    case Form::Codes2:
        return codesNameEntries<std::uint16_t>(m_data, m_rows, m_entries->size());
    case Form::Numbers:
        for (std::size_t row = 0; row < m_rows; ++row) {
            const double x = number(row);
            // Only a NaN differs from itself, so ordinary numbers pass here.
            if (x == x)
                continue;
            const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
            const std::uint64_t mark = bits & kMarkNumberMask;
            // Outside the mark's number the bits must be exactly those of kNullMark, sign
            // included. With 5 entries, mark 5 names entry 4 and mark 6 is refused; a mark that
            // names a Null or number entry is refused too.
            if ((bits & ~kMarkNumberMask) != kNullMark || mark > m_entries->size() || (mark != 0 && !isText(entry(mark - 1))))
                return false;
        }
        return true;
    }
    return false;
}

// ----------------------------------------------------------------- builder

ColumnBuilder::ColumnBuilder(BlockSink sink) : m_sink(std::move(sink)), m_smallCodes(kSmallCount) {}

bool ColumnBuilder::addOther(const dao::ScanCell& cell, const StatementRow& row, int column)
{
    // When no code is to be had, the rows gathered so far are converted first and this cell is
    // appended after them, which keeps the row order.
    if (!m_numbers) {
        if (const auto code = codeOf(cell, row, column)) {
            m_codes.push_back(*code);
            return added();
        }
        toNumbers();
    }
    m_values.push_back(valueOf(cell, row, column));
    return added();
}

// An empty remainder never reaches the sink, so a column of exactly 65,536 rows ends with one
// block, not two.
bool ColumnBuilder::finish() { return flush(); }

std::optional<std::uint16_t> ColumnBuilder::codeOf(const dao::ScanCell& cell, const StatementRow& row, int column)
{
    switch (cell.kind) {
    case Kind::Null:
        if (m_nullCode >= 0)
            return static_cast<std::uint16_t>(m_nullCode);
        if (const auto code = newCode({cell, {}})) {
            m_nullCode = *code;
            return code;
        }
        return std::nullopt;
    case Kind::Number:
        return codeOfNumber(cell.number);
    case Kind::Text:
    case Kind::Blob:
        break;
    }
    // Entries are found by text alone: a text and a blob that read the same share the entry of
    // whichever came first.
    const QString text = row.text(column);
    if (const auto known = m_textEntries.constFind(text); known != m_textEntries.constEnd())
        return static_cast<std::uint16_t>(*known);
    const auto code = newCode({cell, text});
    if (code)
        m_textEntries.insert(text, *code);
    return code;
}

std::optional<std::uint16_t> ColumnBuilder::codeOfNumber(double x)
{
    if (isSmall(x)) {
        // Slots hold the code plus 1, so that 0 can mean none yet. The number 5 has slot 5 + 1024
        // = 1029; if it gets code 0, the slot holds 1.
        std::uint32_t& slot = m_smallCodes[smallIndex(x)];
        if (slot != 0)
            return static_cast<std::uint16_t>(slot - 1);
        const auto code = newCode({{Kind::Number, x}, {}});
        if (code)
            slot = *code + 1u;
        return code;
    }
    // Looking up by bits keeps -0.0, which isSmall() turns away, apart from 0.0.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    if (const auto known = m_numberCodes.find(bits))
        return static_cast<std::uint16_t>(*known);
    const auto code = newCode({{Kind::Number, x}, {}});
    if (code)
        m_numberCodes.findOrAdd(bits, *code);
    return code;
}

// A code for a cell not met before; none when the column's blocks hold
// their numbers from here on (too many distinct cells, or mostly distinct ones).
std::optional<std::uint16_t> ColumnBuilder::newCode(const ColumnEntry& entry)
{
    // The size limit keeps the highest code at 65535, the most two bytes hold. m_rows does not yet
    // count the current cell: after 5,000 rows, 2,500 entries still allow a new one, 2,501 do not.
    // A refusal leaves the entries untouched.
    if (m_entries.size() >= ColumnBlock::kMostCodes || (m_rows >= kRowsBeforeJudging && m_entries.size() > m_rows / 2))
        return std::nullopt;
    m_entries.push_back(entry);
    return static_cast<std::uint16_t>(m_entries.size() - 1);
}

// The block being filled holds numbers from here on; the entries stay.
void ColumnBuilder::toNumbers()
{
    m_values.reserve(ColumnBlock::kRows);
    m_values.clear();
    // With entries 7 and "a", the codes 0, 1, 0 become 7, the mark numbered 2, and 7. m_rows stays
    // as it is, for these rows are already counted.
    for (const std::uint16_t code : m_codes) {
        const ColumnEntry& e = m_entries[code];
        if (e.cell.kind == Kind::Null)
            m_values.push_back(std::bit_cast<double>(ColumnBlock::kNullMark));
        else if (e.cell.kind == Kind::Number)
            m_values.push_back(e.cell.number);
        else
            m_values.push_back(std::bit_cast<double>(ColumnBlock::kNullMark | (code + 1ull)));
    }
    m_codes.clear();
    // Numbers are no longer looked up from here on, but m_textEntries must stay: textMark() goes
    // on using it.
    m_numberCodes = {};
    m_numbers = true;
}

double ColumnBuilder::valueOf(const dao::ScanCell& cell, const StatementRow& row, int column)
{
    switch (cell.kind) {
    case Kind::Null:
        return std::bit_cast<double>(ColumnBlock::kNullMark);
    // Reached only by the number that caused the switch; add() stores later ones itself.
    case Kind::Number:
        return cell.number;
    case Kind::Text:
    case Kind::Blob:
        break;
    }
    return textMark(cell, row.text(column));
}

// The NaN mark of a text: its entry's number + 1 in the low bits.
double ColumnBuilder::textMark(const dao::ScanCell& cell, const QString& text)
{
    auto known = m_textEntries.constFind(text);
    if (known == m_textEntries.constEnd()) {
        // Goes past newCode() on purpose: a mark has 51 bits for its number, so the limit of
        // two-byte codes does not apply here.
        m_entries.push_back({cell, text});
        known = m_textEntries.insert(text, static_cast<std::uint32_t>(m_entries.size() - 1));
    }
    return std::bit_cast<double>(ColumnBlock::kNullMark | (static_cast<std::uint64_t>(*known) + 1));
}

// Hands the block being filled to the sink: its payload lies in the
// builder's own buffers, which keep their room for the next block.
bool ColumnBuilder::flush()
{
    QByteArray payload;
    ColumnBlock::Form form = ColumnBlock::Form::Numbers;
    std::size_t rows = 0;
    if (m_numbers) {
        rows = m_values.size();
        // fromRawData copies nothing, so the block is good only during the sink's call; afterwards
        // the buffers are cleared and refilled.
        payload = QByteArray::fromRawData(reinterpret_cast<const char*>(m_values.data()), static_cast<qsizetype>(rows * sizeof(double)));
    } else {
        rows = m_codes.size();
        // Chosen anew for each block: codes up to 255 take one byte a row, and a single 256 makes
        // the whole block two bytes wide.
        const bool narrow = std::all_of(m_codes.begin(), m_codes.end(), [](std::uint16_t c) { return c < 256; });
        form = narrow ? ColumnBlock::Form::Codes1 : ColumnBlock::Form::Codes2;
        if (narrow) {
            m_narrow.resize(rows);
            std::transform(m_codes.begin(), m_codes.end(), m_narrow.begin(), [](std::uint16_t c) { return static_cast<std::uint8_t>(c); });
            payload = QByteArray::fromRawData(reinterpret_cast<const char*>(m_narrow.data()), static_cast<qsizetype>(rows));
        } else {
            payload = QByteArray::fromRawData(reinterpret_cast<const char*>(m_codes.data()), static_cast<qsizetype>(rows * sizeof(std::uint16_t)));
        }
    }
    const bool kept = rows == 0 || m_sink(ColumnBlock(form, payload, payload, rows, &m_entries));
    // Cleared even when the sink failed; the false result then tells the caller to stop adding.
    m_values.clear();
    m_codes.clear();
    return kept;
}

} // namespace vty::analysis
