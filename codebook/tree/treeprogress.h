#pragma once
// The progress window as the tree edits drive it: a status text and a bar
// whose maximum and value are single-precision numbers. The window itself
// (frmProcess) implements it; tests record what it was told.

#include <QString>

namespace vty::tree {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void show() = 0;     // modeless
    virtual void hide() = 0;
    virtual void repaint() = 0;
    virtual void setStatus(const QString& text) = 0;
    virtual void setMaximum(float max) = 0;
    virtual void setValue(float value) = 0;
    virtual float maximum() const = 0;
    virtual float value() const = 0;
};

// Forwards to a sink when there is one.
class Progress {
public:
    explicit Progress(ProgressSink* sink) : m_sink(sink) {}
    void show() const { if (m_sink) m_sink->show(); }
    void hide() const { if (m_sink) m_sink->hide(); }
    void repaint() const { if (m_sink) m_sink->repaint(); }
    void status(const QString& text) const { if (m_sink) m_sink->setStatus(text); }
    void maximum(float max) const { if (m_sink) m_sink->setMaximum(max); }
    void value(float v) const { if (m_sink) m_sink->setValue(v); }
    void step() const { if (m_sink) m_sink->setValue(m_sink->value() + 1); }
    void toEnd() const { if (m_sink) m_sink->setValue(m_sink->maximum()); }

private:
    ProgressSink* m_sink;
};

} // namespace vty::tree
