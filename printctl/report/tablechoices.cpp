#include "tablechoices.h"

#include "reportdatabase.h"

#include "dao.h"

namespace vty::printctl {

namespace {

bool hasTableNamedExactly(dao::Database& database, const QString& name)
{
    dao::TableDefs& tables = database.tableDefs();
    for (int i = 0; i < tables.count(); ++i) {
        if (tables.item(i)->name() == name)
            return true;
    }
    return false;
}

} // namespace

QStringList studyViews(dao::Database& database)
{
    if (!hasTableNamedExactly(database, QStringLiteral("tsys_Options")))
        return {QStringLiteral("Study")};
    std::vector<std::pair<QString, QString>> options;
    RecordsetPtr rows = database.openRecordset(QStringLiteral("tsys_Options"), dao::dbOpenSnapshot);
    while (!rows->eof()) {
        options.emplace_back(Tcf(*rows, QStringLiteral("dt_OptionName")), Tcf(*rows, QStringLiteral("dt_OptionValue")));
        rows->moveNext();
    }
    rows->close();
    const auto value = [&options](const QString& name) -> std::optional<QString> {
        for (const auto& [optionName, optionValue] : options) {
            if (optionName.compare(name, Qt::CaseInsensitive) == 0)
                return optionValue;
        }
        return std::nullopt;
    };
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
