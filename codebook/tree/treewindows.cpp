/*
 * Records window changes as closures and plays them back in the order they were made. applyTo does
 * not empty the list, so a second call without clear() would repeat the changes.
 */
#include "treewindows.h"

namespace vty::tree {

bool isDescribed(const QString& description)
{
    // Exactly one blank counts as empty; two blanks count as a description.
    return !description.isEmpty() && description != QLatin1String(" ");
}

void PendingWindowChanges::placeNode(PlacedNode node)
{
    m_changes.emplace_back([node = std::move(node)](TreeWindows& w) { w.placeNode(node); });
}

void PendingWindowChanges::removeNode(int treeType, const QString& key)
{
    // Captured by copy, because the change runs after the caller's strings may be gone.
    m_changes.emplace_back([=](TreeWindows& w) { w.removeNode(treeType, key); });
}

void PendingWindowChanges::setNodeText(int treeType, bool english, const QString& key, const QString& text)
{
    m_changes.emplace_back([=](TreeWindows& w) { w.setNodeText(treeType, english, key, text); });
}

void PendingWindowChanges::refillTrees(int treeType)
{
    m_changes.emplace_back([=](TreeWindows& w) { w.refillTrees(treeType); });
}

void PendingWindowChanges::refillLists(int treeType)
{
    m_changes.emplace_back([=](TreeWindows& w) { w.refillLists(treeType); });
}

void PendingWindowChanges::applyTo(TreeWindows* windows) const
{
    if (!windows)
        return;
    for (const auto& change : m_changes)
        change(*windows);
    windows->done();
}

} // namespace vty::tree
