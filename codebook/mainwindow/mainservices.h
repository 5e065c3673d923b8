#pragma once
// What the main window needs of the application services: texts and
// languages, the options record, the codebook database with its view table,
// the file dialog, the error handler and the small dialogs. The program puts
// the real services behind it; tests use a stand-in.
#include "dboptions.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace vty::mainwindow {

using services::ViewRow;

// The settings of the open-file dialog.
struct FileDialogSetup {
    QString defaultExt;
    QString title;
    QString filter; // "text|pattern|text|pattern"
    int filterIndex = 0;
    int flags = 0;
    QString initialDir;
};

class MainServices {
public:
    virtual ~MainServices() = default;

    // --- texts and languages
    virtual ui::Language uiLanguage() const = 0;
    // GetText: the text for a German text in the UI language.
    virtual QString getText(const QString& german) const = 0;
    // SetLanguage: stores the language and switches to it; on failure it
    // reports and the UI language stays as it was.
    virtual void setLanguage(ui::Language language) = 0;
    // SetCtrlProps: localises one window's controls and menus.
    virtual void localise(QWidget* form) = 0;
    // RefreshForms: every loaded window takes the texts of the UI language.
    virtual void refreshForms() = 0;

    // --- options record, by the option's name ("ShowCards", "DataPath", ...)
    virtual QVariant option(const QString& name) const = 0;
    virtual void setOption(const QString& name, const QVariant& value) = 0;

    // --- the codebook database
    // 1 while a database is open, else 0.
    virtual int databaseState() const = 0;
    // Where the open database stands, for the status bar.
    struct DatabasePlace {
        enum class Standing {
            AtItsName, // `name` leads to the file the program reads
            Replaced,  // another file lies at `name` now, not yet opened in its place
            Gone,      // nothing lies at `name` any more
        };
        QString name; // where the file lies now, else the name it was opened under; for none, the database object's text
        Standing standing = Standing::AtItsName;
    };
    virtual DatabasePlace databasePlace() const = 0;
    // OpenQKDatabase: opens a chosen file (a missing one is reported); 1 open.
    virtual int openDatabase(const QString& path, QWidget* parent) = 0;
    // OpenLastDataBase: opens the default database silently; 1 open.
    virtual int openLastDatabase(const QString& path) = 0;
    // CloseDataBase: closes the database and unloads every child window.
    virtual void closeDatabase() = 0;
    // The view table of the last database read and its OpenFrmExplorerAtStart.
    virtual QList<ViewRow> views() const = 0;
    virtual int openFrmExplorerAtStart() const = 0;
    // The names of the views whose tree table is missing from the open
    // database (or whose table name is not a plain name).
    virtual QStringList viewsWithoutTables() const = 0;

    // --- the program's key in the registry
    // A value as the profile class reads it: from the user's key, else from
    // the machine defaults' key, else ‹defaultValue›.
    virtual QVariant registryValue(const QString& name, const QVariant& defaultValue) const = 0;
    // Writes a value as text (REG_SZ) under the user's key.
    virtual void setRegistryValue(const QString& name, const QString& text) = 0;
    // The recent-files component (Ricordo) on the program's key, or nullptr
    // with the reason in ‹error› when it cannot be created.
    virtual std::unique_ptr<QObject> createRecentFiles(QString* error) = 0;

    // --- dialogs and errors
    // The chosen file's full path, or "" when the user cancelled.
    virtual QString chooseFile(const FileDialogSetup& setup, QWidget* parent) = 0;
    // HandleError under the procedure's tag ("[frmMain.OpenDB]").
    virtual void handleError(const QString& tag, int number, const QString& description) = 0;
    // A caught failure of a tagged procedure, reported under its tag
    // (database errors with the engine's text).
    virtual void reportFailure(const QString& tag, const std::exception& failure) = 0;
    // Runs one step of a command under the standard error box (Abort,
    // Retry, Ignore); false when the user chose Abort.
    virtual bool runStep(const std::function<void()>& step) = 0;
    virtual void showAbout(QWidget* owner) = 0;
    virtual void closeStatusWindow() = 0;
    // "3.6.44": major, minor and revision of the program.
    virtual QString programVersion() const = 0;
    // The folder of the help file, the licence text and the other resources.
    virtual QString resourceFolder() const = 0;
};

} // namespace vty::mainwindow
