#pragma once
// The chart control of the analysis window's chart tab: a view of the
// chart scene that fills the chart area. A click selects a part of the
// chart (a series when it hits a bar, a line or a legend entry); a
// double-click is reported to the window with the part selected.
#include "chartscene.h"

#include <QGraphicsView>

namespace vty::analysis {

class ChartPicture : public QGraphicsView {
    Q_OBJECT
public:
    explicit ChartPicture(QWidget* parent = nullptr);

    ChartScene& chartScene() { return m_scene; }
    const ChartScene& chartScene() const { return m_scene; }

    // The part the user selected last; nothing after a new chart.
    ChartPart selectedPart() const { return m_selected; }
    void clearSelection() { m_selected = {}; }

signals:
    void doubleClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ChartScene m_scene;
    ChartPart m_selected;
};

// The chart of a model rendered in memory at a size in pixels, as the chart
// tab shows it at that size.
QImage renderChart(const ChartModel& model, const QSize& size, const QLocale& locale = QLocale());

} // namespace vty::analysis
