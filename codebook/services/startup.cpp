#include "startup.h"

#include "replacedfilenotice.h"
#include "statementprogress.h"

#include "codebooksession.h"
#include "cprofile.h"
#include "errhandler.h"
#include "jetfiles.h"
#include "messagebox.h"
#include "messagelanguage.h"
#include "programinfo.h"
#include "registryoptions.h"
#include "smalldialogs.h"
#include "syssettings.h"
#include "texttable.h"
#include "waitcursor.h"

#include <exception>

namespace vty::services {

namespace {

QPointer<frmSplash> g_splash;

void showSysFailure(const CSys& sys)
{
    vty::ui::msgBox(sys.ErrorMessage(), vty::ui::vbCritical, QStringLiteral("SysObject"));
}

} // namespace

void StartProgram()
{
    try {
        session().setLanguage(ui::Language::German);
        ErrHandler().setDestination(userFile(QStringLiteral("Error.log")));
        ErrHandler().setAppTitle(programTitle());

        CSys sys;
        sys.setDatabaseName(systemDatabasePath());
        const qint16 startStatus = sys.GetFormStatus();
        bool reported = false;
        if (sys.Status() != 0) {
            showSysFailure(sys);
            reported = true;
        }
        const qint16 language = sys.GetLanguage();
        if (sys.Status() != 0 && !reported)
            showSysFailure(sys);
        UseUILanguage(ui::fromUiCode(language));
        if (startStatus == 1) {
            g_splash = new frmSplash;
            g_splash->setAttribute(Qt::WA_DeleteOnClose, false);
            g_splash->exec();
        }
    } catch (const std::exception&) {
        ShowRuntimeError(5, QStringLiteral("StartProgram"));
    }
}

namespace {

QWidget* startUp(const MainWindowFactory& createMainWindow)
{
    // The descriptions of the database layer's and the run-time errors speak
    // the interface language, from the first message on.
    ui::setMessageLanguage([] { return session().language(); });
    vty::ui::MousePointer::setHourglass();
    installJetFileHandler(progressWindow());
    installLongStatementHandler();
    installReplacedFileNotice();
    LoadTextTable();
    connectProfileToUiLanguage();
    ReadOptionsFromRegistry();
    StartProgram();
    // Settings files that could not be read (the options above took their
    // defaults) are named once, in the interface language.
    vty::profile::CProfile().CheckRegistryFiles();
    CodebookSession& current = session();
    try {
        current.setMainWindow(createMainWindow());
    } catch (const std::exception& failure) {
        // A main window that cannot be made is reported; the program then ends.
        HandleFailure(failure);
    }
    delete g_splash.data();
    g_splash = nullptr;
    QWidget* mainWindow = current.mainWindow();
    if (mainWindow)
        mainWindow->show();
    vty::ui::MousePointer::setDefault();
    return mainWindow;
}

} // namespace

QWidget* Main(const MainWindowFactory& createMainWindow)
{
    // Start-up runs under the program's last handler, as every event does
    // later: a failure no step caught is reported, and no main window shows.
    QWidget* shown = nullptr;
    runUnderLastHandler([&] { return (shown = startUp(createMainWindow)) != nullptr; },
                        [] { return QStringLiteral("[Main.Main]"); });
    return shown;
}

} // namespace vty::services
