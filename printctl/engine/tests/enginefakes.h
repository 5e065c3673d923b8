#pragma once
// Stand-ins for the outside of the print engine in its tests: a printer with
// fixed sizes that can refuse settings, a measurer of fixed-width characters,
// a drawing target that records what is drawn, and pagination events that
// collect messages.

#include "document/printerbackend.h"
#include "document/textmeasurer.h"
#include "pagination/paginator.h"
#include "rendering/drawtarget.h"

#include <QStringList>
#include <ostream>
#include <set>

// Test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace vty::printctl::test {

// Cells from rows written as "cell|cell|...": as many columns as the widest
// row has cells, or ‹columns› when given (further cells are left out).
CellArray cellsOfRows(const QStringList& rows, qint32 columns = 0);

// A printer of the known paper codes whose printable area is the paper less
// a fixed unprintable width and height; it can refuse orientations.
class FakePrinter : public PrinterBackend {
public:
    qint32 orientationValue = 1;
    qint32 paperValue = 9;
    qint32 copiesValue = 1;
    QSizeF unprintable{0, 0};
    std::set<qint32> refusedOrientations;
    bool refuseEverything = false;

    qint32 orientation() const override { return orientationValue; }
    qint32 paperSize() const override { return paperValue; }
    qint32 copies() const override { return copiesValue; }
    bool setOrientation(qint32 orientation) override;
    bool setPaperSize(qint32 paperCode) override;
    std::optional<QSizeF> paperSizeMm() const override;
    std::optional<QSizeF> printableSizeMm() const override;
};

// Every character is ‹advance› pixels wide, but CR, LF and tabs take no
// room (as with the printed fonts). Counts the characters it looks at.
class FixedWidthMeasurer : public TextMeasurer {
public:
    explicit FixedWidthMeasurer(double advance = 10) : m_advance(advance) {}
    double textWidth(QStringView text, const MeasureFont& font) const override;
    qsizetype fittingLength(QStringView text, const MeasureFont& font, float width, float factor) const override;

    mutable qint64 examined = 0;

private:
    double m_advance;
};

// Records every call as a line of text; lengths with two decimals.
class RecordingTarget : public DrawTarget {
public:
    explicit RecordingTarget(double pixelsPerMm = 10, DeviceMetrics metrics = {});

    QStringList calls;
    // The calls that contain a text.
    QStringList matching(const QString& needle) const;

    DeviceMetrics metrics() const override { return m_metrics; }
    void beginPage() override;
    void setDrawStyle(qint32 style) override;
    void setDrawWidth(qint32 pixels) override;
    void setFillStyle(qint32 style) override;
    void setFillColor(qint32 color) override;
    void setForeColor(qint32 color) override;
    void setFont(const TargetFont& font) override;
    void line(QPointF from, QPointF to, qint32 color) override;
    void box(QPointF from, QPointF to, qint32 color) override;
    void point(QPointF at, qint32 color) override;
    void paintPicture(const QImage& picture, const QRectF& rect) override;
    double scaleX(double mm) const override { return mm * m_pixelsPerMm; }
    double scaleY(double mm) const override { return mm * m_pixelsPerMm; }
    void drawText(const QString& text, const QRect& pixels, qint32 format) override;
    void selectLogFont(const LogFont& font) override;
    void restoreFont() override;

    // The state at the moment of the last box, as "width style".
    qint32 drawWidth = -1;
    qint32 drawStyle = -1;

private:
    double m_pixelsPerMm;
    DeviceMetrics m_metrics;
};

class CollectingEvents : public PaginationEvents {
public:
    QStringList messages;
    std::vector<qint32> pagesOpened;
    // Abort when asked for the n-th time (0: never).
    int abortAtPoll = 0;
    int polls = 0;

    void pageOpened(qint32 page) override { pagesOpened.push_back(page); }
    void showMessage(const QString& text) override { messages << text; }
    bool abortRequested() override { return abortAtPoll > 0 && ++polls >= abortAtPoll; }
};

// Two decimals, as the dumps write lengths.
QString mm(double value);

} // namespace vty::printctl::test
