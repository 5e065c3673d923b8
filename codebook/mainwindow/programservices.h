#pragma once
// The main window on the program's own application services, and the
// factory that start-up calls to create it.
#include "mainservices.h"

class QWidget;

namespace vty::mainwindow {

// MainServices over the session in force and the application services of
// the program.
class ProgramServices final : public MainServices {
public:
    ui::Language uiLanguage() const override;
    QString getText(const QString& german) const override;
    void setLanguage(ui::Language language) override;
    void localise(QWidget* form) override;
    void refreshForms() override;
    QVariant option(const QString& name) const override;
    void setOption(const QString& name, const QVariant& value) override;
    int databaseState() const override;
    DatabasePlace databasePlace() const override;
    int openDatabase(const QString& path, QWidget* parent) override;
    int openLastDatabase(const QString& path) override;
    void closeDatabase() override;
    QList<ViewRow> views() const override;
    int openFrmExplorerAtStart() const override;
    QStringList viewsWithoutTables() const override;
    QVariant registryValue(const QString& name, const QVariant& defaultValue) const override;
    void setRegistryValue(const QString& name, const QString& text) override;
    std::unique_ptr<QObject> createRecentFiles(QString* error) override;
    QString chooseFile(const FileDialogSetup& setup, QWidget* parent) override;
    void handleError(const QString& tag, int number, const QString& description) override;
    void reportFailure(const QString& tag, const std::exception& failure) override;
    bool runStep(const std::function<void()>& step) override;
    void showAbout(QWidget* owner) override;
    void closeStatusWindow() override;
    QString programVersion() const override;
    QString resourceFolder() const override;
};

// Creates and loads the main window "frmMain" on the program's services,
// with the windows of the other modules installed as its openers
// (start-up's main-window factory: vty::services::Main(createMainWindow)).
QWidget* createMainWindow();

} // namespace vty::mainwindow
