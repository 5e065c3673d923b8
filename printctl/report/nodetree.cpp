/*
 * Keeps tree records in a flat list and answers parent, child and sibling questions through an
 * index built on demand. Add and Clear only mark that index as stale; the next lookup rebuilds it
 * once and later lookups reuse it. A change to id, fid or order made through a returned reference
 * is therefore not seen until the next Add or Clear, so set these before the first lookup.
 */
#include "nodetree.h"

#include "runtimeerror.h"

#include <algorithm>

namespace vty::printctl {

clsNodeAttributes& clsNodes::Add(const QString& id, const QString& fid, qint32 order, const QString& name,
                                 const QString& nameEn, qint32 varCount)
{
    clsNodeAttributes& node = m_nodes.emplace_back();
    node.id = id;
    node.fid = fid;
    node.order = order;
    node.Name = name;
    node.NameEn = nameEn;
    node.VarCount = varCount;
    m_indexed = false;
    return node;
}

void clsNodes::Clear()
{
    m_nodes.clear();
    m_indexed = false;
}

clsNodeAttributes& clsNodes::Item(qint32 index)
{
    if (index < 1 || index > count())
        throw ui::RuntimeError(ui::err::SubscriptOutOfRange);
    return m_nodes[static_cast<std::size_t>(index - 1)];
}

void clsNodes::index() const
{
    if (m_indexed)
        return;
    m_firstById.clear();
    m_children.clear();
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (!m_firstById.contains(m_nodes[i].id))
            m_firstById.insert(m_nodes[i].id, i);
        m_children[m_nodes[i].fid].push_back(i);
    }
    // For siblings added with orders 2, 1, 1 the sorted list is second, third, first, so their
    // positions become 2, 0, 1. The stable sort keeps the equal orders as added.
    m_siblingPosition.assign(m_nodes.size(), 0);
    for (auto children = m_children.begin(); children != m_children.end(); ++children) {
        std::vector<std::size_t>& list = children.value();
        std::stable_sort(list.begin(), list.end(),
                         [this](std::size_t a, std::size_t b) { return m_nodes[a].order < m_nodes[b].order; });
        for (std::size_t position = 0; position < list.size(); ++position)
            m_siblingPosition[list[position]] = position;
    }
    m_indexed = true;
}

qint32 clsNodes::ChildCount(const QString& nodeId) const
{
    index();
    const auto children = m_children.constFind(nodeId);
    return children == m_children.cend() ? 0 : static_cast<qint32>(children->size());
}

clsNodeAttributes* clsNodes::Node(const QString& nodeId)
{
    index();
    const auto found = m_firstById.constFind(nodeId);
    return found == m_firstById.cend() ? nullptr : &m_nodes[*found];
}

clsNodeAttributes* clsNodes::Parent(const QString& nodeId)
{
    const clsNodeAttributes* node = Node(nodeId);
    if (!node || node->fid == kNoParent)
        return nullptr;
    // A parent id that no record carries also ends in null here.
    return Node(node->fid);
}

clsNodeAttributes* clsNodes::Child(const QString& nodeId)
{
    index();
    const auto children = m_children.constFind(nodeId);
    if (children == m_children.cend() || children->empty())
        return nullptr;
    return &m_nodes[children->front()];
}

clsNodeAttributes* clsNodes::NextSibling(const QString& nodeId)
{
    index();
    const auto found = m_firstById.constFind(nodeId);
    // Roots share the parent id "-1" and are indexed under it, yet get no next sibling: a walk
    // from one root stays in its subtree.
    if (found == m_firstById.cend() || m_nodes[*found].fid == kNoParent)
        return nullptr;
    const std::vector<std::size_t>& siblings = m_children[m_nodes[*found].fid];
    const std::size_t next = m_siblingPosition[*found] + 1;
    return next < siblings.size() ? &m_nodes[siblings[next]] : nullptr;
}

} // namespace vty::printctl
