#pragma once
// The in-memory tree of a structure report: a flat list of node records in
// the order they were added, related only through their id and parent id.
// Siblings come in the order of their `order` field, ties in list order;
// walking a parent's children is Child followed by NextSibling again and
// again, and reaches every child, also those that share an order value.
//
// Ids are kept as text (numbers as their decimal digits) and compared
// exactly. The parent id "-1" means that a node has no parent.

#include <QString>
#include <deque>
#include <QHash>
#include <vector>

namespace vty::printctl {

struct clsNodeAttributes {
    QString id;
    QString fid;
    QString Name;   // original language
    QString NameEn; // English
    qint32 order = 0;
    QString Tag;
    qint32 Level = 0;    // depth given by the structure walk, 1 = a root of the walk
    qint32 Position = 0; // running number of the walk
    qint32 VarCount = 0; // variables linked to the node
};

inline const QString kNoParent = QStringLiteral("-1");

class clsNodes {
public:
    // Appends a record and returns it (it stays where it is while the list lives).
    clsNodeAttributes& Add(const QString& id, const QString& fid, qint32 order = 0, const QString& name = {},
                           const QString& nameEn = {}, qint32 varCount = 0);
    qint32 count() const { return static_cast<qint32>(m_nodes.size()); }
    void Clear();
    // 1-based; an index outside 1 to count raises run-time error 9.
    clsNodeAttributes& Item(qint32 index);

    qint32 ChildCount(const QString& nodeId) const;
    // The first record with that id, or null.
    clsNodeAttributes* Node(const QString& nodeId);
    // The parent of the first record with that id, or null.
    clsNodeAttributes* Parent(const QString& nodeId);
    // The first child by order (the earliest of equal orders), or null.
    clsNodeAttributes* Child(const QString& nodeId);
    // The sibling after the first record with that id, by order and then
    // list position, or null.
    clsNodeAttributes* NextSibling(const QString& nodeId);

private:
    // Positions by id (first record) and the children of each parent id in
    // sibling order; made again after the list changed.
    void index() const;

    std::deque<clsNodeAttributes> m_nodes;
    mutable bool m_indexed = false;
    mutable QHash<QString, std::size_t> m_firstById;
    mutable QHash<QString, std::vector<std::size_t>> m_children;
    mutable std::vector<std::size_t> m_siblingPosition; // of each record among its siblings
};

} // namespace vty::printctl
