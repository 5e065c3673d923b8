/*
 * Turns the survey model into the tables and stored queries of a codebook database, all inside one
 * transaction. write() calls the steps in a fixed order, because some need what earlier ones left:
 * the assignments look up row ids that the category trees recorded in m_categoryIds, and the
 * stored results update rows that the variables step inserted. The model supplies the content,
 * while the layouts decide which variables each study holds and in which data table they lie. Most
 * steps create a table, prepare one statement and run it once per row.
 */
#include "codebookwriter.h"

#include "jetdialect.h"
#include "variablequery.h"

#include <algorithm>

#include "sqlitefile.h"

namespace vty::samplegen {

namespace {

using vty::dao::FieldDef;

// Text and memo fields of the sample take the zero-length string.
FieldDef text(const char* name, int size = 255, bool required = false)
{
    // The helpers convert names with fromLatin1, so field names passed to them have to stay within
    // Latin-1.
    FieldDef f = field(QString::fromLatin1(name), vty::dao::dbText, size);
    f.setRequired(required);
    f.setAllowZeroLength(true);
    return f;
}
FieldDef memo(const char* name)
{
    FieldDef f = field(QString::fromLatin1(name), vty::dao::dbMemo);
    f.setAllowZeroLength(true);
    return f;
}
FieldDef longField(const char* name, bool required = false, const char* defaultValue = "")
{
    FieldDef f = field(QString::fromLatin1(name), vty::dao::dbLong);
    f.setRequired(required);
    // The default is handed over as the text of an expression: a number is written plainly, while
    // a text default carries its own quotes, as '0' does for fid in the study tree.
    f.setDefaultValue(QString::fromLatin1(defaultValue));
    return f;
}
FieldDef doubleField(const char* name) { return field(QString::fromLatin1(name), vty::dao::dbDouble); }
FieldDef yesNo(const char* name)
{
    FieldDef f = field(QString::fromLatin1(name), vty::dao::dbBoolean);
    // The default lets an INSERT leave the column out and still store no rather than Null; the
    // category trees rely on this for dt_IsGroup.
    f.setDefaultValue(QStringLiteral("0"));
    return f;
}
FieldDef blob(const char* name) { return field(QString::fromLatin1(name), vty::dao::dbLongBinary); }
// The table's AutoNumber key; like Jet's, it is not Required.
FieldDef autoNumber(const char* name)
{
    FieldDef f = field(QString::fromLatin1(name), vty::dao::dbLong);
    // Writers leave such a column out of their INSERT, let the database number the row and read
    // the number back with lastInsertId when other rows must refer to it.
    f.setAttributes(vty::dao::dbAutoIncrField);
    return f;
}
// Works on its own copy and returns it, so it can wrap a field right inside the list passed to
// createTable.
FieldDef withDefault(FieldDef f, const char* defaultValue)
{
    f.setDefaultValue(QString::fromLatin1(defaultValue));
    return f;
}

// Fields made through CreateField refuse the zero-length string.
FieldDef strictText(const char* name, int size)
{
    FieldDef f = text(name, size);
    // Switches off again what text() allowed. A missing value in such a column therefore has to be
    // stored as Null, which is why the comparison entries pass theirs through nonEmpty.
    f.setAllowZeroLength(false);
    return f;
}
FieldDef strictMemo(const char* name)
{
    FieldDef f = memo(name);
    f.setAllowZeroLength(false);
    return f;
}

// Jet stores True in a Yes/No field as -1, not 1, so a reader that compares with True finds these
// rows.
constexpr qint64 kTrue = -1;
constexpr qint64 kFalse = 0;

// Together with orNull this stores an empty string as Null, for columns where having no value must
// differ from having a text.
std::optional<QString> nonEmpty(const QString& value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// The name without its tkey_ prefix, as the options and the stored queries take it. It must stay
// in step with the table tkey_Study created below.
QString studyTable() { return QStringLiteral("Study"); }

} // namespace

// In results, first is the number of the one study the results belong to, and second maps its
// variable names to the stored tables and charts.
CodebookWriter::CodebookWriter(const SurveyModel& model, const std::vector<StudyLayout>& layouts,
                               std::pair<QString, std::map<QString, StoredResult>> results)
    : m_model(model), m_layouts(layouts), m_results(std::move(results))
{
}

void CodebookWriter::write(const QString& path)
{
    SqliteFile file(path);
    // One transaction spares SQLite a separate commit for each of the many inserts. A step that
    // throws leaves the function before commit is reached.
    file.begin();
    writeDatabaseDescription(file);
    writeOptions(file);
    writeStudyTree(file);
    // Has to run before writeAssignments, which finds the category rows through the ids recorded
    // here.
    writeCategoryTrees(file);
    writeVarGroups(file);
    writeVariables(file);
    // Has to follow writeVariables: it only updates, and an UPDATE that matches no row does
    // nothing and reports no error.
    writeStoredResults(file);
    writeValueLabels(file);
    writeAssignments(file);
    writeParts(file);
    writeComparisons(file);
    writeQueries(file);
    file.commit();
}

// The table holds a single row and has no key; titles and descriptions are bound as they come from
// the model, empty ones included.
void CodebookWriter::writeDatabaseDescription(SqliteFile& file)
{
    file.createTable(QStringLiteral("tkey_Database"),
                      {text("dt_DatabaseTitle"), text("dt_EnDatabaseTitle"), memo("dt_DatabaseDescription"),
                       memo("dt_EnDatabaseDescription")},
                      {});
    // Without a column list the values go by position, so a field added to the table or moved
    // within it needs the same change in the placeholders and bindings. The same holds for the
    // other inserts written this way.
    Statement insert = file.prepare(QStringLiteral("INSERT INTO tkey_Database VALUES(?1, ?2, ?3, ?4)"));
    insert.bindValue(1, m_model.titleDe);
    insert.bindValue(2, m_model.titleEn);
    insert.bindValue(3, m_model.descriptionDe);
    insert.bindValue(4, m_model.descriptionEn);
    insert.run();
}

// Stores settings as pairs of name and text, numbers included. The list is built completely first
// and then inserted in one loop, so both the general options and those of the views get the same
// handling of empty values.
void CodebookWriter::writeOptions(SqliteFile& file)
{
    file.createTable(QStringLiteral("tsys_Options"), {text("dt_OptionName", 64, true), text("dt_OptionValue")}, {});
    // The count is the study view plus one view per category tree and must match the calls of
    // addView below: two trees give 3, with the prefixes frmExplorer1 to frmExplorer3.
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
    // Adds the nine options of one view. The row number becomes part of each name, so row 2 yields
    // frmExplorer2Name, frmExplorer2Table and so on; two views with the same row would produce the
    // same names twice.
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
        // This option and the next have no value for any view; they are still listed, so their
        // rows exist with Null.
        options.push_back({prefix + QStringLiteral("DescReport"), QString()});
        options.push_back({prefix + QStringLiteral("Report"), QString()});
        options.push_back({prefix + QStringLiteral("CompAnalysis"), compAnalysis});
    };
    addView(1, QStringLiteral("Studien"), studyTable(), QStringLiteral("1"), QStringLiteral("Studies"),
            QStringLiteral("Studienbeschreibungen"), QStringLiteral("Study Descriptions"), QStringLiteral("0"));
    // Row 1 belongs to the studies, so the trees start at 2 and follow the order of the model.
    // They carry type 2 where the study view carries type 1.
    int row = 2;
    for (const CategoryTreeDef& tree : m_model.categoryTrees)
        addView(row++, tree.nameDe, tree.table, QStringLiteral("2"), tree.nameEn, tree.descNameDe, tree.descNameEn,
                tree.comparisonAnalysis ? QStringLiteral("1") : QStringLiteral("0"));

    Statement insert = file.prepare(QStringLiteral("INSERT INTO tsys_Options(dt_OptionName, dt_OptionValue) VALUES(?1, ?2)"));
    for (const auto& [name, value] : options) {
        insert.bindValue(1, name);
        insert.bindValue(2, orNull(nonEmpty(value))); // an option without a value is Null
        insert.run();
    }
}

// Groups and studies share one table and form a tree: fid holds the number of the parent node. The
// numbers come from the model as text, so unlike the categories no generated id has to be looked
// up.
void CodebookWriter::writeStudyTree(SqliteFile& file)
{
    file.createTable(QStringLiteral("tkey_Study"),
                      {text("id_StudyNo", 50, true), withDefault(text("fid", 50), "'0'"),
                       longField("order"), text("dt_StudyTitle"), text("dt_EnStudyTitle"), memo("dt_StudyDescription"),
                       memo("dt_EnStudyDescription"), longField("dt_Year"), text("dt_WeightHH", 64), text("dt_WeightRE", 64),
                       text("dt_query"), yesNo("dt_IsGroup")},
                      QStringLiteral("PRIMARY KEY(id_StudyNo)"));
    // Serves reading the children of one node in their display order. The column name order is an
    // SQL keyword and has to stay quoted.
    file.exec(QStringLiteral("CREATE INDEX idx_tkey_Study_fid ON tkey_Study(fid, \"order\")"));
    Statement insert = file.prepare(QStringLiteral("INSERT INTO tkey_Study VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"));
    for (const StudyNode& node : m_model.studyTree) {
        insert.bindValue(1, node.number);
        insert.bindValue(2, node.parent);
        insert.bindValue(3, qint64(node.order));
        insert.bindValue(4, node.titleDe);
        insert.bindValue(5, node.titleEn);
        insert.bindValue(6, orNull(node.descriptionDe));
        insert.bindValue(7, orNull(node.descriptionEn));
        insert.bindValue(8, orNull(node.year ? std::optional<qint64>(*node.year) : std::nullopt));
        // A group has no cases of its own, so both weight columns and the query column stay Null.
        if (node.isGroup) {
            for (int column = 9; column <= 11; ++column)
                insert.bindValue(column, QVariant());
        } else {
            // The weights have the same names in each study. The saved comparison names wgt_re
            // too, so a renamed weight variable must be changed in both places.
            insert.bindValue(9, QStringLiteral("wgt_hh"));
            insert.bindValue(10, QStringLiteral("wgt_re"));
            // For a study numbered S1 with parts, the query reads dt_CaseID and gebiet from the
            // table S1_1. It therefore relies on the study's first data table having that name and
            // holding gebiet.
            const bool hasParts = std::any_of(m_model.parts.begin(), m_model.parts.end(),
                                              [&node](const DatasetPartDef& part) { return part.study == node.number; });
            // A study with dataset parts needs a case query that delivers SE;
            // the others use the default case query.
            if (hasParts)
                insert.bindValue(11, QStringLiteral("SELECT %1_1.dt_CaseID AS ID, %1_1.gebiet AS SE FROM %1_1;").arg(node.number));
            else
                insert.bindValue(11, QVariant());
        }
        insert.bindValue(12, node.isGroup ? kTrue : kFalse);
        insert.run();
    }
}

// Creates one table per tree and keeps, for each tree, a map from the model's category keys to the
// generated row ids. The keys themselves are not stored, so these maps are the only link from a
// variable's topic or module to its category row.
void CodebookWriter::writeCategoryTrees(SqliteFile& file)
{
    // A second call of write() must start with an empty list, because the position in it stands
    // for the tree.
    m_categoryIds.clear();
    for (const CategoryTreeDef& tree : m_model.categoryTrees) {
        const QString table = QStringLiteral("tkey_") + tree.table;
        file.createTable(table,
                          {autoNumber("id"), longField("fid", false, "0"), longField("order"), text("dt_IndicatorName"),
                           text("dt_EnIndicatorName"), memo("dt_IndicatorDescription"), memo("dt_EnIndicatorDescription"),
                           yesNo("dt_IsGroup")},
                          {});
        // Both names go into one call of arg, which replaces them in a single pass, so a percent
        // sign in a name is not taken for another placeholder. Quoting keeps unusual table names
        // valid.
        file.exec(QStringLiteral("CREATE INDEX %1 ON %2(fid, \"order\")")
                      .arg(vty::dao::quoteSqlIdentifier(QStringLiteral("idx_") + table + QStringLiteral("_fid")), vty::dao::quoteSqlIdentifier(table)));
        // Two columns are left out: id is numbered by the database, and dt_IsGroup takes its
        // default of 0.
        Statement insert = file.prepare(QStringLiteral(
            "INSERT INTO %1(fid, \"order\", dt_IndicatorName, dt_EnIndicatorName, dt_IndicatorDescription, "
            "dt_EnIndicatorDescription) VALUES(?1, ?2, ?3, ?4, ?5, ?6)").arg(vty::dao::quoteSqlIdentifier(table)));
        std::map<QString, qint64> ids;
        std::map<QString, int> childCount;
        for (const CategoryDef& category : tree.categories) {
            // Parents must precede their children in the model, since their ids exist only after
            // their own insert; otherwise at() throws. Top-level categories get 0 as parent.
            const qint64 parentId = category.parentKey.isEmpty() ? 0 : ids.at(category.parentKey);
            insert.bindValue(1, parentId);
            // Counts from 1 separately under each parent. Two top-level categories and a child of
            // the first get 1 and 2, and the child gets 1 again.
            insert.bindValue(2, qint64(++childCount[category.parentKey]));
            insert.bindValue(3, category.nameDe);
            insert.bindValue(4, category.nameEn);
            insert.bindValue(5, orNull(category.descriptionDe));
            insert.bindValue(6, orNull(category.descriptionEn));
            insert.run();
            // Has to be read straight after the insert, before another row changes the last id.
            ids[category.key] = file.lastInsertId();
        }
        // Pushed once per tree, also for a tree without categories, so the index here equals the
        // index in categoryTrees.
        m_categoryIds.push_back(std::move(ids));
    }
}

// The ids come from the model and are not generated, because the variables store the same numbers
// in dt_VarGroup. A repeated id breaks the primary key.
void CodebookWriter::writeVarGroups(SqliteFile& file)
{
    file.createTable(QStringLiteral("tkey_VarGroups"),
                      {longField("id_VarGroup", true), text("dt_VarGroupName"), text("dt_VarGroupNameEn")},
                      QStringLiteral("PRIMARY KEY(id_VarGroup)"));
    Statement insert = file.prepare(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(?1, ?2, ?3)"));
    for (const VarGroupDef& group : m_model.varGroups) {
        insert.bindValue(1, qint64(group.id));
        insert.bindValue(2, group.nameDe);
        insert.bindValue(3, group.nameEn);
        insert.run();
    }
}

// Writes one row per study and variable. A variable that several waves hold therefore appears
// several times, with the same texts but its own position and data table.
void CodebookWriter::writeVariables(SqliteFile& file)
{
    file.createTable(QStringLiteral("tkey_Variable"),
                      {text("fi_StudyNo", 50, true), text("id_VarName", 64, true), text("dt_VarLabel"), text("dt_EnVarLabel"),
                       memo("dt_QuestionText"), memo("dt_EnQuestionText"), longField("dt_Position"), longField("dt_VarGroup"),
                       text("dt_TableName", 64), text("dt_FieldName", 64), text("dt_Format", 20), text("dt_Missing", 100),
                       text("dt_FileNameShowCard"), text("dt_FileNameEnShowCard"), memo("dt_Table"), memo("dt_TableLayout"),
                       blob("dt_Graph"), memo("dt_GraphLayout"), text("dt_Instruction")},
                      QStringLiteral("PRIMARY KEY(fi_StudyNo, id_VarName)"));
    file.exec(QStringLiteral("CREATE INDEX idx_tkey_Variable_position ON tkey_Variable(fi_StudyNo, dt_Position)"));
    // Five columns stay Null here: the table, the chart and their two layouts, which
    // writeStoredResults may fill later, and dt_Instruction.
    Statement insert = file.prepare(QStringLiteral(
        "INSERT INTO tkey_Variable(fi_StudyNo, id_VarName, dt_VarLabel, dt_EnVarLabel, dt_QuestionText, dt_EnQuestionText, "
        "dt_Position, dt_VarGroup, dt_TableName, dt_FieldName, dt_Format, dt_Missing, dt_FileNameShowCard, "
        "dt_FileNameEnShowCard) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"));
    for (const StudyLayout& layout : m_layouts) {
        // Restarts for each study; the first variable of a layout gets position 1.
        qint64 position = 0;
        for (const VariableDef* variable : layout.variables) {
            // The pointer is null for a variable without a show card, so both file columns below
            // test it before use.
            const ShowCardDef* card = m_model.showCard(variable->showCard);
            insert.bindValue(1, layout.study->number);
            insert.bindValue(2, variable->name);
            insert.bindValue(3, variable->labelDe);
            insert.bindValue(4, variable->labelEn);
            insert.bindValue(5, variable->questionDe);
            insert.bindValue(6, variable->questionEn);
            insert.bindValue(7, ++position);
            insert.bindValue(8, orNull(variable->varGroup ? std::optional<qint64>(*variable->varGroup) : std::nullopt));
            // A study's data may be split over several tables, so the table is looked up per
            // variable. The field in it has the variable's own name.
            insert.bindValue(9, layout.tableOf(variable->name).name);
            insert.bindValue(10, variable->name);
            insert.bindValue(11, variable->format);
            insert.bindValue(12, orNull(variable->missing));
            insert.bindValue(13, orNull(card ? std::optional<QString>(card->fileDe) : std::nullopt));
            // The English file is stored only when there is a card, the variable is marked as
            // having an English one and the file name is not empty. In all other cases the column
            // is Null.
            insert.bindValue(14, orNull(card && variable->englishShowCard ? nonEmpty(card->fileEn) : std::nullopt));
            insert.run();
        }
    }
}

// Adds ready-made tables and charts to the variable rows of a single study. Variables without a
// result are not touched and keep Null in these columns.
void CodebookWriter::writeStoredResults(SqliteFile& file)
{
    Statement update = file.prepare(QStringLiteral("UPDATE tkey_Variable SET dt_Table = ?1, dt_TableLayout = ?2, "
                                                   "dt_Graph = ?3, dt_GraphLayout = ?4 WHERE fi_StudyNo = ?5 AND id_VarName = ?6"));
    for (const auto& [name, result] : m_results.second) {
        update.bindValue(1, orNull(result.table));
        update.bindValue(2, orNull(result.tableLayout));
        // The chart is binary data and may be absent, so it is dereferenced only after this test.
        if (result.graph)
            update.bindValue(3, *result.graph);
        else
            update.bindValue(3, QVariant());
        update.bindValue(4, orNull(result.graphLayout));
        // Completes the key together with the name; the name alone would match the same variable
        // in other waves as well.
        update.bindValue(5, m_results.first);
        update.bindValue(6, name);
        update.run();
    }
}

void CodebookWriter::writeValueLabels(SqliteFile& file)
{
    // No English twin of dt_Label is read anywhere; dt_EnLabel carries the
    // English label for readers that want one.
    file.createTable(QStringLiteral("tkey_Value"),
                      {text("fi_StudyNo", 50), text("fi_VarName", 64), doubleField("dt_Value"), text("dt_Label"),
                       text("dt_EnLabel")},
                      QStringLiteral("UNIQUE(fi_StudyNo, fi_VarName, dt_Value)"));
    // The table has a UNIQUE constraint where others have a primary key, as dt_Value may be Null.
    // SQLite treats Nulls as distinct, so the constraint catches a repeated code but not a second
    // label for system-missing.
    Statement insert = file.prepare(QStringLiteral("INSERT INTO tkey_Value VALUES(?1, ?2, ?3, ?4, ?5)"));
    for (const StudyLayout& layout : m_layouts) {
        for (const VariableDef* variable : layout.variables) {
            // The labels are repeated for each study that holds the variable, so a reader finds
            // them by study and name without knowing the other waves.
            for (const ValueLabel& label : variable->labels) {
                insert.bindValue(1, layout.study->number);
                insert.bindValue(2, variable->name);
                if (label.code)
                    insert.bindValue(3, *label.code);
                else
                    insert.bindValue(3, QVariant()); // the empty code: the label of system-missing
                insert.bindValue(4, label.de);
                insert.bindValue(5, label.en);
                insert.run();
            }
        }
    }
}

// Links each variable of each study to its categories, with one link table per tree. The first
// tree is filled by topic, and any further one by module, so the order of the trees in the model
// decides their meaning.
void CodebookWriter::writeAssignments(SqliteFile& file)
{
    for (std::size_t treeIndex = 0; treeIndex < m_model.categoryTrees.size(); ++treeIndex) {
        const CategoryTreeDef& tree = m_model.categoryTrees[treeIndex];
        // The same index selects the tree and its ids; at() throws if the category trees have not
        // been written before.
        const std::map<QString, qint64>& ids = m_categoryIds.at(treeIndex);
        const QString table = QStringLiteral("trel_Variable") + tree.table;
        // The primary key allows a variable only once per category and study, so a second topic
        // has to differ from the first.
        file.createTable(table,
                          {longField("fid", true), text("fi_StudyNo", 50, true), text("fi_VariableNo", 64, true),
                           text("dt_QuestionNo", 50), yesNo("dt_PrintSelect")},
                          QStringLiteral("PRIMARY KEY(fid, fi_StudyNo, fi_VariableNo)"));
        // The primary key begins with fid and serves the way from a category to its variables;
        // this index serves the opposite way, from a variable to its categories.
        file.exec(QStringLiteral("CREATE INDEX %1 ON %2(fi_VariableNo, fi_StudyNo)")
                      .arg(vty::dao::quoteSqlIdentifier(QStringLiteral("idx_") + table + QStringLiteral("_variable")), vty::dao::quoteSqlIdentifier(table)));
        Statement insert = file.prepare(QStringLiteral(
            "INSERT INTO %1(fid, fi_StudyNo, fi_VariableNo, dt_QuestionNo, dt_PrintSelect) VALUES(?1, ?2, ?3, ?4, ?5)")
            .arg(vty::dao::quoteSqlIdentifier(table)));
        const bool byTopic = treeIndex == 0;
        for (const StudyLayout& layout : m_layouts) {
            for (const VariableDef* variable : layout.variables) {
                std::vector<QString> keys;
                if (byTopic) {
                    // A variable with a second topic gets two rows in the first tree and so shows
                    // up under both categories.
                    keys.push_back(variable->topic);
                    if (!variable->secondTopic.isEmpty())
                        keys.push_back(variable->secondTopic);
                } else {
                    keys.push_back(variable->module);
                }
                for (const QString& key : keys) {
                    const auto id = ids.find(key);
                    // A key that the tree does not know is skipped without an error, so a variable
                    // may lack a topic or module. A mistyped key has the same effect: the variable
                    // is missing from that tree.
                    if (id == ids.end())
                        continue;
                    insert.bindValue(1, id->second);
                    insert.bindValue(2, layout.study->number);
                    insert.bindValue(3, variable->name);
                    insert.bindValue(4, orNull(nonEmpty(variable->questionNo)));
                    insert.bindValue(5, kTrue);
                    insert.run();
                }
            }
        }
    }
}

// Describes subsets of a study, each selected by one variable and a criterion. The same list
// decides in writeStudyTree whether a study gets its own case query, so a part must carry the
// exact number of its study.
void CodebookWriter::writeParts(SqliteFile& file)
{
    file.createTable(QStringLiteral("tkey_Parts"),
                      {longField("id_Part", true), text("fi_StudyNo", 50), text("dt_PartNo", 50), text("dt_PartName"),
                       text("dt_EnPartName"), yesNo("dt_SeparateAnalysisOnly"), text("dt_SelectionVariable", 64),
                       text("dt_SelectionCriteria", 50)},
                      QStringLiteral("PRIMARY KEY(id_Part)"));
    Statement insert = file.prepare(QStringLiteral("INSERT INTO tkey_Parts VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
    for (const DatasetPartDef& part : m_model.parts) {
        insert.bindValue(1, qint64(part.id));
        insert.bindValue(2, part.study);
        insert.bindValue(3, part.partNo);
        insert.bindValue(4, part.nameDe);
        insert.bindValue(5, part.nameEn);
        // Every part of the sample is marked for separate analysis only.
        insert.bindValue(6, kTrue);
        insert.bindValue(7, part.selectionVariable);
        insert.bindValue(8, part.criterion);
        insert.run();
    }
}

// Creates both tables first, so they exist even when no variable qualifies and the function
// returns early. Otherwise it writes one comparison and one entry for each study.
void CodebookWriter::writeComparisons(SqliteFile& file)
{
    file.createTable(QStringLiteral("tsys_Comparison"),
                      {autoNumber("ID"), strictText("dt_CompName", 255), strictText("dt_CompNameEn", 255),
                       strictMemo("dt_CompDesc"), strictMemo("dt_CompDescEn"), longField("dt_order")},
                      {});
    file.createTable(QStringLiteral("tsys_VariableComparison"),
                      {autoNumber("ID"), strictText("fi_StudyNo", 50), strictText("fi_VariableNo", 8), longField("fid"),
                       strictText("dt_Table", 50), strictText("dt_Field", 50), strictText("dt_Missing", 50),
                       strictText("dt_Year", 50), strictText("dt_VarGroup", 50), strictText("dt_Weight", 255),
                       strictText("dt_Filter", 255), longField("dt_order"), strictText("dt_WeightInfo", 255),
                       strictText("dt_FilterInfo", 255), strictText("dt_VarLabel", 255)},
                      {});

    // One saved comparison over all waves: general life satisfaction when
    // every wave holds it, else the first variable that every wave holds.
    auto inEveryWave = [this](const VariableDef& variable) {
        // The weights are ruled out first: they describe the sample design rather than an answer,
        // and could otherwise be picked as the common variable.
        return variable.source != ValueSource::RepresentativeWeight && variable.source != ValueSource::HouseholdWeight
            && std::all_of(m_layouts.begin(), m_layouts.end(), [&variable](const StudyLayout& layout) {
                   return layout.tableIndex.count(variable.name) > 0;
               });
    };
    const VariableDef* common = nullptr;
    for (const VariableDef& variable : m_model.variables) {
        if (!inEveryWave(variable))
            continue;
        // The first match is kept, and only lz_allg may replace it. The loop runs on after a match
        // because that variable can come later in the model.
        if (!common || variable.name == QLatin1String("lz_allg"))
            common = &variable;
    }
    if (!common)
        return;
    // The English name and description are left out and become Null, which these fields accept
    // because they are not Required.
    Statement comparison = file.prepare(QStringLiteral(
        "INSERT INTO tsys_Comparison(dt_CompName, dt_CompDesc, dt_order) VALUES(?1, ?2, 0)"));
    comparison.bindValue(1, QStringLiteral("%1 im Zeitverlauf").arg(common->labelDe));
    // The field refuses the zero-length string, so the description holds just a line break.
    comparison.bindValue(2, QStringLiteral("\r\n"));
    comparison.run();
    // Read before the entries are inserted, since each of them would change the last id. The
    // entries store it in fid.
    const qint64 comparisonId = file.lastInsertId();

    // Finds the German name of the variable's question group, cut to the 50 characters that
    // dt_VarGroup allows. Without a group the result is empty and is stored as Null below.
    const QString groupName = [this, common]() {
        for (const VarGroupDef& group : m_model.varGroups)
            if (common->varGroup && group.id == *common->varGroup)
                return group.nameDe.left(50);
        return QString();
    }();
    // The two filter columns are fixed to Null inside the statement, so placeholder numbers and
    // column positions drift apart after ?9: dt_order takes ?10.
    Statement entry = file.prepare(QStringLiteral(
        "INSERT INTO tsys_VariableComparison(fi_StudyNo, fi_VariableNo, fid, dt_Table, dt_Field, dt_Missing, dt_Year, "
        "dt_VarGroup, dt_Weight, dt_Filter, dt_order, dt_WeightInfo, dt_FilterInfo, dt_VarLabel) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, NULL, ?10, ?11, NULL, ?12)"));
    // Counts from 0 in the order of the layouts, unlike the variable positions, which start at 1.
    qint64 order = 0;
    for (const StudyLayout& layout : m_layouts) {
        entry.bindValue(1, layout.study->number);
        entry.bindValue(2, common->name);
        entry.bindValue(3, comparisonId);
        entry.bindValue(4, layout.tableOf(common->name).name);
        entry.bindValue(5, common->name);
        // An absent missing definition and an empty one both end as Null.
        entry.bindValue(6, orNull(common->missing ? nonEmpty(*common->missing) : std::nullopt));
        // The column is text, so the year is converted; a study without a year is stored as 0.
        entry.bindValue(7, QString::number(layout.study->year.value_or(0)));
        entry.bindValue(8, orNull(nonEmpty(groupName)));
        // Names the weight by its variable, while dt_WeightInfo below holds the short form RE; the
        // two must describe the same weight.
        entry.bindValue(9, QStringLiteral("wgt_re"));
        entry.bindValue(10, order++);
        entry.bindValue(11, QStringLiteral("RE"));
        entry.bindValue(12, common->name + QStringLiteral(": ") + common->labelDe);
        entry.run();
    }
}

// Stores one query per category tree, built from the tree's table name and that of the studies. It
// runs last, when the tables it refers to have been created.
void CodebookWriter::writeQueries(SqliteFile& file)
{
    for (const CategoryTreeDef& tree : m_model.categoryTrees)
        // The sample holds every table and column the query reads.
        file.storeQuery(vty::codebookdb::variableQueryName(tree.table),
                        vty::codebookdb::variableQuerySql(tree.table, studyTable(), [](const QString&, const QString&) { return true; }));
}

} // namespace vty::samplegen
