// Randomised pagination: thousands of documents made from fixed seeds, with
// labels, lines, rectangles, pictures, page breaks, page marks and tables of
// every kind report generation writes (title rows, wrapped and multi-line
// cells carried over pages, column blocks, rows side by side, minimum rows,
// question texts that must not be cut short, tables kept with what follows,
// column titles), at any page setup and row sizes that fit a page. Every
// document is checked page by page:
//
//   - every item paints inside the text area of its page, and every text
//     shows whole in its box (columns of blocks too wide for the page give
//     way and their cells wrap);
//   - every line of every table row (a token in column 1), every label and
//     every picture stands on the pages once and in the order it was added;
//   - the items of a page stand one below the other: nothing is painted
//     over what was placed before it;
//   - every page, and every part of a table, brings something of its own.
//
// A failure names the seed of its document.

#include "document/itemtags.h"
#include "document/printdocument.h"
#include "document/tablegeometry.h"
#include "document/textlayout.h"
#include "enginefakes.h"
#include "pagechecks.h"
#include "pagination/paginator.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

constexpr int kDocuments = 2000;
constexpr float kTokenWidth = 22; // mm: a column that holds a token on one line
constexpr double kTolerance = 0.001; // mm; positions are single precision
const QString kRowEnd = QStringLiteral("end of row"); // stands with the last piece of a row

class Dice {
public:
    explicit Dice(quint32 seed) : m_engine(seed) {}
    // A whole number from ‹low› to ‹high›, both included.
    int between(int low, int high) { return low + static_cast<int>(m_engine() % static_cast<quint32>(high - low + 1)); }
    float between(float low, float high) { return low + (high - low) * static_cast<float>(m_engine() % 10001) / 10000.0f; }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <class T>
    const T& oneOf(std::initializer_list<T> values)
    {
        return values.begin()[between(0, static_cast<int>(values.size()) - 1)];
    }

private:
    std::mt19937 m_engine;
};

// What a document must show, in the order it was added.
struct Expected {
    std::map<int, QStringList> tokens; // per table: the lines of column 1
    std::map<int, bool> columnBlocks;  // per table: it may repeat its rows in blocks
    QStringList labels;
    std::vector<const QImage*> pictures;
    std::map<qint32, int> contentsMarks; // page mark (1-based) → the table it stands before
};

class RandomDocument {
public:
    RandomDocument(quint32 seed, clsPrint& doc, Expected& expected) : m_dice(seed), m_doc(doc), m_expected(expected) {}

    void build()
    {
        m_doc.setTopMargin(m_dice.between(5.0f, 40.0f));
        m_doc.setBottomMargin(m_dice.between(5.0f, 40.0f));
        m_doc.setLeftMargin(m_dice.between(5.0f, 25.0f));
        m_doc.setRightMargin(m_dice.between(5.0f, 25.0f));
        m_textWidth = m_doc.PrintableWidth() - m_doc.LeftMargin() - m_doc.RightMargin();
        m_usable = m_doc.PrintableHeight() - m_doc.TopMargin() - m_doc.BottomMargin();
        addLabel(); // the document prints something
        const int items = m_dice.between(3, 30);
        for (int i = 0; i < items; ++i)
            addItem();
    }

private:
    void addItem()
    {
        const int kind = m_dice.between(1, 100);
        if (kind <= 18)
            addLabel();
        else if (kind <= 22)
            m_doc.LabelsEx.Add(QString(), 0, 0, m_textWidth, 1.0f); // a spacer
        else if (kind <= 26)
            m_doc.Lines.Add(0, m_dice.between(0.0f, 3.0f), m_dice.between(10.0f, m_textWidth), m_dice.between(3.0f, 30.0f));
        else if (kind <= 30)
            m_doc.Rectangles.Add(0, m_dice.between(0.0f, 3.0f), m_dice.between(10.0f, m_textWidth),
                                 m_dice.between(3.0f, 50.0f));
        else if (kind <= 37)
            addPicture();
        else if (kind <= 41)
            m_doc.PageBreaks.Add();
        else if (kind <= 46)
            m_doc.PageMarks.Add(QStringLiteral("PM%1").arg(m_doc.PageMarks.count() + 1));
        else
            addTable();
    }

    void addLabel()
    {
        const QString caption = QStringLiteral("L%1").arg(m_expected.labels.size() + 1);
        m_expected.labels << caption;
        const float top = m_dice.between(0.0f, 5.0f);
        const float height = m_dice.chance(10) ? m_dice.between(0.5f * m_usable, m_usable - top) : m_dice.between(1.0f, 40.0f);
        m_doc.Labels.Add(caption, 0, top, std::min(60.0f, m_textWidth), top + height);
    }

    void addPicture()
    {
        const float width = m_dice.between(10.0f, std::min(120.0f, m_textWidth));
        const float height = m_dice.between(5.0f, std::min(150.0f, m_usable));
        auto image = std::make_shared<QImage>(8, 8, QImage::Format_RGB32);
        image->fill(Qt::gray);
        m_expected.pictures.push_back(image.get());
        if (m_dice.chance(40)) {
            // A title kept with its picture, as stored graphs print.
            CellArray title(3, 1);
            title(1, 1) = QStringLiteral("Graph title");
            title(3, 1) = kRowEnd;
            clsTableAttributes& t = m_doc.Tables.Add(title);
            t.FirstRowIsTitle = false;
            t.KeepWithFollowing = true;
            t.BodyHeight = m_dice.between(3.0f, 10.0f);
            t.Columns.Add(std::min(80.0f, m_textWidth));
            t.Columns.Add(0);
        }
        m_doc.Images.Add(image, m_dice.between(0.0f, m_textWidth - width), m_dice.between(0.0f, 4.0f), width, height);
    }

    // Lines of a cell joined by any kind of line break.
    QString joined(const QStringList& lines)
    {
        QString text;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                text += QString::fromLatin1(m_dice.oneOf<const char*>({"\r\n", "\r\n", "\n", "\r"}));
            text += lines[i];
        }
        return text;
    }

    QString words(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QString::fromLatin1(m_dice.oneOf<const char*>({"Wie", "zufrieden", "sind", "Sie", "mit", "Ihrer",
                                                                  "Arbeit", "well-known", "und", "Einkommen"}));
        return list.join(QLatin1Char(' '));
    }

    // Column titles kept with the table after them, as reports print them
    // before each variable; they go along to the next page when not a row
    // of that table fits below them. Half of them are followed by a contents
    // entry's page mark, as when the report has a table of contents.
    void addColumnTitles(int table)
    {
        CellArray cells(4, 1);
        cells(1, 1) = QStringLiteral("Variable %1").arg(table);
        cells(2, 1) = QStringLiteral("Label\r\nQuestion text");
        cells(4, 1) = kRowEnd;
        clsTableAttributes& t = m_doc.Tables.Add(cells, 0, m_dice.between(0.0f, 5.0f));
        t.FirstRowIsTitle = false;
        t.SupportsLineBreaks = true;
        t.BodyHeight = m_dice.between(3.0f, 8.0f);
        t.Tag = itemtag::ColumnTitles;
        t.KeepWithFollowing = true;
        t.Columns.Add(kTokenWidth);
        t.Columns.Add(std::min(60.0f, m_textWidth - kTokenWidth));
        t.Columns.Add(0);
        if (m_dice.chance(50)) {
            clsPageMarkAttributes& mark = m_doc.PageMarks.Add(QStringLiteral("PM%1").arg(m_doc.PageMarks.count() + 1));
            mark.Tag = itemtag::PageMark;
            m_expected.contentsMarks[m_doc.PageMarks.count()] = table;
        }
    }

    void addTable()
    {
        if (m_dice.chance(10))
            addColumnTitles(m_tables + 1);
        const int id = ++m_tables;
        clsTableAttributes config;
        config.FirstRowIsTitle = m_dice.chance(60);
        config.SecondRowIsTitle = config.FirstRowIsTitle && m_dice.chance(25);
        config.SupportsLineBreaks = m_dice.chance(55);
        config.SupportsColumnBreaks = m_dice.chance(15);
        config.TitleHeight = m_dice.between(3.0f, 12.0f);
        config.BodyHeight = m_dice.between(3.0f, 12.0f);
        config.TotalColumns = config.SupportsColumnBreaks || m_dice.chance(85) ? 1 : m_dice.between(2, 3);

        // Column widths: column 1 holds the tokens; a block of columns 1,
        // 2 and any other one always fits beside each other.
        // A fixed break shows columns 1 and 2 and the next break + 1 columns
        // side by side, which must fit: the caller chooses the break.
        const float room = (m_textWidth - 10) / static_cast<float>(config.TotalColumns) - 4;
        const int most = std::max(1, static_cast<int>(room / kTokenWidth));
        if (config.SupportsColumnBreaks && m_dice.chance(30))
            config.ColumnBreakFix = m_dice.between(2, std::max(2, most - 3));
        const int columns = config.SupportsColumnBreaks ? m_dice.between(3, 8) : m_dice.between(1, std::min(4, most));
        const float blockColumns = config.ColumnBreakFix > 0 ? static_cast<float>(config.ColumnBreakFix + 3) : 3.0f;
        // A third of the tables in column blocks have columns wider than a
        // block may be: they give way to fit.
        const bool tooWide = config.SupportsColumnBreaks && m_dice.chance(35);
        std::vector<float> widths;
        for (int c = 1; c <= columns; ++c) {
            const float widest = tooWide                       ? room
                                 : config.SupportsColumnBreaks ? room / blockColumns
                                                               : room / static_cast<float>(columns);
            widths.push_back(m_dice.between(kTokenWidth, std::max(kTokenWidth, widest)));
        }

        const int titleRows = config.FirstRowIsTitle ? (config.SecondRowIsTitle ? 2 : 1) : 0;
        const int bodyRows = m_dice.chance(5) ? 0 : m_dice.oneOf({m_dice.between(1, 3), m_dice.between(1, 12), m_dice.between(10, 90)});
        const int tallLines = std::max(1, static_cast<int>(m_usable / config.BodyHeight) - 3 * titleRows - 1);
        // Each body row carries a mark in its second entry after the data
        // columns, which travels with the last piece of a cut row.
        CellArray cells(columns + 2, titleRows + bodyRows);
        QStringList& tokens = m_expected.tokens[id];
        m_expected.columnBlocks[id] = config.SupportsColumnBreaks;
        for (int r = 1; r <= titleRows; ++r)
            for (int c = 1; c <= columns; ++c)
                cells(c, r) = r == 1 ? QStringLiteral("Title %1").arg(c) : QStringLiteral("Sub %1").arg(c);
        for (int r = 1; r <= bodyRows; ++r) {
            const int row = titleRows + r;
            int lines = 1;
            if (config.SupportsLineBreaks)
                lines = m_dice.chance(15) ? m_dice.between(1, tallLines) : m_dice.between(1, 3);
            QStringList column1;
            for (int l = 1; l <= lines; ++l)
                column1 << QStringLiteral("t%1r%2l%3").arg(id).arg(r).arg(l);
            tokens << column1;
            cells(1, row) = joined(column1);
            for (int c = 2; c <= columns; ++c) {
                if (config.SupportsLineBreaks && m_dice.chance(30))
                    cells(c, row) = words(m_dice.between(1, 30)); // wrapped to its column
                else if (config.SupportsLineBreaks && m_dice.chance(20))
                    cells(c, row) = joined(QStringList(m_dice.between(1, std::min(tallLines, 8)), QStringLiteral("x")));
                else
                    cells(c, row) = QString::number(m_dice.between(0, 999));
            }
            if (m_dice.chance(50))
                cells(columns + 1, row) = QStringLiteral("1,0,12632256,0");
            cells(columns + 2, row) = kRowEnd;
        }

        clsTableAttributes& t = m_doc.Tables.Add(cells, m_dice.between(0.0f, 10.0f), m_dice.between(0.0f, 3.0f),
                                                 m_dice.between(0, 3), m_dice.between(0.0f, 1.0f));
        t.FirstRowIsTitle = config.FirstRowIsTitle;
        t.SecondRowIsTitle = config.SecondRowIsTitle;
        t.SupportsLineBreaks = config.SupportsLineBreaks;
        t.SupportsColumnBreaks = config.SupportsColumnBreaks;
        t.TitleHeight = config.TitleHeight;
        t.BodyHeight = config.BodyHeight;
        t.TotalColumns = config.TotalColumns;
        t.ColumnSpacing = 2;
        t.ColumnBreakFix = config.ColumnBreakFix;
        t.AddCont = m_dice.chance(30);
        if (m_dice.chance(30))
            t.MinRowsOnPage = m_dice.between(1, 6);
        if (t.SupportsLineBreaks && m_dice.chance(30))
            t.MinRowsQT = m_dice.between(1, 8);
        t.KeepWithFollowing = m_dice.chance(30);
        for (float width : widths)
            t.Columns.Add(width, 0, 32);
        t.Columns.Add(0);
    }

    Dice m_dice;
    clsPrint& m_doc;
    Expected& m_expected;
    float m_textWidth = 0;
    float m_usable = 0;
    int m_tables = 0;
};

const QRegularExpression& tokenPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^t(\\d+)r\\d+l\\d+$"));
    return pattern;
}

// The tokens of a part's body rows, and whether any of its body cells holds
// a text at all.
struct PartRows {
    int table = 0;
    QStringList tokens;
    bool anyText = false;
};

PartRows rowsOf(const clsTableAttributes& part)
{
    PartRows rows;
    for (qint32 r = titleRowCount(part) + 1; r <= part.TextArray.rows(); ++r) {
        for (qint32 c = 1; c < part.Columns.count(); ++c)
            rows.anyText = rows.anyText || (part.Columns.Item(c).ColumnWidth > 0 && !part.TextArray.at(c, r).isEmpty());
        for (const QString& line : splitLines(part.TextArray.at(1, r))) {
            const QRegularExpressionMatch token = tokenPattern().match(line);
            if (!token.hasMatch())
                continue;
            rows.table = token.captured(1).toInt();
            rows.tokens << line;
        }
    }
    return rows;
}

// Column titles and their records: the title row stands whole, on the page
// where the first part of its table stands (the next item that leaves ink);
// a contents entry's page mark between them falls on that page too.
QStringList columnTitleProblems(const PageArray& pages, const Expected& expected, const PageExtents& extents)
{
    static const QRegularExpression titles(QStringLiteral("^Variable (\\d+)$"));
    const std::vector<ItemOnPage> placed = itemsOnPages(pages, extents);
    const auto nextInkedPage = [&](std::size_t from) {
        const ItemOnPage* next = nextInked(placed, from);
        return next ? next->page : 0;
    };
    const auto hasRows = [&](int table) {
        const auto found = expected.tokens.find(table);
        return found != expected.tokens.end() && !found->second.isEmpty();
    };
    QStringList problems;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const qint32 page = placed[k].page;
        if (const auto* part = std::get_if<clsTableAttributes>(placed[k].item);
            part && part->Tag == itemtag::ColumnTitles) {
            const QRegularExpressionMatch match = titles.match(part->TextArray.at(1, 1));
            const QString row = part->TextArray.at(2, 1);
            if (!match.hasMatch() || !row.contains(QLatin1String("Label")) || !row.contains(QLatin1String("Question")))
                problems << QStringLiteral("page %1: a column-title row cut: %2|%3").arg(page).arg(part->TextArray.at(1, 1), row);
            else if (hasRows(match.captured(1).toInt()) && nextInkedPage(k) != page)
                problems << QStringLiteral("the column titles of table %1 stand on page %2, its first part on page %3")
                                .arg(match.captured(1))
                                .arg(page)
                                .arg(nextInkedPage(k));
        } else if (const auto* mark = std::get_if<clsPageMarkAttributes>(placed[k].item)) {
            const qint32 index = mark->Caption.mid(2).toInt();
            const auto table = expected.contentsMarks.find(index);
            if (table == expected.contentsMarks.end() || !hasRows(table->second))
                continue;
            const qint32 markPage = pages.markPages.at(static_cast<std::size_t>(index - 1));
            if (nextInkedPage(k) != markPage)
                problems << QStringLiteral("the page mark before table %1 gives page %2, its first part stands on page %3")
                                .arg(table->second)
                                .arg(markPage)
                                .arg(nextInkedPage(k));
        }
    }
    return problems;
}

// The lines of a cell that hold text.
qint32 linesWithText(const QString& cell)
{
    qint32 lines = 0;
    for (const QString& line : splitLines(cell))
        lines += line.trimmed().isEmpty() ? 0 : 1;
    return lines;
}

// The lines with text of the last row of every placed part, counted over
// the column blocks that show the part's rows (each holds its own columns):
// a further block follows the one before it with the same rows and the
// columns right of its own.
std::map<const clsTableAttributes*, qint32> lastRowLines(const PageArray& pages)
{
    std::map<const clsTableAttributes*, qint32> lines;
    std::vector<const clsTableAttributes*> blocks;
    const auto endPart = [&] {
        qint32 most = 0;
        for (const clsTableAttributes* block : blocks)
            for (qint32 c = 1; c < block->Columns.count(); ++c)
                most = std::max(most, linesWithText(block->TextArray.at(c, block->TextArray.rows())));
        for (const clsTableAttributes* block : blocks)
            lines[block] = most;
        blocks.clear();
    };
    const auto continues = [](const clsTableAttributes& block, const clsTableAttributes& before) {
        const qint32 rows = block.TextArray.rows();
        return block.QueuedColumns.size() > 2 && !before.QueuedColumns.empty() && rows == before.TextArray.rows()
               && block.QueuedColumns[2] > before.QueuedColumns.back()
               && block.TextArray.at(1, rows) == before.TextArray.at(1, rows);
    };
    for (qint32 page = 1; page <= pages.count(); ++page)
        for (const PageItem& item : pages.page(page))
            if (const auto* part = std::get_if<clsTableAttributes>(&item)) {
                if (blocks.empty() || !continues(*part, *blocks.back()))
                    endPart();
                blocks.push_back(part);
            }
    endPart();
    return lines;
}

// A row is cut only with more than one line of it on the page before, unless
// it begins that page: a name beside empty cells, or one line of a row, never
// stands at a page's foot with the rest of the row on the next page.
QStringList cutRowProblems(const PageArray& pages, const PageExtents& extents)
{
    const std::map<const clsTableAttributes*, qint32> partLines = lastRowLines(pages);
    QStringList problems;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const Page& items = pages.page(page);
        bool inkAbove = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto* part = std::get_if<clsTableAttributes>(&items[i]);
            const bool inked = extents[static_cast<std::size_t>(page - 1)][i].inked.has_value();
            if (part && inkAbove && part->TextArray.rows() > titleRowCount(*part)) {
                const qint32 data = part->Columns.count() - 1;
                const qint32 last = part->TextArray.rows();
                if (part->TextArray.columns() >= data + 2 && part->TextArray.at(data + 2, last).isEmpty()) {
                    // Columns a column block does not show stand in the other blocks of its rows.
                    const qint32 lines = partLines.at(part);
                    if (lines <= 1)
                        problems << QStringLiteral("page %1: a row cut with %2 line(s) of it at the foot: %3")
                                        .arg(page)
                                        .arg(lines)
                                        .arg(part->TextArray.at(1, last));
                }
            }
            inkAbove = inkAbove || inked;
        }
    }
    return problems;
}

// What is wrong with the pages of a document; empty when nothing is.
QStringList problemsOf(const clsPrint& doc, const PageArray& pages, const Expected& expected, const TextMeasurer& measurer)
{
    const PageExtents extents = paintedExtents(pages);
    QStringList problems = itemsOutsideTextArea(doc, pages, extents);
    problems << textsCutOff(pages, measurer);
    problems << cutRowProblems(pages, extents);
    for (qint32 page : pagesPrintingNothing(extents))
        problems << QStringLiteral("page %1 prints nothing of its own").arg(page);

    std::map<int, QStringList> tokens;
    std::map<int, QStringList> lastPart;
    QStringList labels;
    std::vector<const QImage*> pictures;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        double floor = doc.TopMargin() - kTolerance;
        const QImage* previousPicture = nullptr;
        float previousPictureTop = 0;
        const Page& items = pages.page(page);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const PageItem& item = items[i];
            const PaintedExtent& extent = extents[static_cast<std::size_t>(page - 1)][i];
            if (const auto* part = std::get_if<clsTableAttributes>(&item)) {
                const PartRows rows = rowsOf(*part);
                const bool repeatedBlock = rows.table > 0 && expected.columnBlocks.at(rows.table)
                                           && lastPart[rows.table] == rows.tokens;
                const bool titlesOnly = titleRowCount(*part) == part->TextArray.rows();
                if (!repeatedBlock && !titlesOnly && !rows.anyText && !part->TextArray.allEmpty())
                    problems << QStringLiteral("page %1: a part of table %2 without rows of its own")
                                    .arg(page)
                                    .arg(rows.table);
                if (!repeatedBlock && rows.table > 0) {
                    tokens[rows.table] << rows.tokens;
                    lastPart[rows.table] = rows.tokens;
                }
            } else if (const auto* label = std::get_if<clsLabelAttributes>(&item)) {
                labels << label->Caption;
            } else if (const auto* image = std::get_if<clsImageAttributes>(&item)) {
                pictures.push_back(image->Image.get());
                // Two pictures after one other item stand side by side.
                const bool besidePrevious = previousPicture && image->Top == previousPictureTop;
                previousPicture = image->Image.get();
                previousPictureTop = image->Top;
                if (besidePrevious)
                    continue;
            }
            if (!extent.painted)
                continue;
            if (extent.painted->top() < floor)
                problems << QStringLiteral("page %1: %2 at %3 mm paints over what stands above it down to %4 mm")
                                .arg(page)
                                .arg(itemClassName(item))
                                .arg(extent.painted->top(), 0, 'f', 2)
                                .arg(floor + kTolerance, 0, 'f', 2);
            if (extent.inked)
                floor = std::max(floor, extent.inked->bottom() - kTolerance);
        }
    }
    for (const auto& [table, expectedTokens] : expected.tokens) {
        const QStringList& shown = tokens[table];
        if (shown != expectedTokens) {
            qsizetype same = 0;
            while (same < shown.size() && same < expectedTokens.size() && shown[same] == expectedTokens[same])
                ++same;
            problems << QStringLiteral("table %1: %2 lines shown, %3 expected, first difference after %4 (shown %5)")
                            .arg(table)
                            .arg(shown.size())
                            .arg(expectedTokens.size())
                            .arg(same)
                            .arg(shown.mid(same, 3).join(QLatin1Char(',')));
        }
    }
    problems << columnTitleProblems(pages, expected, extents);
    if (labels != expected.labels)
        problems << QStringLiteral("labels shown: %1").arg(labels.join(QLatin1Char(',')));
    if (pictures != expected.pictures)
        problems << QStringLiteral("%1 pictures shown, %2 expected").arg(pictures.size()).arg(expected.pictures.size());
    return problems;
}

TEST(RandomPagination, EveryItemStandsInsideItsPageOnceAndInOrder)
{
    int failed = 0;
    for (quint32 seed = 1; seed <= kDocuments && failed < 5; ++seed) {
        FakePrinter printer;
        printer.unprintable = QSizeF(seed % 3 * 4.0, seed % 5 * 3.0);
        clsPrint doc(printer);
        Expected expected;
        RandomDocument(seed, doc, expected).build();
        FixedWidthMeasurer measurer(3.7);
        CollectingEvents events;
        PaginationContext context;
        context.metrics.PixelsPerMm = 10;
        context.metrics.PixelsPerPoint = 3;
        context.measurer = &measurer;
        context.events = &events;
        context.dialogLanguage = 1;
        const PageArray pages = Paginate(doc, context);
        QStringList problems;
        if (!pages.succeeded)
            problems << QStringLiteral("pagination did not succeed: ") + events.messages.join(QLatin1Char('|'));
        else
            problems = problemsOf(doc, pages, expected, measurer);
        if (!problems.isEmpty()) {
            ADD_FAILURE() << "seed " << seed << ": " << problems.mid(0, 6).join(QStringLiteral("\n  ")).toStdString()
                          << (failed == 0 ? "\n" + DumpPages(pages).toStdString() : std::string());
            ++failed;
        }
    }
}

} // namespace
