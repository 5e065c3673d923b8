/*
 * Stores lists of comparison entries in two codebook tables and reads them back in the same order.
 * Before a first save the caller runs createMissingTables, because save does not create them;
 * list, load and remove check tablesExist themselves and return an empty result, nullopt or false.
 * save and remove change both tables inside one transaction. Empty optional values are stored as
 * Null and come back as empty texts.
 */
#include "savedcomparisons.h"

#include "dao.h"

namespace vty::analysis {

namespace {

using namespace vty::dao;

// Used for finding and creating the tables; the SQL texts below spell the names out again, so a
// rename has to reach both.
const QString kComparison = QStringLiteral("tsys_Comparison");
const QString kEntries = QStringLiteral("tsys_VariableComparison");

struct FieldDefinition {
    const char* name;
    int type;
    int size;
};

// Builds the whole definition in memory and appends it last, which is when the table comes into
// being. Each field list must contain "ID", because that field is looked up by name and made the
// automatic counter.
void createTable(Database& db, const QString& name, std::initializer_list<FieldDefinition> fields)
{
    auto def = db.createTableDef(name);
    for (const FieldDefinition& f : fields)
        def->fields().append(def->createField(QString::fromLatin1(f.name), f.type, f.size));
    def->fields().item(QStringLiteral("ID"))->setAttributes(dbAutoIncrField);
    db.tableDefs().append(def);
}

// Undone by text() on loading, so an entry's empty sub-items survive a save and a load unchanged.
QVariant nullWhenEmpty(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

SavedComparisons::SavedComparisons(Database& db) : m_db(db) {}

bool SavedComparisons::tablesExist() const
{
    return m_db.tableDefs().contains(kComparison) && m_db.tableDefs().contains(kEntries);
}

void SavedComparisons::createMissingTables()
{
    const WaitingWrite userWaits;
    // Each table is tested for itself, so a codebook that has one of them gets only the other and
    // keeps its rows.
    if (!m_db.tableDefs().contains(kComparison))
        createTable(m_db, kComparison,
                    {{"ID", dbLong, 0}, {"dt_CompName", dbText, 255}, {"dt_CompNameEn", dbText, 255},
                     {"dt_CompDesc", dbMemo, 0}, {"dt_CompDescEn", dbMemo, 0}, {"dt_order", dbLong, 0}});
    if (!m_db.tableDefs().contains(kEntries))
        createTable(m_db, kEntries,
                    {{"ID", dbLong, 0}, {"fi_StudyNo", dbText, 50}, {"fi_VariableNo", dbText, 8}, {"fid", dbLong, 0},
                     {"dt_Table", dbText, 50}, {"dt_Field", dbText, 50}, {"dt_Missing", dbText, 50},
                     {"dt_Year", dbText, 50}, {"dt_VarGroup", dbText, 50}, {"dt_Weight", dbText, 255},
                     {"dt_Filter", dbText, 255}, {"dt_order", dbLong, 0}, {"dt_WeightInfo", dbText, 255},
                     {"dt_FilterInfo", dbText, 255}, {"dt_VarLabel", dbText, 255}});
}

std::vector<SavedComparison> SavedComparisons::list() const
{
    std::vector<SavedComparison> result;
    if (!tablesExist())
        return result;
    // ID breaks ties, so comparisons with the same dt_order still come in a fixed order.
    auto rs = m_db.openRecordset(QStringLiteral("SELECT ID, dt_CompName FROM tsys_Comparison ORDER BY dt_order, ID"),
                                 dbOpenForwardOnly);
    for (; !rs->eof(); rs->moveNext())
        result.push_back({rs->value(0).toLongLong(), text(rs->value(1))});
    return result;
}

bool SavedComparisons::nameExists(const QString& name) const
{
    // The column's collation compares without regard to case (umlauts too).
    auto rs = m_db.openRecordset(QStringLiteral("SELECT ID FROM tsys_Comparison WHERE dt_CompName = ?"), QVariantList{name},
                                 dbOpenForwardOnly);
    return !rs->eof();
}

qint64 SavedComparisons::nextOrder() const
{
    auto rs = m_db.openRecordset(QStringLiteral("SELECT Max(dt_order) AS Maximum FROM tsys_Comparison"),
                                 dbOpenForwardOnly);
    // Max over an empty table gives one row holding Null, hence the second test. With stored
    // places 0, 1 and 4 the result is 5: gaps left by deletions are not filled.
    if (rs->eof() || rs->value(0).isNull())
        return 0;
    return rs->value(0).toLongLong() + 1;
}

// Does not look at nameExists, so a caller that wants one comparison per name has to ask first.
qint64 SavedComparisons::save(const QString& name, const std::vector<ComparisonItem>& entries)
{
    // The comparison and all its entries, or nothing of them.
    const WaitingWrite userWaits;
    // Must be open before the first INSERT and stay so until commit; an exception on the way
    // leaves the function without reaching commit.
    Transaction transaction(DBEngine::instance().workspace());
    m_db.execute(QStringLiteral("INSERT INTO tsys_Comparison(dt_CompName, dt_CompDesc, dt_order) VALUES(?, ?, ?)"),
                 {name, QStringLiteral("\r\n"), nextOrder()});
    // Reads back the ID the counter gave the row just inserted, taking it to be the largest. It
    // therefore has to come right after that INSERT, and the entries need it as their fid.
    const qint64 id =
        m_db.openRecordset(QStringLiteral("SELECT Max(ID) FROM tsys_Comparison"), dbOpenForwardOnly)->value(0).toLongLong();
    qint64 order = 0;
    for (const ComparisonItem& e : entries) {
        // Fourteen columns, placeholders and values that must keep the same order. order++ numbers
        // the entries by their position in the vector, so three entries get 0, 1 and 2, and load
        // sorts by that.
        m_db.execute(QStringLiteral("INSERT INTO tsys_VariableComparison(fi_StudyNo, fi_VariableNo, fid, dt_Table, "
                                    "dt_Field, dt_Missing, dt_Year, dt_VarGroup, dt_Weight, dt_Filter, dt_order, "
                                    "dt_WeightInfo, dt_FilterInfo, dt_VarLabel) "
                                    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {e.study, e.variable, id, e.table, e.field, nullWhenEmpty(e.missing), nullWhenEmpty(e.year),
                      nullWhenEmpty(e.group), nullWhenEmpty(e.weight), nullWhenEmpty(e.filterText), order++,
                      nullWhenEmpty(e.weightKind), nullWhenEmpty(e.filterKind), nullWhenEmpty(e.pickerText)});
    }
    transaction.commit();
    return id;
}

std::optional<std::vector<ComparisonItem>> SavedComparisons::load(qint64 id) const
{
    if (!tablesExist())
        return std::nullopt;
    // Tells a comparison that is gone (nullopt) from one that exists without entries (an empty
    // vector).
    if (m_db.openRecordset(QStringLiteral("SELECT ID FROM tsys_Comparison WHERE ID = ?"), QVariantList{id}, dbOpenForwardOnly)->eof())
        return std::nullopt;
    auto rs = m_db.openRecordset(QStringLiteral("SELECT fi_StudyNo, fi_VariableNo, dt_Table, dt_Field, dt_Missing, "
                                                "dt_Year, dt_VarGroup, dt_Weight, dt_Filter, dt_WeightInfo, "
                                                "dt_FilterInfo, dt_VarLabel FROM tsys_VariableComparison "
                                                "WHERE fid = ? ORDER BY dt_order, ID"),
                                 QVariantList{id}, dbOpenForwardOnly);
    std::vector<ComparisonItem> entries;
    for (; !rs->eof(); rs->moveNext()) {
        ComparisonItem e;
        // Pairs the columns of the SELECT with the members by position. A column added or moved
        // there must be added or moved here, and the 12 below adjusted. The part is not stored, so
        // it stays unset in a loaded entry.
        QString* fields[] = {&e.study,  &e.variable,   &e.table,      &e.field,      &e.missing,    &e.year,
                             &e.group,  &e.weight,     &e.filterText, &e.weightKind, &e.filterKind, &e.pickerText};
        for (int i = 0; i < 12; ++i)
            *fields[i] = text(rs->value(i));
        entries.push_back(std::move(e));
    }
    return entries;
}

bool SavedComparisons::remove(qint64 id)
{
    if (!tablesExist())
        return false;
    // The comparison with its entries, or nothing of them.
    const WaitingWrite userWaits;
    Transaction transaction(DBEngine::instance().workspace());
    m_db.execute(QStringLiteral("DELETE FROM tsys_Comparison WHERE ID = ?"), QVariantList{id});
    // Has to be taken before the second DELETE, which sets its own count. If no comparison had
    // this ID, the entries are left alone and the commit closes a transaction that changed
    // nothing.
    const bool found = m_db.recordsAffected() > 0;
    if (found)
        m_db.execute(QStringLiteral("DELETE FROM tsys_VariableComparison WHERE fid = ?"), QVariantList{id});
    transaction.commit();
    return found;
}

} // namespace vty::analysis
