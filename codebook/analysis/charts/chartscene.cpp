/*
 * Builds a Qt Charts chart from a ChartModel and lays its own texts over it for the category
 * labels and the values. setModel throws the old chart away and builds a new one; later setters
 * change that chart in place. Bars live in one QBarSeries with a set per column, lines in m_lines
 * with one or more segments per column, and m_bars being null tells the two apart. Whenever the
 * size, plot area or value range changes, placeOverlays puts the texts back in position from
 * m_model, so the model and the drawn items must stay in step.
 */
#include "chartscene.h"

#include "chartpainting.h"
#include "twipunits.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarLegendMarker>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vty::analysis {

namespace {

constexpr double kBarWidth = 0.5;       // of a category
constexpr double kFrequencyBarWidth = 0.8;
constexpr double kLabelGap = 3;         // between the plot and the first label level, and between levels
constexpr int kColourLineWidth = 2;

QFont arial(const QFont& base)
{
    QFont font = base;
    font.setFamily(QStringLiteral("Arial"));
    return font;
}

} // namespace

ChartScene::ChartScene(QObject* parent) : QObject(parent) {}

ChartScene::~ChartScene()
{
    clear();
}

// Forgets the pointers first, because the series, axes and texts they point to belong to the chart
// and die with it. Taking the chart out of the scene hands its ownership back, hence the explicit
// delete. Calling this without a chart does no harm.
void ChartScene::clear()
{
    m_categoryTexts.clear();
    m_valueTexts.clear();
    m_valuePoints.clear();
    m_lines.clear();
    m_bars = nullptr;
    m_valueAxis = nullptr;
    if (m_chart) {
        m_scene.removeItem(m_chart);
        delete m_chart;
        m_chart = nullptr;
    }
}

// Replaces everything drawn, including titles, styles and ranges set since the last model. The
// size is kept, so a new model appears at the size set before.
void ChartScene::setModel(const ChartModel& model, const QLocale& locale)
{
    clear();
    m_model = model;
    m_locale = locale;
    build();
}

// The order matters: axes before series, series before they are attached to the axes, and the
// overlay texts before the signals that position them. The final layout needs all of these.
void ChartScene::build()
{
    m_chart = new QChart;
    m_chart->setBackgroundRoundness(0);
    m_chart->setBackgroundBrush(Qt::white);
    m_chart->setBackgroundPen(Qt::NoPen);
    m_chart->setDropShadowEnabled(false);
    m_chart->setPlotAreaBackgroundVisible(true);
    m_chart->setPlotAreaBackgroundBrush(Qt::white);
    m_chart->setPlotAreaBackgroundPen(Qt::NoPen);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(m_locale);
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_scene.addItem(m_chart);

    auto* categories = new QBarCategoryAxis;
    QStringList names;
    // Row numbers serve as names because the axis drops duplicates, which real labels might
    // contain. At least one category is added even for a model without rows.
    for (int r = 0; r < std::max(m_model.rows, 1); ++r)
        names << QString::number(r);
    categories->append(names);
    categories->setLabelsVisible(false); // the labels are drawn below, in up to two levels
    categories->setGridLineVisible(false);
    categories->setTitleVisible(false);
    m_chart->addAxis(categories, Qt::AlignBottom);
    addValueAxis();
    if (m_model.arialFonts) {
        QFont title = arial(m_valueAxis->titleFont());
        title.setPointSizeF(10);
        m_valueAxis->setTitleFont(title);
        categories->setTitleFont(title);
        m_valueAxis->setLabelsFont(arial(m_valueAxis->labelsFont()));
        categories->setLabelsFont(arial(categories->labelsFont()));
    }

    if (m_model.type == ChartType::Line)
        buildLines();
    else
        buildBars();
    // A series can be attached only to axes of the chart it has already been added to. Both axes
    // are shared, so one series is enough to map any point later.
    for (QAbstractSeries* series : m_chart->series()) {
        series->attachAxis(categories);
        series->attachAxis(m_valueAxis);
    }
    // Each segment of a broken line is a series with its own legend marker; hiding those after the
    // first leaves one entry per column.
    for (const auto& segments : m_lines)
        for (std::size_t i = 1; i < segments.size(); ++i)
            for (QLegendMarker* marker : m_chart->legend()->markers(segments[i]))
                marker->setVisible(false);
    for (QLegendMarker* marker : m_chart->legend()->markers()) {
        connect(marker, &QLegendMarker::clicked, this, [this, marker] {
            // Bar markers all belong to the same series, so the column comes from the bar set; for
            // lines the marker's series leads to the column through seriesOf().
            if (marker->type() == QLegendMarker::LegendMarkerTypeBar) {
                if (m_bars)
                    emit seriesClicked(static_cast<int>(m_bars->barSets().indexOf(static_cast<QBarLegendMarker*>(marker)->barset())));
            } else {
                emit seriesClicked(seriesOf(marker->series()));
            }
        });
    }

    // Stored row by row and level by level, so the text of a level is at row * levels + level.
    // placeOverlays() and setRowLabel() rely on this order.
    for (int r = 0; r < m_model.rows; ++r) {
        for (int level = 0; level < m_model.rowLabelLevels; ++level) {
            const ChartLabel& label = m_model.rowLabels[static_cast<std::size_t>(r)];
            auto* text = new QGraphicsSimpleTextItem(level == 0 ? label.level1 : label.level2, m_chart);
            text->setFont(labelFont());
            m_categoryTexts.push_back(text);
        }
    }
    // m_valueTexts and m_valuePoints grow together: entry k of the second gives the cell of text
    // k. Empty cells get no entry in either.
    for (int r = 0; r < m_model.rows; ++r) {
        for (int c = 0; c < m_model.columns; ++c) {
            const auto v = m_model.value(r, c);
            if (!v)
                continue;
            auto* text = new QGraphicsSimpleTextItem(valueText(*v), m_chart);
            text->setFont(valueFont());
            // Lifts the value above the bars and lines, which would otherwise be able to cover it.
            text->setZValue(10);
            m_valueTexts.push_back(text);
            m_valuePoints.emplace_back(r, c);
        }
    }
    // Connected only once the text lists are complete, since placeOverlays() indexes them by the
    // model's rows and levels. The range set earlier in addValueAxis() therefore does not trigger
    // it.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeOverlays(); });
    connect(m_valueAxis, &QValueAxis::rangeChanged, this, [this] { placeOverlays(); });
    reserveLabelRoom();
    layOut();
}

void ChartScene::addValueAxis()
{
    m_valueAxis = new QValueAxis;
    m_valueAxis->setTitleText(m_model.valueAxisTitle);
    m_valueAxis->setGridLineColor(QColor(210, 210, 210));
    m_valueAxis->setMinorTickCount(0);
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
    applyAutomaticRange();
}

// Used both for a new chart and to return from a range set by hand. Values from 0 to 39 give the
// range 0 to 50 with ticks at multiples of 10; a step of 0.25 makes the label format "%.2f".
void ChartScene::applyAutomaticRange()
{
    const ValueScale scale = niceValueScale(m_model.smallestValue(), m_model.largestValue());
    m_automaticRange = true;
    m_valueAxis->setTickType(QValueAxis::TicksDynamic);
    m_valueAxis->setTickAnchor(0);
    m_valueAxis->setTickInterval(scale.step);
    m_valueAxis->setRange(scale.minimum, scale.maximum);
    m_valueAxis->setLabelFormat(QStringLiteral("%.%1f").arg(scale.decimals));
}

// Sets are appended in column order, so the index of a set is its series number. styleBars(),
// setSeriesName() and the click handlers depend on that.
void ChartScene::buildBars()
{
    m_bars = new QBarSeries;
    m_bars->setBarWidth(m_model.kind == ChartKind::Frequency ? kFrequencyBarWidth : kBarWidth);
    for (int c = 0; c < m_model.columns; ++c) {
        auto* set = new QBarSet(m_model.legendText(c));
        // An empty cell still needs an entry to keep later rows at their place. Its 0 draws no bar
        // height, and build() gives it no value text.
        for (int r = 0; r < m_model.rows; ++r)
            set->append(m_model.value(r, c).value_or(0.0));
        m_bars->append(set);
    }
    m_chart->addSeries(m_bars);
    const auto hit = [this](int, QBarSet* set) { emit seriesClicked(static_cast<int>(m_bars->barSets().indexOf(set))); };
    connect(m_bars, &QBarSeries::clicked, this, hit);
    connect(m_bars, &QBarSeries::doubleClicked, this, hit);
    styleBars();
}

// Reads the styles from m_model, which must hold one for each set, and can be run again at any
// time after a style changes.
void ChartScene::styleBars()
{
    const auto sets = m_bars->barSets();
    for (int c = 0; c < static_cast<int>(sets.size()); ++c) {
        const SeriesStyle& style = m_model.styles[static_cast<std::size_t>(c)];
        QBarSet* set = sets[c];
        if (style.fill == SeriesStyle::Fill::Pattern)
            set->setBrush(QBrush(patternTile(style.pattern)));
        else if (style.fill == SeriesStyle::Fill::ListPattern)
            set->setBrush(QBrush(listPatternTile(style.pattern, style.colour)));
        else
            set->setBrush(style.colour);
        set->setPen(style.outline ? QPen(Qt::black, 1) : QPen(Qt::NoPen));
    }
}

// A line series cannot hold a gap, so each run of filled cells becomes a series of its own. A
// column with 3, empty, 5, 6 gives two segments: one with the point at row 0, one with the points
// at rows 2 and 3.
void ChartScene::buildLines()
{
    m_lines.assign(static_cast<std::size_t>(m_model.columns), {});
    for (int c = 0; c < m_model.columns; ++c) {
        auto& segments = m_lines[static_cast<std::size_t>(c)];
        QLineSeries* current = nullptr;
        for (int r = 0; r < m_model.rows; ++r) {
            const auto v = m_model.value(r, c);
            if (!v) {
                current = nullptr; // an empty cell: a gap in the line
                continue;
            }
            if (!current) {
                current = new QLineSeries;
                current->setName(m_model.legendText(c));
                segments.push_back(current);
            }
            current->append(r, *v);
        }
        // A column without values gets an empty series, so that it still has a legend entry and a
        // segment that carries its name.
        if (segments.empty()) {
            auto* legendOnly = new QLineSeries;
            legendOnly->setName(m_model.legendText(c));
            segments.push_back(legendOnly);
        }
        for (QAbstractSeries* segment : segments) {
            m_chart->addSeries(segment);
            auto* line = static_cast<QLineSeries*>(segment);
            connect(line, &QLineSeries::clicked, this, [this, c] { emit seriesClicked(c); });
            connect(line, &QLineSeries::doubleClicked, this, [this, c] { emit seriesClicked(c); });
        }
    }
    styleLines();
}

void ChartScene::styleLines()
{
    bool markers = false;
    for (int c = 0; c < static_cast<int>(m_lines.size()); ++c) {
        const SeriesStyle& style = m_model.styles[static_cast<std::size_t>(c)];
        for (QAbstractSeries* segment : m_lines[static_cast<std::size_t>(c)]) {
            auto* line = static_cast<QLineSeries*>(segment);
            // A line needs two points to be seen, so a segment of one point must show the point
            // itself.
            const bool single = line->count() == 1;
            if (style.blackLine) {
                line->setPen(QPen(Qt::black, ui::fractionalPixels(SeriesStyle::kLineWidth)));
                const int size = ui::twipsToPixels(SeriesStyle::kMarkerSize);
                const QImage marker = style.markerVisible
                                        ? markerImage(style.markerStyle, size, ui::fractionalPixels(SeriesStyle::kMarkerOutline))
                                        : QImage();
                line->setLightMarker(marker);
                line->setMarkerSize(size);
                // The image is null when the style shows no marker; a lone point is then still
                // drawn, in the library's own form.
                line->setPointsVisible(!marker.isNull() || single);
                markers = true;
            } else {
                line->setPen(QPen(style.colour, kColourLineWidth));
                line->setLightMarker(QImage());
                line->setPointsVisible(single); // a point between two gaps
            }
        }
    }
    // The shape holds for the whole legend, so a single black line switches all entries to the
    // look of their series.
    m_chart->legend()->setMarkerShape(markers ? QLegend::MarkerShapeFromSeries : QLegend::MarkerShapeRectangle);
}

// Falls back to the default font while there is no chart. Measuring and drawing both go through
// here, so that reserved room and drawn labels agree.
QFont ChartScene::labelFont() const
{
    const QFont base = m_chart ? m_chart->font() : QFont();
    return m_model.arialFonts ? arial(base) : base;
}

QFont ChartScene::valueFont() const
{
    return arial(m_chart ? m_chart->font() : QFont());
}

QString ChartScene::valueText(double v) const
{
    return m_locale.toString(v, 'f', m_model.decimals);
}

// Widens the bottom margin, since the chart library knows nothing of the labels drawn there. With
// a font 15 pixels high and two levels this gives 2 * 18 + 3 + 6 = 45 pixels.
void ChartScene::reserveLabelRoom()
{
    const QFontMetricsF metrics(labelFont());
    const double room = m_model.rowLabelLevels * (metrics.height() + kLabelGap) + kLabelGap;
    QMargins margins = m_chart->margins();
    margins.setBottom(static_cast<int>(std::ceil(room)) + 6);
    m_chart->setMargins(margins);
}

// The size is remembered even without a chart, so it may be set before or after the model.
void ChartScene::setSize(const QSizeF& size)
{
    m_size = size;
    layOut();
}

void ChartScene::layOut()
{
    if (!m_chart)
        return;
    m_chart->setGeometry(QRectF(QPointF(0, 0), m_size));
    m_scene.setSceneRect(QRectF(QPointF(0, 0), m_size));
    // Without this the layout would wait for the event loop, and the plot area read by
    // placeOverlays() and categoryWidth() would still be the old one.
    if (QGraphicsLayout* layout = m_chart->layout())
        layout->activate();
    placeOverlays();
}

// Can be run any number of times, as it works out every position afresh from the plot area and the
// model. Without a series there is nothing to map points with, so the texts stay where they are.
void ChartScene::placeOverlays()
{
    if (!m_chart || m_chart->series().isEmpty())
        return;
    QAbstractSeries* anchor = m_chart->series().first();
    const QRectF plot = m_chart->plotArea();
    const double slot = categoryWidth();
    std::size_t i = 0;
    for (int r = 0; r < m_model.rows; ++r) {
        const double centre = m_chart->mapToPosition(QPointF(r, 0), anchor).x();
        double top = plot.bottom() + kLabelGap;
        for (int level = 0; level < m_model.rowLabelLevels; ++level) {
            QGraphicsSimpleTextItem* item = m_categoryTexts[i++];
            const ChartLabel& label = m_model.rowLabels[static_cast<std::size_t>(r)];
            // Taken from the model and not from the item, whose text may already be shortened; a
            // wider chart thus gets its full labels back.
            const QString full = level == 0 ? label.level1 : label.level2;
            const QFontMetricsF metrics(item->font());
            // Leaves a pixel free on either side of the category; the lower bound keeps a very
            // narrow one from asking for a negative width.
            item->setText(metrics.elidedText(full, Qt::ElideRight, std::max(slot - 2, 0.0)));
            item->setPos(centre - item->boundingRect().width() / 2, top);
            top += metrics.height() + kLabelGap;
        }
    }
    const double width = m_bars ? m_bars->barWidth() : 0.0;
    const int sets = std::max(m_model.columns, 1);
    for (std::size_t k = 0; k < m_valueTexts.size(); ++k) {
        const auto [r, c] = m_valuePoints[k];
        // The cell needs no check, because build() records filled cells only.
        const double v = *m_model.value(r, c);
        // Finds the middle of the bar within its category, which is centred on the row number. For
        // row 2, three columns and width 0.5 the bars are centred at about 1.83, 2 and 2.17. A
        // line point sits on the row number itself.
        const double x = m_bars ? r - width / 2 + (c + 0.5) * width / sets : r;
        const QPointF at = m_chart->mapToPosition(QPointF(x, v), anchor);
        QGraphicsSimpleTextItem* item = m_valueTexts[k];
        const QRectF box = item->boundingRect();
        // Stands centred above the point, with a larger gap for lines so as to clear the marker.
        item->setPos(at.x() - box.width() / 2, at.y() - box.height() - (m_bars ? 1 : 5));
        // Hides the text when a range set by hand puts its point outside the plot. Points slightly
        // above the plot still count, by the height of the text and 6 pixels.
        item->setVisible(plot.adjusted(-1, -box.height() - 6, 1, 1).contains(at));
    }
}

// Source and target are the same rectangle, so the scene is drawn at one scene unit per pixel. The
// size is rounded and at least 1 × 1, which gives a usable image even before a size is set.
QImage ChartScene::render() const
{
    const QSize pixels(std::max(1, static_cast<int>(std::lround(m_size.width()))),
                       std::max(1, static_cast<int>(std::lround(m_size.height()))));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // QGraphicsScene::render is not const, though this method is.
    const_cast<QGraphicsScene&>(m_scene).render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)),
                                                 QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

// Measures the full texts from the model, not the shortened ones on screen, so the result does not
// depend on the chart's size.
double ChartScene::widestCategoryLabel() const
{
    const QFontMetricsF metrics(labelFont());
    double widest = 0;
    for (const ChartLabel& label : m_model.rowLabels) {
        if (m_model.rowLabelLevels >= 1)
            widest = std::max(widest, metrics.horizontalAdvance(label.level1));
        if (m_model.rowLabelLevels >= 2)
            widest = std::max(widest, metrics.horizontalAdvance(label.level2));
    }
    return widest;
}

// Valid for the last layout; 0 when there is no chart or no row to divide by.
double ChartScene::categoryWidth() const
{
    if (!m_chart || m_model.rows <= 0)
        return 0;
    return m_chart->plotArea().width() / m_model.rows;
}

// Looks through the line segments, so two segments of a broken line give the same column. For a
// bar chart m_lines is empty and the result is -1.
int ChartScene::seriesOf(const QAbstractSeries* series) const
{
    for (int c = 0; c < static_cast<int>(m_lines.size()); ++c)
        for (const QAbstractSeries* segment : m_lines[static_cast<std::size_t>(c)])
            if (segment == series)
                return c;
    return -1;
}

// Tells legend (3) and plot area (4) apart and gives an empty part elsewhere. It does not look for
// series: those report themselves through seriesClicked.
ChartPart ChartScene::partAt(const QPointF& scenePoint) const
{
    if (!m_chart)
        return {};
    if (m_chart->legend()->isVisible() && m_chart->legend()->sceneBoundingRect().contains(scenePoint))
        return {3, 0};
    // The plot area is in the chart's coordinates, so the scene point is converted first; the
    // legend above is compared in scene coordinates.
    if (m_chart->plotArea().contains(m_chart->mapFromScene(scenePoint)))
        return {4, 0};
    return {};
}

// Stores the style first, since the styling methods read it from m_model. They restyle every
// series, which lines need because the legend's marker shape depends on all of them. An unknown
// series is ignored.
void ChartScene::setSeriesStyle(int series, const SeriesStyle& style)
{
    if (series < 0 || series >= static_cast<int>(m_model.styles.size()))
        return;
    m_model.styles[static_cast<std::size_t>(series)] = style;
    if (m_bars)
        styleBars();
    else
        styleLines();
}

// Renames what is drawn and leaves m_model as it is. For a line every segment gets the name, the
// first being the one whose legend entry shows.
void ChartScene::setSeriesName(int series, const QString& name)
{
    if (series < 0 || series >= m_model.columns)
        return;
    if (m_bars) {
        m_bars->barSets()[series]->setLabel(name);
        return;
    }
    for (QAbstractSeries* segment : m_lines[static_cast<std::size_t>(series)])
        segment->setName(name);
}

// A new chart starts without a title, so this must be called again after setModel. Without a font
// the present one is kept.
void ChartScene::setChartTitle(const QString& title, const std::optional<QFont>& font)
{
    if (!m_chart)
        return;
    m_chart->setTitle(title);
    if (font)
        m_chart->setTitleFont(*font);
}

// Puts the full text into the items and leaves shortening and centring to placeOverlays(). With
// two levels, the second label of row 2 is text 2 * 2 + 1 = 5.
void ChartScene::setRowLabel(int row, const ChartLabel& label)
{
    if (row < 0 || row >= m_model.rows)
        return;
    m_model.rowLabels[static_cast<std::size_t>(row)] = label;
    const int levels = m_model.rowLabelLevels;
    for (int level = 0; level < levels; ++level) {
        const auto at = static_cast<std::size_t>(row * levels + level);
        if (at < m_categoryTexts.size())
            m_categoryTexts[at]->setText(level == 0 ? label.level1 : label.level2);
    }
    placeOverlays();
}

QString ChartScene::chartTitle() const
{
    return m_chart ? m_chart->title() : QString();
}

QString ChartScene::horizontalAxisTitle() const
{
    if (!m_chart)
        return {};
    const auto axes = m_chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? QString() : axes.first()->titleText();
}

QString ChartScene::verticalAxisTitle() const
{
    return m_valueAxis ? m_valueAxis->titleText() : QString();
}

// The number of divisions is worked out from range and interval, rounded to a whole number: 0 to
// 50 in steps of 10 gives 5. Without a chart the state keeps its defaults.
ValueAxisState ChartScene::valueAxis() const
{
    ValueAxisState state;
    if (!m_valueAxis)
        return state;
    state.automatic = m_automaticRange;
    state.minimum = m_valueAxis->min();
    state.maximum = m_valueAxis->max();
    const double step = m_valueAxis->tickInterval();
    if (step > 0)
        state.divisions = static_cast<int>(std::lround((state.maximum - state.minimum) / step));
    return state;
}

// Reads the name from the drawn series, so it includes changes made by setSeriesName().
QString ChartScene::seriesName(int series) const
{
    if (series < 0 || series >= m_model.columns)
        return {};
    if (m_bars)
        return m_bars->barSets()[series]->label();
    const auto& segments = m_lines[static_cast<std::size_t>(series)];
    return segments.empty() ? QString() : segments.front()->name();
}

void ChartScene::setAxisTitles(const QString& horizontal, const QString& vertical)
{
    if (!m_chart)
        return;
    for (QAbstractAxis* axis : m_chart->axes(Qt::Horizontal)) {
        axis->setTitleText(horizontal);
        // The category axis is built with its title hidden; an empty text hides it again so that
        // it takes no room.
        axis->setTitleVisible(!horizontal.isEmpty());
    }
    m_valueAxis->setTitleText(vertical);
}

// No range, or one whose maximum is not above its minimum, brings back the automatic scale. The
// change of range moves the value texts through the rangeChanged signal.
void ChartScene::setValueRange(const std::optional<ValueRange>& range)
{
    if (!m_valueAxis)
        return;
    if (!range || range->maximum <= range->minimum) {
        applyAutomaticRange();
        return;
    }
    m_automaticRange = false;
    m_valueAxis->setTickType(QValueAxis::TicksDynamic);
    // Ticks count from the minimum and not from 0: a minimum of 5 with step 10 gives 5, 15, 25. A
    // step of 0 or less leaves the present interval in force.
    m_valueAxis->setTickAnchor(range->minimum);
    if (range->step > 0)
        m_valueAxis->setTickInterval(range->step);
    m_valueAxis->setRange(range->minimum, range->maximum);
}

} // namespace vty::analysis
