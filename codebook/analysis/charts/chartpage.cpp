/*
 * Draws a chart in two passes: first without an explanation, to learn whether the category labels
 * fit, then again if they do not.
 */
#include "chartpage.h"
#include "twipunits.h"

namespace vty::analysis {

QSize pixelsOf(const TwipsRect& rect)
{
    return {ui::twipsToPixels(rect.width), ui::twipsToPixels(rect.height)};
}

ChartPageLayout showChartOnPage(ChartScene& scene, ChartModel model, ChartPageMetrics metrics,
                                const ExplanationMeasure& measure, const QLocale& locale)
{
    ChartPageLayout page;
    scene.setModel(model, locale);
    page.placement = placeChart(metrics, false);
    scene.setSize(QSizeF(pixelsOf(page.placement.picture)));
    // The widths can be compared only now, since the plot area they depend on comes from the model
    // and size set above.
    const bool explain = model.kind != ChartKind::Frequency && model.rowLabelLevels > 0
                      && labelsStandUpright(scene.widestCategoryLabel(), scene.categoryWidth());
    if (explain) {
        explainCategories(model);
        scene.setModel(model, locale);
        // The explanation's size goes into the metrics before the second placement, which reads
        // it; without a measure function it counts as an empty size.
        const QSize size = measure ? measure(model.explanation) : QSize();
        metrics.explanationWidth = size.width();
        metrics.explanationHeight = size.height();
        page.placement = placeChart(metrics, true);
        scene.setSize(QSizeF(pixelsOf(page.placement.picture)));
    }
    page.model = model;
    return page;
}

} // namespace vty::analysis
