#pragma once
// The grab area of a browser window splitter: a strip with a sizing pointer
// that reports presses, moves and releases of any mouse button, with the
// position in twips relative to itself.
#include <QWidget>

namespace vty::browser {

class SplitterGrip : public QWidget {
    Q_OBJECT
public:
    SplitterGrip(int index, QWidget* parent);
    int index() const { return m_index; }

signals:
    void pressed(int index);
    void moved(int index, double xTwips, double yTwips);
    void released(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index;
};

} // namespace vty::browser
