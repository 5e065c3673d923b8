#pragma once
// What the layer's benchmarks do to a generated codebook: category trees
// added to it, and description edits committed in it.

#include "dao.h"

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace vty::bench {

// Category trees more in a generated codebook, as a crafted or grown
// codebook holds them: each its category table, its assignments and its
// stored query, written past the layer.
inline void addCategoryTrees(const QString& path, int trees)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    QString sql = QStringLiteral("BEGIN;");
    for (int tree = 1; tree <= trees; ++tree)
        sql += QStringLiteral("CREATE TABLE tkey_Extra%1(id INTEGER PRIMARY KEY, dt_Name TEXT); "
                              "CREATE TABLE trel_VariableExtra%1(fid INTEGER, fi_StudyNo TEXT, fi_VariableNo TEXT); "
                              "INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qry_Extra%1Variable', %2, "
                              "'SELECT fid, fi_StudyNo, fi_VariableNo FROM trel_VariableExtra%1');")
                   .arg(tree)
                   .arg(100000 + tree);
    sql += QStringLiteral("COMMIT;");
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// An edit of the first study's description per iteration, each its own
// commit, as the main program commits it; the database closed after.
inline void commitDescriptionEdits(benchmark::State& state, const std::shared_ptr<dao::Database>& db)
{
    const QString study = db->openRecordset(QStringLiteral("SELECT min(id_StudyNo) FROM tkey_Study"))->value(0).toString();
    int n = 0;
    for (auto _ : state)
        db->execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyDescription = ? WHERE id_StudyNo = ?"),
                    {QStringLiteral("Beschreibung %1").arg(++n), study});
    db->close();
}

} // namespace vty::bench
