#pragma once
// The layouts of the search, description and study-list windows as
// arithmetic in twips: the windows copy the rectangles. Sizes that would
// fall below zero in a small window stay at zero.
#include "browserlayout.h"

namespace vty::search {

using vty::browser::Rect;

// The search window: the smallest outer size, the scope frame (its height
// follows the rows of tree types shown, at least the three rows of the
// variable boxes), the result list below it and the width of its column.
inline constexpr double kSearchMinOuterWidth = 6000;
inline constexpr double kSearchMinOuterHeight = 4000;
inline constexpr double kScopeFrameLeft = 120;
inline constexpr double kScopeFrameTop = 480;
inline constexpr double kScopeFrameWidth = 7815;
inline constexpr double kScopeRowTop = 480;   // first box, inside the frame
inline constexpr double kScopeRowStep = 240;
inline constexpr double kScopeBoxSize = 255;

struct SearchWindowLayout {
    Rect frame;
    Rect list;
    double columnWidth = 0;
};
// visibleRows: the tree types shown (the last visible name box's row + 1).
SearchWindowLayout searchWindowLayout(double innerWidth, double innerHeight, int visibleRows, double statusBarHeight);

// The description window: the text below the toolbar row and the chooser
// to the right of the visible buttons, 40 twips inside the right edge.
struct DescriptionLayout {
    Rect text;
    Rect chooser;
};
DescriptionLayout descriptionLayout(double innerWidth, double innerHeight, double buttonWidth, double chooserHeight,
                                    bool databaseWindow);

// The questionnaire and data-set windows: the list above the two buttons.
struct StudyListLayout {
    Rect list;
    Rect cancel;
    Rect ok;
};
StudyListLayout studyListLayout(double innerWidth, double innerHeight);

} // namespace vty::search
