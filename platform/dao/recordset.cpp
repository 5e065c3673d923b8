/*
 * Gives DAO-style record access on top of SQLite, with rows held in one of three ways picked by
 * open(): a list of rowids whose rows are fetched on demand and can be written, a copy in memory,
 * or a live statement that runs forward. The source text is first resolved to a SELECT, then the
 * prepared statement describes the columns, then the rows are read. Moves, finds and reads share
 * one position, which runs from -1 before the first row to size() past the last. Edits gather in a
 * buffer between addNew() or edit() and update(), and moveTo() drops them. Recordset, Field and
 * Fields hold no rows themselves and pass calls on to RecordsetImpl.
 */
#include "recordset.h"

#include "cataloguewriter.h"
#include "daoerror.h"
#include "jetdate.h"
#include "jetdialect.h"
#include "jetsql.h"
#include "recordsetimpl.h"
#include "sqltokens.h"
#include "tempstorage.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>
#include <unordered_set>

namespace vty::dao {

using detail::RecordsetImpl;

namespace detail {

namespace {

// Goes by the held type, not by whether the value converts: the string "12" is not numeric here.
// Bool counts, so that numberOf() can give it a number.
bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

double numberOf(const QVariant& v)
{
    return v.typeId() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : v.toDouble();
}

// Narrows to int where the value fits, so 2147483647 comes back as an int and 2147483648 as a
// qlonglong.
QVariant integerValue(qlonglong n)
{
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        return QVariant(static_cast<int>(n));
    return QVariant(n);
}

} // namespace

RecordsetImpl::RecordsetImpl(std::shared_ptr<Connection> connection, QString source, QVariantList params, RecordsetType type)
    : m_connection(std::move(connection)), m_source(std::move(source)), m_params(std::move(params)), m_type(type)
{
}

// Refuses a recordset that was closed and also one whose connection was closed underneath it.
void RecordsetImpl::requireOpen() const
{
    if (!m_open || !m_connection || !m_connection->isOpen())
        raiseStandard(err::ObjectInvalid, source::Recordset);
}

// SQL that is already there is kept: requery() then runs the same statement again, and
// openRecordset() can hand over a finished SELECT without having it translated twice.
void RecordsetImpl::resolveSource()
{
    if (!m_selectSql.isEmpty())
        return;
    QString text = m_source.trimmed();
    // Trimming again after each semicolon handles endings such as "Items ; ;". Left in place, they
    // would keep a plain name from matching the patterns below, which allow no spaces or
    // semicolons.
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    // "[Order Items]" is taken as the name Order Items. Without brackets a name may hold no
    // spaces, quotes or commas, so "SELECT * FROM a" matches neither pattern and is treated as a
    // statement.
    static const QRegularExpression bracketed(QStringLiteral("^\\[([^\\]]+)\\]$"));
    static const QRegularExpression bare(QStringLiteral("^[^\\s\\[\\]'\"();,]+$"));
    QString name;
    if (const auto m = bracketed.match(text); m.hasMatch())
        name = m.captured(1);
    else if (bare.match(text).hasMatch())
        name = text;
    if (!name.isEmpty()) {
        const QString stored = m_connection->existingObject(name);
        if (stored.isEmpty())
            raiseStandard(err::InputTableNotFound, source::Database, name);
        m_selectSql = QStringLiteral("SELECT * FROM ") + quoteSqlIdentifier(stored);
        return;
    }
    m_selectSql = translateJetSql(m_source);
    // The check runs on the translated text and before anything is prepared, so a source starting
    // with INSERT or DELETE is refused without touching the data.
    const QString keyword = firstKeyword(m_selectSql);
    if (keyword != QLatin1String("select"))
        raiseStandard(err::InvalidOperation, source::Database);
}

// Serves both the first opening and requery(), so it clears what an earlier run left. A dynaset or
// table over one local table with rowids becomes a keyset; a forward-only recordset streams; the
// rest are copied into memory.
void RecordsetImpl::open()
{
    m_connection->requireOpen(source::Database);
    // Reading the rows is one statement to the long-statement handler, so a
    // copy made in many short steps still shows the progress window.
    const StatementWatch watch;
    resolveSource();
    m_keyset = false;
    m_forwardOnly = m_type == dbOpenForwardOnly;
    m_table.clear();
    m_stream = Statement();
    m_keys.clear();
    m_store.clear();
    // Must be empty before withBaseRowids() runs, since that numbers its hidden columns by the
    // size of this list.
    m_baseRows.clear();
    if (m_type == dbOpenDynaset || m_type == dbOpenTable) {
        const SimpleSelect simple = parseSimpleSelect(m_selectSql);
        if (simple.matches) {
            const auto link = m_connection->findTable(simple.table);
            // No entry at all and an entry marked local both mean the table can be opened by rowid
            // here.
            const bool isLink = link && !link->local;
            // Fetches the name as stored, whatever case the query used. Views are left out by type
            // = 'table', so a SELECT over a view is read as a copy.
            const QVariant stored = m_connection->scalar(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
                               "UNION ALL SELECT name FROM sqlite_temp_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
                {simple.table});
            // Rows are kept by rowid: a table without one is read as a copy.
            const bool hasRowid = stored.isValid()
                && sqlite3_table_column_metadata(m_connection->handle(), nullptr, stored.toString().toUtf8().constData(), "rowid",
                                                 nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!isLink && hasRowid) {
                m_keyset = true;
                m_table = stored.toString();
                openKeyset(simple.tail);
            }
        }
    }
    // Holds for keysets and copies; openStream() sets its own position. With no rows 0 equals
    // size(), which makes bof() and eof() both true.
    m_pos = 0;
    if (m_forwardOnly)
        openStream();
    else if (!m_keyset)
        openCopy();
    // Set last, so that a first opening that throws leaves a recordset which requireOpen()
    // refuses.
    m_open = true;
    m_currentDeleted = false;
    m_mode = Mode::None;
    m_buffer.clear();
    // -2 lies outside the range moveTo() can produce, so no position can be mistaken for the
    // cached one.
    m_cachePos = -2;
}

// Fixes which rows belong to the recordset and their order: the tail of the query is applied while
// the rowids are read, and rowAt() later fetches by rowid alone. A row changed so that it no
// longer fits the filter therefore stays until requery().
void RecordsetImpl::openKeyset(const QString& tail)
{
    Statement keys = m_connection->prepareUser(QStringLiteral("SELECT rowid FROM ") + quoteSqlIdentifier(m_table) + tail, m_params,
                                               source::Database, m_source);
    // Prepared to describe the columns and not stepped. Values are later taken from SELECT * by
    // the same index, so both statements must give the columns in the same order.
    Statement shape = m_connection->prepareUser(m_selectSql, m_params, source::Database, m_source);
    describe(shape.get());
    while (keys.step())
        m_keys.push_back(sqlite3_column_int64(keys.get(), 0));
    // Prepared once and bound anew for each row that rowAt() fetches.
    m_rowStatement = Statement(m_connection->handle(),
                               QStringLiteral("SELECT * FROM ") + quoteSqlIdentifier(m_table) + QStringLiteral(" WHERE rowid = ?1"),
                               source::Recordset);
}

namespace {

// An integer maps to dbLong even when it needs 64 bits; the value itself still comes back whole
// through integerValue(). Callers skip Null before they ask, so the default stands for text.
int typeOfStoredKind(RowStore::Kind kind)
{
    switch (kind) {
    case RowStore::Kind::Integer:
        return dbLong;
    case RowStore::Kind::Real:
        return dbDouble;
    case RowStore::Kind::Blob:
        return dbLongBinary;
    default:
        return dbText;
    }
}

// Needs a statement standing on a row. Ask before reading the value, since SQLite leaves the
// column type undefined once a conversion has taken place.
RowStore::Kind kindOfColumn(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return RowStore::Kind::Integer;
    case SQLITE_FLOAT:
        return RowStore::Kind::Real;
    case SQLITE_TEXT:
        return RowStore::Kind::Text;
    case SQLITE_BLOB:
        return RowStore::Kind::Blob;
    default:
        return RowStore::Kind::Null;
    }
}

} // namespace

// Reads all rows at once, so moving about needs no statement afterwards. withBaseRowids() fills
// m_baseRows as it extends the SQL, so it has to run before the hidden columns are counted.
void RecordsetImpl::openCopy()
{
    // A read-only dynaset keeps the rowids of its base rows, to notice rows
    // deleted since it was read.
    const QString sql = m_type == dbOpenDynaset ? withBaseRowids(m_selectSql) : m_selectSql;
    Statement statement = m_connection->prepareUser(sql, m_params, source::Database, m_source);
    describe(statement.get());
    // The base tables' rowids ride along after the columns, out of sight.
    const int hidden = static_cast<int>(m_baseRows.size());
    // With five selected columns and two base tables, describe() lists seven and this cuts the
    // list to five. The store keeps seven, and checkBaseRows() finds the rowids at indexes 5 and
    // 6.
    m_columns.resize(m_columns.size() - static_cast<size_t>(hidden));
    const int columns = columnCount();
    m_store.reset(columns + hidden);
    // The copy is bounded like a statement's temporary storage: an endless
    // view fails with 3183 instead of taking all memory.
    const qint64 bound = temporaryStorageLimit();
    while (statement.step()) {
        m_store.appendRow(statement.get());
        // Tested after the row is in, so the store can pass the bound by one row. It is emptied
        // before the error goes out, to give the memory back.
        if (m_store.bytesHeld() > bound) {
            m_store.clear();
            raiseStandard(err::QueryTooLarge, source::Database);
        }
    }
    // Expression columns take the type of their values.
    for (int c = 0; c < columns; ++c) {
        ColumnMeta& meta = m_columns[static_cast<size_t>(c)];
        if (meta.info.typed)
            continue;
        // The first value that is not Null decides, and later rows are not looked at. A column
        // that is Null throughout keeps the type describe() gave it.
        for (int row = 0; row < m_store.rowCount(); ++row) {
            const RowStore::Kind kind = m_store.kind(row, c);
            if (kind == RowStore::Kind::Null)
                continue;
            meta.info.type = typeOfStoredKind(kind);
            break;
        }
    }
}

// Steps to the first row at once, so a current record is there as soon as the recordset is open,
// as with the other two ways.
void RecordsetImpl::openStream()
{
    m_stream = m_connection->prepareUser(m_selectSql, m_params, source::Database, m_source);
    describe(m_stream.get());
    m_untypedColumns.clear();
    for (int c = 0; c < columnCount(); ++c)
        if (!m_columns[static_cast<size_t>(c)].info.typed)
            m_untypedColumns.push_back(c);
    m_visited = 0;
    m_pos = -1;
    advanceStream();
}

// While a row is current, m_visited is m_pos + 1. Over three rows the position goes 0, 1, 2 with
// counts 1, 2, 3; the fourth step finds nothing and sets the position to 3, which equals size()
// and so reads as EOF.
void RecordsetImpl::advanceStream()
{
    if (m_stream.step()) {
        ++m_visited;
        ++m_pos;
        if (!m_untypedColumns.empty())
            typeColumnsFromStream();
        return;
    }
    // Past the last row: the statement ends here, so no read stays open.
    m_stream = Statement();
    m_pos = m_visited;
}

// The test has a side effect: it sets the type and then lets the column drop off the list, so
// later rows spend no time on it. If the first row holds Null, the field's type can still change
// on a later row.
void RecordsetImpl::typeColumnsFromStream()
{
    // Expression columns take the type of the first value that is not Null.
    std::erase_if(m_untypedColumns, [this](int c) {
        const RowStore::Kind kind = kindOfColumn(m_stream.get(), c);
        if (kind == RowStore::Kind::Null)
            return false;
        m_columns[static_cast<size_t>(c)].info.type = typeOfStoredKind(kind);
        return true;
    });
}

// Works from the prepared statement's metadata, so it needs no row. The order of m_columns is the
// statement's column order, and field indexes depend on that throughout.
void RecordsetImpl::describe(sqlite3_stmt* stmt)
{
    m_columns.clear();
    const int count = sqlite3_column_count(stmt);
    QHash<QString, int> seen;
    for (int i = 0; i < count; ++i) {
        ColumnMeta meta;
        // SQLite answers null for the origin of an expression. The empty string made of it marks
        // the column as computed, and setValueAt() refuses such a column.
        const auto text = [](const char* s) { return s ? QString::fromUtf8(s) : QString(); };
        meta.name = text(sqlite3_column_name(stmt, i));
        const QString origin = text(sqlite3_column_origin_name(stmt, i));
        const QString table = text(sqlite3_column_table_name(stmt, i));
        const QString schema = text(sqlite3_column_database_name(stmt, i));
        const QString declared = text(sqlite3_column_decltype(stmt, i));
        // A view numbers a repeated name ("fid:1"); it is the column's own name.
        static const QRegularExpression numbered(QStringLiteral("^(.*):\\d+$"));
        // The origin has to agree as well: "fid:1" from column fid becomes fid, but an alias
        // "part:1" on column amount keeps its name.
        if (const auto m = numbered.match(meta.name); m.hasMatch() && m.captured(1).compare(origin, Qt::CaseInsensitive) == 0)
            meta.name = origin;
        // Takes the spelling of the table over that of the query, so SELECT FID on a column fid is
        // named fid.
        if (!origin.isEmpty() && meta.name.compare(origin, Qt::CaseInsensitive) == 0)
            meta.name = origin;
        meta.sourceTable = table;
        meta.sourceField = origin;
        if (!origin.isEmpty()) {
            meta.info = m_connection->columnInfo(schema, table, origin, declared);
        } else {
            meta.info = ColumnInfo{};
            // 0 means the declaration gives no type. The column then counts as dbText until a
            // value read by openCopy() or the stream shows otherwise.
            const int type = typeFromDeclaration(declared);
            meta.info.typed = type != 0;
            meta.info.type = type != 0 ? type : dbText;
        }
        seen[meta.name.toLower()] += 1;
        m_columns.push_back(std::move(meta));
    }
    // Names that occur twice (SELECT * over a join) are qualified by table.
    for (ColumnMeta& meta : m_columns)
        if (seen.value(meta.name.toLower()) > 1 && !meta.sourceTable.isEmpty())
            meta.name = meta.sourceTable + QLatin1Char('.') + meta.name;
}

// For a stream this is the number of rows reached so far, not the total, so recordCount() grows as
// the caller moves on.
int RecordsetImpl::size() const
{
    if (m_forwardOnly)
        return m_visited;
    return m_keyset ? static_cast<int>(m_keys.size()) : m_store.rowCount();
}

void RecordsetImpl::requireScrollable() const
{
    requireOpen();
    if (m_forwardOnly)
        raiseStandard(err::OperationNotSupported, source::Recordset);
}

// The deleted flag is tested first, because after a deletion m_pos already points at the row that
// followed and would pass the range test.
void RecordsetImpl::requireCurrent() const
{
    requireOpen();
    if (m_currentDeleted)
        raiseStandard(err::RecordDeleted, source::Recordset);
    if (m_pos < 0 || m_pos >= size())
        raiseStandard(err::NoCurrentRecord, source::Recordset);
}

// For a keyset an empty result means the row no longer exists, so callers must test for it before
// indexing. The position itself is not checked here and must lie within the rows.
std::vector<QVariant> RecordsetImpl::rowAt(int pos) const
{
    if (!m_keyset)
        return m_store.row(pos);
    m_connection->requireOpen(source::Recordset);
    m_rowStatement.bindValue(1, QVariant(static_cast<qlonglong>(m_keys[static_cast<size_t>(pos)])));
    std::vector<QVariant> row;
    if (m_rowStatement.step()) {
        row.reserve(m_columns.size());
        for (int i = 0; i < m_rowStatement.columnCount(); ++i)
            row.push_back(m_rowStatement.column(i));
    }
    // Ends the read straight away. SQLite also refuses new bindings on a statement that is still
    // standing on a row.
    m_rowStatement.reset();
    return row;
}

// Adds each base table's rowid as an extra column at the end of the SELECT list, so that a copied
// row can be traced back to its sources. Where that cannot be done it returns the SQL unchanged
// and leaves m_baseRows empty. Otherwise the entries of m_baseRows are in the order of the added
// columns.
QString RecordsetImpl::withBaseRowids(const QString& sql)
{
    // Only a plain join keeps a row of each base table per result row.
    const std::vector<SqlToken> tokens = tokenizeSql(sql, false);
    // These words stop the attempt wherever they stand, in a subquery too. An unquoted column
    // named count does the same, at the price of the deletion check alone.
    static const QSet<QString> combining = {
        QStringLiteral("union"), QStringLiteral("group"), QStringLiteral("distinct"), QStringLiteral("having"),
        QStringLiteral("intersect"), QStringLiteral("except"), QStringLiteral("limit"), QStringLiteral("count"),
        QStringLiteral("sum"), QStringLiteral("max"), QStringLiteral("min"), QStringLiteral("avg"),
        QStringLiteral("total"), QStringLiteral("group_concat"),
    };
    static const QSet<QString> clauseWords = {
        QStringLiteral("on"), QStringLiteral("inner"), QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("outer"),
        QStringLiteral("join"), QStringLiteral("where"), QStringLiteral("order"), QStringLiteral("cross"), QStringLiteral("full"),
        QStringLiteral("natural"), QStringLiteral("using"),
    };
    // tokens.size() stands for "not found". Counting parentheses makes sure that the FROM of a
    // subquery in the SELECT list is not taken for the outer one.
    size_t from = tokens.size();
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.kind == SqlToken::Word && combining.contains(t.name.toLower()))
            return sql;
        if (t.isPunct("("))
            ++depth;
        else if (t.isPunct(")"))
            --depth;
        else if (depth == 0 && from == tokens.size() && t.isWord("from"))
            from = i;
    }
    if (from == tokens.size())
        return sql;
    // Table references: a name after FROM, JOIN or an opening parenthesis.
    std::vector<SqlToken> significant;
    for (size_t i = from; i < tokens.size(); ++i) {
        if (tokens[i].kind == SqlToken::Space)
            continue;
        // Ending here keeps tables named in the filter's subqueries from being taken for base
        // tables.
        if (tokens[i].isWord("where") || tokens[i].isWord("order") || tokens[i].isPunct(";"))
            break;
        significant.push_back(tokens[i]);
    }
    QStringList extra;
    for (size_t i = 1; i < significant.size(); ++i) {
        const SqlToken& prev = significant[i - 1];
        const SqlToken& t = significant[i];
        // The parenthesis is for nested joins such as FROM (a INNER JOIN b ON ...). A word like
        // select after a parenthesis passes too, and is dropped by the table lookup below unless a
        // table has that name.
        const bool afterStart = prev.isWord("from") || prev.isWord("join") || prev.isPunct("(");
        if (!afterStart || (t.kind != SqlToken::Word && t.kind != SqlToken::Quoted) || clauseWords.contains(t.name.toLower()))
            continue;
        // A name before a parenthesis is a call, and one before a point is a qualifier. In ON
        // (a.id = b.id) the a follows a parenthesis but is not a table reference.
        if (i + 1 < significant.size() && (significant[i + 1].isPunct("(") || significant[i + 1].isPunct(".")))
            continue;
        // Both "orders AS o" and "orders o" give o, while in "orders INNER JOIN" the clause word
        // is passed over and the name stays orders. Once a table has an alias, SQLite no longer
        // accepts the table's own name before a column.
        QString alias = t.name;
        size_t a = i + 1;
        if (a < significant.size() && significant[a].isWord("as"))
            ++a;
        if (a < significant.size() && (significant[a].kind == SqlToken::Word || significant[a].kind == SqlToken::Quoted)
            && !clauseWords.contains(significant[a].name.toLower()))
            alias = significant[a].name;
        const auto link = m_connection->findTable(t.name);
        if (link && !link->local)
            continue;
        const QVariant stored = m_connection->scalar(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"), {t.name});
        // A view or a table without rowids is passed over, and the other tables of the join are
        // still followed.
        if (!stored.isValid()
            || sqlite3_table_column_metadata(m_connection->handle(), "main", stored.toString().toUtf8().constData(), "rowid",
                                             nullptr, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
            continue;
        // The number is the index the table is about to get in m_baseRows, so the first is
        // vty_rowid_0.
        extra << QStringLiteral("%1.rowid AS \"vty_rowid_%2\"").arg(quoteSqlIdentifier(alias)).arg(m_baseRows.size());
        m_baseRows.push_back(stored.toString());
    }
    if (extra.isEmpty())
        return sql;
    QString augmented;
    // The space tokens are kept in the list, so joining the texts gives the query back with one
    // insertion: "SELECT a.x FROM a" becomes "SELECT a.x , a.rowid AS "vty_rowid_0" FROM a", give
    // or take quoting.
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i == from)
            augmented += QStringLiteral(", ") + extra.join(QStringLiteral(", ")) + QLatin1Char(' ');
        augmented += tokens[i].text;
    }
    // Only when SQLite takes it as it stands; otherwise the copy is plain.
    sqlite3_stmt* probe = nullptr;
    const QByteArray text = augmented.toUtf8();
    const int rc = sqlite3_prepare_v2(m_connection->handle(), text.constData(), static_cast<int>(text.size()), &probe, nullptr);
    // A failed prepare leaves probe null, and finalizing null does nothing.
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) {
        // openCopy() cuts as many columns off the end as this list has entries, so a list left
        // filled would cost the plain query real columns.
        m_baseRows.clear();
        return sql;
    }
    return augmented;
}

// Raises an error when a base row behind the current record is gone. The values shown still come
// from the copy; this asks about existence and does not refresh them.
void RecordsetImpl::checkBaseRows() const
{
    if (m_baseRows.empty())
        return;
    // Checked once per row and change of the file, not on every value.
    const qint64 changes = sqlite3_total_changes64(m_connection->handle());
    if (m_cachePos == m_pos && m_cacheChanges == changes)
        return;
    const int first = columnCount();
    for (size_t i = 0; i < m_baseRows.size(); ++i) {
        const int column = first + static_cast<int>(i);
        if (m_store.kind(m_pos, column) != RowStore::Kind::Integer)
            continue; // the outer side of a join had no row
        const QVariant rowid(static_cast<qlonglong>(m_store.integer(m_pos, column)));
        // Looks in main, the schema in which withBaseRowids() found the table.
        const QVariant found = m_connection->scalar(
            QStringLiteral("SELECT 1 FROM main.%1 WHERE rowid = ?1").arg(quoteSqlIdentifier(m_baseRows[i])), {rowid}, source::Recordset);
        if (!found.isValid())
            raiseStandard(err::RecordDeleted, source::Recordset);
    }
    m_cachePos = m_pos;
    m_cacheChanges = changes;
}

// Lets the fields of one record share a single fetch. The row is read again when the position
// moves or the connection has written something. The reference holds until the next fetch.
// checkBaseRows() uses the same two markers, but it serves copies and this serves keysets, so they
// do not mix.
const std::vector<QVariant>& RecordsetImpl::currentRow() const
{
    const qint64 changes = sqlite3_total_changes64(m_connection->handle());
    if (m_cachePos != m_pos || m_cacheChanges != changes) {
        m_cache = rowAt(m_pos);
        m_cachePos = m_pos;
        m_cacheChanges = changes;
    }
    if (m_cache.empty())
        raiseStandard(err::RecordDeleted, source::Recordset);
    return m_cache;
}

// Takes the integer and the double apart, with the flag telling which one counts, so that a 64-bit
// integer does not lose digits by passing through a double. A stored -1 in a dbBoolean column
// becomes true, 5 in a dbLong column an int, and 5000000000 a qlonglong.
QVariant RecordsetImpl::convertNumber(bool integer, qint64 n, double d, const ColumnInfo& info) const
{
    const auto plain = [&]() { return integer ? QVariant(static_cast<qlonglong>(n)) : QVariant(d); };
    const double number = integer ? static_cast<double>(n) : d;
    if (!info.typed)
        return integer ? integerValue(n) : QVariant(d);
    switch (info.type) {
    case dbBoolean:
        return QVariant(number != 0.0);
    case dbSingle:
        return QVariant(static_cast<float>(number));
    case dbDouble:
    case dbCurrency:
        return QVariant(number);
    case dbDate:
        // A date stored as a number is handed back as that number. Dates stored as text are turned
        // into date values in convert().
        return plain();
    default:
        return integer ? integerValue(n) : QVariant(d);
    }
}

// Works on a value as SQLite gave it, with an invalid QVariant for Null. Date text that cannot be
// read is returned as it is rather than lost.
QVariant RecordsetImpl::convert(const QVariant& raw, const ColumnInfo& info) const
{
    if (!raw.isValid())
        return QVariant();
    if (raw.typeId() == QMetaType::LongLong)
        return convertNumber(true, raw.toLongLong(), 0.0, info);
    if (raw.typeId() == QMetaType::Double)
        return convertNumber(false, 0, raw.toDouble(), info);
    if (info.typed && info.type == dbDate && raw.typeId() == QMetaType::QString) {
        const std::optional<JetDateTime> date = JetDateTime::fromText(raw.toString());
        return date ? QVariant(date->toQDateTime()) : raw;
    }
    return raw;
}

// Numbers go from the store to convertNumber() without a QVariant in between; text and blobs take
// the way through convert(). Both ways apply the same type rules, so a copy and a keyset agree on
// a cell's value.
QVariant RecordsetImpl::storedValue(int col, const ColumnInfo& info) const
{
    switch (m_store.kind(m_pos, col)) {
    case RowStore::Kind::Null:
        return QVariant();
    case RowStore::Kind::Integer:
        return convertNumber(true, m_store.integer(m_pos, col), 0.0, info);
    case RowStore::Kind::Real:
        return convertNumber(false, 0, m_store.real(m_pos, col), info);
    default:
        return convert(m_store.value(m_pos, col), info);
    }
}

// The statement must stand on a row. valueAt() has checked the position by then, and past the end
// m_stream is an empty Statement.
QVariant RecordsetImpl::streamedValue(int col, const ColumnInfo& info) const
{
    sqlite3_stmt* statement = m_stream.get();
    switch (sqlite3_column_type(statement, col)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return convertNumber(true, sqlite3_column_int64(statement, col), 0.0, info);
    case SQLITE_FLOAT:
        return convertNumber(false, 0, sqlite3_column_double(statement, col), info);
    default:
        return convert(m_stream.column(col), info);
    }
}

// Ignores case and returns the first match, or -1; the callers choose the error, since a find and
// a field lookup report different ones.
int RecordsetImpl::columnIndex(const QString& name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[static_cast<size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The way to the column data for Field, which is how a Field notices that its recordset was
// closed. The reference holds until describe() rebuilds the list, as it does on requery().
const ColumnMeta& RecordsetImpl::column(int index) const
{
    requireOpen();
    if (index < 0 || index >= columnCount())
        raiseStandard(err::ItemNotFound, source::Fields);
    return m_columns[static_cast<size_t>(index)];
}

QVariant RecordsetImpl::valueAt(int col) const
{
    const ColumnMeta& meta = column(col);
    // Pending values come first, in the form they were set: a Boolean field set to 5 reads 5 until
    // update() stores -1. On a new record a field not yet set reads as Null. On an edited one it
    // falls through to the stored row.
    if (m_mode != Mode::None) {
        if (const auto it = m_buffer.find(col); it != m_buffer.end())
            return it->second;
        if (m_mode == Mode::Add)
            return QVariant();
    }
    if (m_currentDeleted)
        raiseStandard(err::RecordDeleted, source::Recordset);
    if (m_pos < 0 || m_pos >= size())
        raiseStandard(err::NoCurrentRecord, source::Recordset);
    if (m_forwardOnly)
        return streamedValue(col, meta.info);
    if (!m_keyset) {
        checkBaseRows();
        return storedValue(col, meta.info);
    }
    return convert(currentRow()[static_cast<size_t>(col)], meta.info);
}

// Checks and shapes a value just before it is written, so its errors come from update() and not
// from setting the field. Null passes before the text rules are applied.
QVariant RecordsetImpl::storedForm(const QVariant& value, const ColumnInfo& info, const QString& name) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (info.known && (info.type == dbText || info.type == dbMemo) && value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.isEmpty() && !info.allowZeroLength)
            raiseStandard(err::ZeroLengthString, source::Recordset, m_table + QLatin1Char('.') + name);
        // Applies to dbText and not to dbMemo, and a size of 0 sets no limit. Length is counted in
        // QString's UTF-16 units, so with size 10 a text of 11 units is refused.
        if (info.type == dbText && info.size > 0 && text.size() > info.size)
            raiseStandard(err::FieldTooSmall, source::Recordset);
    }
    // Stores the Jet form: true, 1 and 3 all become -1, and 0 stays 0.
    if (info.type == dbBoolean && isNumeric(value))
        return QVariant(numberOf(value) != 0.0 ? -1 : 0);
    return value;
}

void RecordsetImpl::setValueAt(int col, const QVariant& value)
{
    const ColumnMeta& meta = column(col);
    if (m_mode == Mode::None)
        raiseStandard(err::UpdateWithoutEdit, source::Field);
    if (meta.sourceField.isEmpty())
        raiseStandard(err::ReadOnly, source::Field);
    m_buffer[col] = value;
}

// The way scrollable recordsets change their position. A pending edit is dropped without an error,
// and a target beyond either end stops at -1 or size().
void RecordsetImpl::moveTo(int pos)
{
    m_mode = Mode::None;
    m_buffer.clear();
    m_currentDeleted = false;
    m_pos = std::clamp(pos, -1, size());
}

void RecordsetImpl::moveNext()
{
    requireOpen();
    if (m_forwardOnly) {
        if (m_pos >= size())
            raiseStandard(err::NoCurrentRecord, source::Recordset);
        advanceStream();
        return;
    }
    // deleteCurrent() has already let the next row slide into m_pos. With keys 10, 20, 30 and 20
    // deleted at position 1, position 1 now holds 30, so clearing the deleted flag is all the move
    // needs.
    if (m_currentDeleted) {
        moveTo(m_pos);
        return;
    }
    if (size() == 0 || m_pos >= size())
        raiseStandard(err::NoCurrentRecord, source::Recordset);
    moveTo(m_pos + 1);
}

void RecordsetImpl::movePrevious()
{
    requireScrollable();
    // The row before the gap is at m_pos - 1, as it would be without the deletion. After the first
    // row is deleted this leads to -1, which is BOF.
    if (m_currentDeleted) {
        moveTo(m_pos - 1);
        return;
    }
    if (size() == 0 || m_pos < 0)
        raiseStandard(err::NoCurrentRecord, source::Recordset);
    moveTo(m_pos - 1);
}

// Needs no current record, so it works on an empty recordset. The position stays where it is, and
// cancelUpdate() goes back to the record that was current.
void RecordsetImpl::addNew()
{
    requireOpen();
    if (!m_keyset || m_connection->readOnly())
        raiseStandard(err::ReadOnly, source::Recordset);
    m_mode = Mode::Add;
    m_buffer.clear();
}

// The buffer starts empty and takes just the fields that are set, so update() leaves the other
// columns of the row alone.
void RecordsetImpl::edit()
{
    requireOpen();
    if (!m_keyset || m_connection->readOnly())
        raiseStandard(err::ReadOnly, source::Recordset);
    requireCurrent();
    currentRow(); // 3167 when it went elsewhere
    m_mode = Mode::Edit;
    m_buffer.clear();
}

// Turns the buffer into one INSERT or UPDATE. The mode and the buffer are cleared after the write
// succeeded, so when a value is refused or the statement fails the edit is still pending and can
// be corrected or cancelled.
void RecordsetImpl::update()
{
    requireOpen();
    if (m_mode == Mode::None)
        raiseStandard(err::UpdateWithoutEdit, source::Recordset);
    QStringList names;
    QVariantList values;
    // Names and values are filled in the same pass, so that the nth placeholder gets the nth
    // column's value.
    for (const auto& [col, value] : m_buffer) {
        const ColumnMeta& meta = m_columns[static_cast<size_t>(col)];
        names << quoteSqlIdentifier(meta.sourceField);
        values << storedForm(value, meta.info, meta.sourceField);
    }
    m_connection->settleTransaction();
    sqlite3* db = m_connection->handle();
    qint64 written = 0; // the row's key
    // Wrapped as a function so that writeCatalogueLists() can run it for tables holding such
    // lists. On an edit it appends the key to values, so it must run once per update().
    const auto write = [&] {
        if (m_mode == Mode::Add) {
            QString sql;
            // A record added without setting a field still becomes a row, with the column
            // defaults.
            if (names.isEmpty()) {
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteSqlIdentifier(m_table));
            } else {
                QStringList marks;
                for (int i = 0; i < names.size(); ++i)
                    marks << QStringLiteral("?");
                sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                          .arg(quoteSqlIdentifier(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            }
            Statement insert(db, sql, source::Recordset);
            insert.bind(values);
            insert.step();
            // Has to be read before another insert takes place on this connection.
            written = sqlite3_last_insert_rowid(db);
            return;
        }
        // Set before the early return, so that an edit without changes still names its row for
        // lastModified().
        written = m_keys[static_cast<size_t>(m_pos)];
        if (names.isEmpty())
            return;
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        Statement change(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteSqlIdentifier(m_table), sets.join(QStringLiteral(", "))),
                         source::Recordset);
        // The rowid fills the last placeholder, after those of the SET list, so it has to be
        // appended at the end.
        values << QVariant(static_cast<qlonglong>(written));
        change.bind(values);
        change.step();
        // No row changed means that the rowid is gone, so the record was deleted since the keys
        // were read.
        if (sqlite3_changes(db) == 0)
            raiseStandard(err::RecordDeleted, source::Recordset);
    };
    if (holdsCatalogueLists(m_table.toUtf8().constData()))
        m_connection->writeCatalogueLists(write, source::Recordset);
    else
        write();
    // The new row goes to the end whatever the query's filter and order say, and the position does
    // not follow it. An empty recordset is the special case: position 0 then stands on the new
    // row.
    if (m_mode == Mode::Add)
        m_keys.push_back(written);
    m_lastModified = written;
    m_mode = Mode::None;
    m_buffer.clear();
    // Makes the next read fetch the row as it was written.
    m_cachePos = -2;
}

void RecordsetImpl::cancelUpdate()
{
    requireOpen();
    if (m_mode == Mode::None)
        raiseStandard(err::UpdateWithoutEdit, source::Recordset);
    m_mode = Mode::None;
    m_buffer.clear();
}

// Removes the row from the table and from the keyset. Until the next move there is no current
// record, and reading a field raises the deleted-record error.
void RecordsetImpl::deleteCurrent()
{
    requireOpen();
    if (!m_keyset || m_connection->readOnly())
        raiseStandard(err::ReadOnly, source::Recordset);
    m_mode = Mode::None;
    m_buffer.clear();
    requireCurrent();
    m_connection->settleTransaction();
    sqlite3* db = m_connection->handle();
    Statement remove(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteSqlIdentifier(m_table)), source::Recordset);
    remove.bindValue(1, QVariant(static_cast<qlonglong>(m_keys[static_cast<size_t>(m_pos)])));
    remove.step();
    // If the row was already gone, the error comes before the key list is touched, so the
    // positions stay as they were.
    if (sqlite3_changes(db) == 0)
        raiseStandard(err::RecordDeleted, source::Recordset);
    // m_pos stays put and now points at the row that followed, or at size() if the last one was
    // deleted. moveNext(), move() and findNext() allow for this through m_currentDeleted.
    m_keys.erase(m_keys.begin() + m_pos);
    m_currentDeleted = true;
    m_cachePos = -2;
}

// All conditions must hold. columns[i] is the column for criteria[i], and no other cells of the
// row are read, so the caller may leave the rest unfilled.
bool RecordsetImpl::matches(const std::vector<QVariant>& row, const Criteria& criteria, const std::vector<int>& columns) const
{
    for (size_t i = 0; i < criteria.size(); ++i) {
        const FindCondition& condition = criteria[i];
        const ColumnMeta& meta = m_columns[static_cast<size_t>(columns[i])];
        const QVariant value = convert(row[static_cast<size_t>(columns[i])], meta.info);
        // "field like ''" finds the empty code, which is kept as Null.
        if (condition.op == FindCondition::Op::Like && condition.value.toString().isEmpty()
            && (!value.isValid() || value.toString().isEmpty()))
            continue;
        // Null equals nothing, not even another Null; the LIKE '' case above is the exception.
        if (!value.isValid() || !condition.value.isValid())
            return false;
        if (condition.op == FindCondition::Op::Like) {
            if (!jetLike(jetTextInvariant(value), condition.value.toString()))
                return false;
            continue;
        }
        const bool textField = value.typeId() == QMetaType::QString;
        if (textField) {
            // A number against a text column is an error and not a plain miss. Text in a column of
            // another type is compared with the literal written as text, ignoring case.
            if (isNumeric(condition.value) && (meta.info.type == dbText || meta.info.type == dbMemo))
                raiseStandard(err::TypeMismatch, source::Recordset);
            if (value.toString().compare(jetTextInvariant(condition.value), Qt::CaseInsensitive) != 0)
                return false;
        } else if (isNumeric(value)) {
            // A quoted number is accepted for a numeric field: '12' is read as 12, and 'abc'
            // raises a type mismatch. A true Boolean counts as -1, so it is found with -1 or true
            // but not with 1.
            double literal = 0;
            if (isNumeric(condition.value)) {
                literal = numberOf(condition.value);
            } else {
                bool ok = false;
                literal = condition.value.toString().trimmed().toDouble(&ok);
                if (!ok)
                    raiseStandard(err::TypeMismatch, source::Recordset);
            }
            if (numberOf(value) != literal)
                return false;
        } else if (value != condition.value) {
            return false;
        }
    }
    return true;
}

// Searches from start in steps of 1 or -1. On a miss the position and any pending edit stay as
// they are and m_noMatch is set; a hit goes through moveTo(), which drops the edit. The keyset
// scan needs at least one condition to build its column list, which parseCriteria() provides.
bool RecordsetImpl::find(const Criteria& criteria, int start, int step)
{
    requireScrollable();
    std::vector<int> columns;
    for (const FindCondition& condition : criteria) {
        const int index = columnIndex(condition.field);
        if (index < 0)
            raiseStandard(err::UnknownName, source::Recordset, condition.field);
        columns.push_back(index);
    }
    if (m_keyset) {
        // One pass over the table finds the matching rows; the keyset's order
        // then picks the first hit from the start.
        QStringList names;
        for (const int c : columns)
            names << quoteSqlIdentifier(m_columns[static_cast<size_t>(c)].sourceField);
        m_connection->requireOpen(source::Recordset);
        Statement scan(m_connection->handle(),
                       QStringLiteral("SELECT rowid, %1 FROM %2").arg(names.join(QLatin1Char(',')), quoteSqlIdentifier(m_table)),
                       source::Recordset);
        std::unordered_set<qint64> hits;
        std::vector<QVariant> row(m_columns.size());
        const StatementWatch watch;
        while (scan.step()) {
            // Column 0 of the scan is the rowid, so the searched columns start at 1. When
            // searching field 2 alone, scan column 1 goes to row[2].
            for (size_t i = 0; i < columns.size(); ++i)
                row[static_cast<size_t>(columns[i])] = scan.column(static_cast<int>(i) + 1);
            if (matches(row, criteria, columns))
                hits.insert(sqlite3_column_int64(scan.get(), 0));
        }
        // The scan covers the whole table, so hits may include rowids the recordset's filter left
        // out; walking the keys passes over them. With keys 30, 10, 20 and hits 10 and 20, a
        // search from 0 forward stops at position 1, and one from 2 backward at position 2.
        for (int pos = start; pos >= 0 && pos < size(); pos += step) {
            if (hits.count(m_keys[static_cast<size_t>(pos)])) {
                moveTo(pos);
                m_noMatch = false;
                return true;
            }
        }
        m_noMatch = true;
        return false;
    }
    for (int pos = start; pos >= 0 && pos < size(); pos += step) {
        const std::vector<QVariant> row = rowAt(pos);
        if (row.empty())
            continue; // deleted elsewhere
        if (matches(row, criteria, columns)) {
            moveTo(pos);
            m_noMatch = false;
            return true;
        }
    }
    m_noMatch = true;
    return false;
}

} // namespace detail

// ---------------------------------------------------------------- criteria

Criteria parseCriteria(const QString& criterion)
{
    using detail::SqlToken;
    // Parses "field = literal" and "field LIKE literal" joined by AND: "id = -5 AND name LIKE
    // 'a*'" gives two conditions, with -5 as an integer and 'a*' as text. fail() must leave by an
    // exception, because the code after it reads tokens without checking again.
    const auto fail = [&]() { raiseStandard(err::CriteriaSyntax, source::Recordset, criterion); };
    std::vector<SqlToken> all;
    try {
        all = detail::tokenizeSql(criterion, true);
    } catch (const DaoError&) {
        fail(); // an open quote
    }
    std::vector<SqlToken> tokens;
    for (auto& t : all)
        if (t.kind != SqlToken::Space)
            tokens.push_back(std::move(t));
    Criteria criteria;
    size_t i = 0;
    while (true) {
        // Also catches an empty criterion and one that ends in AND.
        if (i >= tokens.size() || (tokens[i].kind != SqlToken::Word && tokens[i].kind != SqlToken::Quoted))
            fail();
        FindCondition condition;
        condition.field = tokens[i++].name;
        if (i >= tokens.size())
            fail();
        if (tokens[i].isPunct("="))
            condition.op = FindCondition::Op::Equal;
        else if (tokens[i].isWord("like"))
            condition.op = FindCondition::Op::Like;
        else
            fail();
        ++i;
        if (i >= tokens.size())
            fail();
        // The sign comes as a token of its own and is accepted before a number alone, so -'5' is
        // refused.
        QString sign;
        if (tokens[i].isPunct("-") || tokens[i].isPunct("+")) {
            sign = tokens[i].text;
            ++i;
            if (i >= tokens.size() || tokens[i].kind != SqlToken::Number)
                fail();
        }
        const SqlToken& literal = tokens[i++];
        if (literal.kind == SqlToken::String) {
            condition.value = literal.name;
        } else if (literal.kind == SqlToken::Number) {
            // The sign is joined on before converting, so -9223372036854775808 still fits, while
            // its digits without the sign would not. What does not fit a 64-bit integer, such as
            // 1.5, becomes a double.
            const QString text = sign + literal.text;
            bool ok = false;
            const qlonglong n = text.toLongLong(&ok);
            condition.value = ok ? QVariant(n) : QVariant(text.toDouble());
        } else if (literal.isWord("true") || literal.isWord("false")) {
            // Uses the same numbers as numberOf(), so that a Boolean field can be compared with
            // the words true and false.
            condition.value = QVariant(literal.isWord("true") ? -1 : 0);
        } else {
            fail();
        }
        criteria.push_back(std::move(condition));
        if (i == tokens.size())
            break;
        if (!tokens[i].isWord("and"))
            fail();
        ++i;
    }
    return criteria;
}

// ------------------------------------------------------------------ fields

QString Field::name() const { return m_owner->m_impl->column(m_index).name; }
// A Field is an owner and an index, so its answers follow the recordset: after a move the same
// Field gives the new record's value.
int Field::type() const { return m_owner->m_impl->column(m_index).info.type; }
int Field::attributes() const { return m_owner->m_impl->column(m_index).info.attributes; }
int Field::size() const { return m_owner->m_impl->column(m_index).info.size; }
QString Field::sourceTable() const { return m_owner->m_impl->column(m_index).sourceTable; }
QString Field::sourceField() const { return m_owner->m_impl->column(m_index).sourceField; }
QVariant Field::value() const { return m_owner->m_impl->valueAt(m_index); }
QVariant Recordset::value(int index) const { return m_impl->valueAt(index); }
// Null is an invalid QVariant here. Reading the value first means that this raises an error when
// there is no current record.
bool Field::isNull() const { return !value().isValid(); }
// Can be const because it writes to the recordset's edit buffer and leaves the Field itself
// unchanged.
void Field::setValue(const QVariant& value) const { m_owner->m_impl->setValueAt(m_index, value); }

int Fields::count() const
{
    // columnCount() is also called while a recordset is being opened, so the test has to be made
    // here.
    m_owner->m_impl->requireOpen();
    return m_owner->m_impl->columnCount();
}

Field Fields::operator[](int index) const
{
    m_owner->m_impl->column(index); // 3265 when out of range
    return Field(m_owner, index);
}

Field Fields::operator[](const QString& name) const
{
    m_owner->m_impl->requireOpen();
    const int index = m_owner->m_impl->columnIndex(name);
    if (index < 0)
        raiseStandard(err::ItemNotFound, source::Fields);
    return Field(m_owner, index);
}

bool Fields::contains(const QString& name) const
{
    m_owner->m_impl->requireOpen();
    return m_owner->m_impl->columnIndex(name) >= 0;
}

// --------------------------------------------------------------- recordset

Recordset::Recordset(std::unique_ptr<RecordsetImpl> impl) : m_impl(std::move(impl)) {}
Recordset::~Recordset() = default;

RecordsetType Recordset::type() const { return m_impl->m_type; }
// Tells how the rows are really held, which type() does not: a dynaset over a join is a copy and
// cannot be written.
bool Recordset::updatable() const { return m_impl->m_open && m_impl->m_keyset && !m_impl->m_connection->readOnly(); }
QString Recordset::source() const { return m_impl->m_source; }
bool Recordset::isOpen() const { return m_impl->m_open && m_impl->m_connection->isOpen(); }

// A second close raises an error, since requireOpen() runs first. Dropping the stream's statement
// ends a read that may still be under way.
void Recordset::close()
{
    m_impl->requireOpen();
    m_impl->m_open = false;
    m_impl->m_mode = RecordsetImpl::Mode::None;
    m_impl->m_buffer.clear();
    m_impl->m_store.clear();
    m_impl->m_keys.clear();
    m_impl->m_stream = detail::Statement();
}

// False right after a deletion, even if no rows are left; the next move settles where the position
// is. With no rows and no deletion, both bof() and eof() are true.
bool Recordset::bof() const
{
    m_impl->requireOpen();
    return !m_impl->m_currentDeleted && (m_impl->size() == 0 || m_impl->m_pos < 0);
}

bool Recordset::eof() const
{
    m_impl->requireOpen();
    return !m_impl->m_currentDeleted && (m_impl->size() == 0 || m_impl->m_pos >= m_impl->size());
}

int Recordset::recordCount() const
{
    m_impl->requireOpen();
    return m_impl->size();
}

int Recordset::absolutePosition() const
{
    m_impl->requireOpen();
    return m_impl->hasCurrent() ? m_impl->m_pos : -1;
}

void Recordset::moveFirst()
{
    m_impl->requireScrollable();
    if (m_impl->size() == 0)
        raiseStandard(err::NoCurrentRecord, source::Recordset);
    m_impl->moveTo(0);
}

void Recordset::moveLast()
{
    m_impl->requireScrollable();
    if (m_impl->size() == 0)
        raiseStandard(err::NoCurrentRecord, source::Recordset);
    m_impl->moveTo(m_impl->size() - 1);
}

void Recordset::moveNext() { m_impl->moveNext(); }
void Recordset::movePrevious() { m_impl->movePrevious(); }

void Recordset::move(int rows)
{
    m_impl->requireOpen();
    if (rows == 0) {
        // Moving by 0 checks that there is a record and leaves a pending edit alone, whereas
        // moveTo() would drop it.
        m_impl->requireCurrent();
        return;
    }
    if (m_impl->m_forwardOnly) {
        if (rows < 0)
            raiseStandard(err::OperationNotSupported, source::Recordset);
        // Unlike a scrollable move, this raises an error past the end. From the first of three
        // rows, move(3) reaches EOF and move(4) fails, while on a keyset or copy move(4) is cut
        // back to EOF.
        for (int i = 0; i < rows; ++i)
            m_impl->moveNext();
        return;
    }
    if (m_impl->size() == 0)
        raiseStandard(err::NoCurrentRecord, source::Recordset);
    int base = m_impl->m_pos;
    // The following row has already slid into m_pos, so one step forward must land there. Backward
    // moves need no correction.
    if (m_impl->m_currentDeleted && rows > 0)
        base -= 1;
    m_impl->moveTo(base + rows);
}

Bookmark Recordset::bookmark() const
{
    m_impl->requireScrollable();
    m_impl->requireCurrent();
    // A keyset uses the rowid, which still finds its row after others are deleted or after
    // requery(). A copy uses the position, which holds as long as the copy is not read again.
    return m_impl->m_keyset ? m_impl->m_keys[static_cast<size_t>(m_impl->m_pos)] : m_impl->m_pos;
}

void Recordset::setBookmark(Bookmark mark)
{
    m_impl->requireScrollable();
    if (m_impl->m_keyset) {
        // Searches the keys one by one, so the time grows with the number of rows. A row deleted
        // through this recordset is no longer in the list and raises the error.
        const auto it = std::find(m_impl->m_keys.begin(), m_impl->m_keys.end(), mark);
        if (it == m_impl->m_keys.end())
            raiseStandard(3159, source::Recordset);
        m_impl->moveTo(static_cast<int>(it - m_impl->m_keys.begin()));
        return;
    }
    if (mark < 0 || mark >= m_impl->size())
        raiseStandard(3159, source::Recordset);
    m_impl->moveTo(static_cast<int>(mark));
}

// Gives the rowid of the last record written by update(), in the form setBookmark() takes, which
// is the way to reach a record just added. A negative value means that nothing was written yet.
Bookmark Recordset::lastModified() const
{
    m_impl->requireOpen();
    if (m_impl->m_lastModified < 0)
        raiseStandard(err::NoCurrentRecord, source::Recordset);
    return m_impl->m_lastModified;
}

void Recordset::addNew() { m_impl->addNew(); }
void Recordset::edit() { m_impl->edit(); }
void Recordset::update() { m_impl->update(); }
void Recordset::cancelUpdate() { m_impl->cancelUpdate(); }
void Recordset::deleteRecord() { m_impl->deleteCurrent(); }
bool Recordset::editing() const { return m_impl->m_mode != RecordsetImpl::Mode::None; }

bool Recordset::findFirst(const Criteria& criteria) { return m_impl->find(criteria, 0, 1); }
// With no rows the start is -1, so the search ends at once and noMatch() becomes true.
bool Recordset::findLast(const Criteria& criteria) { return m_impl->find(criteria, m_impl->size() - 1, -1); }

bool Recordset::findNext(const Criteria& criteria)
{
    m_impl->requireScrollable();
    // After a deletion the row at m_pos is the one that followed and has not been searched yet, so
    // the search starts on it.
    const int start = m_impl->m_currentDeleted ? m_impl->m_pos : m_impl->m_pos + 1;
    return m_impl->find(criteria, std::max(start, 0), 1);
}

bool Recordset::findPrevious(const Criteria& criteria)
{
    m_impl->requireScrollable();
    // From EOF this starts at the last row. After a deletion m_pos - 1 is already the row before
    // the gap.
    const int start = std::min(m_impl->m_pos - 1, m_impl->size() - 1);
    return m_impl->find(criteria, start, -1);
}

bool Recordset::noMatch() const
{
    m_impl->requireOpen();
    return m_impl->m_noMatch;
}

QString Recordset::sort() const { return m_impl->m_sort; }
// Does not reorder the open rows and is not used by requery(); it takes effect in a recordset made
// by openRecordset().
void Recordset::setSort(const QString& jetOrderBy) { m_impl->m_sort = jetOrderBy; }

// Opens a second, independent recordset over the same SQL, parameters and connection, with its own
// position and edit buffer.
std::unique_ptr<Recordset> Recordset::openRecordset(RecordsetType type) const
{
    m_impl->requireOpen();
    QString inner = m_impl->m_selectSql.trimmed();
    // A semicolon left at the end would be a syntax error inside the parentheses below.
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    auto impl = std::make_unique<RecordsetImpl>(m_impl->m_connection, m_impl->m_source, m_impl->m_params, type);
    // Sorting by "n DESC" wraps "SELECT * FROM a" as "SELECT * FROM (SELECT * FROM a) ORDER BY n
    // DESC". Both texts go in with one arg() call, so a %2 inside the inner query is not replaced.
    impl->m_selectSql = m_impl->m_sort.trimmed().isEmpty()
        ? inner
        : QStringLiteral("SELECT * FROM (%1) ORDER BY %2").arg(inner, translateJetSql(m_impl->m_sort));
    impl->open();
    return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
}

// Reads the rows again with the same SQL and parameters, so records added by others appear. The
// position goes back to the first row, and a pending edit is dropped.
void Recordset::requery()
{
    m_impl->requireOpen();
    const detail::ReadingCall reading;
    m_impl->open();
}

} // namespace vty::dao
