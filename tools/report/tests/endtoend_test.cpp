// Every report type from a generated sample codebook through vty-report to a
// PDF file, read back with pdftotext (poppler-utils): its pages, its frame
// and its texts; and the codebook unchanged byte for byte after all runs.

#include "samplegenerator.h"
#include "testenv.h"

#include "dao.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

const vty::samplegen::SampleFiles& sample()
{
    static const vty::samplegen::SampleFiles files = [] {
        vty::samplegen::SampleOptions options;
        options.outDir = vty::test::scratchDir(QStringLiteral("sample"));
        options.studies = 2;
        options.cases = 60;
        return vty::samplegen::generateSample(options);
    }();
    return files;
}

ToolRun report(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VTY_REPORT_EXE), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "vty-report did not finish";
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

QString tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed (poppler-utils installed?)";
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pages(const QString& pdf)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(tool(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString pageText(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    return tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                              pdf, QStringLiteral("-")});
}

// One line of the text that holds the words in this order.
bool hasLine(const QString& text, const QStringList& words)
{
    QStringList escaped;
    for (const QString& word : words)
        escaped << QRegularExpression::escape(word);
    return QRegularExpression(escaped.join(QStringLiteral("[^\\n]*"))).match(text).hasMatch();
}

struct TypeCase {
    int type;
    QStringList extra;        // --items, --table, --lang
    QString heading;          // the third heading line
    QStringList firstPage;    // texts of page 1, each on some line
    int leastPages;
};

class EveryReportType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(EveryReportType, PrintsToPdfWithFrameAndContents)
{
    const TypeCase& c = GetParam();
    const QString pdf = vty::test::scratchDir(QStringLiteral("type%1").arg(c.type)) + QStringLiteral("/report.pdf");
    QStringList arguments{sample().codebook, QStringLiteral("--type"), QString::number(c.type)};
    arguments << c.extra << QStringLiteral("--out") << pdf;
    const ToolRun run = report(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const int count = pages(pdf);
    EXPECT_GE(count, c.leastPages);
    const QString first = pageText(pdf, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Morvane Social Survey"))) << first.toStdString();
    EXPECT_TRUE(first.contains(c.heading)) << first.toStdString();
    EXPECT_TRUE(hasLine(first, {QStringLiteral("printed"), QStringLiteral("page 1")})
                || hasLine(first, {QStringLiteral("gedruckt am"), QStringLiteral("Seite 1")}))
        << first.toStdString();
    for (const QString& text : c.firstPage)
        EXPECT_TRUE(first.contains(text)) << text.toStdString() << "\n" << first.toStdString();
    // The contents close every report; the marks of the frame never show.
    const QString last = pageText(pdf, count);
    EXPECT_FALSE(last.contains(QStringLiteral("2222")));
    EXPECT_FALSE(last.contains(QStringLiteral("&[")));
}

const TypeCase kTypes[] = {
    {0, {QStringLiteral("--items"), QStringLiteral("S2014")}, QStringLiteral("Variables in Study (Original Language)"),
     {QStringLiteral("Morvane-Sozialsurvey 2014"), QStringLiteral("Question Text (Original Language)")}, 60},
    {1, {QStringLiteral("--items"), QStringLiteral("S2014,S2016"), QStringLiteral("--lang"), QStringLiteral("en")},
     QStringLiteral("Variables in Study (English Language)"), {QStringLiteral("S2014, S2016")}, 60},
    {2, {QStringLiteral("--items"), QStringLiteral("2"), QStringLiteral("--lang"), QStringLiteral("de")},
     QStringLiteral("Variablen in Topics (Originalsprache)"), {QStringLiteral("Politisches Interesse")}, 2},
    {3, {QStringLiteral("--items"), QStringLiteral("2,3"), QStringLiteral("--lang"), QStringLiteral("both")},
     QStringLiteral("Variables in Topics (English and Original Language)"), {QStringLiteral("Political interest")}, 2},
    {4, {}, QStringLiteral("Database Description (Original Language)"), {}, 1},
    // The study heading shows the English title for every language.
    {5, {QStringLiteral("--items"), QStringLiteral("S2016")}, QStringLiteral("Study Description (Original Language)"),
     {QStringLiteral("Morvane Social Survey 2016"), QStringLiteral("Welle 2")}, 1},
    {6, {QStringLiteral("--items"), QStringLiteral("1"), QStringLiteral("--lang"), QStringLiteral("en")},
     QStringLiteral("Description of Topics (English Language)"), {QStringLiteral("Politics")}, 1},
    {7, {QStringLiteral("--items"), QStringLiteral("S2014,fam_1")}, QStringLiteral("Analysis Table"),
     {QStringLiteral("Familie: Aussage 1"), QStringLiteral("Summe")}, 1},
    {8, {QStringLiteral("--items"), QStringLiteral("S2014,fam_1")}, QStringLiteral("Analysis Graph"),
     {QStringLiteral("Familie: Aussage 1")}, 1},
    {9, {}, QStringLiteral("Topics (Original Language)"), {QStringLiteral("Politik"), QStringLiteral("Soziodemographie")}, 1},
    {10, {QStringLiteral("--lang"), QStringLiteral("en")}, QStringLiteral("Studies (English Language)"),
     {QStringLiteral("Morvane Social Survey 2014")}, 1},
};

INSTANTIATE_TEST_SUITE_P(FromTheSample, EveryReportType, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeCase>& test) {
                             return "type" + std::to_string(test.param.type);
                         });

TEST(ReportTool, TheSingleStudyReportHasShowCardsStoredResultsAndPageNumbersInItsContents)
{
    const QString pdf = vty::test::scratchDir(QStringLiteral("cards")) + QStringLiteral("/report.pdf");
    const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"),
                            QStringLiteral("S2014"), QStringLiteral("--out"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const int count = pages(pdf);
    // More pictures than pages: the logo on every page, show cards and charts besides.
    const QStringList images = tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_GT(images.size() - 2, count);
    // A page break before every variable: the first variable on page 1, the
    // contents on the last pages with the page of each variable.
    QString contents;
    for (int page = count - 2; page <= count; ++page)
        contents += pageText(pdf, page);
    EXPECT_TRUE(hasLine(contents, {QStringLiteral("Contents"), QStringLiteral("page")})) << contents.toStdString();
    const QString first = pageText(pdf, 1);
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral("\\n(\\w+)\\s+Politisches Interesse")).match(first);
    ASSERT_TRUE(name.hasMatch()) << first.toStdString();
    EXPECT_TRUE(hasLine(contents, {name.captured(1), QStringLiteral("Politisches Interesse"), QStringLiteral(" 1")}))
        << contents.toStdString();
    bool storedTable = false;
    for (int page = 1; page <= count && !storedTable; ++page)
        storedTable = hasLine(pageText(pdf, page), {QStringLiteral("Wert"), QStringLiteral("Label"), QStringLiteral("Anzahl")});
    EXPECT_TRUE(storedTable);
}

TEST(ReportTool, FailuresGoToStandardErrorAndTheCodebookStaysAsItWas)
{
    const QByteArray before = vty::test::readFile(sample().codebook);
    const QString out = vty::test::scratchDir(QStringLiteral("failures")) + QStringLiteral("/x.pdf");
    const ToolRun missing = report({QStringLiteral("/no/such/book.trvx"), QStringLiteral("--type"), QStringLiteral("4"),
                                QStringLiteral("--out"), out});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_FALSE(missing.errors.isEmpty());
    const ToolRun noItems = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--out"), out});
    EXPECT_EQ(noItems.exitCode, 1);
    EXPECT_TRUE(noItems.errors.contains(QStringLiteral("Please Select an Item!"))) << noItems.errors.toStdString();
    const ToolRun badTable = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"),
                                 QStringLiteral("S2014"), QStringLiteral("--table"), QStringLiteral("Nothing"),
                                 QStringLiteral("--out"), out});
    EXPECT_EQ(badTable.exitCode, 1);
    EXPECT_TRUE(badTable.errors.contains(QStringLiteral("No studies in database"))) << badTable.errors.toStdString();
    const ToolRun usage = report({sample().codebook, QStringLiteral("--out"), out});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.errors.contains(QStringLiteral("usage: vty-report")));
    EXPECT_EQ(vty::test::readFile(sample().codebook), before);
}

} // namespace
