#include "codebookwriter.h"

#include "variablequery.h"

#include <algorithm>

#include "sqlitefile.h"

namespace vty::samplegen {

namespace {

FieldDefinition text(const char* name, int size = 255, bool required = false)
{
    return {QString::fromLatin1(name), DaoType::Text, size, required, true, false, {}};
}
FieldDefinition memo(const char* name) { return {QString::fromLatin1(name), DaoType::Memo, 0, false, true, false, {}}; }
FieldDefinition longField(const char* name, bool required = false, const char* defaultValue = "")
{
    return {QString::fromLatin1(name), DaoType::Long, 0, required, true, false, QString::fromLatin1(defaultValue)};
}
FieldDefinition doubleField(const char* name) { return {QString::fromLatin1(name), DaoType::Double, 0, false, true, false, {}}; }
FieldDefinition yesNo(const char* name) { return {QString::fromLatin1(name), DaoType::Boolean, 0, false, true, false, QStringLiteral("0")}; }
FieldDefinition blob(const char* name) { return {QString::fromLatin1(name), DaoType::LongBinary, 0, false, true, false, {}}; }
FieldDefinition autoNumber(const char* name) { return {QString::fromLatin1(name), DaoType::Long, 0, true, true, true, {}}; }

// Fields made through CreateField refuse the zero-length string.
FieldDefinition strictText(const char* name, int size)
{
    FieldDefinition field = text(name, size);
    field.allowZeroLength = false;
    return field;
}
FieldDefinition strictMemo(const char* name)
{
    FieldDefinition field = memo(name);
    field.allowZeroLength = false;
    return field;
}

constexpr qint64 kTrue = -1;
constexpr qint64 kFalse = 0;

std::optional<QString> nonEmpty(const QString& value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

QString studyTable() { return QStringLiteral("Study"); }

} // namespace

CodebookWriter::CodebookWriter(const SurveyModel& model, const std::vector<StudyLayout>& layouts,
                               std::pair<QString, std::map<QString, StoredResult>> results)
    : m_model(model), m_layouts(layouts), m_results(std::move(results))
{
}

void CodebookWriter::write(const QString& path)
{
    SqliteFile file(path);
    file.begin();
    writeDatabaseDescription(file);
    writeOptions(file);
    writeStudyTree(file);
    writeCategoryTrees(file);
    writeVarGroups(file);
    writeVariables(file);
    writeStoredResults(file);
    writeValueLabels(file);
    writeAssignments(file);
    writeParts(file);
    writeComparisons(file);
    writeQueries(file);
    file.commit();
}

void CodebookWriter::writeDatabaseDescription(SqliteFile& file)
{
    file.createTable({QStringLiteral("tkey_Database"),
                      {text("dt_DatabaseTitle"), text("dt_EnDatabaseTitle"), memo("dt_DatabaseDescription"),
                       memo("dt_EnDatabaseDescription")},
                      {}});
    Statement insert(file.handle(), QStringLiteral("INSERT INTO tkey_Database VALUES(?1, ?2, ?3, ?4)"));
    insert.bind(1, m_model.titleDe);
    insert.bind(2, m_model.titleEn);
    insert.bind(3, m_model.descriptionDe);
    insert.bind(4, m_model.descriptionEn);
    insert.execute();
}

void CodebookWriter::writeOptions(SqliteFile& file)
{
    file.createTable({QStringLiteral("tsys_Options"), {text("dt_OptionName", 64, true), text("dt_OptionValue")}, {}});
    std::vector<std::pair<QString, QString>> options = {
        {QStringLiteral("NumberOfFrmExplorers"), QString::number(1 + m_model.categoryTrees.size())},
        {QStringLiteral("OpenFrmExplorerAtStart"), QStringLiteral("1")},
        {QStringLiteral("DefaultEnglishContents"), QStringLiteral("0")},
        {QStringLiteral("ShowVarGroupInfo"), QStringLiteral("1")},
        {QStringLiteral("VarGroupInfoName"), QStringLiteral("Fragengruppe")},
        {QStringLiteral("VarGroupInfoNameEnglish"), QStringLiteral("Question group")},
        {QStringLiteral("RemoveTableLinksOnExitDB"), QStringLiteral("1")},
        {QStringLiteral("CodebookCreationMode"), QStringLiteral("0")},
    };
    auto addView = [&options](int row, const QString& name, const QString& table, const QString& type,
                              const QString& nameEn, const QString& descName, const QString& descNameEn,
                              const QString& compAnalysis) {
        const QString prefix = QStringLiteral("frmExplorer%1").arg(row);
        options.push_back({prefix + QStringLiteral("Name"), name});
        options.push_back({prefix + QStringLiteral("Table"), table});
        options.push_back({prefix + QStringLiteral("Type"), type});
        options.push_back({prefix + QStringLiteral("NameEnglish"), nameEn});
        options.push_back({prefix + QStringLiteral("DescName"), descName});
        options.push_back({prefix + QStringLiteral("DescNameEnglish"), descNameEn});
        options.push_back({prefix + QStringLiteral("DescReport"), QString()});
        options.push_back({prefix + QStringLiteral("Report"), QString()});
        options.push_back({prefix + QStringLiteral("CompAnalysis"), compAnalysis});
    };
    addView(1, QStringLiteral("Studien"), studyTable(), QStringLiteral("1"), QStringLiteral("Studies"),
            QStringLiteral("Studienbeschreibungen"), QStringLiteral("Study Descriptions"), QStringLiteral("0"));
    int row = 2;
    for (const CategoryTreeDef& tree : m_model.categoryTrees)
        addView(row++, tree.nameDe, tree.table, QStringLiteral("2"), tree.nameEn, tree.descNameDe, tree.descNameEn,
                tree.comparisonAnalysis ? QStringLiteral("1") : QStringLiteral("0"));

    Statement insert(file.handle(), QStringLiteral("INSERT INTO tsys_Options(dt_OptionName, dt_OptionValue) VALUES(?1, ?2)"));
    for (const auto& [name, value] : options) {
        insert.bind(1, name);
        insert.bindOptional(2, nonEmpty(value)); // an option without a value is Null
        insert.execute();
    }
}

void CodebookWriter::writeStudyTree(SqliteFile& file)
{
    file.createTable({QStringLiteral("tkey_Study"),
                      {text("id_StudyNo", 50, true), {QStringLiteral("fid"), DaoType::Text, 50, false, true, false, QStringLiteral("'0'")},
                       longField("order"), text("dt_StudyTitle"), text("dt_EnStudyTitle"), memo("dt_StudyDescription"),
                       memo("dt_EnStudyDescription"), longField("dt_Year"), text("dt_WeightHH", 64), text("dt_WeightRE", 64),
                       text("dt_query"), yesNo("dt_IsGroup")},
                      QStringLiteral("PRIMARY KEY(id_StudyNo)")});
    file.exec(QStringLiteral("CREATE INDEX idx_tkey_Study_fid ON tkey_Study(fid, \"order\")"));
    Statement insert(file.handle(), QStringLiteral("INSERT INTO tkey_Study VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"));
    for (const StudyNode& node : m_model.studyTree) {
        insert.bind(1, node.number);
        insert.bind(2, node.parent);
        insert.bind(3, qint64(node.order));
        insert.bind(4, node.titleDe);
        insert.bind(5, node.titleEn);
        insert.bindOptional(6, node.descriptionDe);
        insert.bindOptional(7, node.descriptionEn);
        insert.bindOptional(8, node.year ? std::optional<qint64>(*node.year) : std::nullopt);
        if (node.isGroup) {
            for (int column = 9; column <= 11; ++column)
                insert.bindNull(column);
        } else {
            insert.bind(9, QStringLiteral("wgt_hh"));
            insert.bind(10, QStringLiteral("wgt_re"));
            const bool hasParts = std::any_of(m_model.parts.begin(), m_model.parts.end(),
                                              [&node](const DatasetPartDef& part) { return part.study == node.number; });
            // A study with dataset parts needs a case query that delivers SE;
            // the others use the default case query.
            if (hasParts)
                insert.bind(11, QStringLiteral("SELECT %1_1.dt_CaseID AS ID, %1_1.gebiet AS SE FROM %1_1;").arg(node.number));
            else
                insert.bindNull(11);
        }
        insert.bind(12, node.isGroup ? kTrue : kFalse);
        insert.execute();
    }
}

void CodebookWriter::writeCategoryTrees(SqliteFile& file)
{
    m_categoryIds.clear();
    for (const CategoryTreeDef& tree : m_model.categoryTrees) {
        const QString table = QStringLiteral("tkey_") + tree.table;
        file.createTable({table,
                          {autoNumber("id"), longField("fid", false, "0"), longField("order"), text("dt_IndicatorName"),
                           text("dt_EnIndicatorName"), memo("dt_IndicatorDescription"), memo("dt_EnIndicatorDescription"),
                           yesNo("dt_IsGroup")},
                          {}});
        file.exec(QStringLiteral("CREATE INDEX %1 ON %2(fid, \"order\")")
                      .arg(SqliteFile::quoted(QStringLiteral("idx_") + table + QStringLiteral("_fid")), SqliteFile::quoted(table)));
        Statement insert(file.handle(), QStringLiteral(
            "INSERT INTO %1(fid, \"order\", dt_IndicatorName, dt_EnIndicatorName, dt_IndicatorDescription, "
            "dt_EnIndicatorDescription) VALUES(?1, ?2, ?3, ?4, ?5, ?6)").arg(SqliteFile::quoted(table)));
        std::map<QString, qint64> ids;
        std::map<QString, int> childCount;
        for (const CategoryDef& category : tree.categories) {
            const qint64 parentId = category.parentKey.isEmpty() ? 0 : ids.at(category.parentKey);
            insert.bind(1, parentId);
            insert.bind(2, qint64(++childCount[category.parentKey]));
            insert.bind(3, category.nameDe);
            insert.bind(4, category.nameEn);
            insert.bindOptional(5, category.descriptionDe);
            insert.bindOptional(6, category.descriptionEn);
            insert.execute();
            ids[category.key] = file.lastInsertId();
        }
        m_categoryIds.push_back(std::move(ids));
    }
}

void CodebookWriter::writeVarGroups(SqliteFile& file)
{
    file.createTable({QStringLiteral("tkey_VarGroups"),
                      {longField("id_VarGroup", true), text("dt_VarGroupName"), text("dt_VarGroupNameEn")},
                      QStringLiteral("PRIMARY KEY(id_VarGroup)")});
    Statement insert(file.handle(), QStringLiteral("INSERT INTO tkey_VarGroups VALUES(?1, ?2, ?3)"));
    for (const VarGroupDef& group : m_model.varGroups) {
        insert.bind(1, qint64(group.id));
        insert.bind(2, group.nameDe);
        insert.bind(3, group.nameEn);
        insert.execute();
    }
}

void CodebookWriter::writeVariables(SqliteFile& file)
{
    file.createTable({QStringLiteral("tkey_Variable"),
                      {text("fi_StudyNo", 50, true), text("id_VarName", 64, true), text("dt_VarLabel"), text("dt_EnVarLabel"),
                       memo("dt_QuestionText"), memo("dt_EnQuestionText"), longField("dt_Position"), longField("dt_VarGroup"),
                       text("dt_TableName", 64), text("dt_FieldName", 64), text("dt_Format", 20), text("dt_Missing", 100),
                       text("dt_FileNameShowCard"), text("dt_FileNameEnShowCard"), memo("dt_Table"), memo("dt_TableLayout"),
                       blob("dt_Graph"), memo("dt_GraphLayout"), text("dt_Instruction")},
                      QStringLiteral("PRIMARY KEY(fi_StudyNo, id_VarName)")});
    file.exec(QStringLiteral("CREATE INDEX idx_tkey_Variable_position ON tkey_Variable(fi_StudyNo, dt_Position)"));
    Statement insert(file.handle(), QStringLiteral(
        "INSERT INTO tkey_Variable(fi_StudyNo, id_VarName, dt_VarLabel, dt_EnVarLabel, dt_QuestionText, dt_EnQuestionText, "
        "dt_Position, dt_VarGroup, dt_TableName, dt_FieldName, dt_Format, dt_Missing, dt_FileNameShowCard, "
        "dt_FileNameEnShowCard) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"));
    for (const StudyLayout& layout : m_layouts) {
        qint64 position = 0;
        for (const VariableDef* variable : layout.variables) {
            const ShowCardDef* card = m_model.showCard(variable->showCard);
            insert.bind(1, layout.study->number);
            insert.bind(2, variable->name);
            insert.bind(3, variable->labelDe);
            insert.bind(4, variable->labelEn);
            insert.bind(5, variable->questionDe);
            insert.bind(6, variable->questionEn);
            insert.bind(7, ++position);
            insert.bindOptional(8, variable->varGroup ? std::optional<qint64>(*variable->varGroup) : std::nullopt);
            insert.bind(9, layout.tableOf(variable->name).name);
            insert.bind(10, variable->name);
            insert.bind(11, variable->format);
            insert.bindOptional(12, variable->missing);
            insert.bindOptional(13, card ? std::optional<QString>(card->fileDe) : std::nullopt);
            insert.bindOptional(14, card && variable->englishShowCard ? nonEmpty(card->fileEn) : std::nullopt);
            insert.execute();
        }
    }
}

void CodebookWriter::writeStoredResults(SqliteFile& file)
{
    Statement update(file.handle(), QStringLiteral("UPDATE tkey_Variable SET dt_Table = ?1, dt_TableLayout = ?2, "
                                                   "dt_Graph = ?3, dt_GraphLayout = ?4 WHERE fi_StudyNo = ?5 AND id_VarName = ?6"));
    for (const auto& [name, result] : m_results.second) {
        update.bindOptional(1, result.table);
        update.bindOptional(2, result.tableLayout);
        if (result.graph)
            update.bind(3, *result.graph);
        else
            update.bindNull(3);
        update.bindOptional(4, result.graphLayout);
        update.bind(5, m_results.first);
        update.bind(6, name);
        update.execute();
    }
}

void CodebookWriter::writeValueLabels(SqliteFile& file)
{
    // No English twin of dt_Label is read anywhere; dt_EnLabel carries the
    // English label for readers that want one.
    file.createTable({QStringLiteral("tkey_Value"),
                      {text("fi_StudyNo", 50), text("fi_VarName", 64), doubleField("dt_Value"), text("dt_Label"),
                       text("dt_EnLabel")},
                      QStringLiteral("UNIQUE(fi_StudyNo, fi_VarName, dt_Value)")});
    Statement insert(file.handle(), QStringLiteral("INSERT INTO tkey_Value VALUES(?1, ?2, ?3, ?4, ?5)"));
    for (const StudyLayout& layout : m_layouts) {
        for (const VariableDef* variable : layout.variables) {
            for (const ValueLabel& label : variable->labels) {
                insert.bind(1, layout.study->number);
                insert.bind(2, variable->name);
                if (label.code)
                    insert.bind(3, *label.code);
                else
                    insert.bindNull(3); // the empty code: the label of system-missing
                insert.bind(4, label.de);
                insert.bind(5, label.en);
                insert.execute();
            }
        }
    }
}

void CodebookWriter::writeAssignments(SqliteFile& file)
{
    for (std::size_t treeIndex = 0; treeIndex < m_model.categoryTrees.size(); ++treeIndex) {
        const CategoryTreeDef& tree = m_model.categoryTrees[treeIndex];
        const std::map<QString, qint64>& ids = m_categoryIds.at(treeIndex);
        const QString table = QStringLiteral("trel_Variable") + tree.table;
        file.createTable({table,
                          {longField("fid", true), text("fi_StudyNo", 50, true), text("fi_VariableNo", 64, true),
                           text("dt_QuestionNo", 50), yesNo("dt_PrintSelect")},
                          QStringLiteral("PRIMARY KEY(fid, fi_StudyNo, fi_VariableNo)")});
        file.exec(QStringLiteral("CREATE INDEX %1 ON %2(fi_VariableNo, fi_StudyNo)")
                      .arg(SqliteFile::quoted(QStringLiteral("idx_") + table + QStringLiteral("_variable")), SqliteFile::quoted(table)));
        Statement insert(file.handle(), QStringLiteral(
            "INSERT INTO %1(fid, fi_StudyNo, fi_VariableNo, dt_QuestionNo, dt_PrintSelect) VALUES(?1, ?2, ?3, ?4, ?5)")
            .arg(SqliteFile::quoted(table)));
        const bool byTopic = treeIndex == 0;
        for (const StudyLayout& layout : m_layouts) {
            for (const VariableDef* variable : layout.variables) {
                std::vector<QString> keys;
                if (byTopic) {
                    keys.push_back(variable->topic);
                    if (!variable->secondTopic.isEmpty())
                        keys.push_back(variable->secondTopic);
                } else {
                    keys.push_back(variable->module);
                }
                for (const QString& key : keys) {
                    const auto id = ids.find(key);
                    if (id == ids.end())
                        continue;
                    insert.bind(1, id->second);
                    insert.bind(2, layout.study->number);
                    insert.bind(3, variable->name);
                    insert.bindOptional(4, nonEmpty(variable->questionNo));
                    insert.bind(5, kTrue);
                    insert.execute();
                }
            }
        }
    }
}

void CodebookWriter::writeParts(SqliteFile& file)
{
    file.createTable({QStringLiteral("tkey_Parts"),
                      {longField("id_Part", true), text("fi_StudyNo", 50), text("dt_PartNo", 50), text("dt_PartName"),
                       text("dt_EnPartName"), yesNo("dt_SeparateAnalysisOnly"), text("dt_SelectionVariable", 64),
                       text("dt_SelectionCriteria", 50)},
                      QStringLiteral("PRIMARY KEY(id_Part)")});
    Statement insert(file.handle(), QStringLiteral("INSERT INTO tkey_Parts VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
    for (const DatasetPartDef& part : m_model.parts) {
        insert.bind(1, qint64(part.id));
        insert.bind(2, part.study);
        insert.bind(3, part.partNo);
        insert.bind(4, part.nameDe);
        insert.bind(5, part.nameEn);
        insert.bind(6, kTrue);
        insert.bind(7, part.selectionVariable);
        insert.bind(8, part.criterion);
        insert.execute();
    }
}

void CodebookWriter::writeComparisons(SqliteFile& file)
{
    file.createTable({QStringLiteral("tsys_Comparison"),
                      {autoNumber("ID"), strictText("dt_CompName", 255), strictText("dt_CompNameEn", 255),
                       strictMemo("dt_CompDesc"), strictMemo("dt_CompDescEn"), longField("dt_order")},
                      {}});
    file.createTable({QStringLiteral("tsys_VariableComparison"),
                      {autoNumber("ID"), strictText("fi_StudyNo", 50), strictText("fi_VariableNo", 8), longField("fid"),
                       strictText("dt_Table", 50), strictText("dt_Field", 50), strictText("dt_Missing", 50),
                       strictText("dt_Year", 50), strictText("dt_VarGroup", 50), strictText("dt_Weight", 255),
                       strictText("dt_Filter", 255), longField("dt_order"), strictText("dt_WeightInfo", 255),
                       strictText("dt_FilterInfo", 255), strictText("dt_VarLabel", 255)},
                      {}});

    // One saved comparison over all waves: general life satisfaction when
    // every wave holds it, else the first variable that every wave holds.
    auto inEveryWave = [this](const VariableDef& variable) {
        return variable.source != ValueSource::RepresentativeWeight && variable.source != ValueSource::HouseholdWeight
            && std::all_of(m_layouts.begin(), m_layouts.end(), [&variable](const StudyLayout& layout) {
                   return layout.tableIndex.count(variable.name) > 0;
               });
    };
    const VariableDef* common = nullptr;
    for (const VariableDef& variable : m_model.variables) {
        if (!inEveryWave(variable))
            continue;
        if (!common || variable.name == QLatin1String("lz_allg"))
            common = &variable;
    }
    if (!common)
        return;
    Statement comparison(file.handle(), QStringLiteral(
        "INSERT INTO tsys_Comparison(dt_CompName, dt_CompDesc, dt_order) VALUES(?1, ?2, 0)"));
    comparison.bind(1, QStringLiteral("%1 im Zeitverlauf").arg(common->labelDe));
    comparison.bind(2, QStringLiteral("\r\n"));
    comparison.execute();
    const qint64 comparisonId = file.lastInsertId();

    const QString groupName = [this, common]() {
        for (const VarGroupDef& group : m_model.varGroups)
            if (common->varGroup && group.id == *common->varGroup)
                return group.nameDe.left(50);
        return QString();
    }();
    Statement entry(file.handle(), QStringLiteral(
        "INSERT INTO tsys_VariableComparison(fi_StudyNo, fi_VariableNo, fid, dt_Table, dt_Field, dt_Missing, dt_Year, "
        "dt_VarGroup, dt_Weight, dt_Filter, dt_order, dt_WeightInfo, dt_FilterInfo, dt_VarLabel) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, NULL, ?10, ?11, NULL, ?12)"));
    qint64 order = 0;
    for (const StudyLayout& layout : m_layouts) {
        entry.bind(1, layout.study->number);
        entry.bind(2, common->name);
        entry.bind(3, comparisonId);
        entry.bind(4, layout.tableOf(common->name).name);
        entry.bind(5, common->name);
        entry.bindOptional(6, common->missing ? nonEmpty(*common->missing) : std::nullopt);
        entry.bind(7, QString::number(layout.study->year.value_or(0)));
        entry.bindOptional(8, nonEmpty(groupName));
        entry.bind(9, QStringLiteral("wgt_re"));
        entry.bind(10, order++);
        entry.bind(11, QStringLiteral("RE"));
        entry.bind(12, common->name + QStringLiteral(": ") + common->labelDe);
        entry.execute();
    }
}

void CodebookWriter::writeQueries(SqliteFile& file)
{
    for (const CategoryTreeDef& tree : m_model.categoryTrees)
        // The sample holds every table and column the query reads.
        file.storeQuery(vty::codebookdb::variableQueryName(tree.table),
                        vty::codebookdb::variableQuerySql(tree.table, studyTable(), [](const QString&, const QString&) { return true; }));
}

} // namespace vty::samplegen
