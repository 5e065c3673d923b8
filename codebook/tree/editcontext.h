#pragma once
// What every tree edit works with: the open codebook database and its
// workspace, the tree-type definition table (the view table), the text
// lookup, the progress window and a hook at every step of a long edit (tests
// inject failures there).

#include "dboptions.h"
#include "language.h"

#include <QString>
#include <functional>

namespace vty::dao {
class Database;
class Workspace;
} // namespace vty::dao

namespace vty::tree {

class ProgressSink;

struct EditContext {
    dao::Database* database = nullptr;
    dao::Workspace* workspace = nullptr;
    const services::CViewTable* views = nullptr;
    // GetText: the text of a German key in the UI language (the German text
    // itself unless the program sets its text table).
    std::function<QString(const QString&)> getText = [](const QString& german) { return german; };
    ui::Language language = ui::Language::German;   // the UI language
    ProgressSink* progress = nullptr;               // nothing shown when null
    // Called before each step of a long edit: of a subtree edit with the
    // node key it works on, of a drop of variables with the variable's name.
    std::function<void(const QString& key)> stepHook;

    dao::Database& db() const;
    dao::Workspace& ws() const;
    // The tree types; a tree type without a row is run-time error 9.
    const services::CViewTable& types() const;
    // The table suffix of a tree type; it must be letters, digits and
    // underscores (else 3001).
    QString tableSuffix(int treeType) const;
    // The entry table and the assignment table of a tree type as Jet SQL
    // names, of the checked suffix.
    QString entryTable(int treeType) const;
    QString assignmentTable(int treeType) const;
    void step(const QString& key) const
    {
        if (stepHook)
            stepHook(key);
    }
};

} // namespace vty::tree
