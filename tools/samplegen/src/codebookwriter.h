#pragma once
// Writes the codebook database: descriptions, study tree, category trees with
// their assignments, variables, value labels, groups, dataset parts, database
// options, the saved-comparison tables and the stored queries.

#include <QString>
#include <map>
#include <vector>

#include "storedresults.h"
#include "studylayout.h"
#include "surveymodel.h"

namespace vty::samplegen {

class SqliteFile;

class CodebookWriter {
public:
    // results: stored analysis results of one study's variables (study number, results by name).
    CodebookWriter(const SurveyModel& model, const std::vector<StudyLayout>& layouts,
                   std::pair<QString, std::map<QString, StoredResult>> results = {});
    void write(const QString& path);

private:
    void writeDatabaseDescription(SqliteFile& file);
    void writeOptions(SqliteFile& file);
    void writeStudyTree(SqliteFile& file);
    void writeCategoryTrees(SqliteFile& file);
    void writeVarGroups(SqliteFile& file);
    void writeVariables(SqliteFile& file);
    void writeStoredResults(SqliteFile& file);
    void writeValueLabels(SqliteFile& file);
    void writeAssignments(SqliteFile& file);
    void writeParts(SqliteFile& file);
    void writeComparisons(SqliteFile& file);
    void writeQueries(SqliteFile& file);

    const SurveyModel& m_model;
    const std::vector<StudyLayout>& m_layouts;
    std::pair<QString, std::map<QString, StoredResult>> m_results;
    std::vector<std::map<QString, qint64>> m_categoryIds; // per category tree: key → id
};

} // namespace vty::samplegen
