/*
 * Turns a tree type and an id into the one string that keys a node and back again, and derives
 * icon numbers from the tree type.
 */
#include "nodekey.h"

namespace vty::tree {

QChar treeLetter(int treeType)
{
    // Type 1 gives code 65, the letter A, and type 3 gives C.
    return QChar(64 + treeType);
}

QString nodeKey(int treeType, const QString& id)
{
    return QString(treeLetter(treeType)) + id;
}

QString rootKey(int treeType)
{
    return nodeKey(treeType, QStringLiteral("0"));
}

QString nodeIdOfKey(const QString& key)
{
    return key.mid(1);
}

int treeTypeOfKey(const QString& key)
{
    return key.isEmpty() ? 0 : key.at(0).unicode() - 64;
}

bool isRootKey(const QString& key)
{
    // The length test keeps other ids out: A0 is a root, A10 is not.
    return key.size() == 2 && key.at(1) == QLatin1Char('0');
}

int plainImage(int t) { return 2 * t + 4; }
int plainSelectedImage(int t) { return 2 * t + 5; }
int describedImage(int t) { return 2 * t + 23; }
int describedSelectedImage(int t) { return 2 * t + 24; }

bool hasDescription(const QString& description)
{
    return !description.isEmpty() && description != QLatin1String(" ");
}

} // namespace vty::tree
