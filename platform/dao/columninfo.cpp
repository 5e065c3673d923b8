/*
 * Tells a column's type and limits from two sources: the rows of MSysVtyFields where that is a
 * plain table, or else the words of the column's declared type. The connection looks in the map of
 * field rows first and infers only on a miss, so an empty map is a usable answer, while an ended
 * lock wait is thrown on.
 */
#include "columninfo.h"

#include "daoerror.h"
#include "lockwait.h"
#include "schemaobjects.h"

#include "jetdialect.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace vty::dao::detail {

// The first matching word decides, so longer words must be tested before the shorter ones they
// contain: TINYINT and SMALLINT before INT, LONGTEXT before LONG. BIGINT falls through to the INT
// test and gives dbLong. 0 stands for an empty declaration.
int typeFromDeclaration(const QString& declaredType)
{
    const QString d = declaredType.toUpper();
    if (d.isEmpty())
        return 0;
    if (d.contains(QLatin1String("BOOL")) || d.contains(QLatin1String("YESNO")) || d == QLatin1String("BIT"))
        return dbBoolean;
    if (d.contains(QLatin1String("BYTE")) || d.contains(QLatin1String("TINYINT")))
        return dbByte;
    if (d.contains(QLatin1String("SMALLINT")) || d.contains(QLatin1String("SHORT")))
        return dbInteger;
    if (d.contains(QLatin1String("CURRENCY")) || d.contains(QLatin1String("MONEY")))
        return dbCurrency;
    if (d.contains(QLatin1String("SINGLE")))
        return dbSingle;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return dbDate;
    if (d.contains(QLatin1String("MEMO")) || d.contains(QLatin1String("LONGTEXT")))
        return dbMemo;
    if (d.contains(QLatin1String("INT")) || d.contains(QLatin1String("LONG")) || d.contains(QLatin1String("COUNTER")))
        return dbLong;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB")))
        return dbText;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BINARY")) || d.contains(QLatin1String("OLE")))
        return dbLongBinary;
    return dbDouble; // REAL, DOUBLE, FLOAT, NUMERIC, DECIMAL
}

ColumnInfo inferredColumnInfo(const QString& declaredType)
{
    ColumnInfo info;
    const int type = typeFromDeclaration(declaredType);
    // An empty declaration still gets dbText below; typed stays false to tell it from a declared
    // text.
    info.typed = type != 0;
    info.type = type != 0 ? type : dbText;
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)"));
    // VARCHAR(50) gives 50; DECIMAL(10,2) is dbDouble by now, so its 10 is not taken for a size.
    if (info.type == dbText)
        if (const auto m = size.match(declaredType); m.hasMatch())
            info.size = m.captured(1).toInt();
    return info;
}

QHash<QString, ColumnInfo> readFieldCatalogue(sqlite3* db, const QString& schema, const QString& tableFilter)
{
    QHash<QString, ColumnInfo> result;
    // Field rows only from a plain table: a linked file's catalogue held as
    // another kind of object (a view without end, say) is not read, and its
    // columns' types are told from their declarations.
    try {
        if (!isPlainTable(db, schema, QStringLiteral("MSysVtyFields")))
            return result;
    } catch (const DaoError& e) {
        // An ended wait must not pass for a file without field rows: the caller would keep the
        // empty map as its answer.
        if (waitEnded(e))
            throw;
        return result; // a catalogue that cannot be read gives no field rows, as before
    }
    const QString sql = QStringLiteral("SELECT TableName, Name, Type, Size, Attributes, Required, AllowZeroLength FROM %1.MSysVtyFields%2")
                            .arg(quoteSqlIdentifier(schema), tableFilter.isEmpty() ? QString() : QStringLiteral(" WHERE TableName = ?1"));
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return result;
    }
    const QByteArray filter = tableFilter.toUtf8();
    if (!tableFilter.isEmpty())
        sqlite3_bind_text(stmt, 1, filter.constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ColumnInfo info;
        info.type = sqlite3_column_int(stmt, 2);
        info.size = sqlite3_column_int(stmt, 3);
        info.attributes = sqlite3_column_int(stmt, 4);
        info.required = sqlite3_column_int(stmt, 5) != 0;
        // NULL counts as allowed, like the struct's default; only a stored value that reads as 0
        // forbids it.
        info.allowZeroLength = sqlite3_column_type(stmt, 6) == SQLITE_NULL || sqlite3_column_int(stmt, 6) != 0;
        info.known = true;
        info.typed = true;
        // Both parts are lowered so that lookups ignore letter case: Orders and ShipDate give
        // orders|shipdate. A later row with the same key replaces the earlier one.
        const QString key = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower()
            + QLatin1Char('|') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))).toLower();
        result.insert(key, info);
    }
    sqlite3_finalize(stmt);
    return result;
}

bool isAutoIncrementColumn(sqlite3* db, const QString& schema, const QString& table, const QString& column)
{
    const QByteArray s = schema.toUtf8(), t = table.toUtf8(), c = column.toUtf8();
    int primaryKey = 0, autoIncrement = 0;
    // The call fails for a view or an unknown column, which counts as no. A plain INTEGER PRIMARY
    // KEY sets primaryKey but not autoIncrement, so it gives false too.
    if (sqlite3_table_column_metadata(db, s.constData(), t.constData(), c.constData(), nullptr, nullptr, nullptr,
                                      &primaryKey, &autoIncrement) != SQLITE_OK)
        return false;
    return primaryKey && autoIncrement;
}

} // namespace vty::dao::detail
