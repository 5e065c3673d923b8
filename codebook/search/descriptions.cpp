/*
 * Reads the titles and descriptions of the database, its studies or its categories in one of two
 * languages, and works out which row a move lands on. The kind from descriptionKind settles both
 * the columns read and the way keys are compared. readDescriptions delivers the rows, and shownRow
 * returns an index into them. describedEntriesBefore counts in the same order and skips the same
 * undescribed entries, so its result fits as a row number in that list. Nothing is kept between
 * calls; the caller passes in the remembered key.
 */
#include "descriptions.h"

#include "dao.h"
#include "runtimeerror.h"

namespace vty::search {

namespace {

struct Columns {
    QString key;
    QString title;
    QString description;
};

// The database has no key column, so its empty key must not reach the SQL text. readDescriptions
// handles that kind before it builds the tree query.
Columns columnsOf(DescriptionKind kind, bool english)
{
    switch (kind) {
    case DescriptionKind::Database:
        return {QString(), english ? QStringLiteral("dt_EnDatabaseTitle") : QStringLiteral("dt_DatabaseTitle"),
                english ? QStringLiteral("dt_EnDatabaseDescription") : QStringLiteral("dt_DatabaseDescription")};
    case DescriptionKind::Study:
        return {QStringLiteral("id_StudyNo"), english ? QStringLiteral("dt_EnStudyTitle") : QStringLiteral("dt_StudyTitle"),
                english ? QStringLiteral("dt_EnStudyDescription") : QStringLiteral("dt_StudyDescription")};
    case DescriptionKind::Category:
        return {QStringLiteral("id"), english ? QStringLiteral("dt_EnIndicatorName") : QStringLiteral("dt_IndicatorName"),
                english ? QStringLiteral("dt_EnIndicatorDescription") : QStringLiteral("dt_IndicatorDescription")};
    }
    return {};
}

// Keeps Null apart from empty text; callers choose the replacement with value_or.
std::optional<QString> optionalText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return vty::dao::jetCStr(value);
}

QString treeTable(const QString& suffix)
{
    const QString table = QStringLiteral("tkey_") + suffix;
    // The name is pasted into the SQL text, so anything but a plain identifier is refused before a
    // query is built. "Study" becomes "tkey_Study".
    if (!vty::dao::isPlainIdentifier(table))
        throw vty::ui::RuntimeError(vty::dao::err::InputTableNotFound,
                                    vty::dao::errorText(vty::dao::err::InputTableNotFound, table));
    return table;
}

std::optional<int> findKey(const std::vector<DescriptionEntry>& rows, DescriptionKind kind,
                           const std::optional<QString>& key)
{
    if (!key)
        return std::nullopt;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (sameEntryKey(kind, rows[static_cast<size_t>(i)].key, *key))
            return i;
    return std::nullopt;
}

} // namespace

bool holdsEntry(const std::vector<DescriptionEntry>& rows, DescriptionKind kind, const QString& key)
{
    return findKey(rows, kind, key).has_value();
}

DescriptionKind descriptionKind(int treeType, const ViewRow* row)
{
    if (treeType == 0)
        return DescriptionKind::Database;
    // Without a row the kind is Category.
    return row && row->isStudyTree() ? DescriptionKind::Study : DescriptionKind::Category;
}

std::vector<DescriptionEntry> readDescriptions(vty::dao::Database& database, DescriptionKind kind, const QString& table,
                                               bool english)
{
    const Columns c = columnsOf(kind, english);
    std::vector<DescriptionEntry> rows;
    if (kind == DescriptionKind::Database) {
        auto rs = database.openRecordset(QStringLiteral("SELECT * FROM tkey_Database;"), vty::dao::dbOpenForwardOnly);
        if (!rs->eof()) {
            const auto fields = rs->fields();
            DescriptionEntry entry;
            // A column the table lacks leaves its text unset instead of raising an error.
            if (fields.contains(c.title))
                entry.title = optionalText(rs->value(c.title));
            if (fields.contains(c.description))
                entry.description = optionalText(rs->value(c.description));
            rows.push_back(std::move(entry));
        }
        return rows;
    }
    // The comparison with '' also drops Null descriptions, because comparing Null is not true in
    // SQL.
    const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE (%3 <> '') ORDER BY [fid], [order];")
                            .arg(c.key, c.title, c.description, treeTable(table));
    auto rs = database.openRecordset(sql, vty::dao::dbOpenForwardOnly);
    for (; !rs->eof(); rs->moveNext())
        rows.push_back({optionalText(rs->value(0)).value_or(QString()), optionalText(rs->value(1)),
                        optionalText(rs->value(2))});
    return rows;
}

QStringList chooserItems(DescriptionKind kind, const std::vector<DescriptionEntry>& rows)
{
    QStringList items;
    if (kind == DescriptionKind::Database) {
        // A description of blanks only gives no item although the row exists, so here the chooser
        // can be empty while rows is not.
        if (!rows.empty() && !rows.front().description.value_or(QString()).trimmed().isEmpty())
            items << rows.front().title.value_or(QString());
        return items;
    }
    // The query holds only described entries, so item k is row k.
    for (const DescriptionEntry& row : rows)
        items << row.title.value_or(QString());
    return items;
}

std::optional<DescriptionPosition> parsePosition(const QString& text)
{
    if (text == QLatin1String("first"))
        return DescriptionPosition::first();
    if (text == QLatin1String("same"))
        return DescriptionPosition::same();
    if (text == QLatin1String("next"))
        return DescriptionPosition::next();
    if (text == QLatin1String("previous"))
        return DescriptionPosition::previous();
    bool ok = false;
    // Blanks around the number are accepted, so " 3" is row 3. "-1" parses too, and shownRow later
    // turns it into row 0; "2.5" gives nothing.
    const int row = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return DescriptionPosition::at(row);
}

bool sameEntryKey(DescriptionKind kind, const QString& a, const QString& b)
{
    if (kind != DescriptionKind::Category)
        return a.compare(b, Qt::CaseInsensitive) == 0;
    // Compared as numbers, "7" equals "7.0". Text that is no number does not even match itself.
    bool okA = false;
    bool okB = false;
    const double x = a.trimmed().toDouble(&okA);
    const double y = b.trimmed().toDouble(&okB);
    return okA && okB && x == y;
}

std::optional<int> shownRow(const DescriptionPosition& position, const std::vector<DescriptionEntry>& rows,
                            DescriptionKind kind, const std::optional<QString>& rememberedKey, bool refilled)
{
    const int count = static_cast<int>(rows.size());
    if (count == 0)
        return std::nullopt;
    using Kind = DescriptionPosition::Kind;
    switch (position.kind) {
    case Kind::First:
        return 0;
    case Kind::Same:
        return findKey(rows, kind, rememberedKey).value_or(0);
    case Kind::Next: {
        const auto at = findKey(rows, kind, rememberedKey);
        // With 5 rows and the key at row 4, min(5, 4) stays on 4. A key that is not found starts
        // at row 0.
        return at ? std::min(*at + 1, count - 1) : 0;
    }
    case Kind::Previous: {
        const auto at = findKey(rows, kind, rememberedKey);
        return at ? std::max(*at - 1, 0) : 0;
    }
    case Kind::Row:
        // With 5 rows, 4 is kept, while 5 and negative numbers give row 0.
        return position.row >= 1 && position.row < count ? position.row : 0;
    case Kind::NoMove:
        if (refilled)
            return std::nullopt;
        return 0;
    }
    return std::nullopt;
}

std::optional<int> describedEntriesBefore(vty::dao::Database& database, const ViewRow& row, const QString& id,
                                          bool english)
{
    const DescriptionKind kind = row.isStudyTree() ? DescriptionKind::Study : DescriptionKind::Category;
    const Columns c = columnsOf(kind, english);
    const QString sql =
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY [fid], [order] ASC;").arg(c.key, c.description, treeTable(row.table));
    auto rs = database.openRecordset(sql, vty::dao::dbOpenForwardOnly);
    int described = 0;
    // Goes through undescribed entries too, since the id may belong to one. The key is tested
    // before counting, so the entry itself is left out: with A described, B empty and C described,
    // C gives 1, its row in readDescriptions.
    for (; !rs->eof(); rs->moveNext()) {
        if (sameEntryKey(kind, optionalText(rs->value(0)).value_or(QString()), id))
            return described;
        if (!optionalText(rs->value(1)).value_or(QString()).isEmpty())
            ++described;
    }
    // Differs from 0, which means the entry exists with no described entry before it.
    return std::nullopt;
}

} // namespace vty::search
