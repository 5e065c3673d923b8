// The program's display of a Jet conversion: the shared progress window.
#include "jetfiles.h"

#include "progresssink.h"
#include "smalldialogs.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace vty::services {

namespace {

// The conversion's count in the progress window (progressWindow).
class ProgressWindowSink final : public vty::jet::ProgressSink {
public:
    explicit ProgressWindowSink(QString jetPath) : m_jetPath(std::move(jetPath)) {}
    ~ProgressWindowSink() override
    {
        // The window is shared, so it is unloaded only by a sink that showed it. This also runs
        // when a conversion ends by an exception.
        if (m_shown)
            unloadProcessWindow();
    }
    void progress(const vty::jet::ConversionProgress& state) override
    {
        frmProcess& window = processWindow();
        // Shown at the first report, not in the constructor, so a resolve that reports nothing
        // opens no window.
        if (!m_shown) {
            window.setCancellable(true);
            window.show();
            m_shown = true;
        }
        const JetProgressDisplay display = describeJetProgress(m_jetPath, state.tablesDone, state.tablesTotal,
                                                               state.rowsDone, state.rowsTotal);
        window.lblStatus()->setText(display.text);
        // Range before value: the bar ignores a value outside its range, so 125 would be lost
        // while the maximum is still 12.
        window.pgbProgress()->setRange(0, display.maximum);
        window.pgbProgress()->setValue(display.value);
        QApplication::processEvents();
    }
    bool cancelled() const override
    {
        // Before the first report there is no button to press, and the shared window is left
        // untouched.
        if (!m_shown)
            return false;
        QApplication::processEvents(); // a press of Cancel arrives here
        return processWindow().cancelPressed();
    }

private:
    QString m_jetPath;
    bool m_shown = false;
};

} // namespace

JetProgressFactory progressWindow()
{
    return [](const QString& jetPath) { return std::make_unique<ProgressWindowSink>(jetPath); };
}

} // namespace vty::services
