/*
 * Builds both lists in the order the codebook yields them, one by filtering view rows, the other
 * by table name prefix.
 */
#include "tablechoices.h"

#include "dao.h"
#include "viewtable.h"

namespace vty::printctl {

QStringList studyViews(dao::Database& database)
{
    // The view table as the report dialog reads it (codebookdb::ViewReading).
    const codebookdb::ViewTableRead read = codebookdb::readViewTable(database, codebookdb::ViewReading::ReportDialog);
    QStringList views;
    for (const codebookdb::ViewRow& view : read.views.rows())
        if (view.isStudyTree())
            views << view.table;
    return views;
}

QStringList categoryTables(dao::Database& database)
{
    QStringList tables;
    for (const QString& name : database.tableDefs().names()) {
        // The prefix is 13 characters long, so trel_VariableTopic gives "Topic"; the bare prefix
        // gives an empty entry.
        if (name.startsWith(QLatin1String("trel_Variable"), Qt::CaseSensitive))
            tables << name.mid(13);
    }
    return tables;
}

} // namespace vty::printctl
