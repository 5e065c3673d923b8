// What ends a page and goes along with what starts the next: a page's kept
// end (the headings, column titles and table part it ends with, and the page
// marks among and after them) read, measured and moved whole to the top of
// the next page, as both a table and a picture that keep with it move it.

#include "document/itemtags.h"
#include "document/printdocument.h"
#include "enginefakes.h"
#include "pagination/keptitems.h"
#include "pagination/paginationstate.h"
#include "pagination/paginator.h"

#include <gtest/gtest.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

clsLabelAttributes label(const QString& caption, float top, float bottom, const QString& tag = {})
{
    clsLabelAttributes item;
    item.Caption = caption;
    item.Top = top;
    item.Bottom = bottom;
    item.Tag = tag;
    return item;
}

clsTableAttributes table(const QString& text, float top, float height, const QString& tag = {})
{
    clsTableAttributes item;
    item.TextArray = cellsOfRows({text});
    item.Top = top;
    item.CalculatedTableHeight = height;
    item.Tag = tag;
    return item;
}

clsPageMarkAttributes mark(const QString& caption)
{
    clsPageMarkAttributes item;
    item.Caption = caption;
    item.Page = 1;
    return item;
}

float topOf(const PageItem& item)
{
    if (const auto* t = std::get_if<clsTableAttributes>(&item))
        return t->Top;
    if (const auto* l = std::get_if<clsLabelAttributes>(&item))
        return l->Top;
    return -1;
}

TEST(KeptItems, APagesKeptEndMovesWholeToTheTopOfTheNextPage)
{
    struct Case {
        const char* name;
        Page previous;
        std::size_t first;          // the first item that moves
        KeptEndHeights heights;     // lead, column titles, table part
        std::vector<float> tops;    // of the moved items, page marks left out
        std::vector<qint32> markPages; // of PM1, PM2, PM3 after the move
    };
    const Case cases[] = {
        {"headings, column titles and a record with the marks among them",
         {label(QStringLiteral("text"), 20, 25), label(QStringLiteral("Node"), 200, 206, itemtag::Heading),
          label(QStringLiteral("Sub-node"), 206, 209, itemtag::Heading), mark(QStringLiteral("PM1")),
          table(QStringLiteral("titles"), 212, 6, itemtag::ColumnTitles), mark(QStringLiteral("PM2")),
          table(QStringLiteral("record"), 218, 30), mark(QStringLiteral("PM3"))},
         1,
         {12, 6, 30},
         {30, 36, 42, 48},
         {2, 2, 2}},
        {"column titles and a record, the heading before them left",
         {label(QStringLiteral("Node"), 200, 206, itemtag::Heading), label(QStringLiteral("text"), 207, 210),
          table(QStringLiteral("titles"), 212, 6, itemtag::ColumnTitles), table(QStringLiteral("record"), 218, 30)},
         2,
         {0, 6, 30},
         {30, 36},
         {1, 1, 1}},
        {"a table part alone, the marks after it along",
         {table(QStringLiteral("before"), 10, 200), table(QStringLiteral("part"), 210, 40), mark(QStringLiteral("PM1"))},
         1,
         {0, 0, 40},
         {30},
         {2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer;
        clsPrint doc(printer);
        for (const char* caption : {"PM1", "PM2", "PM3"})
            doc.PageMarks.Add(QString::fromLatin1(caption));
        PageArray out;
        out.markPages = {1, 1, 1};
        PaginationContext context;
        PaginationState state(doc, context, out);
        out.pages = {c.previous, Page{}};
        state.currentPage = 2;

        const KeptEnd end = keptEndOf(out.pages[0]);
        ASSERT_TRUE(end.table.has_value());
        EXPECT_EQ(end.first, c.first);
        const KeptEndHeights heights = keptEndHeights(out.pages[0], end);
        EXPECT_FLOAT_EQ(heights.lead, c.heights.lead);
        EXPECT_FLOAT_EQ(heights.header, c.heights.header);
        EXPECT_FLOAT_EQ(heights.table, c.heights.table);

        const float foot = moveKeptEnd(state, out.pages[0], end, 30);
        EXPECT_FLOAT_EQ(foot, 30 + c.heights.lead + c.heights.header + c.heights.table);
        ASSERT_EQ(out.pages[0].size(), c.first);
        ASSERT_EQ(out.pages[1].size(), c.previous.size() - c.first);
        std::vector<float> tops;
        for (std::size_t i = 0; i < out.pages[1].size(); ++i) {
            const PageItem& moved = out.pages[1][i];
            EXPECT_EQ(itemClassName(moved), itemClassName(c.previous[c.first + i])) << "in their order";
            if (const auto* m = std::get_if<clsPageMarkAttributes>(&moved))
                EXPECT_EQ(m->Page, 2) << m->Caption.toStdString();
            else
                tops.push_back(topOf(moved));
            // A heading keeps its height.
            if (const auto* l = std::get_if<clsLabelAttributes>(&moved)) {
                const auto& before = std::get<clsLabelAttributes>(c.previous[c.first + i]);
                EXPECT_FLOAT_EQ(l->Bottom - l->Top, before.Bottom - before.Top);
            }
        }
        EXPECT_EQ(tops, c.tops);
        EXPECT_EQ(out.markPages, c.markPages) << "the marks fall on the page they moved to";
    }
}

} // namespace
