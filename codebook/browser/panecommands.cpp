/*
 * Turns panel keys into moves: for the first pane it only computes a row, for the second it moves
 * the record set itself.
 */
#include "panecommands.h"

namespace vty::browser {

QStringList panel::keys()
{
    return {English, Fixed, List, First, Back, Next, Last, Position, Variable, Study, Group, Year, Label};
}

std::optional<int> listTarget(const QString& key, int current, int count)
{
    if (count <= 0)
        return std::nullopt;
    if (key == panel::First)
        return 0;
    if (key == panel::Back)
        return current - 1 >= 0 ? std::optional<int>(current - 1) : std::nullopt;
    // A current of -1 gives row 0 here, while back gives nothing for it.
    if (key == panel::Next)
        return current + 1 < count ? std::optional<int>(current + 1) : std::nullopt;
    if (key == panel::Last)
        return count - 1;
    return std::nullopt;
}

bool moveSecondPane(PaneRecordSet& records, const QString& key)
{
    if (records.recordCount() == 0)
        return false;
    if (key == panel::First)
        records.moveFirst();
    else if (key == panel::Back)
        records.movePrevious();
    else if (key == panel::Next)
        records.moveNext();
    else if (key == panel::Last)
        records.moveLast();
    // Next on the last of 5 rows leaves the position at 5, the end, and this returns it to row 4.
    // The set is not empty here, so a row is there to return to.
    if (records.eof())
        records.moveLast();
    if (records.bof())
        records.moveFirst();
    return true;
}

FontToggle toggledFont(const QString& current, const QString& fixedFont, const QString& proportionalFont)
{
    if (current == fixedFont)
        return {proportionalFont, false};
    return {fixedFont, true};
}

} // namespace vty::browser
