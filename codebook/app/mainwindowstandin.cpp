/*
 * Builds a small main window with a File and a Help menu and a status line that names the open
 * database. The constructor does the work in order: menus and label, then localisation, then
 * opening the database, then the status text. Afterwards only window events matter: activation
 * closes the wait window, and closing the window closes the database.
 */
#include "mainwindowstandin.h"

#include "ctrlprops.h"
#include "mddatabase.h"
#include "openwindows.h"
#include "smalldialogs.h"
#include "texttable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

namespace vty::app {

using namespace vty::services;

namespace {
QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}
} // namespace

MainWindowStandIn::MainWindowStandIn(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    vty::windows::OpenWindows::instance().add(this);
    setWindowTitle(QStringLiteral("Vantry"));
    resize(1000, 700);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Datenbank"));
    file->setObjectName(QStringLiteral("mnFile"));
    QAction* exit = addItem(file, "mnuFileExit", QStringLiteral("Be&enden"));
    // Leaves through close(), so the menu item also passes closeEvent() and the database is
    // closed.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* about = addItem(help, "mnuHelpAbout", QStringLiteral("In&fo"));
    connect(about, &QAction::triggered, this, [this] {
        frmAbout dialog(this);
        dialog.exec();
    });
    m_databaseState = new QLabel(this);
    statusBar()->addWidget(m_databaseState, 1);

    // Runs after the menus and the label exist, so that they are there to be localised.
    SetCtrlProps(this);
    OpenDefaultDatabase();
    // Must follow the opening, because the text is read from the database's state at this moment.
    showDatabaseState();
}

void MainWindowStandIn::showDatabaseState()
{
    const bool german = UILanguage == 0;
    if (StudyDatabase().State() == 1)
        m_databaseState->setText((german ? QStringLiteral("Aktuelle Datenbank: ") : QStringLiteral("Current Database: "))
                                 + StudyDatabase().Database());
    else
        m_databaseState->setText(german ? QStringLiteral("Keine Datenbankdateiauswahl")
                                        : QStringLiteral("No Database selected"));
}

void MainWindowStandIn::changeEvent(QEvent* event)
{
    // ActivationChange arrives both when the window gains and when it loses activation;
    // isActiveWindow() leaves only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        closeStatusWindow();
    QMainWindow::changeEvent(event);
}

void MainWindowStandIn::closeEvent(QCloseEvent* event)
{
    CloseDataBase();
    event->accept();
}

} // namespace vty::app
