/*
 * Keeps entries in order with one selection index, which is -1 or a valid position; a move swaps
 * the selected entry with its neighbour and the index follows it.
 */
#include "positionlist.h"

#include <utility>

namespace vty::tree {

void PositionList::clear()
{
    m_entries.clear();
    m_selected = -1;
}

void PositionList::add(const QString& text, qint64 data, const QString& id)
{
    m_entries.push_back({text, data, id});
}

void PositionList::select(int index)
{
    m_selected = index >= 0 && index < size() ? index : -1;
}

bool PositionList::moveUp()
{
    // Stops both for no selection (-1) and for the first entry (0).
    if (m_selected <= 0)
        return false;
    std::swap(m_entries[m_selected - 1], m_entries[m_selected]);
    --m_selected;
    return true;
}

bool PositionList::moveDown()
{
    if (m_selected < 0 || m_selected >= size() - 1)
        return false;
    std::swap(m_entries[m_selected], m_entries[m_selected + 1]);
    ++m_selected;
    return true;
}

} // namespace vty::tree
