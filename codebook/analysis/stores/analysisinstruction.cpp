/*
 * Turns the analysis window's selection into a stored line of fields closed by semicolons, and
 * such a line back into settings. Saving goes from the selection through an AnalysisInstruction to
 * text, and fails as a whole when something needed is lacking. Loading parses the text strictly
 * and then checks the names it mentions against the variable's study. Writer and reader share the
 * keyword tables below, so a changed word makes instructions already stored unreadable.
 */
#include "analysisinstruction.h"

#include "tablestring.h"

#include <array>

namespace vty::analysis {

namespace {

using Kind = AnalysisInstruction::Kind;
using Filter = AnalysisInstruction::Filter;
using Weight = AnalysisInstruction::Weight;

const QString kFreq = QStringLiteral("Freq");
const QString kXtab = QStringLiteral("Xtab");
const QString kDesc = QStringLiteral("Desc");
// The position of a word in this table and in kWeights is the value of its enum: the writer
// indexes with the enum and the reader casts the index back. Reordering either side alone would
// change the meaning of stored texts.
const std::array<QString, 3> kFilters{QStringLiteral("noFilter"), QStringLiteral("FilterParts"),
                                      QStringLiteral("FilterUser")};
const std::array<QString, 4> kWeights{QStringLiteral("noWeight"), QStringLiteral("WeightRE"),
                                      QStringLiteral("WeightHH"), QStringLiteral("WeightUser")};
// The position is the variant number, so 1 is written as "S" and "S" is read as 1.
const std::array<QString, 4> kVariants{QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("Z"),
                                       QStringLiteral("G")};
const QString kFlipped = QStringLiteral("FlipXtab=True");
const QString kNotFlipped = QStringLiteral("FlipXtab=False");

// Exact, case-sensitive match; -1 when the word is not in the table, which the parser takes as
// unreadable.
template <std::size_t N>
int indexIn(const std::array<QString, N>& words, const QString& word)
{
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == word)
            return int(i);
    return -1;
}

// True for an empty text as well, which lets a bare "Desc" be read as descriptives without a
// statistics mask.
bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The instruction the selection describes, or the problem that keeps it
// from being one.
std::optional<AnalysisInstruction> fromSelection(const InstructionSelection& s, bool withOrientation)
{
    if (!s.variableHasData)
        return std::nullopt;
    AnalysisInstruction in;
    switch (s.kind) {
    case InstructionSelection::Kind::Frequency:
        in.kind = Kind::Frequency;
        break;
    case InstructionSelection::Kind::Crosstab:
        if (!s.secondHasData)
            return std::nullopt;
        in.kind = Kind::Crosstab;
        in.secondVariable = s.secondVariable;
        break;
    case InstructionSelection::Kind::Descriptives:
        in.kind = Kind::Descriptives;
        in.statistics = s.statistics;
        if (s.grouped) {
            if (!s.secondHasData)
                return std::nullopt;
            in.secondVariable = s.secondVariable;
        }
        break;
    // The format has no keyword for a comparative analysis, so it cannot be saved.
    case InstructionSelection::Kind::Comparative:
        return std::nullopt;
    }
    // An option of -1, none chosen, ends in the default branch and gives no instruction; the same
    // holds for the weight below.
    switch (s.filterOption) {
    case 0:
        break;
    case 1:
    case 2:
        // A dataset part needs both its name and a filter text here, although only the name is
        // stored.
        if (s.filterText.isEmpty() || (s.filterOption == 1 && s.partName.isEmpty()))
            return std::nullopt;
        in.filter = s.filterOption == 1 ? Filter::Part : Filter::User;
        in.filterArgument = s.filterOption == 1 ? s.partName : s.filterText;
        break;
    default:
        return std::nullopt;
    }
    switch (s.weightOption) {
    case 0:
        break;
    case 1:
    case 2: {
        const QString& name = s.weightOption == 1 ? s.weightRE : s.weightHH;
        if (name.isEmpty())
            return std::nullopt;
        in.weight = s.weightOption == 1 ? Weight::Representative : Weight::Household;
        in.weightVariable = name;
        break;
    }
    case 3:
        // A picker text that names no variable (empty, without a colon, or
        // starting with one) weighs nothing, as a run reads it.
        in.weightVariable = resultstrings::weightFromPicker(s.userWeightText);
        if (in.weightVariable.isEmpty())
            return std::nullopt;
        in.weight = Weight::User;
        break;
    default:
        return std::nullopt;
    }
    // A variant outside 0 to 3 becomes 0 instead of failing, which keeps the later index into
    // kVariants valid.
    in.variant = s.variant >= 0 && s.variant < int(kVariants.size()) ? s.variant : 0;
    if (withOrientation)
        in.flipped = s.flipped;
    return in;
}

} // namespace

// Empty arguments still get their semicolon, because the reader finds fields by position. A
// crosstab with Age, no filter, no weight, variant 1 and not flipped becomes
// "Xtab;Age;noFilter;;noWeight;;S;FlipXtab=False;".
QString instructionText(const AnalysisInstruction& in)
{
    const QChar end = QLatin1Char(';');
    QString text;
    switch (in.kind) {
    case Kind::Frequency:
        text = kFreq + end + end;
        break;
    case Kind::Crosstab:
        text = kXtab + end + in.secondVariable + end;
        break;
    case Kind::Descriptives:
        text = kDesc + in.statistics + end + in.secondVariable + end;
        break;
    }
    text += kFilters[std::size_t(in.filter)] + end + in.filterArgument + end;
    text += kWeights[std::size_t(in.weight)] + end + in.weightVariable + end;
    text += kVariants[std::size_t(in.variant)] + end;
    // Without an orientation the field is left out altogether, not written empty, so an
    // instruction read from seven fields is written with seven again.
    if (in.flipped)
        text += (*in.flipped ? kFlipped : kNotFlipped) + end;
    return text;
}

BuiltInstruction buildInstruction(const InstructionSelection& selection, bool withOrientation)
{
    const auto in = fromSelection(selection, withOrientation);
    if (!in)
        return {QString(), InstructionProblem::Incomplete};
    // A semicolon inside an argument would shift every field after it. One in a seven-field text
    // would even give the piece count of an eight-field one.
    for (const QString* argument : {&in->secondVariable, &in->filterArgument, &in->weightVariable})
        if (argument->contains(QLatin1Char(';')))
            return {QString(), InstructionProblem::Separator};
    return {instructionText(*in), InstructionProblem::None};
}

std::optional<AnalysisInstruction> parseInstruction(const QString& text)
{
    if (text.isEmpty() || text.startsWith(QLatin1String("Fehler")))
        return std::nullopt;
    const QStringList f = text.split(QLatin1Char(';'));
    // Seven or eight fields, each closed by ";": the split leaves an empty last piece.
    if ((f.size() != 8 && f.size() != 9) || !f.last().isEmpty())
        return std::nullopt;

    AnalysisInstruction in;
    const QString& kind = f[0];
    // A frequency sets no kind, since that is the default of a new instruction, but its argument
    // field must be empty.
    if (kind == kFreq) {
        if (!f[1].isEmpty())
            return std::nullopt;
    } else if (kind == kXtab) {
        if (f[1].isEmpty())
            return std::nullopt;
        in.kind = Kind::Crosstab;
    } else if (kind.startsWith(kDesc) && allDigits(kind.mid(kDesc.size()))) {
        // "Desc12" gives the statistics "12", while "Desc12x" fails the digit test and is refused.
        in.kind = Kind::Descriptives;
        in.statistics = kind.mid(kDesc.size());
    } else {
        return std::nullopt;
    }
    // May be empty only for descriptives, where it means ungrouped; the branches above have
    // settled the other kinds.
    in.secondVariable = f[1];

    const int filter = indexIn(kFilters, f[2]);
    // Keyword and argument must agree: "noFilter" with an argument is refused, and so is another
    // filter without one. The weight follows the same rule.
    if (filter < 0 || (filter == 0) != f[3].isEmpty())
        return std::nullopt;
    in.filter = Filter(filter);
    in.filterArgument = f[3];

    const int weight = indexIn(kWeights, f[4]);
    if (weight < 0 || (weight == 0) != f[5].isEmpty())
        return std::nullopt;
    in.weight = Weight(weight);
    in.weightVariable = f[5];

    in.variant = indexIn(kVariants, f[6]);
    if (in.variant < 0)
        return std::nullopt;

    // Nine pieces mean eight fields, so the orientation is there and must be one of the two exact
    // words. With eight pieces it stays unset, which differs from false.
    if (f.size() == 9) {
        if (f[7] == kFlipped)
            in.flipped = true;
        else if (f[7] == kNotFlipped)
            in.flipped = false;
        else
            return std::nullopt;
    }
    return in;
}

int userWeightEntry(const QStringList& entries, const QString& name)
{
    // The colon belongs to the prefix, so that W1 does not match the entry "W10: label".
    const QString prefix = name + QLatin1Char(':');
    int found = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].startsWith(prefix))
            found = i;
    return found;
}

// Reports the first problem found, so the order of the tests decides which message the user gets.
// Nothing is changed here.
ApplyProblem checkApplicable(const AnalysisInstruction& in, const InstructionContext& context)
{
    if (!context.variableHasData)
        return ApplyProblem::NoData;
    // Descriptives need a second variable only when grouped. Its name is compared without regard
    // to case, whereas part names and weight entries must match exactly.
    const bool needsSecond = in.kind == Kind::Crosstab || (in.kind == Kind::Descriptives && !in.secondVariable.isEmpty());
    if (needsSecond && !context.variables.contains(in.secondVariable, Qt::CaseInsensitive))
        return ApplyProblem::UnknownVariable;
    if (in.filter == Filter::Part && !context.partNames.contains(in.filterArgument))
        return ApplyProblem::UnknownPart;
    if (in.weight == Weight::User && userWeightEntry(context.userWeightEntries, in.weightVariable) < 0)
        return ApplyProblem::UnknownWeight;
    return ApplyProblem::None;
}

// Gives an empty text when there is no problem.
QString applyProblemText(ApplyProblem problem, const vty::engines::TextLookup& getText)
{
    using vty::engines::lookUp;
    switch (problem) {
    case ApplyProblem::None:
        return {};
    case ApplyProblem::NoData:
        return lookUp(getText, QStringLiteral("keine Analysedaten"));
    case ApplyProblem::UnknownVariable:
        return lookUp(getText, QStringLiteral("Variable nicht in der Studie"));
    case ApplyProblem::UnknownPart:
        return lookUp(getText, QStringLiteral("Datensatz-Teil nicht vorhanden"));
    case ApplyProblem::UnknownWeight:
        return lookUp(getText, QStringLiteral("Gewichtungsvariable nicht vorhanden"));
    }
    return {};
}

// Stands apart from the problems above because a text that fails to parse yields no instruction to
// check.
QString unreadableInstructionText(const vty::engines::TextLookup& getText)
{
    return vty::engines::lookUp(getText, QStringLiteral("Anweisung nicht lesbar"));
}

} // namespace vty::analysis
