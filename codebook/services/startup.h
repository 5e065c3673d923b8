#pragma once
// Start-up of the main program: the text table, the options, the error
// handler and the UI language, the welcome dialog when the system database
// asks for it, then the one main window.
#include <QWidget>
#include <functional>

namespace vty::services {

// Creates and loads the main window (its constructor is its load: it
// localises itself and opens the default database).
using MainWindowFactory = std::function<QWidget*()>;


// Runs the start-up steps and shows the main window; returns it, or nullptr
// when the main window could not be made (the failure has been reported).
// The session in force keeps the main window (mainWindow()); every other
// window finds it among the loaded forms by its name "frmMain".
QWidget* Main(const MainWindowFactory& createMainWindow);

// The part of start-up between the options and the main window: error
// handler, UI language and the welcome dialog.
void StartProgram();

} // namespace vty::services
