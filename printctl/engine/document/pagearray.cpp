/*
 * Gives checked access to the pages of a pagination run and writes them out as text that can be
 * compared between runs. DumpPages goes through the pages in order and lets ItemDump turn each
 * placed item into one line, according to its kind. The small helpers fix how lengths, points,
 * captions and table rows are written, so the same layout gives the same text.
 */
#include "pagearray.h"

#include "runtimeerror.h"

#include <QStringList>

namespace vty::printctl {

const Page& PageArray::page(qint32 index) const
{
    if (index < 1 || index > count())
        throw ui::RuntimeError(ui::err::SubscriptOutOfRange);
    return pages[static_cast<std::size_t>(index - 1)];
}

namespace {

// A tiny negative value such as -0.004 would print as "-0.00"; it is written as "0.00" so that
// rounding noise around zero doesn't change the dump.
QString mm(double value)
{
    const QString text = QString::number(value, 'f', 2);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

QString point(double x, double y) { return mm(x) + QLatin1Char(',') + mm(y); }

// Joining the lines with "/" keeps an item on a single line of the dump.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + splitLines(text).join(QLatin1Char('/')) + QLatin1Char('"');
}

// The data cells of a row, joined by "|".
QString rowText(const clsTableAttributes& table, qint32 row)
{
    QStringList cells;
    // Stops before the last column, which is no data column: with a count of 4, cells 1 to 3 are
    // written. Cells are addressed column first, then row.
    for (qint32 column = 1; column < table.Columns.count(); ++column)
        cells << table.TextArray.at(column, row);
    return cells.join(QLatin1Char('|'));
}

// Visitor for PageItem with one overload per kind; a new kind in the variant needs its own here
// before std::visit compiles.
struct ItemDump {
    QString operator()(const clsPointAttributes& item) const
    {
        QString text = QStringLiteral("points n=%1").arg(item.PointArray.size());
        // Only the first point is written, beside the number of points; front() needs the check,
        // as the list may be empty.
        if (!item.PointArray.empty())
            text += QLatin1Char(' ') + point(item.PointArray.front().x(), item.PointArray.front().y());
        return text + QStringLiteral(" w=%1").arg(item.Size);
    }
    QString operator()(const clsLineAttributes& item) const
    {
        return QStringLiteral("line ") + point(item.X1, item.Y1) + QLatin1Char('-') + point(item.X2, item.Y2)
               + QStringLiteral(" w=%1").arg(item.Size);
    }
    QString operator()(const clsRectangleAttributes& item) const
    {
        return QStringLiteral("rect ") + point(item.Left, item.Top) + QLatin1Char('-') + point(item.Right, item.Bottom)
               + QStringLiteral(" w=%1").arg(item.BorderWidth);
    }
    QString operator()(const clsImageAttributes& item) const
    {
        const QSizeF natural = pictureSizeMm(item.Image);
        // Width and height fall back to the natural size separately, so a picture with only its
        // width set shows its natural height.
        return QStringLiteral("image ") + point(item.Left, item.Top) + QLatin1Char(' ')
               + mm(item.Width.value_or(static_cast<float>(natural.width()))) + QLatin1Char('x')
               + mm(item.Height.value_or(static_cast<float>(natural.height())));
    }
    QString operator()(const clsLabelAttributes& item) const
    {
        return QStringLiteral("label ") + point(item.Left, item.Top) + QLatin1Char('-') + point(item.Right, item.Bottom)
               + QLatin1Char(' ') + quoted(item.Caption);
    }
    QString operator()(const clsLabelExAttributes& item) const
    {
        return QStringLiteral("labelex ") + point(item.Left, item.Top) + QLatin1Char('-')
               + point(item.Right, item.Bottom) + QLatin1Char(' ') + quoted(item.Caption);
    }
    QString operator()(const clsTableAttributes& item) const
    {
        QStringList widths;
        // The same bound as in rowText, so the widths match the cells listed.
        for (qint32 c = 1; c < item.Columns.count(); ++c)
            widths << mm(item.Columns.Item(c).ColumnWidth);
        QStringList queued;
        for (const qint32 c : item.QueuedColumns)
            queued << QString::number(c);
        const qint32 rows = item.TextArray.rows();
        return QStringLiteral("table ") + point(item.Left, item.Top) + QStringLiteral(" h=")
               + mm(item.CalculatedTableHeight) + QStringLiteral(" rows=%1").arg(rows) + QStringLiteral(" cols=[")
               + widths.join(QLatin1Char(',')) + QLatin1Char(']')
               + (queued.isEmpty() ? QString() : QStringLiteral(" of=[") + queued.join(QLatin1Char(',')) + QLatin1Char(']'))
               + QStringLiteral(" first=") + quoted(rowText(item, 1))
               + QStringLiteral(" last=") + quoted(rowText(item, rows));
    }
    QString operator()(const clsPageMarkAttributes& item) const
    {
        return QStringLiteral("mark ") + quoted(item.Caption) + QStringLiteral(" page=%1").arg(item.Page);
    }
};

} // namespace

QString DumpPages(const PageArray& pages)
{
    QString text;
    // Page numbers start at 1, as page() expects. A run without pages gives an empty text.
    for (qint32 index = 1; index <= pages.count(); ++index) {
        text += QStringLiteral("page %1\n").arg(index);
        for (const PageItem& item : pages.page(index))
            text += QStringLiteral("  ") + std::visit(ItemDump{}, item) + QLatin1Char('\n');
    }
    return text;
}

} // namespace vty::printctl
