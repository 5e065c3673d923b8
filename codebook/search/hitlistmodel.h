#pragma once
// The search window's result list: rows added at the end as the search
// finds them and shown in batches, so that a search listing tens of
// thousands of hits keeps the window responsive.
#include "searchpasses.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QHash>
#include <vector>

namespace vty::search {

class HitListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int IconIndexRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Takes a hit; it is shown at the next flush.
    void append(const SearchHit& hit);
    // Shows the hits taken since the last flush.
    void flush();
    void clear();
    const SearchHit& hit(int row) const { return m_hits[static_cast<size_t>(row)]; }
    int pendingCount() const { return static_cast<int>(m_hits.size()) - m_shown; }

private:
    std::vector<SearchHit> m_hits;
    int m_shown = 0;
    mutable QHash<int, QIcon> m_icons;
};

} // namespace vty::search
