/*
 * Turns slider and pointer input into a zoom and a pan, and combines these with a picture's
 * natural size into the rectangle to paint. A drag runs through press, move and release, and move
 * does nothing without a press that was taken. For a stored chart, chartPlaces works out the room
 * that pictureRect then takes through its frame.
 */
#include "showcardviewer.h"

#include <algorithm>
#include <cmath>

namespace vty::browser {

namespace {

constexpr double kHimetricPerInch = 2540;
constexpr double kDefaultDpi = 96;
constexpr double kMetresPerInch = 0.0254;

// A resolution of 0 or less counts as none, which also keeps the divisor in naturalSizeHimetric
// positive.
double dotsPerInch(int dotsPerMetre)
{
    return dotsPerMetre > 0 ? dotsPerMetre * kMetresPerInch : kDefaultDpi;
}

} // namespace

int ShowCardViewer::sliderValue() const
{
    return static_cast<int>(std::lround(m_zoom * 1000));
}

bool ShowCardViewer::sliderMoved(int value)
{
    m_zoom = value / 1000.0;
    return m_serving;
}

bool ShowCardViewer::press(double x, double y)
{
    if (!m_serving)
        return false;
    m_dragging = true;
    // The anchor is the pointer less the pan, so the picture doesn't jump when a drag starts. With
    // a pan of 100 and a press at 250 it is 150; a move to 300 then gives a pan of 150.
    m_anchorX = x - m_panX;
    m_anchorY = y - m_panY;
    return true;
}

bool ShowCardViewer::move(double x, double y)
{
    if (!m_dragging)
        return false;
    m_panX = x - m_anchorX;
    m_panY = y - m_anchorY;
    return true;
}

bool ShowCardViewer::reset()
{
    if (!m_serving)
        return false;
    m_panX = 0;
    m_panY = 0;
    m_zoom = kStartZoom;
    return true;
}

PictureRect ShowCardViewer::pictureRect(const QImage& picture, const PictureFrame& frame) const
{
    const QSizeF natural = naturalSizeHimetric(picture);
    PictureRect r;
    r.left = frame.homeLeft() + m_panX;
    r.top = frame.homeTop() + m_panY;
    // At zoom 1 a hundredth of a millimetre becomes a twip.
    double scale = m_zoom;
    // Dividing by kStartZoom makes the chart just fit at the start zoom. A chart of 10000 × 5000
    // in a room of 4000 × 3000 gives min(0.8, 1.2) = 0.8, times zoom 0.5 is 0.4, so it is painted
    // 4000 × 2000.
    if (frame.graphTab && frame.roomWidth > 0 && frame.roomHeight > 0 && !natural.isEmpty())
        scale *= std::min(frame.roomWidth / (kStartZoom * natural.width()), frame.roomHeight / (kStartZoom * natural.height()));
    r.width = scale * natural.width();
    r.height = scale * natural.height();
    return r;
}

ChartPlaces chartPlaces(const QSizeF& natural, const ChartArea& area)
{
    ChartPlaces places;
    const auto positive = [](double v) { return std::max(v, 0.0); };
    const auto scale = [&](double w, double h) {
        return natural.isEmpty() ? 0.0 : std::min(w / natural.width(), h / natural.height());
    };
    places.explanationTop = (area.height - area.explanationHeight) / 2;
    if (!area.explanationVisible) {
        places.roomWidth = positive(area.width);
        places.roomHeight = positive(area.height - area.top);
        return places;
    }
    // Beside: right of the explanation (its width and 300 twips), to the bottom.
    const double besideWidth = positive(area.width - area.explanationWidth - 300);
    const double besideHeight = positive(area.height - area.top);
    // Below it: the whole width, down to the explanation at the bottom.
    const double belowTop = positive(area.height - area.explanationHeight - kExplanationGap);
    const double aboveHeight = positive(belowTop - kExplanationGap - area.top);
    // Only a strictly larger chart moves the explanation below; a tie, or an empty picture with
    // scale 0 on both sides, leaves it beside.
    if (scale(area.width, aboveHeight) > scale(besideWidth, besideHeight)) {
        places.explanationBelow = true;
        places.explanationTop = belowTop;
        places.roomWidth = positive(area.width);
        places.roomHeight = aboveHeight;
        return places;
    }
    places.besideExplanation = true;
    places.roomWidth = besideWidth;
    places.roomHeight = besideHeight;
    return places;
}

QSizeF naturalSizeHimetric(const QImage& picture)
{
    // Without this a null picture would give a size of 0 × 0 by way of the division; 192 pixels at
    // 96 dots per inch give 5080.
    if (picture.isNull())
        return {};
    return {std::round(picture.width() * kHimetricPerInch / dotsPerInch(picture.dotsPerMeterX())),
            std::round(picture.height() * kHimetricPerInch / dotsPerInch(picture.dotsPerMeterY()))};
}

} // namespace vty::browser
