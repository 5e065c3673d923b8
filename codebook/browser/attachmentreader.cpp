/*
 * Fills one AttachmentRead in two stages: first the assignments of each category tree, then the
 * variable's own row. The helpers write straight into the shared result and let a DaoError pass up
 * to readAttachments, which turns it into the result's error; entries added before a failure stay
 * in the list. Once the row is read, tabToShow decides whether it must be read again for another
 * tab.
 */
#include "attachmentreader.h"

#include "codebookrecords.h"
#include "dao.h"
#include "nodekey.h"

#include <QSet>

namespace vty::browser {

namespace {

const QString kShowCard = QStringLiteral("dt_FileNameShowCard");
const QString kShowCardEnglish = QStringLiteral("dt_FileNameEnShowCard");
const QString kTable = QStringLiteral("dt_Table");
const QString kTableLayout = QStringLiteral("dt_TableLayout");
const QString kGraph = QStringLiteral("dt_Graph");
const QString kGraphLayout = QStringLiteral("dt_GraphLayout");

vty::tree::ReadError readError(const vty::dao::DaoError& e)
{
    return {e.number(), e.description()};
}

// Null and an empty text look the same after this; graphLayout, where the two differ, is read
// without it.
QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// The columns of tkey_Variable by their exact names.
QStringList variableColumns(vty::dao::Database& db)
{
    QStringList names;
    const auto table = db.tableDefs().item(QStringLiteral("tkey_Variable"));
    auto& fields = table->fields();
    for (int i = 0; i < fields.count(); ++i)
        names << fields.item(i)->name();
    return names;
}

// The categories of one tree the variable is assigned to; false when the
// tree's tables cannot be read.
bool readAssignments(vty::dao::Database& db, const CategoryTreeRef& tree, const AttachmentRequest& request,
                     QSet<QString>& keys, AttachmentRead& read)
{
    // Table names cannot be bound as parameters, so both go through quotedTableName. When it
    // yields nothing, the read ends with an error before this tree is queried.
    const auto nodes = vty::tree::quotedTableName(QStringLiteral("tkey_"), tree.table);
    const auto assignments = vty::tree::quotedTableName(QStringLiteral("trel_Variable"), tree.table);
    if (!nodes || !assignments) {
        read.error = vty::tree::ReadError{
            5, QStringLiteral("Der Tabellenname '%1' ist nicht zulässig.").arg(QStringLiteral("trel_Variable") + tree.table)};
        return false;
    }
    const QString name = request.englishTree ? QStringLiteral("t.dt_EnIndicatorName") : QStringLiteral("t.dt_IndicatorName");
    // One arg call fills all three places, so a percent sign and digit inside a table name is not
    // taken for a placeholder. The inner join drops assignments whose category has no row in the
    // node table.
    const QString sql = QStringLiteral("SELECT r.fid, %1 FROM %2 AS r INNER JOIN %3 AS t ON r.fid = t.id "
                                       "WHERE r.fi_StudyNo = ? AND r.fi_VariableNo = ?")
                            .arg(name, *assignments, *nodes);
    auto rs = db.openRecordset(sql, {request.studyNo, request.variable}, vty::dao::dbOpenForwardOnly);
    const int image = vty::tree::plainImage(tree.treeType);
    for (; !rs->eof(); rs->moveNext()) {
        // The key includes the tree type, so one set serves all trees: the same id in two trees
        // gives two entries.
        AssignmentEntry entry{vty::tree::nodeKey(tree.treeType, text(rs->value(0))), text(rs->value(1)), image};
        // A doubled assignment row lists the category once.
        if (keys.contains(entry.key))
            continue;
        keys.insert(entry.key);
        read.assignments.push_back(std::move(entry));
    }
    return true;
}

void readVariableRow(vty::dao::Database& db, const AttachmentRequest& request, AttachmentRead& read)
{
    const QStringList columns = variableColumns(db);
    const auto has = [&](const QString& column) { return columns.contains(column, Qt::CaseSensitive); };
    const QString cardColumn = request.englishContents ? kShowCardEnglish : kShowCard;
    // The test runs in the database, so a large table or graph is not fetched just to learn that
    // it exists. A missing column becomes the constant 0, because naming it would make the query
    // fail.
    const auto availability = [&](const QString& column) {
        return has(column) ? QStringLiteral("(%1 IS NOT NULL)").arg(column) : QStringLiteral("0");
    };
    // The positions are fixed: 0 is the card name, 1 and 2 are the table and graph flags, 3 and 4
    // the content and layout of the selected tab. A missing column is replaced by a constant
    // rather than left out, so that later positions do not shift.
    QStringList select{has(cardColumn) ? cardColumn : QStringLiteral("NULL"), availability(kTable), availability(kGraph)};
    // At most one of these is true, as both test the same selected tab; that is why table and
    // graph can share positions 3 and 4.
    const bool wantTable = request.selected == AttachmentTab::Table && has(kTable);
    const bool wantGraph = request.selected == AttachmentTab::Graph && has(kGraph);
    if (wantTable)
        select << kTable << (has(kTableLayout) ? kTableLayout : QStringLiteral("NULL"));
    if (wantGraph)
        select << kGraph << (has(kGraphLayout) ? kGraphLayout : QStringLiteral("NULL"));
    auto rs = vty::codebookdb::openVariableRow(db, request.studyNo, request.variable, select.join(QStringLiteral(", ")));
    // Without a row all three flags stay false, so tabToShow returns the chosen tab and no second
    // read follows.
    if (rs->eof())
        return;
    const QVariant card = rs->value(0);
    read.available[0] = !card.isNull();
    read.available[1] = rs->value(1).toInt() != 0;
    read.available[2] = rs->value(2).toInt() != 0;
    if (request.selected == AttachmentTab::ShowCard && read.available[0])
        read.showCardName = card.toString();
    if (wantTable && read.available[1]) {
        read.tableContent = text(rs->value(3));
        read.tableLayout = text(rs->value(4));
    }
    if (wantGraph && read.available[2]) {
        read.graph = rs->value(3);
        const QVariant layout = rs->value(4);
        if (!layout.isNull())
            read.graphLayout = layout.toString();
    }
    // Read the statement to its end, so that it is released at once.
    while (!rs->eof())
        rs->moveNext();
}

} // namespace

std::vector<CategoryTreeRef> categoryTrees(const vty::tree::BrowserEnvironment& env)
{
    std::vector<CategoryTreeRef> trees;
    for (int t = 1; t <= 9; ++t) {
        const auto def = env.treeType(t);
        if (def && !def->isStudyTree())
            trees.push_back({t, def->table});
    }
    return trees;
}

AttachmentRead readAttachments(vty::dao::Database& db, const std::vector<CategoryTreeRef>& trees,
                               const AttachmentRequest& request)
{
    AttachmentRead read;
    read.shown = request.selected;
    QSet<QString> keys;
    try {
        for (const CategoryTreeRef& tree : trees)
            if (!readAssignments(db, tree, request, keys, read))
                return read;
        readVariableRow(db, request, read);
        // A variable without the attachment of the chosen tab shows one it has.
        if (const AttachmentTab shown = tabToShow(request.selected, read.available); shown != request.selected) {
            // The first read stored no values, since the chosen attachment was absent, so nothing
            // is left over from it. With Table chosen and only a show card present, this second
            // read fetches the card name.
            AttachmentRequest showing = request;
            showing.selected = shown;
            read.shown = shown;
            readVariableRow(db, showing, read);
        }
    } catch (const vty::dao::DaoError& e) {
        read.error = readError(e);
        // The row may have set flags before the failure; cleared, they cannot announce an
        // attachment whose values were not read.
        read.available = {};
    }
    return read;
}

AttachmentTab tabToShow(AttachmentTab chosen, const std::array<bool, 3>& available)
{
    if (available[static_cast<size_t>(chosen)])
        return chosen;
    // With Table chosen and availability {true, false, true}, the show card is returned, because
    // the order of this list decides and not the distance from the chosen tab.
    for (AttachmentTab tab : {AttachmentTab::ShowCard, AttachmentTab::Table, AttachmentTab::Graph})
        if (available[static_cast<size_t>(tab)])
            return tab;
    return chosen;
}

} // namespace vty::browser
