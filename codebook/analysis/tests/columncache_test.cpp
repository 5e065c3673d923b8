// The column cache of the survey data: every analysis gives through it what
// it gives through the queries, also after the data file changed (through
// SQLite in either journal mode, with changes still in the write-ahead
// log, or in place with its size, times and header put back), over a view,
// and when cache files are damaged, foreign or forged (they are read again
// and written anew, with no more memory than the data need); Cancel ends
// the analysis at once; later analyses of a variable read its column and
// not the data file; the cache keeps within its bound and touches no file
// but its own; nothing is written into the codebook or the data. And the
// columns themselves: every cell as the statement hands it over, in every
// form a column takes.
#include "cache/columncache.h"
#include "heldfiles.h"
#include "qstringprint.h"
#include "qtmessages.h"
#include "runsample.h"
#include "sqlpeer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <cstring>

using namespace vty::analysis;
using namespace vty::analysis::runtests;

namespace {

// A folder for a cache: the user's alone, whatever the umask made of it
// (one that is missing the cache makes so).
QString userAlone(const QString& folder)
{
    if (QFileInfo::exists(folder)) {
        EXPECT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            << folder.toStdString();
    }
    return folder;
}

// A cache that keeps the columns of every data file, also of the samples'
// small ones, in a folder of the user's alone.
ColumnCache cacheIn(const QString& folder, qint64 bound = ColumnCache::kDefaultBound) { return ColumnCache(userAlone(folder), bound, 0); }

// Everything a run shows or keeps, as text: how it ended, its messages, the
// cases read, every grid and the unrounded numbers behind them.
QStringList everything(const RunOutcome& out)
{
    QStringList lines{QStringLiteral("end %1").arg(static_cast<int>(out.end))};
    for (const auto& m : out.messages)
        lines << QStringLiteral("message ") + m.text;
    if (out.errorNumber)
        lines << QStringLiteral("error %1 %2").arg(*out.errorNumber).arg(out.errorText);
    if (!out.result)
        return lines;
    const AnalysisResult& r = *out.result;
    lines << QStringLiteral("cases %1").arg(r.casesRead);
    const auto grid = [&lines](const char* name, const vty::engines::ResultGrid& g) {
        for (int row = 0; row < g.rows(); ++row) {
            QStringList cells;
            for (int col = 0; col < g.cols(); ++col)
                cells << g.text(row, col);
            lines << QString::fromLatin1(name) + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
        }
    };
    grid("grid", r.grid);
    const auto number = [](std::optional<double> x) { return x ? QString::number(*x, 'g', 17) : QStringLiteral("-"); };
    if (r.frequency)
        for (const auto& row : r.frequency->rows)
            lines << QStringLiteral("count ") + number(row.count);
    if (r.crosstab) {
        grid("column%", r.crosstab->columnPercent);
        grid("row%", r.crosstab->rowPercent);
        grid("total%", r.crosstab->totalPercent);
        const auto& w = r.crosstab->weights;
        for (int row = 0; row <= w.totalRow(); ++row)
            for (int col = 0; col <= w.totalColumn(); ++col)
                lines << QStringLiteral("weight ") + number(w.number(row, col));
    }
    if (r.descriptives) {
        const auto& s = r.descriptives->statistics;
        lines << QStringLiteral("statistics ") + number(s.validN) + number(s.mean) + number(s.stdDev) + number(s.skewness) + number(s.median);
    }
    if (r.comparisonPercent)
        grid("comparison%", *r.comparisonPercent);
    return lines;
}

// The analyses each test runs both ways.
struct Analysis {
    const char* what;
    std::function<RunRequest(const Sample&)> request;
    std::function<void(vty::services::OptionsRecord&)> options = [](vty::services::OptionsRecord&) {};
};

PassSelection weighted(PassSelection p, const char* weight)
{
    p.weight = QString::fromLatin1(weight);
    return p;
}

std::vector<Analysis> analyses()
{
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    return {
        {"frequency", [s](const Sample& x) { return request(AnalysisKind::Frequency, x.pass(s("S2014"), s("polint"))); }},
        {"weighted frequency",
         [s](const Sample& x) { return request(AnalysisKind::Frequency, weighted(x.pass(s("S2016"), s("lz_allg")), "wgt_re"), 2); }},
        {"frequency of texts", [s](const Sample& x) { return request(AnalysisKind::Frequency, x.pass(s("S2014"), s("bland"))); }},
        {"frequency of a second table",
         [s](const Sample& x) { return request(AnalysisKind::Frequency, x.pass(s("S2016"), s("umw_1"))); }},
        {"filtered frequency",
         [s](const Sample& x) {
             PassSelection p = x.pass(s("S2014"), s("polint"));
             p.filter.kind = FilterChoice::Kind::User;
             p.filter.text = s("geschl=1");
             return request(AnalysisKind::Frequency, p);
         }},
        {"weighted crosstab",
         [s](const Sample& x) {
             return request(AnalysisKind::Crosstab, weighted(x.pass(s("S2014"), s("polint"), s("geschl")), "wgt_hh"), 3);
         }},
        {"flipped crosstab with texts",
         [s](const Sample& x) {
             RunRequest r = request(AnalysisKind::Crosstab, x.pass(s("S2014"), s("bland"), s("polint")));
             r.flip = true;
             return r;
         }},
        {"grouped weighted descriptives",
         [s](const Sample& x) {
             RunRequest r = request(AnalysisKind::Descriptives, weighted(x.pass(s("S2016"), s("befalter"), s("geschl")), "wgt_re"), 2);
             r.grouped = true;
             r.groupHeader = s("geschl");
             return r;
         }},
        {"every statistic",
         [s](const Sample& x) { return request(AnalysisKind::Descriptives, x.pass(s("S2014"), s("arbstd"))); },
         [](vty::services::OptionsRecord& o) { o.Descriptives = 32766; }},
        {"comparison",
         [s](const Sample& x) {
             RunRequest r = request(AnalysisKind::Comparison, weighted(x.pass(s("S2014"), s("polint")), "wgt_re"));
             r.passes.push_back(weighted(x.pass(s("S2016"), s("polint")), "wgt_re"));
             r.passes[0].header = s("2014");
             r.passes[1].header = s("2016");
             return r;
         }},
    };
}

struct Runs {
    QStringList queries;
    QStringList cached;
};

// Each analysis through the queries and through the cache in `folder`.
std::vector<Runs> runBothWays(Sample& sample, const QString& folder)
{
    std::vector<Runs> runs;
    for (const Analysis& a : analyses()) {
        vty::services::OptionsRecord options;
        a.options(options);
        AnalysisMemory queriesMemory;
        AnalysisMemory cacheMemory;
        Runs r;
        r.queries = everything(sample.runner(options).run(a.request(sample), queriesMemory));
        r.cached = everything(sample.runner(options, cacheIn(folder)).run(a.request(sample), cacheMemory));
        runs.push_back(r);
    }
    return runs;
}

void expectSameBothWays(Sample& sample, const QString& folder)
{
    const std::vector<Analysis> list = analyses();
    const std::vector<Runs> runs = runBothWays(sample, folder);
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].what);
        EXPECT_EQ(runs[i].cached, runs[i].queries);
        EXPECT_TRUE(runs[i].queries.front() == QStringLiteral("end 0")) << runs[i].queries.join(QLatin1Char('\n')).toStdString();
    }
}

QMap<QString, QByteArray> filesIn(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::System))
        files[f.fileName()] = vty::test::readFile(f.absoluteFilePath());
    return files;
}

QByteArray digestOf(const QString& path) { return QCryptographicHash::hash(vty::test::readFile(path), QCryptographicHash::Sha256); }

// One analysis through the queries and through the cache in `folder`.
Runs runOnce(Sample& sample, const QString& folder, const RunRequest& request)
{
    sample.closeSession();
    AnalysisMemory queriesMemory;
    AnalysisMemory cacheMemory;
    Runs r;
    r.queries = everything(sample.runner().run(request, queriesMemory));
    r.cached = everything(sample.runner({}, cacheIn(folder)).run(request, cacheMemory));
    return r;
}

// A connection of another program to a file of the sample.
struct OtherProgram {
    explicit OtherProgram(const QString& file) { sqlite3_open(QFile::encodeName(file).constData(), &db); }
    ~OtherProgram() { sqlite3_close(db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    void sql(const char* statement) const
    {
        char* error = nullptr;
        if (sqlite3_exec(db, statement, nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << error;
        sqlite3_free(error);
    }
    sqlite3* db = nullptr;
};

struct stat statOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info;
}

// Puts the modification time back as `touch -r` does (the status-change
// time cannot be put back).
void putBackModified(const QString& path, const struct stat& before)
{
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

TEST(ColumnCache, ChangesCommittedInTheWriteAheadLogAndCheckpointedAreSeen)
{
    Sample sample(QStringLiteral("wal"));
    const QString folder = vty::test::scratchDir(QStringLiteral("wal-cache"));
    const QString data = sample.files().dataFolder + QStringLiteral("/S2014.mdb");
    Sample::sql(data, QStringLiteral("PRAGMA journal_mode=WAL"));
    const RunRequest crosstab = request(AnalysisKind::Crosstab, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint"), QStringLiteral("geschl")));
    const Runs first = runOnce(sample, folder, crosstab);
    EXPECT_EQ(first.cached, first.queries);
    ASSERT_FALSE(filesIn(folder).isEmpty());

    // Another program reads the file and keeps it open: a change a third
    // commits stays in the log, the main file as it was.
    {
        const OtherProgram reader(data);
        reader.sql("SELECT count(*) FROM S2014_1");
        const QByteArray before = vty::test::readFile(data);
        OtherProgram(data).sql("UPDATE S2014_1 SET polint = 1 WHERE dt_CaseID % 3 = 0");
        ASSERT_GT(QFileInfo(data + QStringLiteral("-wal")).size(), 0);
        ASSERT_EQ(vty::test::readFile(data), before);
        const Runs inLog = runOnce(sample, folder, crosstab);
        EXPECT_EQ(inLog.cached, inLog.queries);
        EXPECT_NE(inLog.queries, first.queries);
    }
    const Runs afterLog = runOnce(sample, folder, crosstab);
    EXPECT_EQ(afterLog.cached, afterLog.queries);

    // A checkpoint brings the next change into the main file, which keeps
    // its size and its header (no change counter in WAL mode); its
    // modification time is put back.
    const struct stat before = statOf(data);
    const QByteArray head = vty::test::readFile(data).left(100);
    {
        const OtherProgram writer(data);
        writer.sql("UPDATE S2014_1 SET geschl = 3 - geschl WHERE dt_CaseID % 2 = 0");
        writer.sql("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    ASSERT_EQ(QFileInfo(data + QStringLiteral("-wal")).size(), 0);
    putBackModified(data, before);
    ASSERT_EQ(statOf(data).st_size, before.st_size);
    ASSERT_EQ(vty::test::readFile(data).left(100), head);
    const Runs checkpointed = runOnce(sample, folder, crosstab);
    EXPECT_EQ(checkpointed.cached, checkpointed.queries);
    EXPECT_NE(checkpointed.queries, afterLog.queries);
}

// A data file reached through a link: SQLite keeps its write-ahead log
// beside the file the link leads to, and so the cache looks for it there. A
// change in that log is seen; the columns kept before it are not used.
TEST(ColumnCache, AChangeInTheLogOfADataFileReachedThroughALinkIsSeen)
{
    Sample sample(QStringLiteral("linkedwal"));
    const QString elsewhere = vty::test::scratchDir(QStringLiteral("linkedwal-real"));
    const QString folder = vty::test::scratchDir(QStringLiteral("linkedwal-cache"));
    const QString link = sample.files().dataFolder + QStringLiteral("/S2014.mdb");
    const QString data = elsewhere + QStringLiteral("/S2014 data.mdb");
    ASSERT_TRUE(QFile::rename(link, data));
    ASSERT_TRUE(QFile::link(data, link));
    Sample::sql(data, QStringLiteral("PRAGMA journal_mode=WAL"));
    const RunRequest frequency = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")));
    const Runs first = runOnce(sample, folder, frequency);
    ASSERT_EQ(first.cached, first.queries);
    ASSERT_FALSE(filesIn(folder).isEmpty());

    const OtherProgram reader(data);
    reader.sql("SELECT count(*) FROM S2014_1");
    OtherProgram(data).sql("UPDATE S2014_1 SET polint = 1 WHERE dt_CaseID % 3 = 0");
    ASSERT_GT(QFileInfo(data + QStringLiteral("-wal")).size(), 0);
    ASSERT_FALSE(QFileInfo::exists(link + QStringLiteral("-wal")));
    const Runs inLog = runOnce(sample, folder, frequency);
    EXPECT_EQ(inLog.cached, inLog.queries);
    EXPECT_NE(inLog.queries, first.queries);
}

// Another program writes the data file (rollback journal: its lock keeps
// every reader out). The analysis waits for it as a read does and, when the
// lock stays, says that another program is writing the file, either way;
// once it has committed, the analysis reads what it wrote.
TEST(ColumnCache, AnAnalysisWhileAnotherProgramWritesTheDataFileSaysSo)
{
    Sample sample(QStringLiteral("writing"));
    const QString folder = vty::test::scratchDir(QStringLiteral("writing-cache"));
    const QString data = sample.files().dataFolder + QStringLiteral("/S2014.mdb");
    const RunRequest frequency = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")));
    const Runs before = runOnce(sample, folder, frequency);
    EXPECT_EQ(before.cached, before.queries);

    vty::dao::DBEngine& engine = vty::dao::DBEngine::instance();
    const int savedWait = engine.readLockWaitMilliseconds();
    engine.setReadLockWaitMilliseconds(3000);
    engine.setStatementClock([now = qint64(0)]() mutable { return now += 500; });
    {
        vty::test::SqlPeer writer(data);
        writer.sql(QStringLiteral("BEGIN EXCLUSIVE; UPDATE S2014_1 SET polint = 1;"));
        const Runs locked = runOnce(sample, folder, frequency);
        const QStringList said{QStringLiteral("end %1").arg(static_cast<int>(RunOutcome::End::Stopped)),
                               QStringLiteral("message Ein anderes Programm schreibt gerade in die Datei %1. Bitte versuchen Sie es später noch einmal.")
                                   .arg(QDir::toNativeSeparators(data))};
        EXPECT_EQ(locked.queries, said);
        EXPECT_EQ(locked.cached, said);
        writer.sql(QStringLiteral("COMMIT"));
    }
    engine.setStatementClock({});
    engine.setReadLockWaitMilliseconds(savedWait);
    const Runs after = runOnce(sample, folder, frequency);
    EXPECT_EQ(after.cached, after.queries);
    EXPECT_TRUE(after.queries.contains(QStringLiteral("count 300"))) << after.queries.join(QLatin1Char('\n')).toStdString();
}

TEST(ColumnCache, AChangeInPlaceWithSizeTimesAndHeaderPutBackIsSeen)
{
    Sample sample(QStringLiteral("inplace"));
    const QString folder = vty::test::scratchDir(QStringLiteral("inplace-cache"));
    const QString data = sample.files().dataFolder + QStringLiteral("/S2014.mdb");
    const RunRequest frequency = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")));
    const Runs first = runOnce(sample, folder, frequency);
    EXPECT_EQ(first.cached, first.queries);

    // Changed in place, then the first bytes written back over it
    // (dd conv=notrunc) and the modification time put back (touch -r).
    const struct stat before = statOf(data);
    const QByteArray head = vty::test::readFile(data).left(100);
    Sample::sql(data, QStringLiteral("UPDATE S2014_1 SET polint = 1 WHERE dt_CaseID % 3 = 0"));
    {
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(head), head.size());
    }
    putBackModified(data, before);
    ASSERT_EQ(statOf(data).st_size, before.st_size);
    ASSERT_EQ(vty::test::readFile(data).left(100), head);

    const Runs changed = runOnce(sample, folder, frequency);
    EXPECT_EQ(changed.cached, changed.queries);
    EXPECT_NE(changed.queries, first.queries);
}

TEST(ColumnCache, AJournalThatMayBeHotSendsTheAnalysisThroughTheQueries)
{
    Sample sample(QStringLiteral("journal"));
    const QString folder = vty::test::scratchDir(QStringLiteral("journal-cache"));
    const QString data = sample.files().dataFolder + QStringLiteral("/S2014.mdb");
    EXPECT_TRUE(committedVersion(data));
    // A journal with a header beside the file: a transaction that was
    // being written, or one a crash left to be rolled back.
    {
        QFile journal(data + QStringLiteral("-journal"));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\1'));
    }
    EXPECT_FALSE(committedVersion(data));
    EXPECT_FALSE(cacheIn(folder).open(data, QStringLiteral("S2014_1"), {QStringLiteral("polint")}));
    // A journal whose header is zeroed (journal_mode=PERSIST) holds nothing.
    {
        QFile journal(data + QStringLiteral("-journal"));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, '\0'));
    }
    EXPECT_TRUE(committedVersion(data));
    // A log with frames: the same.
    QFile::remove(data + QStringLiteral("-journal"));
    {
        QFile log(data + QStringLiteral("-wal"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(QByteArray(32, '\1'));
    }
    EXPECT_FALSE(committedVersion(data));
}

// A survey data table that its file holds as a view of its own (whose
// rowids give no order, and which may run without end) is refused where the
// run links it, with or without the cache: said plainly, nothing read,
// nothing kept.
TEST(ColumnCache, AViewInPlaceOfTheDataTableIsRefusedAndNothingOfItIsKept)
{
    Sample sample(QStringLiteral("view"));
    const QString folder = vty::test::scratchDir(QStringLiteral("view-cache"));
    const QString data = sample.files().dataFolder + QStringLiteral("/S2014.mdb");
    // The survey data table becomes a view over it, with an index on each
    // analysed column: a scan of one column may follow its index.
    Sample::sql(data, QStringLiteral("ALTER TABLE S2014_1 RENAME TO S2014_1_rows; CREATE VIEW S2014_1 AS SELECT * FROM S2014_1_rows; "
                                     "CREATE INDEX polints ON S2014_1_rows(polint); CREATE INDEX poltalks ON S2014_1_rows(poltalk);"));
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    const QString said = QStringLiteral("The file '%1' holds 'S2014_1' as a view, not as a table, and is not read.")
                             .arg(QDir::toNativeSeparators(QDir::cleanPath(data)));
    for (const RunRequest& asked : {request(AnalysisKind::Frequency, sample.pass(s("S2014"), s("polint"))),
                                    request(AnalysisKind::Crosstab, sample.pass(s("S2014"), s("polint"), s("poltalk")))}) {
        for (const bool cached : {false, true}) {
            sample.closeSession();
            AnalysisMemory memory;
            const RunOutcome out = cached ? sample.runner({}, cacheIn(folder)).run(asked, memory) : sample.runner().run(asked, memory);
            EXPECT_EQ(out.end, RunOutcome::End::Stopped);
            EXPECT_FALSE(out.result);
            EXPECT_EQ(out.errorNumber, std::nullopt);
            ASSERT_EQ(out.messages.size(), 1u);
            EXPECT_EQ(out.messages.front().text, said);
        }
    }
    EXPECT_TRUE(filesIn(folder).isEmpty());
}

TEST(ColumnCache, CancelEndsAnAnalysisOfAnEndlessCaseQueryAtTheFirstPress)
{
    Sample sample(QStringLiteral("endless"));
    const QString folder = vty::test::scratchDir(QStringLiteral("endless-cache"));
    // The study's case query crosses its table with itself four times.
    sample.sql(QStringLiteral("UPDATE tkey_Study SET dt_query = 'SELECT a.dt_CaseID AS ID FROM S2014_1 AS a, S2014_1 AS b, S2014_1 AS c, "
                              "S2014_1 AS d WHERE a.dt_CaseID + b.dt_CaseID + c.dt_CaseID + d.dt_CaseID < 0' WHERE id_StudyNo = 'S2014'"));
    int asked = 0;
    vty::dao::DBEngine::instance().setLongStatementHandler([&asked](qint64) {
        ++asked;
        return false; // Cancel
    });
    AnalysisMemory memory;
    const RunOutcome out = sample.runner({}, cacheIn(folder))
                               .run(request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint"))), memory);
    vty::dao::DBEngine::instance().setLongStatementHandler({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(out.end, RunOutcome::End::Stopped);
    // The user's own Cancel: no error, nothing said.
    EXPECT_EQ(out.errorNumber, std::nullopt);
    EXPECT_TRUE(out.messages.empty());
}

TEST(ColumnCache, AForgedColumnFileIsReadAgainWithTheMemoryOfTheData)
{
    Sample sample(QStringLiteral("forged"));
    const QString folder = vty::test::scratchDir(QStringLiteral("forged-cache"));
    const RunRequest frequency = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")));
    const Runs first = runOnce(sample, folder, frequency);
    const QMap<QString, QByteArray> sound = filesIn(folder);
    ASSERT_EQ(sound.size(), 1);
    const QString path = folder + QLatin1Char('/') + sound.firstKey();
    const QByteArray bytes = sound.first();

    // Its head and blocks as written, then 256 MiB of nothing, and last the
    // place of the tail, which stays where it was: far from the end.
    constexpr qint64 kForged = qint64(256) << 20;
    {
        QFile forged(path);
        ASSERT_TRUE(forged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        forged.write(bytes.left(bytes.size() - 8));
        ASSERT_TRUE(forged.resize(kForged - 8));
        ASSERT_TRUE(forged.seek(kForged - 8));
        forged.write(bytes.right(8));
    }
    ASSERT_EQ(QFileInfo(path).size(), kForged);
    const qint64 readBefore = vty::test::ProcessReads::now().bytes;
    AnalysisMemory memory;
    const QStringList cached = everything(sample.runner({}, cacheIn(folder)).run(frequency, memory));
    EXPECT_LT(vty::test::ProcessReads::now().bytes - readBefore, qint64(16) << 20);
    EXPECT_EQ(cached, first.queries);
    // Dropped and written anew.
    EXPECT_EQ(filesIn(folder), sound);
}

// A column file forged whole, head and checksums as the cache writes them,
// that claims more rows than the table has: it is no column of the table
// as it is, and the analysis reads the data file again.
TEST(ColumnCache, AColumnClaimingMoreRowsThanTheTableHasIsReadAgain)
{
    Sample sample(QStringLiteral("forgedrows"));
    const QString folder = vty::test::scratchDir(QStringLiteral("forgedrows-cache"));
    const QString data = QFileInfo(sample.files().dataFolder + QStringLiteral("/S2014.mdb")).canonicalFilePath();
    const RunRequest frequency = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")));
    const Runs first = runOnce(sample, folder, frequency);
    EXPECT_EQ(first.cached, first.queries);
    const QMap<QString, QByteArray> sound = filesIn(folder);
    ASSERT_EQ(sound.size(), 1);
    const QString path = folder + QLatin1Char('/') + sound.firstKey();

    // Rows of the code 1, as many as the data file has bytes to spare,
    // where the study has 300 cases.
    const auto version = committedVersion(data);
    ASSERT_TRUE(version);
    const auto claimed = static_cast<std::size_t>(version->size / 2);
    ASSERT_GT(claimed, 3000u);
    const std::vector<ColumnEntry> entries{{vty::dao::ScanCell{vty::dao::ScanCell::Kind::Number, 1.0}, QString()}};
    ColumnFileWriter writer(path, ColumnKey{data, QStringLiteral("s2014_1"), QStringLiteral("polint")}, *version);
    for (std::size_t at = 0; at < claimed; at += ColumnBlock::kRows) {
        const std::size_t rows = std::min(ColumnBlock::kRows, claimed - at);
        const QByteArray codes(static_cast<qsizetype>(rows), '\0');
        ASSERT_TRUE(writer.writeBlock(ColumnBlock(ColumnBlock::Form::Codes1, codes, codes, rows, &entries)));
    }
    ASSERT_TRUE(writer.commit(entries, claimed, vty::dao::dbLong));
    // Sound in every other way: believed where the table's rows are not asked.
    const auto forged = ColumnFileReader::open(path, ColumnKey{data, QStringLiteral("s2014_1"), QStringLiteral("polint")}, *version,
                                               std::numeric_limits<std::uint64_t>::max());
    ASSERT_TRUE(forged) << "the forged file is no sound column file: the test shows nothing";
    ASSERT_EQ(forged->rows(), claimed);

    EXPECT_FALSE(cacheIn(folder).open(data, QStringLiteral("S2014_1"), {QStringLiteral("polint")}));
    AnalysisMemory memory;
    const QStringList cached = everything(sample.runner({}, cacheIn(folder)).run(frequency, memory));
    EXPECT_EQ(cached, first.queries);
    EXPECT_TRUE(cached.contains(QStringLiteral("cases 300"))) << cached.join(QLatin1Char('\n')).toStdString();
    // Written anew from the data file.
    EXPECT_EQ(filesIn(folder), sound);
}

// A column takes its name only where every write of the program may write:
// where the name is that of a file the program reads, the column is not put
// in place, the file keeps every byte and no temporary file stays; a name of
// its own is taken.
TEST(ColumnCache, AColumnNeverTakesTheNameOfAFileTheProgramReads)
{
    const QString folder = userAlone(vty::test::scratchDir(QStringLiteral("heldcolumn")));
    const QString held = folder + QStringLiteral("/held.col");
    vty::test::writeFile(held, "held");
    const auto version = vty::files::fileVersion(held);
    ASSERT_TRUE(version);
    const ColumnKey key{held, QStringLiteral("s2014_1"), QStringLiteral("polint")};
    const std::vector<ColumnEntry> entries{{vty::dao::ScanCell{vty::dao::ScanCell::Kind::Number, 1.0}, QString()}};
    const QByteArray codes(10, '\0');
    const auto commit = [&](const QString& path) {
        ColumnFileWriter writer(path, key, *version);
        return writer.writeBlock(ColumnBlock(ColumnBlock::Form::Codes1, codes, codes, 10, &entries)) && writer.commit(entries, 10, vty::dao::dbLong);
    };
    {
        const vty::files::FileHold hold(held);
        EXPECT_FALSE(commit(held));
        EXPECT_EQ(vty::test::readFile(held), QByteArray("held"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("held.col")});
    }
    EXPECT_TRUE(commit(folder + QStringLiteral("/own.col")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/own.col")).size() > 0);
}

// The cache is trusted as the user's own files are. A column file forged
// whole within the table's rowid span (10 rows of code 1, head and checksums
// as the cache writes them) is believed where it and its folder are the
// user's alone; no scan of the table proves it. Where the folder or the file
// may be written by the group or by others, or belongs to another user, the
// file is not used: the analysis gives what the queries give, and nothing is
// written into a folder that is not the user's alone.
TEST(ColumnCache, AColumnFileIsUsedOnlyWhereItAndItsFolderAreTheUsersAlone)
{
    Sample sample(QStringLiteral("trusted"));
    const QString folder = userAlone(vty::test::scratchDir(QStringLiteral("trusted-cache")));
    const QString data = QFileInfo(sample.files().dataFolder + QStringLiteral("/S2014.mdb")).canonicalFilePath();
    const RunRequest frequency = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")));
    const Runs first = runOnce(sample, folder, frequency);
    ASSERT_EQ(first.cached, first.queries);
    ASSERT_TRUE(first.queries.contains(QStringLiteral("cases 300")));
    const QString path = folder + QLatin1Char('/') + filesIn(folder).firstKey();
    const ColumnKey key{data, QStringLiteral("s2014_1"), QStringLiteral("polint")};
    const auto forge = [&] {
        const auto version = committedVersion(data);
        ASSERT_TRUE(version);
        constexpr std::size_t kRows = 10;
        const std::vector<ColumnEntry> entries{{vty::dao::ScanCell{vty::dao::ScanCell::Kind::Number, 1.0}, QString()}};
        ColumnFileWriter writer(path, key, *version);
        const QByteArray codes(kRows, '\0');
        ASSERT_TRUE(writer.writeBlock(ColumnBlock(ColumnBlock::Form::Codes1, codes, codes, kRows, &entries)));
        ASSERT_TRUE(writer.commit(entries, kRows, vty::dao::dbLong));
    };
    const auto cached = [&](uid_t user) {
        sample.closeSession();
        AnalysisMemory memory;
        return everything(sample.runner({}, ColumnCache(folder, ColumnCache::kDefaultBound, 0, user)).run(frequency, memory));
    };
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions ownFolder = own | QFileDevice::ExeOwner;

    forge();
    EXPECT_TRUE(cached(::geteuid()).contains(QStringLiteral("cases 10"))) << "the user's alone: believed";

    struct Case {
        const char* what;
        QFileDevice::Permissions folderPermissions;
        QFileDevice::Permissions filePermissions;
        uid_t user;
    };
    const Case cases[] = {
        {"a folder the group may write", ownFolder | QFileDevice::WriteGroup | QFileDevice::ExeGroup, own, ::geteuid()},
        {"a folder others may write", ownFolder | QFileDevice::WriteOther | QFileDevice::ExeOther, own, ::geteuid()},
        {"a file the group may write", ownFolder, own | QFileDevice::WriteGroup, ::geteuid()},
        {"a file others may write", ownFolder, own | QFileDevice::WriteOther, ::geteuid()},
        {"a folder and file of another user", ownFolder, own, ::geteuid() + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forge();
        ASSERT_TRUE(QFile::setPermissions(path, c.filePermissions));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folderPermissions));
        const QMap<QString, QByteArray> before = filesIn(folder);
        EXPECT_EQ(cached(c.user), first.queries);
        if (c.folderPermissions != ownFolder || c.user != ::geteuid()) {
            EXPECT_EQ(filesIn(folder), before) << "written into a folder that is not the user's alone";
        }
        ASSERT_TRUE(QFile::setPermissions(folder, ownFolder));
    }

    // A folder the cache makes is the user's alone, whatever the umask.
    const QString made = folder + QStringLiteral("/made");
    const mode_t umask = ::umask(0);
    AnalysisMemory memory;
    sample.closeSession();
    const QStringList inMade = everything(sample.runner({}, ColumnCache(made, ColumnCache::kDefaultBound, 0)).run(frequency, memory));
    ::umask(umask);
    EXPECT_EQ(inMade, first.queries);
    EXPECT_EQ(QFileInfo(made).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser), ownFolder);
    EXPECT_EQ(QDir(made).entryList({QStringLiteral("*.col")}, QDir::Files).size(), 1);
}

TEST(ColumnCache, TheBoundCountsAndRemovesOnlyTheCachesOwnFiles)
{
    Sample sample(QStringLiteral("ownfiles"));
    // The cache folder is a link to a user's folder with files of its own,
    // one of them named like a column file, and a link to a file elsewhere.
    const QString user = vty::test::scratchDir(QStringLiteral("ownfiles-user"));
    const QString elsewhere = vty::test::scratchDir(QStringLiteral("ownfiles-elsewhere"));
    const QString link = vty::test::scratchDir(QStringLiteral("ownfiles-link")) + QStringLiteral("/columns");
    ASSERT_TRUE(QFile::link(user, link));
    const QString ownLike = QString(40, QLatin1Char('a')) + QStringLiteral(".col");
    const QString linkedLike = QString(40, QLatin1Char('b')) + QStringLiteral(".col");
    QMap<QString, QByteArray> users;
    users[QStringLiteral("thesis.txt")] = QByteArray(200000, 'x');
    users[ownLike] = QByteArray("VTYCOLS\0") + QByteArray(100000, 'y');
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        QFile f(user + QLatin1Char('/') + it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
    {
        QFile f(elsewhere + QStringLiteral("/kept.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'z'));
    }
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/kept.bin"), user + QLatin1Char('/') + linkedLike));

    // A bound below the user's files, with room for one and a half column
    // files: every analysis keeps within it by its own columns alone.
    qint64 bound = ColumnCache::kDefaultBound;
    for (const char* variable : {"polint", "poltalk", "wahlbet"}) {
        const RunRequest frequency = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QString::fromLatin1(variable)));
        sample.closeSession();
        AnalysisMemory queriesMemory;
        AnalysisMemory cacheMemory;
        EXPECT_EQ(everything(sample.runner({}, cacheIn(link, bound)).run(frequency, cacheMemory)),
                  everything(sample.runner().run(frequency, queriesMemory)));
        if (bound == ColumnCache::kDefaultBound) {
            QStringList written = QDir(user).entryList({QStringLiteral("*.col")}, QDir::Files | QDir::NoSymLinks);
            ASSERT_EQ(written.size(), 2); // the column and the user's file named like one
            written.removeAll(ownLike);
            bound = QFileInfo(user + QLatin1Char('/') + written.front()).size() * 3 / 2;
        }
    }
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        EXPECT_EQ(vty::test::readFile(user + QLatin1Char('/') + it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(QFileInfo(user + QLatin1Char('/') + linkedLike).isSymLink());
    EXPECT_EQ(vty::test::readFile(elsewhere + QStringLiteral("/kept.bin")), QByteArray(100000, 'z'));
    // The last column stays, the ones before went.
    EXPECT_EQ(QDir(user).entryList(QDir::Files | QDir::System).size(), 4);
}

TEST(ColumnCache, AnalysesGiveThroughTheCacheWhatTheyGiveThroughTheQueries)
{
    Sample sample(QStringLiteral("bothways"));
    const QString folder = vty::test::scratchDir(QStringLiteral("bothways-cache"));
    // The first run reads the columns and keeps them, the second reads them from the cache.
    expectSameBothWays(sample, folder);
    EXPECT_FALSE(filesIn(folder).isEmpty());
    expectSameBothWays(sample, folder);

    // The data change between runs, the file keeping its size.
    const QString data = sample.files().dataFolder + QStringLiteral("/S2014.mdb");
    const qint64 size = QFileInfo(data).size();
    const QStringList before = runBothWays(sample, folder).front().cached;
    Sample::sql(data, QStringLiteral("UPDATE S2014_1 SET polint = 1, bland = 'neu', arbstd = -arbstd WHERE dt_CaseID % 3 = 0"));
    ASSERT_EQ(QFileInfo(data).size(), size);
    expectSameBothWays(sample, folder);
    EXPECT_NE(runBothWays(sample, folder).front().cached, before);
}

TEST(ColumnCache, DamagedAndForeignFilesAreReadAgainNeverTrusted)
{
    Sample sample(QStringLiteral("damaged"));
    const QString folder = vty::test::scratchDir(QStringLiteral("damaged-cache"));
    runBothWays(sample, folder);
    const QMap<QString, QByteArray> sound = filesIn(folder);
    ASSERT_GE(sound.size(), 8);
    const QByteArray other = sound.first();

    struct Damage {
        const char* what;
        std::function<void(const QString& path, QByteArray bytes)> apply;
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const auto flip = [write](qsizetype at) {
        return [write, at](const QString& path, QByteArray bytes) {
            const qsizetype i = at < 0 ? bytes.size() + at : std::min(at, bytes.size() - 1);
            bytes[i] = static_cast<char>(bytes[i] ^ 0x10);
            write(path, bytes);
        };
    };
    const std::vector<Damage> damages = {
        {"cut short", [write](const QString& p, QByteArray b) { write(p, b.left(b.size() / 2)); }},
        {"empty", [write](const QString& p, QByteArray) { write(p, {}); }},
        {"a byte of the head", flip(20)},
        {"a byte of a block", [flip](const QString& p, QByteArray b) { flip(b.size() / 2)(p, b); }},
        {"a byte of the tail", flip(-20)},
        {"the tail's place", flip(-1)},
        {"another column's file", [write, other](const QString& p, QByteArray) { write(p, other); }},
        {"no column file", [write](const QString& p, QByteArray) { write(p, QByteArray("VTYCOLS not really")); }},
        {"a FIFO", [](const QString& p, QByteArray) {
             QFile::remove(p);
             ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        for (auto it = sound.begin(); it != sound.end(); ++it)
            damage.apply(folder + QLatin1Char('/') + it.key(), it.value());
        expectSameBothWays(sample, folder);
        // Each column was read again and written anew, as it was.
        EXPECT_EQ(filesIn(folder), sound);
    }
}

TEST(ColumnCache, LaterAnalysesOfAVariableReadItsColumnNotTheDataFile)
{
    vty::samplegen::SampleOptions options = Sample::defaults();
    options.studies = 1;
    options.cases = 4000;
    Sample sample(QStringLiteral("onlycolumn"), options);
    const QString folder = vty::test::scratchDir(QStringLiteral("onlycolumn-cache"));
    const qint64 dataSize = QFileInfo(sample.files().dataFolder + QStringLiteral("/S2014.mdb")).size();
    qint64 read[2] = {};
    for (qint64& bytes : read) {
        sample.closeSession();
        AnalysisMemory memory;
        const qint64 before = vty::test::ProcessReads::now().bytes;
        const RunOutcome out = sample.runner({}, cacheIn(folder))
                                   .run(request(AnalysisKind::Frequency, weighted(sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")), "wgt_re"), 2),
                                        memory);
        bytes = vty::test::ProcessReads::now().bytes - before;
        EXPECT_EQ(out.end, RunOutcome::End::Computed);
    }
    EXPECT_GT(read[0] - read[1], dataSize * 8 / 10) << read[0] << " then " << read[1] << " of " << dataSize;
}

TEST(ColumnCache, KeepsWithinItsBoundTheColumnsUsedLastAndWritesNothingElse)
{
    Sample sample(QStringLiteral("bound"));
    const QString folder = vty::test::scratchDir(QStringLiteral("bound-cache"));
    const QStringList touched = {sample.files().codebook, sample.files().dataFolder + QStringLiteral("/S2014.mdb"),
                                 sample.files().dataFolder + QStringLiteral("/S2016.mdb")};
    QList<QByteArray> digests;
    for (const QString& file : touched)
        digests << digestOf(file);

    // Room for two and a half columns of 300 cases.
    const QString measure = vty::test::scratchDir(QStringLiteral("bound-measure"));
    AnalysisMemory measured;
    sample.runner({}, cacheIn(measure)).run(request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint"))), measured);
    ASSERT_EQ(QDir(measure).entryInfoList(QDir::Files).size(), 1);
    const qint64 bound = QDir(measure).entryInfoList(QDir::Files).front().size() * 5 / 2;
    const QStringList variables = {QStringLiteral("polint"), QStringLiteral("poltalk"), QStringLiteral("wahlbet"),
                                   QStringLiteral("lrskala"), QStringLiteral("demzuf")};
    QStringList firstFiles;
    for (const QString& variable : variables) {
        AnalysisMemory memory;
        const auto req = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), variable));
        AnalysisMemory queriesMemory;
        EXPECT_EQ(everything(sample.runner({}, cacheIn(folder, bound)).run(req, memory)),
                  everything(sample.runner().run(req, queriesMemory)));
        qint64 total = 0;
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
            total += f.size();
        EXPECT_LE(total, bound) << variable.toStdString();
        if (firstFiles.isEmpty())
            firstFiles = QDir(folder).entryList(QDir::Files);
    }
    ASSERT_EQ(firstFiles.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + firstFiles.front()));
    EXPECT_GE(QDir(folder).entryList(QDir::Files).size(), 2);
    for (qsizetype i = 0; i < touched.size(); ++i)
        EXPECT_EQ(digestOf(touched.at(i)), digests.at(i)) << touched.at(i).toStdString();
}

namespace {

struct Cell {
    vty::dao::ScanCell::Kind kind;
    quint64 bits = 0; // of a number
    QString text;
    bool operator==(const Cell&) const = default;
};

template <class Row>
Cell cellOf(const Row& row, int column)
{
    const vty::dao::ScanCell c = row.cell(column);
    Cell cell{c.kind};
    if (c.isNumber())
        std::memcpy(&cell.bits, &c.number, sizeof c.number);
    else if (!c.isNull())
        cell.text = row.text(column);
    return cell;
}

// A table of every kind of cell, in more rows than one block holds: small
// codes with empty fields, numbers all distinct, texts differing in case
// only, blobs, very large whole numbers and -0, and a column with more
// distinct numbers than codes reach among its texts. An index on the codes
// gives SQLite another order to read them in than the rows'.
QString writeEveryKind(const QString& folder)
{
    const QString path = folder + QStringLiteral("/kinds.mdb");
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const char* sql =
        "CREATE TABLE T(id INTEGER PRIMARY KEY, code INTEGER, x REAL, label TEXT, raw BLOB, big, mixed);"
        "CREATE INDEX codes ON T(code);"
        "CREATE TABLE R(rowid TEXT, code INTEGER);"
        "CREATE TABLE W(k INTEGER PRIMARY KEY, code INTEGER) WITHOUT ROWID;"
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 70000) "
        "INSERT INTO T SELECT 100000 - i, CASE WHEN i % 11 = 0 THEN NULL ELSE i % 7 END, i * 0.37 + 0.001, "
        "CASE i % 4 WHEN 0 THEN 'Nord' WHEN 1 THEN 'nord' WHEN 2 THEN 'NORD' ELSE NULL END, "
        "CASE WHEN i % 5 = 0 THEN x'00ff10' ELSE NULL END, "
        "CASE i % 3 WHEN 0 THEN 9007199254740993 WHEN 1 THEN -0.0 ELSE 0 END, "
        "CASE WHEN i % 9 = 0 THEN 'text ' || (i % 13) WHEN i % 17 = 0 THEN NULL ELSE i * 1.5 END FROM c;"
        "INSERT INTO R SELECT 'r' || id, code FROM T LIMIT 5;"
        "INSERT INTO W SELECT id, code FROM T LIMIT 5;";
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << error;
    sqlite3_free(error);
    sqlite3_close(db);
    return path;
}

std::vector<std::vector<Cell>> rowsOf(const QString& file, const QString& sql, int columns)
{
    std::vector<std::vector<Cell>> rows;
    const auto session = vty::dao::ReadSession::open(file);
    session->scan(sql, {}, [&](const vty::dao::ScanRow& row) {
        std::vector<Cell> cells;
        for (int c = 0; c < columns; ++c)
            cells.push_back(cellOf(row, c));
        rows.push_back(std::move(cells));
        return true;
    });
    return rows;
}

} // namespace

TEST(ColumnCache, EveryCellReadsAsTheStatementHandsItOver)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("kinds"));
    const QString data = writeEveryKind(folder);
    const ColumnCache cache = cacheIn(folder + QStringLiteral("/cache"));
    const QStringList fields = {QStringLiteral("code"), QStringLiteral("x"), QStringLiteral("label"), QStringLiteral("raw"),
                                QStringLiteral("big"), QStringLiteral("mixed"), QStringLiteral("CODE")};
    const auto expected = rowsOf(data, QStringLiteral("SELECT code, x, label, raw, big, mixed, code FROM T ORDER BY id"), 7);
    ASSERT_EQ(expected.size(), 70000u);

    // Read from the data file: the rows handed over as they are kept.
    std::vector<std::vector<Cell>> handed;
    ASSERT_TRUE(cache.readAndKeep(data, QStringLiteral("T"), fields, [&](const StatementRow& row) {
        std::vector<Cell> cells;
        for (int c = 0; c < 7; ++c)
            cells.push_back(cellOf(row, c));
        handed.push_back(std::move(cells));
        return true;
    }));
    EXPECT_TRUE(handed == expected);

    // Read from the cache, block by block.
    const auto columns = cache.open(data, QStringLiteral("t"), fields);
    ASSERT_TRUE(columns);
    ASSERT_EQ(columns->size(), 7u);
    std::vector<std::vector<Cell>> cached(expected.size(), std::vector<Cell>(7, Cell{}));
    for (std::size_t c = 0; c < columns->size(); ++c) {
        const ColumnFileReader& column = (*columns)[c];
        ASSERT_EQ(column.rows(), expected.size());
        ASSERT_EQ(column.blocks(), 2u);
        std::size_t row = 0;
        for (std::size_t b = 0; b < column.blocks(); ++b) {
            const auto block = column.block(b);
            ASSERT_TRUE(block);
            for (std::size_t r = 0; r < block->rows(); ++r, ++row) {
                struct BlockRow {
                    const ColumnBlock& block;
                    std::size_t row;
                    vty::dao::ScanCell cell(int) const { return block.cell(row); }
                    QString text(int) const { return block.text(row); }
                };
                cached[row][c] = cellOf(BlockRow{*block, r}, 0);
            }
        }
    }
    EXPECT_TRUE(cached == expected);
    // The forms the columns took: codes, the numbers themselves, numbers among texts.
    EXPECT_EQ((*columns)[0].block(0)->form(), ColumnBlock::Form::Codes1);
    EXPECT_EQ((*columns)[1].block(1)->form(), ColumnBlock::Form::Numbers);
    EXPECT_EQ((*columns)[5].block(1)->form(), ColumnBlock::Form::Numbers);

    // A table with a column named rowid is read in its row order all the same;
    // one without rowids is read through the queries.
    const auto rowidRows = rowsOf(data, QStringLiteral("SELECT code FROM R ORDER BY _rowid_"), 1);
    std::vector<std::vector<Cell>> rowidHanded;
    EXPECT_TRUE(cache.readAndKeep(data, QStringLiteral("R"), {QStringLiteral("code")}, [&](const StatementRow& row) {
        rowidHanded.push_back({cellOf(row, 0)});
        return true;
    }));
    EXPECT_TRUE(rowidHanded == rowidRows);
    int withoutRowid = 0;
    EXPECT_FALSE(cache.readAndKeep(data, QStringLiteral("W"), {QStringLiteral("code")}, [&](const StatementRow&) {
        ++withoutRowid;
        return true;
    }));
    EXPECT_EQ(withoutRowid, 0);
    EXPECT_FALSE(cache.open(data, QStringLiteral("W"), {QStringLiteral("code")}));
}

TEST(ColumnCache, TheFirstReadOfASmallDataFileGoesThroughTheQueriesAndWritesNoColumn)
{
    Sample sample(QStringLiteral("small"));
    const QString folder = vty::test::scratchDir(QStringLiteral("small-cache"));
    const QString data = sample.files().dataFolder + QStringLiteral("/S2014.mdb");
    ASSERT_LT(QFileInfo(data).size(), ColumnCache::kDefaultSmallDataFile);
    const RunRequest frequency = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")));
    const QStringList columnFiles = {QStringLiteral("*.col")};
    // First read: nothing but the mark; second: the column is kept; third: read from it.
    for (int run = 0; run < 3; ++run) {
        sample.closeSession();
        AnalysisMemory queriesMemory;
        AnalysisMemory cacheMemory;
        EXPECT_EQ(everything(sample.runner({}, ColumnCache(userAlone(folder))).run(frequency, cacheMemory)),
                  everything(sample.runner().run(frequency, queriesMemory)));
        EXPECT_EQ(QDir(folder).entryList(columnFiles, QDir::Files).size(), run == 0 ? 0 : 1) << run;
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.asked")}, QDir::Files).size(), run == 0 ? 1 : 0) << run;
    }
}

namespace {

// What the column cache says on the warning channel.
const QString kCacheWarning = QStringLiteral("The column cache");

int modeOf(const QString& path) { return static_cast<int>(statOf(path).st_mode & 07777); }

// The files of a folder, or a file's own bytes.
QMap<QString, QByteArray> contentOf(const QString& path)
{
    if (QFileInfo(path).isDir())
        return filesIn(path);
    return {{QString(), vty::test::readFile(path)}};
}

void makeFolder(const QString& path, mode_t mode)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

// The cache's own folder in the user folder, as an earlier version made it
// under the user's umask, gets the mode a new one gets (the user's alone)
// and is used again: the analysis gives what the queries give and keeps
// its column there, with nothing said on the warning channel.
TEST(ColumnCache, ItsOwnFolderMadeByAnEarlierVersionGetsTheModeANewOneGets)
{
    Sample sample(QStringLiteral("ownfolder"));
    const RunRequest frequency = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")));
    const QString folder = ColumnCache::defaultFolder();
    const struct {
        const char* what;
        mode_t mode;
    } cases[] = {
        {"made under umask 002", 0775},
        {"made under umask 000", 0777},
        {"the group's to write alone", 0730},
        {"others' to write alone", 0703},
        {"the user's alone already", 0700},
        {"readable by everyone", 0755},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(folder);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        makeFolder(folder, c.mode);
        sample.closeSession();
        const vty::test::QtMessages warnings;
        AnalysisMemory queriesMemory;
        AnalysisMemory cacheMemory;
        EXPECT_EQ(everything(sample.runner({}, ColumnCache(QString(), ColumnCache::kDefaultBound, 0)).run(frequency, cacheMemory)),
                  everything(sample.runner().run(frequency, queriesMemory)));
        EXPECT_EQ(modeOf(folder), (c.mode & (S_IWGRP | S_IWOTH)) != 0 ? 0700 : static_cast<int>(c.mode));
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.col")}, QDir::Files).size(), 1);
        EXPECT_TRUE(warnings.containing(kCacheWarning).isEmpty()) << warnings.containing(kCacheWarning).join(u'\n').toStdString();
    }
}

// Where the cache stands aside (its folder is not the user's alone and is
// not the cache's own to set right), the warning channel says why, once in
// the process, naming the folder; the analyses give what the queries give
// and nothing is written there. A folder handed to the cache keeps its mode,
// and so does the folder a link in the place of the cache's own leads to.
TEST(ColumnCache, ACacheThatStandsAsideSaysWhyOnceOnTheWarningChannel)
{
    Sample sample(QStringLiteral("asidesaid"));
    const RunRequest frequency = request(AnalysisKind::Frequency, sample.pass(QStringLiteral("S2014"), QStringLiteral("polint")));
    AnalysisMemory queriesMemory;
    const QStringList byQueries = everything(sample.runner().run(frequency, queriesMemory));
    const QString scratch = vty::test::scratchDir(QStringLiteral("asidesaid-folders"));
    const QString own = ColumnCache::defaultFolder();
    const struct Case {
        const char* what;
        QString folder;   // handed to the cache; empty: its own
        QString examined; // whose mode and files must stay
        std::function<void()> make;
        QString why;
        uid_t user;
    } cases[] = {
        {"a folder handed over that the group may write", scratch + QStringLiteral("/group"), scratch + QStringLiteral("/group"),
         [&] { makeFolder(scratch + QStringLiteral("/group"), 0775); }, QStringLiteral("may be written by others than its user (mode 775)"),
         ::geteuid()},
        {"a folder handed over that others may write", scratch + QStringLiteral("/others"), scratch + QStringLiteral("/others"),
         [&] { makeFolder(scratch + QStringLiteral("/others"), 0707); }, QStringLiteral("may be written by others than its user (mode 707)"),
         ::geteuid()},
        {"a folder of another user", scratch + QStringLiteral("/another"), scratch + QStringLiteral("/another"),
         [&] { makeFolder(scratch + QStringLiteral("/another"), 0700); }, QStringLiteral("belongs to another user"), ::geteuid() + 1},
        {"a file in the folder's place", scratch + QStringLiteral("/file"), scratch + QStringLiteral("/file"),
         [&] { vty::test::writeFile(scratch + QStringLiteral("/file"), QByteArray("a user's file")); }, QStringLiteral("is not a folder"),
         ::geteuid()},
        {"a folder under a file", scratch + QStringLiteral("/file/columns"), scratch + QStringLiteral("/file"),
         [&] { vty::test::writeFile(scratch + QStringLiteral("/file"), QByteArray("a user's file")); },
         QStringLiteral("is missing and cannot be made"), ::geteuid()},
        {"a link in the place of its own folder to a folder the group may write", QString(), scratch + QStringLiteral("/linked"),
         [&] {
             makeFolder(scratch + QStringLiteral("/linked"), 0775);
             QFile::remove(own);
             ASSERT_TRUE(QDir(own).removeRecursively());
             ASSERT_TRUE(QDir().mkpath(QFileInfo(own).absolutePath()));
             ASSERT_TRUE(QFile::link(scratch + QStringLiteral("/linked"), own));
         },
         QStringLiteral("may be written by others than its user (mode 775)"), ::geteuid()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const int mode = modeOf(c.examined);
        const QMap<QString, QByteArray> before = contentOf(c.examined);
        const vty::test::QtMessages warnings;
        for (int run = 0; run < 3; ++run) {
            sample.closeSession();
            AnalysisMemory memory;
            EXPECT_EQ(everything(sample.runner({}, ColumnCache(c.folder, ColumnCache::kDefaultBound, 0, c.user)).run(frequency, memory)), byQueries);
        }
        const QString folder = QDir::toNativeSeparators(c.folder.isEmpty() ? own : c.folder);
        EXPECT_EQ(warnings.containing(kCacheWarning),
                  QStringList{QStringLiteral("The column cache is not used: its folder %1 %2; analyses read the survey data through their queries.")
                                  .arg(folder, c.why)});
        EXPECT_EQ(modeOf(c.examined), mode);
        EXPECT_EQ(contentOf(c.examined), before) << "written into a folder that is not the user's alone";
    }
    QFile::remove(own);
}

// Column files that an earlier build of the cache wrote (in the test's
// folder "columnfiles", little-endian as x86-64 and ARM write them): a file
// of this format is opened for its column and the data file as it was
// then, and refused for any other state of the data file or another
// column; a file of the earlier format (without the status-change time) is
// known as a column file, so that the bound counts and removes it, but
// never opened.
TEST(ColumnCache, FilesWrittenBeforeAreOpenedOnlyForTheirColumnAndTheDataFileAsItWas)
{
    const QString written = vty::test::testSourceDir() + QStringLiteral("/columnfiles/written-before.col");
    const QString earlier = vty::test::testSourceDir() + QStringLiteral("/columnfiles/earlier-format.col");
    ASSERT_TRUE(QFileInfo(written).isFile()) << "missing test fixture " << written.toStdString();
    ASSERT_TRUE(QFileInfo(earlier).isFile()) << "missing test fixture " << earlier.toStdString();
    // The column and the data file's state the files were written for.
    const ColumnKey key{QStringLiteral("/data/S2014.mdb"), QStringLiteral("s2014_1"), QStringLiteral("polint")};
    vty::files::FileVersion then;
    then.identity.device = 0x0803;
    then.identity.inode = 131073;
    then.size = 8192;
    then.modifiedNs = 1700000000123456789;
    then.changedNs = 1700000001987654321;
    then.head = QByteArray("SQLite format 3") + QByteArray(1, '\0');
    for (int i = static_cast<int>(then.head.size()); i < 100; ++i)
        then.head.append(static_cast<char>(i * 7));

    EXPECT_TRUE(ColumnFileReader::isColumnFile(written));
    EXPECT_TRUE(ColumnFileReader::isColumnFile(earlier));
    EXPECT_FALSE(ColumnFileReader::open(earlier, key, then, 1000)) << "a file of the earlier format is read again";

    const auto column = ColumnFileReader::open(written, key, then, 1000);
    ASSERT_TRUE(column);
    EXPECT_EQ(column->rows(), 5u);
    EXPECT_EQ(column->fieldType(), vty::dao::dbLong);
    ASSERT_EQ(column->blocks(), 1u);
    const auto block = column->block(0);
    ASSERT_TRUE(block);
    QStringList cells;
    for (std::size_t row = 0; row < block->rows(); ++row)
        cells << (block->cell(row).kind == vty::dao::ScanCell::Kind::Number ? QString::number(block->cell(row).number) : block->text(row));
    EXPECT_EQ(cells, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("weiß nicht"), QStringLiteral("2"), QStringLiteral("1")}));

    const struct Case {
        const char* what;
        std::function<void(ColumnKey&, vty::files::FileVersion&)> change;
    } cases[] = {
        {"another device", [](ColumnKey&, vty::files::FileVersion& v) { v.identity.device += 1; }},
        {"another inode", [](ColumnKey&, vty::files::FileVersion& v) { v.identity.inode += 1; }},
        {"another size", [](ColumnKey&, vty::files::FileVersion& v) { v.size += 1; }},
        {"another modification time", [](ColumnKey&, vty::files::FileVersion& v) { v.modifiedNs += 1; }},
        {"another status-change time", [](ColumnKey&, vty::files::FileVersion& v) { v.changedNs += 1; }},
        {"another first byte", [](ColumnKey&, vty::files::FileVersion& v) { v.head[99] = static_cast<char>(v.head[99] + 1); }},
        {"fewer first bytes", [](ColumnKey&, vty::files::FileVersion& v) { v.head.chop(1); }},
        {"another data file", [](ColumnKey& k, vty::files::FileVersion&) { k.dataFile = QStringLiteral("/data/S2016.mdb"); }},
        {"another table", [](ColumnKey& k, vty::files::FileVersion&) { k.table = QStringLiteral("s2014_2"); }},
        {"another field", [](ColumnKey& k, vty::files::FileVersion&) { k.field = QStringLiteral("polint2"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColumnKey otherKey = key;
        vty::files::FileVersion now = then;
        c.change(otherKey, now);
        EXPECT_FALSE(ColumnFileReader::open(written, otherKey, now, 1000));
    }
    EXPECT_FALSE(ColumnFileReader::open(written, key, then, 4)) << "more rows than the table holds";
}
