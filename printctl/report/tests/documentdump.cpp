/*
 * Renders a print document as plain text and checks that text against stored golden files.
 * dumpDocument walks the repeated items and then the print queue; both go through ItemText,
 * reached by std::visit for the repeated variants and by a switch on the entry type for the queue.
 * The small formatters iron out what could differ between equal documents, such as a negative zero
 * or the current date. expectGolden then compares the text or rewrites the file, depending on the
 * environment.
 */
#include "documentdump.h"

#include "document/printdocument.h"
#include "reportframe.h"
#include "testenv.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace vty::printctl::test {

namespace {

QString mm(double value)
{
    // Rounding -0.004 to two decimals gives "-0.00"; folding that into "0.00" keeps a meaningless
    // sign from failing a golden comparison.
    const QString text = QString::number(value, 'f', 2);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

QString box(double left, double top, double right, double bottom)
{
    return mm(left) + QLatin1Char(',') + mm(top) + QLatin1Char('-') + mm(right) + QLatin1Char(',') + mm(bottom);
}

QString shown(QString text)
{
    // Only today's date is replaced, in the wording of either language, so a document has to be
    // dumped on the day it was built.
    for (const qint32 language : {1, 2})
        text.replace(PrintDateText(QDate::currentDate(), language), QStringLiteral("<date>"));
    // A line break inside a caption or cell becomes a slash, which keeps the text on one line of
    // the dump.
    text.replace(QLatin1String("\r\n"), QLatin1String("/"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Lists just the properties that are set, in a fixed order, so a plain table shows empty brackets
// in its dump line.
QString flags(const clsTableAttributes& t)
{
    QStringList set;
    if (t.KeepWithFollowing)
        set << QStringLiteral("keep");
    if (t.FirstRowIsTitle)
        set << QStringLiteral("firstTitle");
    if (t.SecondRowIsTitle)
        set << QStringLiteral("secondTitle");
    if (t.BodyFontBold)
        set << QStringLiteral("bodyBold");
    if (t.SupportsLineBreaks)
        set << QStringLiteral("breaks");
    if (t.MinRowsQT)
        set << QStringLiteral("minQT=%1").arg(t.MinRowsQT);
    if (t.MinRowsOnPage)
        set << QStringLiteral("minRows=%1").arg(t.MinRowsOnPage);
    if (!t.Tag.isEmpty())
        set << QStringLiteral("tag=") + t.Tag;
    return set.join(QLatin1Char(' '));
}

QString tableText(const clsTableAttributes& t)
{
    QStringList columns;
    // Columns count from 1, as do the rows and columns of TextArray below.
    for (qint32 c = 1; c <= t.Columns.count(); ++c) {
        const clsColumnAttributes& column = t.Columns.Item(c);
        columns << QStringLiteral("%1:%2/%3").arg(mm(column.ColumnWidth)).arg(column.TitleAlign).arg(column.BodyAlign);
    }
    // The placeholders are filled in three steps, lowest number first. The last five texts go in
    // with a single arg call, so a percent sign in a tag is not taken for another placeholder.
    QString text = QStringLiteral("table %1,%2 border=%3 h=%4/%5 font=%6 %7 [%8]")
                       .arg(mm(t.Left), mm(t.Top))
                       .arg(t.BorderWidth)
                       .arg(mm(t.TitleHeight), mm(t.BodyHeight), mm(t.BodyFontSize), flags(t), columns.join(QLatin1Char(' ')));
    // The data columns and the row format after them.
    const qint32 shownColumns = std::min(t.TextArray.columns(), std::max(1, t.Columns.count()));
    for (qint32 r = 1; r <= t.TextArray.rows(); ++r) {
        QStringList cells;
        // With three column settings and a text array five wide, cells 1 to 3 are shown; with no
        // column settings, the first cell still is.
        for (qint32 c = 1; c <= shownColumns; ++c)
            cells << t.TextArray.at(c, r);
        text += QStringLiteral("\n    | ") + shown(cells.join(QLatin1Char('|')));
    }
    return text;
}

// std::visit needs an overload for each type a PageItem can hold, so a type added there needs one
// here before dumpDocument compiles.
struct ItemText {
    QString operator()(const clsPointAttributes& item) const { return QStringLiteral("points n=%1").arg(item.PointArray.size()); }
    QString operator()(const clsLineAttributes& item) const
    {
        return QStringLiteral("line ") + box(item.X1, item.Y1, item.X2, item.Y2)
               + (item.PositionIsAbsolute ? QStringLiteral(" abs") : QString());
    }
    QString operator()(const clsRectangleAttributes& item) const
    {
        return QStringLiteral("rect ") + box(item.Left, item.Top, item.Right, item.Bottom);
    }
    QString operator()(const clsImageAttributes& item) const
    {
        // Width and height fall back to the picture's natural size separately, so an image with
        // only its width set shows that width and the natural height.
        const QSizeF natural = pictureSizeMm(item.Image);
        return QStringLiteral("image %1,%2 %3x%4%5")
            .arg(mm(item.Left), mm(item.Top), mm(item.Width.value_or(static_cast<float>(natural.width()))),
                 mm(item.Height.value_or(static_cast<float>(natural.height()))))
            .arg(item.Line ? QStringLiteral(" framed") : QString());
    }
    QString operator()(const clsLabelAttributes& item) const
    {
        // The caption is appended outside the arg calls, so a percent sign in it stays text.
        return QStringLiteral("label ") + box(item.Left, item.Top, item.Right, item.Bottom) + QLatin1Char(' ')
               + shown(item.Caption) + QStringLiteral(" size=%1%2 align=%3").arg(mm(item.FontSize), item.FontBold ? QStringLiteral(" bold") : QString()).arg(item.Align);
    }
    QString operator()(const clsLabelExAttributes& item) const
    {
        return QStringLiteral("labelex ") + box(item.Left, item.Top, item.Right, item.Bottom) + QLatin1Char(' ')
               + shown(item.Caption) + QStringLiteral(" align=%1 border=%2").arg(item.Align).arg(item.BorderWidth)
               + (item.PositionIsAbsolute ? QStringLiteral(" abs") : QString());
    }
    QString operator()(const clsTableAttributes& item) const { return tableText(item); }
    QString operator()(const clsPageMarkAttributes& item) const
    {
        return QStringLiteral("mark ") + shown(item.Caption) + QStringLiteral(" tag=") + item.Tag;
    }
};

} // namespace

QString dumpDocument(const clsPrint& document)
{
    QString text = QStringLiteral("page %1x%2 margins %3/%4/%5/%6\n")
                       .arg(mm(document.PrintableWidth()), mm(document.PrintableHeight()), mm(document.TopMargin()),
                            mm(document.BottomMargin()), mm(document.LeftMargin()), mm(document.RightMargin()));
    for (const PageItem& item : document.Repeats.items())
        text += QStringLiteral("repeat ") + std::visit(ItemText{}, item) + QLatin1Char('\n');
    const clsPrint& d = document;
    for (const QueueEntry& entry : d.PrintQueue().entries()) {
        QString line;
        // entry.index is looked up in the collection that belongs to the entry's type. A type that
        // matches no case leaves the line empty, and just the prefix with type and index is
        // written.
        switch (static_cast<ItemType>(entry.type)) {
        case ItemType::PageBreak: line = QStringLiteral("pagebreak"); break;
        case ItemType::Points: line = ItemText{}(d.Points.Item(entry.index)); break;
        case ItemType::Line: line = ItemText{}(d.Lines.Item(entry.index)); break;
        case ItemType::Rectangle: line = ItemText{}(d.Rectangles.Item(entry.index)); break;
        case ItemType::Image: line = ItemText{}(d.Images.Item(entry.index)); break;
        case ItemType::Label: line = ItemText{}(d.Labels.Item(entry.index)); break;
        case ItemType::LabelEx: line = ItemText{}(d.LabelsEx.Item(entry.index)); break;
        case ItemType::Table: line = ItemText{}(d.Tables.Item(entry.index)); break;
        case ItemType::PageMark: line = ItemText{}(d.PageMarks.Item(entry.index)); break;
        }
        text += QStringLiteral("%1/%2 ").arg(entry.type).arg(entry.index) + line + QLatin1Char('\n');
    }
    return text;
}

QString goldenText(const QString& name)
{
    return QString::fromUtf8(vty::test::readFile(vty::test::testSourceDir() + QStringLiteral("/golden/") + name));
}

void expectGolden(const QString& name, const QString& dump)
{
    const QString path = vty::test::testSourceDir() + QStringLiteral("/golden/") + name;
    // An empty value counts as unset. When rewriting, nothing is compared, so a wrong dump goes
    // unnoticed in that run.
    if (!qEnvironmentVariableIsEmpty("VTY_UPDATE_GOLDEN")) {
        vty::test::writeFile(path, dump.toUtf8());
        return;
    }
    // ASSERT_TRUE leaves only this function; the calling test goes on after it.
    ASSERT_TRUE(QFile::exists(path)) << "missing golden file " << path.toStdString();
    EXPECT_EQ(goldenText(name).toStdString(), dump.toStdString()) << "golden " << name.toStdString();
}

} // namespace vty::printctl::test
