/*
 * Shows a ChartScene in a widget and keeps track of the part last clicked. Mouse events first ask
 * the scene which area was hit, then go on to the chart items, whose seriesClicked signal can
 * replace that answer. renderChart uses a scene of its own and needs no widget.
 */
#include "chartpicture.h"

#include <QMouseEvent>
#include <QResizeEvent>

namespace vty::analysis {

ChartPicture::ChartPicture(QWidget* parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("MSChart1"));
    setScene(m_scene.scene());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
    setBackgroundBrush(Qt::white);
    // Series are numbered from 1 in the selection, so series 0 is stored as {5, 1}. A negative
    // index means no series was found and leaves the selection alone.
    connect(&m_scene, &ChartScene::seriesClicked, this, [this](int series) {
        if (series >= 0)
            m_selected = {5, series + 1};
    });
}

void ChartPicture::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    m_scene.setSize(QSizeF(viewport()->size()));
}

void ChartPicture::mousePressEvent(QMouseEvent* event)
{
    // The part under the mouse first; a series hit by the click overrides it.
    m_selected = m_scene.partAt(mapToScene(event->position().toPoint()));
    QGraphicsView::mousePressEvent(event);
}

void ChartPicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_selected = m_scene.partAt(mapToScene(event->position().toPoint()));
    QGraphicsView::mouseDoubleClickEvent(event);
    // Emitted last, so that a receiver asking for selectedPart() already gets a series hit by this
    // double-click.
    emit doubleClicked();
}

QImage renderChart(const ChartModel& model, const QSize& size, const QLocale& locale)
{
    ChartScene scene;
    scene.setModel(model, locale);
    scene.setSize(QSizeF(size));
    return scene.render();
}

} // namespace vty::analysis
