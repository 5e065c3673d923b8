// Every report type of vty-report, read page by page as a reader reads it:
// in German, English and both languages, with and without a page break
// before each variable, on every paper in both orientations, at the
// smallest, the default and the largest margins the tool takes, from a
// sample whose texts are made long (value labels, one-word titles, labels
// and names, a stored crosstab of sixteen columns, a one-word column title
// of 63 letters in a narrow column, category and column titles too tall for
// a page's room, a node whose sub-nodes' headings in both languages fill
// much of a page). Each word stands once, whole, in its order, inside the
// text area and so above the footer (but for a title too long for the page,
// printed shortened, whose full text the run says), and none is broken
// into a scrap of one or two letters or without a hyphen ending its first
// piece; a node's headings stand on the page
// where the column titles and record they head begin; the frame's texts
// and pictures stand apart within the text area's width; a row's texts
// begin on one page, a row of a stored table stands whole on one page where
// it fits one, a chart's explanation on its chart's page, and a page number
// prints as a number. The contents of a study's and two studies' reports at
// the largest margins stand entry by entry whole on one page; a node's
// reports from a sample of the usual texts are read for its headings too.
// The reports are made in this process through the tool's own run (its
// arguments, its checks of the codebook, its building of the report, laid
// out as for its PDF file) and read with the print engine's page checks; for
// a slice of them the real tool's PDF files show those pages' words
// (pdftotext). The AddressSanitizer build sweeps a slice of the matrix.

#include "craftedsample.h"
#include "hangguard.h"
#include "pagechecks.h"
#include "pdfreading.h"
#include "reportrun.h"
#include "samplegenerator.h"
#include "sanitizer.h"
#include "statementcount.h"
#include "testenv.h"

#include "document/itemtags.h"
#include "document/printdocument.h"
#include "document/textmeasurer.h"
#include "pagination/paginator.h"
#include "reportcommand.h"
#include "reportframe.h"

#include "tablestring.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <initializer_list>

using namespace vty;

namespace {

// ---------------------------------------------- the sample with long texts

// A stored table's grid as the analysis window gives it.
class Grid final : public resultstrings::TableGrid {
public:
    // Rows of cells; every column ‹width› twips wide, the second ‹labelWidth›.
    Grid(std::vector<QStringList> rows, int width, int labelWidth) : m_rows(std::move(rows))
    {
        for (qsizetype c = 0; c < m_rows.front().size(); ++c)
            m_widths.push_back(c == 1 ? labelWidth : width);
    }
    // Rows of cells, each column as wide as ‹widths› says (twips).
    Grid(std::vector<QStringList> rows, std::vector<int> widths) : m_rows(std::move(rows)), m_widths(std::move(widths)) {}
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int columnCount() const override { return static_cast<int>(m_rows.front().size()); }
    QString cellText(int row, int column) const override { return m_rows[static_cast<std::size_t>(row)].value(column); }
    int columnWidth(int column) const override { return m_widths[static_cast<std::size_t>(column)]; }
    int rowHeight(int) const override { return 240; }
    int cellAlignment(int, int) const override { return 0; }
    int columnAlignment(int column) const override { return column < 2 ? 1 : 7; }

private:
    std::vector<QStringList> m_rows;
    std::vector<int> m_widths;
};

QString sqlText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString storedTable(const resultstrings::TableHeader& header, const Grid& grid, const QString& variable)
{
    const auto content = resultstrings::writeTableString(header, grid);
    const auto layout = resultstrings::writeTableLayoutString(grid);
    EXPECT_TRUE(content.ok() && layout.ok());
    return QStringLiteral("UPDATE tkey_Variable SET dt_Table = %1, dt_TableLayout = %2 WHERE fi_StudyNo = 'S2014' "
                          "AND id_VarName = '%3';")
        .arg(sqlText(content.value), sqlText(layout.value), variable);
}

const QStringList kLongLabels = {
    QStringLiteral("Stimme voll und ganz zu"),
    QStringLiteral("Stimme eher zu (Zustimmungsbereitschaftsausprägung)"),
    QStringLiteral("Teils/teils"),
    QStringLiteral("Stimme eher nicht zu"),
    QStringLiteral("Stimme überhaupt nicht zu (Zustimmungsverweigerungskategorie)"),
    QStringLiteral("Weiß nicht"),
    QStringLiteral("Keine Angabe"),
};

// A frequency table with long value labels and one-word column titles.
QString longFrequencyTable()
{
    std::vector<QStringList> rows{{QStringLiteral("Wert"), QStringLiteral("Label"), QStringLiteral("Häufigkeitsverteilung"),
                                   QStringLiteral("Prozentverteilung")}};
    for (qsizetype i = 0; i < kLongLabels.size(); ++i)
        rows.push_back({QString::number(i + 1), kLongLabels[i], QString::number(40 + 7 * i), QStringLiteral("14,3")});
    rows.push_back({QStringLiteral("Summe"), QString(), QStringLiteral("427"), QStringLiteral("100,0")});
    resultstrings::TableHeader header;
    header.title = QStringLiteral("S2014, fam_1: Familieneinstellungsaussagenhäufigkeitsverteilungstabelle (N=427)");
    return storedTable(header, Grid(rows, 900, 2800), QStringLiteral("fam_1"));
}

// A frequency table whose one-word column title of 63 letters stands in a
// narrow column, where it breaks into many lines.
QString longTitleTable()
{
    const QString title = QStringLiteral("Altersgruppenzugehörigkeitsfeststellungshäufigkeitsauszählungen");
    std::vector<QStringList> rows{{QStringLiteral("Wert"), QStringLiteral("Label"), title, QStringLiteral("Prozent")}};
    const QStringList groups = {QStringLiteral("18 bis 29 Jahre"), QStringLiteral("30 bis 44 Jahre"),
                                QStringLiteral("45 bis 59 Jahre"), QStringLiteral("60 Jahre und älter")};
    for (qsizetype i = 0; i < groups.size(); ++i)
        rows.push_back({QString::number(i + 1), groups[i], QString::number(5 + 3 * i), QStringLiteral("25,0")});
    rows.push_back({QStringLiteral("Summe"), QString(), QStringLiteral("38"), QStringLiteral("100,0")});
    resultstrings::TableHeader header;
    header.title = QStringLiteral("S2014, befalter: Altersgruppe (N=38)");
    return storedTable(header, Grid(rows, {900, 2000, 450, 900}), QStringLiteral("befalter"));
}

// The header of a stored crosstab in column percent.
resultstrings::TableHeader crosstabHeader(const QString& title)
{
    resultstrings::TableHeader header;
    header.title = title;
    header.kind = resultstrings::TableKind::Crosstab;
    header.displayMode = resultstrings::displayModeLetter(1);
    header.countFlag = resultstrings::countFlag(false, false);
    return header;
}

// A crosstab of sixteen columns with one-word titles.
QString wideCrosstab()
{
    const QStringList groups = {QStringLiteral("Immer"), QStringLiteral("Zusammenarbeitsbereitschaft"), QStringLiteral("Oft"),
                                QStringLiteral("Gelegentlich"), QStringLiteral("Selten"), QStringLiteral("Nie"),
                                QStringLiteral("Unentschlossenheitsbekundung"), QStringLiteral("Teilweise"),
                                QStringLiteral("Überwiegend"), QStringLiteral("Ausnahmsweise"), QStringLiteral("Regelmäßig"),
                                QStringLiteral("Verweigerung"), QStringLiteral("Sonstige"), QStringLiteral("Summe")};
    std::vector<QStringList> rows;
    QStringList first{QString(), QString(), QStringLiteral("Einstellungsvariablenausprägungen")};
    QStringList second{QStringLiteral("Wert"), QStringLiteral("Label")};
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (g > 0)
            first << QString();
        second << groups[g];
    }
    rows.push_back(first);
    rows.push_back(second);
    for (qsizetype i = 0; i < kLongLabels.size(); ++i) {
        QStringList row{QString::number(i + 1), kLongLabels[i]};
        for (qsizetype g = 0; g < groups.size(); ++g)
            row << QStringLiteral("%1,%2").arg(3 + (i * 7 + g * 5) % 40).arg(g % 10);
        rows.push_back(row);
    }
    return storedTable(crosstabHeader(QStringLiteral("S2014, fam_2: Familie: Aussage 2 nach Einstellungsvariablenausprägungen")),
                       Grid(rows, 900, 2800), QStringLiteral("fam_2"));
}

// A crosstab whose categories have long titles, as long answer categories
// do: a German sentence of 160 characters and a word of 900 letters.
QString longCategoriesCrosstab()
{
    const QString sentence =
        QStringLiteral("Weiblich, nach eigener Angabe im Interview und unabhängig vom Eintrag im Melderegister, der in "
                       "einigen Fällen zum Zeitpunkt der Befragung noch abwich oder fehlt");
    const QString word = QStringLiteral("Geschlechtszugehörigkeitsfeststellung").repeated(25).left(900);
    std::vector<QStringList> rows{{QString(), QString(), QStringLiteral("Geschlecht"), QString(), QString()},
                                  {QStringLiteral("Wert"), QStringLiteral("Label"), QStringLiteral("Männlich"), sentence, word}};
    for (qsizetype i = 0; i < kLongLabels.size(); ++i)
        rows.push_back({QString::number(i + 1), kLongLabels[i], QStringLiteral("%1,5").arg(10 + i), QStringLiteral("%1,1").arg(20 - i),
                        QStringLiteral("0,%1").arg(i)});
    return storedTable(crosstabHeader(QStringLiteral("S2014, fam_3: Familie: Aussage 3 nach Geschlecht")),
                       Grid(rows, 900, 2800), QStringLiteral("fam_3"));
}

// A frequency table whose column title is a sentence of 190 characters.
QString longColumnTitleTable()
{
    const QString title = QStringLiteral(
        "Anzahl der gültigen Antworten, gewichtet nach dem Designgewicht der Haupterhebung und gerundet auf ganze "
        "Zahlen, ohne die Fälle, in denen die Befragten die Antwort verweigerten oder nicht wussten");
    std::vector<QStringList> rows{{QStringLiteral("Wert"), QStringLiteral("Label"), title, QStringLiteral("Prozent")}};
    for (qsizetype i = 0; i < kLongLabels.size(); ++i)
        rows.push_back({QString::number(i + 1), kLongLabels[i], QString::number(30 + 11 * i), QStringLiteral("14,3")});
    resultstrings::TableHeader header;
    header.title = QStringLiteral("S2014, lrskala: Links-Rechts-Selbsteinstufung (N=563)");
    return storedTable(header, Grid(rows, 900, 2800), QStringLiteral("lrskala"));
}

// The SQL that makes the sample's texts long: few variables (each with its
// own show card, stored table or graph), one-word labels and names longer
// than narrow columns, long words in question texts and descriptions.
QString longTexts()
{
    const QString word = QStringLiteral("Rechtsstaatlichkeitsverfassungsgrundsatzverständnis");
    QString sql = QStringLiteral(
        "DELETE FROM tkey_Variable WHERE id_VarName NOT IN ('polint', 'wahlabs', 'lrskala', 'vt_ger', 'fam_1', 'fam_2', "
        "'fam_3', 'befalter');"
        "UPDATE tkey_Variable SET dt_VarLabel = 'Politikinteressiertheitsselbsteinschätzungsskala', "
        "dt_EnVarLabel = 'Selfassessedpoliticalinterestednessmeasurementscale' WHERE id_VarName = 'polint';"
        "UPDATE tkey_Variable SET dt_QuestionText = dt_QuestionText || ' %1 (siehe "
        "https://www.morvane-sozialsurvey.example/fragebogen/links-rechts-selbsteinstufung/erläuterungen)', "
        "dt_EnQuestionText = dt_EnQuestionText || ' Constitutionalstatehoodprincipleunderstandings' "
        "WHERE id_VarName = 'lrskala';"
        "UPDATE tkey_Variable SET dt_VarLabel = 'Altersgruppenzugehörigkeitsfeststellung', "
        "dt_EnVarLabel = 'Agegroupmembershipdetermination' WHERE id_VarName = 'befalter';"
        "UPDATE tkey_Topic SET dt_IndicatorName = 'Familienbeziehungsgeschlechterrolleneinstellungen', "
        "dt_EnIndicatorName = 'Familyrelationshipandgenderroleattitudes', "
        "dt_IndicatorDescription = 'Einstellungen zu %1 und Familie', "
        "dt_EnIndicatorDescription = 'Attitudes towards Constitutionalstatehoodprincipleunderstandings' WHERE id = 9;"
        "UPDATE tkey_Study SET dt_StudyDescription = dt_StudyDescription || ' %1', "
        "dt_EnStudyDescription = dt_EnStudyDescription || ' Constitutionalstatehoodprincipleunderstandings';"
        "UPDATE tkey_Variable SET dt_GraphLayout = replace(replace(dt_GraphLayout, '\"Familie: Aussage 1\"', "
        "'\"Familie: Aussage 1, Zustimmung zur Berufstätigkeit von Müttern nach Einstellungsvariablenausprägungen\"'), "
        "'Stimme überhaupt nicht zu', 'Stimme überhaupt nicht zu (Zustimmungsverweigerungskategorie)') "
        "WHERE id_VarName = 'fam_1';"
        "UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle || ': Allgemeine Bevölkerungsumfrage der "
        "Sozialwissenschaften, Haupterhebung mit Zusatzmodulen', dt_EnStudyTitle = dt_EnStudyTitle || ': General "
        "population survey of the social sciences, main survey with supplementary modules' WHERE id_StudyNo = 'S2014';"
        "UPDATE tkey_Database SET dt_DatabaseDescription = dt_DatabaseDescription || ' %1', "
        "dt_EnDatabaseDescription = dt_EnDatabaseDescription || ' Constitutionalstatehoodprincipleunderstandings';")
                      .arg(word);
    return sql + longFrequencyTable() + wideCrosstab() + longTitleTable() + longCategoriesCrosstab() + longColumnTitleTable();
}

// A sample of two studies in the scratch folder ‹folder›, changed by ‹sql›;
// its codebook.
QString generatedSample(const QString& folder, const QString& sql)
{
    samplegen::SampleOptions options;
    options.outDir = test::scratchDir(folder);
    options.studies = 2;
    options.cases = 30;
    const QString file = samplegen::generateSample(options).codebook;
    test::craft(file, sql);
    return file;
}

const QString& longSample()
{
    static const QString codebook = generatedSample(QStringLiteral("longtexts"), longTexts());
    return codebook;
}

// ---------------------------------------------- the runs

struct TypeItems {
    int type;
    QString items; // empty: none
};

// Each type once, and the hard cases again: a node with sub-nodes, whose
// headings in both languages stand above its first record; a stored table
// whose one-word column title breaks into many lines; a crosstab whose
// category titles and a frequency table whose column title are too tall
// for a page's room in a narrow column.
const TypeItems kTypes[] = {
    {0, QStringLiteral("S2014")},          {1, QStringLiteral("S2014,S2016")}, {2, QStringLiteral("9")},
    {3, QStringLiteral("2,9")},            {4, {}},                            {5, QStringLiteral("S2014")},
    {6, QStringLiteral("9")},              {7, QStringLiteral("S2014,fam_2")}, {8, QStringLiteral("S2014,fam_1")},
    {9, {}},                               {10, {}},                           {2, QStringLiteral("7")},
    {7, QStringLiteral("S2014,befalter")}, {7, QStringLiteral("S2014,fam_3")}, {7, QStringLiteral("S2014,lrskala")},
};

struct Paper {
    const char* name;
    const char* orientation;
};

const Paper kPapers[] = {{"A4", "portrait"},     {"A4", "landscape"}, {"A5", "portrait"}, {"A5", "landscape"},
                         {"A3", "portrait"},     {"A3", "landscape"}, {"Letter", "portrait"},
                         {"Letter", "landscape"}};

// The largest margins the tool takes on a paper: each side as large as the
// paper takes a margin, both sides alike, while they leave the least text
// area a report takes.
QString largestMargins(const Paper& paper)
{
    printctl::ReportParameters p;
    p.paperSize = printctl::paperCode(QString::fromLatin1(paper.name));
    p.orientation = qstrcmp(paper.orientation, "landscape") == 0 ? 1 : 0;
    p.marginTop = p.marginBottom = p.marginLeft = p.marginRight = 0;
    const QSizeF sheet = printctl::ReportTextArea(p);
    const double largest = std::floor(printctl::LargestReportMargin(p.paperSize));
    const auto side = [&](double length, float least) {
        return static_cast<int>(std::min(largest, std::floor((length - static_cast<double>(least)) / 2)));
    };
    const int across = side(sheet.width(), printctl::kLeastReportTextWidth);
    const int down = side(sheet.height(), printctl::kLeastReportTextHeight);
    return QStringLiteral("%1,%1,%2,%2").arg(down).arg(across);
}

struct SweepRun {
    QStringList arguments;
    QString name;
};

SweepRun sweepRun(const TypeItems& type, const char* language, const char* breaks, const Paper& paper,
                  const QString& margins, const QString& codebook = longSample())
{
    SweepRun run;
    run.arguments = {codebook, QStringLiteral("--type"), QString::number(type.type)};
    if (!type.items.isEmpty())
        run.arguments << QStringLiteral("--items") << type.items;
    run.arguments << QStringLiteral("--lang") << QString::fromLatin1(language) << QStringLiteral("--page-breaks")
                  << QString::fromLatin1(breaks) << QStringLiteral("--paper") << QString::fromLatin1(paper.name)
                  << QStringLiteral("--orientation") << QString::fromLatin1(paper.orientation) << QStringLiteral("--margins")
                  << margins << QStringLiteral("--out") << QStringLiteral("unused.pdf");
    run.name = run.arguments.mid(1, run.arguments.size() - 3).join(QLatin1Char(' '));
    return run;
}

// In the AddressSanitizer build, which makes reports several times slower,
// a slice of the matrix: every type in German and in both languages, with
// and without page breaks, on A5 portrait and A4 landscape, at each of the
// three margins. The plain build runs the whole matrix.
bool inTheSlice(const char* language, const Paper& paper)
{
    if (!test::kUnderAddressSanitizer)
        return true;
    const bool a5Portrait = qstrcmp(paper.name, "A5") == 0 && qstrcmp(paper.orientation, "portrait") == 0;
    const bool a4Landscape = qstrcmp(paper.name, "A4") == 0 && qstrcmp(paper.orientation, "landscape") == 0;
    return qstrcmp(language, "en") != 0 && (a5Portrait || a4Landscape);
}

// A type × German, English and both × page breaks on and off × every paper
// and orientation × the smallest, the default and the largest margins.
std::vector<SweepRun> sweepRuns(const TypeItems& type)
{
    std::vector<SweepRun> runs;
    for (const char* language : {"de", "en", "both"})
        for (const char* breaks : {"on", "off"})
            for (const Paper& paper : kPapers) {
                if (!inTheSlice(language, paper))
                    continue;
                for (const QString& margins : {QStringLiteral("0,0,0,0"), QStringLiteral("30,15,10,10"), largestMargins(paper)})
                    runs.push_back(sweepRun(type, language, breaks, paper, margins));
            }
    return runs;
}

// A table whose entries name the page of their record: the contents.
bool namesPages(const printctl::clsTableAttributes& table)
{
    for (qint32 row = 1; row <= table.TextArray.rows(); ++row)
        for (qint32 c = 1; c < table.Columns.count(); ++c)
            if (table.TextArray.at(c, row).startsWith(QLatin1String("&[PM")))
                return true;
    return false;
}

// The tables whose rows stand whole on one page where they fit one: a
// stored analysis table (in column blocks) and the contents.
bool keptWhole(const printctl::clsTableAttributes& table) { return table.SupportsColumnBreaks || namesPages(table); }

// The pages on which parts of the contents stand.
qint32 contentsPages(const printctl::PageArray& pages)
{
    qint32 count = 0;
    for (qint32 page = 1; page <= pages.count(); ++page) {
        const printctl::Page& items = pages.page(page);
        count += std::any_of(items.begin(), items.end(), [](const printctl::PageItem& item) {
            const auto* table = std::get_if<printctl::clsTableAttributes>(&item);
            return table && namesPages(*table);
        }) ? 1 : 0;
    }
    return count;
}

// The pages of a run as the tool lays them out for its PDF file, read with
// the print engine's page checks; the problems found. With
// ‹headingsKeepWhatTheyHead›, headings apart from the tables they head are
// problems too.
QStringList readRun(const QStringList& arguments, qint32* pageCount = nullptr, QStringList* words = nullptr,
                    qint32* contentsPageCount = nullptr, bool headingsKeepWhatTheyHead = false)
{
    auto parsed = reporttool::parseArguments(arguments);
    if (const QString* problem = std::get_if<QString>(&parsed))
        return {QStringLiteral("refused: ") + *problem};
    auto& run = std::get<reporttool::ReportRun>(parsed);
    if (const auto problem = reporttool::completeFromCodebook(run))
        return {QStringLiteral("refused: ") + problem->text};
    QString said;
    QTextStream messages(&said);
    reporttool::ReportBuild report(run, messages);
    if (!report.succeeded())
        return {QStringLiteral("not built: ") + said};
    const printctl::clsPrint& document = printctl::PrintDocument();
    const printctl::PageArray pages = report.laidOutPages();
    if (!pages.succeeded)
        return {QStringLiteral("not paginated: ") + said};
    const printctl::TextMeasurer& measurer = printctl::defaultTextMeasurer();
    const printctl::PageExtents extents = printctl::paintedExtents(pages);
    QStringList problems = printctl::itemsOutsideTextArea(document, pages, extents);
    problems << printctl::textsCutOff(pages, measurer) << printctl::linesCutOff(pages, measurer)
             << printctl::textsNotPlacedOnce(document, pages) << printctl::frameProblems(document, pages, measurer)
             << printctl::rowsReadApart(document, pages, keptWhole) << printctl::wordsBrokenIntoScraps(document, pages)
             << printctl::wordsBrokenWithoutHyphen(document, pages, measurer);
    if (headingsKeepWhatTheyHead)
        problems << printctl::headingsApartFromWhatTheyHead(pages);
    for (const qint32 page : printctl::pagesPrintingNothing(extents))
        problems << QStringLiteral("page %1 prints nothing").arg(page);
    // A title too long for the page is printed shortened, and the run says
    // its full text; so is a node's name shortened to leave room below it.
    for (const QString& title : printctl::shortenedTitles(document, pages))
        if (!said.contains(title.simplified()))
            problems << QStringLiteral("\"%1\" is printed shortened without a word").arg(title.left(60));
    for (qint32 page = 1; page <= pages.count(); ++page)
        for (const printctl::PageItem& item : pages.page(page))
            if (const auto* label = std::get_if<printctl::clsLabelAttributes>(&item);
                label && label->Tag == printctl::itemtag::Heading && label->Caption.endsWith(QChar(u'\u2026'))) {
                QString first = label->Caption.section(QStringLiteral("\r\n"), 0, 0).trimmed();
                if (first.endsWith(QLatin1Char('-')))
                    first.chop(1);
                if (!said.contains(QStringLiteral("\u201E") + first) && !said.contains(QStringLiteral("\"") + first))
                    problems << QStringLiteral("page %1: the heading \"%2\" is printed shortened without a word").arg(page).arg(first);
            }
    // A chart's explanation stands on its chart's page, below it.
    for (qint32 page = 1; page <= pages.count(); ++page) {
        bool picture = false;
        for (const printctl::PageItem& item : pages.page(page)) {
            picture = picture || std::holds_alternative<printctl::clsImageAttributes>(item);
            const auto* table = std::get_if<printctl::clsTableAttributes>(&item);
            if (table && table->Tag == printctl::itemtag::Legend && !picture)
                problems << QStringLiteral("page %1: a chart's explanation without its chart").arg(page);
        }
    }
    // A page number of the contents prints as a number, not as a piece of
    // its placeholder.
    for (qint32 page = 1; page <= pages.count(); ++page)
        for (const printctl::PageItem& item : pages.page(page))
            if (const auto* table = std::get_if<printctl::clsTableAttributes>(&item))
                for (qint32 row = 1; row <= table->TextArray.rows(); ++row)
                    for (qint32 c = 1; c < table->Columns.count(); ++c)
                        if (pages.marks.resolve(table->TextArray.at(c, row), document.PageNumber()).contains(QLatin1String("&[")))
                            problems << QStringLiteral("page %1: \"%2\" prints a placeholder").arg(page).arg(table->TextArray.at(c, row));
    if (pageCount)
        *pageCount = pages.count();
    if (contentsPageCount)
        *contentsPageCount = contentsPages(pages);
    if (words) {
        // The words each page shows, page by page, in the order of its items.
        for (qint32 page = 1; page <= pages.count(); ++page) {
            QStringList shown;
            const auto add = [&](const QString& text) {
                shown << pages.marks.resolve(text, document.PageNumber()).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                                Qt::SkipEmptyParts);
            };
            for (const printctl::PageItem& item : pages.page(page)) {
                if (const auto* table = std::get_if<printctl::clsTableAttributes>(&item)) {
                    for (qint32 row = 1; row <= table->TextArray.rows(); ++row)
                        for (qint32 c = 1; c < table->Columns.count(); ++c)
                            if (table->Columns.Item(c).ColumnWidth > 0)
                                add(table->TextArray.at(c, row));
                } else if (const auto* label = std::get_if<printctl::clsLabelAttributes>(&item)) {
                    add(label->Caption);
                } else if (const auto* labelEx = std::get_if<printctl::clsLabelExAttributes>(&item);
                           labelEx && labelEx->Bottom > labelEx->Top) {
                    add(labelEx->Caption);
                }
            }
            std::sort(shown.begin(), shown.end());
            words->push_back(shown.join(QLatin1Char(' ')));
        }
    }
    return problems;
}

// The sweep of each type of the list is a test of its own, so that the
// runs of the matrix can be shared out among several processes.
class ReportSweepOfAType : public testing::TestWithParam<std::size_t> {};

TEST_P(ReportSweepOfAType, EveryWordStandsOnceWholeInsideTheTextAreaInOrder)
{
    QElapsedTimer clock;
    clock.start();
    const std::vector<SweepRun> runs = sweepRuns(kTypes[GetParam()]);
    for (const SweepRun& run : runs) {
        const QStringList problems = readRun(run.arguments, nullptr, nullptr, nullptr, true);
        EXPECT_TRUE(problems.isEmpty()) << run.name.toStdString() << "\n"
                                        << problems.mid(0, 12).join(QLatin1Char('\n')).toStdString()
                                        << (problems.size() > 12 ? "\n..." : "");
    }
    std::printf("%zu reports read in %lld ms\n", runs.size(), static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(EachType, ReportSweepOfAType, testing::Range(std::size_t{0}, std::size(kTypes)),
                         [](const testing::TestParamInfo<std::size_t>& instance) {
                             const TypeItems& type = kTypes[instance.param];
                             QString name = QStringLiteral("type%1_%2").arg(type.type).arg(type.items);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

// The real tool writes the pages the sweep reads: for a few runs of the
// sweep, its PDF file has as many pages, each showing the words of the page
// read in this process (pdftotext), and every word stands between the side
// margins and, but for the date and page number under the footer's rule,
// above it.
TEST(ReportSweep, TheToolsPdfFilesShowThePagesTheSweepReads)
{
    const QString folder = test::scratchDir(QStringLiteral("sweepfiles"));
    const Paper a5{"A5", "portrait"};
    const Paper letter{"Letter", "landscape"};
    std::vector<SweepRun> slice;
    for (const TypeItems& type : kTypes) {
        if (QList<int>{0, 1, 3, 7, 9}.contains(type.type)) {
            slice.push_back(sweepRun(type, "de", "off", a5, largestMargins(a5)));
            slice.push_back(sweepRun(type, "both", "off", letter, QStringLiteral("30,15,10,10")));
        }
    }
    int runs = 0;
    for (const SweepRun& run : slice) {
        const QString margins = run.arguments.at(run.arguments.indexOf(QStringLiteral("--margins")) + 1);
        const QString paper = run.arguments.at(run.arguments.indexOf(QStringLiteral("--paper")) + 1);
        const QString orientation = run.arguments.at(run.arguments.indexOf(QStringLiteral("--orientation")) + 1);
        SCOPED_TRACE(run.name.toStdString());
        ++runs;
        qint32 pageCount = 0;
        QStringList pageWords;
        EXPECT_EQ(readRun(run.arguments, &pageCount, &pageWords), QStringList());

        const QString pdf = folder + QStringLiteral("/run%1.pdf").arg(runs);
        QStringList arguments = run.arguments;
        arguments.last() = pdf;
        QProcess tool;
        tool.start(QStringLiteral(VTY_REPORT_EXE), arguments);
        ASSERT_TRUE(vty::test::finishes(tool));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

        printctl::ReportParameters p;
        p.paperSize = printctl::paperCode(paper);
        p.orientation = orientation == QLatin1String("landscape") ? 1 : 0;
        const QStringList sides = margins.split(QLatin1Char(','));
        p.marginTop = p.marginBottom = p.marginLeft = p.marginRight = 0;
        const QSizeF sheet = printctl::ReportTextArea(p);
        const double pointsPerMm = 72 / 25.4, tolerance = 0.6;
        const double left = sides[2].toDouble() * pointsPerMm, right = (sheet.width() - sides[3].toDouble()) * pointsPerMm;
        const double rule = (sheet.height() - sides[1].toDouble()) * pointsPerMm;
        const double top = sides[0].toDouble() * pointsPerMm;

        QList<QStringList> bodies;
        for (const QList<test::PdfWord>& page : test::pdfWords(pdf)) {
            bodies.push_back({});
            for (const test::PdfWord& word : page) {
                const QRectF& box = word.box;
                EXPECT_GE(box.left(), left - tolerance) << word.text.toStdString() << " page " << bodies.size();
                EXPECT_LE(box.right(), right + tolerance) << word.text.toStdString() << " page " << bodies.size();
                EXPECT_FALSE(box.top() < rule && box.bottom() > rule + tolerance)
                    << word.text.toStdString() << " crosses the footer's rule, page " << bodies.size();
                if (box.top() >= top - tolerance && box.bottom() <= rule + tolerance)
                    bodies.back() << word.text;
            }
        }
        ASSERT_EQ(bodies.size(), pageCount);
        for (qsizetype page = 0; page < bodies.size(); ++page) {
            QStringList words = bodies[page];
            std::sort(words.begin(), words.end());
            EXPECT_EQ(words.join(QLatin1Char(' ')), pageWords.value(page)) << "page " << page + 1;
        }
    }
    EXPECT_EQ(runs, 16);
}

// Reports the types named in German and in both languages, with and without
// page breaks, on every paper of the slice at the smallest, the default and
// the largest margins, from the codebook given: every page must read as the
// sweep reads it. The number of runs.
int runsReadAsTheSweepReadsThem(std::initializer_list<TypeItems> types, const QString& codebook)
{
    int runs = 0;
    for (const TypeItems& type : types)
        for (const char* language : {"de", "both"})
            for (const char* breaks : {"on", "off"})
                for (const Paper& paper : kPapers) {
                    if (!inTheSlice(language, paper))
                        continue;
                    for (const QString& margins : {QStringLiteral("0,0,0,0"), QStringLiteral("30,15,10,10"), largestMargins(paper)}) {
                        const SweepRun run = sweepRun(type, language, breaks, paper, margins, codebook);
                        const QStringList problems = readRun(run.arguments, nullptr, nullptr, nullptr, true);
                        EXPECT_TRUE(problems.isEmpty()) << run.name.toStdString() << "\n"
                                                        << problems.mid(0, 12).join(QLatin1Char('\n')).toStdString();
                        ++runs;
                    }
                }
    return runs;
}

// ---------------------------------------------- node headings

// A node's report in German and in both languages, its headings above its
// first record, with and without page breaks, on every paper at the
// smallest, default and largest margins, from a sample of the usual texts:
// every page reads as the sweep reads it, and a node's headings stand on
// the page where the column titles and the record they head begin (at the
// largest margins the headings and column titles of both languages fill
// much of a page, the record's start below them).
TEST(ReportSweep, NodeHeadingsStandWithTheColumnTitlesAndRecordTheyHead)
{
    static const QString codebook = generatedSample(QStringLiteral("usualtexts"), QString());
    EXPECT_EQ(runsReadAsTheSweepReadsThem({TypeItems{2, QStringLiteral("1")}, TypeItems{3, QStringLiteral("1,7")}}, codebook),
              test::kUnderAddressSanitizer ? 48 : 192);
}

// ---------------------------------------------- captions, titles and headings

// A sample whose stored table fam_1 has a column title of 300 characters
// and a title of 340 (of several lines, below a question text made longer),
// and whose first node is named with 150 characters in both languages.
const QString& headedSample()
{
    static const QString codebook = [] {
        const QString sentence = QStringLiteral(
            "Anzahl der gültigen Antworten, gewichtet nach dem Designgewicht der Haupterhebung und gerundet auf ganze "
            "Zahlen, ohne die Fälle, in denen die Befragten die Antwort verweigerten oder nicht wussten, sowie ohne die "
            "Fälle der Nachbefragung im zweiten Erhebungsjahr und ohne die Interviews des Methodenexperiments");
        const QString english = QStringLiteral(
            "Number of valid answers, weighted by the design weight of the main survey and rounded to whole numbers, "
            "without the cases in which the respondents refused");
        std::vector<QStringList> rows{{QStringLiteral("Wert"), QStringLiteral("Label"), sentence, QStringLiteral("Prozent")}};
        for (qsizetype i = 0; i < kLongLabels.size(); ++i)
            rows.push_back({QString::number(i + 1), kLongLabels[i], QString::number(100 + 37 * i), QStringLiteral("14,3")});
        resultstrings::TableHeader header;
        header.title = QStringLiteral("S2014, fam_1: Familie: Aussage 1, ") + sentence + QStringLiteral(" (N=1461)");
        return generatedSample(
            QStringLiteral("headed"),
            storedTable(header, Grid(rows, 900, 2800), QStringLiteral("fam_1"))
                + QStringLiteral("UPDATE tkey_Variable SET dt_QuestionText = dt_QuestionText || ' %1' WHERE id_VarName = 'fam_1';"
                                 "UPDATE tkey_Topic SET dt_IndicatorName = '%2', dt_EnIndicatorName = '%3' WHERE id = 1;")
                      .arg(sentence, sentence.left(150), english.left(150)));
    }();
    return codebook;
}

// The stored table with its caption alone, a study's report with it below
// its variable's record, and the report of the long-named node, in German
// and both languages, with and without page breaks, on every paper at the
// smallest, the default and the largest margins: every page reads as the
// sweep reads it, and the caption and the table's title rows stand on the
// page where its first row begins, the node's headings where the column
// titles and record they head begin (a parent's headings may end a page
// where the page could not hold them with its child's headings and what
// those head).
TEST(ReportSweep, CaptionsTitlesAndHeadingsStandWithWhatTheyHead)
{
    EXPECT_EQ(runsReadAsTheSweepReadsThem({TypeItems{7, QStringLiteral("S2014,fam_1")}, TypeItems{0, QStringLiteral("S2014")},
                                           TypeItems{2, QStringLiteral("1")}},
                                          headedSample()),
              test::kUnderAddressSanitizer ? 72 : 288);
}

// A run of the tool's arguments built and laid out as the tool lays it out
// for its PDF file; its document and pages live as long as it does.
class LaidOutRun {
public:
    explicit LaidOutRun(const QStringList& arguments)
        : m_run(std::get<reporttool::ReportRun>(reporttool::parseArguments(arguments))),
          m_checked(!reporttool::completeFromCodebook(m_run)), m_messages(&m_said), m_report(m_run, m_messages),
          pages(m_report.laidOutPages())
    {
        EXPECT_TRUE(m_checked);
        EXPECT_TRUE(m_report.succeeded()) << m_said.toStdString();
        EXPECT_TRUE(pages.succeeded);
    }

private:
    reporttool::ReportRun m_run;
    bool m_checked;
    QString m_said;
    QTextStream m_messages;
    reporttool::ReportBuild m_report;

public:
    const printctl::PageArray pages;
};

// The sample's report of nodes 1 and 7 in English on Letter landscape at
// margins of 67, 67, 84 and 84 mm with page breaks: the crosstab of fam_2
// begins below a show card that fills half a page, and its caption of
// three lines goes along to the next page. Kept above the table's first
// rows there it would take a page more (187 pages): it stands alone at the
// top of page 123, the table beginning page 124. No other page ends with a
// caption whose table begins the next, and none with a caption below other
// content.
TEST(ReportSweep, ACaptionCarriedToTheNextPageStandsAloneOnlyWhereThatTakesFewerPages)
{
    const QString codebook = qEnvironmentVariable("VANTRY_HOME") + QStringLiteral("/sample/Sample.trvx");
    ASSERT_TRUE(QFileInfo(codebook).isFile()) << codebook.toStdString();
    const LaidOutRun run({codebook, QStringLiteral("--type"), QStringLiteral("3"), QStringLiteral("--items"), QStringLiteral("1,7"),
                          QStringLiteral("--paper"), QStringLiteral("Letter"), QStringLiteral("--orientation"),
                          QStringLiteral("landscape"), QStringLiteral("--margins"), QStringLiteral("67,67,84,84"),
                          QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--page-breaks"), QStringLiteral("on"),
                          QStringLiteral("--out"), QStringLiteral("unused.pdf")});
    EXPECT_EQ(run.pages.count(), 186);
    std::string apart;
    for (const printctl::CaptionEndingAPage& caption : printctl::captionsEndingAPage(run.pages))
        apart += std::to_string(caption.page) + (caption.alone ? " (alone) " : " ");
    EXPECT_EQ(apart, "123 (alone) ");
}

// A sample whose fam_2 holds its crosstab widened to 300 columns (seven
// value rows and the total, each category a column of its own, in column
// blocks) under a caption of the words ‹caption›.
QString wideCrosstabSample(const QString& caption)
{
    std::vector<QStringList> rows{{QString(), QString()}, {QStringLiteral("Wert"), QStringLiteral("Label")}};
    const QStringList values{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                             QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("9")};
    for (qsizetype v = 0; v < values.size(); ++v)
        rows.push_back({values[v], v < kLongLabels.size() ? kLongLabels[v].section(QLatin1Char(' '), 0, 2) : QString()});
    rows.push_back({QStringLiteral("Summe"), QString()});
    for (int category = 1; category <= 298; ++category) {
        rows[0] << (category == 1 ? QStringLiteral("Gruppe") : QString());
        rows[1] << QStringLiteral("Gruppe %1").arg(category);
        for (qsizetype v = 0; v < values.size(); ++v)
            rows[static_cast<std::size_t>(v + 2)] << QStringLiteral("%1,%2").arg((category * 7 + v) % 40).arg(v);
        rows.back() << QStringLiteral("100,0");
    }
    resultstrings::TableHeader header;
    header.title = QStringLiteral("S2014, fam_2: ") + caption;
    return generatedSample(QStringLiteral("wide%1").arg(caption.size()),
                           storedTable(header, Grid(rows, 900, 2800), QStringLiteral("fam_2")));
}

// Its study's report in German on A5 landscape at margins of 34, 34, 59
// and 59 mm with page breaks.
qint32 pagesOfTheWideCrosstabsStudy(const QString& caption, std::vector<printctl::CaptionEndingAPage>* apart = nullptr)
{
    const LaidOutRun run({wideCrosstabSample(caption), QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"),
                          QStringLiteral("S2014"), QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("--page-breaks"),
                          QStringLiteral("on"), QStringLiteral("--paper"), QStringLiteral("A5"), QStringLiteral("--orientation"),
                          QStringLiteral("landscape"), QStringLiteral("--margins"), QStringLiteral("34,34,59,59"),
                          QStringLiteral("--out"), QStringLiteral("unused.pdf")});
    if (apart)
        *apart = printctl::captionsEndingAPage(run.pages);
    return run.pages.count();
}

// The crosstab's caption goes along with it below other content; kept
// above its first part it would hold each column block's rows to fewer
// than a page holds, every block then taking two pages: it stands alone on
// its page instead, each block's rows on one page, so that a caption of
// three lines costs no more than that page beyond one of a few words. A
// longer caption never takes fewer pages, and no page ends with a caption
// below other content.
TEST(ReportSweep, AWideTablesCaptionCostsNoMorePagesThanThePageItStandsAloneOn)
{
    const qint32 shortest = pagesOfTheWideCrosstabsStudy(QString());
    QString pages;
    qint32 most = 0;
    bool fewer = false;
    for (const int length : {10, 60, 110, 160}) {
        const QStringList kinds{QStringLiteral("Familie"), QStringLiteral("Aussage"), QStringLiteral("Geschlecht")};
        QStringList words;
        for (qsizetype w = 0; words.join(QLatin1Char(' ')).size() < length; ++w)
            words << kinds[w % kinds.size()];
        std::vector<printctl::CaptionEndingAPage> apart;
        const qint32 taken = pagesOfTheWideCrosstabsStudy(words.join(QLatin1Char(' ')).left(length), &apart);
        pages += QStringLiteral("%1:%2 ").arg(length).arg(taken);
        fewer = fewer || taken < most;
        most = std::max(most, taken);
        EXPECT_LE(taken, shortest + 1) << "caption of " << length << " characters";
        for (const printctl::CaptionEndingAPage& caption : apart)
            EXPECT_TRUE(caption.alone) << "caption of " << length << " characters, page " << caption.page;
    }
    EXPECT_FALSE(fewer) << pages.toStdString();
}

// A sample whose fam_1 holds a comparison over six studies (each study's
// counts and percentages in columns of their own, in column blocks) whose
// fifth row's label runs to some 150 lines: higher than a page.
const QString& tallRowSample()
{
    static const QString codebook = [] {
        std::vector<QStringList> rows;
        QStringList head{QStringLiteral("Wert"), QStringLiteral("Label")};
        for (int s = 0; s < 6; ++s)
            head << QStringLiteral("S%1 Anzahl").arg(2010 + 2 * s) << QStringLiteral("S%1 Prozent").arg(2010 + 2 * s);
        rows.push_back(head);
        for (int r = 1; r <= 20; ++r) {
            QStringList row{QString::number(r)};
            if (r == 5) {
                QStringList words;
                for (int i = 1; i <= 225; ++i)
                    words << QStringLiteral("Erläuterung %1 der fünften Kategorie,").arg(i);
                row << words.join(QLatin1Char(' '));
            } else {
                row << QStringLiteral("Antwort %1").arg(r);
            }
            for (int s = 0; s < 6; ++s)
                row << QStringLiteral("1%1%2").arg(r).arg(s) << QStringLiteral("2,%1").arg(s);
            rows.push_back(row);
        }
        resultstrings::TableHeader header;
        header.title = QStringLiteral("S2014, fam_1: Familie: Aussage 1 im Vergleich der Studien");
        return generatedSample(QStringLiteral("tallrow"), storedTable(header, Grid(rows, 900, 2800), QStringLiteral("fam_1")));
    }();
    return codebook;
}

// Its node's report on A4 landscape at margins of 65, 65, 84 and 84 mm in
// German: the comparison is planned as every table is, its high row cut at
// its lines where a page ends, so that no part (but the table's last)
// holds a single row of it in its blocks; every page reads as the sweep
// reads it.
TEST(ReportSweep, ARowHigherThanAPageIsPlannedAsEveryRow)
{
    for (const char* breaks : {"on", "off"}) {
        const QStringList arguments{tallRowSample(), QStringLiteral("--type"), QStringLiteral("2"), QStringLiteral("--items"),
                                    QStringLiteral("9"), QStringLiteral("--lang"), QStringLiteral("de"),
                                    QStringLiteral("--page-breaks"), QString::fromLatin1(breaks), QStringLiteral("--paper"),
                                    QStringLiteral("A4"), QStringLiteral("--orientation"), QStringLiteral("landscape"),
                                    QStringLiteral("--margins"), QStringLiteral("65,65,84,84"), QStringLiteral("--out"),
                                    QStringLiteral("unused.pdf")};
        EXPECT_EQ(readRun(arguments, nullptr, nullptr, nullptr, true), QStringList()) << breaks;
        const LaidOutRun run(arguments);
        const printctl::PageArray& pages = run.pages;
        // The first block of each part of the comparison (columns 1, 2 and
        // S2010 Anzahl), in page order.
        std::vector<const printctl::clsTableAttributes*> parts;
        for (const printctl::Page& page : pages.pages)
            for (const printctl::PageItem& item : page)
                if (const auto* part = std::get_if<printctl::clsTableAttributes>(&item);
                    part && part->SupportsColumnBreaks && part->QueuedColumns.size() > 2 && part->QueuedColumns[2] == 3)
                    parts.push_back(part);
        ASSERT_GT(parts.size(), 2u) << breaks;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            const printctl::clsTableAttributes& part = *parts[i];
            // The high row (value 5) and the pieces of it after its first
            // (its value stands on its first line) fill their parts.
            const QString& value = part.TextArray.at(1, 2);
            if (value != QLatin1String("5") && !value.isEmpty()) {
                EXPECT_GT(part.TextArray.rows() - 1, 1) << breaks << ": part " << i + 1 << " holds a single row, "
                                                        << part.TextArray.at(1, 2).toStdString();
            }
        }
    }
}

// ---------------------------------------------- a node's name taller than a page

// A sample whose node 9 is named with 1,000 characters of ordinary words in
// both languages.
const QString& longNameSample()
{
    static const QString codebook = [] {
        const auto words = [](const QString& text) {
            QString name;
            while (name.size() < 1000)
                name += text + QLatin1Char(' ');
            return name.left(1000).trimmed();
        };
        return generatedSample(
            QStringLiteral("longname"),
            QStringLiteral("UPDATE tkey_Topic SET dt_IndicatorName = '%1', dt_EnIndicatorName = '%2' WHERE id = 9;")
                .arg(words(QStringLiteral("Einstellungen zu Familie und Geschlechterrollen in der Bevölkerung nach Region, "
                                          "Alter und Bildung")),
                     words(QStringLiteral("Attitudes towards family and gender roles in the population by region, age and "
                                          "education"))));
    }();
    return codebook;
}

// The node's report alone and after another node's, its description and
// the category structure, in German and both languages, with and without
// page breaks, on every paper at the smallest, the default and the largest
// margins: every page reads as the sweep reads it (nothing below the text
// area), the name, shortened where it would leave no room below it, stands
// on the page where the column titles and record it heads begin, and a
// name printed shortened is said in full.
TEST(ReportSweep, ANodeNameTallerThanThePageStandsShortenedAboveWhatItHeads)
{
    EXPECT_EQ(runsReadAsTheSweepReadsThem({TypeItems{2, QStringLiteral("9")}, TypeItems{3, QStringLiteral("7,9")},
                                           TypeItems{6, QStringLiteral("9")}, TypeItems{9, {}}},
                                          longNameSample()),
              test::kUnderAddressSanitizer ? 96 : 384);
}

// ---------------------------------------------- names that fill a page

// Node ids of the names that fill a page: ‹kLinedNode› + k is named with k
// short lines (5 to 45) in each language, ‹kLongWordNode› with one word of
// 4,000 letters and ‹kManyWordsNode› with 112 ordinary words.
constexpr int kLinedNode = 1000;
constexpr int kLongWordNode = 2000;
constexpr int kManyWordsNode = 2001;

// A sample whose tree holds, below node 7, names of as many lines as pages
// of every paper hold and about as many, and the long names.
const QString& fillingNamesSample()
{
    static const QString codebook = [] {
        const auto lined = [](const QString& word, int lines) {
            QStringList text;
            for (int line = 1; line <= lines; ++line)
                text << QStringLiteral("%1 %2").arg(word).arg(line);
            return text.join(QStringLiteral("' || char(13, 10) || '"));
        };
        const auto words = [](const QString& text, int count) {
            QStringList all;
            while (all.size() < count)
                all << text.split(QLatin1Char(' '));
            return all.mid(0, count).join(QLatin1Char(' '));
        };
        const QString insert = QStringLiteral("INSERT INTO tkey_Topic (id, fid, \"order\", dt_IndicatorName, dt_EnIndicatorName, "
                                              "dt_IndicatorDescription, dt_EnIndicatorDescription) VALUES (%1, 7, %1, '%2', '%3', "
                                              "'Beschreibung', 'Description');");
        QString sql;
        for (int k = 5; k <= 45; ++k)
            sql += insert.arg(kLinedNode + k).arg(lined(QStringLiteral("Zeile"), k), lined(QStringLiteral("Line"), k));
        const QString word = QLatin1Char('A') + QString(3999, QLatin1Char('b'));
        sql += insert.arg(kLongWordNode).arg(word, word);
        sql += insert.arg(kManyWordsNode)
                   .arg(words(QStringLiteral("Einstellungen zu Familie und Geschlechterrollen in der Bevölkerung nach Region Alter "
                                             "und Bildung"), 112),
                        words(QStringLiteral("Attitudes towards family and gender roles in the population by region age and "
                                             "education"), 112));
        return generatedSample(QStringLiteral("fillingnames"), sql);
    }();
    return codebook;
}

// The category description of a node whose name (in its column titles)
// fills a page, or nearly, or a little more, or is far longer than a page,
// and the category structure of the tree that holds all of them, in German,
// English and both languages, on A4 at the default margins and at 10 mm,
// Letter at the default margins and A5 landscape at the default and the
// largest: every page reads as the sweep reads it, nothing of a name below
// the text area and so over the footer's rule, the date or the page number.
TEST(ReportSweep, NothingOfANameThatFillsAPageStandsBelowTheTextArea)
{
    struct Setup {
        Paper paper;
        const char* margins;
    };
    const Setup setups[] = {{{"A4", "portrait"}, "30,15,10,10"},
                            {{"A4", "portrait"}, "10,10,10,10"},
                            {{"A5", "landscape"}, "30,15,10,10"},
                            {{"A5", "landscape"}, "34,34,59,59"},
                            {{"Letter", "landscape"}, "30,15,10,10"}};
    std::vector<TypeItems> types{{9, {}}, {6, QString::number(kLongWordNode)}, {6, QString::number(kManyWordsNode)}};
    for (int k = 5; k <= 45; ++k)
        types.push_back({6, QString::number(kLinedNode + k)});
    int runs = 0;
    for (const Setup& setup : setups)
        for (const char* language : {"de", "en", "both"})
            for (const TypeItems& type : types) {
                if (test::kUnderAddressSanitizer && qstrcmp(language, "en") == 0)
                    continue; // the slice of the AddressSanitizer build
                const SweepRun run =
                    sweepRun(type, language, "on", setup.paper, QString::fromLatin1(setup.margins), fillingNamesSample());
                const QStringList problems = readRun(run.arguments, nullptr, nullptr, nullptr, true);
                EXPECT_TRUE(problems.isEmpty()) << run.name.toStdString() << "\n"
                                                << problems.mid(0, 12).join(QLatin1Char('\n')).toStdString();
                ++runs;
            }
    EXPECT_EQ(runs, test::kUnderAddressSanitizer ? 440 : 660);
}

// ---------------------------------------------- column titles after long headings

// The long-texts sample's reports of node 7, whose record follows the
// headings of its parents and its own (a one-word name of three lines in
// German), alone and after or before another node's, in both languages on
// A5 landscape at the largest margins, with and without page breaks: the
// column titles never end a page without their record, and stand on the
// page where its first row of text begins, below the node's headings.
TEST(ReportSweep, ColumnTitlesStandWithTheFirstRowOfTheirRecordAfterLongHeadings)
{
    const Paper paper{"A5", "landscape"};
    int runs = 0;
    for (const TypeItems& type : {TypeItems{2, QStringLiteral("7")}, TypeItems{3, QStringLiteral("7,9")}, TypeItems{3, QStringLiteral("1,7")}})
        for (const char* breaks : {"on", "off"}) {
            const SweepRun run = sweepRun(type, "both", breaks, paper, largestMargins(paper));
            const QStringList problems = readRun(run.arguments, nullptr, nullptr, nullptr, true);
            EXPECT_TRUE(problems.isEmpty()) << run.name.toStdString() << "\n"
                                            << problems.mid(0, 12).join(QLatin1Char('\n')).toStdString();
            ++runs;
        }
    EXPECT_EQ(runs, 6);
}

// ---------------------------------------------- the contents over pages

// A sample of two studies with all their variables, some labels long:
// the contents of a study's report run over several pages of the least text
// area.
const QString& contentsSample()
{
    static const QString codebook = generatedSample(
        QStringLiteral("contents"),
        QStringLiteral("UPDATE tkey_Variable SET dt_VarLabel = 'Politikinteressiertheitsselbsteinschätzungsskala' "
                       "WHERE id_VarName = 'polint';"
                       "UPDATE tkey_Variable SET dt_VarLabel = dt_VarLabel || ' (Zustimmungsverweigerungskategorie "
                       "und Ablehnung, gemäßigt)' WHERE id_VarName LIKE 'lz%' OR id_VarName LIKE 'vt%';"));
    return codebook;
}

// A study's and two studies' reports with their contents, on every paper at
// the largest margins, in German and in both languages: every word once and
// whole in the text area, each contents entry (its name, label and page)
// and each row of a stored table whole on one page.
TEST(ReportSweep, ContentsEntriesStandWholeOnOnePageAtTheLargestMargins)
{
    int runs = 0;
    for (const TypeItems& type : {TypeItems{0, QStringLiteral("S2014")}, TypeItems{1, QStringLiteral("S2014,S2016")}})
        for (const char* language : {"de", "both"})
            for (const Paper& paper : kPapers) {
                if (!inTheSlice(language, paper))
                    continue;
                const SweepRun run = sweepRun(type, language, "off", paper, largestMargins(paper), contentsSample());
                qint32 contents = 0;
                const QStringList problems = readRun(run.arguments, nullptr, nullptr, &contents);
                EXPECT_TRUE(problems.isEmpty()) << run.name.toStdString() << "\n"
                                                << problems.mid(0, 12).join(QLatin1Char('\n')).toStdString()
                                                << (problems.size() > 12 ? "\n..." : "");
                EXPECT_GE(contents, 2) << run.name.toStdString(); // the contents meet a page's foot
                ++runs;
            }
    EXPECT_EQ(runs, test::kUnderAddressSanitizer ? 8 : 32);
}

} // namespace

// ------------------------------------------------------- one open a run

// A run opens the codebook once: the file its checks judged is the file
// the report reads (its selection, its queries, a structure), also where
// another program renamed a copy over it meanwhile.
TEST(ReportSweep, ARunOpensTheCodebookOnceAndReadsTheFileItJudged)
{
    const QString codebook = generatedSample(QStringLiteral("oneopen"), QString());
    const QString pristine = codebook + QStringLiteral(".pristine");
    ASSERT_TRUE(QFile::copy(codebook, pristine));
    const QString pdf = test::scratchDir(QStringLiteral("oneopen-out")) + QStringLiteral("/report.pdf");
    for (const QStringList& type : {QStringList{QStringLiteral("0"), QStringLiteral("--items"), QStringLiteral("S2014")},
                                    QStringList{QStringLiteral("1"), QStringLiteral("--items"), QStringLiteral("S2014,S2016")},
                                    QStringList{QStringLiteral("9")},
                                    QStringList{QStringLiteral("10")}}) {
        SCOPED_TRACE(type.first().toStdString());
        QFile::remove(codebook);
        ASSERT_TRUE(QFile::copy(pristine, codebook));
        auto parsed = reporttool::parseArguments(QStringList{codebook, QStringLiteral("--type")} + type
                                                 + QStringList{QStringLiteral("--out"), pdf});
        ASSERT_TRUE(std::holds_alternative<reporttool::ReportRun>(parsed));
        auto& run = std::get<reporttool::ReportRun>(parsed);
        const test::OpenCount opens(codebook);
        ASSERT_EQ(reporttool::completeFromCodebook(run), std::nullopt);
        // A copy whose study tree another program emptied, renamed over the
        // codebook after the checks: the report reads the file it judged.
        const QString copy = codebook + QStringLiteral(".copy");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(pristine, copy));
        test::craft(copy, QStringLiteral("DELETE FROM tkey_Study"));
        ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(codebook).constData()), 0);
        QString said;
        QTextStream messages(&said);
        {
            reporttool::ReportBuild report(run, messages);
            EXPECT_TRUE(report.succeeded()) << said.toStdString();
        }
        EXPECT_EQ(opens.count(), 1);
        run.codebook.reset();
    }
}
