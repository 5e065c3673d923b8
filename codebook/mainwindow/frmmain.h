#pragma once
// The main window "frmMain": the one MDI frame of the program with its
// menus, toolbar and status bar, and the commands behind them. Every other
// window opens inside it; they reach it through the MainFrame interface.
#include "commandlogic.h"
#include "mainframe.h"
#include "mainservices.h"
#include "menustate.h"
#include "toolbarlayout.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace vty::mainwindow {

class frmMain : public QMainWindow, public windows::MainFrame, private PaneIndicators {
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
    const ToolbarLayout& toolbarLayout() const { return m_layout; }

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
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString& path) { m_helpFile = path; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays the visible, restored children out in equal strips across the frame.
    void tileInStrips(Qt::Orientation stacking);
    // Puts the minimised children in a row along the frame's bottom edge;
    // the row's height (0 without any).
    int arrangeMinimisedWindows();
    // set-up
    void createMenus();
    void createStatusBar();
    void showDateAndTime();
    // The first panel's standing text, the program's version.
    void showVersion();
    void InitializeForm();
    void applyPlacement();
    void LoadToolbarImages();
    void setLanguageItems();
    void updateWindowList();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {},
                     int index = -1);

    // database commands
    bool confirmClose();
    void openChosenFile(const QString& path);
    void afterOpen(int result, const QString& path, bool remember);
    void OpenDefDB();
    QString registryEntryText(const QString& valueName) const;
    void SaveRcFile(const QString& path);
    void InitFileMenu();
    bool withRecentFiles(const QString& tag, const std::function<void(QObject*)>& use);
    QObjectList recentFileItems() const;

    // helpers
    void guarded(const std::function<void()>& step);
    void tagged(const QString& tag, const std::function<void()>& body);
    void switchLanguage(ui::Language language);
    void writePlacement();
    void openStudyList(bool questionnaire);
    ChildKind activeKind() const;
    // The object a key pressed in this window goes to first: the focus
    // control, else the window itself; nullptr while another window is active.
    const QObject* keyReceiver() const;
    int analysisTabOf(QWidget* form) const;
    void applyMenuStates(const QHash<QString, bool>& enabled, const QHash<QString, bool>& checked = {});
    void showMissingFile(const QString& what);
    QString getText(const QString& german) const { return m_services.getText(german); }
    bool boolOption(const QString& name) const { return m_services.option(name).toBool(); }

    // PaneIndicators
    void setMenuTick(const QString& item, bool ticked) override;
    void setButtonPressed(const QString& key, bool pressed) override;

    MainServices& m_services;
    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_panels[4] = {};
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_items; // "name" or "name(index)"
    QList<QMenu*> m_topMenus;         // TopMenus: View, Edit, Options, Window
    QList<QIcon> m_images;
    ToolbarLayout m_layout;
    QPointer<QWidget> m_printerControl;
    QString m_helpFile;
    QString m_newdesc;
    bool m_newdescCancel = false;
    bool m_closing = false;
};

} // namespace vty::mainwindow
