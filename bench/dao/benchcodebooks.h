#pragma once
// What the layer's benchmarks do to a generated codebook: category trees
// added to it, and description edits committed in it.

#include "dao.h"

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace vty::bench {

// What each category tree more stores as its stored query
// qry_Extra<N>Variable:
// - Short: one line over its assignments;
// - Own: the codebook's own tree query over its assignments, as the sample
//   stores it for its trees (qry_TopicVariable, 1.2 KB);
// - Long: that query with computed columns and a filter, 2.7 KB;
// - ReadsAQuery: a query that reads another stored query of the tree,
//   qry_Extra<N>Assigned, the codebook's own tree query.
// With Own, Long and ReadsAQuery each tree's assignment table is made as
// the sample's trel_VariableTopic is.
enum class TreeQuery { Short, Own, Long, ReadsAQuery };

namespace detail {

// The first value `sql` reads in the open file, as text.
inline QString firstText(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    QString text;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return text;
}

// Own's text made Long: computed columns until it is 2.7 KB, and a filter.
inline QString longTreeQuery(QString own, const QString& assignments)
{
    own = own.trimmed();
    while (own.endsWith(QLatin1Char(';')))
        own.chop(1);
    const qsizetype from = own.indexOf(QStringLiteral(" FROM "));
    QString select = own.left(from);
    const QString rest = own.mid(from)
        + QStringLiteral(" WHERE (%1.fid >= 0) AND (tkey_Variable.id_VarName Like '*') AND Not IsNull(%1.fi_VariableNo) "
                         "ORDER BY %1.fi_StudyNo, tkey_Variable.dt_Position;")
              .arg(assignments);
    for (int k = 1; select.size() + rest.size() < 2700; ++k)
        select += QStringLiteral(", IIf(%1.fid = %2, UCase(Left(tkey_Variable.dt_VarLabel, %2)), Trim(tkey_Variable.id_VarName & '-' & "
                                 "%1.fi_StudyNo)) AS Extra%2")
                      .arg(assignments)
                      .arg(k);
    return select + rest;
}

inline QString quoted(QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// Runs `sql` on the open file and closes it; where it fails, the bench
// stops saying what could not be added (`what`): a bench of a codebook
// that is not as asked measures nothing.
inline void runOrStop(sqlite3* db, const QString& sql, const char* what, const QString& path)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s could not be added to %s: %s\n", what, qPrintable(path), error ? error : "");
        std::abort();
    }
    sqlite3_close(db);
}

} // namespace detail

// Category trees more in a generated codebook, as a crafted or grown
// codebook holds them: each its category table, its assignments and its
// stored query (`query`), written past the layer.
inline void addCategoryTrees(const QString& path, int trees, TreeQuery query = TreeQuery::Short)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const QString ownQuery = detail::firstText(db, "SELECT SQL FROM MSysVtyQueries WHERE Name = 'qry_TopicVariable'");
    const QString ownAssignments = detail::firstText(db, "SELECT sql FROM sqlite_master WHERE name = 'trel_VariableTopic'");
    QString sql = QStringLiteral("BEGIN;");
    for (int tree = 1; tree <= trees; ++tree) {
        const QString assignments = QStringLiteral("trel_VariableExtra%1").arg(tree);
        const QString name = QStringLiteral("qry_Extra%1Variable").arg(tree);
        const QString own = QString(ownQuery).replace(QStringLiteral("trel_VariableTopic"), assignments);
        sql += QStringLiteral("CREATE TABLE tkey_Extra%1(id INTEGER PRIMARY KEY, dt_Name TEXT); ").arg(tree);
        sql += query == TreeQuery::Short
            ? QStringLiteral("CREATE TABLE %1(fid INTEGER, fi_StudyNo TEXT, fi_VariableNo TEXT); ").arg(assignments)
            : QString(ownAssignments).replace(QStringLiteral("trel_VariableTopic"), assignments) + QStringLiteral("; ");
        const auto store = [&](const QString& queryName, const QString& text, int seq) {
            sql += QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('%1', %2, %3); ").arg(queryName).arg(seq).arg(detail::quoted(text));
        };
        switch (query) {
        case TreeQuery::Short:
            store(name, QStringLiteral("SELECT fid, fi_StudyNo, fi_VariableNo FROM %1").arg(assignments), 100000 + tree);
            break;
        case TreeQuery::Own:
            store(name, own, 100000 + tree);
            break;
        case TreeQuery::Long:
            store(name, detail::longTreeQuery(own, assignments), 100000 + tree);
            break;
        case TreeQuery::ReadsAQuery: {
            const QString assigned = QStringLiteral("qry_Extra%1Assigned").arg(tree);
            store(assigned, own, 200000 + tree);
            store(name, QStringLiteral("SELECT q.* FROM %1 AS q WHERE q.fid >= 0;").arg(assigned), 100000 + tree);
            break;
        }
        }
    }
    sql += QStringLiteral("COMMIT;");
    detail::runOrStop(db, sql, "The category trees", path);
}

// A link a generated codebook holds beside its trees, to a copy of its
// variable groups in a file of its own beside it (Linked.db, table
// VarGroups):
// - None: no link;
// - Unread: one that no tree's query reads (lnk_VarGroups);
// - Read: tkey_VarGroups itself, which the codebook's own tree query reads
//   (with Own, Long and ReadsAQuery every tree's query reads it);
// - EachTree: each category tree's assignment table more
//   (trel_VariableExtra<N>, which its query reads) a link of its own, to
//   that table moved into the linked file.
enum class TreeLink { None, Unread, Read, EachTree };

// The link `link` in a generated codebook with `trees` category trees more.
inline void addLink(const QString& path, TreeLink link, int trees = 0)
{
    if (link == TreeLink::None)
        return;
    const QString linked = path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("Linked.db");
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    QString sql = QStringLiteral("ATTACH %1 AS linked; CREATE TABLE linked.VarGroups AS SELECT * FROM tkey_VarGroups; ").arg(detail::quoted(linked));
    for (int tree = 1; link == TreeLink::EachTree && tree <= trees; ++tree)
        sql += QStringLiteral("CREATE TABLE linked.trel_VariableExtra%1 AS SELECT * FROM main.trel_VariableExtra%1; "
                              "DROP TABLE main.trel_VariableExtra%1; ")
                   .arg(tree);
    sql += QStringLiteral("DETACH linked; BEGIN; ");
    const QString connect = detail::quoted(QStringLiteral(";DATABASE=") + linked);
    for (int tree = 1; link == TreeLink::EachTree && tree <= trees; ++tree)
        sql += QStringLiteral("INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) VALUES('trel_VariableExtra%1', %2, "
                              "%3, %4, 'trel_VariableExtra%1'); ")
                   .arg(tree)
                   .arg(900000 + tree)
                   .arg(dao::dbAttachedTable)
                   .arg(connect);
    if (link == TreeLink::Unread)
        sql += QStringLiteral("INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) VALUES('lnk_VarGroups', 900000, "
                              "%1, %2, 'VarGroups'); ")
                   .arg(dao::dbAttachedTable)
                   .arg(connect);
    else if (link == TreeLink::Read)
        sql += QStringLiteral("DROP TABLE tkey_VarGroups; UPDATE MSysVtyTables SET Attributes = %1, Connect = %2, SourceTableName = "
                              "'VarGroups' WHERE Name = 'tkey_VarGroups'; ")
                   .arg(dao::dbAttachedTable)
                   .arg(connect);
    sql += QStringLiteral("COMMIT;");
    detail::runOrStop(db, sql, "The link", path);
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
