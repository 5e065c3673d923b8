/*
 * Turns what the shared view table reader returns into one result: options, views, the
 * English-contents setting and sentences about rows it could not use. The read and default
 * functions pass through resultOf; the empty result skips it. Reading leaves the session's
 * codebook untouched: databaseOptions and viewTable are the references through which its own
 * values are reached and changed.
 */
#include "dboptions.h"

#include "codebooksession.h"

#include "texttable.h"

namespace vty::services {

DatabaseOptions& databaseOptions()
{
    return session().codebook().options;
}

CViewTable& viewTable()
{
    return session().codebook().views;
}

namespace {

// The main program's reading, with what it passed over in words for the user.
DatabaseOptionsResult resultOf(const codebookdb::ViewTableRead& read)
{
    DatabaseOptionsResult result{read.options, read.views, read.englishContents, {}};
    if (read.unnamedRows > 0)
        result.problems << GetText(QStringLiteral("%1 Zeile(n) ohne Namen in der Optionentabelle wurden übergangen."))
                               .arg(read.unnamedRows);
    // Each refused view gets its own sentence. Both texts go into one arg call, so a "%2" inside a
    // view name is not replaced.
    for (const ViewRow& view : read.refusedViews)
        result.problems << GetText(QStringLiteral("Die Ansicht „%1“ wird nicht angezeigt: ihr Tabellenname „%2“ "
                                                  "darf nur Buchstaben, Ziffern und Unterstriche enthalten."))
                               .arg(view.name, view.table);
    return result;
}

} // namespace

DatabaseOptionsResult readDatabaseOptions(const std::vector<OptionRow>& rows)
{
    return resultOf(codebookdb::readViewTable(rows, codebookdb::ViewReading::MainProgram));
}

DatabaseOptionsResult defaultDatabaseOptions() { return resultOf(codebookdb::defaultViewTable()); }

DatabaseOptionsResult emptyDatabaseOptions() { return {}; }

DatabaseOptionsResult readDatabaseOptions(vty::dao::Database& database)
{
    return resultOf(codebookdb::readViewTable(database, codebookdb::ViewReading::MainProgram));
}

} // namespace vty::services
