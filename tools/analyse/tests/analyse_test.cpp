// vty-analyse end to end on a generated sample codebook: every kind of
// analysis, weighted, with dataset parts and with filters, each checked
// against plain SQL over the survey data files (not through the database
// layer); its refusals and messages; and that nothing is written.
#include "analysecommand.h"
#include "dao.h"
#include "filepermissions.h"
#include "hangguard.h"
#include "jetimporter.h"
#include "localtimezone.h"
#include "longpath.h"
#include "registryoptions.h"
#include "samplegenerator.h"
#include "statementcount.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vty::analysetool;

namespace {

using Grid = std::vector<QStringList>;

// The sample of this test program: three waves of 600 cases.
const vty::samplegen::SampleFiles& sample()
{
    // The lambda runs once, at the first call, and each later call returns the same files. The
    // tests of this program therefore share one sample on disk: a test that needs damaged, renamed
    // or altered data works on a copy or on a sample of its own, or it would change the numbers
    // the others compare with.
    static const vty::samplegen::SampleFiles files = [] {
        vty::samplegen::SampleOptions options;
        options.outDir = vty::test::scratchDir(QStringLiteral("sample"));
        options.studies = 3;
        options.cases = 600;
        return vty::samplegen::generateSample(options);
    }();
    return files;
}

// German is the default, so the tests can look for texts such as "Wert" and "nicht gefunden"
// without naming a language. The object is built anew on each call, so a test may change its copy,
// as several do with the data folder.
AnalyseEnvironment environment(vty::ui::Language uiLanguage = vty::ui::Language::German)
{
    AnalyseEnvironment e;
    e.options.DataPath = sample().dataFolder;
    e.options.CumulatedPercent = true;
    e.options.SeparateValidCases = true;
    e.options.CommaInPercent = true;
    e.options.ShowValidSums = true;
    e.options.Descriptives = 126;
    e.options.DescriptivesDigits = QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;");
    e.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    e.uiLanguage = uiLanguage;
    return e;
}

// Runs parser and analysis inside the test process, with the shared sample's codebook put in front
// of the arguments. Tests that need another codebook call parseAnalyseCommand and
// runAnalyseCommand themselves.
AnalyseResult analyse(const QStringList& arguments, const AnalyseEnvironment& env = environment())
{
    const auto parsed = parseAnalyseCommand(QStringList{sample().codebook} + arguments);
    if (const auto* problem = std::get_if<QString>(&parsed)) {
        // ADD_FAILURE marks the test as failed but lets it go on, because the fatal ASSERT macros
        // cannot be used in a function that returns a value. The result made up below carries exit
        // code 2 and the parser's message, so a following ASSERT on the exit code stops the test.
        ADD_FAILURE() << problem->toStdString();
        return {2, {}, *problem};
    }
    return runAnalyseCommand(std::get<AnalyseCommand>(parsed), env);
}

Grid gridOf(const AnalyseResult& r)
{
    Grid grid;
    // Blank lines are dropped, but empty cells inside a line are kept, so a column has the same
    // number in each row. An empty output gives an empty grid, on which front() is undefined:
    // check the exit code before asking for the header.
    for (const QString& line : r.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        grid.push_back(line.split(QLatin1Char('\t')));
    return grid;
}

// Plain SQLite over the survey data files of a study, part files attached
// under their table names' schemas.
class SurveyData {
public:
    // A study may lie in one file or in two. The second, named with "-2", is attached as p2 when
    // it exists, so a statement reaches its tables with the prefix, as in p2.S2016_2, while those
    // of the main file need none. The connection is read-only, so the expected values can be
    // worked out without touching the files under test.
    explicit SurveyData(const QString& study)
    {
        const QString dir = sample().dataFolder;
        sqlite3_open_v2(QFile::encodeName(dir + QLatin1Char('/') + study + QStringLiteral(".mdb")).constData(), &m_db,
                        SQLITE_OPEN_READONLY, nullptr);
        const QString part = dir + QLatin1Char('/') + study + QStringLiteral("-2.mdb");
        if (QFileInfo::exists(part))
            exec(QStringLiteral("ATTACH '%1' AS p2").arg(part));
    }
    // sqlite3_close refuses to close a connection that still has statements open. That holds here
    // because rows() finalizes each statement it prepared before it returns.
    ~SurveyData() { sqlite3_close(m_db); }

    // value text -> first result column as text, for each row of the statement.
    std::map<QString, QString> map(const QString& sql) const
    {
        // A key that comes twice keeps the last row's value, so the statements passed in group by
        // their first column. A second column that is absent or Null comes out as an empty text.
        std::map<QString, QString> out;
        for (const QStringList& row : rows(sql))
            out[row.value(0)] = row.value(1);
        return out;
    }
    std::vector<QStringList> rows(const QString& sql) const
    {
        std::vector<QStringList> out;
        sqlite3_stmt* stmt = nullptr;
        // A statement that does not compile fails the test with SQLite's reason and gives no rows.
        // SQLite leaves stmt null in that case, so there is nothing to finalize on this way out.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << " in " << sql.toStdString();
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // The text belongs to SQLite and is valid only until the next step, so it is
                // copied into a QString at once. Null gives a null pointer and becomes a null
                // QString, which compares equal to an empty one.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row << (t ? QString::fromUtf8(t) : QString());
            }
            out.push_back(row);
        }
        sqlite3_finalize(stmt);
        return out;
    }
    // Meant for statements that give one figure. If the statement failed, rows() is empty and
    // at(0) throws, which ends the test instead of comparing with a made-up 0. The number passes
    // through SQLite's text form, which is far finer than the tolerances used with it.
    double number(const QString& sql) const { return rows(sql).at(0).value(0).toDouble(); }

private:
    void exec(const QString& sql) { sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }
    sqlite3* m_db = nullptr;
};

// The value rows of a frequency or comparison grid: value text -> the cells
// of `column` (the header row and the sum rows left out).
std::map<QString, QString> valueRows(const Grid& grid, int column)
{
    std::map<QString, QString> out;
    // Starts at 1 to pass over the header; an empty grid gives an empty map.
    for (std::size_t r = 1; r < grid.size(); ++r) {
        // An empty value cell marks a sum row, with one exception: the row labelled SYSMIS stands
        // for the cases without a value. It is kept under the empty key, which is the key that
        // coalesce(polint, '') gives the same cases in the expected map, so the two maps can be
        // compared whole.
        const QStringList& row = grid[r];
        if (row.value(0).isEmpty() && !row.value(1).startsWith(QLatin1String("SYSMIS")))
            continue; // sum rows, the blank row
        out[row.value(0)] = row.value(column);
    }
    return out;
}

// Two equal digests mean the same file names with the same bytes. The files are taken in name
// order, so the result does not hang on the order the folder lists them in. Names go in as well as
// contents, so an added, removed or renamed file shows even where the other bytes stay the same.
// Subfolders and hidden files are not part of it.
QByteArray digestOfFolder(const QString& dir)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QFileInfo& file : QDir(dir).entryInfoList(QDir::Files, QDir::Name)) {
        hash.addData(file.fileName().toUtf8());
        hash.addData(vty::test::readFile(file.absoluteFilePath()));
    }
    return hash.result();
}

} // namespace

TEST(Analyse, FrequencyCountsTheCasesOfEachValue)
{
    // Without a weight the count of a value is its number of cases. The cells of a frequency row
    // are value, label, missing mark and count, so the counts are read from column 3, here and in
    // the tests below.
    const AnalyseResult r = analyse({QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"), QStringLiteral("polint")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const Grid grid = gridOf(r);
    EXPECT_EQ(grid.front().value(0), QStringLiteral("Wert"));
    // The empty value is turned into '' so that it meets the key of the SYSMIS row. Comparing the
    // whole maps also catches a value that the grid leaves out or adds, which a check value by
    // value would miss.
    const auto expected = SurveyData(QStringLiteral("S2014")).map(QStringLiteral("SELECT coalesce(polint, ''), count(*) FROM S2014_1 GROUP BY polint"));
    EXPECT_EQ(valueRows(grid, 3), expected);
    // Missing marks by the variable's definition (9) and for the empty value.
    for (const QStringList& row : grid) {
        if (row.value(0) == QLatin1String("9") || row.value(1) == QLatin1String("SYSMIS")) {
            EXPECT_EQ(row.value(2), QStringLiteral("X"));
        }
    }
}

// The codebook is opened once a run: the survey data are read through the
// open the run judged, never through a second open of its name.
TEST(Analyse, TheCodebookIsOpenedOnceARun)
{
    // Naming the sample's codebook as the argument generates the sample first if no test has done
    // so yet. The opens made while it is written therefore come before the counter exists and are
    // not counted against the run.
    const vty::test::OpenCount opens(sample().codebook);
    const AnalyseResult r = analyse({QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"), QStringLiteral("polint"),
                                     QStringLiteral("--by"), QStringLiteral("gebiet")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(opens.count(), 1);
}

TEST(Analyse, WeightedFrequencyOfADatasetPart)
{
    // Part 1 of S2016 is its western area (gebiet = 1).
    const AnalyseResult r = analyse({QStringLiteral("--study"), QStringLiteral("S2016"), QStringLiteral("--variable"), QStringLiteral("lz_allg"),
                                     QStringLiteral("--weight"), QStringLiteral("wgt_re"), QStringLiteral("--part"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    // The tool shows a weighted count as a whole number. In SQLite round() still gives a real
    // number, whose text would be "12.0" for a sum of 12.4; the CAST turns it into "12", as in the
    // grid. Cases without a weight are left out before the grouping, so a value held only by such
    // cases must have no row.
    const auto expected = SurveyData(QStringLiteral("S2016")).map(
        QStringLiteral("SELECT coalesce(lz_allg, ''), CAST(round(sum(wgt_re)) AS INTEGER) FROM S2016_1 WHERE gebiet = 1 AND wgt_re IS NOT NULL GROUP BY lz_allg"));
    EXPECT_EQ(valueRows(gridOf(r), 3), expected);
}

TEST(Analyse, FilterJoinsTheTablesItNames)
{
    // polint lies in S2016_1, umw_sorg in the part file's S2016_2.
    const AnalyseResult r = analyse({QStringLiteral("--study"), QStringLiteral("S2016"), QStringLiteral("--variable"), QStringLiteral("polint"),
                                     QStringLiteral("--filter"), QStringLiteral("umw_sorg<3 AND (gebiet=2 OR befalter>=60)")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    // The statement written by hand joins the two tables on the case number, so a case found in
    // just one of them does not count. The parentheses around the OR matter: without them each
    // case of befalter >= 60 would be counted, whatever its umw_sorg.
    const auto expected = SurveyData(QStringLiteral("S2016")).map(QStringLiteral(
        "SELECT coalesce(a.polint, ''), count(*) FROM S2016_1 a JOIN p2.S2016_2 b ON a.dt_CaseID = b.dt_CaseID "
        "WHERE b.umw_sorg < 3 AND (a.gebiet = 2 OR a.befalter >= 60) GROUP BY a.polint"));
    EXPECT_EQ(valueRows(gridOf(r), 3), expected);
}

namespace {

// The dates of a Date/Time variable written into a small sample, each with
// its serial worked out by hand (days since 30 December 1899, the time of
// day the fraction, counted from the day's start also before day zero).
struct WrittenDate {
    const char* kept;
    double serial;
};
// Worked examples: 29 December 1899 is day -1, and 06:00 is a quarter of a day, counted away from
// zero, so the serial is -1.25 and not -0.75. 23:59:59 is 86399/86400 of a day, hence
// 43830.99998..., still below 43831. In Central European time the last entry is a time that did
// not exist, as the clocks went from 02:00 to 03:00 that night; a conversion by way of local time
// would shift it.
const WrittenDate kInterviewDates[] = {
    {"1899-12-29 06:00:00", -1.25},
    {"1899-12-30 00:00:00", 0},
    {"1900-01-01 00:00:00", 2},
    {"2019-12-31 23:59:59", 43830.999988425924},
    {"2020-01-01 00:00:00", 43831},
    {"2020-01-02 00:00:00", 43832},
    {"2020-02-01 00:00:00", 43862},
    {"2020-03-29 02:30:00", 43919.104166666664},
};
// Ninety cases are ten rounds of nine, so each of the eight dates is held by ten cases and ten
// cases have none. The index k % 9 - 1 runs from 0 to 7, so a date added to or taken from the
// table needs the 9 changed here, in the writing loop and in the count by hand.
constexpr int kDatedSampleCases = 90; // case k has the date k % 9 - 1, none where that is -1

// A sample of one wave whose S2014 holds the Date/Time variable intdat,
// written as the layer keeps a date.
const vty::samplegen::SampleFiles& datedSample()
{
    // Made in a folder of its own because it alters the files it generates, which the shared
    // sample must not suffer. Three things have to agree for the variable to be usable: the column
    // in the data file, its entry in the field table and its row in the codebook. The checks
    // inside are EXPECTs since the lambda returns a value.
    static const vty::samplegen::SampleFiles files = [] {
        vty::samplegen::SampleOptions options;
        options.outDir = vty::test::scratchDir(QStringLiteral("dated"));
        options.studies = 1;
        options.variables = 5;
        options.cases = kDatedSampleCases;
        const vty::samplegen::SampleFiles made = vty::samplegen::generateSample(options);
        sqlite3* data = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(made.dataFolder + QStringLiteral("/S2014.mdb")).constData(), &data), SQLITE_OK);
        // The column is plain TEXT to SQLite; the row added to MSysVtyFields gives it its type for
        // the database layer. Taking max(Ordinal) + 1 places it after the fields already listed
        // for the table.
        EXPECT_EQ(sqlite3_exec(data,
                               "ALTER TABLE S2014_1 ADD COLUMN intdat TEXT;"
                               "INSERT INTO MSysVtyFields(TableName, Name, Ordinal, Type, Size, Attributes, Required, AllowZeroLength) "
                               "SELECT 'S2014_1', 'intdat', max(Ordinal) + 1, 8, 8, 1, 0, 0 FROM MSysVtyFields WHERE TableName = 'S2014_1'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        for (int k = 1; k <= kDatedSampleCases; ++k) {
            // Case 9, 18 and so on keep Null. Null satisfies no comparison, so these cases must be
            // missing from the count of each filter, whichever way it compares.
            if (k % 9 == 0)
                continue;
            // Case 1 and case 10 both get the first date, since 1 % 9 - 1 and 10 % 9 - 1 are 0;
            // case 17 gets the last, since 17 % 9 - 1 is 7.
            const QByteArray update =
                QStringLiteral("UPDATE S2014_1 SET intdat = '%1' WHERE dt_CaseID = %2").arg(QLatin1String(kInterviewDates[k % 9 - 1].kept)).arg(k).toUtf8();
            EXPECT_EQ(sqlite3_exec(data, update.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(data);
        sqlite3* codebook = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(made.codebook).constData(), &codebook), SQLITE_OK);
        // The new row borrows study and table from the row of gebiet, so the variable is sure to
        // point at the table that was just given the column, without the table's name being
        // repeated for the codebook.
        EXPECT_EQ(sqlite3_exec(codebook,
                               "INSERT INTO tkey_Variable(fi_StudyNo, id_VarName, dt_VarLabel, dt_Position, dt_TableName, dt_FieldName) "
                               "SELECT fi_StudyNo, 'intdat', 'Interviewdatum', 999, dt_TableName, 'intdat' FROM tkey_Variable "
                               "WHERE fi_StudyNo = 'S2014' AND id_VarName = 'gebiet'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(codebook);
        return made;
    }();
    return files;
}

// The cases a frequency counts: the sum of its value rows.
int casesCounted(const AnalyseResult& r)
{
    // Unlike valueRows, this leaves out the SYSMIS row as well, as its value cell is empty too. A
    // count is therefore complete only for a variable that has a value in each case that passes
    // the filter.
    int cases = 0;
    const Grid grid = gridOf(r);
    for (std::size_t row = 1; row < grid.size(); ++row)
        if (!grid[row].value(0).isEmpty())
            cases += grid[row].value(3).toInt();
    return cases;
}

} // namespace

// A filter on a Date/Time variable counts the cases Jet counts: compared
// with a number by date serials, with a text by the date it reads as in the
// regional settings, under every zone; each count equal to one by hand.
TEST(Analyse, ADateFilterCountsAsJetCounts)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The expected count comes from applying holds to the serials worked out by hand, so no date
    // conversion takes part in it. The text '1/2/2020' is read by the regional setting: 2 January
    // (43832) in the United States, 1 February (43862) in Germany. Between number signs the month
    // comes first under both, so #1/2/2020# is 43832 with the German setting too.
    const struct {
        const char* filter;
        QLocale regional;
        std::function<bool(double)> holds; // of a date's serial
    } cases[] = {
        {"intdat<43831", us, [](double s) { return s < 43831; }},
        {"intdat>43831", us, [](double s) { return s > 43831; }},
        {"intdat=-1.25", us, [](double s) { return s == -1.25; }},
        {"intdat=0", us, [](double s) { return s == 0; }},
        {"intdat=2", us, [](double s) { return s == 2; }},
        {"intdat=43919.104166666664", us, [](double s) { return s == 43919.104166666664; }},
        {"intdat='1/2/2020'", us, [](double s) { return s == 43832; }},
        {"intdat>'1/2/2020'", us, [](double s) { return s > 43832; }},
        {"intdat='1/2/2020'", german, [](double s) { return s == 43862; }},
        {"intdat>'1/2/2020' AND intdat<43919", german, [](double s) { return s > 43862 && s < 43919; }},
        {"intdat=#1/2/2020#", german, [](double s) { return s == 43832; }},
        // A variable in parentheses is the same variable.
        {"(intdat)<43831", us, [](double s) { return s < 43831; }},
        {"((intdat)=43862)", german, [](double s) { return s == 43862; }},
        {"(intdat)>=43832 AND (intdat)<43862", us, [](double s) { return s >= 43832 && s < 43862; }},
        // A value in parentheses is the same value.
        {"intdat<(43831)", us, [](double s) { return s < 43831; }},
        {"intdat>=(43831)", german, [](double s) { return s >= 43831; }},
    };
    // One environment serves all the rounds. Its own locale stays the American one throughout; the
    // regional setting of a case is applied through Qt's default locale further down.
    AnalyseEnvironment env = environment();
    env.options.DataPath = datedSample().dataFolder;
    for (const char* zoneName : vty::test::kDateTestZones) {
        const vty::test::LocalTimeZone zone(zoneName);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(zoneName) + ", " + c.regional.name().toStdString() + ": " + c.filter);
            // Each date that satisfies the filter adds ten cases. For "intdat<43831" the serials
            // -1.25, 0, 2 and 43830.99998... hold, which makes 40. The test on k % 9 stands before
            // the lookup because && then skips it for the cases without a date, whose index would
            // be -1.
            int byHand = 0;
            for (int k = 1; k <= kDatedSampleCases; ++k)
                byHand += k % 9 != 0 && c.holds(kInterviewDates[k % 9 - 1].serial);
            // Set before the command is parsed and run, so that the filter's text is read under
            // this setting from start to end.
            QLocale::setDefault(c.regional);
            const auto parsed = parseAnalyseCommand({datedSample().codebook, QStringLiteral("--study"), QStringLiteral("S2014"),
                                                     QStringLiteral("--variable"), QStringLiteral("gebiet"), QStringLiteral("--filter"),
                                                     QString::fromUtf8(c.filter)});
            ASSERT_TRUE(std::holds_alternative<AnalyseCommand>(parsed));
            const AnalyseResult r = runAnalyseCommand(std::get<AnalyseCommand>(parsed), env);
            // The default locale belongs to the whole process. It is put back before the result is
            // judged, because a failing ASSERT leaves the test at once and later tests would go on
            // under the German setting.
            QLocale::setDefault(QLocale::system());
            ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
            EXPECT_EQ(casesCounted(r), byHand) << r.output.toStdString();
        }
    }
}

// The row variable lies in the part file and the column variable and the weight in the main file,
// so the tool has to bring together cases from two databases before it can add up weights.
TEST(Analyse, WeightedCrosstabOverTwoDataFiles)
{
    const AnalyseResult r = analyse({QStringLiteral("--study"), QStringLiteral("S2016"), QStringLiteral("--variable"), QStringLiteral("umw_1"),
                                     QStringLiteral("--by"), QStringLiteral("gebiet"), QStringLiteral("--weight"), QStringLiteral("wgt_hh")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const Grid grid = gridOf(r);
    // Columns: value, label, mark, then the areas 1 and 2.
    ASSERT_GE(grid.size(), 4u);
    // The area columns are looked up by their heading rather than by a fixed number. indexOf gives
    // -1 for a heading that is not there, and 0 would be the value column, so both must be greater
    // than 0.
    const int west = static_cast<int>(grid[0].indexOf(QStringLiteral("1")));
    const int east = static_cast<int>(grid[0].indexOf(QStringLiteral("2")));
    ASSERT_GT(west, 0);
    ASSERT_GT(east, 0);
    const SurveyData data(QStringLiteral("S2016"));
    int rowsChecked = 0;
    for (const QStringList& row : grid) {
        bool isValue = false;
        // Only rows whose first cell is a whole number are compared. That passes over the header,
        // the sums and the row of cases without a value.
        const int value = row.value(0).toInt(&isValue);
        if (!isValue)
            continue;
        for (const auto& [column, area] : {std::pair{west, 1}, std::pair{east, 2}}) {
            const auto cells = data.rows(QStringLiteral("SELECT CAST(round(sum(a.wgt_hh)) AS INTEGER) FROM S2016_1 a JOIN p2.S2016_2 b "
                                                        "ON a.dt_CaseID = b.dt_CaseID WHERE b.umw_1 = %1 AND a.gebiet = %2 AND a.wgt_hh IS NOT NULL")
                                         .arg(value)
                                         .arg(area));
            // A cell in which nothing falls is shown empty, not as 0. SQL gives two different
            // answers for that: Null when no case matches, which is already an empty text here,
            // and "0" when the weights round to zero, which is turned into an empty text before
            // comparing.
            const QString expected = cells.at(0).value(0);
            EXPECT_EQ(row.value(column), expected == QLatin1String("0") ? QString() : expected) << value << " in " << area;
        }
        ++rowsChecked;
    }
    // Without this floor the test would pass on a grid in which the loop above found no value row
    // at all.
    EXPECT_GE(rowsChecked, 5);
}

// Each figure of an ungrouped description stands on a row of its own, with its name in the second
// cell and the number in the third. A name that is absent reads as 0 from the map, so a dropped
// row shows as a wrong number.
TEST(Analyse, WeightedDescriptivesLeaveOutMissingValues)
{
    const AnalyseResult r = analyse({QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"), QStringLiteral("befalter"),
                                     QStringLiteral("--kind"), QStringLiteral("descriptives"), QStringLiteral("--weight"), QStringLiteral("wgt_re")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    std::map<QString, double> shown;
    for (const QStringList& row : gridOf(r))
        shown[row.value(1)] = row.value(2).toDouble();
    // befalter's missing values are "lowest thru -1".
    const SurveyData data(QStringLiteral("S2014"));
    // The condition befalter > -1 leaves out the missing values and, since Null satisfies no
    // comparison, the empty ones too. Cases without a weight go as well.
    const QString valid = QStringLiteral("FROM S2014_1 WHERE wgt_re IS NOT NULL AND befalter > -1");
    const double w = data.number(QStringLiteral("SELECT sum(wgt_re) ") + valid);
    const double mean = data.number(QStringLiteral("SELECT sum(wgt_re * befalter) / sum(wgt_re) ") + valid);
    // The mean is put into the statement with 17 significant digits, enough to give back the same
    // double. A mean rounded to fewer digits would distort the sum of squares. The single arg()
    // call fills both places of %1.
    const double s2 = data.number(QStringLiteral("SELECT sum(wgt_re * (befalter - %1) * (befalter - %1)) ").arg(mean, 0, 'g', 17) + valid);
    // Count takes in the cases with missing values and ValidN does not, so the two are compared
    // with different sums of weights. The tolerance of 0.006 allows for a figure rounded to two
    // decimals, which may be off by 0.005.
    EXPECT_NEAR(shown[QStringLiteral("Count")], data.number(QStringLiteral("SELECT sum(wgt_re) FROM S2014_1 WHERE wgt_re IS NOT NULL")), 0.006);
    EXPECT_NEAR(shown[QStringLiteral("ValidN")], w, 0.006);
    EXPECT_NEAR(shown[QStringLiteral("ArithmeticMean")], mean, 0.006);
    // The divisor is the sum of the valid weights less one: the sample form of the variance, with
    // the weights standing in for the number of cases.
    EXPECT_NEAR(shown[QStringLiteral("StandardDeviation")], std::sqrt(s2 / (w - 1)), 0.006);
    EXPECT_NEAR(shown[QStringLiteral("Minimum")], data.number(QStringLiteral("SELECT min(befalter) ") + valid), 0.006);
    EXPECT_NEAR(shown[QStringLiteral("Maximum")], data.number(QStringLiteral("SELECT max(befalter) ") + valid), 0.006);
}

TEST(Analyse, DescriptivesGroupedWithAFilter)
{
    const AnalyseResult r = analyse({QStringLiteral("--study"), QStringLiteral("S2016"), QStringLiteral("--variable"), QStringLiteral("bmi"),
                                     QStringLiteral("--kind"), QStringLiteral("descriptives"), QStringLiteral("--by"), QStringLiteral("gebiet"),
                                     QStringLiteral("--filter"), QStringLiteral("geschl=2")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const Grid grid = gridOf(r);
    // In the grouped form the figures are columns and the groups are rows, the other way round
    // from the ungrouped grid, so the mean is found by the heading of its column.
    const int meanColumn = static_cast<int>(grid.front().indexOf(QStringLiteral("ArithmeticMean")));
    ASSERT_GT(meanColumn, 0);
    const SurveyData data(QStringLiteral("S2016"));
    // bmi has no missing values defined; its system-missing number and Null are empty.
    const auto means = data.map(QStringLiteral("SELECT gebiet, avg(bmi) FROM S2016_1 WHERE geschl = 2 AND bmi > -1e308 GROUP BY gebiet"));
    int groups = 0;
    for (const QStringList& row : grid) {
        // Rows are matched by the value of gebiet in their first cell; the header and a row for
        // the whole find no partner in the map and are passed over.
        if (const auto it = means.find(row.value(0)); it != means.end()) {
            EXPECT_NEAR(row.value(meanColumn).toDouble(), it->second.toDouble(), 0.006) << row.value(0).toStdString();
            ++groups;
        }
    }
    // Exactly two: fewer would mean that an area is absent from the grid, more that one is shown
    // twice.
    EXPECT_EQ(groups, 2);
}

// The weight is applied study by study: each study has its own data file and its own column, and a
// column must equal what that study alone gives.
TEST(Analyse, ComparisonOverThreeStudies)
{
    const AnalyseResult r = analyse({QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"), QStringLiteral("polint"),
                                     QStringLiteral("--studies"), QStringLiteral("S2014,S2016,S2018"), QStringLiteral("--weight"), QStringLiteral("wgt_re")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const Grid grid = gridOf(r);
    ASSERT_EQ(grid.front().size(), 6); // value, label, mark and one column per study
    // The study columns follow value, label and mark in the order given to --studies, so the
    // counter and the list of names have to move together.
    int column = 3;
    for (const char* study : {"S2014", "S2016", "S2018"}) {
        const QString s = QString::fromLatin1(study);
        const auto expected = SurveyData(s).map(QStringLiteral("SELECT coalesce(polint, ''), CAST(round(sum(wgt_re)) AS INTEGER) FROM %1_1 "
                                                               "WHERE wgt_re IS NOT NULL GROUP BY polint").arg(s));
        // valueRows takes each value of the grid for each column, while the expected map holds
        // just the values of one study. The maps can therefore be equal only as long as each value
        // shown occurs in all three studies of the sample.
        EXPECT_EQ(valueRows(grid, column), expected) << study;
        ++column;
    }
}

TEST(Analyse, EnglishTexts)
{
    AnalyseEnvironment env = environment(vty::ui::Language::English);
    env.getText = [](const QString& german) {
        static const std::map<QString, QString> english = {{QStringLiteral("Wert"), QStringLiteral("Value")},
                                                           {QStringLiteral("nicht gefunden"), QStringLiteral("not found")}};
        const auto it = english.find(german);
        return it == english.end() ? german : it->second;
    };
    const AnalyseResult r = analyse({QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"), QStringLiteral("polint"),
                                     QStringLiteral("--lang"), QStringLiteral("en")}, env);
    EXPECT_EQ(gridOf(r).front().value(0), QStringLiteral("Value"));
    // Here the language comes from the environment alone, without --lang, so both ways of asking
    // for English are covered. The expected message is put together from the variable's name and
    // the translated phrase.
    const AnalyseResult missing = analyse({QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"), QStringLiteral("nosuch")}, env);
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_EQ(missing.errors, QStringLiteral("nosuch not found\n"));
}

TEST(Analyse, RefusalsAndMissingFilesAreMessages)
{
    // The arguments are added to a request that is valid without them, so the refusal can only
    // come from what the row adds. The message is looked for as a part of the error text, since
    // more may stand around it.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{QStringLiteral("--filter"), QStringLiteral("gebiet=1;DELETE")}, QStringLiteral("keine zweite Anweisung")},
        {{QStringLiteral("--filter"), QStringLiteral("gebiet=1--x")}, QStringLiteral("keine Kommentare")},
        {{QStringLiteral("--filter"), QStringLiteral("gebiet=sqlite_version")}, QStringLiteral("Unerlaubter Wert: sqlite_version")},
        {{QStringLiteral("--filter"), QStringLiteral("gebiet = 1.5")}, QStringLiteral("Unerlaubtes Zeichen: .")},
        {{QStringLiteral("--filter"), QStringLiteral("nirgends=1")}, QStringLiteral("nirgends nicht gefunden")},
        {{QStringLiteral("--weight"), QStringLiteral("keingewicht")}, QStringLiteral("keingewicht nicht gefunden")},
        {{QStringLiteral("--kind"), QStringLiteral("crosstab")}, QStringLiteral("Bitte eine zweite Variable auswählen")},
    };
    for (const auto& c : cases) {
        const AnalyseResult r = analyse(QStringList{QStringLiteral("--study"), QStringLiteral("S2016"), QStringLiteral("--variable"),
                                                    QStringLiteral("polint")} + c.arguments);
        // Exit code 1 stands for a request that was understood and could not be carried out.
        // Nothing may be on the output then, so a script that reads it cannot take half a grid for
        // a result.
        EXPECT_EQ(r.exitCode, 1) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.errors.contains(c.message)) << r.errors.toStdString();
        EXPECT_TRUE(r.output.isEmpty());
    }
    // Without the data folder the codebook's folder is searched too; both are named.
    AnalyseEnvironment env = environment();
    // No file is put under this name, so the search in the data folder fails and goes on to the
    // folder of the codebook. Both messages must name the full path that was tried.
    env.options.DataPath = QDir(sample().dataFolder).filePath(QStringLiteral("elsewhere"));
    const AnalyseResult r = analyse({QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"), QStringLiteral("polint")}, env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errors.contains(QDir::toNativeSeparators(env.options.DataPath + QStringLiteral("/S2014.mdb' nicht gefunden."))))
        << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(QFileInfo(sample().codebook).absolutePath() + QStringLiteral("/S2014.mdb' nicht gefunden.")));
}

// A pipe under the name of a study's survey data file in the data folder is
// named as no file, in the language asked; the codebook's folder, which
// holds nothing of the name, is named as searched. The run waits for no
// writer of the pipe.
TEST(Analyse, APipeInPlaceOfTheSurveyDataIsNamedAsNoFile)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("pipedata"));
    const QString pipe = folder + QStringLiteral("/S2014.mdb");
    // Opening a pipe for reading waits until another process opens it for writing, and here none
    // does. A tool that simply opened the name would hang, which finishes() turns into a failed
    // test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The tool runs as a process of its own in this test, so the folder cannot be handed over in
    // an AnalyseEnvironment; it goes through the user's registry, where the tool looks it up.
    ASSERT_TRUE(vty::services::writeUserValue(QStringLiteral("DataPath"), folder));
    const QString beside = QFileInfo(sample().codebook).absolutePath() + QStringLiteral("/S2014.mdb");
    const struct {
        QStringList language;
        QString said;
    } cases[] = {
        {{}, QStringLiteral("'%1' ist keine Datei.\n'%2' nicht gefunden.\n").arg(pipe, beside)},
        {{QStringLiteral("--lang"), QStringLiteral("en")}, QStringLiteral("'%1' is not a file.\n'%2' not found.\n").arg(pipe, beside)},
    };
    for (const auto& c : cases) {
        QProcess tool;
        tool.start(QStringLiteral(VTY_ANALYSE_EXE), QStringList{sample().codebook, QStringLiteral("--study"), QStringLiteral("S2014"),
                                                                QStringLiteral("--variable"), QStringLiteral("polint")}
                                                        + c.language);
        ASSERT_TRUE(vty::test::finishes(tool));
        EXPECT_EQ(tool.exitCode(), 1);
        // The whole of standard error is compared, which also fixes the order: the data folder is
        // reported first, the codebook's folder second, and nothing else is said.
        EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()), c.said);
    }
    // The value outlives this test. Left as it was, it would send later runs of the tool to the
    // folder with the pipe.
    ASSERT_TRUE(vty::services::writeUserValue(QStringLiteral("DataPath"), sample().dataFolder));
}

TEST(Analyse, TheToolWritesNothingAndReadsTheDataFolderOption)
{
    // Both digests are taken before the first run and compared after the last, so the failing run
    // is held to leave the files alone just as the successful one is.
    const QByteArray codebook = digestOfFolder(QFileInfo(sample().codebook).absolutePath());
    const QByteArray data = digestOfFolder(sample().dataFolder);
    // The data folder from the user's registry, as the program reads it.
    ASSERT_TRUE(vty::services::writeUserValue(QStringLiteral("DataPath"), sample().dataFolder));
    QProcess tool;
    tool.start(QStringLiteral(VTY_ANALYSE_EXE), {sample().codebook, QStringLiteral("--study"), QStringLiteral("S2018"), QStringLiteral("--variable"),
                                                 QStringLiteral("polint"), QStringLiteral("--weight"), QStringLiteral("wgt_hh"),
                                                 QStringLiteral("--filter"), QStringLiteral("geschl=1")});
    ASSERT_TRUE(vty::test::finishes(tool));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("Wert\t"))) << out.toStdString();
    const auto expected = SurveyData(QStringLiteral("S2018")).map(QStringLiteral(
        "SELECT coalesce(polint, ''), CAST(round(sum(wgt_hh)) AS INTEGER) FROM S2018_1 WHERE geschl = 1 AND wgt_hh IS NOT NULL GROUP BY polint"));
    // An AnalyseResult is used as a mere carrier for the text of the process, so that gridOf and
    // valueRows serve for runs inside and outside the test alike. The other tests that start the
    // tool do the same.
    AnalyseResult shown;
    shown.output = out;
    EXPECT_EQ(valueRows(gridOf(shown), 3), expected);
    // A failure exits non-zero with the message on standard error.
    QProcess failing;
    failing.start(QStringLiteral(VTY_ANALYSE_EXE), {sample().codebook, QStringLiteral("--study"), QStringLiteral("S9999"), QStringLiteral("--variable"),
                                                    QStringLiteral("polint")});
    ASSERT_TRUE(vty::test::finishes(failing));
    EXPECT_NE(failing.exitCode(), 0);
    EXPECT_TRUE(failing.readAllStandardOutput().isEmpty());
    EXPECT_EQ(QString::fromUtf8(failing.readAllStandardError()), QStringLiteral("S9999 nicht gefunden\n"));

    EXPECT_EQ(digestOfFolder(QFileInfo(sample().codebook).absolutePath()), codebook);
    EXPECT_EQ(digestOfFolder(sample().dataFolder), data);
}

// Survey data in a data folder whose path is too long to be opened (longer
// than a database's may be, and longer than the system resolves at all) are
// said as that, naming the long path and its bytes, in the language asked:
// never as a file not found or with the engine's number, and the copy of the
// data beside the codebook is never read in their place.
TEST(Analyse, SurveyDataAtAPathTooLongAreSaidAsThatAndNoOtherFileIsRead)
{
    // The codebook is copied with good survey data right beside it, as a bait. A tool that fell
    // back to the codebook's folder would find them, print a grid and exit with 0, which the
    // checks below would notice.
    const QString folder = vty::test::scratchDir(QStringLiteral("analyse-longdata"));
    const QString codebook = folder + QStringLiteral("/Sample.trvx");
    const QString data = QDir(sample().dataFolder).filePath(QStringLiteral("S2014.mdb"));
    ASSERT_TRUE(QFile::copy(sample().codebook, codebook));
    ASSERT_TRUE(QFile::copy(data, folder + QStringLiteral("/S2014.mdb")));
    const int longest = vty::dao::longestDatabasePath();
    // The first length is one byte over the database limit, a path the system itself may still
    // open. The second is over the 4096 bytes that Linux allows for a path, so there even asking
    // whether the file exists fails and could be mistaken for a file that is not there.
    for (const int bytes : {longest + 1, 4100}) {
        const QString deep = vty::test::copyToPathOfBytes(vty::test::scratchDir(QStringLiteral("analyse-longdata%1").arg(bytes)), bytes, {data});
        for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
            SCOPED_TRACE(std::to_string(bytes) + (language == vty::ui::Language::German ? " bytes, German" : " bytes, English"));
            AnalyseEnvironment env = environment(language);
            // The option names the folder, and the tool adds the file name; together they make up
            // the path of exactly the wanted number of bytes.
            env.options.DataPath = QFileInfo(deep).absolutePath();
            const auto parsed = parseAnalyseCommand({codebook, QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"),
                                                     QStringLiteral("polint")});
            ASSERT_TRUE(std::holds_alternative<AnalyseCommand>(parsed));
            const AnalyseResult result = runAnalyseCommand(std::get<AnalyseCommand>(parsed), env);
            const QString said = language == vty::ui::Language::German
                ? QStringLiteral("Die Datei %1 kann nicht geöffnet werden: ihr Pfad ist zu lang (%2 Bytes; der Pfad einer Datenbank darf "
                                 "höchstens %3 Bytes haben). Verschieben Sie sie in einen Ordner mit kürzerem Pfad.")
                : QStringLiteral("The file %1 cannot be opened: its path is too long (%2 bytes; the path of a database may have at most "
                                 "%3 bytes). Move it to a folder with a shorter path.");
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.output.isEmpty()) << result.output.toStdString();
            // The arguments go in with one arg() call, which fills the three places in a single
            // pass; with chained calls a percent sign and a digit in the path would be replaced as
            // well. Converted to std::string, both texts are readable when the comparison fails.
            EXPECT_EQ(result.errors.toStdString(), (said.arg(deep, QString::number(bytes), QString::number(longest)) + QLatin1Char('\n')).toStdString());
        }
    }
}

// The tool has no window to show a box in: a damaged system text database
// (English texts asked for) is reported on standard error, and the run goes
// on with the German texts, as the program's does after its box.
TEST(Analyse, ABoxOfTheToolGoesToStandardError)
{
    // The folder holds nothing but a file of 4096 letters x under the name of the text database.
    // VANTRY_HOME is changed for the child process alone, so the test process and later tests keep
    // their texts.
    const QString resources = vty::test::scratchDir(QStringLiteral("damagedtexts"));
    QFile damaged(resources + QStringLiteral("/Vy.mdb"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    ASSERT_TRUE(vty::services::writeUserValue(QStringLiteral("DataPath"), sample().dataFolder));
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTRY_HOME"), resources);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(VTY_ANALYSE_EXE), {sample().codebook, QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"),
                                                 QStringLiteral("polint"), QStringLiteral("--lang"), QStringLiteral("en")});
    ASSERT_TRUE(vty::test::finishes(tool));
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    // Checked before the exit code, because after a crash the exit code means nothing.
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(tool.exitCode(), 0) << errors.toStdString();
    // Only the beginning is compared: the run goes on after the message and may write more to
    // standard error, such as the file the data were read from.
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Cannot open database. It may not be a database that your application "
                                                 "recognizes, or the file may be corrupt.3049\n")))
        << errors.toStdString();
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardOutput()).startsWith(QStringLiteral("Wert\t")));
}

// The set-up the run script makes (the sample written and registered as the
// default database) leaves the data folder option empty, so a second codebook
// whose data files carry the same names reads its own data, not the sample's.
// Standard error names the file read; standard output holds the grid alone.
TEST(Analyse, AfterTheDefaultSetUpEachCodebookReadsItsOwnData)
{
    // Both registry files are removed so that no data folder set by an earlier test is left. With
    // such a value the tool would look there first, and the test would say nothing about the
    // set-up it is meant for.
    QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_USER"));
    const QString hive = qEnvironmentVariable("VANTRY_REGISTRY_MACHINE");
    QFile::remove(hive);
    // Writes a sample with the generator as a process and returns the codebook's path, which the
    // generator prints on standard output; trimmed() takes off the line end. A failure is recorded
    // without leaving the test, since the lambda has a value to return.
    const auto writeSample = [](const QString& out, int cases, const QStringList& extra) {
        QProcess tool;
        tool.start(QStringLiteral(VTY_SAMPLEGEN_EXE), QStringList{QStringLiteral("--out"), out, QStringLiteral("--studies"), QStringLiteral("1"),
                                                                  QStringLiteral("--variables"), QStringLiteral("5"), QStringLiteral("--cases"),
                                                                  QString::number(cases)} + extra);
        EXPECT_TRUE(vty::test::finishes(tool));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    };
    // The two samples differ in their number of cases, 40 and 70, while their data files are both
    // called S2014.mdb. The total counted below therefore tells whose file was read.
    const QString registered = writeSample(vty::test::scratchDir(QStringLiteral("registered")), 40,
                                           {QStringLiteral("--register-default"), hive});
    const QString other = writeSample(vty::test::scratchDir(QStringLiteral("other")), 70, {});

    for (const auto& [codebook, cases] : {std::pair{registered, 40}, std::pair{other, 70}}) {
        QProcess tool;
        tool.start(QStringLiteral(VTY_ANALYSE_EXE), {codebook, QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"),
                                                     QStringLiteral("gebiet")});
        ASSERT_TRUE(vty::test::finishes(tool));
        const QString errors = QString::fromUtf8(tool.readAllStandardError());
        ASSERT_EQ(tool.exitCode(), 0) << errors.toStdString();
        AnalyseResult shown;
        shown.output = QString::fromUtf8(tool.readAllStandardOutput());
        ASSERT_TRUE(shown.output.startsWith(QStringLiteral("Wert\t"))) << shown.output.toStdString();
        int counted = 0;
        // Adds up the counts with the row of cases without a value included, so the sum is the
        // full number of cases in the file whatever values gebiet takes.
        for (const auto& [value, count] : valueRows(gridOf(shown), 3))
            counted += count.toInt();
        EXPECT_EQ(counted, cases) << codebook.toStdString();
        const QString file = QDir::toNativeSeparators(QFileInfo(codebook).absoluteDir().filePath(QStringLiteral("S2014.mdb")));
        // Compared whole, so a warning or any second line on standard error fails the test too.
        EXPECT_EQ(errors, QStringLiteral("Daten gelesen aus: ") + file + QLatin1Char('\n'));
    }
}

namespace {

// A one-study sample whose survey data are a Jet file. No tool writes Jet
// files: the trading sample stands in for the study's data, its products
// for the cases, with "ProductID" renamed in the bytes (to a name of the same
// length) to the case number's column; the area variable reads the
// products' category. The data folder option names the sample's.
struct JetStudy {
    vty::samplegen::SampleFiles files;
    QString jet; // the study's data file
};

// Beyond making the files, this sets the data folder option in the user's registry to the new
// study's folder. It stays set after the call, so a test that needs another folder has to write
// the option again afterwards.
JetStudy jetStudy(const QString& name)
{
    vty::samplegen::SampleOptions options;
    options.outDir = vty::test::scratchDir(name);
    options.studies = 1;
    options.variables = 5;
    options.cases = 10;
    JetStudy study{vty::samplegen::generateSample(options), {}};
    QByteArray trading = vty::test::readFile(vty::test::fixture(QStringLiteral("jet/nwind.mdb")));
    EXPECT_FALSE(trading.isEmpty());
    study.jet = study.files.dataFolder + QStringLiteral("/S2014.mdb");
    QFile::remove(study.jet);
    // "ProductID" and "dt_CaseID" have nine letters each. A name of another length would shift the
    // bytes behind it, and the positions kept inside the Jet file would no longer be right. The
    // generated SQLite data file was removed above, so the study has only the Jet file.
    vty::test::writeFile(study.jet, trading.replace("ProductID", "dt_CaseID"));
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(study.files.codebook).constData(), &db), SQLITE_OK);
    // The study's query now takes its case numbers from Products, and gebiet reads CategoryID of
    // the same table. Its missing values are cleared, so that no category is treated as missing
    // because its number happens to match the old definition.
    EXPECT_EQ(sqlite3_exec(db,
                           "UPDATE tkey_Study SET dt_query = 'SELECT Products.dt_CaseID AS ID FROM Products;' "
                           "WHERE id_StudyNo = 'S2014';"
                           "UPDATE tkey_Variable SET dt_TableName = 'Products', dt_FieldName = 'CategoryID', "
                           "dt_Missing = NULL WHERE fi_StudyNo = 'S2014' AND id_VarName = 'gebiet';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_TRUE(vty::services::writeUserValue(QStringLiteral("DataPath"), study.files.dataFolder));
    return study;
}

// The Jet file converted apart from the tool, into `sqliteFile`.
void convertApart(const QString& jet, const QString& sqliteFile)
{
    // A file left by an earlier run is removed first, so the conversion starts from nothing and
    // the expected numbers cannot come from old data.
    QFile::remove(sqliteFile);
    vty::jet::SilentProgress quiet;
    vty::jet::JetImporter().convert(jet, sqliteFile, quiet);
}

// The products of each category in an SQLite file, read apart from the tool.
std::map<QString, QString> productsByCategory(const QString& sqliteFile)
{
    // Keys and counts are turned into text so the map compares directly with that of valueRows.
    // sqlite3_column_int gives 0 for Null, so a product without a category would stand under "0"
    // here but under the empty key in the grid; the comparison needs data in which each product
    // has one.
    std::map<QString, QString> counts;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(sqliteFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT CategoryID, count(*) FROM Products GROUP BY CategoryID", -1, &statement, nullptr), SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW)
        counts[QString::number(sqlite3_column_int(statement, 0))] = QString::number(sqlite3_column_int(statement, 1));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return counts;
}

// The exit code starts at -1, which none of the tests expects, so a run that was not completed
// cannot pass for a successful one.
struct ToolRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// The tool as a process, with `environment` added to the test's.
// With `obeyPermissions` the file permissions bind the tool whoever runs
// the test (root too).
ToolRun runTool(const QStringList& arguments, const std::map<QString, QString>& environment = {}, bool obeyPermissions = false)
{
    QProcess tool;
    // The modifier runs in the child process, after the fork and before the tool is loaded, so
    // giving up the right to override permissions touches the tool and not the test. Between fork
    // and exec only simple system calls are allowed, so nothing that allocates or locks belongs in
    // here.
    tool.setChildProcessModifier([obeyPermissions] {
        if (obeyPermissions)
            vty::test::dropFilePermissionOverride();
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A name that the test's environment already holds is replaced for the child; the environment
    // of the test itself stays as it is.
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(VTY_ANALYSE_EXE), arguments);
    EXPECT_TRUE(vty::test::finishes(tool));
    ToolRun run;
    // A crashed tool is reported as -1, since the exit code QProcess then gives is not one the
    // tool chose.
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.output = QString::fromUtf8(tool.readAllStandardOutput());
    run.errors = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

} // namespace

// A study whose survey data are a Jet file: the tool takes the file over
// through the program's converter (into the cache of the user folder; the
// file itself is only read) and counts its cases as the window does.
TEST(Analyse, JetSurveyDataAreReadThroughTheProgramsConverter)
{
    const JetStudy study = jetStudy(QStringLiteral("jetdata"));
    // Taken after the study is set up, because the set-up itself writes into the folder. The
    // comparison at the end then covers the tool's run alone.
    const QByteArray before = digestOfFolder(study.files.dataFolder);

    const ToolRun tool = runTool({study.files.codebook, QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"),
                                  QStringLiteral("gebiet")});
    ASSERT_EQ(tool.exitCode, 0) << tool.errors.toStdString();
    // The line has to name the Jet file the user knows, not the converted copy in the cache that
    // the numbers were actually read from.
    EXPECT_EQ(tool.errors, QStringLiteral("Daten gelesen aus: ") + QDir::toNativeSeparators(study.jet) + QLatin1Char('\n'));
    AnalyseResult shown;
    shown.output = tool.output;

    // The products of each category, read from the Jet file apart from the tool.
    const QString converted = vty::test::scratchDir(QStringLiteral("jetdata-expected")) + QStringLiteral("/products.sqlite");
    convertApart(study.jet, converted);
    const std::map<QString, QString> expected = productsByCategory(converted);
    // With a single category the comparison could hold by chance, for instance for a grid that
    // puts all the cases into one row.
    ASSERT_GT(expected.size(), 1u);
    EXPECT_EQ(valueRows(gridOf(shown), 3), expected) << shown.output.toStdString();
    EXPECT_EQ(digestOfFolder(study.files.dataFolder), before) << "the Jet file is only read, nothing is written beside it";
}

// Every run of a variable on Jet survey data gives the numbers the data
// hold: the first (through the queries), the second (which keeps the
// columns of the small file in the column cache) and the third (which reads
// them) alike, never a refusal of the Jet file as a codebook. The columns
// kept stand for the data as they were: the data file replaced by another
// (its copy, changed) gives the new numbers on every run again.
TEST(Analyse, EveryRunOfAVariableOnJetSurveyDataGivesTheNumbersOfItsData)
{
    const JetStudy study = jetStudy(QStringLiteral("jetagain"));
    // A user folder of the test's own, handed to the tool as VANTRY_DATA, starts without any
    // cached columns. Otherwise the first run might already read what another test left there, and
    // the way through the queries would not be tried.
    const QString userFolder = vty::test::scratchDir(QStringLiteral("jetagain-user"));
    const QString copy = vty::test::scratchDir(QStringLiteral("jetagain-expected")) + QStringLiteral("/products.sqlite");
    convertApart(study.jet, copy);
    const std::map<QString, QString> expected = productsByCategory(copy);
    ASSERT_GT(expected.size(), 1u);
    const QStringList arguments = {study.files.codebook, QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"),
                                   QStringLiteral("gebiet")};
    // Each run is a new process, so whatever one hands to the next has to lie on disk in the user
    // folder. The numbers are a parameter because the same three runs are made again after the
    // data file has been replaced.
    const auto runThrice = [&](const std::map<QString, QString>& numbers) {
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE(run);
            const ToolRun tool = runTool(arguments, {{QStringLiteral("VANTRY_DATA"), userFolder}});
            ASSERT_EQ(tool.exitCode, 0) << tool.errors.toStdString();
            EXPECT_EQ(tool.errors, QStringLiteral("Daten gelesen aus: ") + QDir::toNativeSeparators(study.jet) + QLatin1Char('\n'));
            AnalyseResult shown;
            shown.output = tool.output;
            EXPECT_EQ(valueRows(gridOf(shown), 3), numbers) << tool.output.toStdString();
        }
    };
    runThrice(expected);
    // Equal numbers alone would not show that the cache was used, since three runs through the
    // queries give them too. The stored column files are the proof that the later runs had
    // something to read.
    EXPECT_FALSE(QDir(userFolder + QStringLiteral("/cache/columns")).entryList({QStringLiteral("*.col")}, QDir::Files).isEmpty())
        << "the column cache keeps the columns of Jet survey data";

    // Another program puts a changed copy in the Jet file's place.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(copy).constData(), &db), SQLITE_OK);
    // The products of category 2 move to category 1, so the row of 2 disappears and the count of 1
    // grows by as many. Old columns read by mistake would show both differences at once.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE Products SET CategoryID = 1 WHERE CategoryID = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::map<QString, QString> changed = productsByCategory(copy);
    ASSERT_NE(changed, expected);
    // The copy is first written under another name in the same folder and then renamed over the
    // data file. The rename swaps the file in one step, so the path never holds a half-written
    // file. From here on S2014.mdb is an SQLite file, as the copy came out of the conversion.
    const QString replacement = study.jet + QStringLiteral(".new");
    QFile::remove(replacement);
    ASSERT_TRUE(QFile::copy(copy, replacement));
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(study.jet).constData()), 0);
    runThrice(changed);
}

// Every message of the tool after its arguments are read speaks the
// language asked, as the program's messages speak its interface language:
// the tool's own refusals, the analysis's, and those of the layers below
// (a Jet file taken over, cut short, or no codebook); each language's text
// stands alone, without the other's.
TEST(Analyse, EveryMessageSpeaksTheLanguageAsked)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("languages"));
    const QByteArray trading = vty::test::readFile(vty::test::fixture(QStringLiteral("jet/nwind.mdb")));
    ASSERT_FALSE(trading.isEmpty());
    const QString notCodebook = folder + QStringLiteral("/Nordwind.mdb");
    vty::test::writeFile(notCodebook, trading);
    // A table renamed (to a name of the same length) makes the trading
    // sample pass for a codebook: it is taken over, once for each language.
    QByteArray codebookBytes = trading;
    // "Categories" and "tkey_Study" are both ten letters long, so the positions inside the Jet
    // file stay right. The table has the name of a codebook's but still the trading sample's
    // content, which is why the run is expected to end with exit code 1 after the file has been
    // taken over.
    codebookBytes.replace("Categories", "tkey_Study");
    // Removes the Jet file and the copy made from it and writes the Jet file anew, so the message
    // about taking it over is due in each run. With a copy left from before, there might be
    // nothing to take over and nothing to say. For "de" the names are Codebook-de.mdb and
    // Codebook-de-vantry.trvx.
    const auto jetCodebook = [&](const char* language) {
        const QString path = folder + QStringLiteral("/Codebook-%1.mdb").arg(QString::fromLatin1(language));
        QFile::remove(path);
        QFile::remove(folder + QStringLiteral("/Codebook-%1-vantry.trvx").arg(QString::fromLatin1(language)));
        vty::test::writeFile(path, codebookBytes);
        return path;
    };
    const JetStudy cut = jetStudy(QStringLiteral("languages-cut"));
    // Only the first 100,000 bytes are kept. The beginning of the file is whole, so it is still
    // recognised as a Jet file, and what is missing is its end.
    vty::test::writeFile(cut.jet, vty::test::readFile(cut.jet).left(100000));
    const QString sampleData = sample().dataFolder;
    const QString elsewhere = QDir(sampleData).filePath(QStringLiteral("elsewhere"));
    const QString cutJet = QDir::toNativeSeparators(cut.jet);
    // A copy of the sample's survey data whose first study's file this user may not read.
    const QString unreadableData = vty::test::scratchDir(QStringLiteral("languages-unreadable"));
    for (const QString& file : QDir(sampleData).entryList({QStringLiteral("*.mdb")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(sampleData).filePath(file), QDir(unreadableData).filePath(file)));
    const QString unreadable = QDir(unreadableData).filePath(QStringLiteral("S2014.mdb"));
    // The owner may write the file but not read it. Root is not bound by that, so the case that
    // uses this folder also sets obeyPermissions; otherwise the tool would read the file and
    // succeed when the tests run as root.
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::WriteOwner));
    // A copy of it whose first study's file is no database.
    const QString noDatabaseData = vty::test::scratchDir(QStringLiteral("languages-nodatabase"));
    for (const QString& file : QDir(sampleData).entryList({QStringLiteral("*.mdb")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(sampleData).filePath(file), QDir(noDatabaseData).filePath(file)));
    const QString noDatabase = QDir(noDatabaseData).filePath(QStringLiteral("S2014.mdb"));
    ASSERT_TRUE(QFile::remove(noDatabase));
    vty::test::writeFile(noDatabase, QByteArray(8192, 'x'));

    struct Case {
        // One row is one situation, run once in each language. The expected texts are functions of
        // the language because a path may contain it; german("en") is thus the German wording with
        // the path of the English run. So when the other language's text is looked for, only the
        // wording differs.
        const char* what;
        std::function<QStringList(const char* language)> arguments; // before --lang
        QString dataFolder;                                          // the data folder option
        std::function<QString(const char* language)> german;
        std::function<QString(const char* language)> english;
        int exitCode;
        bool obeyPermissions = false;
    };
    // Wraps a text that does not depend on the language. The text is captured by value, as the
    // function is called long after the argument is gone.
    const auto always = [](const QString& text) { return [text](const char*) { return text; }; };
    // A filter of 15,968 characters that ends in a comment.
    const QString longFilter = QStringLiteral("geschl=1 OR ").repeated(1329) + QStringLiteral("geschl=2 -- comments");
    // Builds the arguments of a plain frequency, with more of them at the end if given. The inner
    // lambda copies what it uses, since it is kept in the table after this call has returned and
    // references to the parameters would dangle.
    const auto frequency = [](const QString& codebook, const QString& study, const QString& variable, const QStringList& more = {}) {
        return [=](const char*) {
            return QStringList{codebook, QStringLiteral("--study"), study, QStringLiteral("--variable"), variable} + more;
        };
    };
    const Case cases[] = {
        {"a Jet file that is no codebook", frequency(notCodebook, QStringLiteral("S2014"), QStringLiteral("gebiet")), sampleData,
         always(QStringLiteral("Die Datei %1 ist keine Codebook-Datenbank und wird nicht geöffnet.").arg(notCodebook)),
         always(QStringLiteral("The file %1 is not a codebook database and is not opened.").arg(notCodebook)), 1},
        {"a Jet codebook taken over",
         [&](const char* language) {
             // The file is written when the arguments are asked for, not when the table is built,
             // so each language finds a fresh Jet file just before its run.
             return QStringList{jetCodebook(language), QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"),
                                QStringLiteral("gebiet")};
         },
         sampleData,
         [&](const char* language) {
             const QString jet = folder + QStringLiteral("/Codebook-%1.mdb").arg(QString::fromLatin1(language));
             return QStringLiteral("Die Jet-Datei %1 wurde übernommen. Geöffnet ist ihre Kopie %2; die Jet-Datei selbst bleibt unverändert.")
                 .arg(jet, folder + QStringLiteral("/Codebook-%1-vantry.trvx").arg(QString::fromLatin1(language)));
         },
         [&](const char* language) {
             const QString jet = folder + QStringLiteral("/Codebook-%1.mdb").arg(QString::fromLatin1(language));
             return QStringLiteral("The Jet file %1 has been taken over. Its copy %2 is open; the Jet file itself stays unchanged.")
                 .arg(jet, folder + QStringLiteral("/Codebook-%1-vantry.trvx").arg(QString::fromLatin1(language)));
         },
         1},
        {"a Jet data file cut short", frequency(cut.files.codebook, QStringLiteral("S2014"), QStringLiteral("gebiet")), cut.files.dataFolder,
         always(QStringLiteral("Die Jet-Datei %1 ist unvollständig (abgeschnitten) und kann nicht übernommen werden.").arg(cutJet)),
         always(QStringLiteral("The Jet file %1 is incomplete (cut short) and cannot be taken over.").arg(cutJet)), 1},
        {"a study the codebook lacks", frequency(sample().codebook, QStringLiteral("S9999"), QStringLiteral("polint")), sampleData,
         always(QStringLiteral("S9999 nicht gefunden")), always(QStringLiteral("S9999 not found")), 1},
        {"a crosstab without its second variable",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"), {QStringLiteral("--kind"), QStringLiteral("crosstab")}),
         sampleData, always(QStringLiteral("Bitte eine zweite Variable auswählen")), always(QStringLiteral("Please select a second variable")), 1},
        {"a variable crossed with itself",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"), {QStringLiteral("--by"), QStringLiteral("polint")}),
         sampleData, always(QStringLiteral("Doppelte Variablen")), always(QStringLiteral("Duplicate variables")), 1},
        {"a second statement in the filter",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"),
                   {QStringLiteral("--filter"), QStringLiteral("gebiet=1;DELETE")}),
         sampleData, always(QStringLiteral("Der Filter darf nur eine Bedingung enthalten, keine zweite Anweisung.")),
         always(QStringLiteral("The filter may hold one condition only, no second statement.")), 1},
        {"a filter whose parenthesis is not closed",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"),
                   {QStringLiteral("--filter"), QStringLiteral("(geschl = 1")}),
         sampleData, always(QStringLiteral("Eine Klammer „(“ wird nicht geschlossen.\nFilter: (geschl = 1")),
         always(QStringLiteral("A parenthesis \"(\" is not closed.\nFilter: (geschl = 1")), 1},
        {"a filter whose comparison lacks its value",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"),
                   {QStringLiteral("--filter"), QStringLiteral("geschl =")}),
         sampleData, always(QStringLiteral("Nach „=“ fehlt ein Wert.\nFilter: geschl =")),
         always(QStringLiteral("A value is missing after \"=\".\nFilter: geschl =")), 1},
        {"a filter of blanks alone",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"), {QStringLiteral("--filter"), QStringLiteral("   ")}),
         sampleData, always(QStringLiteral("Der Filter enthält keine Bedingung.\nFilter:    ")),
         always(QStringLiteral("The filter holds no condition.\nFilter:    ")), 1},
        {"a comment in the filter",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"),
                   {QStringLiteral("--filter"), QStringLiteral("geschl = 1 -- x")}),
         sampleData, always(QStringLiteral("Der Filter darf keine Kommentare enthalten.\nFilter: geschl = 1 -- x")),
         always(QStringLiteral("The filter may not hold comments.\nFilter: geschl = 1 -- x")), 1},
        // A date that is no date is said as the filter's, never as the statement it would become.
        {"a date of two minus signs in the filter",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"), {QStringLiteral("--filter"), QStringLiteral("geschl=#--#")}),
         sampleData, always(QStringLiteral("„#--#“ ist kein Datum.\nFilter: geschl=#--#")),
         always(QStringLiteral("\"#--#\" is not a date.\nFilter: geschl=#--#")), 1},
        {"a date of a blank in the filter",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"), {QStringLiteral("--filter"), QStringLiteral("geschl=# #")}),
         sampleData, always(QStringLiteral("„# #“ ist kein Datum.\nFilter: geschl=# #")),
         always(QStringLiteral("\"# #\" is not a date.\nFilter: geschl=# #")), 1},
        {"a date of a number in the filter",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"), {QStringLiteral("--filter"), QStringLiteral("geschl=#99#")}),
         sampleData, always(QStringLiteral("„#99#“ ist kein Datum.\nFilter: geschl=#99#")),
         always(QStringLiteral("\"#99#\" is not a date.\nFilter: geschl=#99#")), 1},
        {"a date of four parts in the filter",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"),
                   {QStringLiteral("--filter"), QStringLiteral("geschl=#1-1-1-1#")}),
         sampleData, always(QStringLiteral("„#1-1-1-1#“ ist kein Datum.\nFilter: geschl=#1-1-1-1#")),
         always(QStringLiteral("\"#1-1-1-1#\" is not a date.\nFilter: geschl=#1-1-1-1#")), 1},
        {"a day its month does not have in the filter",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"),
                   {QStringLiteral("--filter"), QStringLiteral("geschl=#Feb 30, 2020#")}),
         sampleData, always(QStringLiteral("„#Feb 30, 2020#“ ist kein Datum: Der Monat 2 des Jahres 2020 hat keinen Tag 30.\nFilter: geschl=#Feb 30, 2020#")),
         always(QStringLiteral("\"#Feb 30, 2020#\" is not a date: month 2 of the year 2020 has no day 30.\nFilter: geschl=#Feb 30, 2020#")), 1},
        {"a month that is none in the filter",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"),
                   {QStringLiteral("--filter"), QStringLiteral("geschl=#13/13/2020#")}),
         sampleData, always(QStringLiteral("„#13/13/2020#“ ist kein Datum: Es gibt keinen Monat 13.\nFilter: geschl=#13/13/2020#")),
         always(QStringLiteral("\"#13/13/2020#\" is not a date: there is no month 13.\nFilter: geschl=#13/13/2020#")), 1},
        {"Now called with a value in the filter",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"),
                   {QStringLiteral("--filter"), QStringLiteral("geschl=Now(geschl)")}),
         sampleData, always(QStringLiteral("„Now“ wird ohne Wert aufgerufen: „Now()“.\nFilter: geschl=Now(geschl)")),
         always(QStringLiteral("\"Now\" is called without a value: \"Now()\".\nFilter: geschl=Now(geschl)")), 1},
        // The reason stands first, however long the filter it names.
        {"a long filter with a comment",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"), {QStringLiteral("--filter"), longFilter}), sampleData,
         always(QStringLiteral("Der Filter darf keine Kommentare enthalten.\nFilter: ") + longFilter),
         always(QStringLiteral("The filter may not hold comments.\nFilter: ") + longFilter), 1},
        {"a filter of a line break, said on one line",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"), {QStringLiteral("--filter"), QStringLiteral("\r\n")}),
         sampleData, always(QStringLiteral("Der Filter enthält keine Bedingung.\nFilter:  ")),
         always(QStringLiteral("The filter holds no condition.\nFilter:  ")), 1},
        {"a value in quotes that holds \"--\" and \";\" (a value, no comment or second statement)",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"),
                   {QStringLiteral("--filter"), QStringLiteral("geschl='--;' OR geschl=1")}),
         sampleData, always(QStringLiteral("Daten gelesen aus: %1").arg(QDir::toNativeSeparators(sampleData + QStringLiteral("/S2014.mdb")))),
         always(QStringLiteral("Data read from: %1").arg(QDir::toNativeSeparators(sampleData + QStringLiteral("/S2014.mdb")))), 0},
        {"a second statement after a blank in the filter",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint"),
                   {QStringLiteral("--filter"), QStringLiteral("geschl = 1;")}),
         sampleData, always(QStringLiteral("Der Filter darf nur eine Bedingung enthalten, keine zweite Anweisung.\nFilter: geschl = 1;")),
         always(QStringLiteral("The filter may hold one condition only, no second statement.\nFilter: geschl = 1;")), 1},
        {"a survey data file this user may not read (the database layer's description)",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint")), unreadableData,
         always(QStringLiteral("Die Datei '%1' kann nicht gelesen werden: es fehlt die Berechtigung, sie zu lesen.")
                    .arg(QDir::toNativeSeparators(unreadable))),
         always(QStringLiteral("The file '%1' cannot be read: there is no permission to read it.").arg(QDir::toNativeSeparators(unreadable))),
         1, true},
        {"a survey data file that is no database (the database layer's description)",
         frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint")), noDatabaseData,
         always(QStringLiteral("Nicht erkanntes Datenbankformat '%1'.").arg(QDir::toNativeSeparators(noDatabase))),
         always(QStringLiteral("Unrecognized database format '%1'.").arg(QDir::toNativeSeparators(noDatabase))), 1},
        {"a codebook that is not there (the database layer's description)",
         frequency(folder + QStringLiteral("/Fehlt.trvx"), QStringLiteral("S2014"), QStringLiteral("polint")), sampleData,
         always(QStringLiteral("Die Datei '%1/Fehlt.trvx' wurde nicht gefunden.").arg(folder)),
         always(QStringLiteral("Could not find file '%1/Fehlt.trvx'.").arg(folder)), 1},
        {"a data file in neither folder", frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint")), elsewhere,
         always(QStringLiteral("'%1' nicht gefunden.").arg(QDir::toNativeSeparators(elsewhere + QStringLiteral("/S2014.mdb")))),
         always(QStringLiteral("'%1' not found.").arg(QDir::toNativeSeparators(elsewhere + QStringLiteral("/S2014.mdb")))), 1},
        {"the data a result was read from", frequency(sample().codebook, QStringLiteral("S2014"), QStringLiteral("polint")), sampleData,
         always(QStringLiteral("Daten gelesen aus: %1").arg(QDir::toNativeSeparators(sampleData + QStringLiteral("/S2014.mdb")))),
         always(QStringLiteral("Data read from: %1").arg(QDir::toNativeSeparators(sampleData + QStringLiteral("/S2014.mdb")))), 0},
    };
    for (const Case& c : cases) {
        for (const char* language : {"de", "en"}) {
            SCOPED_TRACE(std::string(c.what) + " in " + language);
            // Written before each run because the folder differs from case to case. The last case
            // uses the sample's own folder, so that is the value left for the tests that follow.
            ASSERT_TRUE(vty::services::writeUserValue(QStringLiteral("DataPath"), c.dataFolder));
            const bool english = std::strcmp(language, "en") == 0;
            // The arguments are asked for once per run, since for the Jet codebook asking for them
            // also writes the file. --lang is added at the end, so no case has to name the
            // language itself.
            const ToolRun tool =
                runTool(c.arguments(language) + QStringList{QStringLiteral("--lang"), QString::fromLatin1(language)}, {}, c.obeyPermissions);
            EXPECT_EQ(tool.exitCode, c.exitCode) << tool.errors.toStdString();
            // For an English run the English text must be there and the German one must not, and
            // the other way round. Looking for both catches a message that is given in two
            // languages as well as one in the wrong language.
            const QString said = (english ? c.english : c.german)(language);
            const QString other = (english ? c.german : c.english)(language);
            // Said once: a refusal told as a box is not told again as the error it ends in.
            EXPECT_EQ(tool.errors.count(said), 1) << "said: " << tool.errors.toStdString() << "\nasked: " << said.toStdString();
            EXPECT_FALSE(tool.errors.contains(other)) << tool.errors.toStdString();
            // Never the statement an analysis runs, nor the engine's number
            // before a reason.
            EXPECT_FALSE(tool.errors.contains(QStringLiteral("SELECT"))) << tool.errors.toStdString();
            EXPECT_FALSE(tool.errors.contains(QRegularExpression(QStringLiteral("(^|\\n)[0-9]{4} ")))) << tool.errors.toStdString();
        }
    }
}

// Only the parser is called, which hands back either a command or a message, so cb.trvx need not
// exist. The refused calls are one without a variable, one with an unknown kind of analysis and
// one whose part is not a number; the last call shows that --studies is split at the commas.
TEST(Analyse, ArgumentsFollowTheInterface)
{
    EXPECT_TRUE(std::holds_alternative<QString>(parseAnalyseCommand({QStringLiteral("cb.trvx"), QStringLiteral("--study"), QStringLiteral("S")})));
    EXPECT_TRUE(std::holds_alternative<QString>(parseAnalyseCommand({QStringLiteral("cb.trvx"), QStringLiteral("--study"), QStringLiteral("S"),
                                                                     QStringLiteral("--variable"), QStringLiteral("v"), QStringLiteral("--kind"),
                                                                     QStringLiteral("pie")})));
    EXPECT_TRUE(std::holds_alternative<QString>(parseAnalyseCommand({QStringLiteral("cb.trvx"), QStringLiteral("--study"), QStringLiteral("S"),
                                                                     QStringLiteral("--variable"), QStringLiteral("v"), QStringLiteral("--part"),
                                                                     QStringLiteral("x")})));
    const auto ok = parseAnalyseCommand({QStringLiteral("cb.trvx"), QStringLiteral("--study"), QStringLiteral("S"), QStringLiteral("--variable"),
                                         QStringLiteral("v"), QStringLiteral("--studies"), QStringLiteral("A,B"), QStringLiteral("--lang"),
                                         QStringLiteral("en")});
    ASSERT_TRUE(std::holds_alternative<AnalyseCommand>(ok));
    EXPECT_EQ(std::get<AnalyseCommand>(ok).studies, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// --help prints the usage on standard output and exits 0, as command-line
// tools do; an unknown option is still refused.
TEST(Analyse, HelpPrintsTheUsage)
{
    // Neither form comes with a codebook or a study, so the request for help has to be answered
    // before the required arguments are missed.
    for (const QString& asked : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        QProcess tool;
        tool.start(QStringLiteral(VTY_ANALYSE_EXE), {asked});
        ASSERT_TRUE(vty::test::finishes(tool));
        EXPECT_EQ(tool.exitCode(), 0) << asked.toStdString();
        EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardOutput()).startsWith(QStringLiteral("usage: vty-analyse CODEBOOK --study NO")));
        EXPECT_TRUE(tool.readAllStandardError().isEmpty());
    }
    QProcess unknown;
    unknown.start(QStringLiteral(VTY_ANALYSE_EXE), {QStringLiteral("--hilfe")});
    ASSERT_TRUE(vty::test::finishes(unknown));
    // Exit code 2 tells a call that was not understood from an analysis that failed, which gives
    // 1. The unknown option is what gets reported, although the codebook and the study are missing
    // too.
    EXPECT_EQ(unknown.exitCode(), 2);
    EXPECT_EQ(QString::fromUtf8(unknown.readAllStandardError()), QStringLiteral("vty-analyse: unknown option --hilfe\n"));
}

// A variable whose missing-value definition cannot be read: the analysis
// fails with the reason on standard error, no grid, and a non-zero exit.
TEST(Analyse, AnUnreadableMissingValueDefinitionFailsTheRun)
{
    const QString codebook = vty::test::scratchDir(QStringLiteral("unreadablemissing")) + QStringLiteral("/Sample.trvx");
    // QFile::copy does not write over an existing file, so a copy left by an earlier run has to go
    // first.
    QFile::remove(codebook);
    ASSERT_TRUE(QFile::copy(sample().codebook, codebook));
    // QFile::copy carries the permissions of the source over to the copy. They are set here so
    // that the statement below can write to it whatever the sample's own permissions are.
    QFile::setPermissions(codebook, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(codebook).constData(), &db), SQLITE_OK);
    // The definition is changed for polint in each study of the codebook, so the comparison meets
    // it as the frequency does.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE tkey_Variable SET dt_Missing = 'abc' WHERE id_VarName = 'polint'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    for (const QString& kind : {QStringLiteral("frequency"), QStringLiteral("comparison")}) {
        SCOPED_TRACE(kind.toStdString());
        const auto parsed = parseAnalyseCommand({codebook, QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"),
                                                 QStringLiteral("polint"), QStringLiteral("--kind"), kind});
        ASSERT_TRUE(std::holds_alternative<AnalyseCommand>(parsed));
        const AnalyseResult r = runAnalyseCommand(std::get<AnalyseCommand>(parsed), environment());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.output.isEmpty()) << r.output.toStdString();
        EXPECT_TRUE(r.errors.contains(QStringLiteral("abc"))) << r.errors.toStdString();
        // The line naming the data read belongs to a result. After a failed run it would suggest
        // that numbers had been produced from that file.
        EXPECT_FALSE(r.errors.contains(QStringLiteral("Daten gelesen aus"))) << r.errors.toStdString();
    }

    // The same through the program, as a script calls it.
    ASSERT_TRUE(vty::services::writeUserValue(QStringLiteral("DataPath"), sample().dataFolder));
    QProcess tool;
    tool.start(QStringLiteral(VTY_ANALYSE_EXE), {codebook, QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"),
                                                 QStringLiteral("polint")});
    ASSERT_TRUE(vty::test::finishes(tool));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("abc")));
}

// A codebook named with bytes that are not UTF-8 (written under a Latin-1
// locale) is opened under that name, and its survey data are found beside it.
TEST(Analyse, ACodebookNamedWithBytesThatAreNotUtf8IsRead)
{
    // With both registry files gone no data folder is set, so the survey data can only be found
    // through the codebook's own folder, which is what is to be shown.
    QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_USER"));
    QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_MACHINE"));
    const QString folder = vty::test::scratchDir(QStringLiteral("latin1"));
    QProcess samplegen;
    samplegen.start(QStringLiteral(VTY_SAMPLEGEN_EXE), {QStringLiteral("--out"), folder, QStringLiteral("--studies"), QStringLiteral("1"),
                                                        QStringLiteral("--variables"), QStringLiteral("5"), QStringLiteral("--cases"),
                                                        QStringLiteral("30")});
    ASSERT_TRUE(vty::test::finishes(samplegen));
    const QString codebook = QString::fromLocal8Bit(samplegen.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(QFileInfo(codebook).isFile()) << codebook.toStdString();
    // In Latin-1 the byte E4 is a letter; in UTF-8 it opens a sequence of three bytes, and the
    // full stop after it cannot continue one. The name is therefore not valid UTF-8. It is kept as
    // a QByteArray and renamed with the C function, because a QString cannot carry such a byte
    // through unchanged.
    const QByteArray latin1 = QFile::encodeName(folder) + "/Stud\xe4.trvx";
    ASSERT_EQ(::rename(QFile::encodeName(codebook).constData(), latin1.constData()), 0);

    // The name goes to the tool as bytes, through the environment and a shell.
    qputenv("VTY_CODEBOOK_NAME", latin1);
    QProcess tool;
    tool.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$VTY_CODEBOOK_NAME\" --study S2014 --variable gebiet"),
                                           QStringLiteral(VTY_ANALYSE_EXE)});
    ASSERT_TRUE(vty::test::finishes(tool));
    // Removed once the tool has finished, so that no later child process inherits the name.
    qunsetenv("VTY_CODEBOOK_NAME");
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    ASSERT_EQ(tool.exitCode(), 0) << errors.toStdString();
    AnalyseResult shown;
    shown.output = QString::fromUtf8(tool.readAllStandardOutput());
    int counted = 0;
    for (const auto& [value, count] : valueRows(gridOf(shown), 3))
        counted += count.toInt();
    EXPECT_EQ(counted, 30) << shown.output.toStdString();
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Daten gelesen aus: "))) << errors.toStdString();
}

// A codebook named with bytes that are not UTF-8 that is not there: the
// tool says so, naming it by the bytes given, relative as given.
TEST(Analyse, AMissingCodebookNamedWithBytesThatAreNotUtf8IsNamedAsGiven)
{
    const QByteArray folder = QFile::encodeName(vty::test::scratchDir(QStringLiteral("latin1missing")));
    // The same name once with its folder and once without. The message has to repeat what was
    // typed, so a relative name must not come back as a full path. The blank in it also shows that
    // the name reaches the tool as one argument.
    for (const QByteArray& given : {folder + "/Fehlt \xe4.trvx", QByteArray("Fehlt \xe4.trvx")}) {
        SCOPED_TRACE(given.toStdString());
        qputenv("VTY_CODEBOOK_NAME", given);
        QProcess tool;
        // Makes the relative name point into the empty scratch folder, so it is certain that no
        // such file exists.
        tool.setWorkingDirectory(QFile::decodeName(folder));
        tool.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$VTY_CODEBOOK_NAME\" --study S2014 --variable gebiet"),
                                               QStringLiteral(VTY_ANALYSE_EXE)});
        ASSERT_TRUE(vty::test::finishes(tool));
        qunsetenv("VTY_CODEBOOK_NAME");
        EXPECT_EQ(tool.exitCode(), 1);
        // In the run's language, German without --lang.
        EXPECT_EQ(tool.readAllStandardError().toStdString(), ("Die Datei '" + given + "' wurde nicht gefunden.\n").toStdString());
    }
}

// A codebook in a folder whose name is not UTF-8: the tool reads its data
// through a link of the run, and names the file it read as the user named
// it (the folder's own bytes), not by the link, which is gone after the run.
TEST(Analyse, TheDataOfACodebookInAFolderNamedWithBytesThatAreNotUtf8AreNamedAsGiven)
{
    // As long as no data folder is set, the tool has to go to the codebook's folder for the data,
    // and here that folder is the one with the unusual name.
    QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_USER"));
    QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_MACHINE"));
    const QString scratch = vty::test::scratchDir(QStringLiteral("latin1folder"));
    QProcess samplegen;
    // The generator is given a plain folder name that QProcess can pass on. The folder is renamed
    // with the C function only after the files are complete.
    samplegen.start(QStringLiteral(VTY_SAMPLEGEN_EXE), {QStringLiteral("--out"), scratch + QStringLiteral("/plain"), QStringLiteral("--studies"),
                                                        QStringLiteral("1"), QStringLiteral("--variables"), QStringLiteral("5"),
                                                        QStringLiteral("--cases"), QStringLiteral("30")});
    ASSERT_TRUE(vty::test::finishes(samplegen));
    ASSERT_EQ(samplegen.exitCode(), 0);
    // A name of its own each run: the scratch folder cannot remove a name Qt cannot hold.
    const QByteArray folder = QFile::encodeName(scratch) + "/Daten \xe4" + QByteArray::number(::getpid());
    ASSERT_EQ(::rename(QFile::encodeName(scratch + QStringLiteral("/plain")).constData(), folder.constData()), 0);
    // Given to the tool as TMPDIR, an empty folder of its own: whatever the run leaves behind can
    // be seen there and cannot be mixed up with files of other programs.
    const QString temporary = vty::test::scratchDir(QStringLiteral("latin1folder-tmp"));

    // Set before the environment is read below. Once a process is given an environment of its own
    // it no longer inherits the test's, so a variable set after that point would not reach the
    // shell.
    qputenv("VTY_CODEBOOK_NAME", folder + "/Sample.trvx");
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temporary);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$VTY_CODEBOOK_NAME\" --study S2014 --variable gebiet"),
                                           QStringLiteral(VTY_ANALYSE_EXE)});
    ASSERT_TRUE(vty::test::finishes(tool));
    qunsetenv("VTY_CODEBOOK_NAME");
    const QByteArray errors = tool.readAllStandardError();
    ASSERT_EQ(tool.exitCode(), 0) << errors.toStdString();
    // The whole output is compared byte for byte, with the folder's name as it was given. A path
    // through the link in the temporary folder, or a name with the byte replaced, would differ.
    EXPECT_EQ(errors, QByteArray("Daten gelesen aus: ") + folder + "/S2014.mdb\n");
    // The run's folder of links is gone with the run.
    EXPECT_TRUE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    ::rename(folder.constData(), QFile::encodeName(scratch + QStringLiteral("/done")).constData());
}
