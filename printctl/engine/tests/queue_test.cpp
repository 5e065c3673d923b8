// The page items, their collections and the queue of the order in which a
// report adds them; the items repeated on every page.

#include "document/printdocument.h"
#include "enginefakes.h"
#include "runtimeerror.h"

#include <gtest/gtest.h>

using namespace vty::printctl;
using vty::printctl::test::FakePrinter;

namespace {

// Reads from 1 up to count(), not up to capacity(), so the empty slots behind the last entry stay
// out of the list.
QStringList entries(const clsQueue& queue)
{
    QStringList list;
    for (qint32 i = 1; i <= queue.count(); ++i)
        list << queue.Item(i);
    return list;
}

// Runs f and turns a raised RuntimeError into its number. 0 means that f returned normally, so a
// check for 9 also fails when no error was raised. Exceptions of other types pass through to the
// test framework.
template <class F>
int errorNumber(F&& f)
{
    try {
        f();
    } catch (const vty::ui::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(Queue, AFreshDocumentIsEmpty)
{
    FakePrinter printer;
    const clsPrint doc(printer);
    EXPECT_EQ(doc.Tables.count() + doc.Labels.count() + doc.LabelsEx.count() + doc.Lines.count()
                  + doc.Images.count() + doc.Rectangles.count() + doc.Points.count() + doc.PageBreaks.count()
                  + doc.Repeats.count() + doc.PageMarks.count(),
              0);
    EXPECT_EQ(doc.PrintQueue().count(), 0);
}

// An entry is the number of the kind, a slash and the 1-based position within that kind's own
// collection. The label "two" is the third item added but the second label, hence 5/2 in third
// place. The three page breaks read 0/1, 0/2 and 0/3 although other items stand between them.
TEST(Queue, KeepsTheOrderAcrossKinds)
{
    FakePrinter printer;
    clsPrint doc(printer);
    doc.Labels.Add(QStringLiteral("one"));
    doc.Tables.Add(CellArray(2, 2));
    doc.Labels.Add(QStringLiteral("two"));
    doc.PageBreaks.Add();
    doc.Lines.Add(0, 0, 1, 1);
    doc.Rectangles.Add();
    doc.Points.Add({QPointF(1, 1)});
    doc.Images.Add(nullptr);
    doc.LabelsEx.Add(QString());
    doc.PageMarks.Add(QStringLiteral("M"));
    doc.PageBreaks.Add();
    doc.PageBreaks.Add();
    EXPECT_EQ(entries(doc.PrintQueue()).join(QLatin1Char(' ')),
              QStringLiteral("5/1 7/1 5/2 0/1 2/1 3/1 1/1 4/1 6/1 8/1 0/2 0/3"));
    EXPECT_EQ(doc.Labels.Item(2).Caption, QStringLiteral("two"));
}

TEST(Queue, GrowsInStepsOfTwenty)
{
    FakePrinter printer;
    clsPrint doc(printer);
    // The slots exist before anything is added. The 21st line below no longer fits into 20 and
    // takes the capacity to 40, and the entries already stored must survive that growth.
    EXPECT_EQ(doc.PrintQueue().capacity(), 20);
    for (int i = 1; i <= 21; ++i)
        doc.Lines.Add(static_cast<float>(i));
    const clsQueue& queue = doc.PrintQueue();
    EXPECT_EQ(queue.capacity(), 40);
    EXPECT_EQ(queue.Item(1), QStringLiteral("2/1"));
    EXPECT_EQ(queue.Item(20), QStringLiteral("2/20"));
    EXPECT_EQ(queue.Item(21), QStringLiteral("2/21"));
    // Item() is bounded by the capacity, not by the count: slots 22 to 40 are unused and read as
    // empty text, while 41 and 0 lie outside and raise error 9.
    EXPECT_EQ(queue.Item(22), QString());
    EXPECT_EQ(queue.Item(40), QString());
    EXPECT_EQ(errorNumber([&] { (void)queue.Item(41); }), 9);
    EXPECT_EQ(errorNumber([&] { (void)queue.Item(0); }), 9);
}

// A signed 16-bit counter ends at 32767, so 40000 items would overflow it. Entry 32768 is the
// first whose position no longer fits.
TEST(Queue, CountsBeyondSixteenBits)
{
    FakePrinter printer;
    clsPrint doc(printer);
    for (int i = 0; i < 40000; ++i)
        doc.Labels.Add(QString());
    EXPECT_EQ(doc.Labels.count(), 40000);
    EXPECT_EQ(doc.PrintQueue().count(), 40000);
    EXPECT_EQ(doc.PrintQueue().Item(40000), QStringLiteral("5/40000"));
    EXPECT_EQ(doc.PrintQueue().Item(32768), QStringLiteral("5/32768"));
}

// Callers keep the reference that Add returns and set the attributes through it afterwards. A
// collection that moved its records while growing would leave that reference dangling; here the
// writes made after 1000 further tables must show up in Item(1).
TEST(Queue, ARecordStaysWhereAddPutIt)
{
    FakePrinter printer;
    clsPrint doc(printer);
    clsTableAttributes& first = doc.Tables.Add(CellArray(1, 1));
    for (int i = 0; i < 1000; ++i)
        doc.Tables.Add(CellArray(1, 1));
    first.KeepWithFollowing = true;
    first.Columns.Add(25, 32, 32);
    EXPECT_TRUE(doc.Tables.Item(1).KeepWithFollowing);
    EXPECT_EQ(doc.Tables.Item(1).Columns.Item(1).ColumnWidth, 25);
}

TEST(Items, StartWithTheirInitialValues)
{
    FakePrinter printer;
    clsPrint doc(printer);
    // CellArray takes the column first, then the row: three columns and two rows.
    CellArray cells(3, 2);
    cells(1, 1) = QStringLiteral("x");
    const clsTableAttributes& table = doc.Tables.Add(cells);
    EXPECT_TRUE(table.FirstRowIsTitle);
    EXPECT_TRUE(table.TitleFontBold);
    EXPECT_FLOAT_EQ(table.TitleHeight, 7);
    EXPECT_FLOAT_EQ(table.BodyHeight, 5.5f);
    EXPECT_EQ(table.TitleFontName, QStringLiteral("Arial"));
    EXPECT_EQ(table.BodyFontName, QStringLiteral("Arial"));
    EXPECT_FLOAT_EQ(table.TitleFontSize, 10);
    EXPECT_FLOAT_EQ(table.BodyFontSize, 10);
    // Not the number of columns in the cells: it stays 1 for an array of three. Columns is empty
    // too, because the widths come only from the caller's own Columns.Add calls.
    EXPECT_EQ(table.TotalColumns, 1);
    EXPECT_EQ(table.Columns.count(), 0);
    EXPECT_FLOAT_EQ(table.pZoom, 1);
    EXPECT_EQ(table.TextArray, cells);
    cells(1, 1) = QStringLiteral("changed");
    EXPECT_EQ(doc.Tables.Item(1).TextArray.at(1, 1), QStringLiteral("x")); // a copy

    EXPECT_TRUE(doc.Images.Add(nullptr).Line);
    const clsRectangleAttributes& rectangle = doc.Rectangles.Add();
    EXPECT_EQ(rectangle.FillStyle, 1);
    EXPECT_EQ(rectangle.BorderWidth, 1);
    const clsLabelAttributes& label = doc.Labels.Add(QStringLiteral("a"));
    EXPECT_EQ(label.FillStyle, 1);
    EXPECT_EQ(label.BorderWidth, 0);
    EXPECT_EQ(label.FontName, QStringLiteral("Arial"));
    EXPECT_FLOAT_EQ(label.FontSize, 10);
    const clsLabelExAttributes& labelEx = doc.LabelsEx.Add(QStringLiteral("b"));
    EXPECT_FLOAT_EQ(labelEx.CharHeight, 10);
    const clsPageMarkAttributes& mark = doc.PageMarks.Add(QStringLiteral("PM1"));
    EXPECT_EQ(mark.Caption, QStringLiteral("PM1"));
    // Pages count from 1, so 0 stands for no page.
    EXPECT_EQ(mark.Page, 0);
    EXPECT_EQ(mark.Tag, QStringLiteral("PageMark"));
}

// Unlike the queue, these collections are bounded by their count: with one label, index 2 already
// raises the error, and an empty collection raises it at 1.
TEST(Items, OutOfRangeIndexesRaiseErrorNine)
{
    FakePrinter printer;
    clsPrint doc(printer);
    doc.Labels.Add(QString());
    EXPECT_EQ(errorNumber([&] { (void)doc.Labels.Item(2); }), 9);
    EXPECT_EQ(errorNumber([&] { (void)doc.Labels.Item(0); }), 9);
    EXPECT_EQ(errorNumber([&] { (void)doc.Repeats.Item(1); }), 9);
    clsColumns columns;
    EXPECT_EQ(errorNumber([&] { (void)columns.Item(1); }), 9);
    CellArray cells(2, 2);
    // Column 3 of two: writing outside the array raises the error, where at() below only reads.
    EXPECT_EQ(errorNumber([&] { cells(3, 1) = QString(); }), 9);
    EXPECT_EQ(cells.at(3, 1), QString()); // reading outside gives the empty text
}

TEST(Repeats, ApplyTheirDefaultsAndStayOutOfTheQueue)
{
    FakePrinter printer;
    clsPrint doc(printer);
    doc.Repeats.AddRectangle(0, 0, 0, 0, 10, 10);
    doc.Repeats.AddLabel(QStringLiteral("p &[Page]"));
    doc.Repeats.AddLabel(QStringLiteral("x"), 0, 0, 1, 1, false, 0, 0, QStringLiteral("Times New Roman"), 8);
    // Three sizes show the rule for lines: 0 is replaced by 1, while 3 and the negative -2 are
    // kept as given.
    doc.Repeats.AddLine(0, 0, 10, 0, 0);
    doc.Repeats.AddLine(0, 0, 10, 0, 3);
    doc.Repeats.AddLine(0, 0, 10, 0, -2);
    doc.Repeats.AddPoint({QPointF(1, 2)}, 0);
    doc.Repeats.AddLabelEx(QStringLiteral("e"));
    doc.Repeats.AddImage(nullptr, 1, 2);
    EXPECT_EQ(doc.PrintQueue().count(), 0);
    // Repeats holds every kind in one collection, so the positions below follow the order of the
    // calls above. std::get throws when the item at a position is of another kind.
    ASSERT_EQ(doc.Repeats.count(), 9);

    EXPECT_EQ(std::get<clsRectangleAttributes>(doc.Repeats.Item(1)).BorderWidth, 1);
    const auto& label = std::get<clsLabelAttributes>(doc.Repeats.Item(2));
    EXPECT_EQ(label.FontName, QStringLiteral("Arial"));
    EXPECT_FLOAT_EQ(label.FontSize, 10);
    const auto& times = std::get<clsLabelAttributes>(doc.Repeats.Item(3));
    EXPECT_EQ(times.FontName, QStringLiteral("Times New Roman"));
    EXPECT_FLOAT_EQ(times.FontSize, 8);
    EXPECT_EQ(std::get<clsLineAttributes>(doc.Repeats.Item(4)).Size, 1);
    EXPECT_EQ(std::get<clsLineAttributes>(doc.Repeats.Item(5)).Size, 3);
    EXPECT_EQ(std::get<clsLineAttributes>(doc.Repeats.Item(6)).Size, -2);
    EXPECT_EQ(std::get<clsPointAttributes>(doc.Repeats.Item(7)).Size, 1);
    const auto& labelEx = std::get<clsLabelExAttributes>(doc.Repeats.Item(8));
    EXPECT_EQ(labelEx.FontName, QStringLiteral("Arial"));
    // LabelsEx.Add starts with a height of 10; AddLabelEx without a height keeps 0, though the
    // font name does get its default.
    EXPECT_FLOAT_EQ(labelEx.CharHeight, 0); // stored as given
    EXPECT_TRUE(std::get<clsImageAttributes>(doc.Repeats.Item(9)).Line);
}

} // namespace
