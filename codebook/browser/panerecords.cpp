/*
 * Holds a node's rows with a position that runs from -1 (before the first) to the row count (after
 * the last), and an index from study and variable to a row, which assign rebuilds so that it
 * matches the new rows.
 */
#include "panerecords.h"

namespace vty::browser {

void PaneRecordSet::assign(const QString& nodeId, std::vector<vty::tree::ListRow> rows)
{
    m_rows = std::move(rows);
    m_nodeId = nodeId;
    m_hasSource = true;
    m_firstRow.clear();
    m_firstRow.reserve(static_cast<qsizetype>(m_rows.size()));
    for (int i = 0; i < recordCount(); ++i) {
        const vty::tree::ListRow& row = m_rows[static_cast<size_t>(i)];
        const QString key = findKey(row.studyNo, row.variable);
        // Of several rows with one key the first wins; insert alone would leave the last.
        if (!m_firstRow.contains(key))
            m_firstRow.insert(key, i);
    }
    m_position = 0;
}

void PaneRecordSet::clear()
{
    m_rows.clear();
    m_firstRow.clear();
    m_nodeId.clear();
    m_position = 0;
    m_hasSource = false;
}

void PaneRecordSet::moveFirst()
{
    m_position = 0;
}

void PaneRecordSet::moveLast()
{
    // On an empty set 0 equals the row count, so eof holds.
    m_position = m_rows.empty() ? 0 : recordCount() - 1;
}

void PaneRecordSet::moveNext()
{
    if (!eof())
        ++m_position;
}

void PaneRecordSet::movePrevious()
{
    if (!bof())
        --m_position;
}

bool PaneRecordSet::findFirst(const QString& studyNo, const QString& variable)
{
    const auto found = m_firstRow.constFind(findKey(studyNo, variable));
    if (found == m_firstRow.constEnd())
        return false;
    m_position = found.value();
    return true;
}

QString PaneRecordSet::findKey(const QString& studyNo, const QString& variable)
{
    // The separator keeps pairs apart that would otherwise join alike, such as 1 with 2A and 12
    // with A.
    return studyNo.toCaseFolded() + QChar(0x1F) + variable.toCaseFolded();
}

} // namespace vty::browser
