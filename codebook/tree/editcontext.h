#pragma once
// What every tree edit works with: the open codebook database and its
// workspace, the tree-type definition table, the text lookup, the progress
// window and a hook at every step of a long edit (tests inject failures there).

#include <QString>
#include <array>
#include <functional>

namespace vty::dao {
class Database;
class Workspace;
} // namespace vty::dao

namespace vty::tree {

class ProgressSink;

// One row of the tree-type definition table.
struct TreeTypeInfo {
    QString name;
    QString table;       // suffix T of tkey_<T> and trel_Variable<T>
    QString type;        // "1" for the study tree
    QString nameEnglish;
    bool isStudyTree() const { return type == QLatin1String("1"); }
};

// The tree types 1..9. A row that does not exist is a subscript error (9).
class TreeTypeTable {
public:
    void set(int treeType, TreeTypeInfo info);
    const TreeTypeInfo& at(int treeType) const;
    bool contains(int treeType) const;

    // The entry table and the assignment table of a tree type as Jet SQL
    // names; the suffix must be letters, digits and underscores (else 3001).
    QString entryTable(int treeType) const;
    QString assignmentTable(int treeType) const;
    // The first tree type whose Type is "1", 0 when none.
    int studyTreeType() const;

private:
    std::array<TreeTypeInfo, 10> m_rows{};
    std::array<bool, 10> m_present{};
};

// The tree type's name in the interface language.
QString treeTypeName(const TreeTypeInfo& info, int uiLanguage);

struct EditContext {
    dao::Database* database = nullptr;
    dao::Workspace* workspace = nullptr;
    const TreeTypeTable* treeTypes = nullptr;
    std::function<QString(const QString&)> getText; // German key -> text; identity when empty
    int uiLanguage = 0;                             // 0 German, 1 English
    ProgressSink* progress = nullptr;               // nothing shown when null
    // Called before each step of a subtree edit with the node key it works on.
    std::function<void(const QString& key)> stepHook;

    QString text(const QString& german) const { return getText ? getText(german) : german; }
    dao::Database& db() const;
    dao::Workspace& ws() const;
    const TreeTypeTable& types() const;
    void step(const QString& key) const
    {
        if (stepHook)
            stepHook(key);
    }
};

} // namespace vty::tree
