#pragma once
// The tables a report can be made from, as the report dialog lists them:
// the study views of a codebook (the study trees of its view table, read as
// the report dialog reads it, or the one view "Study" of a codebook without
// options) and its category tables (the suffixes of its trel_Variable
// tables). Which list a report kind chooses from: usesStudyViews
// (reportkind.h).

#include <QStringList>

namespace vty::dao {
class Database;
}

namespace vty::printctl {

QStringList studyViews(dao::Database& database);
QStringList categoryTables(dao::Database& database);

} // namespace vty::printctl
