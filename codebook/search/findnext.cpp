/*
 * Decides where the quick search looks, finds the next matching row and words the title of the
 * input box. No state is held here, so the caller passes the last hit back as `after` to move on.
 */
#include "findnext.h"

#include "language.h"

namespace vty::search {

FindTarget findTarget(bool activeChildIsBrowser, const QString& focusedControl)
{
    if (!activeChildIsBrowser || focusedControl.isEmpty())
        return FindTarget::Nothing;
    return focusedControl == QLatin1String("lvListView") ? FindTarget::List : FindTarget::Tree;
}

std::optional<int> nextMatch(const std::vector<QStringList>& rows, int after, const QString& text)
{
    // Needed because contains() finds an empty text in every cell.
    if (text.isEmpty())
        return std::nullopt;
    // With after = 4 the scan starts at row 5; an `after` at or beyond the last row gives no
    // match.
    for (int i = std::max(after + 1, 0); i < static_cast<int>(rows.size()); ++i)
        for (const QString& cell : rows[static_cast<size_t>(i)])
            if (cell.contains(text, Qt::CaseInsensitive))
                return i;
    return std::nullopt;
}

QString quickSearchTitle(FindTarget target, ui::Language uiLanguage, const QString& treeName, const QString& treeNameEnglish,
                         const QString& listTitle)
{
    if (target == FindTarget::List)
        return listTitle;
    return ui::byLanguage(uiLanguage, QStringLiteral("Find in ") + treeNameEnglish, QStringLiteral("Suchen in ") + treeName);
}

} // namespace vty::search
