/*
 * Writes analysis tables and their layouts as ";"-separated text and reads them back. The readers
 * move a FieldCursor from separator to separator and keep what they got before a failure.
 * writeTableString checks the texts, joins them and runs its result through readTableString, so a
 * change to the format has to be made on both sides. Cells and cell alignments share one order,
 * column by column, which the lookups by row and column rely on.
 */
#include "tablestring.h"

#include "numberfield.h"

#include <algorithm>

namespace vty::resultstrings {

namespace {

constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kSemicolon = QLatin1Char(';');
// Both characters together end a cell, so a double quote inside it is plain text: 5" pipe reads
// back whole.
const QString kCellEnd = QStringLiteral("\";");

// Walks the ";"-separated fields of a text. The cursor stands on the ";"
// that ends the previous field.
class FieldCursor {
public:
    // The cursor keeps a reference to the text, which must outlive it. A separator of -1 makes the
    // first field begin at character 0.
    FieldCursor(const QString& text, qsizetype separator) : m_text(text), m_at(separator) {}

    // The text up to the next ";"; nothing when no ";" follows.
    std::optional<QString> next()
    {
        const qsizetype end = m_text.indexOf(kSemicolon, m_at + 1);
        // The cursor stays where it is when no ";" follows, so the caller can still take the rest
        // of the text.
        if (end < 0)
            return std::nullopt;
        QString field = m_text.mid(m_at + 1, end - m_at - 1);
        m_at = end;
        return field;
    }

    // The next field as a 16-bit whole number; the failure when it is none.
    std::optional<int> nextInt16(std::optional<ReadFailure>& failure)
    {
        // Noted before next() moves the cursor, so that a failure points at the first character of
        // the field.
        const qsizetype start = m_at + 1;
        const auto field = next();
        if (!field) {
            failure = ReadFailure{readerror::MissingField, start};
            return std::nullopt;
        }
        const Int16Field number = toInt16(*field);
        if (number.error != 0) {
            failure = ReadFailure{number.error, start};
            return std::nullopt;
        }
        return number.value;
    }

    qsizetype position() const { return m_at; }
    void moveTo(qsizetype separator) { m_at = separator; }

private:
    const QString& m_text;
    qsizetype m_at;
};

// Refuses negative counts, which toInt16 lets through; the counts are later used as loop limits
// and vector sizes.
std::optional<int> readCount(FieldCursor& fields, std::optional<ReadFailure>& failure)
{
    const qsizetype start = fields.position() + 1;
    const auto count = fields.nextInt16(failure);
    if (count && *count < 0) {
        failure = ReadFailure{readerror::BadCount, start};
        return std::nullopt;
    }
    return count;
}

// The column count and then the row count; false at the first that fails.
bool readCounts(FieldCursor& fields, std::optional<ReadFailure>& failure, int& columns, int& rows)
{
    const auto c = readCount(fields, failure);
    if (!c)
        return false;
    // Stored before the rows are read, so the column count is kept even when the row count fails.
    columns = *c;
    const auto r = readCount(fields, failure);
    if (!r)
        return false;
    rows = *r;
    return true;
}

// Reads cells from the cursor on; stops at the end of the text when cells
// are missing or one has no end (the remaining cells stay empty).
void readCells(const QString& text, FieldCursor& fields, TableContent& content)
{
    const long long announced = static_cast<long long>(content.columns) * content.rows;
    // Each cell takes at least three characters: no text holds more cells.
    content.cells.reserve(static_cast<size_t>(std::min<long long>(announced, text.size() / 3 + 1)));
    qsizetype at = fields.position();
    for (long long i = 0; i < announced; ++i) {
        // Whatever stands between the last separator and the next double quote is skipped.
        const qsizetype open = text.indexOf(kQuote, at + 1);
        if (open < 0)
            return;
        const qsizetype close = text.indexOf(kCellEnd, open + 1);
        if (close < 0)
            return;
        content.cells.push_back(text.mid(open + 1, close - open - 1));
        at = close + 1; // the ";" that ends the cell
    }
    // Reached when all announced cells were found; after an early return the weight stays empty.
    fields.moveTo(at);
    // A weight without its closing ";" is taken as the rest of the text and is no failure.
    content.weight = fields.next().value_or(text.mid(at + 1));
}

// Frequency and comparison share one word, so reading cannot tell them apart again.
QString kindWord(TableKind kind)
{
    switch (kind) {
    case TableKind::Crosstab: return QStringLiteral("Xtab");
    case TableKind::Descriptives: return QStringLiteral("Desc");
    case TableKind::Frequency:
    case TableKind::Comparison: break;
    }
    return QStringLiteral("Freq");
}

// An empty result with its reason. Row and column stay -1 unless the problem belongs to one cell.
template <typename T>
Written<T> refused(WriteProblem problem, int row = -1, int column = -1)
{
    Written<T> result;
    result.problem = problem;
    result.row = row;
    result.column = column;
    return result;
}

// Compares each field of TableContent. A field added there has to be added here too, or the check
// after writing will miss it.
bool sameContent(const TableContent& a, const TableContent& b)
{
    return a.title == b.title && a.kind == b.kind && a.displayMode == b.displayMode && a.countFlag == b.countFlag
        && a.columns == b.columns && a.rows == b.rows && a.cells == b.cells && a.weight == b.weight;
}

void appendNumber(QString& out, int value)
{
    out += QString::number(value);
    out += kSemicolon;
}

} // namespace

// Tests the beginning of the text, in exact case. A string from writeTableString begins with a
// double quote and so is never taken for a failure.
bool isFailureMarker(const QString& text)
{
    return text.startsWith(QLatin1String(kFailureMarker));
}

QString TableContent::cell(int row, int column) const
{
    // Without this check a row past the end would land in the next column.
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return {};
    // With 3 rows, row 1 of column 2 is cell 2 * 3 + 1 = 7. The vector may be shorter than the
    // counts announce, hence the second check.
    const auto index = static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row);
    return index < cells.size() ? cells[index] : QString();
}

int TableLayout::cellAlignment(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return 0;
    const auto index = static_cast<size_t>(column) * static_cast<size_t>(rows) + static_cast<size_t>(row);
    // Alignments missing from a damaged layout read as 0, the same as a cell with no alignment of
    // its own.
    return index < cellAlignments.size() ? cellAlignments[index] : 0;
}

TableContentRead readTableString(const QString& text)
{
    TableContentRead read;
    if (text.isEmpty() || text[0] != kQuote || isFailureMarker(text)) {
        read.rejected = true;
        return read;
    }
    const qsizetype titleEnd = text.indexOf(kQuote, 1);
    if (titleEnd < 0) {
        read.rejected = true;
        return read;
    }
    TableContent& c = read.content;
    c.title = text.mid(1, titleEnd - 1);
    // In "Age";Freq;;;2;1; the title's closing quote is at 4 and this separator at 5; the fields
    // start behind it.
    const qsizetype afterTitle = text.indexOf(kSemicolon, titleEnd);
    if (afterTitle < 0) {
        read.failure = ReadFailure{readerror::MissingField, titleEnd + 1};
        return read;
    }
    FieldCursor fields(text, afterTitle);
    // The three words are kept as they stand, empty or unknown ones included.
    QString* words[] = {&c.kind, &c.displayMode, &c.countFlag};
    for (QString* word : words) {
        const qsizetype start = fields.position() + 1;
        const auto field = fields.next();
        if (!field) {
            read.failure = ReadFailure{readerror::MissingField, start};
            return read;
        }
        *word = *field;
    }
    if (!readCounts(fields, read.failure, c.columns, c.rows))
        return read;
    // Missing cells set no failure, so ok() stays true; callers compare the number of cells with
    // columns × rows, as contentProblem does.
    readCells(text, fields, c);
    return read;
}

TableLayoutRead readTableLayoutString(const QString& text)
{
    TableLayoutRead read;
    // No layout is no failure: ok() is true and "empty" tells the difference.
    if (text.isEmpty())
        return read;
    read.empty = false;
    TableLayout& l = read.layout;
    FieldCursor fields(text, -1);
    if (!readCounts(fields, read.failure, l.columns, l.rows))
        return read;
    // Values are kept as they are read, so the vectors never grow past what
    // the text holds, whatever the counts announce.
    auto readInto = [&](std::vector<int>& values, long long count) {
        for (long long i = 0; i < count; ++i) {
            const auto value = fields.nextInt16(read.failure);
            if (!value)
                return false;
            values.push_back(*value);
        }
        return true;
    };
    // The lists follow each other without a mark between them, so the counts alone say where each
    // ends: 2 columns and 3 rows mean 2 widths, 3 heights, 6 cell alignments and 2 column
    // alignments. The && stops at the first failure, which would otherwise be overwritten by the
    // next list's.
    readInto(l.columnWidths, l.columns) && readInto(l.rowHeights, l.rows)
        && readInto(l.cellAlignments, static_cast<long long>(l.columns) * l.rows)
        && readInto(l.columnAlignments, l.columns);
    return read;
}

Written<QString> writeTableString(const TableHeader& header, const TableGrid& grid)
{
    const int columns = grid.columnCount();
    const int rows = grid.rowCount();
    if (header.title.contains(kQuote))
        return refused<QString>(WriteProblem::QuoteInTitle);
    if (header.weight.contains(kSemicolon))
        return refused<QString>(WriteProblem::SemicolonInWeight);
    // The reader takes the counts as 16-bit fields and would report an overflow.
    if (!fitsInt16(columns) || !fitsInt16(rows))
        return refused<QString>(WriteProblem::NumberOutOfRange);

    QString out;
    out += kQuote + header.title + kQuote + kSemicolon;
    out += kindWord(header.kind) + kSemicolon;
    if (header.kind == TableKind::Crosstab) {
        out += header.displayMode + kSemicolon;
        out += header.countFlag + kSemicolon;
    } else {
        // Two empty fields for mode and flag, because the reader expects three words for each
        // kind. A mode or flag set in the header is ignored here.
        out += QStringLiteral(";;");
    }
    appendNumber(out, columns);
    appendNumber(out, rows);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const QString text = grid.cellText(r, c);
            // A cell holding a";b would end after the a. A cell that merely ends in a double quote
            // is fine: 5" is written as "5""; and the search finds the second quote.
            if (text.contains(kCellEnd))
                return refused<QString>(WriteProblem::CellEndsEarly, r, c);
            out += kQuote + text + kCellEnd;
        }
    }
    out += header.weight + kSemicolon;
    // splitTableRawString cuts at the first marker, so one in the title, a cell or the weight
    // would cut the table short.
    if (out.contains(QLatin1String(kTableEnd)))
        return refused<QString>(WriteProblem::MarkerInText);

    // The checks above cover every way a text can break the format; reading
    // the result back makes sure of it before anything is stored.
    const TableContentRead back = readTableString(out);
    TableContent expected;
    expected.title = header.title;
    expected.kind = kindWord(header.kind);
    if (header.kind == TableKind::Crosstab) {
        expected.displayMode = header.displayMode;
        expected.countFlag = header.countFlag;
    }
    expected.columns = columns;
    expected.rows = rows;
    expected.cells.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    // Asks the grid for its texts a second time; an adapter must give the same text on both calls,
    // or the table is refused.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            expected.cells.push_back(grid.cellText(r, c));
    expected.weight = header.weight;
    // Also catches what has no check of its own, such as a ";" in the display mode, which would
    // shift the fields behind it.
    if (!back.ok() || !sameContent(back.content, expected))
        return refused<QString>(WriteProblem::NotReadable);
    return {out};
}

Written<QString> writeTableLayoutString(const TableGrid& grid)
{
    const int columns = grid.columnCount();
    const int rows = grid.rowCount();
    // The order in which readTableLayoutString takes the values; the counts must come first.
    std::vector<int> values{columns, rows};
    for (int c = 0; c < columns; ++c)
        values.push_back(grid.columnWidth(c));
    for (int r = 0; r < rows; ++r)
        values.push_back(grid.rowHeight(r));
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            values.push_back(grid.cellAlignment(r, c));
    for (int c = 0; c < columns; ++c)
        values.push_back(grid.columnAlignment(c));
    QString out;
    out.reserve(static_cast<qsizetype>(values.size()) * 5);
    for (int v : values) {
        // Covers counts, sizes and alignments alike; one width above 32767 twips refuses the whole
        // layout.
        if (!fitsInt16(v))
            return refused<QString>(WriteProblem::NumberOutOfRange);
        appendNumber(out, v);
    }
    return {out};
}

QString displayModeLetter(int variantIndex)
{
    switch (variantIndex) {
    case 1: return QStringLiteral("S");
    case 2: return QStringLiteral("Z");
    case 3: return QStringLiteral("G");
    default: return QStringLiteral("A");
    }
}

// Searches through displayModeLetter, so the letters are kept in one place; "A" and unknown
// letters both end at 0.
int displayModeIndex(const QString& letter)
{
    for (int i = 1; i <= 3; ++i)
        if (letter == displayModeLetter(i))
            return i;
    return 0;
}

// countsFirst has no effect without case numbers.
QString countFlag(bool includeCounts, bool countsFirst)
{
    if (!includeCounts)
        return {};
    return countsFirst ? QStringLiteral("NFirst") : QStringLiteral("N");
}

QString weightFromPicker(const QString& pickerText)
{
    const qsizetype colon = pickerText.indexOf(QLatin1Char(':'));
    // "w1: Region" gives "w1"; without a colon indexOf returns -1 and the name is empty. Blanks
    // before the colon are kept.
    return colon >= 1 ? pickerText.left(colon) : QString();
}

// Does not look for the marker in the content; writeTableString has refused such texts before.
QString tableRawString(const QString& content, const QString& layout)
{
    return content + QLatin1String(kTableEnd) + layout;
}

std::optional<TableRaw> splitTableRawString(const QString& raw)
{
    const qsizetype marker = raw.indexOf(QLatin1String(kTableEnd));
    if (marker < 0)
        return std::nullopt;
    // sizeof counts the closing zero of the marker too, hence the - 1: ten characters are skipped.
    return TableRaw{raw.left(marker), raw.mid(marker + qsizetype(sizeof(kTableEnd) - 1))};
}

} // namespace vty::resultstrings
