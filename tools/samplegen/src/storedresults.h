#pragma once
// Stored analysis results of the sample: while the first study's cases are
// drawn, the answers to a few of its variables are counted; from the counts
// come a frequency table, a crosstab by sex and bar charts, stored with the
// variables in the forms the program reads (table strings and graph strings).
#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "casegenerator.h"
#include "studylayout.h"

namespace vty::samplegen {

struct StoredResult {
    std::optional<QString> table;       // dt_Table
    std::optional<QString> tableLayout; // dt_TableLayout
    std::optional<QByteArray> graph;    // dt_Graph
    std::optional<QString> graphLayout; // dt_GraphLayout
};

class StoredResultCounter {
public:
    explicit StoredResultCounter(const StudyLayout& layout);
    // One case: the values of the study's variables in questionnaire order.
    void count(const std::vector<Cell>& values);
    // The results by variable name (the first variable gets a table and a
    // chart, the second a crosstab by sex, the third a chart).
    std::map<QString, StoredResult> results() const;
    const QString& studyNumber() const { return m_study; }

private:
    struct Counted {
        const VariableDef* variable = nullptr;
        std::size_t index = 0;
        std::map<double, int> counts; // code -> cases
        int systemMissing = 0;
        std::map<std::pair<double, double>, int> bySex; // (code, sex) -> cases
    };
    QString m_study;
    std::vector<Counted> m_counted;
    std::optional<std::size_t> m_sexIndex;
    const VariableDef* m_sex = nullptr;
};

} // namespace vty::samplegen
