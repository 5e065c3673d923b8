/*
 * Answers the main window's requests from the current session and the application services, and
 * builds that window. Nearly every method reads or changes the session, the registry or a dialog
 * at the moment of the call; the class has no fields, so a new language, codebook or option shows
 * in the next answer. createMainWindow fills the window openers that are still empty, creates the
 * window on one shared ProgramServices and then adds the print control to it.
 */
#include "programservices.h"

#include "browserwindows.h"
#include "classregistry.h"
#include "codebooksession.h"
#include "ctrlprops.h"
#include "errhandler.h"
#include "explorertreeedits.h"
#include "filedialog.h"
#include "fileidentity.h"
#include "focusreturn.h"
#include "frmgraphicoptions.h"
#include "frmmain.h"
#include "frmprint.h"
#include "mddatabase.h"
#include "optionsdialogs.h"
#include "programinfo.h"
#include "registry.h"
#include "registryoptions.h"
#include "resultprintcontrol.h"
#include "searchwindows.h"
#include "smalldialogs.h"
#include "syssettings.h"
#include "window/analysiswindows.h"
#include "windowopeners.h"


namespace vty::mainwindow {

namespace svc = vty::services;

ui::Language ProgramServices::uiLanguage() const
{
    return svc::session().language();
}

QString ProgramServices::getText(const QString& german) const
{
    return svc::GetText(german);
}

void ProgramServices::setLanguage(ui::Language language)
{
    svc::SetLanguage(language);
}

void ProgramServices::localise(QWidget* form)
{
    svc::SetCtrlProps(form);
}

void ProgramServices::refreshForms()
{
    svc::RefreshForms();
}

QVariant ProgramServices::option(const QString& name) const
{
    // An unknown name gives an invalid QVariant here, while setOption passes over it silently.
    const svc::OptionDescriptor* descriptor = svc::findOption(name);
    return descriptor ? svc::optionValue(svc::session().options(), *descriptor) : QVariant();
}

void ProgramServices::setOption(const QString& name, const QVariant& value)
{
    if (const svc::OptionDescriptor* descriptor = svc::findOption(name))
        svc::setOptionValue(svc::session().options(), *descriptor, value);
}

// State 1 is the open codebook: databasePlace and viewsWithoutTables test for it, as does the
// status bar's clock.
int ProgramServices::databaseState() const
{
    return svc::session().codebook().database.State();
}

// Gives the plain name when no database is open or the open one has another name, the present path
// when the open file can still be reached, and otherwise the old name with a standing that tells
// what became of the file.
MainServices::DatabasePlace ProgramServices::databasePlace() const
{
    const svc::CDaoDatabase& database = svc::session().codebook().database;
    const QString named = database.Database();
    // The shared pointer keeps the database object alive through all the checks below.
    const std::shared_ptr<vty::dao::Database> open = database.CurrentDatabase();
    // The codebook is named where it lies now (its folder renamed under the
    // program, say). A converted copy opened for a Jet file is named by the
    // Jet file, as opened.
    if (database.State() != 1 || !open || !open->isOpen() || open->name() != files::cleanAbsoluteName(named))
        return {named};
    const QString now = open->placeNow();
    if (!now.isEmpty())
        return {now};
    // No name reaches the file the program reads any more: until the file
    // at its name is opened in its place, the name says what lies there.
    using Standing = DatabasePlace::Standing;
    // If an identity can be read at the open name, another file has taken the place and the
    // standing is Replaced; if not, it is Gone.
    return {named, files::fileIdentity(open->name()) ? Standing::Replaced : Standing::Gone};
}

int ProgramServices::openDatabase(const QString& path, QWidget*)
{
    return svc::OpenQKDatabase(path);
}

int ProgramServices::openLastDatabase(const QString& path)
{
    return svc::OpenLastDataBase(path);
}

void ProgramServices::closeDatabase()
{
    svc::CloseDataBase();
}

QList<ViewRow> ProgramServices::views() const
{
    return svc::session().codebook().views.rows();
}

int ProgramServices::openFrmExplorerAtStart() const
{
    return svc::session().codebook().options.OpenFrmExplorerAtStart;
}

// Names the views whose table cannot be used. With no open database the list is empty, so an empty
// list alone does not prove that the tables exist.
QStringList ProgramServices::viewsWithoutTables() const
{
    QStringList missing;
    svc::OpenCodebook& codebook = svc::session().codebook();
    if (codebook.database.State() != 1)
        return missing;
    for (const ViewRow& row : codebook.views.rows()) {
        const bool plain = svc::isPlainTableSuffix(row.table);
        // A suffix that is not plain counts as missing without a lookup, because the || stops
        // there and the suffix never becomes part of a table name. A plain suffix "Study" is
        // looked up as "tkey_Study".
        if (!plain || !codebook.database.TableExist(QStringLiteral("tkey_") + row.table))
            missing.append(row.name);
    }
    return missing;
}

QVariant ProgramServices::registryValue(const QString& name, const QVariant& defaultValue) const
{
    svc::RegistryOptionStore store;
    return store.read(name, defaultValue);
}

void ProgramServices::setRegistryValue(const QString& name, const QString& text)
{
    svc::writeUserValue(name, text);
}

std::unique_ptr<QObject> ProgramServices::createRecentFiles(QString* error)
{
    // Created without an owner object, so the unique_ptr alone owns the component. When creation
    // fails the caller gets null, with the registry's reason in error.
    std::unique_ptr<QObject> component(registry::ClassRegistry::instance().create(QStringLiteral("Ricordo.CRCFiles"), nullptr, error));
    if (component) {
        // Set by property name, since the component is known here only as a QObject. Both must be
        // set before the caller uses it, as they tell it where in the registry to work.
        component->setProperty("RootKey", static_cast<uint>(registry::HKEY_CURRENT_USER));
        component->setProperty("RegistryPath", svc::kProgramKey);
    }
    return component;
}

QString ProgramServices::chooseFile(const FileDialogSetup& setup, QWidget* parent)
{
    svc::CFileDialog dialog;
    dialog.setDefaultExt(setup.defaultExt);
    dialog.setDialogTitle(setup.title);
    dialog.setFilter(setup.filter);
    dialog.setFilterIndex(static_cast<qint16>(setup.filterIndex));
    dialog.setFlags(setup.flags);
    dialog.setHWndParent(parent);
    dialog.setInitialDir(setup.initialDir);
    // A cancelled dialog gives an empty string, which callers must take as no choice.
    return dialog.Show(true) ? dialog.FileName() : QString();
}

void ProgramServices::handleError(const QString& tag, int number, const QString& description)
{
    // A named local, so that the tag lasts until the error has been handled; a temporary would be
    // gone before the next statement.
    svc::ErrTag scope(tag);
    svc::session().errorHandler().HandleError(number, description);
}

void ProgramServices::reportFailure(const QString& tag, const std::exception& failure)
{
    svc::ErrTag scope(tag);
    svc::HandleFailure(failure);
}

bool ProgramServices::runStep(const std::function<void()>& step)
{
    return svc::runStep(step);
}

void ProgramServices::showAbout(QWidget* owner)
{
    // Declared before the dialog so that it is destroyed after it, when the dialog no longer
    // exists.
    const ui::FocusReturn keysBack;
    svc::frmAbout dialog(owner);
    dialog.exec();
}

void ProgramServices::closeStatusWindow()
{
    svc::closeStatusWindow();
}

QString ProgramServices::programVersion() const
{
    const svc::VersionInfo& version = svc::programVersion();
    // Major 2, minor 1 and revision 14 give "2.1.14"; no part is padded.
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);
}

QString ProgramServices::resourceFolder() const
{
    return svc::resourceFolder();
}

// The window has no parent, so the caller owns it and must delete it.
QWidget* createMainWindow()
{
    // Static, so that the services outlive the window working on them; later calls share the same
    // object.
    static ProgramServices services;
    // The windows of the other modules that exist so far.
    if (!windows::windowOpeners().openBrowserWindow) {
        // Each installer below runs only while its opener is empty, so openers set before this
        // call are kept. The tree edits go with the browser windows: where openBrowserWindow was
        // already set, they are not installed here.
        browser::installBrowserWindows();
        browser::installTreeEdits();
    }
    if (!windows::windowOpeners().showSearchWindow)
        search::installSearchWindows();
    if (!windows::windowOpeners().createAnalysisWindow)
        analysis::installAnalysisWindows();
    if (!windows::windowOpeners().showOptionsDialog)
        options::installOptionsDialog();
    if (!windows::windowOpeners().showPrintDialog)
        printing::installPrintDialog();
    if (!windows::windowOpeners().showGraphicOptionsForChart)
        chartoptions::installGraphicOptionsDialog();
    // Created after the openers are filled, so that whatever the window opens while it loads finds
    // them in place.
    auto* window = new frmMain(services);
    // The print control sits invisibly on the main window; other windows
    // find it there as "PrinterCTL1" and drive it by name, and the analysis
    // windows print through it.
    if (QObject* control = installResultPrintControl(window, registry::ClassRegistry::instance()))
        window->setPrinterControl(qobject_cast<QWidget*>(control));
    return window;
}

} // namespace vty::mainwindow
