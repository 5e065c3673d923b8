#include "dbengine.h"

#include "connection.h"

#include <QFileInfo>
#include <algorithm>

namespace vty::dao {

DBEngine& DBEngine::instance()
{
    static DBEngine engine;
    return engine;
}

Workspace& DBEngine::workspace(int index)
{
    if (index != 0)
        raiseStandard(err::ItemNotFound, source::Engine);
    return m_workspace;
}

void DBEngine::setForeignFileHandler(ForeignFileHandler handler)
{
    m_foreignHandler = std::move(handler);
}

std::vector<std::weak_ptr<detail::Connection>> Workspace::liveConnections()
{
    std::erase_if(m_connections, [](const std::weak_ptr<detail::Connection>& weak) {
        const auto connection = weak.lock();
        return !connection || !connection->isOpen();
    });
    return m_connections;
}

std::shared_ptr<Database> Workspace::registerDatabase(std::shared_ptr<Database> db)
{
    liveConnections();
    m_connections.push_back(db->m_connection);
    std::erase_if(m_databases, [](const std::weak_ptr<Database>& weak) {
        const auto open = weak.lock();
        return !open || !open->isOpen();
    });
    m_databases.push_back(db);
    return db;
}

std::shared_ptr<Database> Workspace::sharedDatabase(const QString& path)
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const auto& weak : m_databases)
        if (const auto db = weak.lock(); db && db->isOpen() && QFileInfo(db->name()).absoluteFilePath() == wanted)
            return db;
    return openDatabase(path);
}

std::shared_ptr<Database> Workspace::openDatabase(const QString& path, bool exclusive, bool readOnly)
{
    auto connection = detail::Connection::open(path, exclusive, readOnly);
    return registerDatabase(std::shared_ptr<Database>(new Database(std::move(connection))));
}

std::shared_ptr<Database> Workspace::createDatabase(const QString& path)
{
    auto connection = detail::Connection::create(path);
    return registerDatabase(std::shared_ptr<Database>(new Database(std::move(connection))));
}

void Workspace::beginTrans()
{
    for (const auto& weak : liveConnections())
        if (const auto connection = weak.lock())
            while (connection->depth() <= m_depth)
                connection->beginSavepoint();
    ++m_depth;
}

namespace {

// Readers end first: a connection that only read the file would otherwise
// hold its shared lock while a writer of the same file commits.
std::vector<std::shared_ptr<detail::Connection>> readersFirst(const std::vector<std::weak_ptr<detail::Connection>>& live)
{
    std::vector<std::shared_ptr<detail::Connection>> connections;
    for (const auto& weak : live)
        if (auto connection = weak.lock())
            connections.push_back(std::move(connection));
    std::stable_sort(connections.begin(), connections.end(),
                     [](const auto& a, const auto& b) { return a->transactionState() < b->transactionState(); });
    return connections;
}

} // namespace

void Workspace::commitTrans()
{
    if (m_depth == 0)
        raiseStandard(err::NoTransaction, source::Workspace);
    for (const auto& connection : readersFirst(liveConnections()))
        while (connection->depth() >= m_depth)
            connection->releaseSavepoint();
    --m_depth;
}

void Workspace::rollback()
{
    if (m_depth == 0)
        raiseStandard(err::NoTransaction, source::Workspace);
    for (const auto& connection : readersFirst(liveConnections()))
        while (connection->depth() >= m_depth)
            connection->rollbackSavepoint();
    --m_depth;
}

} // namespace vty::dao
