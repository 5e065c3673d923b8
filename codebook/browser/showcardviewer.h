#pragma once
// The picture viewer of a pane's attachment area as arithmetic, in twips of
// the viewer: zoom by the slider, pan by dragging, reset by a double click,
// and the rectangle the picture is painted into. Zoom and pan belong to the
// pane: they stay as they are across variables and tabs.
#include <QImage>
#include <QSizeF>

namespace vty::browser {

inline constexpr double kStartZoom = 0.5;
inline constexpr int kSliderMinimum = 100;
inline constexpr int kSliderMaximum = 4000;
inline constexpr int kSliderSmallStep = 100;
inline constexpr int kSliderLargeStep = 500;

struct PictureRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// What the painter places the picture by.
struct PictureFrame {
    bool explanationVisible = false;
    double explanationWidth = 0; // twips
    bool graphTab = false;
    double titleHeight = 0;      // twips, the pane's title label
    double tabHeight = 295;      // twips
    // The room a stored chart has at its home position: from there to the
    // slider and to the area's bottom (twips; 0: no limit).
    double roomWidth = 0;
    double roomHeight = 0;

    // The picture's home position, unpanned (twips): beside the explanation,
    // below the tab strip and a chart's title.
    double homeLeft() const { return explanationVisible ? explanationWidth + 300 : 0; }
    double homeTop() const { return (graphTab ? titleHeight + 40 : 0) + tabHeight; }
};

// How a stored chart shares its area with its explanation (twips). The
// explanation stands left of the chart, at the left edge and centred in
// height, as the analysis window shows them; where that leaves the chart
// less room than the whole width above the explanation would (a narrow
// pane and a long explanation), the explanation goes below the chart, at
// the area's bottom, and the chart takes the width.
struct ChartArea {
    double width = 0;         // the area without the zoom slider
    double height = 0;
    double top = 0;           // the chart's home top (below the tabs and its title)
    bool explanationVisible = false;
    double explanationWidth = 0;
    double explanationHeight = 0;
};
struct ChartPlaces {
    bool explanationBelow = false;
    double explanationLeft = 200;
    double explanationTop = 0;
    // What the picture is placed by (PictureFrame's explanation and room).
    bool besideExplanation = false;
    double roomWidth = 0;
    double roomHeight = 0;
};
inline constexpr double kExplanationLeft = 200;
inline constexpr double kExplanationGap = 100;
ChartPlaces chartPlaces(const QSizeF& natural, const ChartArea& area);

class ShowCardViewer {
public:
    // "serving": the viewer's tag text is not empty (a show card, a table or
    // a graph is shown).
    void setServing(bool serving) { m_serving = serving; }
    bool serving() const { return m_serving; }

    double zoom() const { return m_zoom; }
    double panX() const { return m_panX; }
    double panY() const { return m_panY; }
    bool dragging() const { return m_dragging; }
    // The slider's value for the zoom (the layout sets the slider from it).
    int sliderValue() const;

    // The slider was moved: the zoom follows its value whatever the viewer
    // serves; true when the picture is to be painted again.
    bool sliderMoved(int value);
    // A button pressed at (x, y): starts a drag while the viewer serves.
    bool press(double x, double y);
    // The pointer moved: while dragging the picture follows, without limit;
    // true when it is to be painted again.
    bool move(double x, double y);
    // A button released: the drag ends, whatever the viewer serves.
    void release() { m_dragging = false; }
    // A double click: back to the start, while the viewer serves; true when
    // it is to be painted again (the slider then shows sliderValue()).
    bool reset();

    // Where the picture is painted. A stored chart (the graph tab) is
    // scaled to its room at the start zoom, larger or smaller, keeping its
    // proportions; the zoom then scales from that size.
    PictureRect pictureRect(const QImage& picture, const PictureFrame& frame) const;

private:
    double m_zoom = kStartZoom;
    double m_panX = 0;
    double m_panY = 0;
    double m_anchorX = 0;
    double m_anchorY = 0;
    bool m_dragging = false;
    bool m_serving = false;
};

// The natural size of a picture in hundredths of a millimetre, by its own
// resolution (96 dots per inch when it names none).
QSizeF naturalSizeHimetric(const QImage& picture);

} // namespace vty::browser
