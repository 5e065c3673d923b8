// What ends a page and goes along with what starts the next: a page's kept
// end (the headings, column titles and table part it ends with, and the page
// marks among and after them) read, measured and moved whole to the top of
// the next page, as both a table and a picture that keep with it move it;
// and every kind of a page's end (a table's, a picture's, headings) moved
// by the one move.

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
    item.Right = 100;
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

clsImageAttributes picture(float top, float height)
{
    clsImageAttributes item;
    item.Top = top;
    item.Width = 40;
    item.Height = height;
    return item;
}

float topOf(const PageItem& item)
{
    if (const auto* t = std::get_if<clsTableAttributes>(&item))
        return t->Top;
    if (const auto* l = std::get_if<clsLabelAttributes>(&item))
        return l->Top;
    if (const auto* i = std::get_if<clsImageAttributes>(&item))
        return i->Top;
    return -1;
}

// A run on page 2 of a document with the page marks PM1, PM2 and PM3, all
// on page 1 so far; the page before holds ‹previous›.
struct RunOnPageTwo {
    struct MarkedDocument {
        MarkedDocument()
        {
            for (const char* caption : {"PM1", "PM2", "PM3"})
                doc.PageMarks.Add(QString::fromLatin1(caption));
        }
        FakePrinter printer;
        clsPrint doc{printer};
    };
    explicit RunOnPageTwo(const Page& previous) : state(marked.doc, context, out)
    {
        out.markPages = {1, 1, 1};
        out.pages = {previous, Page{}};
        state.currentPage = 2;
    }
    Page& previous() { return out.pages[0]; }
    Page& current() { return out.pages[1]; }

    MarkedDocument marked;
    PageArray out;
    PaginationContext context;
    PaginationState state;
};

// The items moved from ‹previous› (from ‹first› on) to ‹current›: in their
// order, page marks on the new page, labels and tables as high as before.
void expectMovedWhole(const Page& previous, std::size_t first, const Page& current)
{
    ASSERT_EQ(current.size(), previous.size() - first);
    for (std::size_t i = 0; i < current.size(); ++i) {
        const PageItem& moved = current[i];
        const PageItem& before = previous[first + i];
        EXPECT_EQ(itemClassName(moved), itemClassName(before)) << "in their order";
        if (const auto* m = std::get_if<clsPageMarkAttributes>(&moved)) {
            EXPECT_EQ(m->Page, 2) << m->Caption.toStdString();
        }
        if (const auto* l = std::get_if<clsLabelAttributes>(&moved)) {
            const auto& was = std::get<clsLabelAttributes>(before);
            EXPECT_FLOAT_EQ(l->Bottom - l->Top, was.Bottom - was.Top);
        }
        if (const auto* t = std::get_if<clsTableAttributes>(&moved)) {
            EXPECT_FLOAT_EQ(t->CalculatedTableHeight, std::get<clsTableAttributes>(before).CalculatedTableHeight);
        }
    }
}

std::vector<float> topsOfAllButMarks(const Page& page)
{
    std::vector<float> tops;
    for (const PageItem& item : page)
        if (!std::holds_alternative<clsPageMarkAttributes>(item))
            tops.push_back(topOf(item));
    return tops;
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
        RunOnPageTwo run(c.previous);

        const std::optional<PageEnd> end = keptEndOf(run.previous());
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->first, c.first);
        const KeptEndHeights heights = keptEndHeights(run.previous(), *end);
        EXPECT_FLOAT_EQ(heights.lead, c.heights.lead);
        EXPECT_FLOAT_EQ(heights.columnTitles, c.heights.columnTitles);
        EXPECT_FLOAT_EQ(heights.table, c.heights.table);

        moveEnd(run.state, run.previous(), *end, 30);
        const float foot = heights.footBelow(30);
        EXPECT_FLOAT_EQ(foot, 30 + c.heights.lead + c.heights.columnTitles + c.heights.table);
        ASSERT_EQ(run.previous().size(), c.first);
        expectMovedWhole(c.previous, c.first, run.current());
        const auto& part = std::get<clsTableAttributes>(run.current()[*end->table - c.first]);
        EXPECT_FLOAT_EQ(part.Top + part.CalculatedTableHeight, foot) << "the table part ends at the foot";
        EXPECT_EQ(topsOfAllButMarks(run.current()), c.tops);
        EXPECT_EQ(run.out.markPages, c.markPages) << "the marks fall on the page they moved to";
    }
}

TEST(KeptItems, EveryKindOfAPagesEndMovesWholeToTheTopOfTheNextPageInOneMove)
{
    using Search = std::optional<PageEnd> (*)(const Page&);
    struct Case {
        const char* name;
        Page previous;
        Search search;
        std::optional<std::size_t> first; // the first item that moves; none: the page does not end so
        std::vector<float> tops;          // of the moved items at 30, page marks left out
        std::vector<qint32> markPages;    // of PM1, PM2, PM3 after the move
    };
    clsTableAttributes chartTitle = table(QStringLiteral("chart title"), 200, 8);
    chartTitle.KeepWithFollowing = true;
    const QString heading = itemtag::Heading;
    const Case cases[] = {
        {"a table's kept end: the headings keep their distance, the column titles and part stand below them",
         {label(QStringLiteral("text"), 20, 25), label(QStringLiteral("Node"), 200, 206, heading), mark(QStringLiteral("PM1")),
          label(QStringLiteral("Sub-node"), 210, 213, heading), table(QStringLiteral("titles"), 216, 6, itemtag::ColumnTitles),
          mark(QStringLiteral("PM2")), table(QStringLiteral("record"), 224, 30)},
         keptEndOf,
         1,
         {30, 40, 46, 52},
         {2, 2, 1}},
        {"a picture and the title kept with it, the marks before, between and after them along",
         {label(QStringLiteral("text"), 10, 15), mark(QStringLiteral("PM1")), chartTitle, mark(QStringLiteral("PM2")),
          picture(212, 50), mark(QStringLiteral("PM3"))},
         pictureEndOf,
         1,
         {30, 42},
         {2, 2, 2}},
        {"a picture alone", {label(QStringLiteral("text"), 10, 15), picture(100, 60)}, pictureEndOf, 1, {30}, {1, 1, 1}},
        {"headings, the marks between and after them along",
         {label(QStringLiteral("text"), 10, 15), mark(QStringLiteral("PM1")), label(QStringLiteral("Node"), 250, 256, heading),
          mark(QStringLiteral("PM2")), label(QStringLiteral("Sub-node"), 258, 262, heading), mark(QStringLiteral("PM3"))},
         trailingHeadingsOf,
         2,
         {30, 38},
         {1, 2, 2}},
        {"no table part at the end", {table(QStringLiteral("part"), 10, 20), picture(40, 50)}, keptEndOf, {}, {}, {}},
        {"no picture at the end", {picture(10, 50), table(QStringLiteral("part"), 70, 20)}, pictureEndOf, {}, {}, {}},
        {"headings that would leave their page empty",
         {label(QStringLiteral("Node"), 20, 26, heading), mark(QStringLiteral("PM1"))},
         trailingHeadingsOf,
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOnPageTwo run(c.previous);
        const std::optional<PageEnd> end = c.search(run.previous());
        ASSERT_EQ(end.has_value(), c.first.has_value());
        if (!end)
            continue;
        EXPECT_EQ(end->first, *c.first);
        const float headingsFootThere = headingsFoot(run.previous(), *end, 30);

        moveEnd(run.state, run.previous(), *end, 30);
        ASSERT_EQ(run.previous().size(), *c.first);
        expectMovedWhole(c.previous, *c.first, run.current());
        EXPECT_EQ(topsOfAllButMarks(run.current()), c.tops);
        EXPECT_EQ(run.out.markPages, c.markPages) << "the marks fall on the page they moved to";
        // Headings reach down to where they were measured to reach.
        float lowest = 30;
        for (const PageItem& item : run.current())
            if (const auto* l = std::get_if<clsLabelAttributes>(&item))
                lowest = std::max(lowest, l->Bottom);
        EXPECT_FLOAT_EQ(headingsFootThere, lowest);
    }
}

} // namespace
