/*
 * Holds the search hits for the result list and shows them in batches. append() only stores a hit;
 * views learn of it at the next flush(), so a search must flush once more after its last hit.
 * m_shown counts the announced rows and never exceeds the stored hits.
 */
#include "hitlistmodel.h"

#include "searchicons.h"

namespace vty::search {

int HitListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QVariant HitListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    const SearchHit& h = m_hits[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return h.text;
    case Qt::ToolTipRole: return h.text;
    case Qt::DecorationRole: {
        // Each icon is made once per index and then reused for later rows.
        auto it = m_icons.find(h.icon);
        if (it == m_icons.end())
            it = m_icons.insert(h.icon, searchHitIcon(h.icon));
        return *it;
    }
    case KeyRole: return h.key;
    case IconIndexRole: return h.icon;
    default: return {};
    }
}

void HitListModel::append(const SearchHit& hit)
{
    m_hits.push_back(hit);
}

void HitListModel::flush()
{
    const int total = static_cast<int>(m_hits.size());
    // With nothing new the range below would be invalid. With 100 rows shown and 150 stored, it
    // announces rows 100 to 149.
    if (total == m_shown)
        return;
    beginInsertRows({}, m_shown, total - 1);
    m_shown = total;
    endInsertRows();
}

void HitListModel::clear()
{
    beginResetModel();
    m_hits.clear();
    m_shown = 0;
    endResetModel();
}

} // namespace vty::search
