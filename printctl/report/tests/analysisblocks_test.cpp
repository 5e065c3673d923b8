// The blocks of stored analysis tables and graphs: what a stored string
// becomes on the document (title block, cells, colours, widths,
// alignments, picture and explanation), and that a damaged string adds
// nothing and says so once.

#include "analysisblocks.h"
#include "reporttestsupport.h"

#include "decodinglimit.h"
#include "document/itemtags.h"
#include "document/textlayout.h"
#include "document/textmeasurer.h"
#include "graphstring.h"
#include "pagechecks.h"
#include "pagination/paginator.h"
#include "reportframe.h"

#include <QImage>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace vty;
using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

constexpr qint32 kHeader = 100;
constexpr qint32 kBody = 200;
constexpr qint32 kAlternate = 300;

AnalysisTableOptions tableOptions()
{
    AnalysisTableOptions o;
    o.headerColor = kHeader;
    o.bodyColor = kBody;
    o.alternateColor = kAlternate;
    o.titleVarname = false;
    return o;
}

// A crosstab of 4 columns and 4 rows: two header rows and columns.
QString crosstab(const char* display, const char* count)
{
    return QStringLiteral("\"S1, a by b\";Xtab;%1;%2;4;4;"
                          "\"\";\"Wert\";\"X\";\"9\";"
                          "\"Geschlecht\";\"Label\";\"ja\";\"X\";"
                          "\"\";\"Mann\";\"X\";\"5\";"
                          "\"\";\"Frau\";\"3\";\"4\";;"
                          "<TableEnd>4;4;1000;1000;1000;1000;240;240;240;240;"
                          "0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;")
        .arg(QString::fromLatin1(display), QString::fromLatin1(count));
}

// A frequency table of 3 columns and 3 rows with its layout.
QString frequency(const QString& layout = QStringLiteral("3;3;1000;1000;1000;240;240;240;"
                                                         "0;0;0;0;0;0;0;0;0;0;0;0;"))
{
    return QStringLiteral("\"S1, a: Alter\";Freq;;;3;3;\"Wert\";\"1\";\"Summe\";\"Label\";\"X\";\"\";"
                          "\"Anzahl\";\"X\";\"7\";wgt;<TableEnd>")
           + layout;
}

class AnalysisTableTest : public ReportTest {
protected:
    const clsTableAttributes& titleBlock() const { return PrintDocument().Tables.Item(1); }
    const clsTableAttributes& table() const { return PrintDocument().Tables.Item(2); }
};

TEST_F(AnalysisTableTest, TheSubtitleOfACrosstabNamesItsDisplayAndCounts)
{
    struct Case {
        const char* display;
        const char* count;
        qint32 language;
        const char* subtitle;
    };
    const Case cases[] = {
        {"S", "NFirst", 1, "Absolute Values (Column Percent)"},
        {"S", "N", 1, "Column Percent (Absolute Values)"},
        {"A", "NFirst", 1, "Absolute Values"},
        {"A", "N", 1, "Absolute Values"},
        {"Z", "", 1, "Row Percent"},
        {"G", "N", 2, "Gesamtprozente (absolute Werte)"},
        {"S", "NFirst", 2, "absolute Werte (Spaltenprozente)"},
    };
    for (const Case& c : cases) {
        NewPrintJob();
        AnalysisTableOptions o = tableOptions();
        o.dialogLanguage = c.language;
        AddTable(crosstab(c.display, c.count), o);
        ASSERT_EQ(PrintDocument().Tables.count(), 2) << c.display << c.count;
        EXPECT_EQ(titleBlock().TextArray.at(1, 1), QStringLiteral("S1, a by b"));
        EXPECT_EQ(titleBlock().TextArray.at(1, 2), QString::fromUtf8(c.subtitle)) << c.display << c.count;
    }
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(AnalysisTableTest, WeightAndVariableNamesInTheSubtitle)
{
    AnalysisTableOptions o = tableOptions();
    o.showTitle = false;
    AddTable(frequency(), o);
    EXPECT_EQ(titleBlock().TextArray.at(1, 1), QString());
    EXPECT_EQ(titleBlock().TextArray.at(1, 2), QStringLiteral("weighted by wgt"));

    NewPrintJob();
    o.titleVarname = true;
    o.dialogLanguage = 2;
    AddTable(frequency(), o);
    EXPECT_EQ(titleBlock().TextArray.at(1, 2), QStringLiteral("a, gewichtet nach wgt"));

    NewPrintJob();
    o = tableOptions();
    o.titleVarname = true;
    AddTable(crosstab("S", ""), o);
    // Column 2 of row 1 "by" column 1 of row 2, then the display.
    EXPECT_EQ(titleBlock().TextArray.at(1, 2), QStringLiteral("Geschlecht by Wert, Column Percent"));

    // The title block of a table without title, weight or display.
    NewPrintJob();
    o = tableOptions();
    o.showTitle = false;
    AddTable(QStringLiteral("\"t\";Desc;;;1;1;\"x\";;<TableEnd>"), o);
    EXPECT_EQ(titleBlock().TextArray.at(1, 1), QString());
    EXPECT_EQ(titleBlock().TextArray.at(1, 2), QString());
}

TEST_F(AnalysisTableTest, MissingMarksCellColoursAndAlternateRows)
{
    AnalysisTableOptions o = tableOptions();
    o.missingSymbol = QStringLiteral("M");
    AddTable(frequency(), o);
    // Column 3 carries the missing mark; an X elsewhere stays.
    EXPECT_EQ(table().TextArray.at(3, 2), QStringLiteral("M"));
    EXPECT_EQ(table().TextArray.at(2, 2), QStringLiteral("X"));
    EXPECT_EQ(table().TextArray.at(4, 1), QStringLiteral("1,0,100,0,2,0,100,0,3,0,100,0,"));
    EXPECT_EQ(table().TextArray.at(4, 3), QStringLiteral("1,0,100,0,2,0,200,0,3,0,200,0,"));

    NewPrintJob();
    o.alternateRows = true;
    AddTable(frequency(), o);
    EXPECT_EQ(table().TextArray.at(4, 1), QStringLiteral("1,0,100,0,2,0,100,0,3,0,100,0,"));
    EXPECT_EQ(table().TextArray.at(4, 2), QStringLiteral("1,0,300,0,2,0,300,0,3,0,300,0,"));
    EXPECT_EQ(table().TextArray.at(4, 3), QStringLiteral("1,0,100,0,2,0,200,0,3,0,200,0,"));
    EXPECT_TRUE(table().AlternateRowColors);

    NewPrintJob();
    AddTable(crosstab("A", ""), o);
    // Crosstab: row 3 and column 3 carry missing marks; the first two rows
    // take the alternate colour, the label columns alternate from row 3 on.
    EXPECT_EQ(table().TextArray.at(1, 3), QStringLiteral("M"));
    EXPECT_EQ(table().TextArray.at(3, 3), QStringLiteral("M"));
    EXPECT_EQ(table().TextArray.at(2, 4), QStringLiteral("X"));
    EXPECT_EQ(table().TextArray.at(5, 1), QStringLiteral("1,0,300,0,2,0,300,0,3,0,300,0,4,0,300,0,"));
    EXPECT_EQ(table().TextArray.at(5, 2), QStringLiteral("1,0,300,0,2,0,300,0,3,0,300,0,4,0,300,0,"));
    EXPECT_EQ(table().TextArray.at(5, 3), QStringLiteral("1,0,100,0,2,0,100,0,3,0,200,0,4,0,200,0,"));
    EXPECT_EQ(table().TextArray.at(5, 4), QStringLiteral("1,0,300,0,2,0,300,0,3,0,300,0,4,0,300,0,"));
    EXPECT_TRUE(table().SecondRowIsTitle);
}

TEST_F(AnalysisTableTest, ColumnWidthsAndAlignmentsFromTheLayout)
{
    // Widths 1000 twips at font size 10 and zoom 1: 1000 / 46 mm; a sum
    // column 1.3 times that; column alignments 0 left, 4 centre, and from
    // the third column on right (frequency tables).
    AddTable(QStringLiteral("\"S1, a: Alter\";Freq;;;3;2;\"Wert\";\"1\";\"N Summe\";\"\";\"Anzahl\";\"7\";;<TableEnd>"
                            "3;2;1000;1000;1000;240;240;0;0;0;0;0;0;0;4;0;"),
            tableOptions());
    const clsColumns& columns = table().Columns;
    ASSERT_EQ(columns.count(), 4);
    EXPECT_NEAR(columns.Item(1).ColumnWidth, 1000.0 / 46, 1e-3);
    EXPECT_NEAR(columns.Item(2).ColumnWidth, 1000.0 / 46 * 1.3, 1e-3);
    EXPECT_EQ(columns.Item(1).BodyAlign, 32);      // left top
    EXPECT_EQ(columns.Item(2).TitleAlign, 1);       // centre
    EXPECT_EQ(columns.Item(2).BodyAlign, 1 | 4 | 32);
    EXPECT_EQ(columns.Item(3).TitleAlign, 2);       // right
    EXPECT_EQ(columns.Item(3).BodyAlign, 2 | 32);
    EXPECT_FLOAT_EQ(columns.Item(4).ColumnWidth, 0);
    EXPECT_EQ(table().AlignArray.columns(), 3); // the layout fits the table

    // A layout of other dimensions still gives widths, but no cell alignments.
    NewPrintJob();
    AddTable(frequency(QStringLiteral("4;2;2000;2000;2000;2000;240;240;0;0;0;0;0;0;0;0;0;0;0;0;")), tableOptions());
    EXPECT_NEAR(table().Columns.Item(1).ColumnWidth, 2000.0 / 46, 1e-3);
    EXPECT_TRUE(table().AlignArray.isEmpty());

    // The table zoom scales fonts and row heights.
    NewPrintJob();
    AnalysisTableOptions zoomed = tableOptions();
    zoomed.tableZoom = 2;
    AddTable(frequency(), zoomed);
    EXPECT_FLOAT_EQ(table().BodyFontSize, 20);
    EXPECT_FLOAT_EQ(table().BodyHeight, 12);
    EXPECT_NEAR(table().Columns.Item(1).ColumnWidth, 1000.0 / 46 * 2, 1e-3);
}

// A table indented beside a variable's name stands there where the room
// beside the indentation keeps its words whole; where it would break them,
// at the text area's left edge with its title block, as wide as the text
// area, and no word of it is broken inside itself where that room holds it.
TEST_F(AnalysisTableTest, ATableStandsAtTheTextAreasEdgeWhereItsIndentationWouldBreakItsWords)
{
    const QString label = QStringLiteral("Zustimmungsverweigerungskategorie");
    const QString text = QStringLiteral("\"S1, a: Einstellung\";Freq;;;3;3;\"Wert\";\"1\";\"2\";\"Label\";\"") + label
                         + QStringLiteral("\";\"Teils/teils\";\"Anzahl\";\"4\";\"7\";;<TableEnd>"
                                          "3;3;1000;3000;1000;240;240;240;0;0;0;0;0;0;0;0;0;0;0;0;");
    struct Case {
        float margin;      // left and right of A4, 210 mm wide
        qint32 indentation;
        float left;        // where the table stands
    };
    const Case cases[] = {
        {10, 35, 35}, // 155 mm beside the indentation
        {55, 35, 0},  // 65 mm beside it, 100 mm in the text area
        {55, 0, 0},
        {84, 35, 0},  // 42 mm in the text area: words break all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "margins " << c.margin << ", indentation " << c.indentation);
        NewPrintJob();
        clsPrint& d = PrintDocument();
        d.setLeftMargin(c.margin);
        d.setRightMargin(c.margin);
        AnalysisTableOptions o = tableOptions();
        o.left = c.indentation;
        AddTable(text, o);
        ASSERT_EQ(d.Tables.count(), 2);
        const float width = d.PrintableWidth() - d.LeftMargin() - d.RightMargin();
        EXPECT_FLOAT_EQ(table().Left, c.left);
        EXPECT_FLOAT_EQ(titleBlock().Left, c.left);
        EXPECT_FLOAT_EQ(titleBlock().Columns.Item(1).ColumnWidth, width - c.left);
        const bool wordsWhole = keepsWordsWhole(table(), width - c.left, defaultTextMeasurer(), d.LinebreakFactor());
        const PageArray pages = Paginate(d, PaginationContext{});
        ASSERT_TRUE(pages.succeeded);
        const auto& placed = std::get<clsTableAttributes>(pages.page(1).at(1));
        EXPECT_EQ(splitLines(placed.TextArray.at(2, 2)).contains(label), wordsWhole)
            << placed.TextArray.at(2, 2).toStdString();
        EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList());
    }
}

// A stored frequency table of four columns and nine rows, as the sample's
// fam_1 holds it, with the caption ‹title›.
QString frequencyOfNineRows(const QString& title)
{
    return QLatin1Char('"') + title
           + QStringLiteral(
               "\";Freq;;;4;10;\"Wert\";\"1\";\"2\";\"3\";\"4\";\"5\";\"8\";\"9\";\"SYSMIS\";\"Summe\";\"Label\";"
               "\"Stimme voll und ganz zu\";\"Stimme eher zu\";\"Teils/teils\";\"Stimme eher nicht zu\";"
               "\"Stimme \u00FCberhaupt nicht zu\";\"Wei\u00DF nicht\";\"Keine Angabe\";\"\";\"\";\"Anzahl\";\"181\";"
               "\"347\";\"471\";\"329\";\"133\";\"19\";\"16\";\"4\";\"1500\";\"Prozent\";\"12,1\";\"23,1\";\"31,4\";"
               "\"21,9\";\"8,9\";\"1,3\";\"1,1\";\"0,3\";\"100,0\";;<TableEnd>"
               "4;10;900;2800;900;900;240;240;240;240;240;240;240;240;240;240;4;0;0;0;0;0;0;0;0;0;4;0;0;0;0;0;0;0;0;0;"
               "4;0;0;0;0;0;0;0;0;0;4;0;0;0;0;0;0;0;0;0;7;1;7;7;");
}

// A text of ordinary words ‹length› characters long.
QString wordsOfLength(const QString& words, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += words + QLatin1Char(' ');
    return text.left(length).trimmed();
}

// The papers of the caption tests, each in both orientations.
struct CaptionPaper {
    qint32 code;
    bool landscape;
};
const CaptionPaper kCaptionPapers[] = {{9, false}, {9, true}, {11, false}, {11, true}, {8, false}, {8, true}, {1, false}, {1, true}};

// Ordinary words of a caption in German (dialog language 0) and English (1).
struct CaptionWords {
    qint32 dialogLanguage;
    QString words;
};
const std::vector<CaptionWords>& captionWords()
{
    static const std::vector<CaptionWords> words{
        {0, QStringLiteral("Einstellungen zu Familie und Geschlechterrollen in der Bev\u00F6lkerung nach Region Alter "
                           "Bildung und Erwerbsstatus sowie die Meinungen der Befragten zur Berufst\u00E4tigkeit von "
                           "M\u00FCttern und V\u00E4tern im Haushalt")},
        {1, QStringLiteral("Attitudes towards family and gender roles in the population by region age education and "
                           "employment status as well as the opinions of the respondents on working mothers and "
                           "fathers in the household")},
    };
    return words;
}

// A fresh document on ‹paper›, at the largest margins the report takes
// (each side as large as the paper takes, while they leave the least text
// area) or at the default ones; the report's parameters of that paper.
ReportParameters newSheet(const CaptionPaper& paper, bool largest)
{
    ReportParameters p;
    p.paperSize = paper.code;
    p.orientation = paper.landscape ? 1 : 0;
    p.marginTop = p.marginBottom = p.marginLeft = p.marginRight = 0;
    const QSizeF sheet = ReportTextArea(p);
    const double most = std::floor(LargestReportMargin(paper.code));
    const float across = static_cast<float>(std::min(most, std::floor((sheet.width() - kLeastReportTextWidth) / 2)));
    const float down = static_cast<float>(std::min(most, std::floor((sheet.height() - kLeastReportTextHeight) / 2)));
    NewPrintJob();
    clsPrint& d = PrintDocument();
    d.setOrientation(paper.landscape ? 2 : 1);
    d.setPageSize(9);
    d.setTopMargin(largest ? down : 30);
    d.setBottomMargin(largest ? down : 15);
    d.setLeftMargin(largest ? across : 10);
    d.setRightMargin(largest ? across : 10);
    d.setPageSize(paper.code);
    return p;
}

// The pages of the stored table ‹table› on the sheet newSheet made, in the
// report's language ‹dialogLanguage›.
PageArray pagesOfStoredTable(const ReportParameters& p, const QString& table, qint32 dialogLanguage, qint32 left = 0)
{
    AnalysisTableOptions o = analysisTableOptions(p, left);
    o.dialogLanguage = dialogLanguage;
    AddTable(table, o);
    PaginationContext context;
    context.dialogLanguage = dialogLanguage;
    return Paginate(PrintDocument(), context);
}

// A stored table's caption growing by 20 characters of ordinary words up to
// 1,000, in German and in English, on every paper in both orientations at
// the largest margins the report takes: a longer caption never takes fewer
// pages than a shorter one.
TEST_F(AnalysisTableTest, ALongerCaptionNeverTakesFewerPages)
{
    int series = 0;
    for (const CaptionWords& language : captionWords())
        for (const CaptionPaper& paper : kCaptionPapers) {
            QString table;
            qint32 before = 0;
            bool fewer = false;
            for (int length = 20; length <= 1000; length += 20) {
                const ReportParameters p = newSheet(paper, true);
                const PageArray pages =
                    pagesOfStoredTable(p, frequencyOfNineRows(wordsOfLength(language.words, length)), language.dialogLanguage);
                ASSERT_TRUE(pages.succeeded);
                table += QStringLiteral("%1:%2 ").arg(length).arg(pages.count());
                fewer = fewer || pages.count() < before;
                EXPECT_EQ(itemsOutsideTextArea(PrintDocument(), pages), QStringList());
                before = std::max(before, pages.count());
            }
            EXPECT_FALSE(fewer) << "paper " << paper.code << (paper.landscape ? " landscape" : " portrait")
                                << ", language " << language.dialogLanguage << ": " << table.toStdString();
            ++series;
        }
    EXPECT_EQ(series, 16);
}

// A stored table of the kind ‹kind› ("Freq", "Xtab", "Desc"): its caption
// ‹title›, its columns (each its cells from the top) and their widths in
// twips, every row 240 twips high, the headers' cells and the first two
// columns aligned as the analysis window stores them.
QString storedTable(const QString& title, const char* kind, const std::vector<QStringList>& columns,
                    const std::vector<int>& widths)
{
    const qsizetype rows = columns.front().size();
    QStringList cells;
    for (const QStringList& column : columns)
        cells << column;
    QStringList layout{QString::number(columns.size()), QString::number(rows)};
    for (const int width : widths)
        layout << QString::number(width);
    for (qsizetype row = 0; row < rows; ++row)
        layout << QStringLiteral("240");
    for (std::size_t column = 0; column < columns.size(); ++column)
        for (qsizetype row = 0; row < rows; ++row)
            layout << (row == 0 || column < 2 ? QStringLiteral("4") : QStringLiteral("0"));
    for (std::size_t column = 0; column < columns.size(); ++column)
        layout << (column == 1 ? QStringLiteral("1") : QStringLiteral("7"));
    const QString display = qstrcmp(kind, "Xtab") == 0 ? QStringLiteral("S;") : QStringLiteral(";");
    return QLatin1Char('"') + title + QStringLiteral("\";%1;%2;%3;%4;\"").arg(QLatin1String(kind), display).arg(columns.size()).arg(rows)
           + cells.join(QStringLiteral("\";\"")) + QStringLiteral("\";;<TableEnd>") + layout.join(QLatin1Char(';'))
           + QLatin1Char(';');
}

// The kinds of stored tables a report prints, each of 40 rows: a frequency
// table, a crosstab of three categories, descriptives of five figures, a
// comparison of means by group, a comparison over six studies (many column
// blocks, two-line column titles), a frequency table of six columns and a
// comparison over six studies whose rows are of uneven height; each under
// the caption ‹title›.
struct StoredKind {
    const char* name;
    std::function<QString(const QString&)> table;
};

QStringList numbered(const QString& head, const QString& pattern, int rows, const QString& last = {})
{
    QStringList cells{head};
    for (int row = 1; row < rows; ++row)
        cells << QString(pattern).replace(QLatin1String("%1"), QString::number(row)).replace(QLatin1String("%2"), QString::number(row % 10));
    cells << last;
    return cells;
}

// A comparison of a frequency over six studies: each study's counts and
// percentages in two columns of their own, titled by the study in two
// words ("S2010 Anzahl") that stand on two lines in their narrow columns;
// the labels of its 39 rows ‹label› gives.
QString comparisonOverSixStudies(const QString& title, const std::function<QString(int)>& label)
{
    QStringList labels{QStringLiteral("Label")};
    for (int row = 1; row < 40; ++row)
        labels << label(row);
    labels << QString();
    std::vector<QStringList> columns{numbered(QStringLiteral("Wert"), QStringLiteral("%1"), 40, QStringLiteral("Summe")), labels};
    std::vector<int> widths{900, 2800};
    for (const char* study : {"S2010", "S2012", "S2014", "S2016", "S2018", "S2020"}) {
        columns.push_back(numbered(QLatin1String(study) + QStringLiteral(" Anzahl"), QStringLiteral("1%1%2"), 40, QStringLiteral("1500")));
        columns.push_back(numbered(QLatin1String(study) + QStringLiteral(" Prozent"), QStringLiteral("2,%2"), 40, QStringLiteral("100,0")));
        widths.insert(widths.end(), {900, 900});
    }
    return storedTable(title, "Freq", columns, widths);
}

const StoredKind kStoredKinds[] = {
    {"frequency",
     [](const QString& title) {
         return storedTable(title, "Freq",
                            {numbered(QStringLiteral("Wert"), QStringLiteral("%1"), 40, QStringLiteral("Summe")),
                             numbered(QStringLiteral("Label"), QStringLiteral("Antwort %1"), 40),
                             numbered(QStringLiteral("Anzahl"), QStringLiteral("1%1%2"), 40, QStringLiteral("4000")),
                             numbered(QStringLiteral("Prozent"), QStringLiteral("2,%2"), 40, QStringLiteral("100,0"))},
                            {900, 2800, 900, 900});
     }},
    {"crosstab",
     [](const QString& title) {
         std::vector<QStringList> columns{QStringList{QString()} + numbered(QStringLiteral("Wert"), QStringLiteral("%1"), 40, QStringLiteral("Summe")),
                                          QStringList{QString()} + numbered(QStringLiteral("Label"), QStringLiteral("Antwort %1"), 40)};
         const QStringList categories{QStringLiteral("M\u00E4nnlich"), QStringLiteral("Weiblich"), QStringLiteral("Summe")};
         for (qsizetype c = 0; c < categories.size(); ++c)
             columns.push_back(QStringList{c == 0 ? QStringLiteral("Geschlecht") : QString()}
                               + numbered(categories[c], QStringLiteral("%1,%2"), 40, QStringLiteral("100,0")));
         return storedTable(title, "Xtab", columns, {900, 2800, 900, 900, 900});
     }},
    {"descriptives",
     [](const QString& title) {
         std::vector<QStringList> columns{numbered(QStringLiteral("Variable"), QStringLiteral("v%1"), 40, QStringLiteral("v40")),
                                          numbered(QStringLiteral("Label"), QStringLiteral("Aussage %1"), 40, QStringLiteral("Aussage 40"))};
         for (const QString& figure : {QStringLiteral("N"), QStringLiteral("Mittel"), QStringLiteral("Std.-Abw."),
                                       QStringLiteral("Minimum"), QStringLiteral("Maximum")})
             columns.push_back(numbered(figure, QStringLiteral("%1,%2"), 40, QStringLiteral("9,9")));
         return storedTable(title, "Desc", columns, {900, 2800, 900, 900, 900, 900, 900});
     }},
    {"comparison",
     [](const QString& title) {
         return storedTable(title, "Freq",
                            {numbered(QStringLiteral("Gruppe"), QStringLiteral("%1"), 40, QStringLiteral("Insgesamt")),
                             numbered(QStringLiteral("Label"), QStringLiteral("Region %1"), 40),
                             numbered(QStringLiteral("N"), QStringLiteral("3%1"), 40, QStringLiteral("1500")),
                             numbered(QStringLiteral("Mittelwert"), QStringLiteral("4,%2"), 40, QStringLiteral("4,5")),
                             numbered(QStringLiteral("Std.-Abw."), QStringLiteral("1,%2"), 40, QStringLiteral("1,1"))},
                            {900, 2800, 900, 1200, 1200});
     }},
    {"comparison over six studies",
     [](const QString& title) { return comparisonOverSixStudies(title, [](int row) { return QStringLiteral("Antwort %1").arg(row); }); }},
    {"frequency of six columns",
     [](const QString& title) {
         return storedTable(title, "Freq",
                            {numbered(QStringLiteral("Wert"), QStringLiteral("%1"), 40, QStringLiteral("Summe")),
                             numbered(QStringLiteral("Label"), QStringLiteral("Antwort %1"), 40),
                             numbered(QStringLiteral("Anzahl"), QStringLiteral("1%1%2"), 40, QStringLiteral("4000")),
                             numbered(QStringLiteral("Prozent"), QStringLiteral("2,%2"), 40, QStringLiteral("100,0")),
                             numbered(QStringLiteral("G\u00FCltige Prozent"), QStringLiteral("2,%2"), 40, QStringLiteral("100,0")),
                             numbered(QStringLiteral("Kumulierte Prozent"), QStringLiteral("%1,%2"), 40, QStringLiteral("100,0"))},
                            {900, 2800, 900, 900, 900, 900});
     }},
    {"comparison over six studies of rows of uneven height",
     [](const QString& title) {
         // Every third label takes three lines in its column, every other
         // second one two.
         return comparisonOverSixStudies(title, [](int row) {
             switch (row % 3) {
             case 0: return QStringLiteral("Antwort %1 mit einer l\u00E4ngeren Erl\u00E4uterung der Kategorie, die in der Spalte umbricht").arg(row);
             case 1: return QStringLiteral("Antwort %1 etwas l\u00E4nger als \u00FCblich").arg(row);
             default: return QStringLiteral("Antwort %1").arg(row);
             }
         });
     }},
};

// Every kind of stored table under a caption growing by 40 characters of
// ordinary words up to 1,000, in German and in English, on every paper in
// both orientations at the default and the largest margins the report
// takes: a longer caption never takes fewer pages than a shorter one, and
// the column titles, which fit a page, stand whole.
TEST_F(AnalysisTableTest, ALongerCaptionNeverTakesFewerPagesForAnyKindPaperOrMargins)
{
    QStringList drops;
    QStringList shortened;
    int series = 0;
    for (const StoredKind& kind : kStoredKinds)
        for (const CaptionWords& language : captionWords())
            for (const CaptionPaper& paper : kCaptionPapers)
                for (const bool largest : {false, true}) {
                    QString table;
                    qint32 before = 0;
                    bool fewer = false;
                    for (int length = 40; length <= 1000; length += 40) {
                        const ReportParameters p = newSheet(paper, largest);
                        const PageArray pages =
                            pagesOfStoredTable(p, kind.table(wordsOfLength(language.words, length)), language.dialogLanguage);
                        ASSERT_TRUE(pages.succeeded);
                        ASSERT_EQ(PrintDocument().Tables.count(), 2) << kind.name;
                        table += QStringLiteral("%1:%2 ").arg(length).arg(pages.count());
                        fewer = fewer || pages.count() < before;
                        before = std::max(before, pages.count());
                        if (const QStringList titles = shortenedTitles(PrintDocument(), pages); !titles.isEmpty())
                            shortened << QStringLiteral("%1, paper %2 %3, %4 margins, language %5, caption %6: %7")
                                             .arg(QLatin1String(kind.name))
                                             .arg(paper.code)
                                             .arg(QLatin1String(paper.landscape ? "landscape" : "portrait"))
                                             .arg(QLatin1String(largest ? "largest" : "default"))
                                             .arg(language.dialogLanguage)
                                             .arg(length)
                                             .arg(titles.join(QLatin1String(", ")));
                    }
                    if (fewer)
                        drops << QStringLiteral("%1, paper %2 %3, %4 margins, language %5: %6")
                                     .arg(QLatin1String(kind.name))
                                     .arg(paper.code)
                                     .arg(QLatin1String(paper.landscape ? "landscape" : "portrait"))
                                     .arg(QLatin1String(largest ? "largest" : "default"))
                                     .arg(language.dialogLanguage)
                                     .arg(table);
                    ++series;
                }
    EXPECT_EQ(drops, QStringList());
    EXPECT_EQ(shortened, QStringList());
    EXPECT_EQ(series, 224);
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

// A comparison of a frequency over twenty studies as the analysis window
// stores it: the value, its label, where it is missing, and each study's
// counts in a column titled by the study, variable, year and module.
QString comparisonOverTwentyStudies(const QString& title)
{
    const QStringList labels{QStringLiteral("Stimme voll und ganz zu"), QStringLiteral("Stimme eher zu"),
                             QStringLiteral("Teils/teils"), QStringLiteral("Stimme eher nicht zu"),
                             QStringLiteral("Stimme \u00FCberhaupt nicht zu"), QStringLiteral("Wei\u00DF nicht"),
                             QStringLiteral("Keine Angabe"), QStringLiteral("SYSMIS")};
    QStringList values{QStringLiteral("Wert")}, texts{QStringLiteral("Auspr\u00E4gung")}, missing{QStringLiteral("Missing")};
    for (qsizetype row = 0; row < labels.size(); ++row) {
        values << (row + 1 < labels.size() ? QString::number(row + 1) : QString());
        texts << labels[row] + QStringLiteral(" (S2014, fam_1, 2014, Kernfragen)");
        missing << (row >= 5 ? QStringLiteral("X") : QString());
    }
    std::vector<QStringList> columns{values, texts, missing};
    std::vector<int> widths{900, 2800, 900};
    for (int study = 0; study < 20; ++study) {
        const int year = 2014 + 2 * study;
        QStringList counts{QStringLiteral("S%1, fam_1, %1, Kernfragen").arg(year)};
        for (qsizetype row = 0; row < labels.size(); ++row)
            counts << QString::number(100 + 37 * row + study);
        columns.push_back(counts);
        widths.push_back(900);
    }
    return storedTable(title, "Freq", columns, widths);
}

// The tester's node report: a comparison over twenty studies in a node's
// report (indented beside the variable's name) on A4 landscape at margins
// of 65, 65, 84 and 84 mm in German, under a caption growing by 20
// characters from none to 400: a longer caption never takes fewer pages,
// and the column titles stand as they do under the shortest.
TEST_F(AnalysisTableTest, AComparisonOverTwentyStudiesInANodeReportTakesNoFewerPagesUnderALongerCaption)
{
    QString table;
    qint32 before = 0;
    bool fewer = false;
    std::optional<QStringList> titlesUnderTheShortest;
    for (int length = 0; length <= 400; length += 20) {
        NewPrintJob();
        clsPrint& d = PrintDocument();
        d.setOrientation(2);
        d.setPageSize(9);
        d.setTopMargin(65);
        d.setBottomMargin(65);
        d.setLeftMargin(84);
        d.setRightMargin(84);
        ReportParameters p;
        p.paperSize = 9;
        p.orientation = 1;
        p.kind = ReportKind::SingleNode;
        const PageArray pages = pagesOfStoredTable(
            p, comparisonOverTwentyStudies(wordsOfLength(captionWords().front().words, length)), 0, 35);
        ASSERT_TRUE(pages.succeeded);
        table += QStringLiteral("%1:%2 ").arg(length).arg(pages.count());
        fewer = fewer || pages.count() < before;
        before = std::max(before, pages.count());
        EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList()) << "caption " << length;
        EXPECT_EQ(shortenedTitles(d, pages), QStringList()) << "caption " << length;
        // The column titles as the first block's first part shows them.
        QStringList titles;
        for (qint32 page = 1; page <= pages.count() && titles.isEmpty(); ++page)
            for (const PageItem& item : pages.page(page))
                if (const auto* placed = std::get_if<clsTableAttributes>(&item);
                    placed && placed->Tag != itemtag::Caption && titles.isEmpty())
                    for (qint32 c = 1; c <= placed->TextArray.columns(); ++c)
                        titles << placed->TextArray.at(c, 1);
        if (!titlesUnderTheShortest)
            titlesUnderTheShortest = titles;
        EXPECT_EQ(titles, *titlesUnderTheShortest) << "caption " << length;
    }
    EXPECT_FALSE(fewer) << table.toStdString();
}

TEST_F(AnalysisTableTest, ATableWithoutLayoutGetsColumnsByItsFirstRow)
{
    AddTable(frequency(QString()), tableOptions());
    ASSERT_EQ(PrintDocument().Tables.count(), 2);
    const clsColumns& columns = table().Columns;
    ASSERT_EQ(columns.count(), 4);
    EXPECT_FLOAT_EQ(columns.Item(1).ColumnWidth, 20);
    EXPECT_EQ(columns.Item(1).TitleAlign, 0); // "Wert" is no number: left
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(AnalysisTableTest, StoredPercentagesAlignRightWhateverTheLocale)
{
    // Without a layout the first row decides: a percentage written with a
    // decimal comma or point is a number under every locale.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        NewPrintJob();
        AddTable(QStringLiteral("\"S1, a: Alter\";Desc;;;3;2;\"12,5\";\"1\";\"12.5\";\"2\";\"Mittel\";\"3\";;<TableEnd>"),
                 tableOptions());
        const clsColumns& columns = table().Columns;
        ASSERT_EQ(columns.count(), 4);
        for (const qint32 column : {1, 2}) {
            EXPECT_EQ(columns.Item(column).TitleAlign, 2) << column << " " << qPrintable(locale.name());
            EXPECT_EQ(columns.Item(column).BodyAlign, 2 | 32) << column << " " << qPrintable(locale.name());
        }
        EXPECT_EQ(columns.Item(3).TitleAlign, 0) << qPrintable(locale.name());
    }
    QLocale::setDefault(QLocale::system());
}

// A string that cannot be read adds nothing and says, once and as an error
// of the report, whose table it is (the variable and study the caller
// names, else the variable of the table's title) and why.
TEST_F(AnalysisTableTest, ADamagedStringAddsNothingAndSaysWhoseTableAndWhy)
{
    struct Case {
        QString text;
        const char* variable;
        const char* study;
        qint32 language;
        const char* message;
    };
    const Case cases[] = {
        {QStringLiteral("\"S1\";Freq;;;1;1;\"x\";;"), "", "", 1,
         "The stored table cannot be read: the mark <TableEnd> after the table is missing."},
        {QStringLiteral("Fehler<TableEnd>"), "v12", "S2014", 1,
         "The stored table of variable v12 of study S2014 cannot be read: it holds the mark of an analysis that failed (\"Fehler\")."},
        {QStringLiteral("<TableEnd>1;1;1000;240;0;0;"), "v12", "", 1, "The stored table of variable v12 cannot be read: it is empty."},
        {QStringLiteral("S1;Freq;;;1;1;<TableEnd>"), "v12", "S2014", 1,
         "The stored table of variable v12 of study S2014 cannot be read: it does not begin with its title in quotes."},
        {QStringLiteral("\"S1, a: Alter\";Freq;;;2;2;\"a\";\"b\";<TableEnd>"), "", "", 1,
         "The stored table of variable a cannot be read: it holds 2 of the 4 cells its 2 columns and 2 rows announce."},
        {QStringLiteral("\"S1, a: Alter\";Freq;;;2;2;\"a\";\"b\";<TableEnd>"), "v12", "S2014", 2,
         "Die gespeicherte Tabelle der Variablen v12 von Studie S2014 kann nicht gelesen werden: sie enthält 2 der 4 Zellen, "
         "die ihre 2 Spalten und 2 Zeilen ankündigen."},
        {QStringLiteral("\"S1\";Freq;;;x;2;<TableEnd>"), "v12", "S2014", 1,
         "The stored table of variable v12 of study S2014 cannot be read: the field of the table at character 13 is no whole "
         "number."},
        {QStringLiteral("\"S1\";Freq;;;99999;2;<TableEnd>"), "v12", "S2014", 2,
         "Die gespeicherte Tabelle der Variablen v12 von Studie S2014 kann nicht gelesen werden: die Zahl der Tabelle bei "
         "Zeichen 13 liegt außerhalb von -32768 bis 32767."},
        {QStringLiteral("\"S1\";Freq;;;1;1;\"x\";;<TableEnd>1;1;x;"), "v12", "S2014", 1,
         "The stored table of variable v12 of study S2014 cannot be read: the field of its layout at character 5 is no whole "
         "number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        m_boxes.clear();
        NewPrintJob();
        AnalysisTableOptions options = tableOptions();
        options.variable = QString::fromUtf8(c.variable);
        options.study = QString::fromUtf8(c.study);
        options.dialogLanguage = c.language;
        AddTable(c.text, options);
        EXPECT_EQ(PrintDocument().PrintQueue().count(), 0);
        ASSERT_EQ(m_boxes.boxes().size(), 1);
        EXPECT_EQ(m_boxes.boxes().front().text, QString::fromUtf8(c.message));
        EXPECT_EQ(m_boxes.boxes().front().icon, ui::Icon::Critical);
        EXPECT_EQ(m_boxes.boxes().front().title, QStringLiteral("Folivo13"));
    }
}

TEST_F(AnalysisTableTest, TheVariableNameComesFromTheTitle)
{
    // The name stands between ", " and the first ":"; a title without a
    // comma counts from its second character. A title with no ":" to end
    // the name still prints, with the subtitle as it stands.
    struct Case {
        QString title;
        QString subtitle;
    };
    const Case cases[] = {
        {QStringLiteral("S2014, v12: Alter (N=1500)"), QStringLiteral("v12")},
        {QStringLiteral("S2014, fam_1: Familie: Aussage 1"), QStringLiteral("fam_1")},
        {QStringLiteral("v12: Alter"), QStringLiteral("12")},
        {QStringLiteral("S1 Alter"), QString()},
        {QStringLiteral("S1, Alter"), QString()},
        {QStringLiteral("Mittel: x, y"), QString()}, // the ":" lies before the name's start
    };
    AnalysisTableOptions o = tableOptions();
    o.titleVarname = true;
    for (const Case& c : cases) {
        m_boxes.clear();
        NewPrintJob();
        AddTable(QLatin1Char('"') + c.title + QStringLiteral("\";Freq;;;1;1;\"x\";;<TableEnd>"), o);
        ASSERT_EQ(PrintDocument().PrintQueue().count(), 2) << c.title.toStdString();
        EXPECT_EQ(titleBlock().TextArray.at(1, 1), c.title);
        EXPECT_EQ(titleBlock().TextArray.at(1, 2), c.subtitle) << c.title.toStdString();
        EXPECT_TRUE(m_boxes.boxes().isEmpty()) << c.title.toStdString();
    }
    // With a weight (shown when the title is not) the name goes in front.
    NewPrintJob();
    o.showTitle = false;
    AddTable(QStringLiteral("\"S1 Alter\";Freq;;;1;1;\"x\";wgt;<TableEnd>"), o);
    EXPECT_EQ(titleBlock().TextArray.at(1, 2), QStringLiteral("weighted by wgt"));
}

// ---- graphs -----------------------------------------------------------------

QByteArray jpeg()
{
    QImage chart(40, 20, QImage::Format_RGB32);
    chart.fill(Qt::darkBlue);
    return resultstrings::writeGraphString(chart).value;
}

QByteArray graph(const QString& layout) { return jpeg() + QByteArray("<GraphEnd>") + layout.toUtf8(); }

class AnalysisGraphTest : public ReportTest {};

TEST_F(AnalysisGraphTest, TitlePictureAndExplanation)
{
    AnalysisGraphOptions o;
    o.zoom = 2;
    o.left = 35;
    AddGraph(graph(QStringLiteral("\"Alter\";9000;6000;\"1 = ja\";")), o);
    const clsPrint& d = PrintDocument();
    ASSERT_EQ(d.PrintQueue().count(), 3);
    const clsTableAttributes& title = d.Tables.Item(1);
    EXPECT_EQ(title.TextArray.at(1, 1), QStringLiteral("Alter"));
    EXPECT_FLOAT_EQ(title.Left, 35);
    EXPECT_FLOAT_EQ(title.TitleFontSize, 20);
    EXPECT_FLOAT_EQ(title.BodyHeight, 20);
    EXPECT_TRUE(title.KeepWithFollowing);
    EXPECT_FLOAT_EQ(title.Columns.Item(1).ColumnWidth, d.PrintableWidth() - d.LeftMargin() - d.RightMargin() - 35);
    EXPECT_EQ(title.Columns.Item(1).BodyAlign, 288);
    const clsImageAttributes& image = d.Images.Item(1);
    EXPECT_FLOAT_EQ(image.Left, 35);
    EXPECT_FLOAT_EQ(*image.Width, 180); // 9000 x 2 / 100
    EXPECT_FLOAT_EQ(*image.Height, 120);
    EXPECT_FALSE(image.Line);
    const clsTableAttributes& explanation = d.Tables.Item(2);
    EXPECT_EQ(explanation.TextArray.at(1, 1), QStringLiteral("1 = ja"));
    EXPECT_FLOAT_EQ(explanation.Left, 25); // whatever the block's offset
    EXPECT_FLOAT_EQ(explanation.BodyFontSize, 10);
    EXPECT_FLOAT_EQ(explanation.BodyHeight, 5);
    EXPECT_TRUE(explanation.SupportsLineBreaks);
    EXPECT_FALSE(explanation.KeepWithFollowing);
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(AnalysisGraphTest, AGraphTooLargeToDecodeWholeIsPrintedScaledDown)
{
    // With Qt's decoding limit at 2 MB, a chart of 1,600 x 1,200 pixels
    // stands for a 200-megapixel picture at the default limit: decoded whole
    // it would be run-time error 481 and no graph.
    const vty::test::DecodingLimit limit(2);
    QImage chart(1600, 1200, QImage::Format_RGB32);
    chart.fill(Qt::darkRed);
    const QByteArray picture = resultstrings::writeGraphString(chart).value;
    ASSERT_FALSE(picture.isEmpty());
    AddGraph(picture + QByteArray("<GraphEnd>\"Alter\";16000;12000;\"\";"), AnalysisGraphOptions());
    EXPECT_TRUE(m_boxes.boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    const clsPrint& d = PrintDocument();
    ASSERT_EQ(d.Images.count(), 1);
    const clsImageAttributes& image = d.Images.Item(1);
    ASSERT_TRUE(image.Image);
    EXPECT_LE(qint64(image.Image->width()) * image.Image->height(), 2 * 1024 * 1024 / 4 / 2);
    EXPECT_NEAR(double(image.Image->width()) / image.Image->height(), 4.0 / 3.0, 0.01);
    // Laid out at its stored size, as any graph.
    EXPECT_FLOAT_EQ(*image.Width, 160);
    EXPECT_FLOAT_EQ(*image.Height, 120);
}

TEST_F(AnalysisGraphTest, TheExplanationStandsInTheTextArea)
{
    // 25 mm in whatever the block's offset, ending where the title ends or
    // at the right margin; a text area no wider than 25 mm puts it under
    // the title.
    struct Case {
        qint32 paperSize;
        float margin;
        qint32 blockLeft;
        float left;
        float width;
    };
    const Case cases[] = {
        {9, 10, 0, 25, 165},     // the graph report: A4, text width 190
        {9, 10, 25, 25, 165},    // a study's variables
        {9, 10, 35, 25, 155},    // a node's variables
        {11, 10, 0, 25, 103},    // A5, text width 128
        {9, 84, 0, 25, 17},      // the widest margins of A4: text width 42
        {38, 36, 0, 0, 20.08f},  // an envelope 92.08 mm wide: text width 20.08
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paperSize << ", margins " << c.margin << ", offset "
                                        << c.blockLeft);
        NewPrintJob();
        clsPrint& d = PrintDocument();
        d.setPageSize(c.paperSize);
        d.setLeftMargin(c.margin);
        d.setRightMargin(c.margin);
        AnalysisGraphOptions o;
        o.left = c.blockLeft;
        AddGraph(graph(QStringLiteral("\"Alter\";9000;6000;\"1 = ja\";")), o);
        ASSERT_EQ(d.PrintQueue().count(), 3);
        const clsTableAttributes& explanation = d.Tables.Item(2);
        EXPECT_NEAR(explanation.Left, c.left, 0.01);
        EXPECT_NEAR(explanation.Columns.Item(1).ColumnWidth, c.width, 0.01);
        EXPECT_LE(explanation.Left + explanation.Columns.Item(1).ColumnWidth,
                  d.PrintableWidth() - d.LeftMargin() - d.RightMargin() + 0.01f);
    }
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

// A title wider than the text area right of the block's offset wraps at its
// blanks (a word wider than the line where the line ends) and its row grows:
// it stands within the text area and nothing of it is cut off.
TEST_F(AnalysisGraphTest, ATitleWiderThanTheTextAreaWrapsWithinIt)
{
    const QString title = QStringLiteral("Familie: Aussage 1, Zustimmung zur Berufstaetigkeit von Muettern nach "
                                         "Einstellungsvariablenauspraegungen der Befragten in West und Ost");
    clsPrint& d = PrintDocument();
    d.setPageSize(11); // A5: 128 mm between the margins, 93 mm right of the offset
    AnalysisGraphOptions o;
    o.left = 35;
    AddGraph(graph(QLatin1Char('"') + title + QStringLiteral("\";9000;6000;\"1 = ja\";")), o);
    ASSERT_EQ(d.PrintQueue().count(), 3);
    EXPECT_TRUE(d.Tables.Item(1).SupportsLineBreaks);
    const PageArray pages = Paginate(d, PaginationContext{});
    ASSERT_TRUE(pages.succeeded);
    const auto& placed = std::get<clsTableAttributes>(pages.page(1).front());
    EXPECT_GE(CountLines(placed.TextArray.at(1, 1)), 2);
    EXPECT_EQ(itemsOutsideTextArea(d, pages), QStringList());
    EXPECT_EQ(textsCutOff(pages, defaultTextMeasurer()), QStringList());
    EXPECT_EQ(linesCutOff(pages, defaultTextMeasurer()), QStringList());
}

TEST_F(AnalysisGraphTest, WithoutExplanationOrLayout)
{
    AnalysisGraphOptions o;
    o.keepTitleWithGraph = false;
    AddGraph(graph(QStringLiteral("\"Alter\";9000;6000;\"\";")), o);
    EXPECT_EQ(PrintDocument().PrintQueue().count(), 2);
    EXPECT_FALSE(PrintDocument().Tables.Item(1).KeepWithFollowing);
    EXPECT_FLOAT_EQ(*PrintDocument().Images.Item(1).Width, 90);

    NewPrintJob();
    AddGraph(graph(QString()), o);
    ASSERT_EQ(PrintDocument().PrintQueue().count(), 2);
    EXPECT_EQ(PrintDocument().Tables.Item(1).TextArray.at(1, 1), QString());
    EXPECT_FLOAT_EQ(*PrintDocument().Images.Item(1).Width, 0);
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(AnalysisGraphTest, AGraphThatCannotBeShownAddsNothing)
{
    struct Case {
        QByteArray text;
        QStringList boxes;
    };
    const Case cases[] = {
        {jpeg(), {QStringLiteral("Error")}},                                           // no <GraphEnd>
        {QByteArray("Fehler<GraphEnd>\"t\";1;1;\"\";"), {QStringLiteral("Error"), QStringLiteral("Error")}},
        {QByteArray("Fehler<GraphEnd>"), {QStringLiteral("Error")}},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        NewPrintJob();
        AddGraph(c.text, AnalysisGraphOptions{});
        EXPECT_EQ(PrintDocument().PrintQueue().count(), 0);
        EXPECT_EQ(boxTexts(), c.boxes);
    }
    for (const QByteArray& broken : {graph(QStringLiteral("\"t\";wide;6000;\"\";")),
                                     QByteArray("no picture<GraphEnd>\"t\";10;10;\"\";")}) {
        m_boxes.clear();
        NewPrintJob();
        AddGraph(broken, AnalysisGraphOptions{});
        EXPECT_EQ(PrintDocument().PrintQueue().count(), 0);
        ASSERT_EQ(m_boxes.boxes().size(), 1);
        EXPECT_TRUE(m_boxes.boxes().front().text.startsWith(QStringLiteral("Error at: AddGraph.frmReport")));
    }
}

} // namespace
