/*
 * Connects the chart options dialog to a live analysis window: it reads the window's chart into a
 * plain snapshot and writes a finished edit back. On the way in, the target collects the
 * surroundings (program options, explanation text, selected part, result grid) and snapshotOf adds
 * what the scene and its model hold. On the way out, applyToScene changes the scene first, then
 * the explanation label and the grid's marks follow. The finders at the end choose the window and
 * give null when none fits. The target keeps no copy of the chart, so both directions depend on
 * the window still being open.
 */
#include "charttarget.h"

#include "charts/charttab.h"
#include "formnames.h"
#include "mainframe.h"
#include "openwindows.h"
#include "options.h"
#include "results/resultcommands.h"
#include "windowkinds.h"

#include <QChart>
#include <QLabel>

namespace vty::chartoptions {

using vty::analysis::ChartScene;

namespace {

// The mark lies across the direction in which the entries run. For a Crosstab the entry is a
// column and the mark is in row 2, so entry 5 gives row 2, column 5; for the other kinds entry 5
// gives row 5, column 2. A negative entry has no mark cell.
std::optional<MarkCell> markCellOf(const QString& kind, int entry)
{
    if (entry < 0)
        return std::nullopt;
    if (kind == QLatin1String("Crosstab"))
        return MarkCell{2, entry};
    return MarkCell{entry, 2};
}

// The chart of an analysis window, through the result pages it offers.
class AnalysisChart : public ChartTarget {
public:
    AnalysisChart(QWidget* window, vty::analysis::ResultPages& pages) : m_window(window), m_pages(pages) {}

    // The QPointer turns null by itself when the window is destroyed, so no close signal has to be
    // handled.
    bool alive() const override { return !m_window.isNull(); }

    ChartSnapshot snapshot() const override
    {
        // This test must come before any use of m_pages: the reference does not notice that its
        // window is gone and would dangle.
        if (!m_window)
            return {};
        vty::analysis::ChartTab& tab = m_pages.chartTab();
        const services::OptionsRecord& o = services::options();
        SnapshotContext context;
        // The grid is only borrowed for this call; snapshotOf reads the marks out of it and keeps
        // no pointer.
        context.grid = &m_pages.results().shown().grid();
        context.graphColor = o.GraphColor;
        context.trendGraphLine = o.TrendGraphLine;
        // Visibility is asked relative to the tab, so the label still counts as shown while the
        // tab itself is hidden, for example behind another page.
        context.explanationVisible = tab.explanationLabel()->isVisibleTo(&tab) && !tab.explanationLabel()->text().isEmpty();
        context.explanation = tab.explanationLabel()->text();
        context.selected = tab.chart()->selectedPart();
        return snapshotOf(tab.chart()->chartScene(), context);
    }

    void apply(const ChartEdit& edit) override
    {
        if (!m_window)
            return;
        vty::analysis::ChartTab& tab = m_pages.chartTab();
        applyToScene(tab.chart()->chartScene(), edit);
        if (edit.explanation) {
            tab.explanationLabel()->setText(*edit.explanation);
            tab.explanationLabel()->adjustSize();
        }
        // The marks are translated into the result pages' own cell type, which carries row, column
        // and the missing flag together.
        std::vector<vty::analysis::ResultCommands::MarkCell> marks;
        for (const auto& [cell, missing] : edit.marks)
            marks.push_back({cell.row, cell.column, missing});
        m_pages.results().setMarks(marks);
        tab.chart()->setFocus();
    }

private:
    QPointer<QWidget> m_window; // the result pages live as long as their window
    vty::analysis::ResultPages& m_pages;
};

// The chart of the window when it offers result pages; nothing otherwise.
std::unique_ptr<ChartTarget> chartOf(QWidget* window)
{
    // The reference kept by the target comes from this same window, which is what ties its
    // lifetime to the guarded pointer.
    vty::analysis::ResultPages* pages = windows::formAs<vty::analysis::ResultPages>(window);
    return pages ? std::make_unique<AnalysisChart>(window, *pages) : nullptr;
}

} // namespace

ChartSnapshot snapshotOf(const ChartScene& scene, const SnapshotContext& context)
{
    ChartSnapshot s;
    s.gridTag = context.grid ? context.grid->tag : QString();
    s.graphColor = context.graphColor;
    s.trendGraphLine = context.trendGraphLine;
    s.explanationVisible = context.explanationVisible;
    s.explanation = context.explanation;
    s.selected = context.selected;
    // Without a chart the snapshot still carries the grid's kind, the options and the explanation;
    // hasChart stays false and the series lists stay empty.
    if (!scene.hasChart())
        return s;
    s.hasChart = true;
    const vty::analysis::ChartModel& model = scene.model();
    s.title = scene.chartTitle();
    s.horizontalTitle = scene.horizontalAxisTitle();
    s.verticalTitle = scene.verticalAxisTitle();
    s.scale = scene.valueAxis();
    s.rowLabels = model.rowLabels;
    s.styles = model.styles;
    // Names, mark cells and marks get one element per pass, an empty one where there is no cell,
    // so the same index means the same series in all three lists.
    for (int i = 0; i < scene.seriesCount(); ++i) {
        s.seriesNames.push_back(scene.seriesName(i));
        const auto at = static_cast<std::size_t>(i);
        const std::optional<MarkCell> cell =
            at < model.seriesEntries.size() ? markCellOf(s.gridTag, model.seriesEntries[at]) : std::nullopt;
        s.markCells.push_back(cell);
        // The cell is checked against the grid's size before its text is read, because the
        // computed position need not exist in a small grid. Only the exact text "X" counts as
        // marked.
        const bool marked = cell && context.grid && cell->row < context.grid->rows() &&
                            cell->column < context.grid->cols() &&
                            context.grid->text(cell->row, cell->column) == QLatin1String("X");
        s.marked.push_back(marked);
    }
    return s;
}

void applyToScene(ChartScene& scene, const ChartEdit& edit)
{
    if (!scene.hasChart())
        return;
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSizeF(12);
    scene.setChartTitle(edit.title, titleFont);
    scene.setAxisTitles(edit.horizontalTitle, edit.verticalTitle);
    // An empty range is passed on as well: it switches the scene back to scaling by the data.
    scene.setValueRange(edit.range);
    if (edit.rowLabels)
        for (std::size_t k = 0; k < edit.rowLabels->size(); ++k)
            scene.setRowLabel(static_cast<int>(k), (*edit.rowLabels)[k]);
    for (std::size_t i = 0; i < edit.seriesNames.size(); ++i) {
        const int series = static_cast<int>(i);
        // A missing or empty style leaves the series' look alone, while its name is written in
        // either case.
        if (i < edit.styles.size() && edit.styles[i])
            scene.setSeriesStyle(series, *edit.styles[i]);
        scene.setSeriesName(series, edit.seriesNames[i]);
    }
}

std::unique_ptr<ChartTarget> analysisChartTarget(const QString& windowNumber)
{
    // A window with the right number but without result pages does not end the search; the loop
    // goes on to the next one.
    for (QWidget* form : windows::OpenWindows::instance().forms(windows::kFrmAuswertung)) {
        const auto* window = windows::formAs<windows::AnalysisWindow>(form);
        if (window && window->Tag() == windowNumber)
            if (std::unique_ptr<ChartTarget> target = chartOf(form))
                return target;
    }
    return nullptr;
}

std::unique_ptr<ChartTarget> activeAnalysisChartTarget()
{
    const windows::MainFrame* frame = windows::mainFrame();
    return frame ? chartOf(frame->activeChild()) : nullptr;
}

} // namespace vty::chartoptions
