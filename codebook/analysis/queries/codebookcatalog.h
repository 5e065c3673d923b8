// What the analysis reads of the codebook: the studies of the study trees,
// the variables of a study, their value labels and groups, and the dataset
// parts. Every value reaches the SQL as a bound parameter; names compare
// without regard to case, as the codebook's lookups do. The studies and the
// parts are the codebook's own records, read as every module reads them.
#pragma once

#include "codebookrecords.h"
#include "enginetypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace vty::dao {
class Database;
class Recordset;
} // namespace vty::dao

namespace vty::analysis {

using codebookdb::PartRecord;
using codebookdb::StudyRecord;

struct VariableRecord {
    QString study;        // fi_StudyNo
    QString name;         // id_VarName
    QString label;        // dt_VarLabel
    QString labelEnglish; // dt_EnVarLabel
    QString table;        // dt_TableName
    QString field;        // dt_FieldName
    QString missing;      // dt_Missing
    std::optional<qint64> group; // dt_VarGroup
    // The stored analysis instruction, table and graph ("" when Null).
    QString instruction;
    QString storedTable;
    QString storedGraph;

    QString labelIn(bool english) const { return english ? labelEnglish : label; }
    // "name: label", the entry of the Unicode pickers.
    QString pickerText(bool english) const { return name + QStringLiteral(": ") + labelIn(english); }
};

class CodebookCatalog {
public:
    // studyTables: the table suffixes T of the study trees (tkey_<T>).
    CodebookCatalog(std::shared_ptr<dao::Database> codebook, QStringList studyTables);

    const std::shared_ptr<dao::Database>& database() const { return m_db; }
    std::vector<StudyRecord> studies() const;
    std::optional<StudyRecord> study(const QString& number) const;
    // The study's variables in dt_Position order.
    std::vector<VariableRecord> variables(const QString& study) const;
    std::optional<VariableRecord> variable(const QString& study, const QString& name) const;
    // The variable of that name in every study that has one (a comparison
    // looks up the same names in each of its studies).
    std::vector<VariableRecord> variablesNamed(const QString& name) const;
    // The value labels (dt_Value, dt_Label) in dt_Value order.
    std::vector<engines::ValueLabel> valueLabels(const QString& study, const QString& variable) const;
    // The value labels of the variable of that name in every study: the
    // study and the label, each study's labels in dt_Value order.
    std::vector<std::pair<QString, engines::ValueLabel>> valueLabelsNamed(const QString& variable) const;
    // The study's dataset parts meant for separate analysis, by selection
    // variable and the numeric value of their criteria; none without tkey_Parts.
    std::vector<PartRecord> parts(const QString& study) const;
    bool hasParts() const;
    // The group's name in the contents language; "" when there is none.
    QString groupName(qint64 group, bool english) const;
    // The codebook has the five fields of codebook creation mode.
    bool hasCreationFields() const;

private:
    bool hasTable(const QString& name) const;
    std::shared_ptr<dao::Database> m_db;
    QStringList m_studyTables;
};

} // namespace vty::analysis
