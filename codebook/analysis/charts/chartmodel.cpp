/*
 * Turns the model's raw numbers and labels into what the renderer needs: legend texts, value
 * extremes and a rounded value axis. The extremes are searched from 0 and empty cells are skipped,
 * so the results always straddle or touch 0. They are meant to be passed on to niceValueScale,
 * which is a free function and reads no model.
 */
#include "chartmodel.h"

#include <algorithm>
#include <cmath>

namespace vty::analysis {

QString ChartModel::legendText(int column) const
{
    const ChartLabel& label = columnLabels[static_cast<std::size_t>(column)];
    const QString name = label.level1.trimmed();
    const QString code = label.level2.trimmed();
    if (code.isEmpty())
        return name;
    if (name.isEmpty())
        return code;
    return code + QStringLiteral(" = ") + name;
}

double ChartModel::largestValue() const
{
    double largest = 0.0;
    for (const auto& v : values)
        if (v)
            largest = std::max(largest, *v);
    return largest;
}

double ChartModel::smallestValue() const
{
    double smallest = 0.0;
    for (const auto& v : values)
        if (v)
            smallest = std::min(smallest, *v);
    return smallest;
}

ValueScale niceValueScale(double smallest, double largest)
{
    double lo = std::min(0.0, smallest);
    double hi = std::max(0.0, largest);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {};
    // Without values both ends are 0; a span of 1 keeps log10 below from receiving 0.
    if (hi - lo <= 0)
        hi = lo + 1;
    // Aims at five steps and rounds the step up: for 0 to 39, rough is 7.8, magnitude 1 and the
    // step 10, so the axis first ends at 40.
    const double rough = (hi - lo) / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double residual = rough / magnitude;
    const double nice = residual <= 1 ? 1 : residual <= 2 ? 2 : residual <= 2.5 ? 2.5 : residual <= 5 ? 5 : 10;
    ValueScale scale;
    scale.step = nice * magnitude;
    scale.minimum = std::floor(lo / scale.step) * scale.step;
    scale.maximum = std::ceil(hi / scale.step) * scale.step;
    // 39 lies above 40 - 1.5, so that axis grows to 50.
    if (hi > 0 && hi > scale.maximum - 0.15 * scale.step)
        scale.maximum += scale.step; // room for the label above the highest bar
    if (lo < 0 && lo < scale.minimum + 0.15 * scale.step)
        scale.minimum -= scale.step;
    // Counts the decimals that write the step exactly: 0.25, then 2.5, then 25 gives 2.
    for (double s = scale.step; scale.decimals < 6 && std::abs(s - std::round(s)) > 1e-9 * std::max(1.0, s); s *= 10)
        ++scale.decimals;
    return scale;
}

} // namespace vty::analysis
