#include "searchmessages.h"

#include "browserenvironment.h"
#include "dao.h"
#include "errhandler.h"
#include "messagebox.h"
#include "options.h"
#include "runtimeerror.h"
#include "searchpasses.h"
#include "waitcursor.h"

namespace vty::search {

namespace {

// "nicht gefunden!" shares its row of the text table with " nicht gefunden! ",
// whose English keeps blanks at both ends; here it stands between blanks.
QString notFound(const vty::tree::BrowserEnvironment& env)
{
    return env.getText(QStringLiteral("nicht gefunden!")).trimmed();
}

} // namespace

QString databasePathMessage(const vty::tree::BrowserEnvironment& env)
{
    const auto& options = vty::services::options();
    return env.getText(QStringLiteral("Pfad zur Datenbank")) + QLatin1Char(' ') + options.DatabasePath
        + QLatin1Char('\\') + options.DatabaseName + QLatin1Char(' ') + notFound(env)
        + QStringLiteral("\r\n") + env.getText(QStringLiteral("Geben Sie in den Optionen den korrekten Pfad an."));
}

void showDatabasePathMessage(const vty::tree::BrowserEnvironment& env)
{
    vty::ui::msgBox(databasePathMessage(env), vty::ui::vbExclamation);
    vty::ui::MousePointer::setDefault();
}

QString fileNotFoundMessage(const vty::tree::BrowserEnvironment& env, const QString& path)
{
    return env.getText(QStringLiteral("Datei")) + QLatin1Char(' ') + path + QLatin1Char(' ') + notFound(env);
}

QString cannotOpenMessage(const vty::tree::BrowserEnvironment& env, const QString& path)
{
    return env.getText(QStringLiteral("Datei")) + QLatin1Char(' ') + path + QLatin1Char(' ')
        + env.getText(QStringLiteral("konnte nicht geöffnet werden."));
}

bool runWindowStep(const std::function<void()>& step)
{
    for (;;) {
        int number = 0;
        QString description;
        try {
            step();
            return true;
        } catch (const vty::dao::DaoError& error) {
            number = error.number();
            description = error.description();
        } catch (const vty::ui::RuntimeError& error) {
            number = error.number();
            description = error.description();
        }
        if (isUnreachableDatabase(number)) {
            showDatabasePathMessage(vty::tree::browserEnvironment());
            return false;
        }
        switch (vty::services::showStandardErrorBox(number, description)) {
        case vty::ui::vbRetry: continue;
        case vty::ui::vbIgnore: return true;
        default: vty::ui::MousePointer::setDefault(); return false;
        }
    }
}

} // namespace vty::search
