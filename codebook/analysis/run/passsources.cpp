#include "passsources.h"

#include "dao.h"
#include "readsession.h"

namespace vty::analysis {

void PassSources::chooseSource(PreparedPass& prepared, bool cached)
{
    prepared.columns.reset();
    prepared.columnSource.reset();
    if (cached)
        findColumns(prepared);
    if (!prepared.columns && !prepared.columnSource)
        linkTables(prepared.plan, prepared.study, prepared.dataFolder);
}

void PassSources::linkTables(const PassPlan& plan, const QString& study, const QString& folder)
{
    for (const QString& table : plan.tables)
        link(table, study, folder);
    for (const QString& table : plan.baseTables) {
        const QString tableStudy = studyOfTable(table);
        if (!tableStudy.isEmpty() && !m_s.session().hasObject(table))
            link(table, tableStudy, folder);
    }
}

void PassSources::link(const QString& table, const QString& study, const QString& folder)
{
    const auto file = dataFileFor(table, study, folder, m_s.exists);
    if (!file)
        return; // a name that cannot be a file's: the read names the table
    try {
        m_s.session().link(table, *file);
        noteDataFile(*file);
    } catch (const dao::DaoError& e) {
        // A data file without the table: the read names it.
        if (e.number() != dao::err::ObjectNotFound)
            throw;
    }
}

void PassSources::noteDataFile(const QString& file)
{
    if (!m_s.dataFiles.contains(file))
        m_s.dataFiles.append(file);
}

void PassSources::findColumns(PreparedPass& prepared)
{
    const auto& whole = prepared.plan.wholeTable;
    if (!whole || !m_s.c.columns)
        return;
    if (const auto file = dataFileFor(whole->table, prepared.study, prepared.dataFolder, m_s.exists)) {
        prepared.columns = m_s.c.columns->open(*file, whole->table, whole->fields);
        if (!prepared.columns)
            prepared.columnSource = *file;
        noteDataFile(*file); // the cache holds this file's columns: the result is still read from it
    }
}

} // namespace vty::analysis
