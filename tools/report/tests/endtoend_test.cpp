// Every report type from a generated sample codebook through vty-report to a
// PDF file, read back with pdftotext (poppler-utils): its pages, its frame
// and its texts; and the codebook unchanged byte for byte after all runs.
// Codebooks made from the sample without what a valid codebook may lack
// (the optional tables, the stored queries, the view options; a file that
// is only readable) make their reports the same way.

#include "bindmount.h"
#include "filepermissions.h"
#include "hangguard.h"
#include "pdfreading.h"
#include "samplegenerator.h"
#include "sanitizer.h"
#include "sqlpeer.h"
#include "testenv.h"

#include "dao.h"
#include "variablequery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <map>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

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

// How the tool is started.
struct Start {
    // A limit of the file size (as `ulimit -f` sets one): no file of the tool
    // grows past it, and a write beyond fails as on a full disk.
    long long fileSizeLimit = -1;
    // A limit of the address space (as `ulimit -v` sets one): memory runs
    // out where the tool would map more.
    long long addressSpaceLimit = -1;
    // The run may end by a signal (a limit too low for the program to
    // start at all): no failure, its exit code -1.
    bool mayNotFinish = false;
    // File permissions bind the tool whoever runs the test (root too).
    bool obeyPermissions = false;
};

ToolRun report(const QStringList& arguments, const Start& start = {}, QString* output = nullptr)
{
    QProcess process;
    process.setChildProcessModifier([start] {
        if (start.fileSizeLimit >= 0) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(start.fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (start.addressSpaceLimit >= 0) {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = static_cast<rlim_t>(start.addressSpaceLimit);
            setrlimit(RLIMIT_AS, &limit);
        }
        if (start.obeyPermissions)
            vty::test::dropFilePermissionOverride();
    });
    process.start(QStringLiteral(VTY_REPORT_EXE), arguments);
    if (start.mayNotFinish && !process.waitForStarted(vty::test::kHangGuardMilliseconds))
        return {};
    if (!vty::test::finishes(process))
        return {};
    if (process.exitStatus() != QProcess::NormalExit) {
        if (!start.mayNotFinish)
            ADD_FAILURE() << "vty-report did not finish: " << arguments.join(QLatin1Char(' ')).toStdString();
        return {};
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Standard error without the note Qt gives where the environment names no
// runtime folder (a machine without a session), which is no message of the tool.
QString withoutRuntimeFolderNote(const QString& errors)
{
    QStringList lines = errors.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")); });
    return lines.join(QLatin1Char('\n'));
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
    const int count = vty::test::pdfPageCount(pdf);
    EXPECT_GE(count, c.leastPages);
    const QString first = vty::test::pdfPageText(pdf, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Morvane Social Survey"))) << first.toStdString();
    EXPECT_TRUE(first.contains(c.heading)) << first.toStdString();
    EXPECT_TRUE(hasLine(first, {QStringLiteral("printed"), QStringLiteral("page 1")})
                || hasLine(first, {QStringLiteral("gedruckt am"), QStringLiteral("Seite 1")}))
        << first.toStdString();
    for (const QString& text : c.firstPage)
        EXPECT_TRUE(first.contains(text)) << text.toStdString() << "\n" << first.toStdString();
    // The contents close every report; the marks of the frame never show.
    const QString last = vty::test::pdfPageText(pdf, count);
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
    const int count = vty::test::pdfPageCount(pdf);
    // More pictures than pages: the logo on every page, show cards and charts besides.
    const QStringList images = vty::test::programOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_GT(images.size() - 2, count);
    // A page break before every variable: the first variable on page 1, the
    // contents on the last pages with the page of each variable.
    QString contents;
    for (int page = count - 2; page <= count; ++page)
        contents += vty::test::pdfPageText(pdf, page);
    EXPECT_TRUE(hasLine(contents, {QStringLiteral("Contents"), QStringLiteral("page")})) << contents.toStdString();
    const QString first = vty::test::pdfPageText(pdf, 1);
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral("\\n(\\w+)\\s+Politisches Interesse")).match(first);
    ASSERT_TRUE(name.hasMatch()) << first.toStdString();
    EXPECT_TRUE(hasLine(contents, {name.captured(1), QStringLiteral("Politisches Interesse"), QStringLiteral(" 1")}))
        << contents.toStdString();
    bool storedTable = false;
    for (int page = 1; page <= count && !storedTable; ++page)
        storedTable = hasLine(vty::test::pdfPageText(pdf, page), {QStringLiteral("Wert"), QStringLiteral("Label"), QStringLiteral("Anzahl")});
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
    EXPECT_EQ(noItems.exitCode, 2);
    EXPECT_TRUE(noItems.errors.contains(QStringLiteral("report type 0 needs --items: the studies it prints")))
        << noItems.errors.toStdString();
    const ToolRun badTable = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"),
                                 QStringLiteral("S2014"), QStringLiteral("--table"), QStringLiteral("Nothing"),
                                 QStringLiteral("--out"), out});
    // A table the codebook does not hold is a usage error naming it.
    EXPECT_EQ(badTable.exitCode, 2);
    EXPECT_TRUE(badTable.errors.contains(QStringLiteral("--table: no study view or category table Nothing in the codebook")))
        << badTable.errors.toStdString();
    const QString nowhere = vty::test::scratchDir(QStringLiteral("failures")) + QStringLiteral("/no/such/folder/x.pdf");
    const ToolRun noFolder = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--out"), nowhere});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(noFolder.errors.contains(nowhere + QStringLiteral(" cannot be written: its folder does not exist.")))
        << noFolder.errors.toStdString();
    const ToolRun usage = report({sample().codebook, QStringLiteral("--out"), out});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.errors.contains(QStringLiteral("usage: vty-report")));
    EXPECT_EQ(vty::test::readFile(sample().codebook), before);
}

// ---------------------------------------------- the report dialog's layout options

double pointsPerMm() { return 72.0 / 25.4; }

// The page size pdfinfo gives, "W x H pts".
QString pageSize(const QString& pdf)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+ pts)")).match(vty::test::programOutput(QStringLiteral("pdfinfo"), {pdf}));
    return match.captured(1);
}

using Word = vty::test::PdfWord;

TEST(ReportTool, HelpPrintsTheUsageAndWrongLayoutValuesAreUsageErrors)
{
    QString out;
    const ToolRun help = report({QStringLiteral("--help")}, {}, &out);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("usage: vty-report"))) << out.toStdString();
    for (const char* option : {"--page-breaks on|off", "--paper A4|A5|A3|Letter", "--orientation portrait|landscape",
                               "--margins TOP,BOTTOM,LEFT,RIGHT", "--contents on|off", "--lang de|en|both"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(option))) << option;
    EXPECT_TRUE(withoutRuntimeFolderNote(help.errors).isEmpty()) << help.errors.toStdString();

    const QString pdf = vty::test::scratchDir(QStringLiteral("layoutusage")) + QStringLiteral("/x.pdf");
    for (const QStringList& wrong : {QStringList{QStringLiteral("--paper"), QStringLiteral("B5")},
                                     QStringList{QStringLiteral("--orientation"), QStringLiteral("sideways")},
                                     QStringList{QStringLiteral("--margins"), QStringLiteral("30,15,10")},
                                     QStringList{QStringLiteral("--page-breaks"), QStringLiteral("maybe")},
                                     QStringList{QStringLiteral("--contents")}}) {
        const ToolRun run = report(QStringList{sample().codebook, QStringLiteral("--type"), QStringLiteral("4"),
                                               QStringLiteral("--out"), pdf}
                                   << wrong);
        EXPECT_EQ(run.exitCode, 2) << wrong.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(withoutRuntimeFolderNote(run.errors).startsWith(QStringLiteral("vty-report: ") + wrong.first()))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("usage: vty-report"))) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST(ReportTool, LaysTheReportOutAsTheDialogsLayoutOptionsSay)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("layout"));
    const QStringList single{sample().codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"),
                             QStringLiteral("S2014")};
    const auto make = [&](const QString& name, const QStringList& options) {
        const QString pdf = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
        const ToolRun run = report(QStringList(single) << options << QStringLiteral("--out") << pdf);
        EXPECT_EQ(run.exitCode, 0) << name.toStdString() << ": " << run.errors.toStdString();
        return pdf;
    };
    // The dialog's defaults: A4 portrait, a page break before every
    // variable, the contents at the end, the top margin 30 mm.
    const QString plain = make(QStringLiteral("plain"), {});
    EXPECT_EQ(pageSize(plain), QStringLiteral("595 x 842 pts"));
    const int plainPages = vty::test::pdfPageCount(plain);
    EXPECT_TRUE(hasLine(vty::test::pdfPageText(plain, plainPages - 1) + vty::test::pdfPageText(plain, plainPages), {QStringLiteral("Contents")}));

    struct Paper {
        const char* paper;
        const char* orientation;
        const char* size;
    };
    for (const Paper& paper : {Paper{"A5", "landscape", "595 x 420 pts"}, Paper{"A3", "portrait", "842 x 1191 pts"},
                               Paper{"Letter", "landscape", "792 x 612 pts"}, Paper{"A4", "landscape", "842 x 595 pts"}}) {
        const QString pdf = make(QStringLiteral("%1%2").arg(QString::fromLatin1(paper.paper), QString::fromLatin1(paper.orientation)),
                                 {QStringLiteral("--paper"), QString::fromLatin1(paper.paper), QStringLiteral("--orientation"),
                                  QString::fromLatin1(paper.orientation)});
        EXPECT_EQ(pageSize(pdf), QString::fromLatin1(paper.size)) << paper.paper << " " << paper.orientation;
    }

    // Without page breaks the variables share pages.
    const QString together = make(QStringLiteral("nobreaks"), {QStringLiteral("--page-breaks"), QStringLiteral("off")});
    EXPECT_LT(vty::test::pdfPageCount(together), plainPages / 2);
    EXPECT_EQ(vty::test::pdfPageCount(make(QStringLiteral("breaks"), {QStringLiteral("--page-breaks"), QStringLiteral("on")})), plainPages);

    // Without contents the report ends with its last variable.
    const QString noContents = make(QStringLiteral("nocontents"), {QStringLiteral("--contents"), QStringLiteral("off")});
    EXPECT_LT(vty::test::pdfPageCount(noContents), plainPages);
    for (int page = 1; page <= vty::test::pdfPageCount(noContents); ++page)
        EXPECT_FALSE(hasLine(vty::test::pdfPageText(noContents, page), {QStringLiteral("Contents"), QStringLiteral("page")})) << page;

    // The margins: the database heading stands 18 mm above the body.
    const QString margins = make(QStringLiteral("margins"), {QStringLiteral("--margins"), QStringLiteral("45,20,25,15")});
    const auto headingTop = [](const QString& pdf) {
        for (const Word& word : vty::test::pdfWords(pdf, 1, 1).value(0))
            if (word.text == QLatin1String("Morvane"))
                return word.box;
        return QRectF();
    };
    EXPECT_NEAR(headingTop(plain).top() / pointsPerMm(), 30 - 18, 1.0);
    EXPECT_NEAR(headingTop(plain).left() / pointsPerMm(), 10, 1.0);
    EXPECT_NEAR(headingTop(margins).top() / pointsPerMm(), 45 - 18, 1.0);
    EXPECT_NEAR(headingTop(margins).left() / pointsPerMm(), 25, 1.0);
}

// The several-studies report of a codebook of 20 studies: every study its
// heading names stands whole in the heading's box, left of the logo and
// above the rule, and the heading says how many studies the report holds.
TEST(ReportTool, TwentyStudiesInTheHeadingStayInsideItsBox)
{
    vty::samplegen::SampleOptions options;
    options.outDir = vty::test::scratchDir(QStringLiteral("twenty"));
    options.studies = 20;
    options.variables = 6;
    options.cases = 12;
    const vty::samplegen::SampleFiles twenty = vty::samplegen::generateSample(options);
    QStringList studies;
    for (int i = 0; i < 20; ++i)
        studies << QStringLiteral("S%1").arg(2014 + 2 * i);
    const QString pdf = options.outDir + QStringLiteral("/several.pdf");
    for (const char* language : {"en", "de"}) {
        const ToolRun run = report({twenty.codebook, QStringLiteral("--type"), QStringLiteral("1"), QStringLiteral("--items"),
                                    studies.join(QLatin1Char(',')), QStringLiteral("--lang"), QString::fromLatin1(language),
                                    QStringLiteral("--contents"), QStringLiteral("off"), QStringLiteral("--out"), pdf});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        for (int page = 1; page <= std::min(vty::test::pdfPageCount(pdf), 3); ++page) {
            // Heading line 2: 16.5 to 21 mm from the top; the logo from 10 + 190 - 35 mm.
            QStringList named;
            bool counted = false;
            for (const Word& word : vty::test::pdfWords(pdf, page, page).value(0)) {
                const double middle = word.box.center().y() / pointsPerMm();
                QString study = word.text;
                study.remove(QLatin1Char(','));
                if (middle < 16.5 || middle >= 30)
                    continue; // heading line 1, the date and page number, the body
                if (middle >= 21.5) {
                    // Heading line 3 holds no study: none wraps into it.
                    EXPECT_FALSE(studies.contains(study)) << study.toStdString() << " page " << page;
                    continue;
                }
                if (word.text == QLatin1String("(20"))
                    counted = true;
                EXPECT_LE(word.box.right() / pointsPerMm(), 10 + 190 - 35) << word.text.toStdString() << " page " << page;
                if (studies.contains(study))
                    named << study;
            }
            EXPECT_TRUE(counted) << language << " page " << page;
            EXPECT_GE(named.size(), 3) << language;
            EXPECT_EQ(named, studies.mid(0, named.size())) << named.join(QLatin1Char(' ')).toStdString();
            const QString text = vty::test::pdfPageText(pdf, page);
            EXPECT_TRUE(text.contains(QString::fromLatin1(language) == QLatin1String("en") ? QStringLiteral("\u2026 (20 studies)")
                                                                                           : QStringLiteral("\u2026 (20 Studien)")))
                << text.toStdString();
        }
    }
}

// A record is not cut after the first line of its label: where a page begins
// with the rest of a record's label (label lines without a name), the page
// before ends with that record's name beside at least two lines of its label.
// A4, both languages, no page break before each variable, so records meet
// the page's foot anywhere; in the several-studies report the name has two
// lines (the variable and its study), in the node reports it is one line of
// a wider column.
TEST(ReportTool, NoRecordIsCutAfterTheFirstLineOfItsLabel)
{
    struct Case {
        int type;
        QString items;
        double nameColumnEnd; // mm from the sheet's left edge
    };
    const Case cases[] = {
        {0, QStringLiteral("S2014"), 35},
        {1, QStringLiteral("S2014,S2016"), 35},
        {2, QStringLiteral("2"), 45},
        {3, QStringLiteral("2,3"), 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QString pdf = vty::test::scratchDir(QStringLiteral("cut")) + QStringLiteral("/type%1.pdf").arg(c.type);
        report({sample().codebook, QStringLiteral("--type"), QString::number(c.type), QStringLiteral("--items"), c.items,
                QStringLiteral("--lang"), QStringLiteral("both"), QStringLiteral("--page-breaks"), QStringLiteral("off"),
                QStringLiteral("--contents"), QStringLiteral("off"), QStringLiteral("--out"), pdf});
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const double labels = c.nameColumnEnd * pointsPerMm();
        struct Line {
            int top = 0;        // points
            bool name = false;  // words in the name column
            bool label = false; // words in the label column
            QString text;
        };
        // The body from 30 mm below the top down to 15 mm above the foot.
        const auto bodyLines = [&](const QList<Word>& words) {
            std::vector<Line> lines;
            std::map<int, Line> byTop; // by the top of their words in whole points
            for (const Word& word : words) {
                if (word.box.top() < 30 * pointsPerMm() || word.box.bottom() > (297 - 15) * pointsPerMm())
                    continue;
                Line& line = byTop[qRound(word.box.top())];
                (word.box.left() < labels ? line.name : line.label) = true;
                line.text += word.text + QLatin1Char(' ');
            }
            for (auto& [top, line] : byTop) {
                line.top = top;
                lines.push_back(line);
            }
            return lines;
        };
        // The lines of a record follow each other 6 mm apart; column titles
        // and the record before stand further above.
        const int recordPitch = qRound(9 * pointsPerMm());
        const QList<QList<Word>> pages = vty::test::pdfWords(pdf);
        ASSERT_GE(pages.size(), c.type <= 1 ? 10 : 2);
        int continued = 0;
        for (qsizetype next = 1; next < pages.size(); ++next) {
            const std::vector<Line> foot = bodyLines(pages[next - 1]);
            const std::vector<Line> top = bodyLines(pages[next]);
            if (foot.empty() || top.empty() || !top.front().label || top.front().name)
                continue;
            ++continued;
            // The record at the foot: the lines above its last one, each close
            // below the one before.
            std::size_t first = foot.size() - 1;
            while (first > 0 && foot[first].top - foot[first - 1].top < recordPitch)
                --first;
            int labelLines = 0;
            for (std::size_t i = first; i < foot.size(); ++i)
                labelLines += foot[i].label ? 1 : 0;
            EXPECT_GE(labelLines, 2) << "page " << next << " ends with " << foot[first].text.toStdString() << "..."
                                     << foot.back().text.toStdString() << ", page " << next + 1 << " begins with "
                                     << top.front().text.toStdString();
        }
        // Records are cut across pages: the check has something to look at.
        if (c.type == 0 || c.type == 1) {
            EXPECT_GT(continued, 0);
        }
    }
}

// A5 with 30 mm side margins (88 mm between them): every word of the report
// stands between the margins, the heading lines beside the logo end before
// it, and a stored table's column titles stand whole (its columns give way
// instead of standing past the margin or breaking "Anzahl").
TEST(ReportTool, NarrowPagesKeepEveryWordBetweenTheMarginsAndBesideTheLogo)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("narrow"));
    struct Case {
        int type;
        QStringList items;
    };
    for (const Case& c : {Case{7, {QStringLiteral("S2014"), QStringLiteral("fam_1")}}, Case{4, {}},
                          Case{0, {QStringLiteral("S2014")}}}) {
        SCOPED_TRACE(c.type);
        const QString pdf = folder + QStringLiteral("/type%1.pdf").arg(c.type);
        QStringList arguments{sample().codebook, QStringLiteral("--type"), QString::number(c.type), QStringLiteral("--lang"),
                              QStringLiteral("de"), QStringLiteral("--paper"), QStringLiteral("A5"), QStringLiteral("--margins"),
                              QStringLiteral("30,15,30,30"), QStringLiteral("--out"), pdf};
        if (!c.items.isEmpty())
            arguments << QStringLiteral("--items") << c.items.join(QLatin1Char(','));
        report(arguments);
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const double left = 30 * pointsPerMm(), right = (148 - 30) * pointsPerMm(), logo = right - 35 * pointsPerMm();
        QStringList storedTitles;
        for (int page = 1; page <= vty::test::pdfPageCount(pdf); ++page) {
            for (const Word& word : vty::test::pdfWords(pdf, page, page).value(0)) {
                EXPECT_GE(word.box.left(), left - 0.6) << word.text.toStdString() << " page " << page;
                EXPECT_LE(word.box.right(), right + 0.6) << word.text.toStdString() << " page " << page;
                // Heading lines 1 and 2 (12 to 21 mm from the top) beside the logo.
                const double middle = word.box.center().y() / pointsPerMm();
                if (middle > 12 && middle < 21) {
                    EXPECT_LE(word.box.right(), logo) << word.text.toStdString() << " page " << page;
                }
                if (word.text.startsWith(QLatin1String("Anz")) || word.text.startsWith(QLatin1String("Proz")))
                    storedTitles << word.text;
            }
        }
        if (c.type == 7) {
            EXPECT_EQ(storedTitles, (QStringList{QStringLiteral("Anzahl"), QStringLiteral("Prozent")}));
        }
    }
}

// The lines of a page's words: the words standing at one height (their tops
// within a point), from the top down, each line's words from the left.
std::vector<QList<Word>> linesOf(const QList<Word>& words)
{
    std::vector<QList<Word>> lines;
    QList<Word> sorted = words;
    std::sort(sorted.begin(), sorted.end(), [](const Word& a, const Word& b) { return a.box.top() < b.box.top(); });
    for (const Word& word : sorted) {
        if (lines.empty() || word.box.top() - lines.back().front().box.top() > 1.0)
            lines.emplace_back();
        lines.back() << word;
    }
    for (QList<Word>& line : lines)
        std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
    return lines;
}

// At the least text height (80 mm between the top and bottom margins of
// A5 landscape), in both languages, the headings of a node and of its
// first sub-node, the column titles and the first record do not fit one
// page: no record's name stands at a page's foot beside empty label cells,
// its labels on the next page. Each line that holds a record's name holds
// its labels beside it.
TEST(ReportTool, AtTheLeastTextHeightARecordsNameStandsWithItsLabels)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("leastheight"));
    for (const auto& [type, items] : {std::pair{3, QStringLiteral("7")}, std::pair{2, QStringLiteral("1")}}) {
        SCOPED_TRACE(type);
        const QString pdf = folder + QStringLiteral("/type%1.pdf").arg(type);
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QString::number(type), QStringLiteral("--items"),
                                    items, QStringLiteral("--lang"), QStringLiteral("both"), QStringLiteral("--page-breaks"),
                                    QStringLiteral("off"), QStringLiteral("--paper"), QStringLiteral("A5"),
                                    QStringLiteral("--orientation"), QStringLiteral("landscape"), QStringLiteral("--margins"),
                                    QStringLiteral("34,34,59,59"), QStringLiteral("--contents"), QStringLiteral("off"),
                                    QStringLiteral("--out"), pdf});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const double labels = (59 + 35) * pointsPerMm(); // the name column of a node report is 35 mm wide
        int names = 0;
        const QList<QList<Word>> pages = vty::test::pdfWords(pdf);
        for (qsizetype page = 0; page < pages.size(); ++page) {
            for (const QList<Word>& line : linesOf(pages[page])) {
                // A record's name: "lz_allg - S2014".
                const bool name = line.size() >= 3 && line[1].text == QLatin1String("-") && line[2].text.startsWith(QLatin1String("S20"))
                                  && line[2].box.right() < labels;
                if (!name)
                    continue;
                ++names;
                EXPECT_TRUE(line.back().box.left() >= labels)
                    << line.front().text.toStdString() << " stands without its labels on page " << page + 1;
            }
        }
        EXPECT_GT(names, 2);
    }
}

// At the largest margins (80 mm of text width and height on A5) every
// contents entry stands whole on one page, its name, label and page number
// on its first line; the labels have the room the columns of names, study
// numbers and page numbers do not need, so that "Zufriedenheit" is not
// broken.
TEST(ReportTool, AtTheLargestMarginsContentsEntriesStandWholeWithRoomForTheirLabels)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("contentsentries"));
    for (const auto& [type, items] : {std::pair{0, QStringLiteral("S2014")}, std::pair{1, QStringLiteral("S2014,S2016")}}) {
        SCOPED_TRACE(type);
        const QString pdf = folder + QStringLiteral("/type%1.pdf").arg(type);
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QString::number(type), QStringLiteral("--items"),
                                    items, QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("--page-breaks"),
                                    QStringLiteral("off"), QStringLiteral("--paper"), QStringLiteral("A5"), QStringLiteral("--margins"),
                                    QStringLiteral("59,59,34,34"), QStringLiteral("--out"), pdf});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const double left = 34 * pointsPerMm(), right = (148 - 34) * pointsPerMm();
        const double top = 59 * pointsPerMm(), foot = (210 - 59) * pointsPerMm();
        const QList<QList<Word>> pages = vty::test::pdfWords(pdf);
        qsizetype first = pages.size();
        for (qsizetype page = 0; page < pages.size(); ++page)
            for (const Word& word : pages[page])
                if (word.text == QLatin1String("Inhalt") && word.box.top() > top && first == pages.size())
                    first = page;
        ASSERT_LT(first + 1, pages.size()) << "the contents run over pages";
        int entries = 0;
        QStringList words;
        for (qsizetype page = first; page < pages.size(); ++page) {
            QList<Word> body;
            for (const Word& word : pages[page])
                if (word.box.top() > top && word.box.bottom() < foot)
                    body << word;
            for (const QList<Word>& line : linesOf(body)) {
                for (const Word& word : line)
                    words << word.text;
                if (line.front().text == QLatin1String("Inhalt"))
                    continue; // the heading line
                const bool name = line.front().box.left() < left + 2;
                const bool pageNumber = line.back().box.right() > right - 2 && line.back().text.toInt() > 0;
                EXPECT_EQ(name, pageNumber) << "a name and its page number stand on one line, page " << page + 1;
                if (name && pageNumber) {
                    ++entries;
                    EXPECT_GE(line.size(), type == 0 ? 3 : 4)
                        << line.front().text.toStdString() << " stands without its label on page " << page + 1;
                }
            }
        }
        EXPECT_GT(entries, 50);
        EXPECT_TRUE(words.contains(QStringLiteral("Zufriedenheit")));
        EXPECT_FALSE(words.contains(QStringLiteral("it")));
    }
}

// In both languages a node's English and original names stand together, a
// line apart, and apart from the names of the node heading before them;
// where the text area is 80 mm wide the report's heading line wraps instead
// of losing words.
TEST(ReportTool, NodeHeadingsInBothLanguagesPairEachNodesNamesAndTheHeadingLinesWrap)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("headings"));
    const QString pdf = folder + QStringLiteral("/nodes.pdf");
    const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("3"), QStringLiteral("--items"),
                                QStringLiteral("1,7"), QStringLiteral("--lang"), QStringLiteral("both"),
                                QStringLiteral("--page-breaks"), QStringLiteral("off"), QStringLiteral("--out"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    std::map<QString, double> tops;
    for (const Word& word : vty::test::pdfWords(pdf, 1, 1).value(0))
        tops.emplace(word.text, word.box.top() / pointsPerMm());
    for (const char* word : {"Politics", "Politik", "Political", "Politisches"})
        ASSERT_TRUE(tops.count(QString::fromLatin1(word))) << word;
    const double pair = tops[QStringLiteral("Politik")] - tops[QStringLiteral("Politics")];
    EXPECT_NEAR(pair, 5, 0.5);
    EXPECT_NEAR(tops[QStringLiteral("Politisches")] - tops[QStringLiteral("Political")], pair, 0.1);
    EXPECT_NEAR(tops[QStringLiteral("Political")] - tops[QStringLiteral("Politik")], pair + 5, 0.5);

    const QString narrow = folder + QStringLiteral("/narrow.pdf");
    const ToolRun least = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("3"), QStringLiteral("--items"),
                                  QStringLiteral("7"), QStringLiteral("--lang"), QStringLiteral("both"), QStringLiteral("--paper"),
                                  QStringLiteral("A5"), QStringLiteral("--margins"), QStringLiteral("59,59,34,34"),
                                  QStringLiteral("--out"), narrow});
    ASSERT_EQ(least.exitCode, 0) << least.errors.toStdString();
    QStringList frame;
    for (const Word& word : vty::test::pdfWords(narrow, 1, 1).value(0))
        if (word.box.bottom() < 59 * pointsPerMm())
            frame << word.text;
    EXPECT_TRUE(frame.contains(QStringLiteral("Language)"))) << frame.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(frame.contains(QStringLiteral("codebook"))) << frame.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(frame.contains(QStringLiteral("\u2026"))) << frame.join(QLatin1Char(' ')).toStdString();
}

// ---------------------------------------------- files that cannot be written

// Runs the tool through a shell: `script` is run with $0 the tool and $1
// the sample codebook; its exit code and standard error (as bytes, without
// Qt's note on the runtime folder).
std::pair<int, QByteArray> reportThroughShell(const QString& script)
{
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(VTY_REPORT_EXE), sample().codebook});
    if (!vty::test::finishes(process))
        return {};
    return {process.exitCode(), withoutRuntimeFolderNote(QString::fromLatin1(process.readAllStandardError())).toLatin1()};
}

// Each refusal says why the file cannot be written: a file used as a
// folder, a descriptor that is a pipe.
TEST(ReportTool, ARefusalSaysTheTrueReason)
{
    const QString said = QStringLiteral("vty-report: The file %1 cannot be written: %2.\n");
    const QString usedAsFolder = sample().codebook + QStringLiteral("/x.pdf");
    const struct {
        QString script;
        QString out;
        QString reason;
    } cases[] = {
        {QStringLiteral("exec \"$0\" \"$1\" --type 4 --lang en --out \"$2\""), usedAsFolder,
         QStringLiteral("a part of its path is a file, not a folder")},
        {QStringLiteral("exec \"$0\" \"$1\" --type 4 --lang en --out /proc/self/fd/3 3>&1"), QStringLiteral("/proc/self/fd/3"),
         QStringLiteral("it is a pipe, not a file")},
    };
    for (const auto& c : cases) {
        const auto [exitCode, errors] = reportThroughShell(QString(c.script).replace(QStringLiteral("\"$2\""), c.out));
        EXPECT_EQ(exitCode, 1) << c.script.toStdString();
        EXPECT_EQ(QString::fromLatin1(errors), said.arg(c.out, c.reason)) << c.script.toStdString();
    }
}

TEST(ReportTool, AFileThatCannotBeWrittenIsOneMessageInTheReportsLanguage)
{
    const QString nowhere = vty::test::scratchDir(QStringLiteral("unwritable")) + QStringLiteral("/no/such/folder/x.pdf");
    struct Case {
        QString language;
        QString said;
    };
    for (const Case& c : {Case{QStringLiteral("de"), QStringLiteral("vty-report: Die Datei %1 kann nicht geschrieben werden: ihr Ordner existiert nicht.\n")},
                          Case{QStringLiteral("en"), QStringLiteral("vty-report: The file %1 cannot be written: its folder does not exist.\n")}}) {
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--lang"),
                                    c.language, QStringLiteral("--out"), nowhere});
        EXPECT_EQ(run.exitCode, 1);
        // One line, nothing of Qt's besides.
        EXPECT_EQ(withoutRuntimeFolderNote(run.errors), c.said.arg(nowhere)) << run.errors.toStdString();
    }
}

// A codebook and an output named with bytes that are not UTF-8 (files of a
// Latin-1 locale): the report is made from that codebook into that file, and
// a message names each file with the bytes given, never by a link the run
// makes to reach it.
TEST(ReportTool, FileNamesThatAreNotUtf8AreTheFilesRead)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(sample().codebook).absolutePath());
    const QByteArray codebook = folder + "/Stud\xe4.trvx";
    const QByteArray pdf = QFile::encodeName(vty::test::scratchDir(QStringLiteral("latin1"))) + "/Bericht \xfc.pdf";
    const QString copy = QFileInfo(sample().codebook).absolutePath() + QStringLiteral("/latin1-copy.trvx");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(sample().codebook, copy));
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), codebook.constData()), 0);

    // The names go to the tool as bytes, through the environment and a shell.
    qputenv("VTY_CODEBOOK_NAME", codebook);
    qputenv("VTY_PDF_NAME", pdf);
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                              QStringLiteral("exec \"$0\" \"$VTY_CODEBOOK_NAME\" --type 4 --out \"$VTY_PDF_NAME\""),
                                              QStringLiteral(VTY_REPORT_EXE)});
    ASSERT_TRUE(vty::test::finishes(process));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile written;
    const int descriptor = ::open(pdf.constData(), O_RDONLY);
    ASSERT_GE(descriptor, 0) << "no file under the name given";
    ASSERT_TRUE(written.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_TRUE(written.read(5) == "%PDF-");
    // The codebook as the output, and a file-size limit the report is past.
    const std::pair<QString, QByteArray> refusals[] = {
        {QStringLiteral("exec \"$0\" \"$VTY_CODEBOOK_NAME\" --type 4 --lang en --out \"$VTY_CODEBOOK_NAME\""),
         "vty-report: The file " + codebook + " cannot be written: this program is reading it.\n"},
        {QStringLiteral("ulimit -f 10; exec \"$0\" \"$VTY_CODEBOOK_NAME\" --type 4 --lang en --out \"$VTY_PDF_NAME\""),
         "vty-report: The file " + pdf + " cannot be written: the file would be too large.\n"},
    };
    for (const auto& [script, said] : refusals) {
        const auto [exitCode, errors] = reportThroughShell(script);
        EXPECT_EQ(exitCode, 1) << script.toStdString();
        EXPECT_EQ(errors, said) << errors.toStdString();
    }
    // Named relative to the working folder, the file is named as given.
    QProcess relative;
    relative.setWorkingDirectory(QFile::decodeName(folder));
    qputenv("VTY_CODEBOOK_NAME", "Stud\xe4.trvx");
    relative.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$VTY_CODEBOOK_NAME\" --type 4 --lang en --out \"$VTY_CODEBOOK_NAME\""),
                    QStringLiteral(VTY_REPORT_EXE)});
    ASSERT_TRUE(vty::test::finishes(relative));
    EXPECT_EQ(relative.exitCode(), 1);
    EXPECT_EQ(withoutRuntimeFolderNote(QString::fromLatin1(relative.readAllStandardError())).toLatin1(),
              QByteArray("vty-report: The file Stud\xe4.trvx cannot be written: this program is reading it.\n"));
    qunsetenv("VTY_CODEBOOK_NAME");
    qunsetenv("VTY_PDF_NAME");
    ::unlink(codebook.constData());
}

// ---------------------------------------------- codebooks lacking optional parts

using Craft = std::function<void(vty::dao::Database&)>;

// A copy of the sample beside it (its show cards stay reachable), changed by
// ‹craft› through the database layer; read-only when asked.
QString craftedCodebook(const QString& name, const Craft& craft, bool readOnly)
{
    const QString path = QFileInfo(sample().codebook).absolutePath() + QLatin1Char('/') + name + QStringLiteral(".trvx");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(path);
    if (!QFile::copy(sample().codebook, path))
        ADD_FAILURE() << "cannot copy the sample to " << path.toStdString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto db = vty::dao::DBEngine::instance().openDatabase(path);
    craft(*db);
    db->close();
    if (readOnly)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    return path;
}

void removeStoredQueries(vty::dao::Database& db)
{
    while (db.queryDefs().count() > 0)
        db.queryDefs().remove(db.queryDefs().item(0)->name());
}

// Without the optional variable groups; its stored queries name only what it has.
void withoutVariableGroups(vty::dao::Database& db)
{
    removeStoredQueries(db);
    db.execute(QStringLiteral("DROP TABLE tkey_VarGroups"));
    for (const QString& tree : {QStringLiteral("Topic"), QStringLiteral("Instrument")})
        vty::codebookdb::ensureVariableQuery(db, tree, QStringLiteral("Study"));
}

// Never opened writable by the main program: no stored queries, and the file
// is only readable.
void withoutStoredQueries(vty::dao::Database& db) { removeStoredQueries(db); }

// Views named without the count of tree types: one view, as the main program reads it.
void withoutViewCount(vty::dao::Database& db)
{
    db.execute(QStringLiteral("DELETE FROM tsys_Options WHERE dt_OptionName = 'NumberOfFrmExplorers'"));
}

// No options at all: the one study view "Study".
void withoutOptions(vty::dao::Database& db) { db.execute(QStringLiteral("DROP TABLE tsys_Options")); }

struct CraftCase {
    const char* name;
    Craft craft;
    bool readOnly;
    int type;
    QStringList items;
    QString expected; // a text of page 1
};

void PrintTo(const CraftCase& c, std::ostream* out) { *out << c.name << " type " << c.type; }

class CraftedCodebook : public ::testing::TestWithParam<CraftCase> {};

TEST_P(CraftedCodebook, MakesItsReportWithoutAMessageAndStaysAsItWas)
{
    const CraftCase& c = GetParam();
    const QString codebook = craftedCodebook(QString::fromLatin1(c.name), c.craft, c.readOnly);
    const QByteArray before = vty::test::readFile(codebook);
    const QString pdf = vty::test::scratchDir(QStringLiteral("crafted")) + QStringLiteral("/report.pdf");
    QStringList arguments{codebook, QStringLiteral("--type"), QString::number(c.type)};
    if (!c.items.isEmpty())
        arguments << QStringLiteral("--items") << c.items.join(QLatin1Char(','));
    const ToolRun run = report(arguments << QStringLiteral("--out") << pdf);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString first = vty::test::pdfPageText(pdf, 1);
    EXPECT_TRUE(first.contains(c.expected)) << first.toStdString();
    EXPECT_EQ(vty::test::readFile(codebook), before);
}

const CraftCase kCrafts[] = {
    {"novargroups", withoutVariableGroups, false, 1, {QStringLiteral("S2014"), QStringLiteral("S2016")},
     QStringLiteral("S2014, S2016")},
    {"novargroups", withoutVariableGroups, false, 2, {QStringLiteral("2")}, QStringLiteral("Politisches Interesse")},
    {"noqueries", withoutStoredQueries, true, 2, {QStringLiteral("2")}, QStringLiteral("Politisches Interesse")},
    {"noqueries", withoutStoredQueries, true, 3, {QStringLiteral("2"), QStringLiteral("3")}, QStringLiteral("Politisches Interesse")},
    {"noviewcount", withoutViewCount, false, 0, {QStringLiteral("S2014")}, QStringLiteral("Politisches Interesse")},
    {"noviewcount", withoutViewCount, false, 1, {QStringLiteral("S2014"), QStringLiteral("S2016")}, QStringLiteral("S2014, S2016")},
    {"noviewcount", withoutViewCount, false, 5, {QStringLiteral("S2016")}, QStringLiteral("Welle 2")},
    {"noviewcount", withoutViewCount, false, 10, {}, QStringLiteral("Morvane-Sozialsurvey 2014")},
    {"nooptions", withoutOptions, false, 0, {QStringLiteral("S2014")}, QStringLiteral("Politisches Interesse")},
    {"nooptions", withoutOptions, false, 2, {QStringLiteral("2")}, QStringLiteral("Politisches Interesse")},
    {"nooptions", withoutOptions, false, 10, {}, QStringLiteral("Morvane-Sozialsurvey 2014")},
};

// Without the optional fields of stored results (and the queries that name them).
void withoutStoredResultFields(vty::dao::Database& db)
{
    removeStoredQueries(db);
    for (const char* field : {"dt_Table", "dt_TableLayout", "dt_Graph", "dt_GraphLayout"})
        db.execute(QStringLiteral("ALTER TABLE tkey_Variable DROP COLUMN %1").arg(QString::fromLatin1(field)));
}

TEST(ReportTool, ACodebookWithoutStoredResultFieldsHasNoStoredTableToPrint)
{
    const QString codebook = craftedCodebook(QStringLiteral("noresults"), withoutStoredResultFields, false);
    const QString pdf = vty::test::scratchDir(QStringLiteral("noresults")) + QStringLiteral("/report.pdf");
    struct Case {
        int type;
        QString said;
    };
    for (const Case& c : {Case{7, QStringLiteral("variable fam_1 of study S2014 has no stored table")},
                          Case{8, QStringLiteral("variable fam_1 of study S2014 has no stored graph")}}) {
        const ToolRun run = report({codebook, QStringLiteral("--type"), QString::number(c.type), QStringLiteral("--items"),
                                    QStringLiteral("S2014,fam_1"), QStringLiteral("--out"), pdf});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(c.said)) << run.errors.toStdString();
    }
    // The other reports read the missing fields as empty.
    const ToolRun single = report({codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"),
                                   QStringLiteral("S2014"), QStringLiteral("--out"), pdf});
    EXPECT_EQ(single.exitCode, 0) << single.errors.toStdString();
}

// Category trees without a node.
void withoutCategoryNodes(vty::dao::Database& db)
{
    for (const QString& tree : {QStringLiteral("Topic"), QStringLiteral("Instrument")})
        db.execute(QStringLiteral("DELETE FROM tkey_%1").arg(tree));
}

// Without items the reports of a tree without nodes say so, and write
// nothing; a node asked for is one the tree does not hold, a usage error
// naming it.
TEST(ReportTool, TheReportsOfATreeWithoutNodesSaySoAndANodeAskedForIsOneItDoesNotHold)
{
    const QString codebook = craftedCodebook(QStringLiteral("nonodes"), withoutCategoryNodes, false);
    const QString folder = vty::test::scratchDir(QStringLiteral("nonodes"));
    struct Case {
        int type;
        QStringList more;
        int exitCode;
        QString said;
    };
    const QString noNodes = QStringLiteral("vty-report: No nodes in database or incorrect table name");
    const Case cases[] = {
        {9, {}, 1, noNodes},
        {2, {}, 2, QStringLiteral("vty-report: report type 2 needs --items: the nodes it prints")},
        {2, {QStringLiteral("--items"), QStringLiteral("999")}, 2,
         QStringLiteral("vty-report: --items: no node 999 in the category table Topic")},
        {3, {QStringLiteral("--items"), QStringLiteral("1,7")}, 2,
         QStringLiteral("vty-report: --items: no nodes 1, 7 in the category table Topic")},
        {6, {QStringLiteral("--items"), QStringLiteral("999"), QStringLiteral("--lang"), QStringLiteral("de")}, 2,
         QStringLiteral("vty-report: --items: kein Knoten 999 in der Kategorientabelle Topic")},
        {9, {QStringLiteral("--items"), QStringLiteral("2")}, 2,
         QStringLiteral("vty-report: --items: no node 2 in the category table Topic")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QString pdf = folder + QStringLiteral("/type%1.pdf").arg(c.type);
        const ToolRun run = report(QStringList{codebook, QStringLiteral("--type"), QString::number(c.type)} << c.more
                                   << QStringLiteral("--out") << pdf);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        // Said in the program's own words from the line's start.
        const QStringList lines = run.errors.split(QLatin1Char('\n'));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(c.said); }))
            << run.errors.toStdString();
        EXPECT_EQ(run.errors.contains(QStringLiteral("usage: vty-report")), c.exitCode == 2) << run.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

// A text of ordinary words ‹length› characters long.
QString wordsOfLength(const QString& words, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += words + QLatin1Char(' ');
    return text.left(length).trimmed();
}

// Node 9 named with 1,000 characters, node 10 with 256 KiB, in both
// languages.
void longNodeNames(vty::dao::Database& db)
{
    const QString german = QStringLiteral("Einstellungen zu Familie und Geschlechterrollen in der Bevölkerung nach Region, "
                                          "Alter und Bildung");
    const QString english = QStringLiteral("Attitudes towards family and gender roles in the population by region, age "
                                           "and education");
    for (const auto& [node, length] : {std::pair{9, 1000}, std::pair{10, 256 * 1024}})
        db.execute(QStringLiteral("UPDATE tkey_Topic SET dt_IndicatorName = '%1', dt_EnIndicatorName = '%2' WHERE id = %3")
                       .arg(wordsOfLength(german, length), wordsOfLength(english, length))
                       .arg(node));
}

// A node named with 1,000 characters (or 256 KiB) stands as one heading
// above what it heads at the least text area of A5 landscape: shortened to
// the lines that leave room below it on its page for the column titles, its
// last line ending in "…", and said in full once on standard error; not a
// word of the pages stands below the footer's rule but the date and the
// page number.
TEST(ReportTool, ANodeNameTallerThanThePageIsPrintedShortenedAndSaidOnceInFull)
{
    const QString codebook = craftedCodebook(QStringLiteral("longnames"), longNodeNames, false);
    const QString folder = vty::test::scratchDir(QStringLiteral("longnames"));
    const QString footer = QStringLiteral("^(gedruckt|am|printed|Seite|page|[0-9./]+)$");
    const double rule = (148 - 34) * pointsPerMm();
    int runs = 0;
    for (const char* items : {"9", "10", "9,10"})
        for (const char* language : {"de", "both"}) {
            const QString pdf = folder + QStringLiteral("/run%1.pdf").arg(++runs);
            const QString type = QString::fromLatin1(items).contains(QLatin1Char(',')) ? QStringLiteral("3") : QStringLiteral("2");
            SCOPED_TRACE(std::string(items) + " " + language);
            const ToolRun run = report({codebook, QStringLiteral("--type"), type, QStringLiteral("--items"), QString::fromLatin1(items),
                                        QStringLiteral("--lang"), QString::fromLatin1(language), QStringLiteral("--page-breaks"),
                                        QStringLiteral("off"), QStringLiteral("--paper"), QStringLiteral("A5"),
                                        QStringLiteral("--orientation"), QStringLiteral("landscape"), QStringLiteral("--margins"),
                                        QStringLiteral("34,34,59,59"), QStringLiteral("--out"), pdf});
            ASSERT_EQ(run.exitCode, 0) << run.errors.left(2000).toStdString();
            // Each name said once, whole.
            const QStringList names = qstrcmp(language, "de") == 0 ? QStringList{QStringLiteral("Einstellungen")}
                                                                   : QStringList{QStringLiteral("Attitudes"), QStringLiteral("Einstellungen")};
            const QStringList lines = run.errors.split(QLatin1Char('\n'));
            for (const QString& name : names) {
                const qsizetype said = std::count_if(lines.begin(), lines.end(), [&](const QString& line) {
                    return line.contains(QStringLiteral("\u201E") + name) || line.contains(QStringLiteral("\"") + name);
                });
                EXPECT_EQ(said, QString::fromLatin1(items).count(QLatin1Char(',')) + 1) << name.toStdString();
            }
            const qsizetype longest = std::max_element(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
                                          return a.size() < b.size();
                                      })->size();
            EXPECT_GT(longest, QString::fromLatin1(items) == QLatin1String("9") ? 1000 : 256 * 1024);
            // Page 1 begins with the name, shortened; nothing stands below the rule but the footer.
            const QList<QList<Word>> pages = vty::test::pdfWords(pdf);
            ASSERT_FALSE(pages.isEmpty());
            QStringList first;
            for (const Word& word : pages.front())
                first << word.text;
            EXPECT_TRUE(first.contains(names.front())) << first.join(QLatin1Char(' ')).left(300).toStdString();
            EXPECT_TRUE(first.join(QLatin1Char(' ')).contains(QStringLiteral("\u2026"))) << first.join(QLatin1Char(' ')).left(600).toStdString();
            // The column titles stand on the page where their record's first
            // row begins: below the name, or below the names that go along
            // with them where both do not fit with the row.
            const auto titlesPage = std::find_if(pages.begin(), pages.end(), [](const QList<Word>& page) {
                return std::any_of(page.begin(), page.end(), [](const Word& word) { return word.text == QLatin1String("Variable"); });
            });
            ASSERT_NE(titlesPage, pages.end());
            EXPECT_LE(titlesPage - pages.begin(), 1) << "the column titles stand on the name's page or the next";
            EXPECT_TRUE(std::any_of(titlesPage->begin(), titlesPage->end(),
                                    [](const Word& word) { return QRegularExpression(QStringLiteral("^S20[0-9]{2}$")).match(word.text).hasMatch(); }))
                << "the column titles stand with the first row of their record";
            int below = 0;
            for (const QList<Word>& page : pages)
                for (const Word& word : page)
                    if (word.box.bottom() > rule + 0.6 && !QRegularExpression(footer).match(word.text).hasMatch())
                        ++below;
            EXPECT_EQ(below, 0);
        }
}

// The note of a node's name printed shortened says what happened, about the
// name it names: it is said only where the name is shortened (never of a
// name of 60 short lines that the heading and the category structure print
// whole on A4, but where a narrow page leaves it fewer lines than it takes), it quotes the name
// as the codebook holds it (a one-word name of 4,000 letters without the
// hyphens of the lines it is printed in), in the node headings and in the
// category structure alike, and it calls the name a node name (never a
// title), in the report's language.
TEST(ReportTool, ANodeNameIsSaidShortenedOnlyWhereItIsAndAsTheCodebookHoldsIt)
{
    QString lines;
    for (int line = 1; line <= 60; ++line)
        lines += QStringLiteral("Zeile %1\r\n").arg(line);
    lines.chop(2);
    const QString word = QLatin1Char('A') + QString(3999, QLatin1Char('b'));
    const QString codebook = craftedCodebook(
        QStringLiteral("notedname"),
        [&](vty::dao::Database& db) {
            for (const auto& [node, name] : {std::pair{9, lines}, std::pair{10, word}})
                db.execute(QStringLiteral("UPDATE tkey_Topic SET dt_IndicatorName = '%1', dt_EnIndicatorName = '%1' WHERE id = %2")
                               .arg(name)
                               .arg(node));
        },
        false);
    const QString german = QStringLiteral("Dieser Knotenname ist zu lang für die Seite und wird gekürzt gedruckt: „%1“");
    const QString english = QStringLiteral("This node name is too long for the page and is printed shortened: \"%1\"");
    struct Case {
        const char* what;
        QStringList arguments;
        QString said; // the one note, or none
    };
    const QStringList narrow{QStringLiteral("--paper"), QStringLiteral("A5"), QStringLiteral("--orientation"),
                             QStringLiteral("landscape"), QStringLiteral("--margins"), QStringLiteral("34,34,59,59")};
    const Case cases[] = {
        {"60 short lines printed whole", {QStringLiteral("--type"), QStringLiteral("2"), QStringLiteral("--items"), QStringLiteral("9"),
                                          QStringLiteral("--lang"), QStringLiteral("de")},
         QString()},
        {"60 short lines shortened on a narrow page", QStringList{QStringLiteral("--type"), QStringLiteral("2"), QStringLiteral("--items"),
                                                                  QStringLiteral("9"), QStringLiteral("--lang"), QStringLiteral("de")} + narrow,
         german.arg(lines)},
        {"one word of 4,000 letters as a heading", QStringList{QStringLiteral("--type"), QStringLiteral("2"), QStringLiteral("--items"),
                                                               QStringLiteral("10"), QStringLiteral("--lang"), QStringLiteral("de")} + narrow,
         german.arg(word)},
        {"one word of 4,000 letters as a heading, English",
         QStringList{QStringLiteral("--type"), QStringLiteral("2"), QStringLiteral("--items"), QStringLiteral("10"), QStringLiteral("--lang"),
                     QStringLiteral("en")} + narrow,
         english.arg(word)},
        {"60 short lines printed whole in the category structure",
         {QStringLiteral("--type"), QStringLiteral("9"), QStringLiteral("--items"), QStringLiteral("9"), QStringLiteral("--lang"),
          QStringLiteral("de")},
         QString()},
        {"one word of 4,000 letters in the category structure",
         {QStringLiteral("--type"), QStringLiteral("9"), QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("--paper"),
          QStringLiteral("A5")},
         german.arg(word)},
        {"one word of 4,000 letters in the category structure, English",
         {QStringLiteral("--type"), QStringLiteral("9"), QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--paper"),
          QStringLiteral("A5")},
         english.arg(word)},
    };
    const QString folder = vty::test::scratchDir(QStringLiteral("notedname"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString pdf = folder + QStringLiteral("/report.pdf");
        const ToolRun run = report(QStringList{codebook} + c.arguments + QStringList{QStringLiteral("--out"), pdf});
        ASSERT_EQ(run.exitCode, 0) << run.errors.left(2000).toStdString();
        const QString errors = withoutRuntimeFolderNote(run.errors);
        // The files the tool names lie wherever the checkout lies: only its
        // own words count.
        const QString words = QString(errors).remove(pdf).remove(codebook);
        EXPECT_FALSE(words.contains(QStringLiteral("Titel")) || words.contains(QStringLiteral("title"))) << errors.left(300).toStdString();
        if (c.said.isEmpty()) {
            EXPECT_FALSE(errors.contains(QStringLiteral("Knotenname")) || errors.contains(QStringLiteral("node name")))
                << errors.left(300).toStdString();
            continue;
        }
        // The tool writes a message's line breaks as its lines.
        const QString said = QString(c.said).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(errors.count(QStringLiteral("vty-report: ") + said + QLatin1Char('\n')), 1) << errors.left(300).toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("b- b"))) << errors.left(300).toStdString();
    }
}

// A report type that prints chosen items, run without --items, is a usage
// error in the report's language, before any work; the types that need no
// items are written without them.
TEST(ReportTool, AReportTypeThatNeedsItemsWithoutThemIsAUsageError)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("noitems"));
    struct Case {
        int type;
        const char* language;
        int exitCode;
        QString said;
    };
    const Case cases[] = {
        {0, "en", 2, QStringLiteral("vty-report: report type 0 needs --items: the studies it prints\n")},
        {1, "de", 2, QStringLiteral("vty-report: Berichtstyp 1 braucht --items: die Studien, die er druckt\n")},
        {2, "en", 2, QStringLiteral("vty-report: report type 2 needs --items: the nodes it prints\n")},
        {2, "de", 2, QStringLiteral("vty-report: Berichtstyp 2 braucht --items: die Knoten, die er druckt\n")},
        {3, "both", 2, QStringLiteral("vty-report: report type 3 needs --items: the nodes it prints\n")},
        {5, "de", 2, QStringLiteral("vty-report: Berichtstyp 5 braucht --items: die Studien, die er druckt\n")},
        {6, "de", 2, QStringLiteral("vty-report: Berichtstyp 6 braucht --items: die Knoten, die er druckt\n")},
        {6, "en", 2, QStringLiteral("vty-report: report type 6 needs --items: the nodes it prints\n")},
        {4, "de", 0, QString()},
        {9, "de", 0, QString()},
        {10, "en", 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.language);
        const QString pdf = folder + QStringLiteral("/type%1.pdf").arg(c.type);
        QFile::remove(pdf);
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QString::number(c.type), QStringLiteral("--lang"),
                                    QString::fromLatin1(c.language), QStringLiteral("--out"), pdf});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        if (c.exitCode == 2) {
            EXPECT_TRUE(run.errors.contains(c.said)) << run.errors.toStdString();
            EXPECT_TRUE(run.errors.contains(QStringLiteral("usage: vty-report"))) << run.errors.toStdString();
            EXPECT_FALSE(run.errors.contains(QStringLiteral("Please Select an Item!"))) << run.errors.toStdString();
            EXPECT_FALSE(QFileInfo::exists(pdf));
        } else {
            EXPECT_TRUE(QFileInfo::exists(pdf));
        }
    }
}

// A stored table that cannot be read is an error of the report: it says
// whose table it is and why, in the report's language, and no file is
// written.
TEST(ReportTool, AStoredTableThatCannotBeReadIsNamedWithWhy)
{
    const QString codebook = craftedCodebook(QStringLiteral("brokentable"), [](vty::dao::Database& db) {
        db.execute(QStringLiteral("UPDATE tkey_Variable SET dt_Table = '\"S2014, fam_1: Familie\";Freq;;;2;2;\"a\";\"b\";', "
                                  "dt_TableLayout = '' WHERE id_VarName = 'fam_1' AND fi_StudyNo = 'S2014'"));
    }, false);
    const QString pdf = vty::test::scratchDir(QStringLiteral("brokentable")) + QStringLiteral("/report.pdf");
    struct Case {
        QString type;
        QString items;
        const char* language;
        QString said;
    };
    const QString english = QStringLiteral("vty-report: The stored table of variable fam_1 of study S2014 cannot be read: it holds 2 of "
                                           "the 4 cells its 2 columns and 2 rows announce.\n");
    const QString german = QStringLiteral("vty-report: Die gespeicherte Tabelle der Variablen fam_1 von Studie S2014 kann nicht gelesen "
                                          "werden: sie enthält 2 der 4 Zellen, die ihre 2 Spalten und 2 Zeilen ankündigen.\n");
    const Case cases[] = {
        {QStringLiteral("7"), QStringLiteral("S2014,fam_1"), "en", english},
        {QStringLiteral("7"), QStringLiteral("S2014,fam_1"), "de", german},
        {QStringLiteral("0"), QStringLiteral("S2014"), "en", english},
        {QStringLiteral("0"), QStringLiteral("S2014"), "de", german},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString() + " " + c.language);
        const ToolRun run = report({codebook, QStringLiteral("--type"), c.type, QStringLiteral("--items"), c.items, QStringLiteral("--lang"),
                                    QString::fromLatin1(c.language), QStringLiteral("--out"), pdf});
        EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count(c.said), 1) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.split(QLatin1Char('\n')).contains(QStringLiteral("vty-report: Error"))) << run.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

// A report that fails with the error box speaks the report's language.
TEST(ReportTool, TheErrorBoxOfAFailedReportSpeaksTheReportsLanguage)
{
    const QString codebook = craftedCodebook(QStringLiteral("novariables"), [](vty::dao::Database& db) {
        removeStoredQueries(db);
        db.execute(QStringLiteral("DROP TABLE tkey_Variable"));
    }, false);
    const QString pdf = vty::test::scratchDir(QStringLiteral("novariables")) + QStringLiteral("/report.pdf");
    struct Case {
        const char* language;
        QString said;
        QString notSaid;
    };
    // The database layer's description (the log text) and the standard
    // description of the number speak it too.
    const QString english = QStringLiteral("vty-report: Error at: CreateReport.frmReport\nNumber: 3078\nDescription: Application-defined or "
                                           "object-defined error\nLog text: The database engine cannot find the input table or query");
    const QString german = QStringLiteral("vty-report: Fehler bei: CreateReport.frmReport\nFehlernummer: 3078\nBeschreibung: Anwendungs- "
                                          "oder objektdefinierter Fehler\nLogtext: Das Datenbankmodul kann die Eingabetabelle oder "
                                          "-abfrage");
    const Case cases[] = {
        {"en", english, QStringLiteral("Fehler")},
        {"both", english, QStringLiteral("Fehler")},
        {"de", german, QStringLiteral("Error at")},
    };
    for (const Case& c : cases) {
        const ToolRun run = report({codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"),
                                    QStringLiteral("S2014"), QStringLiteral("--lang"), QString::fromLatin1(c.language),
                                    QStringLiteral("--out"), pdf});
        EXPECT_EQ(run.exitCode, 1) << c.language;
        EXPECT_TRUE(run.errors.contains(c.said)) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains(c.notSaid)) << run.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

INSTANTIATE_TEST_SUITE_P(FromTheSample, CraftedCodebook, ::testing::ValuesIn(kCrafts),
                         [](const ::testing::TestParamInfo<CraftCase>& test) {
                             return std::string(test.param.name) + "_type" + std::to_string(test.param.type);
                         });

// A report that fails, and a full disk (a limit of the file size), leave an
// older file of the same name whole and no new file beside it.
// Stores with S2014's fam_2 its crosstab by a variable of ‹categories›
// categories (postal codes, occupations): 10 rows, the categories' columns
// after the value and the label.
void storeWideCrosstab(vty::dao::Database& db, int categories)
{
    const QStringList labels = {QStringLiteral("Stimme voll und ganz zu"), QStringLiteral("Stimme eher zu"),
                                QStringLiteral("Teils/teils"), QStringLiteral("Stimme eher nicht zu"),
                                QStringLiteral("Stimme überhaupt nicht zu"), QStringLiteral("Weiß nicht"),
                                QStringLiteral("Keine Angabe")};
    QStringList cells = {QString(), QStringLiteral("Wert"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                         QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("9"),
                         QStringLiteral("Summe"), QString(), QStringLiteral("Label")};
    cells << labels << QString();
    QStringList layout = {QString::number(categories + 2), QStringLiteral("10"), QStringLiteral("900"), QStringLiteral("2800")};
    for (int c = 1; c <= categories; ++c) {
        cells << (c == 1 ? QStringLiteral("Kategorie") : QString()) << QStringLiteral("Kategorie %1").arg(c);
        for (int r = 0; r < 7; ++r)
            cells << QStringLiteral("%1,%2").arg((c * 7 + r * 3) % 40).arg((c + r) % 10);
        cells << QStringLiteral("100,0");
        layout << QStringLiteral("900");
    }
    for (int r = 0; r < 10; ++r)
        layout << QStringLiteral("240");
    for (int c = 0; c < categories + 2; ++c)
        layout << QStringLiteral("4;4;0;0;0;0;0;0;0;0");
    layout << QStringLiteral("7") << QStringLiteral("1");
    for (int c = 1; c <= categories; ++c)
        layout << QStringLiteral("7");
    const QString table = QStringLiteral("\"S2014, fam_2: Familie: Aussage 2 nach kat: Kategorie\";Xtab;S;;%1;10;\"%2\";wgt_re;")
                              .arg(categories + 2)
                              .arg(cells.join(QStringLiteral("\";\"")));
    db.execute(QStringLiteral("UPDATE tkey_Variable SET dt_Table = ?, dt_TableLayout = ? WHERE id_VarName = 'fam_2' "
                              "AND fi_StudyNo = 'S2014'"),
               {table, layout.join(QLatin1Char(';')) + QLatin1Char(';')});
}

// A report that runs out of memory, wherever it does (reading the stored
// table, building, paginating or drawing the report), says so in the
// report's language, and nothing else of it: no "7!", no file named as the
// fault; no file is written. The limit is the least address space a report
// of a narrow crosstab is made in (found in steps of 4 MiB), and a little
// more: a crosstab of 12,000 categories needs much more.
TEST(ReportTool, AReportThatRunsOutOfMemorySaysSoInItsLanguageAndWritesNoFile)
{
    if (vty::test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the AddressSanitizer build maps more address space than a limit of it leaves any report";
    const QString narrow = craftedCodebook(QStringLiteral("narrowcrosstab"),
                                           [](vty::dao::Database& db) { storeWideCrosstab(db, 3); }, false);
    const QString wide = craftedCodebook(QStringLiteral("widecrosstab"),
                                         [](vty::dao::Database& db) { storeWideCrosstab(db, 12000); }, false);
    const QString folder = vty::test::scratchDir(QStringLiteral("outofmemory"));
    const QString pdf = folder + QStringLiteral("/report.pdf");
    const auto run = [&](const QString& codebook, const char* language, long long limit, bool mayNotFinish = false) {
        QFile::remove(pdf);
        return report({codebook, QStringLiteral("--type"), QStringLiteral("7"), QStringLiteral("--items"),
                       QStringLiteral("S2014,fam_2"), QStringLiteral("--lang"), QString::fromLatin1(language),
                       QStringLiteral("--out"), pdf},
                      {.addressSpaceLimit = limit, .mayNotFinish = mayNotFinish});
    };
    constexpr long long kStep = 4LL << 20;
    long long made = 2048LL << 20;
    long long failed = 32LL << 20; // too little for the program to start
    ASSERT_EQ(run(narrow, "en", made).exitCode, 0);
    while (made - failed > kStep) {
        const long long limit = (made + failed) / 2;
        (run(narrow, "en", limit, true).exitCode == 0 ? made : failed) = limit;
    }
    const long long limit = made + 4 * kStep;
    struct Case {
        const char* language;
        QString said;
    };
    const Case cases[] = {
        {"en", QStringLiteral("vty-report: there is not enough memory for the report; %1 is not written\n").arg(pdf)},
        {"de", QStringLiteral("vty-report: für den Bericht ist nicht genügend Speicher vorhanden; %1 ist nicht geschrieben\n")
                   .arg(pdf)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ", limit " + std::to_string(limit >> 20) + " MiB");
        const ToolRun ran = run(wide, c.language, limit);
        EXPECT_EQ(ran.exitCode, 1) << ran.errors.toStdString();
        EXPECT_EQ(withoutRuntimeFolderNote(ran.errors).toStdString(), c.said.toStdString());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
    }
}

TEST(ReportTool, AnOlderFileStaysWholeWhenTheReportOrTheDiskFails)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("olderfile"));
    const QString pdf = folder + QStringLiteral("/report.pdf");
    const ToolRun first = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"),
                                  QStringLiteral("S2014"), QStringLiteral("--out"), pdf});
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    const QByteArray old = vty::test::readFile(pdf);
    ASSERT_GT(old.size(), 64 * 1024);
    const auto onlyTheOldFile = [&] { return QDir(folder).entryList(QDir::Files) == QStringList{QStringLiteral("report.pdf")}; };

    // Refused before any work: a report without the items it needs.
    const ToolRun failed = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--out"), pdf});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(vty::test::readFile(pdf), old);
    EXPECT_TRUE(onlyTheOldFile());

    // A part of the report fails with a run-time error: a stored graph that
    // is no picture (481). Its frame alone is no report.
    const QString broken = craftedCodebook(QStringLiteral("brokengraph"), [](vty::dao::Database& db) {
        db.execute(QStringLiteral("UPDATE tkey_Variable SET dt_Graph = x'FFD8FFE000104A464946' "
                                  "WHERE id_VarName = 'fam_1' AND fi_StudyNo = 'S2014'"));
    }, false);
    const ToolRun partFailed = report({broken, QStringLiteral("--type"), QStringLiteral("8"), QStringLiteral("--items"),
                                       QStringLiteral("S2014,fam_1"), QStringLiteral("--out"), pdf});
    EXPECT_EQ(partFailed.exitCode, 1);
    EXPECT_TRUE(partFailed.errors.contains(QStringLiteral("Number: 481"))) << partFailed.errors.toStdString();
    EXPECT_TRUE(partFailed.errors.contains(QStringLiteral("vty-report: the report failed; %1 is not written").arg(pdf)))
        << partFailed.errors.toStdString();
    EXPECT_EQ(vty::test::readFile(pdf), old);
    EXPECT_TRUE(onlyTheOldFile());

    for (const long long bytesLeft : {0LL, 16 * 1024LL, static_cast<long long>(old.size()) - 1024}) {
        const ToolRun full = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"),
                                     QStringLiteral("S2014"), QStringLiteral("--out"), pdf},
                                    {.fileSizeLimit = bytesLeft});
        // The limit as `ulimit -f` sets it: the tool is not ended by the
        // signal of the limit but says why the file could not be written.
        EXPECT_EQ(full.exitCode, 1) << bytesLeft;
        EXPECT_TRUE(full.errors.contains(QStringLiteral("The file %1 cannot be written: the file would be too large.").arg(pdf)))
            << full.errors.toStdString();
        EXPECT_EQ(vty::test::readFile(pdf), old) << bytesLeft;
        EXPECT_TRUE(onlyTheOldFile()) << bytesLeft;
    }
}

// ---------------------------------------------- write targets checked first

// The files beside a target, which a run leaves as it found them.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// --out naming the codebook itself, under its name, a link or a second hard
// link: refused before any work with a message naming the codebook where
// the name given is another; the codebook stays as it was, byte for byte.
TEST(ReportTool, TheCodebookIsNeverWrittenOver)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("overcodebook"));
    const QString codebook = folder + QStringLiteral("/Sample.trvx");
    QFile::remove(codebook);
    ASSERT_TRUE(QFile::copy(sample().codebook, codebook));
    const QString link = folder + QStringLiteral("/report.pdf");
    const QString second = folder + QStringLiteral("/second.trvx");
    for (const QString& name : {link, second})
        QFile::remove(name);
    ASSERT_TRUE(QFile::link(codebook, link));
    ASSERT_EQ(::link(QFile::encodeName(codebook).constData(), QFile::encodeName(second).constData()), 0);
    const QByteArray before = vty::test::readFile(codebook);
    const QStringList files = filesIn(folder);
    struct Case {
        QString out;
        QString language;
        QString said;
    };
    const Case cases[] = {
        {codebook, QStringLiteral("en"), QStringLiteral("The file %1 cannot be written: this program is reading it.")},
        {link, QStringLiteral("en"), QStringLiteral("The file %1 cannot be written: it is %2, which this program is reading.")},
        {second, QStringLiteral("de"), QStringLiteral("Die Datei %1 kann nicht geschrieben werden: sie ist %2, die dieses Programm gerade liest.")},
    };
    for (const Case& c : cases) {
        const ToolRun run = report({codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--lang"), c.language,
                                    QStringLiteral("--out"), c.out});
        EXPECT_EQ(run.exitCode, 1) << c.out.toStdString();
        const QString said = c.out == codebook ? c.said.arg(c.out) : c.said.arg(c.out, codebook);
        EXPECT_EQ(withoutRuntimeFolderNote(run.errors), QStringLiteral("vty-report: ") + said + u'\n');
        EXPECT_EQ(vty::test::readFile(codebook), before) << c.out.toStdString();
        EXPECT_EQ(filesIn(folder), files) << c.out.toStdString();
    }
    // A codebook named by a relative path is the same file.
    QProcess relative;
    relative.setWorkingDirectory(folder);
    relative.start(QStringLiteral(VTY_REPORT_EXE), {QStringLiteral("Sample.trvx"), QStringLiteral("--type"), QStringLiteral("4"),
                                                   QStringLiteral("--out"), QStringLiteral("./report.pdf")});
    ASSERT_TRUE(vty::test::finishes(relative));
    EXPECT_EQ(relative.exitCode(), 1);
    EXPECT_EQ(vty::test::readFile(codebook), before);
}

// Another program keeps the codebook in write-ahead-log mode with a commit
// still in its log: --out naming the log or the shared memory beside it,
// under its name or a second hard link, is refused like the codebook,
// saying whose log it is, and the other program's commit stays.
TEST(ReportTool, TheLogOfTheCodebookIsNeverWrittenOver)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("overlog"));
    const QString codebook = folder + QStringLiteral("/Sample.trvx");
    ASSERT_TRUE(QFile::copy(sample().codebook, codebook));
    vty::test::SqlPeer other(codebook);
    other.sql(QStringLiteral("PRAGMA journal_mode=WAL"));
    other.sql(QStringLiteral("UPDATE tkey_Database SET dt_DatabaseTitle = 'Changed elsewhere'"));
    const QString log = codebook + QStringLiteral("-wal");
    const QString second = folder + QStringLiteral("/report.pdf");
    ASSERT_EQ(::link(QFile::encodeName(log).constData(), QFile::encodeName(second).constData()), 0);
    const QByteArray before = vty::test::readFile(log);
    ASSERT_FALSE(before.isEmpty());
    const QString ofLog = QStringLiteral("vty-report: The file %1 cannot be written: it is the write-ahead log of %2, which this program is reading.\n");
    const std::pair<QString, QString> cases[] = {
        {log, ofLog.arg(log, codebook)},
        {codebook + QStringLiteral("-shm"),
         QStringLiteral("vty-report: The file %1 cannot be written: it is the shared memory of the write-ahead log of %2, which this "
                        "program is reading.\n")
             .arg(codebook + QStringLiteral("-shm"), codebook)},
        {second, ofLog.arg(second, codebook)},
    };
    for (const auto& [out, said] : cases) {
        const ToolRun run = report({codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--lang"),
                                    QStringLiteral("en"), QStringLiteral("--out"), out});
        EXPECT_EQ(run.exitCode, 1) << out.toStdString();
        EXPECT_EQ(withoutRuntimeFolderNote(run.errors).toStdString(), said.toStdString());
        EXPECT_EQ(vty::test::readFile(log), before) << out.toStdString();
    }
    EXPECT_EQ(other.sql(QStringLiteral("SELECT dt_DatabaseTitle FROM tkey_Database")), QStringList{QStringLiteral("Changed elsewhere")});
}

// The codebook is kept with a rollback journal: --out naming its
// write-ahead log, in any case, names no log there; it is refused as the
// name of the codebook's companion, in the report's language, and nothing
// is made there.
TEST(ReportTool, TheNameOfACompanionThatIsNotThereIsSaidAsItsName)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("companionname"));
    const QString codebook = folder + QStringLiteral("/Sample.trvx");
    ASSERT_TRUE(QFile::copy(sample().codebook, codebook));
    const struct {
        const char* lang;
        QString said;
    } cases[] = {
        {"en", QStringLiteral("vty-report: The file %1 cannot be written: its name is that of the write-ahead log of %2, which this "
                              "program is reading.\n")},
        {"de", QStringLiteral("vty-report: Die Datei %1 kann nicht geschrieben werden: ihr Name ist der des Write-Ahead-Logs der "
                              "Datei %2, die dieses Programm gerade liest.\n")},
    };
    for (const auto& c : cases) {
        const QString out = codebook + QStringLiteral("-WAL");
        const ToolRun run = report({codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--lang"),
                                    QString::fromLatin1(c.lang), QStringLiteral("--out"), out});
        EXPECT_EQ(run.exitCode, 1) << c.lang;
        EXPECT_EQ(withoutRuntimeFolderNote(run.errors).toStdString(), c.said.arg(out, codebook).toStdString());
        EXPECT_FALSE(QFileInfo::exists(out)) << c.lang;
    }
}

// The codebook's folder reached through a second mount with a device number
// of its own (a FUSE mirror, a share mounted twice) shows it under another
// identity, as a copy does: another program keeps the copy in
// write-ahead-log mode with a commit still in its log. --out naming the
// copy, its log (there) or its journal (not there) is refused by what the
// file is, in the report's language; the copy, its log and the other
// program's commit stay.
TEST(ReportTool, ADatabaseOrALogBesideOneIsNeverWrittenOverWhateverMountShowsIt)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("overmirror"));
    const QString mirror = folder + QStringLiteral("/mirror/Sample.trvx");
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("mirror")));
    QFile::remove(mirror);
    ASSERT_TRUE(QFile::copy(sample().codebook, mirror));
    vty::test::SqlPeer other(mirror);
    other.sql(QStringLiteral("PRAGMA journal_mode=WAL"));
    other.sql(QStringLiteral("UPDATE tkey_Database SET dt_DatabaseTitle = 'Changed elsewhere'"));
    const QString log = mirror + QStringLiteral("-wal");
    const QByteArray database = vty::test::readFile(mirror);
    const QByteArray logged = vty::test::readFile(log);
    ASSERT_FALSE(logged.isEmpty());
    const QStringList files = filesIn(folder + QStringLiteral("/mirror"));
    struct Case {
        QString out;
        QString language;
        QString said;
    };
    const Case cases[] = {
        {mirror, QStringLiteral("en"), QStringLiteral("The file %1 cannot be written: it is a database file.").arg(mirror)},
        {log, QStringLiteral("en"),
         QStringLiteral("The file %1 cannot be written: it would be taken for the write-ahead log of the database %2.").arg(log, mirror)},
        {mirror + QStringLiteral("-journal"), QStringLiteral("de"),
         QStringLiteral("Die Datei %1 kann nicht geschrieben werden: sie würde für das Journal der Datenbank %2 gehalten.")
             .arg(mirror + QStringLiteral("-journal"), mirror)},
    };
    for (const Case& c : cases) {
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--lang"), c.language,
                                    QStringLiteral("--out"), c.out});
        EXPECT_EQ(run.exitCode, 1) << c.out.toStdString();
        EXPECT_EQ(withoutRuntimeFolderNote(run.errors), QStringLiteral("vty-report: ") + c.said + u'\n');
        EXPECT_EQ(vty::test::readFile(mirror), database) << c.out.toStdString();
        EXPECT_EQ(vty::test::readFile(log), logged) << c.out.toStdString();
        EXPECT_EQ(filesIn(folder + QStringLiteral("/mirror")), files) << c.out.toStdString();
    }
    EXPECT_EQ(other.sql(QStringLiteral("SELECT dt_DatabaseTitle FROM tkey_Database")), QStringList{QStringLiteral("Changed elsewhere")});
}

// A run of the tool with the codebook and the output named by these bytes
// (which need not be UTF-8), through the environment and a shell.
ToolRun reportNamedBy(const QByteArray& codebook, const QByteArray& out, const QString& more = QString(),
                      const std::function<void()>& beforeStart = {})
{
    QProcess process;
    if (beforeStart)
        process.setChildProcessModifier(beforeStart);
    qputenv("VTY_CODEBOOK_NAME", codebook);
    qputenv("VTY_PDF_NAME", out);
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$VTY_CODEBOOK_NAME\" --type 4 %1 --out \"$VTY_PDF_NAME\"").arg(more),
                   QStringLiteral(VTY_REPORT_EXE)});
    const bool finished = vty::test::finishes(process);
    qunsetenv("VTY_CODEBOOK_NAME");
    qunsetenv("VTY_PDF_NAME");
    if (!finished)
        return {};
    return {process.exitCode(), withoutRuntimeFolderNote(QString::fromLatin1(process.readAllStandardError()))};
}

// A codebook named with bytes that are not UTF-8 that is not there: the run
// says so, naming it by the bytes given.
TEST(ReportTool, AMissingCodebookNamedWithBytesThatAreNotUtf8IsNamedAsGiven)
{
    const QByteArray folder = QFile::encodeName(vty::test::scratchDir(QStringLiteral("latin1missing")));
    const QByteArray missing = folder + "/Fehlt \xe4.trvx";
    const ToolRun run = reportNamedBy(missing, folder + "/report.pdf");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors.toLatin1().toStdString(), ("vty-report: Could not find file '" + missing + "'.\n").toStdString());
}

bool existsAt(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// The codebook is named with bytes that are not UTF-8; --out is a link to
// it or to its journal. The refusal names the codebook by the bytes given.
TEST(ReportTool, ARefusalThroughALinkNamesACodebookNamedWithBytesThatAreNotUtf8AsGiven)
{
    const QString scratch = vty::test::scratchDir(QStringLiteral("latin1refused"));
    const QByteArray folder = QFile::encodeName(scratch);
    const QByteArray codebook = folder + "/Stud\xe4.trvx";
    ASSERT_TRUE(QFile::copy(sample().codebook, scratch + QStringLiteral("/copy")));
    ASSERT_EQ(::rename((folder + "/copy").constData(), codebook.constData()), 0);
    const struct {
        QByteArray target; // of the link given as --out
        QByteArray reason;
    } cases[] = {
        {"Stud\xe4.trvx", "it is " + codebook + ", which this program is reading"},
        {"Stud\xe4.trvx-journal", "its name is that of the journal of " + codebook + ", which this program is reading"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QByteArray link = folder + "/link" + QByteArray::number(++n) + ".pdf";
        ASSERT_EQ(::symlink(c.target.constData(), link.constData()), 0);
        const ToolRun run = reportNamedBy(codebook, link, QStringLiteral("--lang en"));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors.toLatin1().toStdString(),
                  ("vty-report: The file " + link + " cannot be written: " + c.reason + ".\n").toStdString());
    }
    EXPECT_FALSE(existsAt(codebook + "-journal"));
}

// SQLite puts a database's -wal, -shm and -journal beside the file its name
// leads to. The codebook is named to the tool through a link, by its own
// name, through "..", by bytes that are not UTF-8 (which the run reaches
// through links of its own), or by a second hard link; --out names its log
// or its journal where they lie for the other program, which opens
// real/<file>, or through a second mount of their folder (a bind mount,
// which the tool's run alone sees). Another program keeps a commit in the log (its
// connection open, no checkpoint), or is inside a write transaction whose
// pages spilled into the file, and then dies; or no program has a log or
// journal there yet. Each run is refused before any work, naming the file as
// given and saying whose log or journal it is; afterwards the other program's commit stays, its transaction is
// rolled back whole, and the codebook is read as before.
struct NameForm {
    const char* what;
    QByteArray file;  // the codebook in real/
    QByteArray given; // the name given to the tool, below the folder
    QByteArray heldAs; // the name the refusal gives the codebook, below the folder
    QByteArray outFolder = "real"; // of --out, below the folder: "mnt" is real/ mounted a second time
};

// The codebook named to the tool in each form, --out its log or journal in
// each state of the other program (see the tests below).
void expectTheLogAndJournalNeverWritten(const std::vector<NameForm>& forms)
{
    enum class Other { Log, SpilledTransaction, None };
    struct State {
        const char* what;
        Other other;
        const char* suffix; // of the output
    };
    const State states[] = {
        {"a commit in the log", Other::Log, "-wal"},
        {"a transaction with spilled pages", Other::SpilledTransaction, "-journal"},
        {"no journal yet", Other::None, "-journal"},
        {"no log yet", Other::None, "-wal"},
    };
    const QString title = QStringLiteral("SELECT dt_DatabaseTitle FROM tkey_Database");
    int n = 0;
    for (const NameForm& form : forms)
        for (const State& state : states) {
            SCOPED_TRACE(std::string(form.what) + ", " + state.what);
            const QString folder = vty::test::scratchDir(QStringLiteral("companions%1").arg(++n));
            const QByteArray dir = QFile::encodeName(folder);
            const QByteArray codebook = dir + "/real/" + form.file;
            ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("real")));
            ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("sub")));
            ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("mnt")));
            const std::function<void()> inMount = form.outFolder == "mnt"
                ? vty::test::BindMount(folder + QStringLiteral("/real"), folder + QStringLiteral("/mnt")).inChild()
                : std::function<void()>();
            ASSERT_TRUE(QFile::copy(sample().codebook, folder + QStringLiteral("/copy")));
            ASSERT_EQ(::rename(QFile::encodeName(folder + QStringLiteral("/copy")).constData(), codebook.constData()), 0);
            ASSERT_EQ(::symlink("real/C.trvx", (dir + "/L.trvx").constData()), 0);
            ASSERT_EQ(::link(codebook.constData(), (dir + "/H.trvx").constData()), 0);
            // The other program opens the codebook through a link of its own.
            const QString peerName = folder + QStringLiteral("/peer.trvx");
            ASSERT_EQ(::symlink(codebook.constData(), QFile::encodeName(peerName).constData()), 0);
            const QByteArray companion = codebook + state.suffix;
            const QByteArray out = dir + '/' + form.outFolder + '/' + form.file + state.suffix;
            const QStringList original = vty::test::SqlPeer(peerName).sql(title);
            std::optional<vty::test::SqlPeer> other;
            if (state.other == Other::Log) {
                other.emplace(peerName);
                other->sql(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0"));
                other->sql(QStringLiteral("UPDATE tkey_Database SET dt_DatabaseTitle = 'Changed elsewhere'"));
            } else if (state.other == Other::SpilledTransaction) {
                other.emplace(peerName);
                other->sql(QStringLiteral("PRAGMA cache_size=2; BEGIN; UPDATE tkey_Database SET dt_DatabaseTitle = 'Never committed';"
                                          " CREATE TABLE filler(x); INSERT INTO filler WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL"
                                          " SELECT i + 1 FROM n WHERE i < 400) SELECT randomblob(900) FROM n"));
            }
            ASSERT_EQ(existsAt(companion), state.other != Other::None) << "SQLite put it elsewhere";

            const ToolRun run = reportNamedBy(dir + '/' + form.given, out, QStringLiteral("--lang en"), inMount);
            EXPECT_EQ(run.exitCode, 1);
            const QByteArray part = std::strcmp(state.suffix, "-wal") == 0 ? "write-ahead log" : "journal";
            // A companion not there is said as its name.
            const QByteArray is = state.other == Other::None ? "its name is that of the " : "it is the ";
            EXPECT_EQ(run.errors.toLatin1().toStdString(), ("vty-report: The file " + out + " cannot be written: " + is + part + " of "
                                                            + dir + '/' + form.heldAs + ", which this program is reading.\n")
                                                               .toStdString());

            switch (state.other) {
            case Other::Log: {
                vty::test::SqlPeer reader(peerName);
                EXPECT_EQ(reader.sql(title), QStringList{QStringLiteral("Changed elsewhere")});
                reader.close();
                other->close();
                break;
            }
            case Other::SpilledTransaction:
                other->kill(); // its journal stays, hot
                break;
            case Other::None:
                EXPECT_FALSE(existsAt(companion));
                break;
            }
            vty::test::SqlPeer later(peerName);
            EXPECT_EQ(later.sql(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
            EXPECT_EQ(later.sql(title), state.other == Other::Log ? QStringList{QStringLiteral("Changed elsewhere")} : original);
            later.close();
            // A reader that opens the codebook read-only reads it.
            const ToolRun reading = reportNamedBy(dir + '/' + form.given, dir + "/report.pdf", QString(), inMount);
            EXPECT_EQ(reading.exitCode, 0) << reading.errors.toStdString();
        }
}

TEST(ReportTool, TheLogAndJournalOfTheCodebookAreNeverWrittenWhateverNameReachesIt)
{
    expectTheLogAndJournalNeverWritten({
        {"a link", "C.trvx", "L.trvx", "L.trvx"},
        {"its own name", "C.trvx", "real/C.trvx", "real/C.trvx"},
        {"a path through ..", "C.trvx", "sub/../real/C.trvx", "real/C.trvx"},
        {"a name that is not UTF-8", "Stud\xe4.trvx", "real/Stud\xe4.trvx", "real/Stud\xe4.trvx"},
        {"a second hard link", "C.trvx", "H.trvx", "H.trvx"},
    });
}

TEST(ReportToolInAMountNamespace, TheLogAndJournalOfTheCodebookAreNeverWrittenThroughASecondMountOfItsFolder)
{
    VTY_NEEDS_MOUNT_NAMESPACE();
    expectTheLogAndJournalNeverWritten({
        {"its own name, --out through a second mount of its folder", "C.trvx", "real/C.trvx", "real/C.trvx", "mnt"},
    });
}

// A pipe, a device, a socket or a folder as --out is refused at once, with
// the reason; the run never waits for a reader of the pipe.
TEST(ReportTool, TargetsThatAreNoFileAreRefusedAtOnce)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("nofile"));
    const QString pipe = folder + QStringLiteral("/pipe.pdf");
    QFile::remove(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A socket's name must be short: it lies in the temporary folder.
    const QTemporaryDir socketFolder;
    ASSERT_TRUE(socketFolder.isValid());
    const QString socketName = socketFolder.filePath(QStringLiteral("socket.pdf"));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketName);
    ASSERT_LT(static_cast<std::size_t>(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QStringList files = filesIn(folder);
    struct Case {
        QString out;
        QString reason;
    };
    const Case cases[] = {
        {pipe, QStringLiteral("it is a pipe, not a file")},
        {QStringLiteral("/dev/null"), QStringLiteral("it is a device, not a file")},
        {socketName, QStringLiteral("it is a socket, not a file")},
        {folder, QStringLiteral("it is a folder")},
    };
    for (const Case& c : cases) {
        // No byte may be written: should the check fail, no file takes the
        // place of the target (of /dev/null above all).
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--lang"),
                                    QStringLiteral("en"), QStringLiteral("--out"), c.out},
                                   {.fileSizeLimit = 0});
        EXPECT_EQ(run.exitCode, 1) << c.out.toStdString();
        EXPECT_EQ(withoutRuntimeFolderNote(run.errors),
                  QStringLiteral("vty-report: The file %1 cannot be written: %2.\n").arg(c.out, c.reason));
    }
    EXPECT_EQ(filesIn(folder), files);
    ::close(socket);
}

// A folder that may not be written, with the file there or not, is named as
// the reason, in the report's language; nothing changes.
TEST(ReportTool, AReadOnlyFolderIsTheReasonGiven)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("readonlyfolder"));
    const QString pdf = folder + QStringLiteral("/r.pdf");
    vty::test::writeFile(pdf, "old");
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    struct Case {
        QString out;
        QString language;
        QString said;
    };
    const Case cases[] = {
        {pdf, QStringLiteral("en"), QStringLiteral("The file %1 cannot be written: there is no permission to write into its folder.")},
        {folder + QStringLiteral("/new.pdf"), QStringLiteral("de"),
         QStringLiteral("Die Datei %1 kann nicht geschrieben werden: es fehlt die Berechtigung, in ihren Ordner zu schreiben.")},
    };
    for (const Case& c : cases) {
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--lang"),
                                    c.language, QStringLiteral("--out"), c.out},
                                   {.obeyPermissions = true});
        EXPECT_EQ(run.exitCode, 1) << c.out.toStdString();
        EXPECT_EQ(withoutRuntimeFolderNote(run.errors), QStringLiteral("vty-report: ") + c.said.arg(c.out) + u'\n');
    }
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("r.pdf")});
    EXPECT_EQ(vty::test::readFile(pdf), QByteArray("old"));
}

// A run killed while it writes leaves its temporary file beside the target,
// named after the target, the tool and its process, as mkostemp made it; the
// next run of the same target removes it, and leaves only the report. The
// file of a run that ended is planted, under the number of a process that
// has ended.
TEST(ReportTool, AKilledRunsTemporaryFileGoesWithTheNextRun)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("killed"));
    const QString pdf = folder + QStringLiteral("/r.pdf");
    const QStringList arguments{sample().codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"),
                                QStringLiteral("S2014"), QStringLiteral("--out"), pdf};
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended); // its number names no process now
    const QString left = folder + QStringLiteral("/r.pdf.vty-report-%1.partial-Xa3b9Q").arg(ended);
    vty::test::writeFile(left, "%PDF-1.4 half a report");
    ASSERT_TRUE(QFile::setPermissions(left, QFile::ReadOwner | QFile::WriteOwner));

    const ToolRun next = report(arguments);
    ASSERT_EQ(next.exitCode, 0) << next.errors.toStdString();
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("r.pdf")});
}

// ---------------------------------------------- exit codes, layout checks, items

// The lines of standard error, without Qt's note of a missing runtime folder.
QStringList errorLines(const ToolRun& run)
{
    return withoutRuntimeFolderNote(run.errors).split(u'\n', Qt::SkipEmptyParts);
}

// A report that is written exits 0 even when the print engine reported
// something: standard error gives the report's messages and then says the
// file is written. An older file is replaced by it.
TEST(ReportTool, AWrittenReportExitsZeroAndSaysSo)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("writtenzero"));
    const QString pdf = folder + QStringLiteral("/old.pdf");
    vty::test::writeFile(pdf, "old");
    // The least text width of 80 mm: the stored table's columns cannot stand
    // side by side as they were stored.
    const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("7"), QStringLiteral("--items"),
                                QStringLiteral("S2014,fam_1"), QStringLiteral("--paper"), QStringLiteral("A5"),
                                QStringLiteral("--margins"), QStringLiteral("30,15,34,34"), QStringLiteral("--out"), pdf});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList lines = errorLines(run);
    ASSERT_GE(lines.size(), 2) << run.errors.toStdString();
    EXPECT_TRUE(lines.front().contains(QStringLiteral("Column width reduced"))) << run.errors.toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("vty-report: %1 is written").arg(pdf));
    EXPECT_TRUE(vty::test::readFile(pdf).startsWith("%PDF-"));
    EXPECT_GE(vty::test::pdfPageCount(pdf), 1);
    // Without a message nothing is said.
    const ToolRun quiet = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--out"), pdf});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(errorLines(quiet), QStringList());
}

// Margins the paper cannot hold are a usage error before anything is built,
// in the report's language, naming the range of that paper; the largest
// margin of that range is taken.
TEST(ReportTool, MarginsThePaperCannotHoldAreAUsageError)
{
    const QString pdf = vty::test::scratchDir(QStringLiteral("marginrange")) + QStringLiteral("/m.pdf");
    struct Case {
        QString paper;
        QString margins;
        QString language;
        QString said; // empty: taken
    };
    const Case cases[] = {
        {QStringLiteral("A3"), QStringLiteral("100,15,10,10"), QStringLiteral("en"),
         QStringLiteral("--margins on A3 paper must each be from 0 to 84 mm (100 mm given)")},
        {QStringLiteral("A3"), QStringLiteral("30,15,10,85"), QStringLiteral("de"),
         QStringLiteral("--margins auf Papier A3 müssen je 0 bis 84 mm sein (85 mm angegeben)")},
        {QStringLiteral("A4"), QStringLiteral("30,85,10,10"), QStringLiteral("en"),
         QStringLiteral("--margins on A4 paper must each be from 0 to 84 mm (85 mm given)")},
        {QStringLiteral("Letter"), QStringLiteral("30,15,85,10"), QStringLiteral("en"),
         QStringLiteral("--margins on Letter paper must each be from 0 to 84 mm (85 mm given)")},
        {QStringLiteral("A5"), QStringLiteral("30,15,60,10"), QStringLiteral("en"),
         QStringLiteral("--margins on A5 paper must each be from 0 to 59 mm (60 mm given)")},
        {QStringLiteral("A5"), QStringLiteral("30,15,1000,10"), QStringLiteral("de"),
         QStringLiteral("--margins auf Papier A5 müssen je 0 bis 59 mm sein (1000 mm angegeben)")},
        {QStringLiteral("A5"), QStringLiteral("59,15,10,10"), QStringLiteral("en"), {}},
        {QStringLiteral("A3"), QStringLiteral("84,15,10,10"), QStringLiteral("en"), {}},
        // Margins within that range that leave less than the least text
        // area a report's layout honours, 80 × 80 mm.
        {QStringLiteral("A5"), QStringLiteral("30,15,56,56"), QStringLiteral("en"),
         QStringLiteral("--margins on A5 paper, portrait, must leave a text area of at least 80 × 80 mm (36 × 165 mm left)")},
        {QStringLiteral("A4"), QStringLiteral("30,15,84,84"), QStringLiteral("de"),
         QStringLiteral("--margins auf Papier A4, Hochformat, müssen eine Textfläche von mindestens 80 × 80 mm lassen "
                        "(42 × 252 mm bleiben)")},
        {QStringLiteral("Letter"), QStringLiteral("30,15,68,68"), QStringLiteral("de"),
         QStringLiteral("--margins auf Papier Letter, Hochformat, müssen eine Textfläche von mindestens 80 × 80 mm "
                        "lassen (79,9 × 234 mm bleiben)")},
        {QStringLiteral("A5"), QStringLiteral("30,15,34,34"), QStringLiteral("en"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margins.toStdString());
        QFile::remove(pdf);
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--paper"),
                                    c.paper, QStringLiteral("--margins"), c.margins, QStringLiteral("--lang"), c.language,
                                    QStringLiteral("--out"), pdf});
        if (c.said.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0) << c.margins.toStdString() << ": " << run.errors.toStdString();
            EXPECT_TRUE(QFile::exists(pdf));
            continue;
        }
        EXPECT_EQ(run.exitCode, 2) << c.margins.toStdString();
        const QStringList lines = errorLines(run);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.front(), QStringLiteral("vty-report: ") + c.said);
        EXPECT_TRUE(run.errors.contains(QStringLiteral("usage: vty-report")));
        EXPECT_FALSE(run.errors.contains(QStringLiteral("Fehlernummer")) || run.errors.contains(QStringLiteral("Number: ")));
        EXPECT_FALSE(QFile::exists(pdf));
    }
    QString help;
    report({QStringLiteral("--help")}, {}, &help);
    EXPECT_FALSE(help.contains(QStringLiteral("999")));
    EXPECT_TRUE(help.contains(QStringLiteral("84 (A4, A3, Letter) or 59 (A5)")));
    EXPECT_TRUE(help.contains(QStringLiteral("80 × 80 mm"))) << help.toStdString();
}

// Margins that leave no room for the page frame's heading or footer are
// taken (as the dialog takes them), and standard error says which part of
// the frame stands off the sheet; the file is written and the exit code 0.
TEST(ReportTool, MarginsWithoutRoomForTheHeadingOrFooterAreToldAndTaken)
{
    const QString pdf = vty::test::scratchDir(QStringLiteral("frameroom")) + QStringLiteral("/f.pdf");
    const QString heading = QStringLiteral("vty-report: the top margin of %1 mm leaves no room for the heading, which needs 18 mm: "
                                           "its top stands off the sheet");
    const QString footer = QStringLiteral("vty-report: the bottom margin of %1 mm leaves no room for the footer, which needs "
                                          "4.53 mm: the date and page number stand off the sheet");
    const QString written = QStringLiteral("vty-report: %1 is written").arg(pdf);
    struct Case {
        QString margins;
        QStringList said;
    };
    const Case cases[] = {
        {QStringLiteral("0,0,0,0"), {heading.arg(0), footer.arg(0), written}},
        {QStringLiteral("15,15,10,10"), {heading.arg(15), written}},
        {QStringLiteral("30,4,10,10"), {footer.arg(4), written}},
        {QStringLiteral("18,5,10,10"), {}},
    };
    for (const Case& c : cases) {
        QFile::remove(pdf);
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("6"), QStringLiteral("--items"),
                                    QStringLiteral("1"), QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--margins"),
                                    c.margins, QStringLiteral("--out"), pdf});
        EXPECT_EQ(run.exitCode, 0) << c.margins.toStdString() << ": " << run.errors.toStdString();
        EXPECT_EQ(errorLines(run), c.said) << c.margins.toStdString();
        EXPECT_GE(vty::test::pdfPageCount(pdf), 1) << c.margins.toStdString();
    }
    // In the report's language, its numbers and the closing line included.
    const ToolRun german = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--lang"),
                                   QStringLiteral("de"), QStringLiteral("--margins"), QStringLiteral("10,4,10,10"),
                                   QStringLiteral("--out"), pdf});
    EXPECT_EQ(german.exitCode, 0);
    EXPECT_EQ(errorLines(german),
              (QStringList{QStringLiteral("vty-report: der obere Rand von 10 mm lässt keinen Platz für die Kopfzeilen, die 18 mm "
                                          "brauchen: ihr oberer Teil steht außerhalb des Blatts"),
                           QStringLiteral("vty-report: der untere Rand von 4 mm lässt keinen Platz für die Fußzeile, die 4,53 mm "
                                          "braucht: Datum und Seitenzahl stehen außerhalb des Blatts"),
                           QStringLiteral("vty-report: %1 ist geschrieben").arg(pdf)}));
}

// An item the codebook does not hold is a usage error naming it, in the
// report's language, with the usage and exit code 2, and nothing is
// written; so is a raw-string report's --items that is not STUDY,VARIABLE.
TEST(ReportTool, ItemsTheCodebookDoesNotHoldAreAUsageError)
{
    const QString pdf = vty::test::scratchDir(QStringLiteral("unknownitems")) + QStringLiteral("/u.pdf");
    struct Case {
        int type;
        QString items;
        QString language;
        QString said;
    };
    const Case cases[] = {
        {3, QStringLiteral("999"), QStringLiteral("en"), QStringLiteral("--items: no node 999 in the category table Topic")},
        {2, QStringLiteral("x"), QStringLiteral("en"), QStringLiteral("--items: no node x in the category table Topic")},
        {1, QStringLiteral("S2014,NOPE"), QStringLiteral("en"), QStringLiteral("--items: no study NOPE in the study view Study")},
        {1, QStringLiteral("GSS1978,NOPE"), QStringLiteral("de"),
         QStringLiteral("--items: keine Studien GSS1978, NOPE in der Studienansicht Study")},
        {0, QStringLiteral("GSS1978"), QStringLiteral("en"), QStringLiteral("--items: no study GSS1978 in the study view Study")},
        {6, QStringLiteral("1,77"), QStringLiteral("de"), QStringLiteral("--items: kein Knoten 77 in der Kategorientabelle Topic")},
        {7, QStringLiteral("S2014,NOPE"), QStringLiteral("en"), QStringLiteral("--items: no variable NOPE in study S2014")},
        {8, QStringLiteral("S2099,fam_1"), QStringLiteral("de"), QStringLiteral("--items: keine Variable fam_1 in Studie S2099")},
        {7, QStringLiteral("GSS1978"), QStringLiteral("en"),
         QStringLiteral("--items must be STUDY,VARIABLE for report types 7 and 8: the variable whose stored table or graph is "
                        "printed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QString::number(c.type), QStringLiteral("--items"),
                                    c.items, QStringLiteral("--lang"), c.language, QStringLiteral("--out"), pdf});
        EXPECT_EQ(run.exitCode, 2);
        const QStringList lines = errorLines(run);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.front(), QStringLiteral("vty-report: ") + c.said);
        EXPECT_TRUE(run.errors.contains(QStringLiteral("usage: vty-report"))) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // Without --items a raw-string report has no variable either.
    const ToolRun none = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("8"), QStringLiteral("--out"), pdf});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.errors.contains(QStringLiteral("usage: vty-report"))) << none.errors.toStdString();
}

// The table and the items as the report reads them from the codebook: a
// --table the codebook does not hold, or one of the other kind than the
// report type is made from, is a usage error naming it (exit 2, nothing
// written); items are read without the blanks around them; every message
// in the report's language, the print engine's included.
TEST(ReportTool, TablesAndItemsAreReadAsTheCodebookHoldsThem)
{
    const QString pdf = vty::test::scratchDir(QStringLiteral("tablesitems")) + QStringLiteral("/t.pdf");
    const QString written = QStringLiteral("vty-report: %1 is written").arg(pdf);
    const QString geschrieben = QStringLiteral("vty-report: %1 ist geschrieben").arg(pdf);
    struct Case {
        QStringList arguments;
        int exitCode;
        QStringList said; // the lines of standard error, the usage after a usage error left out
    };
    const auto args = [](std::initializer_list<const char*> list) {
        QStringList arguments;
        for (const char* argument : list)
            arguments << QString::fromUtf8(argument);
        return arguments;
    };
    const Case cases[] = {
        // A table the codebook does not hold, for every kind of report.
        {args({"--type", "3", "--items", "1", "--table", "Nosuch", "--lang", "en"}), 2,
         {QStringLiteral("vty-report: --table: no study view or category table Nosuch in the codebook")}},
        {args({"--type", "0", "--items", "S2014", "--table", "Nosuch", "--lang", "de"}), 2,
         {QStringLiteral("vty-report: --table: keine Studienansicht oder Kategorientabelle Nosuch im Codebuch")}},
        {args({"--type", "9", "--table", "Nosuch", "--lang", "en"}), 2,
         {QStringLiteral("vty-report: --table: no study view or category table Nosuch in the codebook")}},
        {args({"--type", "4", "--table", "Nosuch", "--lang", "de"}), 2,
         {QStringLiteral("vty-report: --table: keine Studienansicht oder Kategorientabelle Nosuch im Codebuch")}},
        // A table of the other kind.
        {args({"--type", "0", "--table", "Topic", "--items", "S2014", "--lang", "en"}), 2,
         {QStringLiteral("vty-report: --table: Topic is a category table; report type 0 is made from a study view")}},
        {args({"--type", "2", "--table", "Study", "--items", "1", "--lang", "de"}), 2,
         {QStringLiteral("vty-report: --table: Study ist eine Studienansicht; Berichtstyp 2 wird aus einer "
                         "Kategorientabelle erstellt")}},
        {args({"--type", "5", "--table", "Topic", "--items", "S2014", "--lang", "de"}), 2,
         {QStringLiteral("vty-report: --table: Topic ist eine Kategorientabelle; Berichtstyp 5 wird aus einer "
                         "Studienansicht erstellt")}},
        {args({"--type", "10", "--table", "topic", "--lang", "en"}), 2,
         {QStringLiteral("vty-report: --table: topic is a category table; report type 10 is made from a study view")}},
        // A table named in other letters is the codebook's; a report made
        // from no table takes any the codebook holds.
        {args({"--type", "6", "--table", "topic", "--items", "1", "--contents", "off"}), 0, {}},
        {args({"--type", "4", "--table", "Study"}), 0, {}},
        // Items without the blanks around them.
        {args({"--type", "0", "--items", "S2014, S2016", "--lang", "en"}), 0,
         {QStringLiteral("vty-report: report type 0 prints the first item only; not printed: S2016"), written}},
        {args({"--type", "1", "--items", " S2014 , S2016 ", "--contents", "off"}), 0, {}},
        {args({"--type", "3", "--items", "1, 2", "--contents", "off"}), 0, {}},
        {args({"--type", "1", "--items", "S2014, NOPE", "--lang", "en"}), 2,
         {QStringLiteral("vty-report: --items: no study NOPE in the study view Study")}},
        {args({"--type", "7", "--items", "S2014 , NOPE", "--lang", "de"}), 2,
         {QStringLiteral("vty-report: --items: keine Variable NOPE in Studie S2014")}},
        {args({"--type", "8", "--items", "S2014", "--lang", "de"}), 2,
         {QStringLiteral("vty-report: --items muss für die Berichtstypen 7 und 8 STUDY,VARIABLE sein: die Variable, "
                         "deren gespeicherte Tabelle oder Grafik gedruckt wird")}},
        {args({"--type", "7", "--items", ",S2014,", "--lang", "en"}), 2,
         {QStringLiteral("vty-report: --items must be STUDY,VARIABLE for report types 7 and 8: the variable whose "
                         "stored table or graph is printed")}},
        // The print engine's note: the stored table's columns cannot stand
        // side by side in the least text width, in the report's language as
        // the tool's own last line.
        {args({"--type", "7", "--items", "S2014, fam_1", "--paper", "A5", "--margins", "30,15,34,34", "--lang", "de"}), 0,
         {QStringLiteral("vty-report: Fehler: Spaltenbreite auf Seite 1 verringert"), geschrieben}},
        {args({"--type", "7", "--items", "S2014,fam_1", "--paper", "A5", "--margins", "30,15,34,34", "--lang", "en"}), 0,
         {QStringLiteral("vty-report: Error: Column width reduced on page 1"), written}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QFile::remove(pdf);
        const ToolRun run = report(QStringList{sample().codebook} << c.arguments << QStringLiteral("--out") << pdf);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        QStringList lines = errorLines(run);
        if (c.exitCode == 2) {
            const qsizetype usage = lines.indexOf(QRegularExpression(QStringLiteral("usage: vty-report .*")));
            EXPECT_GT(usage, 0) << run.errors.toStdString();
            lines = lines.mid(0, usage);
        }
        EXPECT_EQ(lines.join(u'\n').toStdString(), c.said.join(u'\n').toStdString());
        EXPECT_EQ(QFile::exists(pdf), c.exitCode == 0);
    }
}

// Without a category table the reports made from one have no table to be
// made from, a usage error; the others are made as ever.
void withoutCategoryTables(vty::dao::Database& db)
{
    removeStoredQueries(db);
    for (const QString& tree : {QStringLiteral("Topic"), QStringLiteral("Instrument")})
        db.execute(QStringLiteral("DROP TABLE trel_Variable%1").arg(tree));
}

TEST(ReportTool, ACodebookWithoutCategoryTablesHasNoneToMakeANodeReportFrom)
{
    const QString codebook = craftedCodebook(QStringLiteral("nocategories"), withoutCategoryTables, false);
    const QString pdf = vty::test::scratchDir(QStringLiteral("nocategories")) + QStringLiteral("/n.pdf");
    struct Case {
        int type;
        QString language;
        int exitCode;
        QString said;
    };
    const Case cases[] = {
        {2, QStringLiteral("en"), 2,
         QStringLiteral("vty-report: report type 2 is made from a category table; the codebook has none")},
        {3, QStringLiteral("de"), 2,
         QStringLiteral("vty-report: Berichtstyp 3 wird aus einer Kategorientabelle erstellt; das Codebuch hat keine")},
        {9, QStringLiteral("en"), 2,
         QStringLiteral("vty-report: report type 9 is made from a category table; the codebook has none")},
        {0, QStringLiteral("en"), 0, {}},
        {4, QStringLiteral("de"), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QFile::remove(pdf);
        QStringList arguments{codebook, QStringLiteral("--type"), QString::number(c.type), QStringLiteral("--lang"), c.language};
        if (c.type == 0)
            arguments << QStringLiteral("--items") << QStringLiteral("S2014");
        else if (c.type != 4 && c.type != 9)
            arguments << QStringLiteral("--items") << QStringLiteral("1");
        const ToolRun run = report(arguments << QStringLiteral("--out") << pdf);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        const QStringList lines = errorLines(run);
        if (c.exitCode == 0) {
            EXPECT_EQ(lines, QStringList());
            EXPECT_TRUE(QFile::exists(pdf));
        } else {
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.front(), c.said);
            EXPECT_TRUE(run.errors.contains(QStringLiteral("usage: vty-report")));
            EXPECT_FALSE(QFile::exists(pdf));
        }
    }
}

// Items a report type does not print are named on standard error; the
// report is written with those it prints.
TEST(ReportTool, ItemsThatAreNotPrintedAreNamed)
{
    const QString pdf = vty::test::scratchDir(QStringLiteral("extraitems")) + QStringLiteral("/i.pdf");
    const QString written = QStringLiteral("vty-report: %1 is written").arg(pdf);
    struct Case {
        int type;
        QString items;
        QString said; // empty: every item is printed
    };
    const Case cases[] = {
        {0, QStringLiteral("S2014,S2016"), QStringLiteral("report type 0 prints the first item only; not printed: S2016")},
        {5, QStringLiteral("S2016,S2014"), QStringLiteral("report type 5 prints the first item only; not printed: S2014")},
        {6, QStringLiteral("1,2,3"), QStringLiteral("report type 6 prints the first item only; not printed: 2,3")},
        {9, QStringLiteral("1,2"), QStringLiteral("report type 9 prints the first item only; not printed: 2")},
        {10, QStringLiteral("S2014,S2016"), QStringLiteral("report type 10 prints the first item only; not printed: S2016")},
        {4, QStringLiteral("S2014"), QStringLiteral("report type 4 prints no items; not printed: S2014")},
        {1, QStringLiteral("S2014,S2016"), {}},
        {3, QStringLiteral("2,3"), {}},
        {2, QStringLiteral("2,3"), {}},
    };
    for (const Case& c : cases) {
        const ToolRun run = report({sample().codebook, QStringLiteral("--type"), QString::number(c.type), QStringLiteral("--items"),
                                    c.items, QStringLiteral("--contents"), QStringLiteral("off"), QStringLiteral("--out"), pdf});
        EXPECT_EQ(run.exitCode, 0) << c.type << ": " << run.errors.toStdString();
        const QStringList expected = c.said.isEmpty() ? QStringList() : QStringList{QStringLiteral("vty-report: ") + c.said, written};
        EXPECT_EQ(errorLines(run), expected) << c.type;
    }    // In the report's language.
    const ToolRun german = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("5"), QStringLiteral("--items"),
                                   QStringLiteral("S2016,S2014"), QStringLiteral("--lang"), QStringLiteral("de"),
                                   QStringLiteral("--contents"), QStringLiteral("off"), QStringLiteral("--out"), pdf});
    EXPECT_EQ(german.exitCode, 0) << german.errors.toStdString();
    EXPECT_EQ(errorLines(german),
              (QStringList{QStringLiteral("vty-report: Berichtstyp 5 druckt nur den ersten Eintrag; nicht gedruckt: S2014"),
                           QStringLiteral("vty-report: %1 ist geschrieben").arg(pdf)}));
}

} // namespace
