#pragma once
// The analysis instruction kept with a variable (tkey_Variable.dt_Instruction):
// the settings from which the variable's standard table or chart is made.
// Eight fields, each closed by ";" (seven when it was saved for all
// variables of a study, which leave the crosstab's orientation out):
//
//   kind;argument;filter kind;filter argument;weight kind;weight argument;variant;[orientation;]
//
// Nothing in it is quoted, so the builder refuses an argument holding ";",
// and the reader takes only a text that follows this grammar to the letter:
// anything else is unreadable, and nothing of it is applied.
#include "enginetypes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vty::analysis {

struct AnalysisInstruction {
    enum class Kind { Frequency, Crosstab, Descriptives };
    enum class Filter { None, Part, User };
    enum class Weight { None, Representative, Household, User };

    Kind kind = Kind::Frequency;
    QString statistics;     // Descriptives: the statistics' bit mask in decimal digits ("" for the option's)
    QString secondVariable; // Crosstab: the column variable; Descriptives: the grouping variable ("" ungrouped)
    Filter filter = Filter::None;
    QString filterArgument; // the dataset part's shown name, or the filter text
    Weight weight = Weight::None;
    QString weightVariable;
    int variant = 0;              // 0 absolute values, 1 column, 2 row, 3 total percentages
    std::optional<bool> flipped;  // absent in an instruction saved for all variables

    bool operator==(const AnalysisInstruction&) const = default;
};

// What the analysis window's selection holds when an instruction is saved.
struct InstructionSelection {
    enum class Kind { Frequency, Crosstab, Descriptives, Comparative };

    bool variableHasData = false; // the first variable's data table and field are known
    Kind kind = Kind::Frequency;
    bool secondHasData = false;   // the second variable's data table and field are known
    QString secondVariable;       // the shown name of the second variable
    QString statistics;           // the window's choice of statistics ("" for the option's)
    bool grouped = false;         // descriptives grouped by the second variable
    int filterOption = 0;         // 0 none, 1 dataset part, 2 filter text; -1 none chosen
    QString filterText;
    QString partName;             // the part picker's shown text
    int weightOption = 0;         // 0 none, 1 representative, 2 household, 3 user; -1 none chosen
    QString weightRE, weightHH;
    QString userWeightText;       // the user-weight picker's text: "name: label"
    int variant = 0;              // the instruction's display variant, by its place in the list
    bool flipped = false;
};

enum class InstructionProblem {
    None,
    Incomplete, // the selection lacks what the instruction needs: "Fehler"
    Separator   // an argument holds ";", which the format cannot carry
};

struct BuiltInstruction {
    QString text; // empty unless problem is None
    InstructionProblem problem = InstructionProblem::None;
};

// Builds the instruction text of the selection; `withOrientation` for the
// save of one variable. A user weight's name is its picker text up to the
// first ":" (the whole text when it has none).
BuiltInstruction buildInstruction(const InstructionSelection& selection, bool withOrientation);

// The text of a parsed instruction (the same fields, the same order).
QString instructionText(const AnalysisInstruction& instruction);

// Reads a stored instruction; nothing when it is empty, a failure mark, or
// does not follow the grammar (field count, the keywords, the arguments
// each kind needs, a statistics mask of digits).
std::optional<AnalysisInstruction> parseInstruction(const QString& text);

// What a variable's study offers an instruction when it is applied.
struct InstructionContext {
    bool variableHasData = false;   // the variable's data table and field are known
    QStringList variables;          // names of the study's variables (second and grouping variable)
    QStringList partNames;          // the dataset parts as the part picker shows them
    QStringList userWeightEntries;  // the user-weight picker's entries ("name: label")
};

enum class ApplyProblem {
    None,
    NoData,            // the variable has no analysis data
    UnknownVariable,   // the second or grouping variable is not in the study
    UnknownPart,       // the dataset part is not among the study's parts
    UnknownWeight      // the user weight is not among the picker's entries
};

// Whether the instruction can be applied as a whole in this context; an
// instruction that cannot is applied not at all.
ApplyProblem checkApplicable(const AnalysisInstruction& instruction, const InstructionContext& context);

// Why an instruction was not applied, in the interface language; an
// unreadable instruction when `instruction` is nothing.
QString applyProblemText(ApplyProblem problem, const vty::engines::TextLookup& getText);
QString unreadableInstructionText(const vty::engines::TextLookup& getText);

// The user-weight picker's entry that the instruction names (the last entry
// starting with the name and ":"), or -1.
int userWeightEntry(const QStringList& entries, const QString& name);

} // namespace vty::analysis
