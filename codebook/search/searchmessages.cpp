/*
 * Builds the shared message texts and runs window steps under one error policy. A failing step is
 * turned into an error number, which selects either the database-path message or the standard
 * error box with its choices. Both ways of ending the procedure put the mouse pointer back to its
 * default.
 */
#include "searchmessages.h"

#include "browserenvironment.h"
#include "dao.h"
#include "errhandler.h"
#include "messagebox.h"
#include "runtimeerror.h"
#include "searchpasses.h"
#include "waitcursor.h"

namespace vty::search {

QString databasePathMessage(const vty::tree::BrowserEnvironment& env)
{
    const vty::tree::BrowserOptions options = env.options();
    return env.getText(QStringLiteral("Pfad zur Datenbank %1 nicht gefunden!"))
               .arg(options.databasePath + QLatin1Char('\\') + options.databaseName)
        + QStringLiteral("\r\n") + env.getText(QStringLiteral("Geben Sie in den Optionen den korrekten Pfad an."));
}

void showDatabasePathMessage(const vty::tree::BrowserEnvironment& env)
{
    vty::ui::msgBox(databasePathMessage(env), vty::ui::vbExclamation);
    vty::ui::MousePointer::setDefault();
}

QString fileNotFoundMessage(const vty::tree::BrowserEnvironment& env, const QString& path)
{
    return env.getText(QStringLiteral("Datei %1 nicht gefunden!")).arg(path);
}

QString cannotOpenMessage(const vty::tree::BrowserEnvironment& env, const QString& path)
{
    return env.getText(QStringLiteral("Datei %1 konnte nicht geöffnet werden.")).arg(path);
}

// The step may run several times, so it has to bear being started again after a partial run. Only
// exceptions derived from std::exception are handled; others pass through to the caller.
bool runWindowStep(const std::function<void()>& step)
{
    for (;;) {
        vty::services::CaughtError failure;
        try {
            step();
            return true;
        } catch (const std::exception& error) {
            failure = vty::services::describeFailure(error);
        }
        // Tested before the standard box, so that an unreachable database offers no Retry.
        if (isUnreachableDatabase(failure.number)) {
            showDatabasePathMessage(vty::tree::browserEnvironment());
            return false;
        }
        switch (vty::services::showStandardErrorBox(failure)) {
        case vty::services::ErrorChoice::Retry: continue;
        // True here means only that the procedure goes on; the step itself did not complete.
        case vty::services::ErrorChoice::Ignore: return true;
        case vty::services::ErrorChoice::Abort: vty::ui::MousePointer::setDefault(); return false;
        }
    }
}

} // namespace vty::search
