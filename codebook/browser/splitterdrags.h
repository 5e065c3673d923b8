#pragma once
// The five splitters of a browser window: their grab areas where the layout
// puts them, and a drag of one: a grey bar follows the pointer within the
// splitter's limits, and the drop hands its position to the window's layout.
#include <QObject>
#include <array>

class QWidget;

namespace vty::browser {

class ExplorerPartsHost;
class SplitterGrip;
struct BrowserLayout;

class SplitterDrags : public QObject {
    Q_OBJECT
public:
    // Adds the grab areas and drag bars to the window (its children); reads
    // the window's layout, which outlives it.
    SplitterDrags(QWidget& window, const BrowserLayout& layout, ExplorerPartsHost& host);

    // The grab areas where the layout puts them, shown and enabled as it says.
    void place();

private:
    void onPressed(int index);
    void onMoved(int index, double x, double y);
    void onReleased(int index);
    QWidget* dragBar(int index) const { return m_bars[static_cast<size_t>(index - 1)]; }
    // Flags A (splitters 1, 4, 5), B (2), C (3).
    bool& dragging(int index) { return m_dragging[index == 2 ? 1 : index == 3 ? 2 : 0]; }

    const BrowserLayout& m_layout;
    ExplorerPartsHost& m_host;
    std::array<SplitterGrip*, 5> m_grips{};
    std::array<QWidget*, 5> m_bars{};
    std::array<bool, 3> m_dragging{};
};

} // namespace vty::browser
