#pragma once
// The key of a tree node as tree edits read it: the tree letter (the
// character with code 64 + tree type) followed by the entry's id. The root
// node's id is "0".

#include <QString>
#include <optional>

namespace vty::tree {

struct EntryKey {
    int treeType = 0;
    QString id;

    // Nothing when the key has no id or its letter names no tree type 1..9.
    static std::optional<EntryKey> parse(const QString& key);
    static QString make(int treeType, const QString& id);
    QString key() const { return make(treeType, id); }
    bool isRoot() const { return id == QLatin1String("0"); }
};

// A category id read from a key or a list: a whole number, else a type
// mismatch (13) is raised. The number is bound, never pasted into SQL.
qint64 categoryId(const QString& id);
// The same from a whole node key.
EntryKey parseKeyOrThrow(const QString& key);

} // namespace vty::tree
