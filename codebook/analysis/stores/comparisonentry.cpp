/*
 * Turns a list entry and the window's weight and filter choice into each other, using only the
 * values passed in. setWeightAndFilter puts a choice into an entry's sub-items and restoredChoice
 * reads it back out. entryUpdate compares the two and decides whether a rewrite is worth asking
 * for. The two text functions build the same line from different sources: entryTextOnAdd from the
 * live choice, entryTextOnLoad from the sub-items alone. The weight codes 0 to 3 and filter codes
 * 0 to 2 must mean the same in all of them.
 */
#include "comparisonentry.h"

namespace vty::analysis {

namespace {

// Marks a user weight in weightKind and a typed filter in filterKind. Saved comparisons keep both
// fields, so with another value here stored user filters would be read as dataset parts.
const QString kUser = QStringLiteral("user");

// pickerText already starts with the variable's name, so the name appears twice: study "S1",
// variable "v12" and picker text "v12: Alter" give "S1, v12: v12: Alter".
QString head(const ComparisonItem& item)
{
    return item.study + QStringLiteral(", ") + item.variable + QStringLiteral(": ") + item.pickerText;
}

QString weightPart(const QString& shown, const vty::engines::TextLookup& getText)
{
    return QStringLiteral(" (") + vty::engines::lookUp(getText, QStringLiteral("gewichtet nach")) + QLatin1Char(' ')
        + shown + QLatin1Char(')');
}

QString userFilterPart(const QString& filterText, const vty::engines::TextLookup& getText)
{
    return QLatin1Char(' ') + vty::engines::lookUp(getText, QStringLiteral("(ausgewählte Fälle:")) + QLatin1Char(' ')
        + filterText + QLatin1Char(')');
}

QString partFilterPart(const QString& partName, const vty::engines::TextLookup& getText)
{
    return QLatin1Char(' ') + vty::engines::lookUp(getText, QStringLiteral("(Fälle aus")) + QLatin1Char(' ') + partName
        + QLatin1Char(')');
}

// Compares by the variable's name, not by weightKind. An unknown code counts as a change.
bool weightUnchanged(const ComparisonItem& item, const WeightFilterChoice& c)
{
    switch (c.weight) {
    case 0:
        return item.weight.isEmpty();
    case 1:
        return item.weight == c.weightRE;
    case 2:
        return item.weight == c.weightHH;
    case 3:
        return item.weight == c.userWeight;
    default:
        return false;
    }
}

bool filterUnchanged(const ComparisonItem& item, const WeightFilterChoice& c)
{
    switch (c.filter) {
    case 0:
        return item.filterText.isEmpty();
    // A part filter is compared by the part's name, which setWeightAndFilter keeps in filterKind.
    // An empty name equals the empty kind of an unfiltered entry, so the part option without a
    // part is no change there.
    case 1:
        return item.filterKind == c.partName;
    case 2:
        return item.filterText == c.filterText;
    default:
        return false;
    }
}

} // namespace

QString entryTextOnAdd(const ComparisonItem& item, const WeightFilterChoice& c, const vty::engines::TextLookup& getText)
{
    QString text = head(item);
    if (c.weight == 3)
        text += weightPart(c.userWeightText, getText);
    else if (c.weight == 2)
        text += weightPart(c.weightHH, getText);
    else if (c.weight == 1)
        text += weightPart(c.weightRE, getText);
    if (c.filter == 2)
        text += userFilterPart(c.filterText, getText);
    else if (c.filter == 1 && !c.partName.isEmpty())
        text += partFilterPart(c.partName, getText);
    return text;
}

QString entryTextOnLoad(const ComparisonItem& item, const vty::engines::TextLookup& getText)
{
    QString text = head(item);
    // The item holds no label for a user weight, so a reloaded entry shows the bare name where
    // entryTextOnAdd showed "name: label".
    if (!item.weight.isEmpty())
        text += weightPart(item.weight, getText);
    if (!item.filterText.isEmpty())
        text += item.filterKind == kUser ? userFilterPart(item.filterText, getText)
                                         : partFilterPart(item.filterKind, getText);
    return text;
}

void setWeightAndFilter(ComparisonItem& item, const WeightFilterChoice& c)
{
    switch (c.weight) {
    case 1:
        item.weight = c.weightRE;
        item.weightKind = QStringLiteral("RE");
        break;
    case 2:
        item.weight = c.weightHH;
        item.weightKind = QStringLiteral("HH");
        break;
    case 3:
        item.weight = c.userWeight;
        item.weightKind = kUser;
        break;
    default:
        item.weight.clear();
        item.weightKind.clear();
    }
    // Cleared first, so that a choice without a usable filter leaves nothing of the entry's
    // earlier one, the part number included.
    item.filterText.clear();
    item.filterKind.clear();
    item.part.reset();
    if (c.filter == 2) {
        item.filterText = c.filterText;
        item.filterKind = kUser;
    } else if (c.filter == 1 && !c.partName.isEmpty()) {
        // A part filter without a chosen part filters nothing.
        item.filterText = c.filterText;
        item.filterKind = c.partName;
        item.part = c.part;
    }
}

RestoredChoice restoredChoice(const ComparisonItem& item, const QString& weightHH, const QString& weightRE)
{
    RestoredChoice r;
    // The name decides, not weightKind: a weight that is neither of the two names passed in comes
    // back as a user weight. If both names are equal, household wins.
    if (item.weight.isEmpty())
        r.weight = 0;
    else if (item.weight == weightHH)
        r.weight = 2;
    else if (item.weight == weightRE)
        r.weight = 1;
    else {
        r.weight = 3;
        r.userWeight = item.weight;
    }
    // Text and kind must both be there; an entry with only one of them is restored as unfiltered.
    if (item.filterText.isEmpty() || item.filterKind.isEmpty())
        r.filter = 0;
    else if (item.filterKind == kUser) {
        r.filter = 2;
        r.filterText = item.filterText;
    } else {
        r.filter = 1;
        r.filterText = item.filterText;
        r.partName = item.filterKind;
    }
    return r;
}

EntryUpdate entryUpdate(const ComparisonItem& item, const WeightFilterChoice& c)
{
    const bool userWeightMissing = c.weight == 3 && c.userWeight.isEmpty();
    const bool filterMissing = (c.filter == 1 && !c.part) || (c.filter == 2 && c.filterText.isEmpty());
    // Leaves early only when both halves are incomplete. With weight 3 lacking its variable but a
    // filter text typed, the code goes on, finds the filter changed and ends at
    // NeedsWeightVariable.
    if (userWeightMissing && filterMissing)
        return EntryUpdate::Nothing;
    if (weightUnchanged(item, c) && filterUnchanged(item, c))
        return EntryUpdate::Nothing;
    // The entry is rewritten whole or not at all: a user weight without its
    // variable is refused before anything changes.
    if (c.weight == 3 && (c.userWeight.isEmpty() || c.userWeightText.isEmpty()))
        return EntryUpdate::NeedsWeightVariable;
    return EntryUpdate::Ask;
}

} // namespace vty::analysis
