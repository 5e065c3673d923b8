#pragma once
// What the main window "frmMain" offers the other windows. Windows find it in
// the registry of open windows: mainFrame().
#include <QString>

class QWidget;

namespace vty::windows {

class MainFrame {
public:
    virtual ~MainFrame() = default;

    // The active child window (the form inside the active MDI sub-window),
    // or nullptr when there is none.
    virtual QWidget* activeChild() const = 0;
    // Shows a window as a child of the frame; the window keeps its object
    // name and stays registered as before.
    virtual void addChildWindow(QWidget* form) = 0;

    // Toolbar buttons "V" and "VV" by the pane count of an activated browser
    // window (0 both up, 1 "V" pressed, 2 "VV" pressed).
    virtual void setPaneButtons(int lVarWindow) = 0;
    // Status panel 1 (batch runs write their progress there).
    virtual QString statusPanel1() const = 0;
    virtual void setStatusPanel1(const QString& text) = 0;
    // The hosted print-and-preview control, nullptr while there is none.
    virtual QWidget* printerControl() const = 0;

    // The text editor dialog of the tree edits returns its result here.
    virtual QString newdesc() const = 0;
    virtual void setNewdesc(const QString& text) = 0;
    virtual bool newdescCancel() const = 0;
    virtual void setNewdescCancel(bool cancelled) = 0;

    // Commands that other windows run.
    virtual void DrawViewMenu() = 0;
    virtual void mnu1VarWindow_Click() = 0;
    virtual void mnu2VarWindow_Click() = 0;
    virtual void mnuAuswertungsansicht_Click() = 0;
    virtual void mnuErweiterteSuche_Click() = 0;
    virtual void mnuFragebogenansicht_Click() = 0;
    virtual void mnuViewDescriptions_Click(int index) = 0;
    virtual void mnuViewExplorers_Click(int index) = 0;
    virtual void mnuOptions_Click() = 0;
    virtual void mnuViewOptions_Click() = 0;
    virtual void mnuHelpContents_Click() = 0;
    virtual void mnuFilePrint_Click() = 0;
    virtual void ChangeFont() = 0;
    // Arranges the child windows: 0 cascaded, 1 one above the other, 2 side
    // by side, 3 the minimised ones in a row.
    virtual void Arrange(int arrangement) = 0;
};

// The loaded main window, or nullptr.
MainFrame* mainFrame();

} // namespace vty::windows
