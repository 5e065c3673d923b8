/*
 * Copies the contents of a Jet database into a new SQLite file and reports what was carried over
 * or dropped. A first pass over the objects opens a reader for each user table and adds up the
 * totals for progress. A second pass, in the same order, writes links and tables, and a third
 * writes the stored queries from their parts. The target is finished only after all of these.
 */
#include "conversionjob.h"

#include "jetqueries.h"
#include "mdbreader.h"
#include "sqlitetarget.h"

#include <QHash>

#include <memory>

namespace vty::jet {
namespace {

constexpr int kLocalTable = 1;
constexpr int kOdbcLink = 4;
constexpr int kStoredQuery = 5;
constexpr int kJetLink = 6;
// Two bits, 0x80000000 and 0x2; either one alone is enough to keep an object out of the user
// tables.
constexpr std::int64_t kSystemObjectFlags = 0x80000002;
constexpr std::int64_t kRowsPerReport = 2000;

// Both the list of names and the conversion use this test, so they agree on which tables count.
bool isUserTable(const JetObject& object)
{
    return object.type == kLocalTable && (object.flags & kSystemObjectFlags) == 0
        && !object.name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)
        && !object.name.startsWith(QLatin1Char('~'));
}

std::int64_t integerOf(const JetValue& value)
{
    // A value of another type, an empty one included, gives 0 instead of an exception; textOf
    // likewise gives an empty string.
    const auto* number = std::get_if<std::int64_t>(&value);
    return number ? *number : 0;
}

QString textOf(const JetValue& value)
{
    const auto* text = std::get_if<QString>(&value);
    return text ? *text : QString();
}

// MSysQueries rows grouped by the id of their query.
QHash<std::int64_t, std::vector<QueryPart>> readQueryParts(MdbDatabase& database,
                                                           const std::vector<JetObject>& objects)
{
    QHash<std::int64_t, std::vector<QueryPart>> parts;
    bool present = false;
    for (const JetObject& object : objects)
        present = present || object.name.compare(QLatin1String("MSysQueries"), Qt::CaseInsensitive) == 0;
    // Without the table the result is empty, and later lookups by query id simply find no parts.
    if (!present)
        return parts;
    auto table = database.openTable(QStringLiteral("MSysQueries"));
    QHash<QString, int> at;
    // Columns are found by lower-case name, so neither their order nor their case matters. A
    // column that is absent reads as an empty value, which becomes 0 or an empty string.
    for (std::size_t i = 0; i < table->columns().size(); ++i)
        at.insert(table->columns()[i].name.toLower(), static_cast<int>(i));
    auto field = [&](const JetRow& row, const char* name) {
        const int i = at.value(QLatin1String(name), -1);
        return i < 0 ? JetValue{} : row[static_cast<std::size_t>(i)];
    };
    JetRow row;
    while (table->next(row)) {
        QueryPart part;
        part.attribute = static_cast<int>(integerOf(field(row, "attribute")));
        part.expression = textOf(field(row, "expression"));
        part.flag = static_cast<int>(integerOf(field(row, "flag")));
        part.name1 = textOf(field(row, "name1"));
        part.name2 = textOf(field(row, "name2"));
        // The first row of an id creates its list; later rows are appended, so the parts keep the
        // order in which they were read.
        parts[integerOf(field(row, "objectid"))].push_back(part);
    }
    return parts;
}

} // namespace

QStringList ConversionJob::userTables(const QString& jetPath)
{
    MdbDatabase database(jetPath);
    QStringList names;
    for (const JetObject& object : database.objects())
        if (isUserTable(object))
            names << object.name;
    return names;
}

ConversionReport ConversionJob::run(const QString& jetPath, const QString& sqlitePath,
                                    const ProgressFunction& progress)
{
    MdbDatabase database(jetPath);
    const std::vector<JetObject> objects = database.objects();

    std::vector<std::unique_ptr<MdbTableReader>> readers;
    ConversionProgress state;
    state.tablesTotal = 0;
    state.rowsTotal = 0;
    for (const JetObject& object : objects) {
        if (!isUserTable(object))
            continue;
        // All readers are opened before the target is created, so the first progress report
        // already has the full totals.
        readers.push_back(database.openTable(object.name));
        state.rowsTotal += readers.back()->declaredRowCount();
        ++state.tablesTotal;
    }
    progress(state);

    ConversionReport report;
    SqliteTarget target(sqlitePath);
    std::size_t nextReader = 0;
    for (const JetObject& object : objects) {
        if (object.type == kJetLink) {
            // Only the path is kept: other parts of a stored connect string
            // (a password) are not carried into the copy.
            target.addLink(object.name, QStringLiteral(";DATABASE=") + object.database,
                           object.foreignName.isEmpty() ? object.name : object.foreignName);
            ++report.links;
        } else if (object.type == kOdbcLink) {
            report.droppedLinks << object.name;
        } else if (isUserTable(object)) {
            // Readers exist for user tables only, in object order, so the index moves only here.
            // It stays in step because a user table is of type kLocalTable and cannot be caught by
            // the link branches above; a changed condition in one pass must be changed in the
            // other.
            MdbTableReader& reader = *readers[nextReader++];
            target.createTable(object.name, reader.columns());
            target.beginRows(object.name, reader.columns().size());
            JetRow row;
            while (reader.next(row)) {
                target.insertRow(row);
                // The count runs on across tables: after a table of 1500 rows, the next report
                // comes at row 500 of the following one.
                if (++state.rowsDone % kRowsPerReport == 0)
                    progress(state);
            }
            target.endRows();
            progress(state);  // indexing a large table takes a while: show the reader is alive
            target.createIndexes(object.name, reader.columns(), reader.indexes());
            ++state.tablesDone;
            ++report.tables;
            progress(state);
        }
    }
    // The rows actually copied, which may differ from the declared counts behind rowsTotal.
    report.rows = state.rowsDone;

    const auto parts = readQueryParts(database, objects);
    for (const JetObject& object : objects) {
        if (object.type != kStoredQuery)
            continue;
        // These queries are only noted by name; no SQL is built or stored for them here.
        if (isRecreatedQuery(object.name)) {
            report.recreatedQueries << object.name;
            continue;
        }
        QString reason;
        // A query without parts passes an empty list. When no SQL comes back, the query is listed
        // with the reason and the conversion goes on, so one query that cannot be translated does
        // not cost the user the tables.
        const auto sql = buildJetSql(parts.value(object.id), object.flags, &reason);
        if (sql) {
            target.addQuery(object.name, *sql);
            report.queries << object.name;
        } else {
            report.droppedQueries << object.name + QStringLiteral(": ") + reason;
        }
    }
    // Comes after the last write; an exception earlier in the run skips it.
    target.finish();
    return report;
}

} // namespace vty::jet
