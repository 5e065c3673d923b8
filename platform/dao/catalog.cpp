/*
 * Presents the tables, links and stored queries of a database as objects over one shared
 * Connection, which they hold weakly and lock through openConnection when a call needs it. The
 * collections list and look up entries in the Connection's catalogue and hand out a new definition
 * object for each request. A TableDef begins as an editable draft: fields are appended to it, then
 * TableDefs::append writes it and freezes its field list; one read from the catalogue starts out
 * appended and loads its fields on first use. Changes to the file run inside changeCatalogue,
 * where CatalogueWriter's rows and the Connection's own steps for links and queries go together.
 */
#include "catalog.h"

#include "cataloguewriter.h"
#include "connection.h"
#include "daoerror.h"
#include "jetdialect.h"

#include <QSet>
#include <sqlite3.h>

namespace vty::dao {

using detail::Connection;

namespace {

// A Connection that is gone and one that is closed raise the same ObjectInvalid, so a definition
// may outlive its database and fails only when it is used. The returned pointer keeps the
// Connection alive while the caller works with references into its catalogue.
std::shared_ptr<Connection> openConnection(const std::weak_ptr<Connection>& weak, const char* sourceName)
{
    auto connection = weak.lock();
    if (!connection || !connection->isOpen())
        raiseStandard(err::ObjectInvalid, sourceName);
    return connection;
}

// The names of the catalogue's entries (tables or queries), in their order.
template <class Entry>
QStringList namesOf(const std::vector<Entry>& entries)
{
    QStringList names;
    for (const Entry& entry : entries)
        names << entry.name;
    return names;
}

// The types CreateField makes a table of.
bool isCreatableType(int type) { return type >= dbBoolean && type <= dbMemo; }

// The name is passed apart from the column's info because a link's column can be read under a name
// other than its origin's. The default expression is not carried over, so defaultValue() is empty
// for a field read back from the file.
std::shared_ptr<FieldDef> existingField(const QString& name, const detail::ColumnInfo& info)
{
    auto field = std::make_shared<FieldDef>(name, info.type, info.size);
    field->setAttributes(info.attributes);
    field->setRequired(info.required);
    field->setAllowZeroLength(info.allowZeroLength);
    return field;
}

} // namespace

// ---------------------------------------------------------------- FieldDef

FieldDef::FieldDef(QString name, int type, int size) : m_name(std::move(name)), m_type(type), m_size(size)
{
    // A text field without a size gets 255: createField("City", dbText) has size 255, while a
    // dbLong given no size stays at 0. Fields read back from the file pass through here too.
    if (m_type == dbText && m_size == 0)
        m_size = 255;
}

// ---------------------------------------------------------------- TableDef

TableDef::TableDef(std::weak_ptr<Connection> connection, QString name) : m_connection(std::move(connection)), m_name(std::move(name)) {}

// The bits take part in how append stores the table, so they are fixed from then on. The whole
// value is replaced: a call after setConnect can clear dbAttachedTable, which append sets again if
// a connect string is present.
void TableDef::setAttributes(int attributes)
{
    if (m_appended)
        raiseStandard(err::InvalidOperation, source::TableDef);
    m_attributes = attributes;
}

// On a draft, giving a connect string is what turns it into a link. On an appended link only this
// object's copy changes; refreshLink writes it and attaches the link anew.
void TableDef::setConnect(const QString& connect)
{
    m_connect = connect;
    if (!m_appended)
        m_attributes |= dbAttachedTable;
}

void TableDef::setSourceTableName(const QString& name)
{
    m_sourceTableName = name;
}

// SQLite answers for the name "rowid" even where no column is declared so, but reports an error
// for a WITHOUT ROWID table; the result code alone is the answer, hence the null output pointers.
bool TableDef::hasRowids() const
{
    if (!m_appended || isLink())
        return false;
    const auto connection = openConnection(m_connection, source::TableDef);
    return sqlite3_table_column_metadata(connection->handle(), "main", m_name.toUtf8().constData(), "rowid", nullptr, nullptr,
                                         nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

// Builds a detached field: it joins no list until the caller passes it to fields().append. Its
// type is not checked here but when the table is appended.
std::shared_ptr<FieldDef> TableDef::createField(const QString& name, int type, int size) const
{
    if (name.isEmpty())
        raiseStandard(err::InvalidArgument, source::TableDef);
    return std::make_shared<FieldDef>(name, type, size);
}

std::shared_ptr<FieldDef> TableDef::FieldList::item(int index) const
{
    if (index < 0 || index >= count())
        raiseStandard(err::ItemNotFound, source::Fields);
    return m_items[static_cast<size_t>(index)];
}

std::shared_ptr<FieldDef> TableDef::FieldList::item(const QString& name) const
{
    for (const auto& field : m_items)
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    raiseStandard(err::ItemNotFound, source::Fields);
}

// Names that differ only in letter case count as duplicates, as SQLite treats column names: after
// "Id", appending "ID" raises ObjectExists. The list shares the field with the caller, so changes
// made to it before TableDefs::append still reach the new table.
void TableDef::FieldList::append(std::shared_ptr<FieldDef> field)
{
    if (m_frozen)
        raiseStandard(err::InvalidOperation, source::Fields);
    for (const auto& existing : m_items)
        if (existing->name().compare(field->name(), Qt::CaseInsensitive) == 0)
            raiseStandard(err::ObjectExists, source::Fields, field->name());
    m_items.push_back(std::move(field));
}

// For a draft this returns the list being built, untouched. For an appended table the first call
// replaces the list with the columns as the file has them, so after append the FieldDef objects
// the caller added give way to new ones. The loaded flag is set last: if reading a column raises,
// the next call clears the partial list and starts again.
TableDef::FieldList& TableDef::fields()
{
    if (m_appended && !m_fieldsLoaded && isLink()) {
        // A link's fields are those of its source table, as the link reads them.
        auto connection = openConnection(m_connection, source::TableDef);
        m_fields.m_items.clear();
        // The statement is only prepared, never stepped: the column names and origins come from
        // its compiled form, so no row is read.
        detail::Statement shape = connection->prepareUser(QStringLiteral("SELECT * FROM ") + quoteSqlIdentifier(m_name), {}, source::TableDef, m_name);
        for (int i = 0; i < shape.columnCount(); ++i) {
            // SQLite returns null for the origin and declared type of a column that is an
            // expression; these become empty strings.
            const auto text = [](const char* t) { return t ? QString::fromUtf8(t) : QString(); };
            const QString column = text(sqlite3_column_origin_name(shape.get(), i));
            m_fields.m_items.push_back(existingField(
                text(sqlite3_column_name(shape.get(), i)),
                connection->columnInfo(text(sqlite3_column_database_name(shape.get(), i)), text(sqlite3_column_table_name(shape.get(), i)),
                                       column, text(sqlite3_column_decltype(shape.get(), i)))));
        }
        m_fields.m_frozen = true;
        m_fieldsLoaded = true;
    }
    if (m_appended && !m_fieldsLoaded && !isLink()) {
        auto connection = openConnection(m_connection, source::TableDef);
        m_fields.m_items.clear();
        detail::Statement columns(connection->handle(), QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"), source::TableDef);
        columns.bindValue(1, m_name);
        while (columns.step()) {
            const QString column = columns.column(0).toString();
            m_fields.m_items.push_back(existingField(column, connection->columnInfo(QStringLiteral("main"), m_name, column, columns.column(1).toString())));
        }
        m_fields.m_frozen = true;
        m_fieldsLoaded = true;
    }
    return m_fields;
}

// The old link goes before the new one is installed because both use the same name. A draft link
// has no catalogue row yet, so setLinkSource runs only once the table is appended.
void TableDef::refreshLink()
{
    if (!isLink())
        raiseStandard(err::InvalidOperation, source::TableDef);
    auto connection = openConnection(m_connection, source::TableDef);
    detail::TableEntry entry{m_name, m_attributes, m_connect, m_sourceTableName, false};
    connection->changeCatalogue([&] {
        connection->dropLink(m_name);
        if (m_appended)
            CatalogueWriter(connection->handle(), source::TableDef).setLinkSource(m_name, m_connect, m_sourceTableName);
        connection->installLink(entry, true);
    });
}

// --------------------------------------------------------------- TableDefs

int TableDefs::count() const
{
    const detail::ReadingCall reading;
    return static_cast<int>(openConnection(m_connection, source::TableDefs)->catalogue().tables.size());
}

// TableDef's constructor is private, so make_shared cannot reach it. Each call makes a separate
// object: a connect string set on one is not seen by another for the same table. The fields are
// left unloaded, which keeps listing many tables cheap.
std::shared_ptr<TableDef> TableDefs::fromEntry(const std::weak_ptr<Connection>& weak, const detail::TableEntry& entry)
{
    auto table = std::shared_ptr<TableDef>(new TableDef(weak, entry.name));
    table->m_attributes = entry.attributes;
    table->m_connect = entry.connect;
    table->m_sourceTableName = entry.sourceTableName;
    table->m_appended = true;
    return table;
}

std::shared_ptr<TableDef> TableDefs::item(int index) const
{
    const detail::ReadingCall reading;
    // The named pointer must live as long as the reference below, which points into the catalogue
    // this Connection owns.
    const auto connection = openConnection(m_connection, source::TableDefs);
    const std::vector<detail::TableEntry>& entries = connection->catalogue().tables;
    if (index < 0 || index >= static_cast<int>(entries.size()))
        raiseStandard(err::ItemNotFound, source::TableDefs);
    return fromEntry(m_connection, entries[static_cast<size_t>(index)]);
}

QStringList TableDefs::names() const
{
    const detail::ReadingCall reading;
    return namesOf(openConnection(m_connection, source::TableDefs)->catalogue().tables);
}

std::shared_ptr<TableDef> TableDefs::item(const QString& name) const
{
    const detail::ReadingCall reading;
    const auto entry = openConnection(m_connection, source::TableDefs)->findTable(name);
    if (!entry)
        raiseStandard(err::ItemNotFound, source::TableDefs);
    return fromEntry(m_connection, *entry);
}

bool TableDefs::contains(const QString& name) const
{
    const detail::ReadingCall reading;
    return openConnection(m_connection, source::TableDefs)->findTable(name).has_value();
}

// The checks on the name, the file and the fields come before changeCatalogue, and the object is
// marked appended only after it returns. If the change raises, the draft stays a draft and can be
// corrected and appended again.
void TableDefs::append(const std::shared_ptr<TableDef>& table)
{
    auto connection = openConnection(m_connection, source::TableDefs);
    if (!table || table->m_appended)
        raiseStandard(err::InvalidOperation, source::TableDefs);
    // Comes before the general test for a taken name, so that a catalogue table's name gets its
    // own message.
    refuseCatalogueName(table->name(), source::TableDefs);
    if (connection->readOnly())
        raiseStandard(err::ReadOnly, source::TableDefs);
    if (!connection->existingObject(table->name()).isEmpty())
        raiseStandard(err::ObjectExists, source::TableDefs, table->name());
    connection->ensureCatalogue();
    if (table->isLink() || !table->connect().isEmpty()) {
        // A link given no source name reads the table of its own name: a draft link "Orders" gets
        // the source "Orders".
        if (table->m_sourceTableName.isEmpty())
            table->m_sourceTableName = table->name();
        const int attributes = table->m_attributes | dbAttachedTable;
        detail::TableEntry entry{table->name(), attributes, table->connect(), table->sourceTableName(), false};
        connection->changeCatalogue([&] {
            CatalogueWriter(connection->handle(), source::TableDefs).addLink(entry.name, attributes, entry.connect, entry.sourceTableName);
            connection->installLink(entry, true);
        });
        table->m_attributes = attributes;
    } else {
        const auto& fields = table->m_fields.m_items;
        if (fields.empty())
            raiseStandard(3264, source::TableDefs);
        std::vector<FieldDef> definitions;
        for (const auto& field : fields) {
            if (!isCreatableType(field->type()))
                raiseStandard(err::InvalidArgument, source::TableDef);
            // The definitions are copied by value, as createTable takes them; later changes to the
            // caller's fields do not reach the writer.
            definitions.push_back(*field);
        }
        connection->changeCatalogue([&] { CatalogueWriter(connection->handle(), source::TableDefs).createTable(table->name(), definitions); });
        // Matches the Attributes value 0 that createTable writes in the table's row; bits set on
        // the draft are dropped.
        table->m_attributes = 0;
    }
    table->m_appended = true;
    // A caller may still hold the list from before; freezing it makes a late append raise instead
    // of adding a field the file does not have.
    table->m_fields.m_frozen = true;
}

// Uses the entry's stored name rather than the caller's, whose letter case may differ. A table of
// the file is dropped itself; for a link only the link goes, and the table it reads stays.
void TableDefs::remove(const QString& name)
{
    auto connection = openConnection(m_connection, source::TableDefs);
    const auto entry = connection->findTable(name);
    if (!entry)
        raiseStandard(err::ItemNotFound, source::TableDefs);
    if (entry->attributes == dbSystemObject)
        raiseStandard(err::OperationNotSupported, source::TableDefs);
    if (connection->readOnly())
        raiseStandard(err::ReadOnly, source::TableDefs);
    connection->changeCatalogue([&] {
        if (entry->local)
            connection->exec(QStringLiteral("DROP TABLE main.%1").arg(quoteSqlIdentifier(entry->name)), {}, source::TableDefs);
        else
            connection->dropLink(entry->name);
        // A file need not have the catalogue tables, since among the calls here only append
        // ensures them; without this test, deleting the rows would fail on such a file.
        if (connection->hasTable(QStringLiteral("main"), QStringLiteral("MSysVtyTables")))
            CatalogueWriter(connection->handle(), source::TableDefs).removeTable(entry->name);
    });
}

void TableDefs::refresh()
{
    openConnection(m_connection, source::TableDefs)->catalogueChanged();
}

// ---------------------------------------------------------------- QueryDef

QString QueryDef::sql() const
{
    // The text is looked up on each call, so a change made through another QueryDef shows here. A
    // query removed meanwhile raises ObjectInvalid, not ItemNotFound, because it is this object
    // that has lost its query.
    const detail::ReadingCall reading;
    const auto entry = openConnection(m_connection, source::QueryDef)->findQuery(m_name);
    if (!entry)
        raiseStandard(err::ObjectInvalid, source::QueryDef);
    return entry->sql;
}

// The row is updated first: if no query of this name is stored, the raise leaves the change before
// installQuery could make an object that has no row.
void QueryDef::setSql(const QString& jetSql)
{
    auto connection = openConnection(m_connection, source::QueryDef);
    if (connection->readOnly())
        raiseStandard(err::ReadOnly, source::QueryDef);
    connection->changeCatalogue([&] {
        if (!CatalogueWriter(connection->handle(), source::QueryDef).setQuerySql(m_name, jetSql))
            raiseStandard(err::ObjectInvalid, source::QueryDef);
        connection->installQuery(m_name, jetSql);
    });
}

// --------------------------------------------------------------- QueryDefs

int QueryDefs::count() const
{
    const detail::ReadingCall reading;
    return static_cast<int>(openConnection(m_connection, source::QueryDefs)->catalogue().queries.size());
}

std::shared_ptr<QueryDef> QueryDefs::item(int index) const
{
    const detail::ReadingCall reading;
    const auto connection = openConnection(m_connection, source::QueryDefs);
    const std::vector<detail::QueryEntry>& entries = connection->catalogue().queries;
    if (index < 0 || index >= static_cast<int>(entries.size()))
        raiseStandard(err::ItemNotFound, source::QueryDefs);
    return std::shared_ptr<QueryDef>(new QueryDef(m_connection, entries[static_cast<size_t>(index)].name));
}

QStringList QueryDefs::names() const
{
    const detail::ReadingCall reading;
    return namesOf(openConnection(m_connection, source::QueryDefs)->catalogue().queries);
}

std::shared_ptr<QueryDef> QueryDefs::item(const QString& name) const
{
    const detail::ReadingCall reading;
    const auto entry = openConnection(m_connection, source::QueryDefs)->findQuery(name);
    if (!entry)
        raiseStandard(err::ItemNotFound, source::QueryDefs);
    return std::shared_ptr<QueryDef>(new QueryDef(m_connection, entry->name));
}

bool QueryDefs::contains(const QString& name) const
{
    const detail::ReadingCall reading;
    return openConnection(m_connection, source::QueryDefs)->findQuery(name).has_value();
}

// Removes both halves of a query: its catalogue row and the object the Connection installed for
// it. The entry's stored spelling of the name is used for both.
void QueryDefs::remove(const QString& name)
{
    auto connection = openConnection(m_connection, source::QueryDefs);
    const auto entry = connection->findQuery(name);
    if (!entry)
        raiseStandard(err::ItemNotFound, source::QueryDefs);
    if (connection->readOnly())
        raiseStandard(err::ReadOnly, source::QueryDefs);
    connection->changeCatalogue([&] {
        CatalogueWriter(connection->handle(), source::QueryDefs).removeQuery(entry->name);
        connection->dropQueryObject(entry->name);
    });
}

// Only reports the catalogue as changed; the entries are read again by the next call that needs
// them.
void QueryDefs::refresh()
{
    openConnection(m_connection, source::QueryDefs)->catalogueChanged();
}

} // namespace vty::dao
