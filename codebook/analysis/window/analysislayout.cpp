#include "analysislayout.h"

namespace vty::analysis {

namespace {

// The window's least width (step 1).
constexpr int kMinimumWidth = 10000;
// The comparison list's least height, and the room it keeps below it in
// the tab control (step 12).
constexpr int kTrendListMinHeight = 1300;
constexpr int kTrendListMargin = 100;
// The tab control's margin around it inside the window (step 3).
constexpr int kTabMargin = 10;

class Places {
public:
    explicit Places(ControlPlaces& places) : m_places(places) {}

    TwipRect& operator[](const char* name) { return m_places[QString::fromLatin1(name)]; }

    // Moves a control; a negative width or height skips the whole move.
    void move(const char* name, std::optional<int> left, std::optional<int> top, std::optional<int> width, std::optional<int> height)
    {
        TwipRect& r = (*this)[name];
        if ((width && *width < 0) || (height && *height < 0))
            return;
        if (left)
            r.left = *left;
        if (top)
            r.top = *top;
        if (width)
            r.width = *width;
        if (height)
            r.height = *height;
    }
    void move(const char* name, int left, int top, int width, int height) { move(name, std::optional(left), top, width, height); }
    void setWidth(const char* name, int width) { move(name, std::nullopt, std::nullopt, width, std::nullopt); }
    void setHeight(const char* name, int height) { move(name, std::nullopt, std::nullopt, std::nullopt, height); }
    void setLeft(const char* name, int left) { (*this)[name].left = left; }
    void setTop(const char* name, int top) { (*this)[name].top = top; }

private:
    ControlPlaces& m_places;
};

} // namespace

ControlPlaces designPlaces()
{
    const auto r = [](int l, int t, int w, int h) { return TwipRect{l, t, w, h}; };
    ControlPlaces p = {
        // The window and its button row.
        {QStringLiteral("SSTab"), r(10, 10, 11000, 8000)},
        // The selection page.
        {QStringLiteral("Frame1"), r(240, 420, 7000, 960)},
        // Right of the kinds, below the button row, which reaches over this
        // corner at the designed width: the two dialog buttons side by side,
        // codebook creation mode under them and "Preserve Layout", which
        // belongs to that mode, under it; clear of the captions above the
        // pickers, which would lie over them.
        {QStringLiteral("cmd_ShowOptions"), r(7300, 760, 1800, 315)},
        {QStringLiteral("cmdDescriptives"), r(9150, 760, 1800, 315)},
        {QStringLiteral("chkCodebookCreation"), r(7300, 1110, 3600, 255)},
        {QStringLiteral("chkPreserveLayout"), r(7300, 1400, 3600, 255)},
        {QStringLiteral("Label1_0"), r(240, 1440, 1700, 240)},
        {QStringLiteral("lblStudy"), r(2040, 1440, 4000, 240)},
        {QStringLiteral("dbcStudy_1"), r(240, 1680, 1700, 315)},
        {QStringLiteral("dbcStudy"), r(2040, 1680, 5000, 315)},
        {QStringLiteral("Label1_1"), r(240, 2040, 1700, 240)},
        {QStringLiteral("lblVariable"), r(2040, 2040, 4000, 240)},
        {QStringLiteral("dbcVariable_1"), r(240, 2280, 1700, 315)},
        {QStringLiteral("dbcVariable"), r(2040, 2280, 5000, 315)},
        {QStringLiteral("dbcVariableUni"), r(2040, 2280, 5000, 315)},
        {QStringLiteral("lblVariable2"), r(2040, 2460, 4000, 240)},
        {QStringLiteral("dbcVariable_2"), r(240, 2700, 1700, 315)},
        {QStringLiteral("dbcVariable2"), r(2040, 2700, 5000, 315)},
        {QStringLiteral("dbcVariable2Uni"), r(2040, 2700, 5000, 315)},
        // The filter frame ends where the comparison label begins; the part
        // picker and the filter box stand beside their options. The weight
        // frame, on the right, reaches down to the saved comparisons' label.
        {QStringLiteral("fraFilter"), r(240, 3120, 5000, 1320)},
        {QStringLiteral("dbcParts"), r(1900, 570, 3000, 315)},
        {QStringLiteral("txtFilter"), r(1900, 930, 3000, 315)},
        {QStringLiteral("Frame2"), r(5300, 3120, 3500, 1560)},
        {QStringLiteral("Option3_1"), r(120, 520, 2200, 255)},
        {QStringLiteral("Option3_2"), r(120, 800, 2200, 255)},
        {QStringLiteral("dt_WeightRE"), r(7700, 3640, 1050, 255)},
        {QStringLiteral("dt_WeightHH"), r(7700, 3920, 1050, 255)},
        {QStringLiteral("lblTrend"), r(240, 4440, 4000, 240)},
        {QStringLiteral("txtTitle"), r(240, 4680, 4000, 315)},
        {QStringLiteral("lst_TrendVars"), r(240, 5040, 4000, 2000)},
        {QStringLiteral("lblSavedTrends"), r(4300, 4800, 4000, 240)},
        {QStringLiteral("lst_SavedTrends"), r(4300, 5760, 4000, 1500)},
        {QStringLiteral("cmd_AddTrend"), r(9000, 1680, 1935, 315)},
        {QStringLiteral("cmd_DeleteFromTrend"), r(9000, 2040, 1935, 315)},
        {QStringLiteral("cmd_ClearTrend"), r(9000, 2400, 1935, 315)},
        {QStringLiteral("cmd_SaveTrend"), r(9000, 3200, 1935, 315)},
        {QStringLiteral("cmd_LoadTrend"), r(9000, 3560, 1935, 315)},
        {QStringLiteral("cmd_DelSavedTrend"), r(9000, 3920, 1935, 315)},
        // The table page.
        {QStringLiteral("cbValues"), r(120, 360, 2055, 315)},
        {QStringLiteral("lblLabel"), r(2175, 360, 4000, 500)},
        {QStringLiteral("mfgGrid"), r(50, 960, 10000, 6000)},
        // The chart page.
        {QStringLiteral("UniLabel1"), r(2175, 360, 4000, 500)},
        {QStringLiteral("txtExplain"), r(100, 1000, 1500, 1000)},
        {QStringLiteral("picChart"), r(50, 960, 10000, 6000)},
    };
    for (const char* grid : {"mfgGrid2", "mfgGrid3", "mfgGrid4"})
        p[QString::fromLatin1(grid)] = p[QStringLiteral("mfgGrid")];
    for (const char* button : {"cmdPreview", "cmdPrint", "cmdCalculate", "cmdSetMissing", "cmdTableSave", "cmdTableLoad", "cmdTableDelete",
                               "cmdGraphSave", "cmdGraphLoad", "cmdGraphDelete", "cmdInstructionSave", "cmdInstructionLoad",
                               "cmdInstructionDelete", "cmdInstructionSaveForAll", "cmdInstructionDeleteForAll",
                               "cmdInstructionRunTableForAll", "cmdInstructionRunGraphForAll"})
        p[QString::fromLatin1(button)] = r(0, 0, 320, 320);
    return p;
}

TwipSize minimumInnerSize()
{
    // The lists begin at the design's top; the tab control is the window
    // less its margins.
    const int listTop = designPlaces().at(QStringLiteral("lst_TrendVars")).top;
    return {kMinimumWidth, listTop + kTrendListMinHeight + kTrendListMargin + 2 * kTabMargin};
}

LayoutResult layOutAnalysisWindow(const LayoutFrame& f, ControlPlaces& places)
{
    LayoutResult result;
    Places p(places);
    // 1. Minimum width.
    if (f.normalState && f.outerWidth < kMinimumWidth)
        result.outerWidth = kMinimumWidth;
    const int W = f.innerWidth;
    const int H = f.innerHeight;
    const int T = f.tabStripHeight;
    // 2. The chart's backdrops are white (the window draws them so).
    // 3. The tab control.
    p.move("SSTab", kTabMargin, kTabMargin, W - 2 * kTabMargin, H - 2 * kTabMargin);
    const TwipRect tab = p["SSTab"];
    const int SL = tab.left;
    const int SW = tab.width;
    const int SH = tab.height;
    // 4. Result grids.
    for (const char* grid : {"mfgGrid", "mfgGrid2", "mfgGrid3", "mfgGrid4"})
        p.move(grid, 50, T + 600, W - 100, H - 650 - T);
    // 5. Table title.
    const TwipRect values = p["cbValues"];
    p.move("lblLabel", values.left + values.width, values.top, W - 2 * values.width - 200, 500);
    // 6. Button row.
    const int buttonTop = T * 11 / 10;
    p.move("cmdPreview", SL + SW - 2 * 320 - 20, buttonTop, 320, 320);
    const int P = p["cmdPreview"].left;
    p.move("cmdPrint", SL + SW - p["cmdPreview"].width, buttonTop, 320, 320);
    const std::pair<const char*, int> row[] = {
        {"cmdCalculate", 340},         {"cmdSetMissing", 680},           {"cmdInstructionRunGraphForAll", 1040},
        {"cmdInstructionRunTableForAll", 1360}, {"cmdInstructionDeleteForAll", 1680}, {"cmdInstructionSaveForAll", 2000},
        {"cmdInstructionDelete", 2480}, {"cmdInstructionLoad", 2800},     {"cmdInstructionSave", 3120},
        {"cmdTableDelete", 1020},      {"cmdTableLoad", 1360},           {"cmdTableSave", 1700},
        {"cmdGraphDelete", 1020},      {"cmdGraphLoad", 1360},           {"cmdGraphSave", 1700},
    };
    for (const auto& [name, offset] : row)
        p.move(name, P - offset, p["cmdPreview"].top, 320, 320);
    // The title ends before the row's leftmost button, the store button of
    // codebook creation mode, which would otherwise cover the end of its line.
    if (const int room = p["cmdTableSave"].left - 60 - p["lblLabel"].left; room < p["lblLabel"].width)
        p.setWidth("lblLabel", room);
    // 7. Chart page.
    const TwipRect title = p["lblLabel"];
    p.move("UniLabel1", 120 + values.width, title.top, title.width, title.height);
    if (f.explainVisible) {
        const TwipRect explain = p["txtExplain"];
        p.move("picChart", 100 + explain.width, T + p["UniLabel1"].height + 100, SW - 200 - explain.width, SH - 200 - T - 615);
        p.move("txtExplain", 100, (SH - explain.height) / 2, std::nullopt, std::nullopt);
    } else {
        p.move("picChart", 50, T + p["UniLabel1"].height + 50, W - 100, H - 100 - T - 615);
    }
    p.move("MSChart1", 0, 0, p["picChart"].width, p["picChart"].height);
    // 8. Pickers.
    const int addWidth = p["cmd_AddTrend"].width;
    const int pickerWidth = std::max(SW - p["dbcStudy"].left - addWidth - 200, 0);
    for (const char* picker : {"dbcStudy", "dbcVariable", "dbcVariable2", "dbcVariableUni", "dbcVariable2Uni"}) {
        p.setWidth(picker, pickerWidth);
        p.setLeft(picker, 2040);
    }
    // 9. Filter and weight frames.
    p.setWidth("Frame2", 3500);
    p.setLeft("fraFilter", p["dbcStudy_1"].left);
    p.setWidth("fraFilter", SW - p["fraFilter"].left - p["Frame2"].width - p["cmd_LoadTrend"].width - 300);
    p.setWidth("dbcParts", p["fraFilter"].width - 2000);
    p.setLeft("dbcParts", 1900);
    p.setLeft("txtFilter", p["dbcParts"].left);
    p.setWidth("txtFilter", p["dbcParts"].width);
    p.setTop("Frame2", p["fraFilter"].top);
    p.setTop("dt_WeightHH", p["Frame2"].top + p["Option3_2"].top);
    p.setTop("dt_WeightRE", p["Frame2"].top + p["Option3_1"].top);
    // 10. Height of the saved comparisons (at its current top).
    p.setHeight("lst_SavedTrends", SH - p["lst_SavedTrends"].top - 100);
    // 11. Weight frame and comparison buttons.
    p.setLeft("Frame2", p["fraFilter"].left + p["fraFilter"].width + 50);
    const int buttonsLeft = SW - p["cmd_LoadTrend"].width - 100;
    for (const char* button : {"cmd_LoadTrend", "cmd_SaveTrend", "cmd_DelSavedTrend", "cmd_AddTrend", "cmd_DeleteFromTrend", "cmd_ClearTrend"})
        p.setLeft(button, buttonsLeft);
    const int A = p["dbcStudy"].top;
    const std::pair<const char*, int> column[] = {{"cmd_AddTrend", 0},     {"cmd_DeleteFromTrend", 360}, {"cmd_ClearTrend", 720},
                                                  {"cmd_SaveTrend", 1520}, {"cmd_LoadTrend", 1880},      {"cmd_DelSavedTrend", 2240}};
    for (const auto& [button, offset] : column)
        p.setTop(button, A + offset);
    // 12. Weight names and the comparison lists.
    p.setTop("lst_SavedTrends", p["lst_TrendVars"].top);
    p.setLeft("dt_WeightHH", p["Frame2"].left + 2400);
    p.setLeft("dt_WeightRE", p["Frame2"].left + 2400);
    const int L = std::max(SW / 2 - 200, 0);
    for (const char* list : {"lblTrend", "txtTitle", "lst_TrendVars"})
        p.setWidth(list, L);
    p.setLeft("lst_SavedTrends", p["lblTrend"].left + L + 50);
    p.setWidth("lst_SavedTrends", L);
    for (const char* list : {"lblTrend", "txtTitle", "lst_TrendVars"})
        p.setLeft(list, p["dbcStudy_1"].left);
    result.trendColumnWidth = 10000;
    const int listTop = p["lst_TrendVars"].top;
    p.setHeight("lst_TrendVars", SH - listTop - 200 > kTrendListMinHeight ? SH - listTop - kTrendListMargin : kTrendListMinHeight);
    p.setTop("lblSavedTrends", p["lblTrend"].top + 360);
    p.setLeft("lblSavedTrends", p["lst_SavedTrends"].left);
    return result;
}

} // namespace vty::analysis
