#pragma once
// Renaming entries and editing their descriptions (RenameNode and the two
// commands). The name and the description of the language that pane 1 of
// the issuing window shows are written; an empty description is stored as
// Null. A description edit writes only the description, never a name. The
// root entry has no row and is refused. Only what the edit changed changes
// in the windows: the node's text in the windows of its tree type that show
// that language, and in the issuing window the node's list and icons; no
// tree is filled again, so every branch stays as the user left it.
// Another program's write lock on the codebook is a wait, not a fault: the
// write waits as reads do (the progress window with Cancel after a second),
// and a wait that ends without the write (the user's Cancel, or a lock that
// stayed: a plain message says that another program is writing the file)
// keeps what the user typed: the description stays in its editor, the new
// name is asked for again with the typed name in the box.

#include "browserstate.h"
#include "treetransaction.h"
#include "treewindows.h"

#include <QString>
#include <optional>

namespace vty::tree {

struct EditContext;

struct StoredDescription {
    QString description; // "" for Null
    bool isGroup = false;
};

class EntryRenamer {
public:
    EntryRenamer(const EditContext& context, TreeWindows* windows);

    std::optional<StoredDescription> read(const QString& key, bool english) const;
    // Name (and in the study tree the kind: answer 7 makes a group).
    // RolledBack: refused (the root, a row that is gone) or given up in the
    // error box.
    EditOutcome rename(const QString& key, bool english, const QString& newName, int studyAnswer);
    EditOutcome writeDescription(const QString& key, bool english, const QString& description);
    // The root entry has no row: a message, and true.
    bool refuseRoot(const QString& key) const;

private:
    EditOutcome write(const std::function<void()>& step);
    const EditContext& m_context;
    TreeWindows* m_windows;
};

// The rename command: new name, then the description dialog.
void runRenameCommand(const EditContext& context, const BrowserWindowState& window, DescriptionEditor& editor, TreeWindows* windows,
                      CommandWindow* issuer);
// The description command.
void runDescriptionCommand(const EditContext& context, const BrowserWindowState& window, DescriptionEditor& editor,
                           TreeWindows* windows, CommandWindow* issuer);

} // namespace vty::tree
