// The node tree of the structure reports, the walk from a start item, and the
// layout of the walked nodes: labels, connector lines, the level note and
// page breaks, with the numbers worked out from the layout rules.

#include "nodetree.h"
#include "reporttestsupport.h"
#include "structurereport.h"

#include "runtimeerror.h"

#include "document/textlayout.h"
#include "document/textmeasurer.h"
#include "pagechecks.h"
#include "pagination/paginator.h"
#include "reportframe.h"

#include <QRegularExpression>
#include <optional>

using namespace vty;
using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

QStringList ids(clsNodes& nodes)
{
    QStringList list;
    for (qint32 i = 1; i <= nodes.count(); ++i)
        list << nodes.Item(i).id + QLatin1Char(':') + QString::number(nodes.Item(i).Level);
    return list;
}

QString idOf(const clsNodeAttributes* node) { return node ? node->id : QStringLiteral("none"); }

TEST(NodeTree, SiblingsByOrderTiesInListOrderAndNoneIsLeftOut)
{
    clsNodes tree;
    tree.Add(QStringLiteral("p"), QStringLiteral("0"));
    tree.Add(QStringLiteral("x"), QStringLiteral("p"), 2);
    tree.Add(QStringLiteral("y"), QStringLiteral("p"), 1);
    tree.Add(QStringLiteral("z"), QStringLiteral("p"), 1);
    EXPECT_EQ(tree.ChildCount(QStringLiteral("p")), 3);
    EXPECT_EQ(idOf(tree.Child(QStringLiteral("p"))), QStringLiteral("y"));
    EXPECT_EQ(idOf(tree.NextSibling(QStringLiteral("y"))), QStringLiteral("z"));
    EXPECT_EQ(idOf(tree.NextSibling(QStringLiteral("z"))), QStringLiteral("x"));
    EXPECT_EQ(idOf(tree.NextSibling(QStringLiteral("x"))), QStringLiteral("none"));
    EXPECT_EQ(idOf(tree.Parent(QStringLiteral("z"))), QStringLiteral("p"));
    EXPECT_EQ(idOf(tree.Parent(QStringLiteral("nosuch"))), QStringLiteral("none"));
    // Records handed out are the list's own.
    tree.Child(QStringLiteral("p"))->Level = 7;
    EXPECT_EQ(tree.Item(3).Level, 7);
}

TEST(NodeTree, EmptyListsDuplicatesNoParentAndDefaults)
{
    clsNodes empty;
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.ChildCount(QStringLiteral("0")), 0);
    EXPECT_EQ(empty.Node(QStringLiteral("0")), nullptr);
    EXPECT_EQ(empty.Parent(QStringLiteral("0")), nullptr);
    EXPECT_EQ(empty.Child(QStringLiteral("0")), nullptr);
    EXPECT_EQ(empty.NextSibling(QStringLiteral("0")), nullptr);
    try {
        empty.Item(1);
        ADD_FAILURE() << "no error for an index out of range";
    } catch (const ui::RuntimeError& e) {
        EXPECT_EQ(e.number(), 9);
    }

    clsNodes tree;
    const clsNodeAttributes& added = tree.Add(QStringLiteral("a"), QStringLiteral("-1"));
    EXPECT_EQ(added.order, 0);
    EXPECT_EQ(added.Name, QString());
    EXPECT_EQ(added.VarCount, 0);
    tree.Add(QStringLiteral("-1"), QStringLiteral("0"));
    tree.Add(QStringLiteral("b"), QStringLiteral("-1"), 1);
    // A parent id of -1 means no parent, even when a node has the id -1.
    EXPECT_EQ(tree.Parent(QStringLiteral("a")), nullptr);
    EXPECT_EQ(tree.NextSibling(QStringLiteral("a")), nullptr);
    // Two records with one id: the earlier one counts.
    tree.Add(QStringLiteral("a"), QStringLiteral("0"), 5, QStringLiteral("second"));
    EXPECT_EQ(tree.Node(QStringLiteral("a"))->Name, QString());
}

clsNodes sampleTree()
{
    // 1 ─┬─ 2 ─── 4
    //    └─ 3
    // 5 (a second root of 0)
    clsNodes tree;
    tree.Add(QStringLiteral("1"), QStringLiteral("0"), 1, QStringLiteral("Eins"), QStringLiteral("One"), 3);
    tree.Add(QStringLiteral("2"), QStringLiteral("1"), 1, QStringLiteral("Zwei"), QStringLiteral("Two"), 2);
    tree.Add(QStringLiteral("3"), QStringLiteral("1"), 2, QStringLiteral("Drei"), QStringLiteral("Three"), 0);
    tree.Add(QStringLiteral("4"), QStringLiteral("2"), 1, QStringLiteral("Vier"), QStringLiteral("Four"), 1);
    tree.Add(QStringLiteral("5"), QStringLiteral("0"), 2, QStringLiteral("Fünf"), QStringLiteral("Five"), 0);
    return tree;
}

TEST(StructureWalk, FromANodeFromAParentIdAndWithADepthLimit)
{
    struct Case {
        const char* start;
        qint32 maxLevels;
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        {"1", 0, {"1:1", "2:2", "4:3", "3:2"}},
        {"0", 0, {"1:1", "2:2", "4:3", "3:2", "5:1"}},
        {"0", 2, {"1:1", "2:2", "3:2", "5:1"}},
        {"2", 1, {"2:1"}},
        {"3", 0, {"3:1"}},
        {"9", 0, {}},
    };
    for (const Case& c : cases) {
        clsNodes tree = sampleTree();
        clsNodes walked = WalkStructure(tree, QString::fromLatin1(c.start), c.maxLevels);
        QStringList expected;
        for (const char* id : c.expected)
            expected << QString::fromLatin1(id);
        EXPECT_EQ(ids(walked), expected) << c.start << " " << c.maxLevels;
    }
}

TEST(StructureWalk, ADamagedTreeDoesNotLoop)
{
    clsNodes tree;
    tree.Add(QStringLiteral("a"), QStringLiteral("b"));
    tree.Add(QStringLiteral("b"), QStringLiteral("a"));
    clsNodes walked = WalkStructure(tree, QStringLiteral("a"), 0);
    EXPECT_EQ(ids(walked), (QStringList{QStringLiteral("a:1"), QStringLiteral("b:2")}));
}

// A printer whose sheet is printable on 190 x 280 mm.
class FixedPrinter : public PrinterBackend {
public:
    qint32 orientation() const override { return 1; }
    qint32 paperSize() const override { return 9; }
    qint32 copies() const override { return 1; }
    bool setOrientation(qint32) override { return true; }
    bool setPaperSize(qint32) override { return true; }
    std::optional<QSizeF> paperSizeMm() const override { return QSizeF(210, 297); }
    std::optional<QSizeF> printableSizeMm() const override { return QSizeF(210, 280); }
};

clsPrint& structureDocument(FixedPrinter& printer, std::unique_ptr<clsPrint>& holder)
{
    holder = std::make_unique<clsPrint>(printer);
    holder->setTopMargin(30);
    holder->setBottomMargin(15);
    holder->setLeftMargin(10);
    holder->setRightMargin(10);
    return *holder;
}

StructureRequest request(ContentLanguage language = ContentLanguage::Original)
{
    StructureRequest r;
    r.fontSize = 10;
    r.lineStep = 5;
    r.contentLanguage = language;
    return r;
}

QString lineText(const clsLineAttributes& l)
{
    return QStringLiteral("%1,%2-%3,%4").arg(l.X1).arg(l.Y1).arg(l.X2).arg(l.Y2);
}

TEST(StructureLayout, LabelsAndConnectorLines)
{
    FixedPrinter printer;
    std::unique_ptr<clsPrint> holder;
    clsPrint& document = structureDocument(printer, holder);
    clsNodes tree = sampleTree();
    clsNodes walked = WalkStructure(tree, QStringLiteral("0"), 0);
    StructureRequest r = request();
    r.showVarCounts = true;
    LayoutStructure(document, walked, r);
    // h = 5; the text width is 210 - 20 = 190. Rows at y = 5, 10, 15, 20, 25.
    ASSERT_EQ(document.LabelsEx.count(), 5);
    const clsLabelExAttributes& first = document.LabelsEx.Item(1);
    EXPECT_EQ(first.Caption, QStringLiteral("Eins (3)"));
    EXPECT_FLOAT_EQ(first.Left, 5);
    EXPECT_FLOAT_EQ(first.Top, 5);
    EXPECT_FLOAT_EQ(first.Right, 190);
    EXPECT_FLOAT_EQ(first.Bottom, 10);
    EXPECT_TRUE(first.PositionIsAbsolute);
    EXPECT_FLOAT_EQ(first.CharHeight, 10);
    EXPECT_FLOAT_EQ(first.CharWidth, 4);
    EXPECT_FLOAT_EQ(first.CellSpacing, 0.4f);
    EXPECT_TRUE(first.WordWrap);
    const clsLabelExAttributes& four = document.LabelsEx.Item(3);
    EXPECT_EQ(four.Caption, QStringLiteral("Vier (1)"));
    EXPECT_FLOAT_EQ(four.Left, 15);
    EXPECT_FLOAT_EQ(four.Top, 15);

    QStringList lines;
    for (qint32 i = 1; i <= document.Lines.count(); ++i)
        lines << lineText(document.Lines.Item(i));
    EXPECT_EQ(lines, (QStringList{
                         // 2 (level 2, y 10): across and up to its parent's row
                         QStringLiteral("5,12.5-10,12.5"), QStringLiteral("5,12.5-5,7.5"),
                         // 4 (level 3, y 15): its own pair, and the line of level 1
                         // because 2 has a later sibling (3)
                         QStringLiteral("10,17.5-15,17.5"), QStringLiteral("10,17.5-10,12.5"),
                         QStringLiteral("5,17.5-5,12.5"),
                         // 3 (level 2, y 20)
                         QStringLiteral("5,22.5-10,22.5"), QStringLiteral("5,22.5-5,17.5"),
                         // 5 (a later root, y 25): joined to the row above at x = h
                         QStringLiteral("5,27.5-5,22.5")}));
    // The spacer after the tree.
    ASSERT_EQ(document.Labels.count(), 1);
    EXPECT_FLOAT_EQ(document.Labels.Item(1).Bottom, 10);
    EXPECT_FALSE(document.Labels.Item(1).PositionIsAbsolute);
}

TEST(StructureLayout, BothLanguagesTakeTwoLinesAndTheLevelNoteComesFirst)
{
    FixedPrinter printer;
    std::unique_ptr<clsPrint> holder;
    clsPrint& document = structureDocument(printer, holder);
    clsNodes tree = sampleTree();
    clsNodes walked = WalkStructure(tree, QStringLiteral("1"), 2);
    StructureRequest r = request(ContentLanguage::Both);
    r.maxLevels = 2;
    r.dialogLanguage = 2;
    LayoutStructure(document, walked, r);
    ASSERT_EQ(document.LabelsEx.count(), 4);
    EXPECT_EQ(document.LabelsEx.Item(1).Caption, QStringLiteral("(Begrenzt auf 2 Ebenen)"));
    EXPECT_FLOAT_EQ(document.LabelsEx.Item(1).Bottom, 10);
    EXPECT_EQ(document.LabelsEx.Item(2).Caption, QStringLiteral("One\r\nEins"));
    EXPECT_FLOAT_EQ(document.LabelsEx.Item(2).Top, 20);
    EXPECT_FLOAT_EQ(document.LabelsEx.Item(2).Left, 10);

    std::unique_ptr<clsPrint> english;
    clsPrint& englishDocument = structureDocument(printer, english);
    r.dialogLanguage = 1;
    r.contentLanguage = ContentLanguage::English;
    LayoutStructure(englishDocument, walked, r);
    EXPECT_EQ(englishDocument.LabelsEx.Item(1).Caption, QStringLiteral("(Limited to 2 Levels)"));
    EXPECT_EQ(englishDocument.LabelsEx.Item(2).Caption, QStringLiteral("One"));
}

// A name wider than its label wraps at its blanks and its row grows a line
// for each further line (in both languages too, under its English name); the
// rows below move down, their connectors still reach the first line of the
// row above, and no line of a name is cut off on the page.
TEST(StructureLayout, ANameWiderThanItsLabelWrapsAndItsRowGrows)
{
    const QString name = QStringLiteral("Zwei: Einstellungen zu Familie, Beruf und Geschlechterrollen in West und Ost, "
                                        "gefragt in allen Wellen mit denselben Aussagen und derselben Skala von eins bis fünf");
    for (const ContentLanguage language : {ContentLanguage::Original, ContentLanguage::Both}) {
        SCOPED_TRACE(static_cast<int>(language));
        FixedPrinter printer;
        std::unique_ptr<clsPrint> holder;
        clsPrint& document = structureDocument(printer, holder);
        clsNodes tree = sampleTree();
        tree.Node(QStringLiteral("2"))->Name = name;
        clsNodes walked = WalkStructure(tree, QStringLiteral("0"), 0);
        LayoutStructure(document, walked, request(language));
        ASSERT_EQ(document.LabelsEx.count(), 5);
        const float h = language == ContentLanguage::Both ? 10 : 5;
        const clsLabelExAttributes& two = document.LabelsEx.Item(2);
        const QStringList lines = splitLines(two.Caption);
        const qsizetype nameLines = lines.size() - (language == ContentLanguage::Both ? 1 : 0);
        EXPECT_GE(nameLines, 2) << two.Caption.toStdString();
        EXPECT_EQ(lines.mid(lines.size() - nameLines).join(QString()), name);
        EXPECT_FLOAT_EQ(two.Top, 2 * h);
        EXPECT_FLOAT_EQ(two.Bottom - two.Top, 5 * static_cast<float>(lines.size()));
        // 4 (level 3) below it: its connector reaches up to the middle of
        // the first row of 2.
        const clsLabelExAttributes& four = document.LabelsEx.Item(3);
        EXPECT_FLOAT_EQ(four.Top, two.Bottom);
        bool joined = false;
        for (qint32 i = 1; i <= document.Lines.count(); ++i) {
            const clsLineAttributes& line = document.Lines.Item(i);
            joined = joined || (line.X1 == 2 * h && line.Y1 == four.Top + h / 2 && line.Y2 == two.Top + h / 2);
        }
        EXPECT_TRUE(joined);
        const PageArray pages = Paginate(document, PaginationContext{});
        ASSERT_TRUE(pages.succeeded);
        EXPECT_EQ(textsCutOff(pages, defaultTextMeasurer()), QStringList());
        EXPECT_EQ(linesCutOff(pages, defaultTextMeasurer()), QStringList());
        EXPECT_EQ(itemsOutsideTextArea(document, pages), QStringList());
    }
}

TEST(StructureLayout, APageBreakBeforeTheFirstRowThatDoesNotFit)
{
    // h = 5, margins 30 and 15 on a printable height of 280: the usable
    // height is 235, so the row at y = 230 is the last that ends above the
    // page's foot; the row after it starts the next page at y = 5.
    FixedPrinter printer;
    std::unique_ptr<clsPrint> holder;
    clsPrint& document = structureDocument(printer, holder);
    clsNodes display;
    for (int i = 1; i <= 50; ++i)
        display.Add(QString::number(i), QStringLiteral("0"), i).Level = 1;
    LayoutStructure(document, display, request());
    EXPECT_EQ(document.PageBreaks.count(), 1);
    EXPECT_FLOAT_EQ(document.LabelsEx.Item(46).Top, 230);
    EXPECT_FLOAT_EQ(document.LabelsEx.Item(47).Top, 5);
    // The break is queued right after the label of the row at 230, before
    // the connector line of the next row.
    const std::vector<QueueEntry>& queue = document.PrintQueue().entries();
    const auto label46 = std::find(queue.begin(), queue.end(), QueueEntry{6, 46});
    ASSERT_NE(label46, queue.end());
    EXPECT_EQ(*(label46 + 1), (QueueEntry{0, 1}));
}

// 45 categories in three levels, laid out on the report's paper sizes in
// both orientations, in one language and in two (two lines a node), with
// the report dialog's margins: every page's labels and lines stay above its
// foot.
TEST(StructureLayout, NoRowReachesPastThePageFoot)
{
    clsNodes tree;
    for (int i = 1; i <= 45; ++i) {
        const int level = i % 9 == 1 ? 1 : (i % 3 == 2 ? 2 : 3);
        const int parentId = level == 2 ? i - i % 9 + 1 : i - (i - 2) % 3; // the level-2 node before it
        const QString parent = level == 1 ? QStringLiteral("0") : QString::number(parentId);
        clsNodeAttributes& node = tree.Add(QString::number(i), parent, i);
        node.Name = QStringLiteral("Kategorie %1").arg(i);
        node.NameEn = QStringLiteral("Category %1").arg(i);
    }
    clsNodes walked = WalkStructure(tree, QStringLiteral("0"), 0);
    ASSERT_EQ(walked.count(), 45);
    struct Paper {
        qint32 code;
        const char* name;
    };
    for (const Paper paper : {Paper{11, "A5"}, Paper{1, "Letter"}, Paper{8, "A3"}, Paper{9, "A4"}}) {
        for (const qint32 orientation : {1, 2}) {
            for (const ContentLanguage language : {ContentLanguage::Original, ContentLanguage::Both}) {
                for (const qint32 bottom : {10, 15, 27, 37}) {
                    SCOPED_TRACE(QStringLiteral("%1, orientation %2, language %3, bottom margin %4")
                                     .arg(QLatin1String(paper.name))
                                     .arg(orientation)
                                     .arg(static_cast<int>(language))
                                     .arg(bottom)
                                     .toStdString());
                    PaperPrinter printer(paper.code, orientation);
                    clsPrint document(printer);
                    document.setTopMargin(30);
                    document.setBottomMargin(bottom);
                    document.setLeftMargin(10);
                    document.setRightMargin(10);
                    StructureRequest r = request(language);
                    r.maxLevels = 3; // the level note takes the first row
                    LayoutStructure(document, walked, r);
                    const PageArray pages = Paginate(document, PaginationContext{});
                    ASSERT_TRUE(pages.succeeded);
                    EXPECT_GT(pages.count(), language == ContentLanguage::Both || paper.code == 11 ? 1 : 0);
                    EXPECT_EQ(itemsOutsideTextArea(document, pages), QStringList()) << DumpPages(pages).toStdString();
                }
            }
        }
    }
}

// A text as a reader reads it across its lines: without blanks and line
// breaks, and without the hyphen a word broken over two lines ends its
// first piece with.
QString readAcrossLines(QString text)
{
    text.replace(QStringLiteral("-\r\n"), QString());
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The names of ‹names› (in the order a row shows them) that a caption shows
// shortened: a name stands whole, or a piece of it ends in "…".
QStringList namesShownShortened(const QString& caption, const QStringList& names)
{
    const QString read = readAcrossLines(caption);
    const QChar ellipsis(u'\u2026');
    QStringList shortened;
    qsizetype at = 0;
    for (const QString& name : names) {
        const QString whole = readAcrossLines(name);
        if (read.mid(at).startsWith(whole) && read.mid(at + whole.size(), 1) != QString(ellipsis)) {
            at += whole.size();
            continue;
        }
        shortened << name;
        const qsizetype end = read.indexOf(ellipsis, at);
        at = end < 0 ? read.size() : end + 1;
    }
    return shortened;
}

class StructureNamesTest : public ReportTest {};

// A node's row in the category structure shows each of its names whole
// wherever its lines fit the room a page gives the row at the pitch its
// label sets them (a name of 60 short lines on A4, of 112 words on A5 at the
// largest margins); a name is shortened only where they do not, keeping
// the lines the room holds (two lines more would stand outside it), two
// names sharing them; and every name shown shortened, and only such a
// name, is said once, as the codebook holds it: on A4, A5 and Letter in
// both orientations at the default and the largest margins, in German,
// English and both languages (an English name as many lines long as the
// room holds, below it a German name of one line), for names of 1 to 80
// short lines, of words and of one word of 4,000 letters.
TEST_F(StructureNamesTest, ANameIsShortenedOnlyWhereItsLinesDoNotFitThePageAndThenSaidOnce)
{
    struct Setup {
        qint32 paper;
        qint32 orientation;
        float margins[4]; // top, bottom, left, right
        const char* name;
    };
    const Setup setups[] = {
        {9, 1, {30, 15, 10, 10}, "A4 portrait"},          {9, 1, {84, 84, 65, 65}, "A4 portrait, largest margins"},
        {9, 2, {30, 15, 10, 10}, "A4 landscape"},         {11, 1, {30, 15, 10, 10}, "A5 portrait"},
        {11, 2, {34, 34, 59, 59}, "A5 landscape, largest margins"}, {1, 2, {30, 15, 10, 10}, "Letter landscape"},
        {1, 1, {84, 84, 67, 67}, "Letter portrait, largest margins"},
    };
    const auto lined = [](const QString& word, int lines) {
        QStringList text;
        for (int line = 1; line <= lines; ++line)
            text << QStringLiteral("%1 %2").arg(word).arg(line);
        return text.join(QStringLiteral("\r\n"));
    };
    QString words;
    while (words.count(QLatin1Char(' ')) < 111)
        words += QStringLiteral("Einstellungen zu Familie und Geschlechterrollen in der Bevölkerung nach Region Alter und Bildung ");
    words = words.section(QLatin1Char(' '), 0, 111);
    struct Names {
        QString name;
        QString nameEn;
    };
    std::vector<Names> shapes;
    for (int lines = 1; lines <= 80; ++lines) {
        shapes.push_back({lined(QStringLiteral("Zeile"), lines), lined(QStringLiteral("Line"), lines)});
        shapes.push_back({QStringLiteral("Zeile"), lined(QStringLiteral("Line"), lines)});
    }
    shapes.push_back({words, words});
    const QString word = QLatin1Char('A') + QString(3999, QLatin1Char('b'));
    shapes.push_back({word, word});
    int whole = 0;
    int shortened = 0;
    for (const Setup& setup : setups)
        for (const ContentLanguage language : {ContentLanguage::Original, ContentLanguage::English, ContentLanguage::Both})
            for (const Names& shape : shapes) {
                if (language != ContentLanguage::Both && shape.name == QLatin1String("Zeile"))
                    continue; // the same English names as of the shape before
                SCOPED_TRACE(QStringLiteral("%1, language %2, \"%3\" / \"%4\"")
                                 .arg(QLatin1String(setup.name))
                                 .arg(static_cast<int>(language))
                                 .arg(shape.nameEn.left(20), shape.name.left(20))
                                 .toStdString());
                PaperPrinter printer(setup.paper, setup.orientation);
                clsPrint document(printer);
                document.setTopMargin(setup.margins[0]);
                document.setBottomMargin(setup.margins[1]);
                document.setLeftMargin(setup.margins[2]);
                document.setRightMargin(setup.margins[3]);
                clsNodes display;
                clsNodeAttributes& node = display.Add(QStringLiteral("1"), QStringLiteral("0"), 1, shape.name, shape.nameEn);
                node.Level = 1;
                m_boxes.clear();
                LayoutStructure(document, display, request(language));
                const PageArray pages = Paginate(document, PaginationContext{});
                ASSERT_TRUE(pages.succeeded);
                EXPECT_EQ(itemsOutsideTextArea(document, pages), QStringList());
                EXPECT_EQ(linesCutOff(pages, defaultTextMeasurer()), QStringList());
                // The row's label.
                std::optional<std::pair<qint32, std::size_t>> at;
                for (qint32 page = 1; page <= pages.count() && !at; ++page)
                    for (std::size_t i = 0; i < pages.page(page).size(); ++i)
                        if (std::holds_alternative<clsLabelExAttributes>(pages.page(page)[i]))
                            at = {page, i};
                ASSERT_TRUE(at);
                const auto& label = std::get<clsLabelExAttributes>(pages.page(at->first)[at->second]);
                const QStringList names = language == ContentLanguage::Both ? QStringList{shape.nameEn, shape.name}
                                          : language == ContentLanguage::English ? QStringList{shape.nameEn}
                                                                                 : QStringList{shape.name};
                const QStringList shownShortened = namesShownShortened(label.Caption, names);
                QStringList said; // a name in both languages alike once
                for (const QString& name : shownShortened)
                    said << ShortenedNodeNameText(name, 1);
                said.removeDuplicates();
                EXPECT_EQ(boxTexts(), said) << label.Caption.toStdString();
                if (shownShortened.isEmpty()) {
                    ++whole;
                    continue;
                }
                ++shortened;
                // The room it keeps is full: two lines more would stand
                // outside it (one may fit into the cell spacing and the
                // quarter of a line a reader does not miss).
                PageArray twoMore = pages;
                std::get<clsLabelExAttributes>(twoMore.pages[static_cast<std::size_t>(at->first - 1)][at->second]).Caption +=
                    QStringLiteral("\r\nX\r\nX");
                EXPECT_NE(linesCutOff(twoMore, defaultTextMeasurer()), QStringList()) << label.Caption.toStdString();
            }
    // Both kinds were met.
    EXPECT_GT(whole, 100);
    EXPECT_GT(shortened, 100);
}

class AddStructureTest : public ReportTest {};

TEST_F(AddStructureTest, WithoutTableOrDatabaseNothingIsAdded)
{
    StructureRequest r = request();
    r.databaseFile = fixture().codebook;
    AddStructure(r);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Error")});
    m_boxes.clear();
    r.dialogLanguage = 2;
    AddStructure(r);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Fehler")});
    m_boxes.clear();
    r.table = QStringLiteral("Topic");
    r.databaseFile = QStringLiteral("/no/such/codebook.trvx");
    AddStructure(r);
    ASSERT_EQ(m_boxes.boxes().size(), 2); // the reader's error box, then the report's message
    EXPECT_EQ(m_boxes.boxes().last().text, QStringLiteral("Datenbank konnte nicht geöffnet werden"));
    EXPECT_EQ(PrintDocument().PrintQueue().count(), 0);
}

TEST_F(AddStructureTest, ACategoryTreeWithItsVariableCounts)
{
    StructureRequest r = request();
    r.table = QStringLiteral("Topic");
    r.startId = QStringLiteral("1");
    r.showVarCounts = true;
    r.databaseFile = fixture().codebook;
    AddStructure(r);
    const clsPrint& d = PrintDocument();
    ASSERT_EQ(d.LabelsEx.count(), 3);
    EXPECT_EQ(d.LabelsEx.Item(1).Caption, QStringLiteral("Politik (1)"));
    EXPECT_EQ(d.LabelsEx.Item(2).Caption, QStringLiteral("Wahlen (2)"));
    EXPECT_EQ(d.LabelsEx.Item(3).Caption, QStringLiteral("Interesse (1)"));
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

} // namespace
