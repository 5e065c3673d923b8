#pragma once
// Node keys of the browser trees: the tree letter (A for tree type 1 up to I
// for tree type 9) followed by the entry's id; the root is the letter and "0".
// Windows address nodes by these keys, never by their position in a tree.
#include <QChar>
#include <QString>

namespace vty::tree {

QChar treeLetter(int treeType);                       // 64 + t
QString nodeKey(int treeType, const QString& id);     // letter & id
QString rootKey(int treeType);                        // letter & "0"
QString nodeIdOfKey(const QString& key);              // the key without its first character
int treeTypeOfKey(const QString& key);                // code of the first character − 64; 0 for an empty key
bool isRootKey(const QString& key);

// Image numbers of the tree's image list for tree type t.
int plainImage(int treeType);          // 2t + 4
int plainSelectedImage(int treeType);  // 2t + 5
int describedImage(int treeType);      // 2t + 23
int describedSelectedImage(int treeType); // 2t + 24
inline constexpr int kListItemImage = 24; // the document icon of every list item

// An entry has a description when its text is neither empty nor one blank.
bool hasDescription(const QString& description);

} // namespace vty::tree
