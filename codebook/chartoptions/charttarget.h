#pragma once
// The chart the chart options dialog edits, behind one small interface: the
// dialog reads a snapshot of it when it opens and hands it an edit on OK.
// The analysis window's chart is the program's target; tests give their own.
#include "chartoptionsform.h"

#include "resultgrid.h"

#include <QPointer>

#include <memory>

namespace vty::analysis {
class ChartScene;
} // namespace vty::analysis

namespace vty::chartoptions {

class ChartTarget {
public:
    virtual ~ChartTarget() = default;
    // False once the chart's window has closed.
    virtual bool alive() const = 0;
    virtual ChartSnapshot snapshot() const = 0;
    virtual void apply(const ChartEdit& edit) = 0;
};

// Where the options and marks come from when a snapshot is read.
struct SnapshotContext {
    const vty::engines::ResultGrid* grid = nullptr; // the result grid behind the chart (marks, kind)
    bool graphColor = true;
    bool trendGraphLine = true;
    bool explanationVisible = false;
    QString explanation;
    vty::analysis::ChartPart selected;
};

// The snapshot of a chart scene: titles, scale, labels and looks as they
// stand, and each series' mark cell in the grid.
ChartSnapshot snapshotOf(const vty::analysis::ChartScene& scene, const SnapshotContext& context);
// Writes an edit's chart part into a scene: the title in Arial 12 point,
// the axis titles, the scale, the category labels, the names and looks.
void applyToScene(vty::analysis::ChartScene& scene, const ChartEdit& edit);

// The chart of an analysis window, found by the window's number; nothing
// when no open analysis window has that number.
std::unique_ptr<ChartTarget> analysisChartTarget(const QString& windowNumber);
// The chart of the main window's active child when that is an analysis
// window; nothing otherwise.
std::unique_ptr<ChartTarget> activeAnalysisChartTarget();

} // namespace vty::chartoptions
