#pragma once
// New entries (AddNode and the new-entry command): one row in tkey_<T>
// under the selected entry, as its last child, with the name and the
// description of the language that pane 1 of the issuing window shows.

#include "browserstate.h"
#include "treewindows.h"

#include <QString>

namespace vty::tree {

struct EditContext;

struct NewEntry {
    int treeType = 0;
    QString parentKey;
    bool english = false;
    QString name;
    QString studyNumber;  // study tree only
    int studyAnswer = 0;  // 7 (No) makes a group
    QString description;  // as the dialog hands it over
};

enum class AddStatus {
    Added,
    Duplicate,
    Failed,
    Waited, // another program's lock kept it out (told): nothing written
};

struct AddEntryResult {
    AddStatus status = AddStatus::Failed;
    QString key;
};

class EntryCreator {
public:
    EntryCreator(const EditContext& context, TreeWindows* windows);
    AddEntryResult add(const NewEntry& entry);

private:
    QString insert(const NewEntry& entry);
    const EditContext& m_context;
    TreeWindows* m_windows;
};

// The command of the Edit menu: asks for the name (and in the study tree
// for the number and the kind), the description, and adds the entry.
// Returns the key of the new node, empty when nothing was added. An entry
// that another program's lock kept out is asked for again, with the name,
// number and description the user typed and the kind chosen.
QString runNewEntryCommand(const EditContext& context, const BrowserWindowState& window, DescriptionEditor& editor,
                           TreeWindows* windows);

} // namespace vty::tree
