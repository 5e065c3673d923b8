#pragma once
// The preview window's arithmetic, without a window: the zoom list and the
// zoom factor, the scroll bars that place the page in the viewport, the
// dragging limits, the layout of the window's parts, the toolbar states,
// the page number of the goto box, the information text and what each key
// does. All lengths are millimetres, as the window measures.

#include <QFlags>
#include <QList>
#include <QLocale>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace vty::printctl {

// ------------------------------------------------------------------ zoom

inline constexpr qint32 kZoomPageWidth = -1; // tag of "page width"
inline constexpr qint32 kZoomWholePage = 0;  // tag of "whole page"

struct ZoomEntry {
    QString text;
    qint32 tag = 0; // the percentage, or one of the two fit tags
    bool operator==(const ZoomEntry&) const = default;
};

// 25% to 200% in steps of 5, then "page width" and "whole page".
QList<ZoomEntry> ZoomEntries(qint32 language);

// The factor of the page picture for a zoom value (tag / 100) in a
// viewport: the value itself, or the fit modes that leave 3 mm on each side.
float PreviewZoomFactor(float zoom, QSizeF pageMm, QSizeF viewportMm);

// ------------------------------------------------------------ scroll bars

inline constexpr int kScrollMaximum = 100;

// One scroll bar and the page's place along it (the page's left or top
// edge, from the viewport's edge).
struct PreviewAxis {
    int maximum = 0;
    int value = 0;
    bool enabled = false;
    float pageStart = 0;
    bool operator==(const PreviewAxis&) const = default;
};

// The bar after the page is shown: at its middle, the page centred; a page
// that leaves 3 mm or more free needs no bar (maximum 0, disabled).
PreviewAxis CentredAxis(float viewportMm, float pageMm);

// Where the page stands for a bar value: at 0 its start is at the middle of
// the viewport, at the maximum its end is.
float PageStartFromValue(int value, int maximum, float pageMm, float viewportMm);

// A dragged page never moves more than half the viewport past an edge.
float ClampPageStart(float start, float pageMm, float viewportMm);

// The bar value that follows a dragged page (rounded, halves to even).
int ValueFromPageStart(float start, int maximum, float pageMm, float viewportMm);

// ----------------------------------------------------------------- layout

struct PreviewLayout {
    QRectF vertical;   // VS
    QRectF horizontal; // HS
    QRectF viewport;   // picContainer
    bool operator==(const PreviewLayout&) const = default;
};

// The parts below the toolbar in a window of that inner size.
PreviewLayout LayoutPreview(float innerWidth, float innerHeight, float toolbarHeight);

// The least outer size of the window, in twips.
inline constexpr int kPreviewMinWidthTwips = 5100;
inline constexpr int kPreviewMinHeightTwips = 4000;

// ------------------------------------------------------------------ pages

struct PreviewNavigation {
    bool first = false;
    bool previous = false;
    bool next = false;
    bool last = false;
    bool operator==(const PreviewNavigation&) const = default;
};

PreviewNavigation NavigationFor(qint32 page, qint32 pageCount);

// The page status: "3 / 12".
QString PreviewStatusText(qint32 page, qint32 pageCount);

// The page the goto box names, or 0 and the message for the user (empty
// when a single page makes a wrong number do nothing).
struct GotoResult {
    qint32 page = 0;
    QString message;
    bool operator==(const GotoResult&) const = default;
};
GotoResult CheckGotoPage(const QString& text, qint32 pageCount, qint32 language);

// ----------------------------------------------------------- information

struct PreviewInfo {
    QString version; // major.minor.revision of the control
    qint32 orientation = 1;
    qint32 pageSize = 9;
    float width = 0;
    float height = 0;
    float printableWidth = 0;
    float printableHeight = 0;
    float pictureWidth = 0; // the page picture, mm
};

// The name of a paper code ("A4"), empty for codes without one.
QString PaperFormatName(qint32 paperCode);

// The six lines of the information box.
QString PreviewInfoText(const PreviewInfo& info, qint32 language, const QLocale& locale);

// --------------------------------------------------------------- keyboard

struct PreviewKeyState {
    bool verticalEnabled = false;
    int verticalValue = 0;
    int verticalMaximum = 0;
    bool horizontalEnabled = false;
    int horizontalValue = 0;
    int horizontalMaximum = 0;
    PreviewNavigation navigation;
};

struct PreviewKeyAction {
    enum Kind {
        None,
        Discard,         // the key goes nowhere (Alt+F4)
        VerticalValue,   // set VS to value
        HorizontalValue, // set HS to value
        First,
        Previous,
        Next,
        Last,
        Print,
        Info,
        Zoom, // select zoom entry value (1-based)
    };
    Kind kind = None;
    int value = 0;
    bool operator==(const PreviewKeyAction&) const = default;
};

// What a key does in the preview (Qt key code and modifiers).
PreviewKeyAction PreviewKeyFor(int key, Qt::KeyboardModifiers modifiers, const PreviewKeyState& state);

} // namespace vty::printctl
