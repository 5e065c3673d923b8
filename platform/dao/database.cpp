#include "database.h"

#include "aftercall.h"
#include "cataloguewriter.h"
#include "connection.h"
#include "daoerror.h"
#include "dbengine.h"
#include "fileidentity.h"
#include "fileversion.h"
#include "jetsql.h"
#include "jetdialect.h"
#include "handover.h"
#include "handoverwords.h"
#include "handoverseam.h"
#include "librarydescriptors.h"
#include "messagelanguage.h"
#include "recordsetimpl.h"
#include "safeopen.h"
#include "sqltokens.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace vty::dao {

Database::Database(std::shared_ptr<detail::Connection> connection, Workspace& workspace, Opening opening)
    : m_connection(std::move(connection)), m_handover(std::make_unique<detail::Handover>()), m_workspace(&workspace),
      m_opening(std::move(opening)), m_tableDefs(m_connection), m_queryDefs(m_connection)
{
}

namespace {

bool sameFile(const std::shared_ptr<const files::FileIdentity>& told, const std::optional<files::FileIdentity>& now)
{
    return told ? now && *now == *told : !now;
}

} // namespace

void Database::takeInPlaceOnly(TakesInPlace takes)
{
    m_takesInPlace = std::move(takes);
    m_judged.reset();
}

struct Database::Judgement {
    files::FileVersion file;
    bool taken = false;
};

Replacement Database::inPlaceOf(const QString& path, const TakesInPlace& takes, const std::shared_ptr<const ConnectionSettings>& settings,
                                std::shared_ptr<const Judgement>& judged)
{
    const std::shared_ptr<const Judgement> before = std::move(judged);
    const Replacement what = replacementAt(path);
    if (what != Replacement::Database || !takes)
        return what;
    const std::optional<files::FileVersion> version = files::fileVersion(path);
    if (!version)
        return Replacement::Nothing; // gone again
    if (detectFileFormat(path) != FileFormat::SQLite)
        return what;
    if (before && before->file == *version) {
        judged = before;
    } else {
        bool taken = false;
        try {
            Database inPlace(detail::Connection::openAlone(path, settings), DBEngine::instance().workspace(),
                             Opening{path, false, true, true});
            taken = takes(inPlace);
        } catch (const DaoError& e) {
            // A wait for another program's lock that the user cancelled, or
            // that lasted as long as it may, is no verdict on the file: it
            // is judged again at the next use.
            if (waitEnded(e)) {
                judged = before;
                throw;
            }
            taken = false; // what cannot be read on its own, or judged, is not taken
        }
        judged = std::make_shared<const Judgement>(Judgement{*version, taken});
    }
    return judged->taken ? what : Replacement::OtherDatabase;
}

void Database::openAnewIfReplaced(Use use)
{
    if (m_opening.alone || m_opening.keepsItsFile)
        return;
    if (m_connection->depth() > 0 || m_workspace->transactionDepth() > 0)
        return;
    if (!m_connection->isOpen())
        return;
    // A rename that overtakes the open of the file at the name is followed
    // at once: read on, the gone file would take a journal left beside the
    // name to the file there as its own.
    for (int look = 0; look < 3; ++look)
        if (followTheName(use))
            return;
    refuseTheUse(use, QStringLiteral("other files were renamed over its name as it was opened"),
                 QStringLiteral("beim Öffnen wurden andere Dateien über ihren Namen gelegt"));
}

void Database::refuseTheUse(Use use, const QString& whyEnglish, const QString& whyGerman) const
{
    const QString file = QDir::toNativeSeparators(m_connection->path());
    if (use == Use::Write || WaitingWrite::isOpen())
        raise(err::FileReplaced, notWrittenText(file, whyEnglish, whyGerman), source::Database, file);
    raise(err::FileReplaced, notReadText(file, whyEnglish, whyGerman), source::Database, file);
}

bool Database::followTheName(Use use)
{
    using Now = detail::Handover::Now;
    const Now beside = m_handover->look(*m_connection);
    if (beside == Now::AtItsFile) {
        m_told.reset(); // at its file again (moved back): anything found later is told anew
        m_refusedSinceTheRename = false;
        return true;
    }
    const QString path = m_connection->path();
    // A database there is judged read on its own: nothing of it is read
    // through what the gone file left beside the name.
    Replacement what = inPlaceOf(path, m_takesInPlace, m_workspace->m_settings, m_judged);
    if (what == Replacement::Database && beside != Now::Free)
        what = Replacement::OldFileInUse;
    if (what != Replacement::Database) {
        // Where the gone file would be read through another file's pages,
        // nothing is read, and the refused use says so (a write, that
        // nothing was written); a database there is not told as the old
        // file in use, which is not read on.
        const std::optional<detail::RefusalWhy> why = detail::whyNothingIsRead(beside);
        if (!why || what != Replacement::OldFileInUse)
            tellOnce(what, path);
        if (why) {
            m_refusedSinceTheRename = true;
            refuseTheUse(use, why->english, why->german);
        }
        return true;
    }
    // A recordset still reads the gone file.
    if (m_connection.use_count() > 1)
        return true;
    // The file opened is the file judged (or, where nothing judges, the one
    // looked at): where another one was put there since, nothing of it is
    // read, and it is looked at and judged anew.
    const std::optional<files::FileIdentity> looked = m_takesInPlace && m_judged ? std::optional(m_judged->file.identity) : files::fileIdentity(path);
    if (!looked || files::fileIdentity(path) != looked)
        return false;
    if (detail::beforeOpeningInPlace())
        detail::beforeOpeningInPlace()();
    detail::passNamedPoint("handover.opening");
    // Until the file at the name is open the gone file is the database's:
    // should the open fail, the next use looks again.
    std::shared_ptr<detail::Connection> opened =
        detail::Connection::open(m_opening.path, m_opening.exclusive, m_opening.readOnly, m_workspace->m_settings, detail::Callers::AnyThread, &*looked);
    if (!opened)
        return false;
    // The gone file's connection leaves the workspace's transactions; it is
    // kept (by the hand-over, not counted as a reader) until the commits its
    // log holds are in its file.
    std::erase_if(m_workspace->m_connections, [this](const std::weak_ptr<detail::Connection>& weak) {
        return weak.lock() == m_connection;
    });
    m_handover->handedOver(std::exchange(m_connection, std::move(opened)));
    m_workspace->m_connections.push_back(m_connection);
    m_tableDefs = TableDefs(m_connection);
    m_queryDefs = QueryDefs(m_connection);
    m_told.reset();
    tellAfterTheCall(Replacement::Database);
    // An edit the user retries after a use was refused (any use of a write
    // the user waits for: the edit kept in its dialog) was made from what
    // the program showed of the gone file: nothing of it goes into the file
    // opened in its place, whose rows the user has not seen. The program is
    // told that the new file is open, and the use is refused.
    if (std::exchange(m_refusedSinceTheRename, false) && WaitingWrite::isOpen())
        refuseTheUse(Use::Write, QStringLiteral("the file now at its name has been opened in its place"),
                     QStringLiteral("die Datei, die nun unter ihrem Namen liegt, ist an ihrer Stelle geöffnet worden"));
    return true;
}

void Database::tellOnce(Replacement what, const QString& path)
{
    const std::optional<files::FileIdentity> file = files::fileIdentity(path);
    if (!m_told || m_told->what != what || !sameFile(m_told->file, file)) {
        m_told = Told{what, file ? std::make_shared<const files::FileIdentity>(*file) : nullptr};
        tellAfterTheCall(what);
    }
}

std::function<void()>& detail::beforeOpeningInPlace()
{
    static std::function<void()> step;
    return step;
}

std::function<void(const char*)>& detail::atNamedPoint()
{
    static std::function<void(const char*)> step;
    return step;
}

void Database::tellAfterTheCall(Replacement what)
{
    detail::tellAfterTheCall([settings = m_workspace->m_settings, name = name(), what] {
        if (const ReplacedFileHandler& tell = settings->replacedFileHandler)
            tell(name, what);
    });
}

Database::~Database() = default;

QString Database::name() const { return m_connection->path(); }
bool Database::isOpen() const { return m_connection->isOpen(); }
bool Database::updatable() const { return !m_connection->readOnly(); }
void Database::close() { m_handover->close(*m_connection); }

std::unique_ptr<Recordset> Database::openRecordset(const QString& source, RecordsetType type)
{
    return openRecordset(source, {}, type);
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& source, const QVariantList& parameters, RecordsetType type)
{
    const detail::LayerCall call;
    openAnewIfReplaced();
    m_connection->requireOpen(source::Database);
    if (type != dbOpenTable && type != dbOpenDynaset && type != dbOpenSnapshot && type != dbOpenForwardOnly)
        raiseStandard(err::InvalidArgument, source::Database);
    auto impl = std::make_unique<detail::RecordsetImpl>(m_connection, source, parameters, type);
    const detail::ReadingCall reading;
    impl->open();
    return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
}

void Database::prepareStoredQuery(const QString& name)
{
    const detail::LayerCall call;
    openAnewIfReplaced();
    m_connection->requireOpen(source::Database);
    const detail::ReadingCall reading;
    m_connection->prepareStoredQuery(name);
}

std::optional<QByteArray> Database::storedQueriesDigest()
{
    const detail::LayerCall call;
    openAnewIfReplaced();
    m_connection->requireOpen(source::Database);
    const detail::ReadingCall reading;
    return m_connection->storedQueriesDigest();
}

QStringList Database::storedQueriesReadBy(const QString& query)
{
    const detail::LayerCall call;
    openAnewIfReplaced();
    m_connection->requireOpen(source::Database);
    const detail::ReadingCall reading;
    return m_connection->storedQueriesReadBy(query);
}

void Database::execute(const QString& sql, int options)
{
    execute(sql, {}, options);
}

void Database::execute(const QString& sql, const QVariantList& parameters, int options)
{
    const detail::LayerCall call;
    openAnewIfReplaced(Use::Write);
    Q_UNUSED(options) // every statement is all-or-nothing; failures always raise
    m_connection->requireOpen(source::Database);
    const QString translated = translateJetSql(sql);
    static const QStringList statements = {
        QStringLiteral("select"), QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete"),
        QStringLiteral("create"), QStringLiteral("drop"),   QStringLiteral("alter"),
    };
    const QString keyword = detail::firstKeyword(translated);
    if (!statements.contains(keyword))
        raiseStandard(3129, source::Database);
    bool writesCatalogueLists = false;
    detail::Statement statement = m_connection->prepareUser(translated, parameters, source::Database, sql, &writesCatalogueLists);
    if (sqlite3_stmt_readonly(statement.get()) && statement.columnCount() > 0)
        raiseStandard(err::CannotExecuteSelect, source::Database);
    const auto run = [&] {
        while (statement.step()) {
        }
        m_recordsAffected = m_connection->changes();
    };
    if (writesCatalogueLists)
        m_connection->writeCatalogueLists(run, source::Database);
    else
        run();
    if (keyword == QLatin1String("create") || keyword == QLatin1String("drop") || keyword == QLatin1String("alter"))
        m_connection->registerNewTables();
}

int Database::recordsAffected() const { return m_recordsAffected; }

TableDefs& Database::tableDefs()
{
    const detail::LayerCall call;
    openAnewIfReplaced();
    m_connection->requireOpen(source::Database);
    return m_tableDefs;
}

QueryDefs& Database::queryDefs()
{
    const detail::LayerCall call;
    openAnewIfReplaced();
    m_connection->requireOpen(source::Database);
    return m_queryDefs;
}

std::shared_ptr<TableDef> Database::createTableDef(const QString& name)
{
    const detail::LayerCall call;
    openAnewIfReplaced();
    m_connection->requireOpen(source::Database);
    if (name.trimmed().isEmpty())
        raiseStandard(err::InvalidArgument, source::Database);
    return std::shared_ptr<TableDef>(new TableDef(m_connection, name));
}

std::shared_ptr<QueryDef> Database::createQueryDef(const QString& name, const QString& jetSql)
{
    const detail::LayerCall call;
    openAnewIfReplaced();
    m_connection->requireOpen(source::Database);
    if (name.trimmed().isEmpty())
        raiseStandard(err::InvalidArgument, source::Database);
    refuseCatalogueName(name, source::Database);
    if (m_connection->readOnly())
        raiseStandard(err::ReadOnly, source::Database);
    if (!m_connection->existingObject(name).isEmpty())
        raiseStandard(err::ObjectExists, source::Database, name);
    m_connection->ensureCatalogue();
    detail::Connection& connection = *m_connection;
    connection.changeCatalogue([&] {
        CatalogueWriter(connection.handle(), source::Database).addQuery(name, jetSql);
        connection.installQuery(name, jetSql);
    });
    return std::shared_ptr<QueryDef>(new QueryDef(m_connection, name));
}

QString Database::placeNow() const
{
    const QString path = m_connection->path();
    const std::shared_ptr<const files::FileIdentity>& opened = m_connection->identity();
    if (!opened || files::fileIdentity(path) == *opened)
        return path;
    const std::optional<QByteArray> now = files::libraryFilePathNow(*opened);
    return now ? QFile::decodeName(*now) : QString();
}

ObjectKind Database::objectKind(const QString& name)
{
    const detail::LayerCall call;
    openAnewIfReplaced();
    const detail::ReadingCall reading;
    m_connection->requireOpen(source::Database);
    return m_connection->objectKind(name);
}

Database::ObjectKinds Database::objectKinds()
{
    const detail::LayerCall call;
    openAnewIfReplaced();
    const detail::ReadingCall reading;
    m_connection->requireOpen(source::Database);
    return ObjectKinds(m_connection, std::make_shared<const detail::ObjectCatalogue>(m_connection->objectCatalogue()));
}

ObjectKind Database::ObjectKinds::of(const QString& name) const
{
    const std::shared_ptr<detail::Connection> connection = m_connection.lock();
    if (!connection)
        raiseStandard(err::ObjectInvalid, source::Database);
    const detail::ReadingCall reading;
    return connection->objectKind(*m_catalogue, name);
}

QStringList Database::ObjectKinds::tableNames() const
{
    QStringList names;
    for (const detail::TableEntry& table : m_catalogue->tables)
        names << table.name;
    return names;
}

int Database::attachedFileCount() const { return m_connection->attachedFileCount(); }
int Database::transactionDepth() const { return m_connection->depth(); }
QStringList Database::skippedQueries() const
{
    const detail::ReadingCall reading;
    return m_connection->skippedQueries();
}

} // namespace vty::dao
