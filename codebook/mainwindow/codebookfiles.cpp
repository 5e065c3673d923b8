/*
 * Replaces the open codebook by another and brings the frame into line with the outcome. open()
 * and openRecent() ask first, unload the child windows, close the database and hand the path to
 * openChosenFile(); openDefault() builds its path from the registry and asks nothing. These routes
 * meet in afterOpen(), which sets the frame's state, may open a browser window and records the
 * file if told to. Whether a codebook is open is known to MainServices and not stored here, so it
 * is asked anew each time. The recent files are read and written through a component created for
 * each use.
 */
#include "codebookfiles.h"

#include "classregistry.h"
#include "fileidentity.h"
#include "formnames.h"
#include "language.h"
#include "mainservices.h"
#include "messagebox.h"
#include "openwindows.h"
#include "recentlist.h"
#include "mainpartshost.h"
#include "statuspanels.h"
#include "taggedstep.h"
#include "waitcursor.h"

#include <QAction>
#include <QDir>
#include <QVariant>

namespace vty::mainwindow {

namespace ui = vty::ui;

CodebookFiles::CodebookFiles(MainPartsHost& host, MainServices& services, StatusPanels& status)
    : m_host(host), m_services(services), m_status(status)
{
}

// True means that the caller may go on. Windows are unloaded and the database is closed only after
// that, so a No leaves everything as it was.
bool CodebookFiles::confirmClose()
{
    // A state other than 1 counts as no open codebook, and the caller goes on without a question.
    if (m_services.databaseState() != 1)
        return true;
    const QString question =
        ui::byLanguage(m_services.uiLanguage(), QStringLiteral("Do you want to close the current Database ?"),
                         QStringLiteral("Wollen Sie die aktuelle Datenbank schließen ?"));
    return ui::msgBox(question, ui::vbQuestion | ui::vbYesNo, QStringLiteral("Vantry")) == ui::vbYes;
}

void CodebookFiles::open()
{
    tagged(QStringLiteral("[frmMain.OpenDB]"), [&] {
        if (!confirmClose())
            return;
        // The old codebook is closed before the dialog appears, so cancelling the dialog does not
        // bring it back: the empty path below leads to state 0.
        closeForms();
        m_services.closeDatabase();
        const bool german = m_services.uiLanguage() == ui::Language::German;
        FileDialogSetup setup;
        setup.defaultExt = QStringLiteral("mdb");
        setup.title = german ? QStringLiteral("Datenbankdatei auswählen") : QStringLiteral("Select Database File");
        // The codebooks' own files come first: the dialog starts with the first filter.
        setup.filter = german ? QStringLiteral("VTY/TRVX-Datenbank Dateien (*.trvx)|*.trvx|VTY/TRVX-Datenbank Dateien (*.mdb)|*.mdb")
                              : QStringLiteral("VTY/TRVX-Database Files (*.trvx)|*.trvx|VTY/TRVX-Database Files (*.mdb)|*.mdb");
        setup.filterIndex = 0;
        setup.flags = 6;
        const QString path = m_services.chooseFile(setup, &m_host.frameWidget());
        if (path.isEmpty()) {
            m_host.showCodebookState(0);
            return;
        }
        openChosenFile(path);
    });
}

void CodebookFiles::openChosenFile(const QString& path)
{
    const int result = m_services.openDatabase(path, &m_host.frameWidget());
    // Called after a failed opening too, and before afterOpen() looks at the views.
    m_host.followViewTable();
    afterOpen(result, path, true);
}

void CodebookFiles::afterOpen(int result, const QString& path, bool remember)
{
    // Only 1 counts as success. After another result the file does not enter the recent list, even
    // when remember is set.
    if (result != 1) {
        m_host.showCodebookState(0);
        return;
    }
    // Views whose tree table is missing are named once; their browser
    // windows are not opened at start.
    const QStringList missing = m_services.viewsWithoutTables();
    if (!missing.isEmpty())
        ui::msgBox(m_services.getText(QStringLiteral("Für diese Ansichten fehlen die Tabellen in der Datenbank:")) +
                       QStringLiteral("\n") + missing.join(QStringLiteral("\n")),
                   ui::vbExclamation, QStringLiteral("Vantry"));
    const QList<ViewRow> views = m_services.views();
    // The stored number counts from 1, so 2 means views[1]. Zero, a negative number or one beyond
    // the list opens no browser window.
    if (const int start = m_services.openFrmExplorerAtStart();
        start > 0 && start <= views.size() && !missing.contains(views[start - 1].name))
        m_host.openBrowserWindow(start);
    m_host.showCodebookState(1);
    if (remember)
        rememberFile(path);
}

void CodebookFiles::openDefault()
{
    tagged(QStringLiteral("[frmMain.OpenDefDB]"), [&] {
        const QString name = registryEntryText(QStringLiteral("DatabaseName"));
        const QString folder = registryEntryText(QStringLiteral("DatabasePath"));
        m_services.setOption(QStringLiteral("DatabaseName"), name);
        m_services.setOption(QStringLiteral("DatabasePath"), folder);
        // A path needs both parts. Without one of them the frame keeps the state it had, as
        // afterOpen() is not reached.
        if (name.isEmpty() || folder.isEmpty())
            return;
        // On Windows the folder C:\Data and the name a.mdb give C:/Data/a.mdb; filePath() adds the
        // separator where the folder does not end in one.
        const int result = m_services.openLastDatabase(QDir(QDir::fromNativeSeparators(folder)).filePath(name));
        m_host.followViewTable();
        afterOpen(result, {}, false); // the default database is not added to the recent files
    });
}

QString CodebookFiles::registryEntryText(const QString& valueName) const
{
    return m_services.registryValue(valueName, QString()).toString();
}

void CodebookFiles::openRecent(int index)
{
    tagged(QStringLiteral("[frmMain.mnuFileMRU_Click]"), [&] {
        if (!confirmClose())
            return;
        ui::MousePointer::setHourglass();
        closeForms();
        m_services.closeDatabase();
        // The path comes from the item's text, so the item must still show the entry the user
        // chose. Without an item or a path the frame goes to state 0, the old codebook being
        // closed by now.
        QAction* recent = m_host.menuItem(QStringLiteral("mnuFileMRU"), index);
        const QString path = recent ? recentfiles::recentFilePath(index, recent->text()) : QString();
        if (!path.isEmpty())
            openChosenFile(path); // a file that is gone fails and stays in the list
        else
            m_host.showCodebookState(0);
        ui::MousePointer::setDefault();
    });
}

void CodebookFiles::close()
{
    if (!confirmClose())
        return;
    closeForms();
    m_services.closeDatabase();
    m_host.showCodebookState(0);
}

void CodebookFiles::menuShows()
{
    // The same test as in confirmClose(): Close is enabled exactly when closing would ask.
    m_host.menuItem(QStringLiteral("mnFileClose"))->setEnabled(m_services.databaseState() == 1);
}

void CodebookFiles::closeForms()
{
    tagged(QStringLiteral("[frmMain.CloseForms]"), [&] {
        // The frame registers itself among the open windows in its constructor, so it has to be
        // excepted here or it would be unloaded with its children.
        windows::OpenWindows::instance().unloadAllExcept({windows::kFrmMain});
        // The survey data a closed analysis window read belong to its
        // codebook: another codebook's results must not seem to come from them.
        m_status.showVersion();
    });
}

QObjectList CodebookFiles::recentFileItems() const
{
    QObjectList items;
    // The items count from 1 and the list from 0: item 1 is at position 0, item 4 at position 3.
    for (int i = 1; i <= kRecentItems; ++i)
        items.append(m_host.menuItem(QStringLiteral("mnuFileMRU"), i));
    return items;
}

void CodebookFiles::tagged(const QString& tag, const std::function<void()>& body)
{
    runTagged(m_services, tag, body);
}

// Creates the component, gives it the menu items and passes it to use. The component is destroyed
// when this method returns, so use must not keep the pointer. False means that it could not be
// created; the error is then reported and use does not run.
bool CodebookFiles::withRecentFiles(const QString& tag, const std::function<void(QObject*)>& use)
{
    QString error;
    std::unique_ptr<QObject> component = m_services.createRecentFiles(&error);
    if (!component) {
        m_services.handleError(tag, registry::kCannotCreateObject, error);
        ui::MousePointer::setDefault();
        return false;
    }
    // Set before use runs, so that the items are in place when the component's method is called.
    component->setProperty("MenuCollection", QVariant::fromValue(recentFileItems()));
    tagged(tag, [&] { use(component.get()); });
    ui::MousePointer::setDefault();
    return true;
}

void CodebookFiles::rememberFile(const QString& path)
{
    // Listed by the name the system read it by: an entry with ".." after a
    // link opens the same file whatever the folder the program runs in.
    const QString name = files::cleanAbsoluteName(path);
    // The method is called by name because only a QObject is known here; it must be invokable with
    // a single QString.
    withRecentFiles(QStringLiteral("[frmMain.SaveRcFile]"), [&](QObject* component) {
        QMetaObject::invokeMethod(component, "SetRecentFiles", Q_ARG(QString, name));
    });
}

void CodebookFiles::loadRecentFiles()
{
    withRecentFiles(QStringLiteral("[frmMain.InitFileMenu]"),
                    [](QObject* component) { QMetaObject::invokeMethod(component, "GetRecentFiles"); });
}

} // namespace vty::mainwindow
