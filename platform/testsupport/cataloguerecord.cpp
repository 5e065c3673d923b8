/*
 * Reads a table's field records straight from the catalogue with a query, and builds a second
 * table from the fields as TableDefs reports them. Comparing recordedFields of both tables shows
 * whether the file's record matches the layer's own.
 */
#include "cataloguerecord.h"

#include "dao.h"

namespace vty::test {

QStringList recordedFields(vty::dao::Database& db, const QString& table)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT Name, Type, Size, Attributes, Required, AllowZeroLength FROM MSysVtyFields "
                                              "WHERE TableName = %1 ORDER BY Ordinal")
                                   .arg(vty::dao::jetStringLiteral(table)),
                               vty::dao::dbOpenSnapshot);
    QStringList fields;
    for (; !rs->eof(); rs->moveNext()) {
        QStringList cells;
        // The bound is the number of columns in the SELECT above, whose order is the order of the
        // joined cells; change them together.
        for (int i = 0; i < 6; ++i)
            cells << rs->value(i).toString();
        fields << cells.join(QLatin1Char(':'));
    }
    return fields;
}

void remakeThroughLayer(vty::dao::Database& db, const QString& table, const QString& copy)
{
    const auto made = db.tableDefs().item(table);
    auto again = db.createTableDef(copy);
    for (int i = 0; i < made->fields().count(); ++i) {
        const auto field = made->fields().item(i);
        auto same = again->createField(field->name(), field->type(), field->size());
        same->setAttributes(field->attributes());
        same->setRequired(field->required());
        same->setAllowZeroLength(field->allowZeroLength());
        again->fields().append(same);
    }
    // The table is appended last, once its fields are complete; they went in by index, so the copy
    // keeps their order. No rows are copied.
    db.tableDefs().append(again);
}

} // namespace vty::test
