#pragma once
// The two variable panes of a browser window and what they do: the fill of
// a pane for the variable selected in the window's list (question text,
// status fields, assignment list and the selected attachment tab), the
// commands of each pane's status bar, the clicks on the attachment tabs, and
// the jump from an assignment to its category.
//
// Pane 1 follows the list's selection. Pane 2 is filled by a double click or
// Enter in the list (and after each fill of pane 1 while the window's
// English twin is on) and then steps through its own record set.
#include "attachmentreader.h"
#include "browserlayout.h"
#include "panerecords.h"

#include <QObject>
#include <array>
#include <functional>

class QTreeWidgetItem;

namespace vty::tree {
class BrowserEnvironment;
}

namespace vty::browser {

class AttachmentArea;
class frmExplorer;
class VariablePaneBox;
struct PaneTexts;

class VariablePanes : public QObject {
    Q_OBJECT
public:
    // Builds both panes inside the window with the states a window loads with.
    VariablePanes(frmExplorer& window, vty::tree::BrowserEnvironment& env);

    VariablePaneBox* box(int pane) const { return m_boxes[index(pane)]; }
    AttachmentArea* area(int pane) const { return m_areas[index(pane)]; }
    const PaneRecordSet& records(int pane) const { return m_records[index(pane)]; }

    // lvListView_ItemClick (pane 1) and lvListView_DblClick (pane 2).
    void fillFirstPane();
    void fillSecondPane();
    // The file another program put in the codebook's place is open: pane 2
    // shows its variable (by study and name) as that file holds it, or
    // nothing where the node no longer lists it.
    void readSecondPaneAgain();
    // Lists the variable's assignments and prepares the selected tab (Fill).
    void fillAttachments(int pane, const QString& studyNo, const QString& variable);
    // Fills the attachments again in each pane that shows the variable.
    void refillAttachmentsOf(const QString& studyNo, const QString& variable);
    // A click on a panel of the pane's status bar.
    void statusPanelClicked(int pane, const QString& key);
    // A double click on the pane's assignment list (MyDBList_DblClick).
    void jumpToAssignment(int pane);
    // Empties a pane when the list shows no variables.
    void clearPane(int pane);
    // The rows of the node's query, read by the list fill: the pane's record
    // set for that node, so that its next fill runs no query of its own.
    void takeNodeRows(int pane, const QString& nodeId, std::vector<vty::tree::ListRow> rows);

    // The question texts' font (the main window's font command).
    void setQuestionFont(const QString& family);
    QString questionFont() const;

    void applyLayout(const BrowserLayout& layout);
    // The pane's "fixed" panel is inset (its question text in the fixed font).
    bool fixedPanelOn(int pane) const;

private:
    static size_t index(int pane) { return pane == 2 ? 1 : 0; }
    QTreeWidgetItem* selectedListItem() const;
    bool english(int pane) const;
    void switchToOnePane();
    bool fillPane(int pane);
    // What a pane does when its node does not list the variable asked for:
    // it shows the node's first variable (after a message when the node
    // lists none), or nothing more.
    enum class NotListed { ShowFirst, Empty };
    // Shows the node's variable in the pane: its texts, its fixed font, the
    // English twin of pane 1 and its attachments; false when the steps
    // ended before it showed.
    bool showVariable(int pane, const QString& nodeId, const QString& studyNo, const QString& variable, NotListed notListed);
    void showTexts(int pane, const PaneTexts& texts);
    void applyFixedPanelFont(int pane);
    // The toggle panels "english", "fixed" and "list"; false for other keys.
    bool toggle(int pane, const QString& key);
    void toggleFont(int pane);
    void showShowCard(int pane, const QString& studyNo, const QString& storedName);
    // A table that cannot be shown whole is said with its variable and
    // study and why, as every reader of stored tables says it.
    void showTable(int pane, const QString& studyNo, const QString& variable, const QString& content,
                   const QString& layout);
    void showGraph(int pane, const QVariant& graph, const std::optional<QString>& layout);
    void report(const QString& tag, int number, const QString& description);
    QString tag(const char* procedure, int pane) const;
    // Runs the steps of a pane command under the window's error box (Abort
    // ends the command, Retry runs the step again, Ignore goes on with the
    // next step); false when a step ended the command. The box is the
    // program's standard error box with the number and the description on
    // one line; the program traps errors from start-up on, so they never
    // leave a pane command.
    bool runSteps(int pane, const std::vector<std::function<bool()>>& steps);

    frmExplorer& m_window;
    vty::tree::BrowserEnvironment& m_env;
    std::array<VariablePaneBox*, 2> m_boxes{};
    std::array<AttachmentArea*, 2> m_areas{};
    std::array<PaneRecordSet, 2> m_records;
    QString m_fixedFont;
    QString m_propFont;
};

} // namespace vty::browser
