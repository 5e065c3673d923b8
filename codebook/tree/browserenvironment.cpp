#include "browserenvironment.h"

#include "dao.h"
#include "messagebox.h"

#include <QHash>
#include <map>

namespace vty::tree {

std::optional<TreeTypeDef> SimpleBrowserEnvironment::treeType(int t) const
{
    if (t < 1 || t > static_cast<int>(treeTypes.size()))
        return std::nullopt;
    return treeTypes[static_cast<size_t>(t - 1)];
}

QString SimpleBrowserEnvironment::getText(const QString& german) const
{
    if (language == 0)
        return german;
    static const QHash<QString, QString> english = {
        {QStringLiteral("Fehler"), QStringLiteral("Error")},
        {QStringLiteral("Alle "), QStringLiteral("All ")},
        {QStringLiteral("Pfad zur Datenbank"), QStringLiteral("Path to the database")},
        {QStringLiteral("nicht gefunden!"), QStringLiteral("not found!")},
        {QStringLiteral("Geben Sie in den Optionen den korrekten Pfad an."),
         QStringLiteral("Please enter the correct path in the options.")},
        {QStringLiteral("Ansicht aktualisieren..."), QStringLiteral("Updating the view...")},
    };
    return english.value(german, german);
}

void SimpleBrowserEnvironment::reportError(const QString& tag, int number, const QString& description)
{
    reports.push_back({tag, number, description});
    if (showReports)
        vty::ui::msgBox(QString::number(number) + QStringLiteral("\n") + description + QStringLiteral("\n") + tag,
                        vty::ui::vbCritical);
}

namespace {
SimpleBrowserEnvironment& defaultEnvironment()
{
    static SimpleBrowserEnvironment environment;
    return environment;
}
BrowserEnvironment* g_environment = nullptr;

QString textOf(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}
} // namespace

BrowserEnvironment& browserEnvironment()
{
    return g_environment ? *g_environment : defaultEnvironment();
}

void setBrowserEnvironment(BrowserEnvironment* environment)
{
    g_environment = environment;
}

std::vector<TreeTypeDef> readTreeTypes(vty::dao::Database& db, BrowserOptions* options)
{
    std::vector<TreeTypeDef> views;
    if (!db.tableDefs().contains(QStringLiteral("tsys_Options"))) {
        if (db.tableDefs().contains(QStringLiteral("tkey_Study")))
            views.push_back({QStringLiteral("Studien"), QStringLiteral("Study"), QStringLiteral("1"),
                             QStringLiteral("Studies"), QStringLiteral("Studienbeschreibungen"),
                             QStringLiteral("Study Descriptions")});
        return views;
    }
    std::map<int, TreeTypeDef> rows;
    auto rs = db.openRecordset(QStringLiteral("SELECT dt_OptionName, dt_OptionValue FROM tsys_Options"),
                               vty::dao::dbOpenSnapshot);
    const QString prefix = QStringLiteral("frmExplorer");
    while (!rs->eof()) {
        const QString name = textOf(rs->value(0));
        const QString value = textOf(rs->value(1));
        if (name.startsWith(prefix) && name.size() > prefix.size() && name.at(prefix.size()).isDigit()) {
            const int row = name.at(prefix.size()).digitValue();
            const QString column = name.mid(prefix.size() + 1);
            TreeTypeDef& def = rows[row];
            if (column == QLatin1String("Name")) def.name = value;
            else if (column == QLatin1String("Table")) def.table = value;
            else if (column == QLatin1String("Type")) def.type = value;
            else if (column == QLatin1String("NameEnglish")) def.nameEnglish = value;
            else if (column == QLatin1String("DescName")) def.descName = value;
            else if (column == QLatin1String("DescNameEnglish")) def.descNameEnglish = value;
        } else if (options && name == QLatin1String("ShowVarGroupInfo")) {
            options->showVarGroupInfo = value.trimmed().toInt() != 0;
        } else if (options && name == QLatin1String("VarGroupInfoName")) {
            options->varGroupInfoName = value;
        } else if (options && name == QLatin1String("VarGroupInfoNameEnglish")) {
            options->varGroupInfoNameEnglish = value;
        } else if (options && name == QLatin1String("DefaultEnglishContents")) {
            options->englishLanguage = value == QLatin1String("1");
        }
        rs->moveNext();
    }
    for (auto& [row, def] : rows) {
        if (row >= 1 && row <= 9 && !def.name.isEmpty() && !def.table.isEmpty())
            views.push_back(def);
    }
    return views;
}

} // namespace vty::tree
