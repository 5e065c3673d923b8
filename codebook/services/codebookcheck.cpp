/*
 * Judges a database by its table names alone: one match with either name, in any letter case, is
 * enough, so an empty list is no codebook.
 */
#include "codebookcheck.h"

#include "texttable.h"

#include <algorithm>

namespace vty::services {

bool isCodebookTableList(const QStringList& tables)
{
    return std::any_of(tables.begin(), tables.end(), [](const QString& name) {
        return name.compare(QLatin1String("tsys_Options"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("tkey_Study"), Qt::CaseInsensitive) == 0;
    });
}

QString notACodebookText(const QString& fileName)
{
    return GetText(QStringLiteral("Die Datei %1 ist keine Codebook-Datenbank und wird nicht geöffnet.")).arg(fileName);
}

} // namespace vty::services
