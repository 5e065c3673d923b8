#pragma once
// Renaming entries and editing their descriptions (RenameNode and the two
// commands). The name and the description of the language that pane 1 of
// the issuing window shows are written; an empty description is stored as
// Null. A description edit writes only the description, never a name. The
// root entry has no row and is refused. Only what the edit changed changes
// in the windows: the node's text in the windows of its tree type that show
// that language, and in the issuing window the node's list and icons; no
// tree is filled again, so every branch stays as the user left it.

#include "browserstate.h"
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
    bool rename(const QString& key, bool english, const QString& newName, int studyAnswer);
    bool writeDescription(const QString& key, bool english, const QString& description);
    // The root entry has no row: a message, and true.
    bool refuseRoot(const QString& key) const;

private:
    bool run(const std::function<void()>& write);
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
