#pragma once
// The main window "frmMain": the one MDI frame of the program with its
// menus, toolbar and status bar, and the commands behind them. Every other
// window opens inside it; they reach it through the MainFrame interface.
#include "codebookwindows.h"
#include "commandlogic.h"
#include "mainframe.h"
#include "mainservices.h"
#include "mainpartshost.h"
#include "menustate.h"
#include "toolbarlayout.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMenu;
class QToolBar;

namespace vty::windows {
struct WindowOpeners;
}

namespace vty::mainwindow {

class ChildWindows;
class StatusPanels;
class CodebookFiles;
class HelpCommands;
class MainToolBar;
class MenuItems;

class frmMain : public QMainWindow,
                public windows::MainFrame,
                public windows::CodebookWindow,
                private PaneIndicators,
                private MainPartsHost {
    Q_OBJECT
public:
    // Creates and loads the window: localises it, builds the toolbar and the
    // menus, fills the recent-files menu, places it and opens the default
    // database. The services must outlive the window.
    explicit frmMain(MainServices& services, QWidget* parent = nullptr);
    ~frmMain() override;

    // --- MainFrame
    QWidget* activeChild() const override;
    void addChildWindow(QWidget* form) override;
    void setPaneButtons(int lVarWindow) override;
    QString statusPanel1() const override;
    void setStatusPanel1(const QString& text) override;
    QWidget* printerControl() const override { return m_printerControl; }
    QString newdesc() const override { return m_newdesc; }
    void setNewdesc(const QString& text) override { m_newdesc = text; }
    bool newdescCancel() const override { return m_newdescCancel; }
    void setNewdescCancel(bool cancelled) override { m_newdescCancel = cancelled; }
    void DrawViewMenu() override;
    void mnu1VarWindow_Click() override;
    void mnu2VarWindow_Click() override;
    void mnuAuswertungsansicht_Click() override;
    void mnuErweiterteSuche_Click() override;
    void mnuFragebogenansicht_Click() override;
    void mnuViewDescriptions_Click(int index) override;
    void mnuViewExplorers_Click(int index) override;
    void mnuOptions_Click() override;
    void mnuViewOptions_Click() override;
    void mnuHelpContents_Click() override;
    void mnuFilePrint_Click() override;
    void ChangeFont() override;
    void Arrange(int arrangement) override;

    // --- CodebookWindow: the toolbar's and the View menu's browser and
    // description entries follow the view table of the file another
    // program put in the codebook's place.
    bool readCodebookAgain() override;

    // The hosted print control (set by the print module when it exists).
    void setPrinterControl(QWidget* control) { m_printerControl = control; }

    // --- database commands and the recent-files menu
    void OpenDB();
    void mnuFileMRU_Click(int index);
    void mnFileClose_Click();
    void mnFile_Click(); // the Database menu opens
    void CloseForms();
    void mnuFileExit_Click();

    // --- toolbar, state
    void BuildToolbar();
    void InitFormState(int state);
    void toolbarButtonClick(const QString& key);
    const ToolbarLayout& toolbarLayout() const;

    // --- other commands
    void mnuVVEL_Click();
    void mnuDBBeschreibung_Click() { mnuViewDescriptions_Click(0); }
    void mnuSPSSAnsicht_Click();
    void mnLngG_Click() { switchLanguage(ui::Language::German); }
    void mnLngE_Click() { switchLanguage(ui::Language::English); }
    void mnuEnglishLanguage_Click();
    void mnuEditCopy_Click();
    void mnuEditShowPosition_Click();
    void mnuEditCut_Click() {}
    void mnuEditPaste_Click() {}
    void mnuView_Click();
    void mnuEdit_Click();
    void mnuViewToolBar_Click();
    void mnuViewStatusBar_Click();
    void mnuViewGraphicOptions_Click();
    void mnuFileClose_Click(); // View menu: hides the active child window
    void mnuHelpLicense_Click();
    void mnuHelpAbout_Click();
    void mnuWindowCascade_Click();
    void mnuWindowTileVertical_Click();   // one above the other
    void mnuWindowTileHorizontal_Click(); // side by side
    void mnuWindowArrangeIcons_Click();

    // --- for tests and other modules
    // A menu item by its name (and index for control arrays), or a top menu.
    QAction* item(const QString& name, int index = -1) const;
    QMenu* topMenu(const QString& name) const;
    // The toolbar button of a key, or nullptr when the toolbar has none.
    QAction* button(const QString& key) const;
    QToolBar* toolBar() const { return m_toolBar; }
    QString statusPanel2() const;
    QMdiArea* mdiArea() const { return m_mdiArea; }
    QString helpFile() const;
    void setHelpFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // set-up
    void createMenus();
    void createFileMenu();
    void createViewMenu();
    void createEditMenu();
    void createOptionsMenu();
    void createWindowMenu();
    void createHelpMenu();
    // Runs the command when the item is chosen, under the standard error box.
    QAction* on(QAction* action, void (frmMain::*command)());
    // Runs a window opener for the active child when the item is chosen.
    void forward(QAction* action, std::function<void(QWidget*)> windows::WindowOpeners::*opener);
    void InitializeForm();
    void applyPlacement();
    // The frame's size: as the window manager drew it, or, before it has,
    // the window's with a title bar above it.
    QSize expectedFrameSize() const;
    // The title bar's height: the frame's, or, before it is known, the style's.
    int titleBarHeight() const;
    // The screens' available areas, the primary first.
    QList<QRect> availableScreens() const;
    void setLanguageItems();

    // helpers
    void guarded(const std::function<void()>& step);
    void switchLanguage(ui::Language language);
    void writePlacement();
    void openStudyList(bool questionnaire);
    ChildKind activeKind() const;
    // The object a key pressed in this window goes to first: the focus
    // control, else the window itself; nullptr while another window is active.
    const QObject* keyReceiver() const;
    int analysisTabOf(QWidget* form) const;
    QString getText(const QString& german) const { return m_services.getText(german); }
    bool boolOption(const QString& name) const { return m_services.option(name).toBool(); }

    // MainPartsHost
    QWidget& frameWidget() override;
    QAction* menuItem(const QString& name, int index) const override;
    void followViewTable() override;
    void showCodebookState(int state) override;
    void openBrowserWindow(int view) override;

    // PaneIndicators
    void setMenuTick(const QString& item, bool ticked) override;
    void setButtonPressed(const QString& key, bool pressed) override;

    MainServices& m_services;
    QMdiArea* m_mdiArea = nullptr;
    std::unique_ptr<ChildWindows> m_children;
    QToolBar* m_toolBar = nullptr;
    std::unique_ptr<MainToolBar> m_toolBarButtons;
    std::unique_ptr<StatusPanels> m_status;
    std::unique_ptr<CodebookFiles> m_files;
    std::unique_ptr<HelpCommands> m_help;
    std::unique_ptr<MenuItems> m_menus;
    QList<QMenu*> m_topMenus;         // TopMenus: View, Edit, Options, Window
    QPointer<QWidget> m_printerControl;
    QString m_newdesc;
    bool m_newdescCancel = false;
    bool m_closing = false;
};

} // namespace vty::mainwindow
