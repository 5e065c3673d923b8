/*
 * Computes rectangles in place on one BrowserLayout. Both entry points, sizeControls and
 * formResize, go through layoutAround, which clamps the splitter position, places the panes,
 * applies that one splitter and then derives everything else in commonLayout. Widths of show-card
 * areas travel between passes in rememberedCardWidth, capped by cardLimit while room is short. The
 * last laid-out size and pane count are stored at the end, so that the next call can tell whether
 * the window or its panes changed.
 */
#include "browserlayout.h"

#include <cmath>

namespace vty::browser {

namespace {

// A control refuses a negative size and keeps the one it has.
void setWidth(Rect& r, double w)
{
    if (w >= 0)
        r.width = w;
}

void setHeight(Rect& r, double h)
{
    if (h >= 0)
        r.height = h;
}

// Anything below 1 becomes 0, not 1: 0.5 and -300 both give 0. The result is never negative, so
// setHeight accepts it and an area without room collapses instead of keeping its old height.
double atLeastOne(double v)
{
    return v < 1 ? 0 : v;
}

// The threshold is 200 whatever the fallback: with a fallback of 600, a width of 150 becomes 600
// while 250 stays 250.
double widthOrFallback(double d, double fallback)
{
    return d > 200 ? d : fallback;
}

void clampMainSplitter(const BrowserLayout& l, double& x, int index)
{
    double lower = 0;
    double upper = 0;
    if (index == 1 || index == 2) {
        lower = kReadablePaneWidth;
        upper = l.outerWidth - kReadablePaneWidth;
    } else if (index == 3) {
        lower = 1000;
        upper = l.outerHeight - 1000;
    } else {
        return;
    }
    if (x < lower)
        x = lower;
    // Tested last, so the upper bound wins in a small window: with an outer width of 4000, x =
    // 2000 is first raised to 2500 and then lowered to 1500.
    if (x > upper)
        x = upper;
}

void placePanes(BrowserLayout& l)
{
    PaneLayout& p1 = l.panes[0];
    PaneLayout& p2 = l.panes[1];
    if (l.varWindows == 0) {
        p1.pane.left = kOffScreen;
        p2.pane.left = kOffScreen;
    } else if (l.varWindows == 1) {
        p1.pane.left = 0;
        p2.pane.left = kOffScreen;
    } else if (l.varWindows == 2) {
        // Pane 2 is not placed here: its left edge depends on splitter 2 and is set in
        // applySplitter. After a change from one pane to two it stays off screen until a pass with
        // index 2.
        p1.pane.left = 0;
    }
}

void applySplitter(BrowserLayout& l, double x, int index, const LayoutOptions& o)
{
    const double W = l.innerWidth;
    Rect& p1 = l.panes[0].pane;
    Rect& p2 = l.panes[1].pane;
    Rect& c1 = l.panes[0].card;
    Rect& c2 = l.panes[1].card;
    switch (index) {
    case 1:
        setWidth(l.tree, x);
        l.splitters[0].left = x;
        l.list.left = x + kTreeListGap;
        // Uses the tree's width and not x, since setWidth may have refused x. With W = 11745 and x
        // = 4680 the list starts at 4720 and is 7025 wide.
        setWidth(l.list, W - (l.tree.width + kTreeListGap));
        setWidth(l.treeTitle, l.tree.width);
        l.listTitle.left = l.list.left + 20;
        setWidth(l.listTitle, l.list.width - 40);
        break;
    case 2:
        if (l.varWindows != 2) {
            // With fewer than two panes x is ignored: pane 1 takes what its show-card area leaves,
            // and the splitter follows the pane's edge.
            setWidth(p1, W - c1.width);
            l.splitters[1].left = W - c1.width;
            setWidth(p2, 0);
        } else {
            setWidth(p1, widthOrFallback(x - c1.width, 200));
            l.splitters[1].left = x;
            // The 120 is three gaps of 40: between each pane and its card area, and between the
            // two groups. With W = 11745, x = 5000 and card widths 1500 and 1200, pane 1 gets 3500
            // and pane 2 gets 5425, starting at 5080; its card area then ends at 11745.
            setWidth(p2, widthOrFallback(W - (p1.width + c1.width + c2.width + 120), 200));
            p2.left = x + 80;
        }
        break;
    case 3:
        // The panes reach from just below the bar at x to the window's bottom.
        setHeight(p1, l.innerHeight - x - kSplitterThickness);
        // Copied from pane 1 rather than computed, so both panes stay equal even when a negative
        // height was refused.
        setHeight(p2, p1.height);
        break;
    case 4:
        if (o.showCards) {
            // Pane 1 starts at 0 when shown, so x is its width as well as its right edge; the card
            // area takes the rest.
            setWidth(p1, x);
            if (l.varWindows == 0)
                setWidth(c1, 0);
            else if (l.varWindows == 1)
                setWidth(c1, W - p1.width - 80);
            else
                setWidth(c1, widthOrFallback(W - p1.width - p2.width - c2.width - 120, 600));
        } else {
            setWidth(c1, 0);
        }
        // commonLayout sets the card width again from the remembered one, so a dragged width lasts
        // only if it is stored here. Zero is not stored; otherwise switching the show cards off
        // would lose the width to return to.
        if (c1.width != 0)
            l.panes[0].rememberedCardWidth = std::round(c1.width);
        break;
    case 5:
        if (o.showCards) {
            // x is measured from the window's edge, so the pane's own left edge is taken off.
            setWidth(p2, x - p2.left);
            if (l.varWindows == 2)
                setWidth(c2, widthOrFallback(W - p1.width - p2.width - c1.width - 120, 600));
            else
                setWidth(c2, 0);
        } else {
            setWidth(c2, 0);
        }
        if (c2.width != 0)
            l.panes[1].rememberedCardWidth = std::round(c2.width);
        break;
    default:
        break;
    }
}

void layoutCardInside(PaneLayout& p)
{
    const double w = p.card.width;
    const double h = p.card.height;
    // The old width is carried through the assignment so that setWidth can still keep it if w is
    // negative.
    p.tab = {0, 0, p.tab.width, kTabHeight};
    setWidth(p.tab, w);
    p.slider.left = w - 400;
    p.slider.top = kTabHeight;
    p.slider.width = 400;
    setHeight(p.slider, h - kTabHeight);
    p.tableValues = {0, kTabHeight + 40, 1800, 295};
    p.tableTitle.left = 1800;
    p.tableTitle.top = kTabHeight + 40;
    setWidth(p.tableTitle, w - 1800);
    p.tableTitle.height = 295;
    p.table.left = 0;
    // The table begins below the tab, a gap of 40 and the title row, at 295 + 40 + 295 = 630; in
    // an area 3735 high it gets 3105.
    p.table.top = p.tableValues.height + kTabHeight + 40;
    setWidth(p.table, w);
    setHeight(p.table, h - (p.tableValues.height + kTabHeight + 40));
}

void layoutQuestionHeight(PaneLayout& p)
{
    // The question takes what the status bar and the assignment list leave: 3735 - (330 + 850) =
    // 2555.
    setHeight(p.question, atLeastOne(p.pane.height - (p.statusBar.height + p.assignList.height)));
}

void layoutStatusBar(PaneLayout& p)
{
    const double r = p.pane.width - p.labelPanelLeft;
    // A pane that ends before the label panel begins leaves both widths as they were.
    if (r > 0) {
        p.labelPanelWidth = r;
        setWidth(p.statusBar, p.pane.width);
    }
}

// Needs the question's height to be final, since it offsets what lies below it. With heights of
// 330, 2555 and 850 and the bar on top, the question starts at 330 and the list at 2885.
void stackPane(PaneLayout& p, const LayoutOptions& o)
{
    if (o.alignSBVTop) {
        p.statusBar.top = 0;
        p.question.top = p.statusBar.height;
        p.assignList.top = p.statusBar.height + p.question.height;
    } else {
        p.statusBar.top = p.assignList.height + p.question.height;
        p.question.top = 0;
        p.assignList.top = p.question.height;
    }
}

void firstColumn(PaneLayout& p)
{
    // A pane of 801 or less keeps the column width it had, so the column never becomes zero or
    // negative here.
    if (p.pane.width - 800 > 1)
        p.assignFirstColumn = p.pane.width - 800;
}

void sizeShowCards(BrowserLayout& l, const LayoutOptions& o)
{
    for (PaneLayout& p : l.panes) {
        // The limit is applied after the minimum of 600, and the remembered width is only read:
        // 6075 with a limit of 2000 gives 2000 now and 6075 again once the limit is gone.
        if (o.showCards)
            setWidth(p.card, std::min(std::max(p.rememberedCardWidth, 600.0), p.cardLimit.value_or(HUGE_VAL)));
        else
            setWidth(p.card, 0);
    }
}

// The order matters: the panes' sizes must already be set, the tree's height gives the panes' top,
// and the card areas and splitters then copy from the panes.
void commonLayout(BrowserLayout& l, const LayoutOptions& o)
{
    PaneLayout& p1 = l.panes[0];
    PaneLayout& p2 = l.panes[1];
    // 1-3: the upper band ends 40 above the panes.
    l.tree.top = l.titles.top + l.titles.height;
    l.list.top = l.tree.top;
    setHeight(l.tree, atLeastOne(l.innerHeight - (l.titles.top + l.titles.height)));
    // With an inner height of 8580 and panes of 3735, the tree gets 8280 - 3775 = 4505; the panes
    // then start at 4845 and end exactly at 8580.
    if (l.varWindows > 0)
        setHeight(l.tree, atLeastOne(l.tree.height - (p1.pane.height + 40)));
    setHeight(l.list, l.tree.height);
    p1.pane.top = l.tree.top + l.tree.height + 40;
    p2.pane.top = p1.pane.top;
    // 4-5
    for (PaneLayout* p : {&p1, &p2})
        setHeight(p->assignList, p->showAssignList ? o.assignListHeight : 0);
    layoutQuestionHeight(p1);
    setWidth(p1.assignList, p1.pane.width);
    // 6-8: the show-card areas (narrower while a resize limits them; the
    // remembered width stays for later).
    sizeShowCards(l, o);
    l.cardSplittersEnabled = o.showCards;
    for (PaneLayout* p : {&p1, &p2}) {
        setHeight(p->card, p->pane.height);
        p->card.top = p->pane.top;
        // Derived from the pane's left edge, so a hidden pane takes its card area off screen with
        // it; splitters 3 to 5 follow in the same way.
        p->card.left = p->pane.left + p->pane.width + 40;
        // Also raises a remembered width below 600 to the width in use. Under a limit this must
        // not run, or the narrowed width would replace the one to come back to.
        if (o.showCards && !p->cardLimit)
            p->rememberedCardWidth = std::round(p->card.width);
    }
    // 9: inside the show-card areas.
    layoutCardInside(p1);
    layoutCardInside(p2);
    // 10-16: inside the panes.
    layoutStatusBar(p1);
    stackPane(p1, o);
    p1.question.left = 0;
    setWidth(p1.question, p1.pane.width);
    setWidth(p2.question, p2.pane.width);
    setWidth(p2.assignList, p2.pane.width);
    layoutQuestionHeight(p2);
    layoutStatusBar(p2);
    if (l.varWindows > 1)
        firstColumn(p2);
    if (l.varWindows > 0)
        firstColumn(p1);
    stackPane(p2, o);
    // 17: the splitters on their borders.
    Rect& s1 = l.splitters[0];
    s1.top = l.tree.top;
    setHeight(s1, l.tree.height);
    Rect& s2 = l.splitters[1];
    s2.top = p1.pane.top;
    setHeight(s2, p1.pane.height);
    Rect& s3 = l.splitters[2];
    s3.left = p1.pane.left;
    // Reproduces the position splitter 3 was applied with: for x = 4000 in a height of 8580 the
    // panes are 4436 high and start at 4144, and 4144 - 144 is 4000 again.
    s3.top = p1.pane.top - s3.height;
    setWidth(s3, l.innerWidth);
    Rect& s4 = l.splitters[3];
    s4.left = p1.pane.left + p1.pane.width;
    s4.top = p1.pane.top;
    setHeight(s4, p1.pane.height);
    Rect& s5 = l.splitters[4];
    s5.left = p2.pane.left + p2.pane.width;
    s5.top = p2.pane.top;
    setHeight(s5, p2.pane.height);
    // 18
    for (PaneLayout* p : {&p1, &p2})
        p->sliderValue = static_cast<int>(std::lround(p->zoom * 1000));
}

void layoutAround(BrowserLayout& layout, double& x, int index, const LayoutOptions& options)
{
    clampMainSplitter(layout, x, index);
    placePanes(layout);
    applySplitter(layout, x, index, options);
    commonLayout(layout, options);
}

void markLaidOut(BrowserLayout& layout)
{
    layout.laidOutWidth = layout.innerWidth;
    layout.laidOutHeight = layout.innerHeight;
    layout.laidOutPanes = layout.varWindows;
}

// Each show-card area gives way, down to its smallest width, where its
// group (the window with one pane, its side of splitter 2 with two) would
// leave its pane less than a readable width.
void limitShowCards(BrowserLayout& l, double groupSplit)
{
    const bool two = l.varWindows == 2;
    const std::array<double, 2> groups = {two ? groupSplit : l.innerWidth, two ? l.innerWidth - groupSplit - 80 : 0};
    for (size_t i = 0; i < 2; ++i) {
        PaneLayout& p = l.panes[i];
        // Room is what remains beside a readable pane and the gap of 40. One pane in a width of
        // 8000 leaves 5460, which limits a remembered 6075; in a width of 3000 the room of 460 is
        // raised to 600, and the pane has to be narrower than readable.
        const double room = groups[i] - kReadablePaneWidth - 40;
        if (groups[i] > 0 && room < p.rememberedCardWidth)
            p.cardLimit = std::max(room, 600.0);
        else
            p.cardLimit.reset();
    }
}

} // namespace

double HeldPosition::at(double currentExtent) const
{
    // An unchanged extent returns the position exactly, free of rounding. Otherwise it scales:
    // 4680 of 11745 becomes 9360 of 23490. Callers check held() first, as an extent of 0 would
    // divide by zero.
    return currentExtent == extent ? position : position * currentExtent / extent;
}

// Sets starting positions, not a finished layout: the tree, list and splitters have no height
// until the first pass. The remembered card widths must match the card rectangles, because that
// pass sizes the areas from them.
BrowserLayout BrowserLayout::designed()
{
    BrowserLayout l;
    l.tree = {0, kTitleHeight, 4680, 0};
    l.splitters[0] = {4680, kTitleHeight, kSplitterThickness, 0};
    l.splitters[1] = {2880, 0, kSplitterThickness, 0};
    l.splitters[2] = {0, 2760, l.innerWidth, kSplitterThickness};
    l.splitters[3] = {0, 0, kSplitterThickness, 0};
    l.splitters[4] = {0, 0, kSplitter5Thickness, 0};
    l.treeTitle = {0, 0, 4680, kTitleHeight};
    l.listTitle = {4740, 0, 0, kTitleHeight};
    const std::array<double, 2> cards = {6075, 4635};
    for (int i = 0; i < 2; ++i) {
        PaneLayout& p = l.panes[static_cast<size_t>(i)];
        p.pane = {0, 0, 0, 3735};
        p.card = {0, 0, cards[static_cast<size_t>(i)], 3735};
        p.rememberedCardWidth = cards[static_cast<size_t>(i)];
        p.statusBar = {0, 0, 0, kStatusBarHeight};
    }
    return l;
}

// Records sizes without moving anything; formResize does the layout and detects the change by
// comparing with the last laid-out size.
void BrowserLayout::resize(double innerW, double innerH, double borderW, double borderH)
{
    innerWidth = innerW;
    innerHeight = innerH;
    outerWidth = innerW + borderW;
    outerHeight = innerH + borderH;
    titles.width = innerW;
}

void sizeControls(BrowserLayout& layout, double& x, int index, const LayoutOptions& options)
{
    // A show-card splitter sets its area's width itself.
    if (index == 4 || index == 5)
        layout.panes[static_cast<size_t>(index - 4)].cardLimit.reset();
    // Panes just shown or taken away: the areas make room for their panes, or
    // take their remembered widths back.
    if (index == 2 && layout.varWindows != layout.laidOutPanes) {
        // Applies to index 2 alone. A pass with another index records the new pane count without
        // making room, so a change in the number of panes has to come in with index 2.
        limitShowCards(layout, x);
        sizeShowCards(layout, options); // before the panes take what the areas leave
    }
    layoutAround(layout, x, index, options);
    HeldPosition* held = index == 1 ? &layout.held.tree
                         : index == 2 ? &layout.held.groups
                         : index == 3 ? &layout.held.panesTop
                                      : nullptr;
    // Stored after the layout so that the clamped x is held, together with the extent it belongs
    // to: the height for splitter 3, the width for 1 and 2. Splitters 4 and 5 live on as
    // remembered card widths instead.
    if (held)
        *held = {x, index == 3 ? layout.innerHeight : layout.innerWidth};
    markLaidOut(layout);
}

void formResize(BrowserLayout& layout, const LayoutOptions& options)
{
    // The laid-out size stays untouched too, so restoring the window to its former size does not
    // count as a resize.
    if (layout.minimized)
        return;
    if (layout.outerWidth < kMinOuterWidth) {
        // Inner and outer width grow by the same amount, which keeps the border: an outer width of
        // 2800 adds 200 to both.
        layout.innerWidth += kMinOuterWidth - layout.outerWidth;
        layout.outerWidth = kMinOuterWidth;
        layout.titles.width = layout.innerWidth;
    }
    const bool resized = layout.laidOutWidth > 0
                         && (layout.innerWidth != layout.laidOutWidth || layout.innerHeight != layout.laidOutHeight);
    const HeldSplitters& held = layout.held;
    const auto position = [&](const HeldPosition& h, double current, double extent) {
        // Scales from the extent at which the splitter was set, not from the last size, so
        // rounding and clamping do not build up over many resizes.
        return resized && h.held() ? h.at(extent) : current;
    };
    double x = position(held.tree, layout.splitters[0].left, layout.innerWidth);
    // Needed before the first pass, because the card limits depend on it and every pass sizes the
    // card areas.
    const double groups = position(held.groups, layout.splitters[1].left, layout.innerWidth);
    if (resized)
        limitShowCards(layout, groups);
    layoutAround(layout, x, 1, options);
    x = groups;
    layoutAround(layout, x, 2, options);
    // Read only now, because the passes above move splitter 3 to the top of the panes. In a first
    // layout with panes this keeps their designed height.
    x = position(held.panesTop, layout.splitters[2].top, layout.innerHeight);
    layoutAround(layout, x, 3, options);
    // The first layout holds the starting positions as the window shows them.
    if (!held.tree.held())
        layout.held = {{layout.splitters[0].left, layout.innerWidth},
                       {layout.splitters[1].left, layout.innerWidth},
                       {layout.splitters[2].top, layout.innerHeight}};
    markLaidOut(layout);
}

DragLimits dragLimits(const BrowserLayout& l, int index)
{
    switch (index) {
    case 1:
    case 2:
        // Wider than the range sizeControls accepts: 600 passes here, but as a splitter position
        // it is moved to 2500 in a window of normal width.
        return {500, l.outerWidth - 500};
    case 3:
        return {500, l.outerHeight - 500};
    case 4:
        // Keeps the bar within pane 1 and its card area, at least 500 from either end; the case
        // below does so from pane 2's left edge to the window's edge.
        return {500, l.panes[0].pane.width + l.panes[0].card.width - 500};
    case 5:
        return {l.panes[1].pane.left + 500, l.outerWidth - 500};
    default:
        return {0, 0};
    }
}

double clampDrag(double wanted, DragLimits limits)
{
    if (wanted < limits.lower)
        return limits.lower;
    if (wanted > limits.upper)
        return limits.upper;
    return wanted;
}

Rect dragBarOver(const Rect& grab, int index)
{
    // Splitter 3 is the horizontal one, so its height is halved and its length shortened; for the
    // others the two are swapped. A grab area 144 thick gives a bar of 72.
    if (index == 3)
        return {grab.left, grab.top, grab.width - 20, std::floor(grab.height / 2)};
    return {grab.left, grab.top, std::floor(grab.width / 2), grab.height - 20};
}

} // namespace vty::browser
