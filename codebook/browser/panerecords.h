#pragma once
// The record set of a variable pane: the variables of one tree node in the
// order of the node's query (study, position), with DAO's moves and a find
// by study number and variable name that ignores letter case as Jet does.
// The query runs again only when the pane is asked for another node.
#include "treereader.h"

#include <QHash>
#include <QString>
#include <vector>

namespace vty::browser {

class PaneRecordSet {
public:
    // Takes the rows of the node with the id; the set stands on the first
    // row (at its end when there is none).
    void assign(const QString& nodeId, std::vector<vty::tree::ListRow> rows);
    // Forgets the rows; the next fill queries its node again.
    void clear();

    // A record source was set (the pane was filled at least once).
    bool hasSource() const { return m_hasSource; }
    // The id of the node whose variables the set holds (fid).
    const QString& nodeId() const { return m_nodeId; }

    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool bof() const { return m_position < 0; }
    bool eof() const { return m_position >= recordCount(); }
    // 0-based; -1 at either end.
    int absolutePosition() const { return bof() || eof() ? -1 : m_position; }
    const vty::tree::ListRow& current() const { return m_rows[static_cast<size_t>(m_position)]; }
    const std::vector<vty::tree::ListRow>& rows() const { return m_rows; }

    // Moves as DAO does: past the last row to the end, before the first row
    // to the beginning; first and last on an empty set stand at the end.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // The first row of the study and variable (letter case ignored); the
    // position is unchanged when there is none.
    bool findFirst(const QString& studyNo, const QString& variable);

private:
    static QString findKey(const QString& studyNo, const QString& variable);

    std::vector<vty::tree::ListRow> m_rows;
    QHash<QString, int> m_firstRow; // findKey -> first row with it
    QString m_nodeId;
    int m_position = 0;
    bool m_hasSource = false;
};

} // namespace vty::browser
