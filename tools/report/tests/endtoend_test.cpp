// Every report type from a generated sample codebook through vty-report to a
// PDF file, read back with pdftotext (poppler-utils): its pages, its frame
// and its texts; and the codebook unchanged byte for byte after all runs.
// Codebooks made from the sample without what a valid codebook may lack
// (the optional tables, the stored queries, the view options; a file that
// is only readable) make their reports the same way.

#include "samplegenerator.h"
#include "testenv.h"

#include "dao.h"
#include "variablequery.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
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
    const QString nowhere = vty::test::scratchDir(QStringLiteral("failures")) + QStringLiteral("/no/such/folder/x.pdf");
    const ToolRun noFolder = report({sample().codebook, QStringLiteral("--type"), QStringLiteral("4"), QStringLiteral("--out"), nowhere});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(noFolder.errors.contains(nowhere + QStringLiteral(" cannot be written: No such file or directory")))
        << noFolder.errors.toStdString();
    const ToolRun usage = report({sample().codebook, QStringLiteral("--out"), out});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.errors.contains(QStringLiteral("usage: vty-report")));
    EXPECT_EQ(vty::test::readFile(sample().codebook), before);
}

// A codebook and an output named with bytes that are not UTF-8 (files of a
// Latin-1 locale): the report is made from that codebook into that file.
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
    ASSERT_TRUE(process.waitForFinished(120000));
    qunsetenv("VTY_CODEBOOK_NAME");
    qunsetenv("VTY_PDF_NAME");
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile written;
    const int descriptor = ::open(pdf.constData(), O_RDONLY);
    ASSERT_GE(descriptor, 0) << "no file under the name given";
    ASSERT_TRUE(written.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_TRUE(written.read(5) == "%PDF-");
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
    const QString first = pageText(pdf, 1);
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

INSTANTIATE_TEST_SUITE_P(FromTheSample, CraftedCodebook, ::testing::ValuesIn(kCrafts),
                         [](const ::testing::TestParamInfo<CraftCase>& test) {
                             return std::string(test.param.name) + "_type" + std::to_string(test.param.type);
                         });

} // namespace
