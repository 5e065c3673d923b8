/*
 * Gives the page item records their behaviour: a picture's size in millimetres, access to cells
 * and columns, an item's class name and the test whether it shows anything. Indexes count from 1
 * and become 0-based offsets on access. Reading a cell outside its block yields an empty text,
 * while writing one or asking for a missing column throws. The name table and the visitor follow
 * the alternatives of PageItem, so they must change with it.
 */
#include "pageitems.h"

#include "runtimeerror.h"

#include <algorithm>

namespace vty::printctl {

namespace {
const QString kEmpty;
constexpr double kDefaultDotsPerMeter = 96.0 / 0.0254;

double dotsPerMeter(int value) { return value > 0 ? value : kDefaultDotsPerMeter; }
} // namespace

QSizeF pictureSizeMm(const Picture& picture)
{
    if (!picture || picture->isNull())
        return {0, 0};
    // Pixels over dots per metre give metres: 300 pixels at 11811 dots per metre make about 25.4
    // mm. Each axis falls back to the default resolution on its own.
    return {picture->width() / dotsPerMeter(picture->dotsPerMeterX()) * 1000.0,
            picture->height() / dotsPerMeter(picture->dotsPerMeterY()) * 1000.0};
}

CellArray::CellArray(qint32 columns, qint32 rows)
    : m_columns(std::max(columns, 0)), m_rows(std::max(rows, 0)),
      m_cells(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows))
{
    // One zero side makes the whole block 0 x 0, so CellArray(3, 0) equals a default one.
    if (m_columns == 0 || m_rows == 0) {
        m_columns = m_rows = 0;
        m_cells.clear();
    }
}

const QString& CellArray::at(qint32 column, qint32 row) const
{
    if (column < 1 || column > m_columns || row < 1 || row > m_rows)
        return kEmpty;
    // With 3 columns, cell (2, 3) lies at offset 2 * 3 + 1 = 7.
    return m_cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(m_columns) + (column - 1)];
}

QString& CellArray::operator()(qint32 column, qint32 row)
{
    if (column < 1 || column > m_columns || row < 1 || row > m_rows)
        throw ui::RuntimeError(ui::err::SubscriptOutOfRange);
    return m_cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(m_columns) + (column - 1)];
}

bool CellArray::allEmpty() const
{
    return std::all_of(m_cells.begin(), m_cells.end(), [](const QString& text) { return text.isEmpty(); });
}

clsColumnAttributes& clsColumns::Add(float columnWidth, qint32 titleAlign, qint32 bodyAlign)
{
    // Appending to a deque keeps references to earlier columns valid.
    clsColumnAttributes& column = m_columns.emplace_back();
    column.ColumnWidth = columnWidth;
    column.TitleAlign = titleAlign;
    column.BodyAlign = bodyAlign;
    return column;
}

clsColumnAttributes& clsColumns::Add(const clsColumnAttributes& column) { return m_columns.emplace_back(column); }

clsColumnAttributes& clsColumns::Item(qint32 index)
{
    if (index < 1 || index > count())
        throw ui::RuntimeError(ui::err::SubscriptOutOfRange);
    return m_columns[static_cast<std::size_t>(index - 1)];
}

const clsColumnAttributes& clsColumns::Item(qint32 index) const
{
    return const_cast<clsColumns*>(this)->Item(index);
}

QString itemClassName(const PageItem& item)
{
    // Must stay in the order of the PageItem alternatives, because index() picks the name.
    static const char* const names[] = {"clsPointAttributes", "clsLineAttributes",  "clsRectangleAttributes",
                                        "clsImageAttributes", "clsLabelAttributes", "clsLabelExAttributes",
                                        "clsTableAttributes", "clsPageMarkAttributes"};
    return QString::fromLatin1(names[item.index()]);
}

namespace {

constexpr qint32 kNoClip = 0x100; // the text drawing format that lets a text leave its box

template <class Label>
bool labelLeavesNoMark(const Label& label)
{
    if (label.BorderWidth > 0)
        return false;
    const bool room = label.Right > label.Left && label.Bottom > label.Top;
    // A box without width or height still shows its caption when kNoClip is set in Align.
    return label.Caption.isEmpty() || (!room && !(label.Align & kNoClip));
}

struct LeavesNoMark {
    bool operator()(const clsLabelAttributes& item) const { return labelLeavesNoMark(item); }
    bool operator()(const clsLabelExAttributes& item) const { return labelLeavesNoMark(item); }
    bool operator()(const clsTableAttributes& item) const { return item.TextArray.allEmpty(); }
    bool operator()(const clsPageMarkAttributes&) const { return true; }
    // Takes points, lines, rectangles and images; a new kind without its own overload also lands
    // here and counts as visible.
    template <class Other>
    bool operator()(const Other&) const
    {
        return false;
    }
};

} // namespace

bool leavesNoMark(const PageItem& item) { return std::visit(LeavesNoMark{}, item); }

} // namespace vty::printctl
