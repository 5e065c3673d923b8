#include "dbengine.h"

#include "aftercall.h"
#include "connection.h"
#include "fileidentity.h"
#include "tempstorage.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <optional>

namespace vty::dao {

DBEngine& DBEngine::instance()
{
    static DBEngine engine;
    return engine;
}

DBEngine::DBEngine()
    : m_settings(std::make_shared<ConnectionSettings>()), m_workspace(m_settings)
{
}

Workspace& DBEngine::workspace(int index)
{
    if (index != 0)
        raiseStandard(err::ItemNotFound, source::Engine);
    return m_workspace;
}

void DBEngine::setForeignFileHandler(ForeignFileHandler handler)
{
    m_settings->foreignFileHandler = std::move(handler);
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
    const QString wanted = files::cleanAbsoluteName(path);
    for (const auto& weak : m_databases)
        if (const auto db = weak.lock(); db && db->isOpen() && files::cleanAbsoluteName(db->name()) == wanted)
            return db;
    return openDatabase(path);
}

std::shared_ptr<Database> Workspace::openDatabase(const QString& path, bool exclusive, bool readOnly)
{
    // A relative name is taken from the current folder however deep it lies,
    // so that a path too long to be opened is said as that; a ".." after a
    // link goes up from where the link leads, as for every other program.
    const QString absolute = files::cleanAbsoluteName(path);
    auto connection = detail::Connection::open(absolute, exclusive, readOnly, m_settings);
    const Database::Opening opening{absolute, exclusive, readOnly};
    return registerDatabase(std::shared_ptr<Database>(new Database(std::move(connection), *this, opening)));
}

std::shared_ptr<Database> Workspace::createDatabase(const QString& path)
{
    auto connection = detail::Connection::create(path, m_settings);
    const Database::Opening opening{files::cleanAbsoluteName(path), false, false};
    return registerDatabase(std::shared_ptr<Database>(new Database(std::move(connection), *this, opening)));
}

void Workspace::followFileNames()
{
    const std::vector<std::weak_ptr<Database>> databases = m_databases; // an open's file conversion may run events that open more
    for (const auto& weak : databases)
        if (const auto db = weak.lock())
            db->openAnewIfReplaced();
}

bool Workspace::followReplacedFiles() noexcept
{
    const detail::LayerCall call;
    bool followed = true;
    for (const auto& weak : std::vector(m_databases)) // an open's file conversion may run events that open more
        if (const auto db = weak.lock()) {
            db->m_told.reset();
            try {
                db->openAnewIfReplaced();
            } catch (...) {
                followed = false; // its next use says why
            }
        }
    return followed;
}

void Workspace::beginTrans()
{
    const detail::LayerCall call;
    // A transaction begins on the files the databases' names lead to now.
    if (m_depth == 0)
        followFileNames();
    std::vector<std::shared_ptr<detail::Connection>> begun;
    try {
        for (const auto& weak : liveConnections())
            if (const auto connection = weak.lock())
                while (connection->depth() <= m_depth) {
                    connection->beginSavepoint();
                    begun.push_back(connection);
                }
    } catch (const DaoError&) {
        // No level is half begun.
        for (const auto& connection : begun)
            if (connection->depth() > m_depth)
                connection->rollbackSavepoint();
        throw;
    }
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
    --m_depth; // the level ends whatever happens
    std::optional<DaoError> failure;
    for (const auto& connection : readersFirst(liveConnections())) {
        try {
            while (connection->depth() > m_depth)
                connection->releaseSavepoint();
        } catch (const DaoError& e) {
            if (!failure)
                failure = e;
        }
    }
    if (failure) {
        DBEngine::instance().errors().replace({failure->info()});
        throw *failure;
    }
}

void Workspace::rollback()
{
    if (m_depth == 0)
        raiseStandard(err::NoTransaction, source::Workspace);
    --m_depth;
    for (const auto& connection : readersFirst(liveConnections()))
        while (connection->depth() > m_depth)
            connection->rollbackSavepoint();
}

void DBEngine::setStatementClock(MillisecondClock clock) { detail::setStatementClock(std::move(clock)); }
qint64 DBEngine::statementClockMilliseconds() const { return detail::statementClockMilliseconds(); }

void DBEngine::setTemporaryStorageLimit(qint64 bytes) { detail::setTemporaryStorageLimit(bytes); }
qint64 DBEngine::temporaryStorageLimit() const { return detail::temporaryStorageLimit(); }

} // namespace vty::dao
