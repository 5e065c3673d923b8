/*
 * Collects messages in one process-wide list, since a Qt message handler is a plain function with
 * no object to write to. A mutex guards the list because messages may come from several threads,
 * and each new recorder empties it.
 */
#include "qtmessages.h"

#include <mutex>

namespace vty::test {

namespace {

std::mutex& mutex()
{
    static std::mutex m;
    return m;
}

QStringList& said()
{
    static QStringList messages;
    return messages;
}

void record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const std::lock_guard lock(mutex());
    said() << message;
}

} // namespace

QtMessages::QtMessages() : m_previous(qInstallMessageHandler(&record))
{
    const std::lock_guard lock(mutex());
    said().clear();
}

QtMessages::~QtMessages() { qInstallMessageHandler(m_previous); }

QStringList QtMessages::containing(const QString& part) const
{
    const std::lock_guard lock(mutex());
    return said().filter(part);
}

} // namespace vty::test
