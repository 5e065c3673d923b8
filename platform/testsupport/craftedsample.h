#pragma once
// Crafted codebooks made from the sample codebook of the resource folder:
// a copy of the sample (with its show cards and survey data) in a scratch
// folder, changed by SQL run on the file directly, as a user's crafted file
// was made. The program then opens it like any codebook.
#include <QString>

#include <vector>

namespace vty::test {

// Runs SQL on a database file directly; a failure fails the test.
void craft(const QString& databaseFile, const QString& sql);

// A copy of the sample's folder in the scratch folder `name`, with `sql`
// run on its codebook; the codebook's path. A missing sample is a failure.
QString craftedSample(const QString& name, const QString& sql);

// Each of the database layer's catalogue tables (as a file spells it) with
// each of its columns cut, and the SQL that cuts it from a file: the
// table made again as a plain table of the other columns.
struct CutColumn {
    QString table;
    QString column;
    QString sql;
};
std::vector<CutColumn> catalogueTablesWithoutAColumn();

} // namespace vty::test
