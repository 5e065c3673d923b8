#pragma once
// What the parts of the main window (the codebook files, the help commands)
// ask of the window that holds them: itself as the owner of dialogs, its menu
// items, and the states that follow an opened or closed codebook.
#include <QString>

class QAction;
class QWidget;

namespace vty::mainwindow {

class MainPartsHost {
public:
    virtual ~MainPartsHost() = default;

    // The window itself: the owner of its dialogs and message boxes.
    virtual QWidget& frameWidget() = 0;
    // A menu item by its name (and index for control arrays); nullptr for none.
    virtual QAction* menuItem(const QString& name, int index = -1) const = 0;
    // The toolbar and the View menu follow the view table just read.
    virtual void followViewTable() = 0;
    // 1 a codebook is open: every menu and button works; 0 none is: only
    // opening, the options and help do. The status bar names the codebook.
    virtual void showCodebookState(int state) = 0;
    // Opens the browser window of a view (1 to the number of views).
    virtual void openBrowserWindow(int view) = 0;
};

} // namespace vty::mainwindow
