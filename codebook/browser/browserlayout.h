#pragma once
// The arrangement of a browser window as plain arithmetic in twips: the
// title strip, the tree and the list, the five splitters, the two variable
// panes and their show-card areas. sizeControls lays the window out around
// one splitter position; formResize re-applies the three main splitters.
// Widgets only copy the rectangles.
#include <array>
#include <optional>

namespace vty::browser {

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double right() const { return left + width; }
    bool operator==(const Rect&) const = default;
};

// A left edge this far out marks a pane and what goes with it as hidden.
inline constexpr double kOffScreen = -20000;

// A rectangle placed out of sight (its left edge at or near kOffScreen).
inline bool offScreen(const Rect& r)
{
    return r.left < kOffScreen / 2;
}

inline constexpr double kTitleHeight = 300;
inline constexpr double kStatusBarHeight = 330;
inline constexpr double kTabHeight = 295;
inline constexpr double kSplitterThickness = 144;
inline constexpr double kSplitter5Thickness = 150;
inline constexpr double kMinOuterWidth = 3000;
// The height the tree and the list keep below the title strip however small
// the window is made (tiled with others included): their column titles and
// a few rows.
inline constexpr double kLeastTreeHeight = 1500;
// The width a variable pane keeps, when its window is made smaller, before
// its show-card area gives way (the least the tree and the list keep, too:
// splitters 1 and 2 stay this far from either edge).
inline constexpr double kReadablePaneWidth = 2500;
// The gap between the tree and the list.
inline constexpr double kTreeListGap = 40;
// The inner width that holds a tree and a list of kReadablePaneWidth each
// beside their gap: splitter 1 then leaves the tree at least that wide
// wherever it was set, so that the tree shows its entries' names. The
// least the window takes when tiled side by side with others; a user may
// still make it narrower, down to kMinOuterWidth.
inline constexpr double kTreeAndListWidth = 2 * kReadablePaneWidth + kTreeListGap;

struct LayoutOptions {
    bool showCards = true;      // ShowCards
    bool alignSBVTop = true;    // AlignSBVTop
    double assignListHeight = 850; // AssignListHeight
};

// One variable pane with its show-card area.
struct PaneLayout {
    Rect pane;       // picVariable / picVariable2
    Rect card;       // picShowCard / picShowCard2
    Rect statusBar;  // in the pane
    Rect question;   // in the pane
    Rect assignList; // in the pane
    Rect tab, slider, tableValues, tableTitle, table; // in the show-card area
    double labelPanelLeft = 0;  // left edge of the status bar's "Label" panel (read)
    double labelPanelWidth = 0;
    double assignFirstColumn = 0;
    double rememberedCardWidth = 0;
    // While a resize left the pane too little room beside its show-card
    // area: the most the area takes. The remembered width stays, and comes
    // back as soon as the window has the room again.
    std::optional<double> cardLimit;
    double zoom = 0.5;
    int sliderValue = 0;
    bool showAssignList = true;
};

// A position a splitter or a command set, with the window's inner extent
// (width, or height for the pane split) at that moment.
struct HeldPosition {
    double position = 0;
    double extent = 0; // 0: nothing held
    bool held() const { return extent > 0; }
    // The position in the same proportion to another extent.
    double at(double currentExtent) const;
};

// The main splitters as they were set: a resize scales them to the new size,
// so that the window keeps its proportions through tiling, maximising and
// restoring. A clamp in a small window does not stick.
struct HeldSplitters {
    HeldPosition tree;     // splitter 1
    HeldPosition groups;   // splitter 2
    HeldPosition panesTop; // splitter 3
};

struct BrowserLayout {
    double innerWidth = 11745;  // W
    double innerHeight = 8580;  // H
    double outerWidth = 11985;
    double outerHeight = 9195;
    bool minimized = false;
    int varWindows = 0;         // lVarWindow: 0, 1 or 2
    Rect titles{0, 0, 11745, kTitleHeight};
    Rect tree, list, treeTitle, listTitle;
    std::array<Rect, 5> splitters; // imgSplitter, imgSplitter2 … imgSplitter5
    bool cardSplittersEnabled = true; // imgSplitter4 and imgSplitter5 take mouse input
    std::array<PaneLayout, 2> panes;
    HeldSplitters held;
    double laidOutWidth = 0;  // the inner size of the last layout (0: none yet)
    double laidOutHeight = 0;
    int laidOutPanes = 0;     // the panes the last layout showed

    // The starting positions of a new window.
    static BrowserLayout designed();
    // Sets the window's inner size, keeping the border between inner and outer size.
    void resize(double innerW, double innerH, double borderW, double borderH);
};

// Lays the window out around splitter `index` (1..5) at x, which it may clamp;
// any other index runs only the pane placement and the common layout. The
// position of splitters 1 to 3 is held for later resizes. When the panes
// shown changed since the last layout (a pane command), the show-card areas
// give way as after a resize, so that each pane keeps kReadablePaneWidth.
void sizeControls(BrowserLayout& layout, double& x, int index, const LayoutOptions& options);
// Re-applies splitters 1, 2 and 3; nothing while minimised; widens the
// window to the smallest outer width first. After a change of the window's
// size the splitters go to their held positions scaled to the new size, and
// a show-card area gives way where its pane would keep less than
// kReadablePaneWidth.
void formResize(BrowserLayout& layout, const LayoutOptions& options);

// Dragging a splitter: the limits its bar keeps to while the mouse moves.
struct DragLimits {
    double lower = 0;
    double upper = 0;
};
DragLimits dragLimits(const BrowserLayout& layout, int index);
// The lower limit is tested first, so it wins in a window too small for both.
double clampDrag(double wanted, DragLimits limits);
// The drag bar shown over a grab area when a drag starts.
Rect dragBarOver(const Rect& grab, int index);

} // namespace vty::browser
