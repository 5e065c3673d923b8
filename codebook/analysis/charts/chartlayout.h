#pragma once
// Where the chart picture and its explanation stand on the chart tab, in
// twips, and the explanation of the category labels: when the labels under
// the chart do not fit their places, the chart keeps only their first level
// and the explanation beside it lists "code = label" for every category (a
// comparison: "number = heading").
#include "chartmodel.h"

#include <QString>

#include <optional>
#include <vector>

namespace vty::analysis {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// The sizes the placement is computed from, in twips.
struct ChartPageMetrics {
    int tabStripHeight = 0;    // T: the strip of tabs above the page
    int titleHeight = 0;       // H: the chart title above the picture
    int tabWidth = 0;          // TW
    int tabHeight = 0;         // TH
    int formWidth = 0;         // FW: the window's inner size
    int formHeight = 0;        // FH
    int explanationWidth = 0;  // W: the explanation's natural size
    int explanationHeight = 0;
};

struct ChartPlacement {
    TwipsRect picture;                   // the chart picture; the chart fills it
    std::optional<TwipsRect> explanation; // beside it, when shown
    // The explanation is taller than the room it has: it scrolls.
    bool explanationScrolls = false;
};

// The smallest picture a placement leaves, however small the window or
// wide the explanation.
inline constexpr int kMinPictureWidth = 1500;
inline constexpr int kMinPictureHeight = 1200;

// Without explanation: left 50, top T + H + 50, width FW - 100, height
// FH - 100 - T - 615. With it: the explanation at left 100, centred on the
// tab's height; the picture from W + 100, top T + H + 100, width TW - 200 - W,
// height TH - 200 - T - 615. Sizes never fall below the minimum picture;
// the explanation takes at most half the tab's width and never covers the
// strip of tabs.
ChartPlacement placeChart(const ChartPageMetrics& metrics, bool withExplanation);

// One line per category: level 1, " = ", level 2, CR LF (the last line too).
QString explanationText(const std::vector<ChartLabel>& rowLabels);

// The labels under the axis have to stand upright when the widest of them
// (in pixels) is wider than the room of one category.
bool labelsStandUpright(double widestLabel, double categoryWidth);

// Moves the second label level into the explanation: the chart then shows
// one level under its axis. A comparison's points are numbered instead, and
// the explanation maps each number to the entry's heading.
void explainCategories(ChartModel& model);

} // namespace vty::analysis
