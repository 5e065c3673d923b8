// The descriptives table: one row per chosen statistic over all cases, or,
// with a grouping variable, one row per group and one column per statistic.
//
// Three steps: DescriptivesCases gathers the cases as numbers while the
// case query is read; DescribeCases computes the statistics of all cases or
// of each group; LayoutDescriptives lays the grid out from them.
// BuildDescriptives runs them over a list of cases.
#pragma once

#include "descriptivesselection.h"
#include "language.h"
#include "enginetypes.h"
#include "groupkeys.h"
#include "missingvalues.h"
#include "resultgrid.h"
#include "statistics.h"

#include <QLocale>
#include <QString>

#include <unordered_map>
#include <vector>

namespace vty::engines {

struct DescriptivesSetup;

// The cases of a descriptives run, taken as they are read: per group the
// weight total of every case, whether any case passes the missing-value
// condition, and the statistics of the valid values (not empty, not
// user-missing) as running sums; values are kept only for the statistics
// that need them (mode, median, quartiles), so without those the memory
// stays the same at any number of cases. Feed it the rows of the case
// query as they are read. Without a grouping variable every case goes to
// group 0; with one, groupOf gives each grouping value its group (texts
// ignore case, as the database's GROUP BY does; the first spelling met is
// the one shown).
//
// A case whose weight is NaN or infinite, or whose value is infinite, is
// left out and counted as unusable. A text value is read as a number when
// it is one; other texts are only counted (they are no statistic's input).
class DescriptivesCases {
public:
    // The statistics and the user-missing values of `setup` decide what is
    // kept; DescribeCases is then called with the same setup.
    DescriptivesCases(bool weighted, const DescriptivesSetup& setup); // unweighted: every case weighs 1

    std::size_t groupOf(const Value& group); // 1, 2, ... in the order the groups come

    void addNumber(double x, double weight, std::size_t group = 0); // NaN, system-missing number: empty
    void addNull(double weight, std::size_t group = 0);
    void addText(const QString& text, double weight, std::size_t group = 0);
    void add(const Value& value, double weight, std::size_t group = 0);

    std::size_t unusable() const { return m_unusable; }
    // The first text that is no number, and how many there were.
    const QString& firstNonNumber() const { return m_firstNonNumber; }
    std::size_t nonNumbers() const { return m_nonNumbers; }

    struct Group {
        Value value;                 // the grouping value (Null for group 0)
        double count = 0.0;          // weight total of every case, empty fields too
        bool hasCases = false;       // some case with a number or an empty field
        std::size_t texts = 0;       // cases whose value is a text that is no number
        StatisticsAccumulator valid; // the valid values
    };
    const std::vector<Group>& groups() const { return m_groups; } // group 0 first
    std::vector<Group> takeGroups() { return std::move(m_groups); }

private:
    bool usable(double weight);
    Group& at(std::size_t group);
    Group newGroup(const Value& value) const;

    bool m_weighted;
    MissingDefinition m_missing;
    StatisticFlags m_flags;
    std::vector<Group> m_groups;
    std::unordered_map<double, std::size_t> m_numberGroups;
    GroupKeys m_keys; // the groups of texts and of the empty field
    std::size_t m_unusable = 0;
    std::size_t m_nonNumbers = 0;
    QString m_firstNonNumber;
};

// What the statistics are computed with.
struct DescriptivesSetup {
    bool grouped = false;        // describe each group (else group 0, all cases)
    bool numericVariable = true; // isNumericTypeName(FieldTypeName(...)) of VAR
    QString missingDefinition;         // the window's sMissing
    DescriptivesSelection selection = DescriptivesSelection::resolve(kDefaultDescriptivesMask,
                                                                     kDefaultDescriptivesDigits);
    TextLookup getText; // for the messages
    AbortCheck abort;
};

struct DescriptivesGroup {
    Value group;
    double count = 0.0; // weight total of all the group's cases (0 for a text variable)
    StatisticsResult statistics;
};

// The numbers behind a descriptives table.
struct DescriptivesNumbers {
    EngineStatus status = EngineStatus::Complete;
    std::vector<EngineMessage> messages;
    bool grouped = false;
    bool numericVariable = true;
    // All-cases layout: the weight total of every case, whether any case
    // passes the missing-value condition, the statistics of the valid values.
    double count = 0.0;
    bool hasCases = false;
    StatisticsResult statistics;
    // Per-group layout: the groups with a case that passes the missing-value
    // condition, in table order (the empty grouping value first, described by nothing).
    std::vector<DescriptivesGroup> groups;
};

DescriptivesNumbers DescribeCases(DescriptivesCases cases, const DescriptivesSetup& setup);

// How the grid shows the numbers.
struct DescriptivesDisplay {
    QString groupHeader; // the grouping picker's text, head of the group column
    DescriptivesSelection selection = DescriptivesSelection::resolve(kDefaultDescriptivesMask,
                                                                     kDefaultDescriptivesDigits);
    vty::ui::Language uiLanguage = vty::ui::Language::German;
    bool commaInPercent = true;
    QLocale locale;
    TextLookup getText;
};

ResultGrid LayoutDescriptives(const DescriptivesNumbers& numbers, const DescriptivesDisplay& display);

// One case of a list handed to BuildDescriptives: the analysed value (VAR),
// its weight (W2) and the grouping value (VAR2).
struct DescriptiveCase {
    Value value;
    double weight = 1.0;
    Value group;
};

// All steps in one call, over a list of cases: the grid is shown as the
// display part says, whose statistics and texts the computation uses too.
struct DescriptivesInput : DescriptivesDisplay {
    std::vector<DescriptiveCase> cases;
    bool weighted = false;       // use the weights (else every case weighs 1)
    bool grouped = false;        // a grouping variable is chosen
    bool numericVariable = true; // isNumericTypeName(FieldTypeName(...)) of VAR
    QString missingDefinition;
    AbortCheck abort;
};

struct DescriptivesResult : DescriptivesNumbers {
    ResultGrid grid;
};

DescriptivesResult BuildDescriptives(const DescriptivesInput& input);

} // namespace vty::engines
