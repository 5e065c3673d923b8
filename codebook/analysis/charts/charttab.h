#pragma once
// The chart tab of the analysis window: the chart title, the chart area
// with the chart, the explanation beside it, and the place where a stored
// chart is shown for a moment. The window builds the chart after each
// calculation on this tab, lays the tab out when it is resized, and asks it
// for the chart to store, print or copy.
#include "chartbuilder.h"
#include "chartlayout.h"
#include "chartpicture.h"
#include "stores/storecommands.h"

#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace vty::analysis {

class ChartTab : public QWidget {
    Q_OBJECT
public:
    explicit ChartTab(QWidget* parent = nullptr);

    // Builds the chart of the shown result (the chart area is hidden when
    // there is none) and lays the tab out. The title becomes the result's
    // title, or empty when a frequency result has no value to show.
    ChartBuild::Outcome build(const ChartRequest& request, const ChartPageMetrics& metrics);
    // Lays the tab out again at a new size, keeping the explanation's state.
    void layOut(const ChartPageMetrics& metrics);
    // The chart area is hidden: the tab switch does this before it computes.
    void hideChart();

    bool chartShown() const;
    // The chart as it stands, in memory, with what the stored layout needs.
    GraphToStore graphToStore() const;
    // Where the shown part of the last chart begins (for the chart options
    // dialog): the values or rows, and the crosstab columns or comparison
    // entries (nothing until a chart of that kind was built).
    std::optional<int> chartStartRow() const { return m_startRow; }
    std::optional<int> chartStartColumn() const { return m_startColumn; }

    // Shows a stored chart at its stored size in place of the live one
    // while `whileShown` runs (the window's note), then the live chart again.
    void showStoredGraph(const LoadedGraph& stored, const std::function<void()>& whileShown);

    QLabel* titleLabel() const { return m_title; }
    QLabel* explanationLabel() const { return m_explanation; }
    QWidget* chartArea() const { return m_area; }
    ChartPicture* chart() const { return m_chart; }

    // The twips size of a text in the explanation label.
    QSize explanationSize(const QString& text) const;

signals:
    // A double-click on the chart, with the part the user selected.
    void chartDoubleClicked(ChartPart part);

private:
    void place(const ChartPlacement& placement);

    QLabel* m_title;           // UniLabel1
    QScrollArea* m_explanationArea;
    QLabel* m_explanation;     // txtExplain
    QWidget* m_area;           // picChart
    ChartPicture* m_chart;     // MSChart1
    QLabel* m_stored;          // Picture1
    bool m_explained = false;
    ChartPageMetrics m_metrics;
    std::optional<int> m_startRow;
    std::optional<int> m_startColumn;
};

} // namespace vty::analysis
