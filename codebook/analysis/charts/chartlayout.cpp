/*
 * Computes the chart tab's geometry from plain measurements and moves label texts into the
 * explanation. Only explainCategories changes a model; the other functions just return a result.
 */
#include "chartlayout.h"

#include <algorithm>

namespace vty::analysis {

ChartPlacement placeChart(const ChartPageMetrics& m, bool withExplanation)
{
    ChartPlacement placement;
    const int T = m.tabStripHeight;
    const int H = m.titleHeight;
    if (!withExplanation) {
        placement.picture = {50, T + H + 50, std::max(m.formWidth - 100, kMinPictureWidth),
                             std::max(m.formHeight - 100 - T - 615, kMinPictureHeight)};
        return placement;
    }
    // At most half the tab: 5000 wanted on a tab of 8000 gives 4000, and the explanation scrolls.
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    const int width = std::clamp(m.explanationWidth, 0, std::max(m.tabWidth / 2, 0));
    const int room = std::max(m.tabHeight - T - 100, 0); // below the strip of tabs
    const int height = std::min(m.explanationHeight, room);
    placement.explanationScrolls = m.explanationHeight > room || m.explanationWidth > width;
    // Centring alone could reach into the tabs: with a tab height of 5000, T 400 and height 4500
    // it gives 250, so the top becomes 450.
    placement.explanation = TwipsRect{100, std::max((m.tabHeight - height) / 2, T + 50), width, height};
    placement.picture = {width + 100, T + H + 100, std::max(m.tabWidth - 200 - width, kMinPictureWidth),
                         std::max(m.tabHeight - 200 - T - 615, kMinPictureHeight)};
    return placement;
}

QString explanationText(const std::vector<ChartLabel>& rowLabels)
{
    QString text;
    for (const ChartLabel& label : rowLabels)
        text += label.level1 + QStringLiteral(" = ") + label.level2 + QStringLiteral("\r\n");
    return text;
}

bool labelsStandUpright(double widestLabel, double categoryWidth)
{
    // A label exactly as wide as its place still lies flat.
    return widestLabel > categoryWidth;
}

void explainCategories(ChartModel& model)
{
    // A comparison's headings (study, variable, year) are what does not fit:
    // each point is numbered under the axis, and the explanation names the
    // entry behind each number.
    if (model.kind == ChartKind::Comparison)
        for (std::size_t i = 0; i < model.rowLabels.size(); ++i)
            model.rowLabels[i] = {QString::number(i + 1), model.rowLabels[i].level1};
    // The text must be built before level 2 is cleared. Run this once per model: a second pass
    // would find the labels already gone.
    model.explanation = explanationText(model.rowLabels);
    for (ChartLabel& label : model.rowLabels)
        label.level2.clear();
    model.rowLabelLevels = 1;
}

} // namespace vty::analysis
