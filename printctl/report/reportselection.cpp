// The selection of a report's data: which studies, nodes or descriptions a
// report covers and the queries that read them, the headings and options
// read from the codebook, and the work table that orders the variables of
// several studies. Table names from the dialog are used only when they exist
// in the codebook; every value is bound.

#include "reportselection.h"
#include "reportstate.h"

#include "document/engineutils.h"

#include "messagebox.h"
#include "runtimeerror.h"

#include "jetdialect.h"
#include "variablequery.h"
#include "viewtable.h"

namespace vty::printctl {

namespace {

void showMessage(const ReportState& state, const QString& english, const QString& german)
{
    ui::msgBox(byLanguage(state.parameters.dialogLanguage, english, german), ui::vbExclamation | ui::vbOKOnly,
               QString::fromLatin1(kControlTitle));
}

// "?, ?, ?" for n values; a list that matches nothing when n is 0.
QString placeholders(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("NULL");
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The node id of a selection item as the number the node table keys it by;
// an id that is no number is the type-mismatch error.
qint64 nodeNumber(const QString& id)
{
    bool ok = false;
    const qint64 number = id.trimmed().toLongLong(&ok);
    if (!ok)
        throw ui::RuntimeError(ui::err::TypeMismatch);
    return number;
}

} // namespace

QStringList nodeQueryColumns()
{
    return {QStringLiteral("fid"), QStringLiteral("fi_StudyNo"), QStringLiteral("dt_Position"), QStringLiteral("dt_QuestionText"),
            QStringLiteral("dt_EnQuestionText")};
}

namespace {

// ‹view›: what the report reads the tree's variables from (variableQuerySource).
BoundQuery nodeQuery(const ReportState& state, const QString& view, const NodePass& node)
{
    const ReportParameters& p = state.parameters;
    BoundQuery query;
    query.sql = QStringLiteral("SELECT * FROM %1 WHERE fid = ?").arg(view);
    query.parameters << nodeNumber(node.id);
    if (p.contentLanguage == ContentLanguage::English && p.noEmptyEn) {
        query.sql += QStringLiteral(" AND dt_EnQuestionText <> ''");
    } else if (p.contentLanguage == ContentLanguage::Original && p.noEmpty) {
        query.sql += QStringLiteral(" AND dt_QuestionText <> ''");
    } else {
        if (p.noEmpty)
            query.sql += QStringLiteral(" AND (dt_QuestionText <> '')");
        if (p.noEmptyEn)
            query.sql += QStringLiteral(" AND (dt_EnQuestionText <> '')");
    }
    // The selected node's variables by study and position; a child's by
    // study (and by position where the study is the same).
    query.sql += node.selected ? QStringLiteral(" ORDER BY fi_StudyNo, dt_Position")
                              : QStringLiteral(" ORDER BY fi_StudyNo ASC, dt_Position");
    return query;
}

bool selectSingleStudy(ReportState& state, CVTYDBase& reader)
{
    const ReportParameters& p = state.parameters;
    RecordsetPtr studies;
    if (reader.ReadStudies(p.table, studies) != readresult::Ok) {
        showMessage(state, QStringLiteral("No studies in database"), QStringLiteral("Keine Studien in Datenbank"));
        return false;
    }
    const QString study = selectionItems(p.studies).value(0);
    state.firstStudy = study;
    if (studies->findFirst(dao::Criteria{{QStringLiteral("id_StudyNo"), dao::FindCondition::Op::Equal, study}})) {
        state.studyHeading = Tcf(*studies, p.contentLanguage == ContentLanguage::Original ? QStringLiteral("dt_StudyTitle")
                                                                                           : QStringLiteral("dt_EnStudyTitle"));
    }
    studies->close();
    state.variableQuery.sql = QStringLiteral("SELECT * FROM tkey_Variable WHERE fi_StudyNo = ?");
    state.variableQuery.parameters << study;
    if (!p.variable.isEmpty()) {
        const QStringList names = p.variable.split(QLatin1Char('@'));
        state.variableQuery.sql += QStringLiteral(" AND id_VarName IN (%1)").arg(placeholders(names.size()));
        for (const QString& name : names)
            state.variableQuery.parameters << name;
    }
    state.variableQuery.sql += QStringLiteral(" ORDER BY dt_Position");
    return true;
}

bool selectSeveralStudies(ReportState& state, CVTYDBase& reader)
{
    const ReportParameters& p = state.parameters;
    RecordsetPtr studies;
    if (reader.ReadStudies(p.table, studies) != readresult::Ok) {
        showMessage(state, QStringLiteral("No studies in database"), QStringLiteral("Keine Studien in Datenbank"));
        return false;
    }
    state.firstStudy = selectionItems(p.studies).value(0);
    // The selected studies in the order of the study list.
    QVariantList selected;
    QStringList numbers;
    studies->moveFirst();
    while (!studies->eof()) {
        const QString number = Tcf(*studies, QStringLiteral("id_StudyNo"));
        if (p.studies.contains(QLatin1Char('@') + number + QLatin1Char('@'))) {
            selected << number;
            numbers << number;
        }
        studies->moveNext();
    }
    studies->close();
    state.studyHeading = numbers.join(QStringLiteral(", "));
    state.headingStudies = numbers;
    state.variableQuery.parameters = selected; // the query needs the open codebook (completeQueries)
    return true;
}

// The variables of the selected studies in the order of the work table, with
// the study's year and the variable's group names; a codebook without the
// optional groups reads them empty.
QString severalStudiesQuery(dao::Database& database, const QString& study, qsizetype studies)
{
    const codebookdb::ColumnCheck has = codebookdb::columnsOf(database);
    const bool groups = codebookdb::hasVariableGroups(has);
    const QString group = QStringLiteral("tkey_VarGroups");
    QString from = QStringLiteral("(tkey_Variable LEFT JOIN tmp ON tmp.fi_Varname = tkey_Variable.id_VarName) "
                                  "LEFT JOIN %1 ON tkey_Variable.fi_StudyNo = %1.id_StudyNo")
                       .arg(study);
    if (groups)
        from = QStringLiteral("(%1) LEFT JOIN tkey_VarGroups ON tkey_Variable.dt_VarGroup = tkey_VarGroups.id_VarGroup")
                   .arg(from);
    return QStringLiteral("SELECT tkey_Variable.*, tmp.fi_Varname, tmp.dt_ReportSort, %1.dt_Year, %2, %3 FROM %4 "
                          "WHERE tkey_Variable.fi_StudyNo IN (%5) "
                          "ORDER BY tmp.dt_ReportSort ASC, tkey_Variable.fi_StudyNo DESC, tkey_Variable.dt_Position")
        .arg(study, codebookdb::columnOrNull(has, group, QStringLiteral("dt_VarGroupName"), groups),
             codebookdb::columnOrNull(has, group, QStringLiteral("dt_VarGroupNameEn"), groups), from,
             placeholders(studies));
}

// The node's names from the node list: an empty name of one language takes
// the other's; a node without names shows its id.
void nameFromList(dao::Recordset& nodes, const QString& id, NodePass& pass)
{
    if (nodes.findFirst(dao::Criteria{{QStringLiteral("id"), dao::FindCondition::Op::Equal, nodeNumber(id)}})) {
        pass.name = Tcf(nodes, QStringLiteral("dt_IndicatorName"));
        pass.nameEn = Tcf(nodes, QStringLiteral("dt_EnIndicatorName"));
    }
    if (pass.name.isEmpty() && pass.nameEn.isEmpty()) {
        pass.name = id;
        pass.nameEn = id;
    } else if (pass.nameEn.isEmpty()) {
        pass.nameEn = pass.name;
    } else if (pass.name.isEmpty()) {
        pass.name = pass.nameEn;
    }
}

bool selectNodes(ReportState& state, CVTYDBase& reader)
{
    const ReportParameters& p = state.parameters;
    RecordsetPtr nodes;
    if (reader.ReadNodes(p.table, nodes) != readresult::Ok) {
        showMessage(state, QStringLiteral("No nodes in database or incorrect table name"),
                    QStringLiteral("Keine Knoten in Datenbank oder falscher Tabellenname"));
        return false;
    }
    QString selection = p.studies;
    if (p.kind == ReportKind::SeveralNodes && p.sortNodes)
        selection = sortedByName(selection);

    for (const QString& item : selectionItems(selection)) {
        const auto [id, itemName] = splitSelectionItem(item);
        NodePass pass;
        pass.id = id;
        pass.name = itemName.isEmpty() ? id : itemName;
        pass.nameEn = pass.name;
        nameFromList(*nodes, id, pass);
        state.nodes.push_back(std::move(pass));

        // One level of children, in the order of the node list read once
        // for the report.
        const dao::Criteria ofNode{{QStringLiteral("fid"), dao::FindCondition::Op::Equal, nodeNumber(id)}};
        for (bool found = nodes->findFirst(ofNode); found; found = nodes->findNext(ofNode)) {
            NodePass child;
            child.id = Tcf(*nodes, QStringLiteral("id"));
            child.name = Tcf(*nodes, QStringLiteral("dt_IndicatorName"));
            child.nameEn = Tcf(*nodes, QStringLiteral("dt_EnIndicatorName"));
            child.selected = false;
            state.nodes.push_back(std::move(child));
        }
    }
    nodes->close();
    return true;
}

// A table of the codebook that a query of the report names; a name that is
// not there is the layer's missing-table error.
QString existingTable(dao::Database& database, const QString& name)
{
    const std::optional<QString> table = existingObjectName(database, name);
    if (!table)
        dao::raiseStandard(dao::err::InputTableNotFound, dao::source::Database, name);
    return dao::bracketIdentifier(*table);
}

} // namespace

QStringList selectionItems(const QString& selection)
{
    QStringList items;
    for (const QString& part : selection.split(QLatin1Char('@'))) {
        if (!part.isEmpty())
            items << part;
    }
    return items;
}

std::pair<QString, QString> splitSelectionItem(const QString& item)
{
    const qsizetype blank = item.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {item, QString()};
    return {item.left(blank), item.mid(blank + 1)};
}

QString sortedByName(const QString& selection)
{
    const QStringList items = selectionItems(selection);
    std::vector<SortRow> rows(static_cast<std::size_t>(items.size()) + 1);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto [id, name] = splitSelectionItem(items[i]);
        rows[static_cast<std::size_t>(i) + 1] = SortRow{SortValue(id), SortValue(name)};
    }
    if (items.size() > 1)
        QuickSort(rows, 1, static_cast<qint32>(items.size()), 1);
    QString sorted = QStringLiteral("@");
    for (std::size_t i = 1; i < rows.size(); ++i)
        sorted += std::get<QString>(rows[i][0]) + QLatin1Char(' ') + std::get<QString>(rows[i][1]) + QLatin1Char('@');
    return sorted;
}

QStringList itemsNotInCodebook(dao::Database& database, ReportKind kind, const QString& table, const QStringList& items)
{
    if (!readsTree(kind))
        return {};
    const std::optional<QString> name = existingObjectName(database, QStringLiteral("tkey_") + table);
    if (!name)
        return {};
    const bool studies = usesStudyViews(kind);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?")
                            .arg(studies ? QStringLiteral("id_StudyNo") : QStringLiteral("id"), dao::bracketIdentifier(*name));
    QStringList missing;
    for (const QString& item : items) {
        bool number = true;
        const qint64 node = studies ? 0 : item.trimmed().toLongLong(&number);
        bool held = false;
        if (number) {
            const RecordsetPtr found =
                database.openRecordset(sql, {studies ? QVariant(item) : QVariant(node)}, dao::dbOpenSnapshot);
            held = !found->eof();
            found->close();
        }
        if (!held)
            missing << item;
    }
    return missing;
}

bool selectReportData(ReportState& state, CVTYDBase& reader)
{
    const ReportParameters& p = state.parameters;
    const QStringList items = selectionItems(p.studies);
    switch (p.kind) {
    case ReportKind::SingleStudy:
        return selectSingleStudy(state, reader);
    case ReportKind::SeveralStudies:
        return selectSeveralStudies(state, reader);
    case ReportKind::SingleNode:
    case ReportKind::SeveralNodes:
        return selectNodes(state, reader);
    case ReportKind::DatabaseDescription:
        state.variableQuery.sql = QStringLiteral("SELECT * FROM tkey_Database");
        return true;
    case ReportKind::StudyDescription:
        state.firstStudy = items.value(0);
        state.variableQuery.parameters << state.firstStudy;
        return true; // the query needs the open codebook (completeQueries)
    case ReportKind::CategoryDescription: {
        const auto [id, name] = splitSelectionItem(items.value(0));
        state.itemId = id;
        state.itemName = name;
        return true;
    }
    case ReportKind::CategoryStructure:
    case ReportKind::StudyStructure:
        if (items.isEmpty()) {
            state.itemId = QStringLiteral("0");
        } else {
            const auto [id, name] = splitSelectionItem(items.value(0));
            state.itemId = id;
            state.itemName = name;
        }
        return true;
    case ReportKind::TableRawString:
    case ReportKind::GraphRawString:
        return true;
    }
    return true;
}

void completeQueries(ReportState& state, dao::Database& database)
{
    const ReportParameters& p = state.parameters;
    if (isNodeReport(p.kind)) {
        // The tree's stored query, or the same rows from its SQL when the
        // codebook lacks it: the report opens the file read-only and never
        // stores one.
        const QString studyTable =
            codebookdb::readViewTable(database, codebookdb::ViewReading::ReportDialog).views.studyTable();
        const QString view = codebookdb::variableQuerySource(database, p.table, studyTable);
        for (NodePass& node : state.nodes)
            node.query = nodeQuery(state, view, node);
    } else if (p.kind == ReportKind::SeveralStudies) {
        const QString t = existingTable(database, QStringLiteral("tkey_") + p.table);
        state.variableQuery.sql = severalStudiesQuery(database, t, state.variableQuery.parameters.size());
    } else if (p.kind == ReportKind::StudyDescription) {
        const QString t = existingTable(database, QStringLiteral("tkey_") + p.table);
        state.variableQuery.sql = QStringLiteral("SELECT %1.id_StudyNo, %1.dt_Year, %1.dt_StudyTitle, %1.dt_EnStudyTitle, "
                                                 "%1.dt_StudyDescription, %1.dt_EnStudyDescription FROM %1 "
                                                 "WHERE id_StudyNo = ?")
                                      .arg(t);
    } else if (p.kind == ReportKind::CategoryDescription) {
        const QString t = existingTable(database, QStringLiteral("tkey_") + p.table);
        state.variableQuery.sql = QStringLiteral("SELECT %1.id, %1.dt_IndicatorName, %1.dt_EnIndicatorName, "
                                                 "%1.dt_IndicatorDescription, %1.dt_EnIndicatorDescription FROM %1 "
                                                 "WHERE id = ?")
                                      .arg(t);
        state.variableQuery.parameters = {nodeNumber(state.itemId)};
    }
}

void readDatabaseOptions(ReportState& state, dao::Database& database)
{
    const ReportParameters& p = state.parameters;
    const codebookdb::ViewReading reading = codebookdb::ViewReading::ReportDialog;
    if (!codebookdb::hasOptionsTable(database, reading)) {
        const bool studyReport = printsStudyVariables(p.kind) || p.kind == ReportKind::StudyDescription;
        state.databaseHeading = studyReport ? state.firstStudy : QString();
        return;
    }
    RecordsetPtr description = database.openRecordset(QStringLiteral("tkey_Database"), dao::dbOpenSnapshot);
    if (!description->eof()) {
        state.databaseHeading = Tcf(*description, QStringLiteral("dt_EnDatabaseTitle"));
        state.databaseTitle = Tcf(*description, QStringLiteral("dt_DatabaseTitle"));
    }
    description->close();

    const std::vector<codebookdb::OptionRow> rows = codebookdb::readOptionRows(database);
    if (rows.empty())
        return;
    const codebookdb::OptionValues options(rows, reading);
    // Reports show the group information only for exactly "1".
    if (const auto show = options.text(QStringLiteral("ShowVarGroupInfo")))
        state.showVarGroupInfo = *show == QLatin1String("1");
    if (const auto name = options.text(QStringLiteral("VarGroupInfoNameEnglish")))
        state.varGroupInfoNameEnglish = *name;
    if (const auto name = options.text(QStringLiteral("VarGroupInfoName")))
        state.varGroupInfoName = *name;
    const bool namesTreeType = isNodeReport(p.kind) || p.kind == ReportKind::CategoryDescription || isStructure(p.kind);
    if (!namesTreeType)
        return;
    // The names of the tree type whose table is the report's.
    const codebookdb::ViewTableRead read = codebookdb::readViewTable(rows, reading);
    for (const codebookdb::ViewRow& view : read.views.rows()) {
        if (view.table.compare(p.table, Qt::CaseInsensitive) == 0) {
            state.treeTypeNameEnglish = view.nameEnglish;
            state.treeTypeName = view.name;
            break;
        }
    }
}

void fillSortTable(ReportState& state, dao::Database& database)
{
    // A temporary table of this connection: the codebook stays untouched,
    // also a table of the user's that happens to be called tmp.
    database.execute(QStringLiteral("CREATE TEMP TABLE tmp (fi_Varname TEXT COLLATE NOCASE PRIMARY KEY, "
                                    "dt_ReportSort INTEGER)"));
    database.execute(QStringLiteral("INSERT INTO tmp (fi_Varname, dt_ReportSort) SELECT id_VarName, Min(dt_Position) "
                                    "FROM tkey_Variable WHERE fi_StudyNo = ? GROUP BY id_VarName"),
                     {state.firstStudy});
    // Names the first study lacks sort after all others, each name once
    // however many studies share it.
    const QVariantList& studies = state.variableQuery.parameters;
    database.execute(QStringLiteral("INSERT INTO tmp (fi_Varname, dt_ReportSort) "
                                    "SELECT DISTINCT tkey_Variable.id_VarName, 999999999 FROM tkey_Variable "
                                    "LEFT JOIN tmp ON tkey_Variable.id_VarName = tmp.fi_Varname "
                                    "WHERE tmp.fi_Varname Is Null AND tkey_Variable.fi_StudyNo IN (%1)")
                         .arg(placeholders(studies.size())),
                     studies);
}

} // namespace vty::printctl
