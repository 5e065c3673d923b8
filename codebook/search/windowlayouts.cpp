/*
 * Computes window rectangles from the inner size alone, without touching a widget. Each function
 * fills a layout struct and returns it by value; widths and heights that depend on the window pass
 * through atLeastZero, positions do not.
 */
#include "windowlayouts.h"

#include <algorithm>

namespace vty::search {

namespace {

double atLeastZero(double value)
{
    return std::max(value, 0.0);
}

} // namespace

SearchWindowLayout searchWindowLayout(double innerWidth, double innerHeight, int visibleRows, double statusBarHeight)
{
    SearchWindowLayout layout;
    // The bottom of the last visible name box, but never above the third
    // row, where the last variable box stands.
    const int lastRow = std::max(visibleRows, 3) - 1;
    // Three rows or fewer give 480 + 240 * 2 + 255 + 100 = 1315, so the list starts at 1895; nine
    // rows give 2755 and 3335.
    const double frameHeight = kScopeRowTop + kScopeRowStep * lastRow + kScopeBoxSize + 100;
    layout.frame = {kScopeFrameLeft, kScopeFrameTop, kScopeFrameWidth, frameHeight};
    const double listTop = kScopeFrameTop + frameHeight + 100;
    layout.list = {50, listTop, atLeastZero(innerWidth - 100), atLeastZero(innerHeight - listTop - statusBarHeight)};
    layout.columnWidth = atLeastZero(innerWidth - 800);
    return layout;
}

DescriptionLayout descriptionLayout(double innerWidth, double innerHeight, double buttonWidth, double chooserHeight,
                                    bool databaseWindow)
{
    DescriptionLayout layout;
    layout.text = {100, 430, atLeastZero(innerWidth - 200), atLeastZero(innerHeight - 530)};
    // Room for two buttons in a database window, otherwise four.
    const double left = databaseWindow ? 2 * buttonWidth + 200 : 4 * buttonWidth + 240;
    layout.chooser = {left, 40, atLeastZero(innerWidth - 40 - left), chooserHeight};
    return layout;
}

StudyListLayout studyListLayout(double innerWidth, double innerHeight)
{
    StudyListLayout layout;
    // The list ends 100 twips above the buttons, at innerHeight - 650.
    layout.list = {50, 50, atLeastZero(innerWidth - 100), atLeastZero(innerHeight - 700)};
    layout.cancel = {innerWidth - 2750, innerHeight - 550, 1350, 375};
    layout.ok = {innerWidth - 1350, innerHeight - 550, 1350, 375};
    return layout;
}

} // namespace vty::search
