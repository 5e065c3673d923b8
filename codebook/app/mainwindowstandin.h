#pragma once
// A minimal main window that start-up creates until the real main window
// takes its place: it localises itself, opens the default database of the
// options, closes the wait window when first activated and closes the
// database at exit.
#include <QMainWindow>

class QLabel;

namespace vty::app {

class MainWindowStandIn : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindowStandIn(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showDatabaseState();
    QLabel* m_databaseState = nullptr;
};

} // namespace vty::app
