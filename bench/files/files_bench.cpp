// A line of "Sql.log" or "Analysis.log" as the program appends it: through
// the check of every file the program writes (cappedlog.h), while a
// codebook in write-ahead-log mode is open through the database layer (its
// file, -wal and -shm held by SQLite), against the same line appended as a
// capped log was before any write was checked (its size looked at for the
// cap, the file opened through Qt to append, written and flushed). The two
// run in turn within the benchmark, each into a log of its own, so that a
// machine's drift weighs on both alike; the counters give each one's time
// per line and the checked line's over the unchecked one's.
#include "cappedlog.h"
#include "dao.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The codebook, open through the layer with its log's frames read.
std::shared_ptr<vty::dao::Database> openCodebook()
{
    const QString path = folder().path() + QStringLiteral("/C.trvx");
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE t(a TEXT); INSERT INTO t VALUES('x');", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    auto db = vty::dao::DBEngine::instance().openDatabase(path);
    db->execute(QStringLiteral("UPDATE t SET a = 'y'"));
    db->openRecordset(QStringLiteral("SELECT a FROM t"));
    return db;
}

// A line appended to a capped log without any check.
bool appendUnchecked(const QString& path, const QByteArray& line, qint64 capBytes)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() > 0 && info.size() + line.size() > capBytes)
        return false; // never here: the benchmark's logs have no cap
    QFile log(path);
    return log.open(QIODevice::WriteOnly | QIODevice::Append) && log.write(line) == line.size() && log.flush();
}

void BM_LogLine_CheckedAndUnchecked(benchmark::State& state)
{
    static const std::shared_ptr<vty::dao::Database> codebook = openCodebook();
    const QString checkedLog = folder().path() + QStringLiteral("/Sql.log");
    const QString uncheckedLog = folder().path() + QStringLiteral("/Unchecked.log");
    const QByteArray line("2024-05-01 12:00:00  SELECT dt_VarLabel FROM tkey_Variable WHERE id_VarName = 'V5'\r\n");
    // No rotation: the line's cost alone.
    constexpr qint64 kNoCap = qint64(1) << 40;
    using Clock = std::chrono::steady_clock;
    Clock::duration checked{};
    Clock::duration unchecked{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool appended = vty::files::appendToCappedLog(checkedLog, line, kNoCap);
        const Clock::time_point between = Clock::now();
        const bool plain = appendUnchecked(uncheckedLog, line, kNoCap);
        const Clock::time_point end = Clock::now();
        if (!appended || !plain) {
            state.SkipWithError("a line was not written");
            break;
        }
        checked += between - start;
        unchecked += end - between;
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
    }
    const auto perLine = [&state](Clock::duration total) {
        return benchmark::Counter(std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(state.iterations()));
    };
    state.counters["checked_us"] = perLine(checked);
    state.counters["unchecked_us"] = perLine(unchecked);
    state.counters["checked_per_unchecked"] =
        unchecked.count() > 0 ? std::chrono::duration<double>(checked) / std::chrono::duration<double>(unchecked) : 0;
    QFile::remove(checkedLog);
    QFile::remove(uncheckedLog);
}

} // namespace

BENCHMARK(BM_LogLine_CheckedAndUnchecked)->Unit(benchmark::kMicrosecond)->UseManualTime();
