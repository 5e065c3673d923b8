// A disk that fills up in the middle of the layer's transactions, at every
// write and sync in turn: afterwards the workspace's depth matches SQLite's,
// the file holds all of the work or none of it (or, where a caller skipped a
// failed step, exactly the steps that reported success), and the program can
// go on with the next transaction.
#include "failingdisk.h"
#include "fixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vty::dao;
using vty::test::FailingDisk;
using vty::test::FailingDiskScope;

namespace {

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

bool isDiskFailure(int number)
{
    return number == err::DiskFull || number == err::DiskError;
}

} // namespace

TEST(FailingDisk, TransactionsEndCompleteOrNotAtAll)
{
    FailingDisk::instance();
    auto db = fixture::codebook(QStringLiteral("faileddisk_all"));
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
            FailingDiskScope disk(calls);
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
    EXPECT_GT(failures, 3);
    // The program goes on: the next transaction on the same connection works.
    ws.beginTrans();
    db->execute(QStringLiteral("INSERT INTO tkey_Topic(fid, [order], dt_Name) VALUES(1, 9, 'danach')"));
    ws.commitTrans();
    EXPECT_TRUE(snapshot(path).join(QLatin1Char('\n')).contains(QStringLiteral("danach")));
    db->close();
}

TEST(FailingDisk, SkippedStepsNeverLeaveHalfATransaction)
{
    // A caller that skips a failed step and goes on (the error box's Ignore)
    // gets either exactly the steps that reported success, or, when SQLite
    // gave up the whole transaction, a commit that fails and leaves nothing.
    FailingDisk::instance();
    auto db = fixture::codebook(QStringLiteral("faileddisk_skip"));
    const QString path = db->name();
    Workspace& ws = DBEngine::instance().workspace();
    const QStringList before = snapshot(path);
    int refusedCommits = 0;
    for (int calls = 0; calls < 60; ++calls) {
        QStringList reported;
        bool outerCommitted = false;
        {
            FailingDiskScope disk(calls);
            try {
                ws.beginTrans();
                for (int step = 1; step <= 6; ++step) {
                    try {
                        ws.beginTrans();
                        const QString name = QStringLiteral("step %1/%2").arg(calls).arg(step);
                        db->execute(QStringLiteral("INSERT INTO tkey_Topic(fid, [order], dt_Name) VALUES(1, ?, ?)"), {step, name});
                        ws.commitTrans();
                        reported << name;
                    } catch (const DaoError& e) {
                        EXPECT_TRUE(isDiskFailure(e.number())) << e.what();
                        if (ws.transactionDepth() > 1)
                            ws.rollback();
                    }
                }
                ws.commitTrans();
                outerCommitted = true;
            } catch (const DaoError& e) {
                EXPECT_TRUE(isDiskFailure(e.number())) << e.what();
                ++refusedCommits;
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
    EXPECT_GT(refusedCommits, 0);
    EXPECT_NE(snapshot(path), before);
    db->close();
}
