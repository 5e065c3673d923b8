#include "editcontext.h"

#include "daoerror.h"
#include "dbengine.h"
#include "dboptions.h"
#include "jetdialect.h"
#include "runtimeerror.h"

namespace vty::tree {

namespace {
QString checkedName(const QString& prefix, const QString& suffix)
{
    const QString name = prefix + suffix;
    if (!services::isPlainTableSuffix(suffix))
        dao::raise(dao::err::InvalidArgument, QStringLiteral("Invalid table name: %1").arg(name), dao::source::Database);
    return dao::bracketIdentifier(name);
}
} // namespace

QString EditContext::entryTable(int treeType) const
{
    return checkedName(QStringLiteral("tkey_"), types().at(treeType).table);
}

QString EditContext::assignmentTable(int treeType) const
{
    return checkedName(QStringLiteral("trel_Variable"), types().at(treeType).table);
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
