#pragma once
// Writes the codebook database: descriptions, study tree, category trees with
// their assignments, variables, value labels, groups, dataset parts, database
// options, the saved-comparison tables and the stored queries.

#include <QString>
#include <map>
#include <vector>

#include "studylayout.h"
#include "surveymodel.h"

namespace vty::samplegen {

class SqliteFile;

class CodebookWriter {
public:
    CodebookWriter(const SurveyModel& model, const std::vector<StudyLayout>& layouts);
    void write(const QString& path);

private:
    void writeDatabaseDescription(SqliteFile& file);
    void writeOptions(SqliteFile& file);
    void writeStudyTree(SqliteFile& file);
    void writeCategoryTrees(SqliteFile& file);
    void writeVarGroups(SqliteFile& file);
    void writeVariables(SqliteFile& file);
    void writeValueLabels(SqliteFile& file);
    void writeAssignments(SqliteFile& file);
    void writeParts(SqliteFile& file);
    void writeComparisons(SqliteFile& file);
    void writeQueries(SqliteFile& file);

    const SurveyModel& m_model;
    const std::vector<StudyLayout>& m_layouts;
    std::vector<std::map<QString, qint64>> m_categoryIds; // per category tree: key → id
};

} // namespace vty::samplegen
