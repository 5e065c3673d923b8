#pragma once
// What the windows of the program offer each other, one interface per kind
// of window. A window class inherits QWidget and its interface; callers find
// it in the registry of open windows (openwindows.h) by its form name and
// cast it with formAs<Interface>(). Lengths are in twips (15 per pixel).
#include <QString>
#include <QStringList>
#include <optional>

class QListWidget;
class QTextEdit;
class QWidget;

namespace vty::windows {

// A window with texts of its own beside the control texts of the system
// database (a caption or a title composed from the view table, column
// headers, a root node): after a switch of the UI language it sets them in
// the new language, so that it reads as if it had been opened in it. The
// language switch calls it after the window's control texts are set again.
class RelocalisedWindow {
public:
    virtual ~RelocalisedWindow() = default;
    virtual void refreshTexts() = 0;
};

// One entry of a browser window's variable list.
struct VariableListItem {
    QString variable; // the item's text, the variable name
    QString study;    // sub-item 1, the study number
    bool selected = false;
    QStringList texts; // the item's text and its sub-items 1 to 5 ("" where the list has no column)
};

// The browser window "frmExplorer": one tree type as a tree and the entries
// of the selected node as a variable list, with up to two variable panes.
class BrowserWindow : public RelocalisedWindow {
public:

    // The tree type it shows (a row 1..9 of the view table) and whether that
    // is a study tree; its instance number within the tree type ("1", ...).
    virtual int ltreetype() const = 0;
    virtual bool bIsStudy() const = 0;
    virtual QString Tag() const = 0;

    // The name of the focused control: "tvTreeView", "lvListView", another
    // control's name, or "" when none has the focus.
    virtual QString activeControlName() const = 0;

    // The tree: key and text of the selected node (nullopt when none). A
    // node key is the character 64 + tree type followed by the node's id.
    virtual std::optional<QString> selectedNodeKey() const = 0;
    virtual QString selectedNodeText() const = 0;
    // The key of the node whose entries the variable list shows (nullopt
    // when the list shows no node's entries).
    virtual std::optional<QString> listNodeKey() const = 0;

    // The tree's nodes by key, in the order they were added (later
    // additions last), and a node's text ("" for a node that is not there).
    virtual QStringList nodeKeys() const = 0;
    virtual bool hasNode(const QString& key) const = 0;
    virtual QString nodeText(const QString& key) const = 0;
    // Selects the node, expands its ancestors and scrolls it into view;
    // false when there is no such node.
    virtual bool selectNode(const QString& key) = 0;
    virtual void focusTree() = 0;
    // The list shows the node's entries (unless forced, nothing happens when
    // it shows that node already), and pane 1 the selected one.
    virtual void Update_Listview(const QString& nodeKey, bool force) = 0;

    // The variable list: its entries in display order, and the index of the
    // current entry (nullopt when the list has none).
    virtual QList<VariableListItem> listItems() const = 0;
    virtual std::optional<int> currentListItem() const = 0;
    // Scrolls the current entry into view (nothing when there is none).
    virtual void ensureCurrentListItemVisible() = 0;
    // Clears the list's selection; selects an entry, makes it the current
    // one and scrolls it into view.
    virtual void clearListSelection() = 0;
    virtual void selectListItem(int index) = 0;
    // Pane 1 shows the list's selected entry (a click on it).
    virtual void showSelectedListItem() = 0;
    virtual void focusList() = 0;

    // Variable panes shown: 0 none, 1 pane 1, 2 panes 1 and 2.
    virtual int lVarWindow() const = 0;
    virtual void setLVarWindow(int panes) = 0;
    // Pane 2 follows pane 1 with the English texts.
    virtual bool bVarWindowForEnglishLanguage() const = 0;
    virtual void setBVarWindowForEnglishLanguage(bool on) = 0;
    // Left edge of pane 1 (pane 1) or pane 2 (pane 2); -20000 keeps a pane
    // out of view. Width of pane 1's container.
    virtual void setPaneLeft(int pane, double leftTwips) = 0;
    virtual double paneWidth(int pane) const = 0;
    // Inner width and height of the window.
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;
    // Lays the window out with splitter 1..5 moved to x (x may be clamped).
    virtual void SizeControls(double& x, int splitter) = 0;
    // Lays the panes out again (show-card areas by the option ShowCards).
    virtual void Form_Resize() = 0;
    // The window became the active child window: the main window's pane
    // buttons show its pane count.
    virtual void Form_Activate() {}

    // Font name of pane 1's question text, and the font switch of the
    // question texts of both panes and the hidden node fields.
    virtual QString questionFontName() const = 0;
    virtual void setPaneFontName(const QString& family) = 0;

    // Pane 1's contents language (bEL, true: English), set together with
    // its "english" panel; the question text of pane 1 or 2.
    virtual bool bEL() const = 0;
    virtual void setBEL(bool english) = 0;
    virtual QTextEdit* questionText(int pane) const = 0;
    // Pane 1 shows its question text in the fixed font (its "fixed" panel is
    // inset); the print dialog then prints tables in the fixed font.
    virtual bool fixedFontPanelOn() const { return false; }
    // The stored table or chart of a variable was written or deleted: a pane
    // that shows the variable fills its attachment tabs again.
    virtual void storedResultsChanged(const QString& studyNo, const QString& variable)
    {
        (void)studyNo;
        (void)variable;
    }
};

// The description window "frmDocument": the descriptions of the database
// (ltreetype 0) or of the entries of one tree type.
class DescriptionWindow : public RelocalisedWindow {
public:
    virtual int ltreetype() const = 0;
    virtual QString Tag() const = 0;
    // The rich text box with the description.
    virtual QTextEdit* txtText() = 0;
    // Shows the fixed-font button ("mono") pressed or up.
    virtual void setFixedFontButton(bool pressed) = 0;
    // The entry shown: its key (a study number, a category id, or empty for
    // the database), the chooser's text, and whether the fixed-font button
    // ("mono") is pressed. The print command reads them.
    virtual QString txtStudyNo() const { return {}; }
    virtual QString chooserText() const { return {}; }
    virtual bool fixedFontPressed() const { return false; }
};

// The search window "frmFind" (one instance) offers nothing the main
// window uses beyond its form name.

// The questionnaire window "frmFragebogen" and the data-set window
// "frmDatensatz": a list of studies (entries "<study number>: ...") from
// which the user opens a file with its associated program.
class StudyListWindow {
public:
    virtual ~StudyListWindow() = default;
    virtual QListWidget* lstList() = 0;
    // Shows the window modally with the owner and returns when it closes.
    virtual void showModal(QWidget* owner) = 0;
};

// The analysis window "frmAuswertung".
class AnalysisWindow {
public:
    virtual ~AnalysisWindow() = default;

    enum class Kind { None, Frequency, Crosstab, Descriptives, Comparison };
    enum class Tab { Selection = 0, Table = 1, Chart = 2 };

    // Its number among the analysis windows ("" until given one).
    virtual QString Tag() const = 0;
    virtual void setTag(const QString& tag) = 0;

    // The study with that number among all studies (dtData1); the stored
    // study number of the found row, or nullopt.
    virtual std::optional<QString> findStudy(const QString& studyNo) const = 0;
    // Sets the study picker and takes the study into the window
    // (dbcStudy_Change): the variable list follows it.
    virtual void setStudy(const QString& studyNo) = 0;
    virtual QString currentStudy() const = 0;
    // The variable of that name among the current study's variables
    // (dtData2); the stored name, or nullopt. The first variable by position.
    virtual std::optional<QString> findVariable(const QString& name) const = 0;
    virtual std::optional<QString> firstVariable() const = 0;
    // Sets the first / second variable picker and takes it into the window.
    virtual void setVariable(const QString& name) = 0;
    virtual void setVariable2(const QString& name) = 0;

    // The analysis kind (switching one on runs the window's own handling).
    virtual Kind analysisKind() const = 0;
    virtual void setAnalysisKind(Kind kind) = 0;
    // Weight choice 0 none, 1 representative, 2 household, 3 user variable,
    // and the current study's weight variables ("" when it has none).
    virtual void setWeightChoice(int choice) = 0;
    virtual QString weightRE() const = 0;
    virtual QString weightHH() const = 0;
    // Adds the current study and variable as one comparison entry.
    virtual void cmd_AddTrend_Click() = 0;
    virtual void setComparisonTitle(const QString& title) = 0;

    virtual Tab currentTab() const = 0;
    // The result table: its title, the display variant of a crosstab or
    // comparison, and its cells (header rows and columns included).
    virtual QString resultTitle() const = 0;
    virtual QString displayVariant() const = 0;
    virtual int gridRows() const = 0;
    virtual int gridCols() const = 0;
    virtual QString gridText(int row, int col) const = 0;
    // The chart area, grabbed as a picture for the clipboard.
    virtual QWidget* picChart() = 0;
    // The text of the focused control when it is a plain text or list box.
    virtual std::optional<QString> focusedTextBoxText() const = 0;

    virtual void Form_Resize() = 0;
    // The Edit menu's Position command: the rows or columns of the result
    // table in a new order, through the position dialog owned by `owner`.
    virtual void orderTable(QWidget* owner) { (void)owner; }

    // The options were applied: the next calculation starts afresh, its
    // queries prepared anew and the user's missing marks of the last one
    // no longer counted, since the options change what is computed.
    virtual void optionsApplied() {}
};

} // namespace vty::windows
