#include "editcontext.h"

#include "daoerror.h"
#include "dbengine.h"
#include "dboptions.h"
#include "jetdialect.h"
#include "runtimeerror.h"

namespace vty::tree {

namespace {
void requireRow(bool present)
{
    if (!present)
        throw ui::RuntimeError(ui::err::SubscriptOutOfRange);
}

QString checkedName(const QString& prefix, const QString& suffix)
{
    const QString name = prefix + suffix;
    if (!services::isPlainTableSuffix(suffix))
        dao::raise(dao::err::InvalidArgument, QStringLiteral("Invalid table name: %1").arg(name), dao::source::Database);
    return dao::bracketIdentifier(name);
}
} // namespace

void TreeTypeTable::set(int treeType, TreeTypeInfo info)
{
    requireRow(treeType >= 1 && treeType <= 9);
    m_rows[treeType] = std::move(info);
    m_present[treeType] = true;
}

bool TreeTypeTable::contains(int treeType) const
{
    return treeType >= 1 && treeType <= 9 && m_present[treeType];
}

const TreeTypeInfo& TreeTypeTable::at(int treeType) const
{
    requireRow(contains(treeType));
    return m_rows[treeType];
}

QString TreeTypeTable::entryTable(int treeType) const
{
    return checkedName(QStringLiteral("tkey_"), at(treeType).table);
}

QString TreeTypeTable::assignmentTable(int treeType) const
{
    return checkedName(QStringLiteral("trel_Variable"), at(treeType).table);
}

int TreeTypeTable::studyTreeType() const
{
    for (int t = 1; t <= 9; ++t)
        if (m_present[t] && m_rows[t].isStudyTree())
            return t;
    return 0;
}

QString treeTypeName(const TreeTypeInfo& info, int uiLanguage)
{
    return uiLanguage == 0 ? info.name : info.nameEnglish;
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

const TreeTypeTable& EditContext::types() const
{
    if (!treeTypes)
        throw ui::RuntimeError(ui::err::ObjectNotSet);
    return *treeTypes;
}

} // namespace vty::tree
