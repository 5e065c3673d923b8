#pragma once
// The search hit key: the key of a row of the search window's result list.
// Its first character is the kind of hit, its second the tree letter (the
// character 64 + tree type):
//   name hit         "S" letter id
//   description hit  "B" letter id
//   variable hit     "V" letter variable name "@@" study number
// For "S" and "B" the key without its first character is the entry's node
// key. Reading a "V" key splits at the first "@@".
#include <QString>
#include <optional>

namespace vty::search {

enum class HitKind { Name, Description, Variable };

struct SearchHitKey {
    HitKind kind = HitKind::Name;
    int treeType = 1;
    QString id;       // name and description hits: the entry's id
    QString variable; // variable hits: the variable name as stored
    QString study;    // variable hits: the study number as stored

    // The node key of the entry (the study's node for a variable hit).
    QString nodeKey() const;
    bool operator==(const SearchHitKey&) const = default;
};

QString encodeHitKey(const SearchHitKey& key);
// Nothing for a text that is no hit key: an unknown kind, a tree letter
// outside "A".."I", or a variable key without "@@".
std::optional<SearchHitKey> decodeHitKey(const QString& key);

} // namespace vty::search
