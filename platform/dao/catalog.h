#pragma once
// Table and query definitions: TableDefs, TableDef, its field definitions,
// QueryDefs, QueryDef. Changes are written at once and are visible to the
// next statement.

#include "daotypes.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace vty::dao {

namespace detail {
class Connection;
struct ObjectCatalogue;
struct TableEntry;
}
class Database;

// A field of a table definition (CreateField, or a column of an existing table).
class FieldDef {
public:
    FieldDef(QString name, int type, int size = 0);
    const QString& name() const { return m_name; }
    int type() const { return m_type; }
    int size() const { return m_size; }
    int attributes() const { return m_attributes; }
    void setAttributes(int attributes) { m_attributes = attributes; }
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool allowZeroLength() const { return m_allowZeroLength; }
    void setAllowZeroLength(bool allow) { m_allowZeroLength = allow; }
    QString defaultValue() const { return m_defaultValue; } // SQL expression text
    void setDefaultValue(const QString& expression) { m_defaultValue = expression; }

private:
    QString m_name;
    int m_type;
    int m_size;
    int m_attributes = 0;
    bool m_required = false;
    bool m_allowZeroLength = false; // Jet's default for created text fields
    QString m_defaultValue;
};

class TableDef {
public:
    const QString& name() const { return m_name; }
    int attributes() const { return m_attributes; }
    void setAttributes(int attributes); // before Append only
    bool isLink() const { return (m_attributes & dbAttachedTable) != 0; }
    const QString& connect() const { return m_connect; } // ";DATABASE=<path>" as stored
    void setConnect(const QString& connect);
    const QString& sourceTableName() const { return m_sourceTableName; }
    void setSourceTableName(const QString& name);
    bool isAppended() const { return m_appended; }
    // Whether a statement can order the table's rows by their rowid: a
    // table of the file's own that keeps its rows so (a WITHOUT ROWID table
    // keeps them by its key; a link's rows are its file's).
    bool hasRowids() const;

    // Fields: CreateField builds one, fields().append adds it (before Append).
    std::shared_ptr<FieldDef> createField(const QString& name, int type, int size = 0) const;
    class FieldList {
    public:
        int count() const { return static_cast<int>(m_items.size()); }
        std::shared_ptr<FieldDef> item(int index) const;
        std::shared_ptr<FieldDef> item(const QString& name) const; // case-insensitive
        void append(std::shared_ptr<FieldDef> field);
    private:
        friend class TableDef;
        friend class TableDefs;
        std::vector<std::shared_ptr<FieldDef>> m_items;
        bool m_frozen = false;
    };
    FieldList& fields();

    // Attaches the link again after Connect or SourceTableName changed;
    // 3011 when the source table is missing from the file.
    void refreshLink();

private:
    friend class TableDefs;
    friend class Database;
    TableDef(std::weak_ptr<detail::Connection> connection, QString name);
    std::weak_ptr<detail::Connection> m_connection;
    QString m_name;
    int m_attributes = 0;
    QString m_connect;
    QString m_sourceTableName;
    bool m_appended = false;
    bool m_fieldsLoaded = false;
    FieldList m_fields;
};

// Local tables, links and system tables, in creation order; names keep their
// stored letter case; lookups ignore case.
class TableDefs {
public:
    // Every call reads the catalogue as it is, read once and again only
    // after it changed (another connection's commit included): a loop over
    // count() and item(i), or a look-up of each of many names, reads it once.
    int count() const;
    std::shared_ptr<TableDef> item(int index) const;        // 3265
    QStringList names() const;                              // every table's name, in order
    std::shared_ptr<TableDef> item(const QString& name) const; // 3265
    bool contains(const QString& name) const;
    void append(const std::shared_ptr<TableDef>& table);    // 3012 when the name is taken
    void remove(const QString& name);                       // DAO's Delete; 3265
    void refresh();

private:
    friend class Database;
    explicit TableDefs(std::weak_ptr<detail::Connection> connection) : m_connection(std::move(connection)) {}
    static std::shared_ptr<TableDef> fromEntry(const std::weak_ptr<detail::Connection>& connection, const detail::TableEntry& entry);
    std::weak_ptr<detail::Connection> m_connection;
};

class QueryDef {
public:
    const QString& name() const { return m_name; }
    QString sql() const;
    void setSql(const QString& jetSql); // saved at once
private:
    friend class QueryDefs;
    friend class Database;
    QueryDef(std::weak_ptr<detail::Connection> connection, QString name) : m_connection(std::move(connection)), m_name(std::move(name)) {}
    std::weak_ptr<detail::Connection> m_connection;
    QString m_name;
};

// Stored queries in creation order.
class QueryDefs {
public:
    int count() const;
    std::shared_ptr<QueryDef> item(int index) const;           // 3265
    QStringList names() const;                                 // every query's name, in order
    std::shared_ptr<QueryDef> item(const QString& name) const; // 3265
    bool contains(const QString& name) const;
    void remove(const QString& name);                          // DAO's Delete; 3265
    void refresh();

private:
    friend class Database;
    explicit QueryDefs(std::weak_ptr<detail::Connection> connection) : m_connection(std::move(connection)) {}
    std::weak_ptr<detail::Connection> m_connection;
};

} // namespace vty::dao
