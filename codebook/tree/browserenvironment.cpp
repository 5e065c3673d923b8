/*
 * Gives the tree code its surroundings: view rows, texts, error reports and the options read from
 * a database. Callers reach them through browserEnvironment(), which returns the environment last
 * set or, if there is none, a built-in simple one. The simple one works from its own fields and a
 * small fixed word list, without the text table.
 */
#include "browserenvironment.h"

#include "dao.h"
#include "messagebox.h"

#include <QHash>

namespace vty::tree {

std::optional<services::ViewRow> SimpleBrowserEnvironment::treeType(int t) const
{
    if (const services::ViewRow* row = views.find(t))
        return *row;
    return std::nullopt;
}

QString SimpleBrowserEnvironment::getText(const QString& german) const
{
    if (language == ui::Language::German)
        return german;
    // Keys must match exactly, including blanks and letter case: "Alle " gives "All ", but "Alle"
    // comes back unchanged.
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
    // Recorded whether or not a box is shown, so reports can be inspected with showReports off.
    reports.push_back({tag, number, description});
    if (showReports)
        vty::ui::msgBox(QString::number(number) + QStringLiteral("\n") + description + QStringLiteral("\n") + tag,
                        vty::ui::vbCritical);
}

namespace {
SimpleBrowserEnvironment& defaultEnvironment()
{
    // Created on first use and kept until the program ends, so its views, language and reports are
    // shared by all who use the default.
    static SimpleBrowserEnvironment environment;
    return environment;
}
BrowserEnvironment* g_environment = nullptr;

} // namespace

BrowserEnvironment& browserEnvironment()
{
    return g_environment ? *g_environment : defaultEnvironment();
}

void setBrowserEnvironment(BrowserEnvironment* environment)
{
    // Only the pointer is kept: the caller still owns the object and must reset this, for instance
    // with null for the default, before destroying it.
    g_environment = environment;
}

services::CViewTable readViewTable(vty::dao::Database& db, BrowserOptions* options)
{
    const services::DatabaseOptionsResult read = services::readDatabaseOptions(db);
    // Options may be null when only the views are wanted.
    if (options) {
        options->showVarGroupInfo = read.options.ShowVarGroupInfo;
        options->varGroupInfoName = read.options.VarGroupInfoName;
        options->varGroupInfoNameEnglish = read.options.VarGroupInfoNameEnglish;
        // englishLanguage keeps its former value when the database does not state one.
        if (read.englishContents)
            options->englishLanguage = *read.englishContents;
    }
    return read.views;
}

} // namespace vty::tree
