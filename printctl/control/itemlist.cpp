/*
 * Turns the "@"-delimited item list into the two picker lists and back, with moveEntries shifting
 * rows between them.
 */
#include "itemlist.h"

#include <algorithm>

namespace vty::printctl {

bool itemListContains(const QString& itemList, const QString& entry)
{
    return itemList.contains(QLatin1Char('@') + entry + QLatin1Char('@'), Qt::CaseSensitive);
}

PickerLists pickerLists(const QStringList& entries, const QString& itemList)
{
    PickerLists lists;
    for (const QString& entry : entries)
        (itemListContains(itemList, entry) ? lists.chosen : lists.available) << entry;
    return lists;
}

QString itemListOf(const QStringList& chosen)
{
    QString list = QStringLiteral("@");
    for (const QString& entry : chosen)
        list += entry + QLatin1Char('@');
    return list;
}

QString nodeEntry(const QString& id, const QString& englishName)
{
    return id + QLatin1Char(' ') + englishName;
}

void moveEntries(QStringList& from, QStringList& to, const QList<int>& selected)
{
    QList<int> rows = selected;
    std::sort(rows.begin(), rows.end());
    // A row given twice would be copied twice and would then cost a second, unselected row its
    // place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows)) {
        if (row >= 0 && row < from.size())
            to << from.at(row);
    }
    // Rows are removed from the highest down, so those still to go keep their indexes: removing
    // row 1 first would turn row 3 into row 2.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it >= 0 && *it < from.size())
            from.removeAt(*it);
    }
}

} // namespace vty::printctl
