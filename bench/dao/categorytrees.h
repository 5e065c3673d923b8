#pragma once
// Category trees more in a generated codebook, as a crafted or grown
// codebook holds them: each its category table, its assignments and its
// stored query, written past the layer.

#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace vty::bench {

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

} // namespace vty::bench
