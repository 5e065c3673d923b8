// The analysis window's layout as arithmetic: from the window's inner size,
// the tab strip's height and the controls' current places, the places of
// every control that follows the window's size, in twips. The window only
// copies them onto its widgets.
//
// Positions are relative to each control's container: the window for the
// tab control and the button row, the tab control's area (strip included)
// for the controls of its pages, the chart box for the chart.
#pragma once

#include <QString>

#include <map>
#include <optional>

namespace vty::analysis {

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    bool operator==(const TwipRect&) const = default;
};

// The controls by name, with their current places (the design places in
// the first run). The layout reads and writes them.
using ControlPlaces = std::map<QString, TwipRect>;

// The places of the window's design that the layout reads.
ControlPlaces designPlaces();

struct LayoutFrame {
    int outerWidth = 0;       // the window's outer width (step 1)
    int innerWidth = 0;       // W
    int innerHeight = 0;      // H
    int tabStripHeight = 0;   // T
    bool explainVisible = false; // txtExplain shown (chart page)
    bool normalState = true;  // neither minimised nor maximised
};

struct LayoutResult {
    std::optional<int> outerWidth;      // the window is widened to 10000
    int trendColumnWidth = 10000;       // first column of lst_TrendVars
};

struct TwipSize {
    int width = 0;
    int height = 0;
};

// The smallest inside of the window at which its controls show whole: the
// least width the layout widens the window to (step 1), and the height at
// which the comparison lists, at their least height, end above the tab
// control's bottom margin.
TwipSize minimumInnerSize();

// Runs the twelve steps over `places`. A step that would give a control a
// negative width or height leaves that control where it was.
LayoutResult layOutAnalysisWindow(const LayoutFrame& frame, ControlPlaces& places);

} // namespace vty::analysis
