#pragma once
// The chart of a chart model drawn with the chart library, in a graphics
// scene of its own: the same scene is shown on the chart tab and rendered
// into a picture in memory, so a stored or printed chart looks exactly as
// the one on screen, whatever covers the window. What the library lacks is
// drawn here: fill patterns and marker shapes, two label levels under the
// category axis, value labels in the locale's number format, gaps.
#include "chartmodel.h"

#include <QFont>
#include <QGraphicsScene>
#include <QImage>
#include <QLocale>
#include <QObject>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

class QAbstractSeries;
class QBarSeries;
class QChart;
class QGraphicsSimpleTextItem;
class QValueAxis;

namespace vty::analysis {

// The part of the chart the user selected last (a click): 0 nothing (the
// ground around the chart), 3 the legend, 4 the plot, 5 a series (index:
// its number, counted from 1).
struct ChartPart {
    int code = 0;
    int index = 0;
    bool operator==(const ChartPart&) const = default;
};

// A fixed value axis, as the chart options dialog may set it.
struct ValueRange {
    double minimum = 0;
    double maximum = 0;
    double step = 0;
};

// The value axis as it stands: scaled to the data or fixed, its ends and
// the number of steps between them.
struct ValueAxisState {
    bool automatic = true;
    double minimum = 0;
    double maximum = 0;
    int divisions = 0;
};

class ChartScene : public QObject {
    Q_OBJECT
public:
    explicit ChartScene(QObject* parent = nullptr);
    ~ChartScene() override;

    // A new chart for the model: nothing of the previous chart remains.
    void setModel(const ChartModel& model, const QLocale& locale = QLocale());
    const ChartModel& model() const { return m_model; }
    bool hasChart() const { return m_chart != nullptr; }

    // Lays the chart out at this size in pixels.
    void setSize(const QSizeF& size);
    QSizeF size() const { return m_size; }
    QGraphicsScene* scene() { return &m_scene; }
    QChart* chart() const { return m_chart; }

    // The chart as it stands, painted in memory at its size.
    QImage render() const;

    // For the explanation test: the widest category label of any level and
    // the width of one category's place, in pixels, at the current size.
    double widestCategoryLabel() const;
    double categoryWidth() const;

    // The part under a point of the scene.
    ChartPart partAt(const QPointF& scenePoint) const;
    // The series a chart item belongs to (-1 when none).
    int seriesOf(const QAbstractSeries* series) const;

    // What the chart options dialog changes on a finished chart; the next
    // build starts afresh from the model.
    void setSeriesStyle(int series, const SeriesStyle& style);
    void setSeriesName(int series, const QString& name);
    void setChartTitle(const QString& title, const std::optional<QFont>& font = std::nullopt);
    void setAxisTitles(const QString& horizontal, const QString& vertical);
    void setValueRange(const std::optional<ValueRange>& range); // nothing: automatic
    // A category's labels (row from 0); the levels the chart does not draw are kept only.
    void setRowLabel(int row, const ChartLabel& label);

    // What the chart options dialog reads of the chart as it stands.
    QString chartTitle() const;
    QString horizontalAxisTitle() const;
    QString verticalAxisTitle() const;
    ValueAxisState valueAxis() const;
    QString seriesName(int series) const;
    int seriesCount() const { return m_model.columns; }

signals:
    // A bar or line of a series (0 first) or its legend entry was clicked.
    void seriesClicked(int series);

private:
    void clear();
    void build();
    void buildBars();
    void buildLines();
    void styleBars();
    void styleLines();
    void addValueAxis();
    void applyAutomaticRange();
    void reserveLabelRoom();
    void placeOverlays();
    void layOut();
    QFont labelFont() const;
    QFont valueFont() const;
    QString valueText(double v) const;

    QGraphicsScene m_scene;
    QChart* m_chart = nullptr;
    ChartModel m_model;
    QLocale m_locale;
    QSizeF m_size{600, 400};
    QBarSeries* m_bars = nullptr;
    std::vector<std::vector<QAbstractSeries*>> m_lines; // per series: its segments, the first one in the legend
    QValueAxis* m_valueAxis = nullptr;
    bool m_automaticRange = true;
    std::vector<QGraphicsSimpleTextItem*> m_categoryTexts; // level 1 and 2 of every category
    std::vector<QGraphicsSimpleTextItem*> m_valueTexts;
    std::vector<std::pair<int, int>> m_valuePoints; // row and series of each value text
};

} // namespace vty::analysis
