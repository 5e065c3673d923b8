#include "tablechoices.h"

#include "reportdatabase.h"

#include "dao.h"

namespace vty::printctl {

QStringList studyViews(dao::Database& database)
{
    if (!hasTableNamedExactly(database, QStringLiteral("tsys_Options")))
        return {QStringLiteral("Study")};
    const OptionRows options = readOptionRows(database);
    const auto value = [&options](const QString& name) { return optionValue(options, name); };
    QStringList views;
    const std::optional<QString> count = value(QStringLiteral("NumberOfFrmExplorers"));
    const int n = count ? count->trimmed().toInt() : 0;
    for (int d = 1; d <= n; ++d) {
        const QString prefix = QStringLiteral("frmExplorer") + QString::number(d);
        const std::optional<QString> type = value(prefix + QStringLiteral("Type"));
        if (!type || type->trimmed() != QLatin1String("1"))
            continue;
        if (const std::optional<QString> table = value(prefix + QStringLiteral("Table")))
            views << *table;
    }
    return views;
}

QStringList categoryTables(dao::Database& database)
{
    QStringList tables;
    dao::TableDefs& defs = database.tableDefs();
    for (int i = 0; i < defs.count(); ++i) {
        const QString name = defs.item(i)->name();
        if (name.startsWith(QLatin1String("trel_Variable"), Qt::CaseSensitive))
            tables << name.mid(13);
    }
    return tables;
}

bool usesStudyViews(int dialogIndex)
{
    return dialogIndex == 0 || dialogIndex == 1 || dialogIndex == 5 || dialogIndex == 10;
}

} // namespace vty::printctl
