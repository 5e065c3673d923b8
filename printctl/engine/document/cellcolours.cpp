#include "cellcolours.h"

#include "engineutils.h"

namespace vty::printctl {

CellColours::CellColours(const QString& list) : m_list(list)
{
    if (!m_list.isEmpty())
        m_items = QStringView(m_list).split(QLatin1Char(','));
}

double CellColours::number(qint32 column, qsizetype k) const
{
    const qsizetype at = 4 * static_cast<qsizetype>(column - 1) + k;
    return at < m_items.size() ? LeadingNumber(m_items[at]) : 0;
}

QString CellColours::ofColumns(const std::vector<qint32>& columns) const
{
    // Columns 1 to n in their places read the list as it is.
    bool asTheyAre = true;
    for (std::size_t i = 0; i < columns.size() && asTheyAre; ++i)
        asTheyAre = columns[i] == static_cast<qint32>(i) + 1;
    if (asTheyAre)
        return m_list;
    // A group for each column up to the first whose place this list does
    // not reach (the columns rise, so neither does it reach those after it),
    // the items of a group that counts as they stand, a group that does not
    // count numbered 0; no comma after the last, so that the list reaches
    // no place further.
    QString list;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const qint32 column = columns[i];
        if (tooShortFor(column))
            break;
        if (!list.isEmpty())
            list += QLatin1Char(',');
        if (!countsFor(column)) {
            list += QLatin1String("0,0,0,0");
            continue;
        }
        list += QString::number(i + 1);
        for (qsizetype k = 1; k <= 3; ++k) {
            const qsizetype at = 4 * static_cast<qsizetype>(column - 1) + k;
            list += QLatin1Char(',');
            if (at < m_items.size())
                list += m_items[at];
            else
                list += QLatin1Char('0');
        }
    }
    return list;
}

} // namespace vty::printctl
