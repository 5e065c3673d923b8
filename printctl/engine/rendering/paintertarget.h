#pragma once
// The drawing target of a QPainter on a printer, a PDF writer or an image.
// The painter works in device pixels; millimetres are converted with the
// device's resolution.

#include "drawtarget.h"

#include <QFont>
#include <QPainter>
#include <optional>

namespace vty::printctl {

// The font a painter on ‹device› draws a font made from character sizes in
// the device's pixels with (extended labels): the height of its character
// cell (or, negative, of its characters), its average character width.
QFont fontOfLogFont(const LogFont& font, QPaintDevice* device);

// How much wider an extended label of the font ‹faceName› sets a text than
// that font at ‹pointSize› points does: a painter stretches the font until
// its average character is ‹charWidthPoints› wide (whatever the device's
// resolution). A text's width measured in the named font (TextMeasurer)
// times this factor is its width on the label.
double logFontWidthFactor(const QString& faceName, double pointSize, double charWidthPoints);

class PainterTarget final : public DrawTarget {
public:
    explicit PainterTarget(QPainter& painter);

    DeviceMetrics metrics() const override { return m_metrics; }

    void setDrawStyle(qint32 style) override { m_drawStyle = style; }
    void setDrawWidth(qint32 pixels) override { m_drawWidth = pixels; }
    void setFillStyle(qint32 style) override { m_fillStyle = style; }
    void setFillColor(qint32 color) override { m_fillColor = color; }
    void setForeColor(qint32 color) override { m_foreColor = color; }
    void setFont(const TargetFont& font) override;

    void line(QPointF from, QPointF to, qint32 color) override;
    void box(QPointF from, QPointF to, qint32 color) override;
    void point(QPointF at, qint32 color) override;
    void paintPicture(const QImage& picture, const QRectF& rect) override;

    double scaleX(double mm) const override { return mm * m_pixelsPerMmX; }
    double scaleY(double mm) const override { return mm * m_pixelsPerMmY; }

    void drawText(const QString& text, const QRect& pixels, qint32 format) override;
    void selectLogFont(const LogFont& font) override;
    void restoreFont() override { m_logFont.reset(); }

private:
    QPointF toPixels(QPointF mm) const { return {scaleX(mm.x()), scaleY(mm.y())}; }
    QPen pen(qint32 color) const;
    QBrush brush() const;

    QPainter& m_painter;
    DeviceMetrics m_metrics;
    double m_pixelsPerMmX;
    double m_pixelsPerMmY;
    qint32 m_drawStyle = kDrawSolid;
    qint32 m_drawWidth = 1;
    qint32 m_fillStyle = kFillTransparent;
    qint32 m_fillColor = 0;
    qint32 m_foreColor = 0;
    QFont m_font;
    std::optional<QFont> m_logFont;
    qint32 m_logFontAngle = 0;
};

} // namespace vty::printctl
