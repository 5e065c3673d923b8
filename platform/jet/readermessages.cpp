/*
 * Cuts the helper's output into lines and sorts them by tag into the public fields, which fill up
 * over successive calls of take. Unknown tags are ignored, and so are progress and count lines
 * with the wrong number of words.
 */
#include "readermessages.h"

#include <QList>

namespace vty::jet {

bool ReaderMessages::take(const QByteArray& bytes, ProgressSink& sink)
{
    m_pending.append(bytes);
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        // Removed before parsing, so that after a stop m_pending holds just the lines not yet
        // taken.
        m_pending.remove(0, end + 1);
        if (parse(line, sink) && sink.cancelled())
            return false;
    }
    return true;
}

bool ReaderMessages::parse(const QByteArray& line, ProgressSink& sink)
{
    const QList<QByteArray> words = line.split(' ');
    const QByteArray tag = words.value(0);
    // value(i) gives an empty array past the end, so a line without its text yields an empty
    // string instead of an access out of range.
    auto textAt = [&](int i) { return QString::fromUtf8(QByteArray::fromPercentEncoding(words.value(i))); };
    if (tag == "P" && words.size() == 5) {
        ConversionProgress state;
        state.tablesDone = words[1].toInt();
        state.tablesTotal = words[2].toInt();
        state.rowsDone = words[3].toLongLong();
        state.rowsTotal = words[4].toLongLong();
        sink.progress(state);
        return true;
    }
    if (tag == "Q") {
        report.queries << textAt(1);
    } else if (tag == "R") {
        report.recreatedQueries << textAt(1);
    } else if (tag == "X") {
        report.droppedQueries << textAt(1);
    } else if (tag == "L") {
        report.droppedLinks << textAt(1);
    } else if (tag == "T") {
        tables << textAt(1);
    } else if (tag == "C" && words.size() == 4) {
        report.tables = words[1].toInt();
        report.links = words[2].toInt();
        report.rows = words[3].toLongLong();
    } else if (tag == "K") {
        finished = true;
    } else if (tag == "E") {
        // The failure is only recorded here; take still answers true and goes on with later lines.
        failed = true;
        errorKind = static_cast<JetErrorKind>(words.value(1).toInt());
        errorText = textAt(2);
    }
    return false;
}

} // namespace vty::jet
