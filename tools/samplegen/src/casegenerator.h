#pragma once
// Draws one respondent after another: a profile of traits and circumstances,
// and from it the value of each variable, with user-missing codes and
// system-missing values mixed in.

#include <cfloat>
#include <vector>

#include "samplerandom.h"
#include "surveymodel.h"

namespace vty::samplegen {

// The most negative double, which survey data may hold for system-missing.
constexpr double kLowestDouble = -DBL_MAX;

struct Cell {
    enum class Kind { Null, Number, Text };
    Kind kind = Kind::Null;
    double number = 0;
    const char* text = nullptr; // static text (text-coded variables)
};

struct CaseProfile {
    double trait[8] = {};
    int region = 1;
    const char* state = "";
    int gender = 1;
    int age = 40;
    int education = 3;
    int employment = 1;
    double hours = 0;
    int marital = 3;
    int householdSize = 1;
    bool children = false;
    int townSize = 4;
    double height = 170;
    double weight = 70;
    double personalIncome = 0;
    double householdIncome = 0;
    double representativeWeight = 1;
};

class CaseGenerator {
public:
    // One generator per study: the wave shifts some distributions a little.
    CaseGenerator(std::uint64_t seed, const StudyNode& study, int studyCount);

    CaseProfile nextProfile();
    Cell value(const VariableDef& variable, const CaseProfile& profile);

private:
    double validValue(const VariableDef& variable, const CaseProfile& profile);
    double scaleValue(const VariableDef& variable, const CaseProfile& profile);
    double choice(const VariableDef& variable);
    SampleRandom m_random;
    int m_wave;
    int m_year;
    bool m_someWeightsMissing;
};

} // namespace vty::samplegen
