#pragma once
// Puts a built chart on the chart tab: the picture laid out at its place,
// and, when the category labels do not fit under the chart, the chart
// drawn again with one label level and the explanation beside it.
#include "chartlayout.h"
#include "chartscene.h"

#include <QLocale>
#include <QSize>

#include <functional>

namespace vty::analysis {

// The size in twips a text takes in the explanation label.
using ExplanationMeasure = std::function<QSize(const QString& text)>;

struct ChartPageLayout {
    ChartPlacement placement;
    ChartModel model; // as drawn: with the explanation when it is shown
};

// Draws the model into the scene at the size the page leaves it and
// returns where the picture and the explanation stand. A frequency chart
// is never explained.
ChartPageLayout showChartOnPage(ChartScene& scene, ChartModel model, ChartPageMetrics metrics,
                                const ExplanationMeasure& measure, const QLocale& locale = QLocale());

// The size of a rectangle in twips, in whole pixels.
QSize pixelsOf(const TwipsRect& rect);

} // namespace vty::analysis
