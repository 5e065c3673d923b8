/*
 * Fills the SQLite data files of one study in a single pass over the cases. The files are opened
 * and their transactions begun first, then the tables are created and one insert statement per
 * table is prepared, so the case loop merely binds and runs. Values are computed per variable in
 * the layout's order, and TableWriter maps the columns of its table back to them. The transactions
 * are committed after the last case.
 */
#include "surveydatawriter.h"

#include <QDir>
#include <algorithm>
#include <map>
#include <memory>

#include "casegenerator.h"
#include "jetdialect.h"
#include "sqlitefile.h"

namespace vty::samplegen {

namespace {

std::vector<vty::dao::FieldDef> dataTableFields(const DataTable& table)
{
    std::vector<vty::dao::FieldDef> fields;
    vty::dao::FieldDef caseId = field(QStringLiteral("dt_CaseID"), vty::dao::dbLong);
    // The case number is the primary key and links a case's rows across tables, so it may not be
    // null.
    caseId.setRequired(true);
    fields.push_back(caseId);
    for (const VariableDef* variable : table.variables) {
        vty::dao::FieldDef column = field(variable->name, variable->columnType, 50);
        column.setAllowZeroLength(true);
        fields.push_back(column);
    }
    return fields;
}

struct TableWriter {
    // Points into layout.tables, so the layout must outlive the writer.
    const DataTable* table;
    std::unique_ptr<Statement> insert;
    std::vector<std::size_t> valueIndex; // per column: index into the case's values
};

void bindCell(Statement& statement, int index, const Cell& cell, vty::dao::DataType type)
{
    switch (cell.kind) {
    case Cell::Kind::Null: statement.bindNull(index); break;
    case Cell::Kind::Text: statement.bindText(index, QString::fromLatin1(cell.text)); break;
    case Cell::Kind::Number:
        // The column type picks the storage: a column that is not dbDouble loses the fraction, so
        // 2.9 is stored as 2.
        if (type == vty::dao::dbDouble)
            statement.bindReal(index, cell.number);
        else
            statement.bindInteger(index, qint64(cell.number));
        break;
    }
}

} // namespace

QStringList writeSurveyData(const QString& dataFolder, const StudyLayout& layout, int cases, std::uint64_t seed,
                            int studyCount, const CaseObserver& observe)
{
    std::map<QString, std::unique_ptr<SqliteFile>> files;
    QStringList paths;
    for (const QString& name : layout.fileNames()) {
        const QString path = QDir(dataFolder).filePath(name);
        files[name] = std::make_unique<SqliteFile>(path);
        files[name]->begin();
        paths << path;
    }

    std::vector<TableWriter> writers;
    for (const DataTable& table : layout.tables) {
        SqliteFile* file = files.at(table.fileName).get();
        file->createTable(table.name, dataTableFields(table), QStringLiteral("PRIMARY KEY(dt_CaseID)"));
        QStringList placeholders;
        // Runs one past the variables because ?1 is dt_CaseID: three variables give ?1 to ?4.
        for (std::size_t column = 0; column <= table.variables.size(); ++column)
            placeholders << QStringLiteral("?%1").arg(column + 1);
        auto insert = std::make_unique<Statement>(file->prepare(QStringLiteral("INSERT INTO %1 VALUES(%2)")
                                                                    .arg(vty::dao::quoteSqlIdentifier(table.name), placeholders.join(QLatin1Char(',')))));
        std::vector<std::size_t> valueIndex;
        // The search compares pointers, so a table's variables must be the very objects listed in
        // layout.variables; a miss would give an index past the end of values.
        for (const VariableDef* variable : table.variables)
            valueIndex.push_back(std::size_t(std::find(layout.variables.begin(), layout.variables.end(), variable)
                                             - layout.variables.begin()));
        writers.push_back({&table, std::move(insert), std::move(valueIndex)});
    }

    // Every case gets all its values before any is written, so a case is
    // the same person in every table of the study.
    CaseGenerator generator(seed, *layout.study, studyCount);
    std::vector<Cell> values(layout.variables.size());
    for (int caseId = 1; caseId <= cases; ++caseId) {
        const CaseProfile profile = generator.nextProfile();
        for (std::size_t index = 0; index < layout.variables.size(); ++index)
            values[index] = generator.value(*layout.variables[index], profile);
        // The vector is reused for the next case, so an observer that keeps the values has to copy
        // them.
        if (observe)
            observe(values);
        for (TableWriter& writer : writers) {
            Statement& insert = *writer.insert;
            insert.bindInteger(1, caseId);
            // SQLite parameters count from 1 and the first is the case number, so column 0 goes to
            // parameter 2.
            for (std::size_t column = 0; column < writer.valueIndex.size(); ++column)
                bindCell(insert, int(column) + 2, values[writer.valueIndex[column]], writer.table->variables[column]->columnType);
            insert.run();
        }
    }
    writers.clear(); // statements end before their files close
    for (auto& [name, file] : files)
        file->commit();
    return paths;
}

} // namespace vty::samplegen
