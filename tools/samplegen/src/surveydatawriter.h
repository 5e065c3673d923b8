#pragma once
// Writes the survey data files of one study: the tables <S>_<k>, one row per
// case with dt_CaseID and one column per variable.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "studylayout.h"

namespace vty::samplegen {

struct Cell;
// Sees each case's values (in the study's questionnaire order) as it is written.
using CaseObserver = std::function<void(const std::vector<Cell>& values)>;

// Writes the study's files into dataFolder and returns their paths.
QStringList writeSurveyData(const QString& dataFolder, const StudyLayout& layout, int cases, std::uint64_t seed,
                            int studyCount, const CaseObserver& observe = {});

} // namespace vty::samplegen
