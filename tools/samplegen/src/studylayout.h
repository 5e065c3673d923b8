#pragma once
// Where each variable of a study lives: its survey data table <S>_<k>, and
// the file that holds that table (<S>.mdb, or <S>-<k>.mdb for a part file).

#include <QString>
#include <map>
#include <vector>

#include "surveymodel.h"

namespace vty::samplegen {

// SQLite allows 2,000 columns; larger studies spill into further tables.
constexpr int kMaxVariablesPerTable = 1000;

struct DataTable {
    int part = 1;
    QString name;        // <S>_<k>
    QString fileName;    // <S>.mdb or <S>-<k>.mdb
    std::vector<const VariableDef*> variables;
};

struct StudyLayout {
    const StudyNode* study = nullptr;
    std::vector<const VariableDef*> variables;   // the study's variables in questionnaire order
    std::vector<DataTable> tables;               // by part number
    std::map<QString, std::size_t> tableIndex;   // variable name → index into tables

    const DataTable& tableOf(const QString& variableName) const { return tables.at(tableIndex.at(variableName)); }
    std::vector<QString> fileNames() const;
};

StudyLayout layoutStudy(const SurveyModel& model, const StudyNode& study);

} // namespace vty::samplegen
