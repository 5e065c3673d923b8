#pragma once
// A drag of a control inside the program, for either mouse button: once a
// control begins a drag, the control under the pointer gets drag-over
// events while the pointer moves and the drop at the release, each with
// the dragged control as source. The mouse is grabbed for the drag, so it
// works alike under X11 and other platforms, and for the right button,
// which the platform's own drag and drop does not carry everywhere.

#include <QCursor>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QWidget;

namespace vty::browser {

struct DropHandlers {
    std::function<void(QWidget* source, QPoint position)> dragOver; // position in the target's coordinates
    std::function<void(QWidget* source, QPoint position)> dragDrop;
};

class ControlDrag : public QObject {
    Q_OBJECT
public:
    static ControlDrag& instance();

    // A control that receives drag-over events and drops (a tree or a list).
    void registerTarget(QWidget* target, DropHandlers handlers);
    void unregisterTarget(QWidget* target);

    // Begins a drag of ‹source›; the drag ends at the next button release
    // (or a cancel), after which ‹ended› runs.
    void begin(QWidget* source, const QCursor& cursor, std::function<void()> ended = {});
    void setCursor(const QCursor& cursor); // the drag icon
    void cancel();

    bool active() const { return !m_source.isNull(); }
    QWidget* source() const { return m_source; }

    // The registered control at a global position: the widget there or the
    // nearest of its parents that is registered.
    QWidget* targetAt(const QPoint& globalPosition) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ControlDrag() = default;
    void finish(const QPoint& globalPosition);

    QPointer<QWidget> m_source;
    std::function<void()> m_ended;
    QHash<QWidget*, DropHandlers> m_targets;
};

} // namespace vty::browser
