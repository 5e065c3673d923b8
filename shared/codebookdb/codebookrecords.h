#pragma once
// The codebook's own records, read in one place for every module: the rows
// of the study trees (tkey_<T> of a study view: studies and groups of
// studies), the dataset parts (tkey_Parts, a table a codebook may lack), and
// the row of one variable by its study and name (tkey_Variable). Values are
// bound; texts are read as the layer's CStr reads a field; a field the table
// lacks reads as Null, so a codebook without the optional fields still works.
#include "daotypes.h"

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

namespace vty::codebookdb {

// A text field as the codebook holds it: nullopt for Null and for a field
// the table lacks.
using FieldText = std::optional<QString>;

// The text of a field, "" for Null.
inline QString textOf(const FieldText& field)
{
    return field.value_or(QString());
}

// A field of a recordset's current row by name, as CStr reads it; nullopt
// for Null and for a field the recordset lacks.
FieldText fieldText(const vty::dao::Recordset& rs, const char* field);

// One row of a study tree's table. A text field the readers take Null and
// "" alike for is "" when Null; the titles keep their Null, which the
// document windows tell from an empty title.
struct StudyRecord {
    QString number;             // id_StudyNo
    FieldText title;            // dt_StudyTitle
    FieldText titleEnglish;     // dt_EnStudyTitle
    QString parent;             // fid: the parent's study number, "0" directly below the root
    QString description;        // dt_StudyDescription
    QString descriptionEnglish; // dt_EnStudyDescription
    QVariant year;              // dt_Year as stored; Null when none
    QString weightHH;           // dt_WeightHH: the name of the household weight variable
    QString weightRE;           // dt_WeightRE: the name of the representative weight variable
    QString query;              // dt_query: the study's stored case query
    bool isGroup = false;       // dt_IsGroup other than 0

    QString titleIn(bool english) const { return textOf(english ? titleEnglish : title); }
    // dt_Year as text ("" when Null).
    QString yearText() const;
    // The stored case query; nullopt when empty or blank, so that the
    // default query serves.
    std::optional<QString> caseQuery() const;
};

// One row of tkey_Parts; texts as in StudyRecord: a Null part number means
// a part without its own questionnaire, a Null selection variable or
// criterion a part that cannot select its cases.
struct PartRecord {
    QString studyNo;             // fi_StudyNo
    FieldText partNo;            // dt_PartNo: also the base name of the part's questionnaire
    QString name;                // dt_PartName
    QString nameEnglish;         // dt_EnPartName
    qint64 id = 0;               // id_Part
    FieldText selectionVariable; // dt_SelectionVariable
    FieldText criterion;         // dt_SelectionCriteria

    QString nameIn(bool english) const { return english ? nameEnglish : name; }
};

// The study list of the study trees with these table suffixes: the rows
// that are no groups, "Select * from tkey_<T> Where dt_IsGroup = 0" for each
// tree joined with " UNION " and ended with ";" ("" without a study tree).
// A suffix that cannot be part of a table name (isPlainTableSuffix) is
// run-time error 3078, the table not found.
QString studyListSql(const QStringList& studyTables);
// The rows of the study list.
std::vector<StudyRecord> readStudies(vty::dao::Database& database, const QStringList& studyTables);
// The study of that number in the study list, the number compared without
// regard to case; nullopt when there is none.
std::optional<StudyRecord> readStudy(vty::dao::Database& database, const QStringList& studyTables, const QString& number);
// The row of that number in one study tree's table, a study or a group;
// nullopt when there is none.
std::optional<StudyRecord> readStudyRow(vty::dao::Database& database, const QString& studyTable, const QString& number);

// Whether the codebook has its parts table.
bool hasParts(vty::dao::Database& database);
// Every dataset part in table order; none without the parts table.
std::vector<PartRecord> readParts(vty::dao::Database& database);
// The study's parts meant for separate analysis (dt_SeparateAnalysisOnly
// True), by selection variable and the numeric value of their criteria;
// none without the parts table.
std::vector<PartRecord> readSeparateAnalysisParts(vty::dao::Database& database, const QString& study);

// The row of the variable of that name in that study (both compared without
// regard to case), with the select items given ("*", or columns built with
// columnOrNull where a field is optional).
std::unique_ptr<vty::dao::Recordset> openVariableRow(vty::dao::Database& database, const QString& study, const QString& name,
                                                     const QString& selectItems,
                                                     vty::dao::RecordsetType type = vty::dao::dbOpenForwardOnly);

} // namespace vty::codebookdb
