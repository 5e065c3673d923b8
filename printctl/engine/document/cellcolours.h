#pragma once
// The cell colours of a table row: the row's first entry after its data
// columns, a list of groups of four numbers, one group per column in its
// place (column, fill style, fill colour, outline colour), separated by
// commas. The group in a column's place colours that column only where its
// first number is the column; a list too short to reach a column's place
// leaves the column's cell white. Read once per row: the renderer fills the
// cells with it, and pagination writes the list of a column block, which
// holds only the columns it shows, from it.

#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

namespace vty::printctl {

class CellColours {
public:
    explicit CellColours(const QString& list);

    // No group at the column's place at all.
    bool tooShortFor(qint32 column) const { return m_items.size() <= 4 * static_cast<qsizetype>(column - 1); }
    // The group at the column's place belongs to that column.
    bool countsFor(qint32 column) const { return !tooShortFor(column) && number(column, 0) == column; }
    qint32 fillStyle(qint32 column) const { return static_cast<qint32>(number(column, 1)); }
    qint32 fillColor(qint32 column) const { return static_cast<qint32>(number(column, 2)); }
    qint32 outlineColor(qint32 column) const { return static_cast<qint32>(number(column, 3)); }

    // The list of a row that shows ‹columns› of this one (from 1, rising),
    // in that order as its columns 1, 2, …: each colours its cell as here.
    QString ofColumns(const std::vector<qint32>& columns) const;

private:
    double number(qint32 column, qsizetype k) const;

    QString m_list; // the text the items are read from
    QList<QStringView> m_items;
};

} // namespace vty::printctl
