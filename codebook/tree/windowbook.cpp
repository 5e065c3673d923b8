/*
 * Counts open windows per tree type and builds the captions, tree titles and list columns of the
 * browser and description windows. The two counter sets live in function statics, so every caller
 * of an accessor shares the same one. The other functions keep no state and work from their
 * arguments alone; the instance number in a caption is the one the caller passes in.
 */
#include "windowbook.h"

#include "language.h"

namespace vty::tree {

bool WindowCounts::add(int t)
{
    if (t < 1 || t > 9)
        return false;
    // Tree types start at 1 and the array at 0, so type 1 is kept in slot 0 and type 9 in slot 8.
    ++m_counts[static_cast<size_t>(t - 1)];
    return true;
}

bool WindowCounts::subtract(int t)
{
    if (t < 1 || t > 9)
        return false;
    // There is no floor at zero: a call must match an earlier add, or the count goes negative.
    --m_counts[static_cast<size_t>(t - 1)];
    return true;
}

int WindowCounts::count(int t) const
{
    return t < 1 || t > 9 ? 0 : m_counts[static_cast<size_t>(t - 1)];
}

WindowCounts& browserWindowCount()
{
    static WindowCounts counts;
    return counts;
}

WindowCounts& descriptionWindowCount()
{
    static WindowCounts counts;
    return counts;
}

int nextInstanceNumber(const std::vector<QString>& openTags)
{
    int next = 1;
    for (const QString& tag : openTags) {
        const int number = tag.trimmed().toInt();
        // Gaps are not filled: tags "1" and "4" give 5, not 2. A text that is no number converts
        // to 0 and never raises the result.
        if (number >= next)
            next = number + 1;
    }
    return next;
}

BrowserTitles browserTitles(const BrowserEnvironment& env, const services::ViewRow& def, int instance, bool englishTree)
{
    BrowserTitles titles;
    const QString number = QString::number(instance);
    if (env.uiLanguage() == ui::Language::German) {
        titles.caption = def.name + QLatin1Char(' ') + number;
        titles.treeTitle = env.getText(QStringLiteral("Alle ")) + def.name +
                           (englishTree ? QStringLiteral(" (Englisch)") : QStringLiteral(" (Originalsprache)"));
    } else {
        titles.caption = def.nameEnglish + QLatin1Char(' ') + number;
        titles.treeTitle = env.getText(QStringLiteral("All ")) + def.nameEnglish +
                           (englishTree ? QStringLiteral(" (English)") : QStringLiteral(" (Original Language)"));
    }
    return titles;
}

QString descriptionCaption(ui::Language uiLanguage, const services::ViewRow& def, int instance)
{
    return def.descCaption(uiLanguage) + QLatin1Char(' ') + QString::number(instance);
}

QString databaseDescriptionCaption(ui::Language uiLanguage)
{
    return ui::byLanguage(uiLanguage, QStringLiteral("Database Description"), QStringLiteral("Datenbankbeschreibung"));
}

std::vector<ListColumn> listColumns(const BrowserOptions& options, bool englishTree, ui::Language uiLanguage)
{
    const bool en = uiLanguage == ui::Language::English;
    std::vector<ListColumn> columns;
    columns.push_back({QStringLiteral("VN"), QStringLiteral("Variable"), 850});
    columns.push_back({QStringLiteral("SN"), en ? QStringLiteral("Study") : QStringLiteral("Studie"), 850});
    // This optional column shifts the ones after it: "SY" is at index 2 without it and at 3 with
    // it. Look columns up by key rather than by position.
    if (options.showVarGroupInfo)
        columns.push_back({QStringLiteral("WE"), en ? options.varGroupInfoNameEnglish : options.varGroupInfoName, 850});
    columns.push_back({QStringLiteral("SY"), en ? QStringLiteral("Year") : QStringLiteral("Jahr"), 850});
    // Both label columns are built once and only their order depends on the tree. The key stays
    // with its content, so "EL" is the English label in either place.
    const ListColumn english{QStringLiteral("EL"), en ? QStringLiteral("Label (English)") : QStringLiteral("Label (Englisch)"), 4000};
    const ListColumn original{QStringLiteral("VL"),
                              en ? QStringLiteral("Label (Original Language)") : QStringLiteral("Label (Originalsprache)"), 4000};
    if (englishTree) {
        columns.push_back(english);
        columns.push_back(original);
    } else {
        columns.push_back(original);
        columns.push_back(english);
    }
    return columns;
}

} // namespace vty::tree
