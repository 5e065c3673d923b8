// A disk that fails in the middle of the layer's transactions, at every call
// in turn: it fills up (writes and syncs fail from then on), or one read,
// open, lock, write or sync fails, for good or only once. Afterwards the
// workspace's depth matches SQLite's, the file holds all of the work or none
// of it (or, where a caller skipped a failed step, exactly the steps that
// reported success), and the program can go on with the next transaction.
#include "failingdisk.h"
#include "fixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vty::dao;
using vty::test::DiskFault;
using vty::test::FailingDisk;
using vty::test::FailingDiskScope;
using vty::test::FileCall;

namespace {

struct FaultCase {
    const char* name;
    DiskFault fault; // callsBeforeFailure is set by each run
    // What the runs must meet, so that the rules are tried where they matter:
    int leastFailedEdits;         // edits the fault stopped before one went through
    bool refusesCommits;          // some outermost commit is refused
    bool losesTransactionMidway;  // SQLite gives up a transaction, the steps after it work
};

// The faults SQLite's own fault-injection tests use: a disk that fills up,
// and one kind of call that fails for good or once, after which it works.
// Only a journal's opening can fail inside a transaction, and SQLite undoes
// just the statement then: no commit is refused.
const FaultCase kFaults[] = {
    {"FullDisk", {FileCall::Write | FileCall::Sync, 0, false, 0}, 4, true, false},
    {"WriteOnce", {FileCall::Write, 0, true, 0}, 4, true, true},
    {"SyncOnce", {FileCall::Sync, 0, true, 0}, 3, true, false},
    {"Read", {FileCall::Read, 0, false, 0}, 4, true, false},
    {"ReadOnce", {FileCall::Read, 0, true, 0}, 2, true, true},
    {"Open", {FileCall::Open, 0, false, 0}, 1, false, false},
    {"OpenOnce", {FileCall::Open, 0, true, 0}, 1, false, false},
    {"Lock", {FileCall::Lock, 0, false, 0}, 3, true, false},
    {"LockOnce", {FileCall::Lock, 0, true, 0}, 3, true, true},
};

void PrintTo(const FaultCase& fault, std::ostream* out)
{
    *out << fault.name;
}

std::string faultName(const ::testing::TestParamInfo<FaultCase>& info)
{
    return info.param.name;
}

DiskFault afterCalls(DiskFault fault, int calls)
{
    fault.callsBeforeFailure = calls;
    return fault;
}

// The rows of the tables the tests change, read by a connection of its own.
QStringList snapshot(const QString& path)
{
    QStringList lines;
    sqlite3* db = nullptr;
    // Read-write, as the next start of the program would open it: a journal
    // left behind is rolled back first.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open")};
    }
    for (const char* sql : {"PRAGMA integrity_check", "SELECT id, fid, dt_Name FROM tkey_Topic ORDER BY id",
                            "SELECT fid, fi_StudyNo, fi_VariableNo FROM trel_VariableTopic ORDER BY rowid",
                            "SELECT id_StudyNo, dt_StudyTitle FROM tkey_Study ORDER BY id_StudyNo",
                            "SELECT count(*) FROM tkey_Value"}) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
            lines << cells.join(QLatin1Char('|'));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return lines;
}

// One edit of several statements in two nested levels: action queries, a
// new row and a changed row through recordsets.
void edit(Database& db, Workspace& ws)
{
    ws.beginTrans();
    db.execute(QStringLiteral("UPDATE tkey_Topic SET dt_Name = dt_Name & '!'"));
    ws.beginTrans();
    auto assignments = db.openRecordset(QStringLiteral("trel_VariableTopic"));
    assignments->addNew();
    assignments->setValue(QStringLiteral("fid"), 3);
    assignments->setValue(QStringLiteral("fi_StudyNo"), QStringLiteral("QK2000"));
    assignments->setValue(QStringLiteral("fi_VariableNo"), QStringLiteral("V1"));
    assignments->update();
    auto study = db.openRecordset(QStringLiteral("SELECT * FROM tkey_Study WHERE id_StudyNo = 'QK1919'"));
    study->edit();
    study->setValue(QStringLiteral("dt_StudyTitle"), QStringLiteral("Bärenstudie (neu)"));
    study->update();
    ws.commitTrans();
    db.execute(QStringLiteral("DELETE FROM tkey_Value WHERE dt_Value IS NULL"));
    ws.commitTrans();
}

// Step n of a transaction of skipped steps: the first steps write to tables
// of their own, so that a fault can strike a step after others reported
// success; each leaves its name where snapshot() shows it.
QString stepStatement(int step)
{
    switch (step % 3) {
    case 1:
        return QStringLiteral("INSERT INTO tkey_Topic(fid, [order], dt_Name) VALUES(1, 9, ?)");
    case 2:
        return QStringLiteral("INSERT INTO trel_VariableTopic(fid, fi_StudyNo, fi_VariableNo) VALUES(3, 'QK2000', ?)");
    default: // a study of its own each time
        return QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = ? WHERE id_StudyNo = '%1'")
            .arg(step == 3 ? QLatin1String("QK1919") : QLatin1String("QK2000"));
    }
}

bool isDiskFailure(int number)
{
    return number == err::DiskFull || number == err::DiskError;
}

} // namespace

// One write transaction on a plain SQLite connection: it takes locks, reads
// the header, opens the journal, writes and syncs. SQLite's extended result.
int writeTransaction(sqlite3* db, int value)
{
    const QByteArray sql = QStringLiteral("BEGIN; INSERT INTO t VALUES(%1); COMMIT").arg(value).toUtf8();
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return SQLITE_OK;
    const int code = sqlite3_extended_errcode(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
}

TEST(FailingDiskStandIn, FailsTheCallsItNamesOnceOrForGood)
{
    FailingDisk::instance(); // before the connection is opened
    struct Case {
        unsigned calls;
        int errorCode; // 0: the call's own failure
        int expected;
    };
    const Case cases[] = {
        {FileCall::Open, 0, SQLITE_CANTOPEN},     {FileCall::Read, 0, SQLITE_IOERR_READ},
        {FileCall::Write, 0, SQLITE_FULL},        {FileCall::Sync, 0, SQLITE_IOERR_FSYNC},
        {FileCall::Lock, 0, SQLITE_IOERR_LOCK},   {FileCall::Write, SQLITE_IOERR_WRITE, SQLITE_IOERR_WRITE},
    };
    const QString path = fixture::folder(QStringLiteral("faileddisk_standin")) + QStringLiteral("/plain.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_extended_result_codes(db, 1);
    int value = 0;
    for (const Case& c : cases) {
        for (const bool transient : {true, false}) {
            SCOPED_TRACE(testing::Message() << "calls " << c.calls << (transient ? " once" : " for good"));
            {
                FailingDiskScope disk(DiskFault{c.calls, 0, transient, c.errorCode});
                EXPECT_EQ(writeTransaction(db, ++value), c.expected);
                EXPECT_TRUE(FailingDisk::instance().failed());
                const int again = writeTransaction(db, ++value);
                if (transient)
                    EXPECT_EQ(again, SQLITE_OK);
                else
                    EXPECT_NE(again, SQLITE_OK);
            }
            // Disarmed, the disk works.
            EXPECT_EQ(writeTransaction(db, ++value), SQLITE_OK);
        }
    }
    sqlite3_close(db);
}

class FailingDiskTransactions : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { FailingDisk::instance(); } // before the codebook is opened
    QString folderName(const char* test) const { return QStringLiteral("faileddisk_%1_%2").arg(QLatin1String(test), QLatin1String(GetParam().name)); }
};

TEST_P(FailingDiskTransactions, EndCompleteOrNotAtAll)
{
    auto db = fixture::codebook(folderName("all"));
    const QString path = db->name();
    Workspace& ws = DBEngine::instance().workspace();
    const QStringList before = snapshot(path);

    // The same edit on a copy, with a sound disk, gives the complete result.
    const QString referencePath = path + QStringLiteral(".reference");
    ASSERT_TRUE(QFile::copy(path, referencePath));
    {
        auto reference = DBEngine::instance().openDatabase(referencePath);
        edit(*reference, ws);
        reference->close();
    }
    const QStringList complete = snapshot(referencePath);
    ASSERT_NE(complete, before);

    int failures = 0;
    bool committed = false;
    for (int calls = 0; calls < 400 && !committed; ++calls) {
        {
            FailingDiskScope disk(afterCalls(GetParam().fault, calls));
            try {
                edit(*db, ws);
                committed = true;
            } catch (const DaoError& e) {
                ++failures;
                EXPECT_TRUE(isDiskFailure(e.number())) << "after " << calls << " calls: " << e.what();
                // What a caller does: every level still open is rolled back.
                while (ws.transactionDepth() > 0)
                    ws.rollback();
            }
        }
        EXPECT_EQ(ws.transactionDepth(), 0) << calls;
        EXPECT_EQ(db->transactionDepth(), 0) << calls;
        // The program goes on reading, which also finishes a rollback that
        // the full disk refused.
        EXPECT_EQ(fixture::errorOf([&] { db->openRecordset(QStringLiteral("SELECT count(*) FROM tkey_Topic")); }), 0) << calls;
        EXPECT_EQ(snapshot(path), committed ? complete : before) << "after " << calls << " calls";
    }
    EXPECT_TRUE(committed);
    EXPECT_GE(failures, GetParam().leastFailedEdits);
    // The program goes on: the next transaction on the same connection works.
    ws.beginTrans();
    db->execute(QStringLiteral("INSERT INTO tkey_Topic(fid, [order], dt_Name) VALUES(1, 9, 'danach')"));
    ws.commitTrans();
    EXPECT_TRUE(snapshot(path).join(QLatin1Char('\n')).contains(QStringLiteral("danach")));
    db->close();
}

TEST_P(FailingDiskTransactions, SkippedStepsNeverLeaveHalfATransaction)
{
    // A caller that skips a failed step and goes on (the error box's Ignore)
    // gets either exactly the steps that reported success, or, when SQLite
    // gave up the whole transaction, a commit that fails and leaves nothing.
    // After a fault that strikes once, the steps after the failed one work:
    // what they wrote must not reach the file without what went before.
    auto db = fixture::codebook(folderName("skip"));
    const QString path = db->name();
    Workspace& ws = DBEngine::instance().workspace();
    const QStringList before = snapshot(path);
    int refusedCommits = 0;
    int refusedAfterLaterSteps = 0; // a step failed, later ones worked, the commit was refused
    for (int calls = 0; calls < 60; ++calls) {
        QStringList reported;
        bool outerCommitted = false;
        bool stepFailed = false;
        bool laterStepWorked = false;
        {
            FailingDiskScope disk(afterCalls(GetParam().fault, calls));
            try {
                ws.beginTrans();
                for (int step = 1; step <= 6; ++step) {
                    try {
                        ws.beginTrans();
                        const QString name = QStringLiteral("step %1/%2").arg(calls).arg(step);
                        db->execute(stepStatement(step), {name});
                        ws.commitTrans();
                        reported << name;
                        laterStepWorked = stepFailed;
                    } catch (const DaoError& e) {
                        EXPECT_TRUE(isDiskFailure(e.number())) << e.what();
                        stepFailed = true;
                        if (ws.transactionDepth() > 1)
                            ws.rollback();
                    }
                }
                ws.commitTrans();
                outerCommitted = true;
            } catch (const DaoError& e) {
                EXPECT_TRUE(isDiskFailure(e.number())) << e.what();
                ++refusedCommits;
                if (laterStepWorked)
                    ++refusedAfterLaterSteps;
                while (ws.transactionDepth() > 0)
                    ws.rollback();
            }
        }
        EXPECT_EQ(ws.transactionDepth(), 0);
        EXPECT_EQ(db->transactionDepth(), 0);
        EXPECT_EQ(fixture::errorOf([&] { db->openRecordset(QStringLiteral("SELECT count(*) FROM tkey_Topic")); }), 0) << calls;
        const QStringList rows = snapshot(path);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.front(), QStringLiteral("ok")) << calls;
        const QString all = rows.join(QLatin1Char('\n'));
        for (int step = 1; step <= 6; ++step) {
            const QString name = QStringLiteral("step %1/%2").arg(calls).arg(step);
            EXPECT_EQ(all.contains(name), outerCommitted && reported.contains(name)) << name.toStdString();
        }
    }
    EXPECT_EQ(refusedCommits > 0, GetParam().refusesCommits) << refusedCommits;
    EXPECT_EQ(refusedAfterLaterSteps > 0, GetParam().losesTransactionMidway) << refusedAfterLaterSteps;
    EXPECT_NE(snapshot(path), before);
    db->close();
}

INSTANTIATE_TEST_SUITE_P(Faults, FailingDiskTransactions, ::testing::ValuesIn(kFaults), faultName);
