// The comparison over studies on the selection page: the list of its
// entries (each a study's variable with its weight and filter), its title,
// and the comparisons saved in the codebook.
#pragma once

#include "selectionpage.h"
#include "stores/comparisonentry.h"

#include <QObject>

#include <vector>

class QTreeWidgetItem;

namespace vty::analysis {

class AnalysisPartsHost;
class AnalysisSelection;

class ComparisonPanel : public QObject {
    Q_OBJECT
public:
    ComparisonPanel(const ComparisonControls& controls, AnalysisSelection& selection, AnalysisPartsHost& host);

    const std::vector<ComparisonItem>& items() const { return m_items; }
    QString title() const;
    void setTitle(const QString& title);

    // The chosen variable with the chosen weight and filter joins the list
    // (cmd_AddTrend).
    void addChosen();
    // A change of the selection that no longer refers to the clicked entry.
    void endEntryEdit()
    {
        m_entryEdit = false;
        m_editedEntry = nullptr;
    }
    // After a change of weight or filter: the clicked entry takes them, after
    // the user agrees (UpdateComparisonEntry).
    void updateClickedEntry();

    // A new window: the saved comparisons listed, the rest hidden.
    void startUp();
    void hideList();
    // The comparison kind shows the controls, the others hide them.
    void show(bool shown);
    // The comparison kind was chosen: the saved comparisons' commands wait
    // for a choice of the list.
    void kindChosen();
    void listSaved();
    // The selection's catalog is of the file another program put in the
    // codebook's place: each entry takes its variable's table, field and
    // missing values and its label from that file, and the saved
    // comparisons are listed again. False when the file lacks an entry's
    // study or variable.
    bool readEntriesAgain();
    // The list's one column, as wide as the layout gives it (pixels).
    void setListColumnWidth(int width);

private:
    void connectControls();
    void removeChosen();
    void clear();
    void updateButtons();
    void entryClicked(QTreeWidgetItem* entry);
    void savedChosen();
    void save();
    // Stores the list under the window's title, or under a name asked for
    // (first, when `askFirst`, offering the one typed before); `typed`
    // tells whether a name was asked for.
    void saveUnderName(bool askFirst, bool& typed);
    void load();
    void deleteSaved();

    ComparisonControls m_controls;
    AnalysisSelection& m_selection;
    AnalysisPartsHost& m_host;
    std::vector<ComparisonItem> m_items;
    bool m_entryEdit = false; // the clicked entry takes a change of weight or filter
    QTreeWidgetItem* m_editedEntry = nullptr; // the entry the user clicked last, while it is in the list
    QString m_unsavedName; // the name typed for a save that has not gone through yet
};

} // namespace vty::analysis
