#pragma once
// The entries of the position dialog: a text and a number each, with one
// selected entry that the arrow buttons move one place up or down.

#include <QString>
#include <vector>

namespace vty::tree {

struct PositionEntry {
    QString text;
    qint64 data = 0; // ItemData
    QString id;      // the entry's id when it is a tree entry (a category id or a study number)
    bool operator==(const PositionEntry&) const = default;
};

class PositionList {
public:
    void clear();
    void add(const QString& text, qint64 data, const QString& id = {});
    void select(int index); // -1: none
    int selected() const { return m_selected; }
    const std::vector<PositionEntry>& entries() const { return m_entries; }
    int size() const { return int(m_entries.size()); }

    bool moveUp();   // false when nothing moved
    bool moveDown();

    QString tag; // what the entries stand for: a tree type, or a table's rows or columns

private:
    std::vector<PositionEntry> m_entries;
    int m_selected = -1;
};

} // namespace vty::tree
