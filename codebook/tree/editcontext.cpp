/*
 * Turns the pointers of an EditContext into usable references and builds the table names that tree
 * edits put into their SQL. A missing database or view table raises an object-not-set error, while
 * a missing workspace falls back to the engine's own. Both table names pass through checkedSuffix
 * before they are bracketed.
 */
#include "editcontext.h"

#include "daoerror.h"
#include "dbengine.h"
#include "dboptions.h"
#include "jetdialect.h"
#include "runtimeerror.h"

namespace vty::tree {

namespace {
// The suffix; 3001 naming the table ‹prefix› + suffix when it cannot be part of one.
QString checkedSuffix(const QString& prefix, const QString& suffix)
{
    // A table name cannot be bound as a parameter, so the suffix is checked before it becomes part
    // of SQL text.
    if (!services::isPlainTableSuffix(suffix))
        dao::raise(dao::err::InvalidArgument, QStringLiteral("Invalid table name: %1").arg(prefix + suffix), dao::source::Database);
    return suffix;
}
} // namespace

QString EditContext::tableSuffix(int treeType) const
{
    return checkedSuffix(QStringLiteral("tkey_"), types().at(treeType).table);
}

QString EditContext::entryTable(int treeType) const
{
    return dao::bracketIdentifier(QStringLiteral("tkey_") + tableSuffix(treeType));
}

QString EditContext::assignmentTable(int treeType) const
{
    const QString prefix = QStringLiteral("trel_Variable");
    return dao::bracketIdentifier(prefix + checkedSuffix(prefix, types().at(treeType).table));
}

dao::Database& EditContext::db() const
{
    if (!database)
        throw ui::RuntimeError(ui::err::ObjectNotSet);
    return *database;
}

dao::Workspace& EditContext::ws() const
{
    return workspace ? *workspace : dao::DBEngine::instance().workspace();
}

const services::CViewTable& EditContext::types() const
{
    if (!views)
        throw ui::RuntimeError(ui::err::ObjectNotSet);
    return *views;
}

} // namespace vty::tree
