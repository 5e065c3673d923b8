/*
 * Simulates survey answers whose variables agree with each other within a case. nextProfile draws
 * the person once; value then decides whether a cell is missing and otherwise asks validValue,
 * which reads the profile or draws around it through scaleValue and choice. All of them consume
 * the one random stream in m_random, so the data depend on the order of calls: an added, removed
 * or moved draw changes everything drawn after it for that study.
 */
#include "casegenerator.h"

#include <algorithm>
#include <cmath>

namespace vty::samplegen {

namespace {

// The share is a fraction within the region, and each table below adds up to 1. The codes are
// string literals, so a Cell may point at them without owning them.
struct State {
    const char* code;
    double share;
};

constexpr State kWestStates[] = {{"SH", 0.04}, {"HH", 0.03}, {"NI", 0.12}, {"HB", 0.01}, {"NW", 0.27},
                                 {"HE", 0.09}, {"RP", 0.06}, {"BW", 0.16}, {"BY", 0.19}, {"SL", 0.03}};
constexpr State kEastStates[] = {{"BE", 0.22}, {"BB", 0.15}, {"MV", 0.10}, {"SN", 0.25}, {"ST", 0.13}, {"TH", 0.15}};

// Walks the shares, taking each one off the draw until the rest fits. In the west u = 0.10 leaves
// 0.06 after SH and 0.03 after HH, which is below 0.12 and gives NI. The last state catches a
// remainder left by rounding.
template <std::size_t N>
const char* pickState(SampleRandom& random, const State (&states)[N])
{
    double u = random.uniform();
    for (const State& state : states) {
        if (u < state.share)
            return state.code;
        u -= state.share;
    }
    return states[N - 1].code;
}

double clamp(double value, double low, double high) { return std::min(high, std::max(low, value)); }

// Zero or negative decimals round to a whole number; more than 7 are treated as 7, the end of the
// factor table.
double roundTo(double value, int decimals)
{
    static constexpr double kFactors[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
    if (decimals <= 0)
        return std::round(value);
    const double factor = kFactors[std::min(decimals, 7)];
    return std::round(value * factor) / factor;
}

int traitIndex(Trait trait) { return static_cast<int>(trait); }

} // namespace

// Mixing the wave into the seed gives each study its own stream, so the cases of one study do not
// depend on how many were drawn for another. Household weights can be missing only in the last
// wave, and only when there are several studies.
CaseGenerator::CaseGenerator(std::uint64_t seed, const StudyNode& study, int studyCount)
    : m_random(SampleRandom::derived(seed, std::uint64_t(study.wave) + 1))
    , m_wave(study.wave)
    , m_year(study.year.value_or(2014))
    , m_someWeightsMissing(studyCount > 1 && study.wave == studyCount - 1)
{
}

CaseProfile CaseGenerator::nextProfile()
{
    SampleRandom& r = m_random;
    CaseProfile p;
    for (double& trait : p.trait)
        trait = r.normal();
    // Traits that hang together: wellbeing follows status and health.
    const int status = traitIndex(Trait::Status);
    const int health = traitIndex(Trait::Health);
    // Uses health as drawn, before age is taken off it further down; moving this line would make
    // wellbeing fall with age too.
    p.trait[traitIndex(Trait::Wellbeing)] = 0.5 * p.trait[traitIndex(Trait::Wellbeing)] + 0.45 * p.trait[status]
        + 0.4 * p.trait[health];
    p.trait[traitIndex(Trait::Environment)] += 0.3 * p.trait[status] - 0.05 * m_wave;

    p.region = r.chance(0.33) ? 2 : 1; // eastern Germany is oversampled
    p.state = p.region == 1 ? pickState(r, kWestStates) : pickState(r, kEastStates);
    const double g = r.uniform();
    p.gender = g < 0.49 ? 1 : (g < 0.996 ? 2 : 3);
    p.age = int(clamp(std::round(50 + 17.5 * r.normal()), 18, 96));
    // Each year above 50 costs 0.04, so a person of 75 loses 1.0 and one of 25 gains 1.0.
    p.trait[health] -= (p.age - 50) / 25.0;

    const double schooling = p.trait[status] - (p.age - 50) / 45.0 + 0.3 * r.normal() + 0.04 * m_wave;
    // Cuts the schooling score into five ordered levels. In wave 0, age 70 with status 0 and no
    // noise scores -0.44, which gives level 3.
    p.education = schooling < -1.6 ? 1 : schooling < -0.5 ? 2 : schooling < 0.3 ? 3 : schooling < 0.7 ? 4 : 5;
    if (p.age < 20 && r.chance(0.5))
        p.education = 6;

    // The later tests for codes up to 3 rely on this coding: only 1 to 3 have working hours and
    // earnings from work.
    if (p.age >= 66 || (p.age >= 61 && r.chance(0.5))) {
        p.employment = 5;
    } else if (p.age < 26 && r.chance(0.45)) {
        p.employment = 6;
    } else {
        // A higher status lowers u and so favours code 1. For gender 2 with status 0, u = 0.50
        // misses 0.42 but lies below 0.62 and gives code 2.
        const double u = r.uniform() - 0.06 * p.trait[status];
        const double fullTime = p.gender == 1 ? 0.72 : 0.42;
        p.employment = u < fullTime ? 1 : u < fullTime + 0.2 ? 2 : u < fullTime + 0.26 ? 3 : u < fullTime + 0.33 ? 4 : 7;
    }
    switch (p.employment) {
    // Doubling before rounding and halving after it gives half-hour steps: 41.3 becomes 82.6, 83,
    // then 41.5.
    case 1: p.hours = roundTo(clamp(41 + 5 * r.normal(), 30, 70) * 2, 0) / 2; break;
    case 2: p.hours = roundTo(clamp(24 + 6 * r.normal(), 10, 34) * 2, 0) / 2; break;
    case 3: p.hours = roundTo(clamp(9 + 3 * r.normal(), 2, 15) * 2, 0) / 2; break;
    default: p.hours = -8; break;
    }

    const double m = r.uniform();
    if (p.age < 28)
        p.marital = m < 0.85 ? 3 : 1;
    else if (p.age < 70)
        p.marital = m < 0.55 ? 1 : m < 0.6 ? 2 : m < 0.8 ? 3 : m < 0.95 ? 4 : 5;
    else
        p.marital = m < 0.5 ? 1 : m < 0.55 ? 4 : m < 0.6 ? 3 : 5;

    int size = 1 + (p.marital == 1 ? 1 : 0);
    if (p.age < 60 && r.chance(0.45))
        size += 1 + r.below(3);
    if (p.age < 26 && r.chance(0.5))
        size += 2;
    p.householdSize = std::min(size, 8);
    p.children = p.householdSize >= 3 && p.age < 60 && r.chance(0.8);

    const double t = r.uniform();
    p.townSize = t < 0.06 ? 1 : t < 0.15 ? 2 : t < 0.35 ? 3 : t < 0.52 ? 4 : t < 0.63 ? 5 : t < 0.82 ? 6 : 7;

    p.height = std::round(p.gender == 1 ? 179 + 7 * r.normal() : 166 + 6.5 * r.normal());
    const double bmi = clamp(26 + 4.5 * r.normal() + (p.age - 50) / 30.0, 16, 48);
    // Derived from the rounded height, so height, weight and the index computed from them later
    // agree: 26 at 170 cm gives 75.
    p.weight = std::round(bmi * (p.height / 100) * (p.height / 100));

    const double growth = 1 + 0.025 * m_wave;
    if (p.employment <= 3) {
        const double base = p.employment == 1 ? 7.75 : p.employment == 2 ? 7.1 : 6.1;
        // The normal draws sit in the exponent, which keeps incomes positive and skewed to the
        // right. Employment 1 with status 0, education 3, no noise and wave 0 gives exp(7.75),
        // about 2322, rounded to 2320.
        p.personalIncome = std::round(std::exp(base + 0.35 * p.trait[status] + 0.05 * (p.education - 3) + 0.2 * r.normal()) * growth / 10) * 10;
    } else if (p.employment == 5) {
        p.personalIncome = std::round(std::exp(7.1 + 0.3 * p.trait[status] + 0.2 * r.normal()) * growth / 10) * 10;
    } else {
        p.personalIncome = std::round(std::exp(6.2 + 0.4 * r.normal()) * growth / 10) * 10;
    }
    // Each further member adds 55 percent before the noise: 2000 in a household of three becomes
    // 4200 at u = 0.5.
    p.householdIncome = std::round(p.personalIncome * (1 + 0.55 * (p.householdSize - 1)) * (0.9 + 0.2 * r.uniform()) / 10) * 10;

    // Design weight for the oversampled east, raking-like adjustment for
    // education, and a little noise; about 1 on average.
    double weight = p.region == 2 ? 0.18 / 0.33 : 0.82 / 0.67;
    weight *= p.education <= 2 ? 1.25 : p.education == 5 ? 0.82 : 1.0;
    weight *= std::exp(0.12 * r.normal());
    p.representativeWeight = roundTo(weight, 6);
    return p;
}

// The noise shrinks as the loading grows, so for a trait of unit variance the spread stays the
// standard deviation before rounding and clamping: loading 0.6 leaves a noise factor of 0.8. Mean
// 5, spread 2 and trait 1 without noise give 6.2.
double CaseGenerator::scaleValue(const VariableDef& v, const CaseProfile& p)
{
    const double loading = v.trait == Trait::None ? 0.0 : v.loading;
    const double latent = v.trait == Trait::None ? 0.0 : p.trait[traitIndex(v.trait)];
    const double noise = m_random.normal() * std::sqrt(std::max(0.0, 1 - loading * loading));
    const double raw = v.mean + v.spread * (loading * latent + noise);
    return clamp(roundTo(raw, v.decimals), v.minimum, v.maximum);
}

// Shares stand in the order of the labels, and there must be at least one label. The last share is
// not compared but takes the remainder: with 0.5, 0.3 and 0.2, u = 0.6 leaves 0.1 and picks the
// second label.
double CaseGenerator::choice(const VariableDef& v)
{
    double u = m_random.uniform();
    std::size_t index = 0;
    for (; index + 1 < v.shares.size(); ++index) {
        if (u < v.shares[index])
            break;
        u -= v.shares[index];
    }
    return v.labels.at(index).code.value_or(0);
}

double CaseGenerator::validValue(const VariableDef& v, const CaseProfile& p)
{
    switch (v.source) {
    case ValueSource::Scale: return scaleValue(v, p);
    case ValueSource::Choice: return choice(v);
    case ValueSource::Region: return p.region;
    case ValueSource::Gender: return p.gender;
    case ValueSource::Age: return p.age;
    // Two in five have not yet had their birthday: age 40 in 2014 means 1973 for them and 1974 for
    // the others.
    case ValueSource::BirthYear: return m_year - p.age - (m_random.chance(0.4) ? 1 : 0);
    case ValueSource::Education: return p.education;
    case ValueSource::Marital: return p.marital;
    case ValueSource::Employment: return p.employment;
    case ValueSource::Hours:
        if (p.employment <= 3 && m_random.chance(0.02))
            return 999; // hours vary too much to say
        return p.hours;
    case ValueSource::PersonalIncome: return p.personalIncome;
    case ValueSource::HouseholdIncome: return p.householdIncome;
    case ValueSource::HouseholdSize: return p.householdSize;
    case ValueSource::Children: return p.children ? 1 : 2;
    // value() returns the state as text before it gets here, so this case only completes the
    // switch.
    case ValueSource::State: return 0;
    case ValueSource::TownSize: return p.townSize;
    case ValueSource::Height: return p.height;
    case ValueSource::BodyWeight: return p.weight;
    case ValueSource::BodyMassIndex: return roundTo(p.weight / ((p.height / 100) * (p.height / 100)), 1);
    case ValueSource::Party: {
        const double left = p.trait[traitIndex(Trait::LeftRight)] + 0.4 * m_random.normal();
        if (p.trait[traitIndex(Trait::Politics)] < -1.3 && m_random.chance(0.5))
            return 90;
        if (m_random.chance(0.05))
            return 7;
        // The limits rise, so each test needs only its upper bound. A score of 0 passes the first
        // two and gives code 2 in 60 percent of cases, else 4.
        if (left < -1.1) return 5;
        if (left < -0.4) return m_random.chance(0.5) ? 3 : 2;
        if (left < 0.3) return m_random.chance(0.6) ? 2 : 4;
        if (left < 1.3) return 1;
        return 6;
    }
    case ValueSource::RepresentativeWeight: return p.representativeWeight;
    // Relative to a household of two: a single person's weight doubles and that of a household of
    // four is halved.
    case ValueSource::HouseholdWeight: return roundTo(p.representativeWeight * 2.0 / p.householdSize, 6);
    }
    return 0;
}

Cell CaseGenerator::value(const VariableDef& v, const CaseProfile& p)
{
    Cell cell;
    if (v.source == ValueSource::State) {
        cell.kind = Cell::Kind::Text;
        cell.text = p.state;
        return cell;
    }
    if (v.source == ValueSource::HouseholdWeight && m_someWeightsMissing && m_random.chance(0.004))
        return cell; // household size unknown: no household weight
    // Comes before the missing draw, so a person without work gets this code and never a
    // user-missing one.
    if (v.notApplicableUnlessEmployed && p.employment > 3) {
        cell.kind = Cell::Kind::Number;
        cell.number = *v.notApplicableUnlessEmployed;
        return cell;
    }
    // One draw serves both rates. With 0.05 and 0.02, u = 0.03 is user-missing, 0.06
    // system-missing and 0.5 valid. A variable without missing codes skips the first test, so both
    // rates then lead to system-missing.
    const double u = m_random.uniform();
    if (!v.missingCodes.empty() && u < v.userMissingRate) {
        cell.kind = Cell::Kind::Number;
        cell.number = v.missingCodes[std::size_t(m_random.below(int(v.missingCodes.size())))];
        return cell;
    }
    if (u < v.userMissingRate + v.systemMissingRate) {
        if (v.systemMissingAsLowestDouble) {
            cell.kind = Cell::Kind::Number;
            cell.number = kLowestDouble;
        }
        return cell;
    }
    if (v.source == ValueSource::BodyMassIndex && (p.height <= 0 || p.weight <= 0))
        return cell;
    cell.kind = Cell::Kind::Number;
    cell.number = validValue(v, p);
    return cell;
}

} // namespace vty::samplegen
