#pragma once
// The database options and the view table of the open codebook database,
// read from its options table `tsys_Options` (name/value rows).
#include "viewtable.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace vty::dao {
class Database;
}

namespace vty::services {

// The view table and the database options are read by the one reader of
// shared/codebookdb (viewtable.h); the program keeps them here.
using codebookdb::CViewTable;
using codebookdb::DatabaseOptions;
using codebookdb::isPlainTableSuffix;
using codebookdb::leadingNumber;
using codebookdb::OptionRow;
using codebookdb::ViewRow;

// The database options and the view table of the codebook the session in
// force holds (their defaults and no views while none is open).
DatabaseOptions& databaseOptions();
CViewTable& viewTable();

// What reading an options table gives.
struct DatabaseOptionsResult {
    DatabaseOptions options;
    CViewTable views;
    // The English-contents setting of the database; nullopt leaves the
    // user's option as it is.
    std::optional<bool> englishContents;
    // Rows that could not be used, in words for the user.
    QStringList problems;
};

// Reads the rows of an options table. Every database option and the view
// table start from their defaults, whatever was read before, and the rows
// are applied in a fixed order that does not depend on how they are sorted.
DatabaseOptionsResult readDatabaseOptions(const std::vector<OptionRow>& rows);

// The options of a database that has a study table but no options table:
// one view "Studien"/"Studies" on the table "Study".
DatabaseOptionsResult defaultDatabaseOptions();

// The options of a file that has neither table: no views.
DatabaseOptionsResult emptyDatabaseOptions();

// Reads the options of a codebook as the database layer gives them: its
// options table, the one study view of a file that has a study table and
// no options table, or no views at all. A failing query raises the layer's
// error. For tools, benchmarks and tests that work without the program's
// database object.
DatabaseOptionsResult readDatabaseOptions(vty::dao::Database& database);

} // namespace vty::services
