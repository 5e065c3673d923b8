#include "statementprogress.h"

#include "dao.h"
#include "smalldialogs.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace vty::services {

namespace {

// How long after the last look the window goes again: the handler is only
// called while the statement runs, so silence means it has ended.
constexpr int kQuietMilliseconds = 250;

// The progress window while it shows a long statement; hides it again once
// the statement has ended.
class LongStatementWindow {
public:
    bool stillWanted(qint64 elapsed)
    {
        frmProcess& window = processWindow();
        if (!m_shown) {
            if (window.isVisible() && !window.isCancellable())
                return keepOthersWindow(window);
            if (!window.isVisible()) {
                window.setCancellable(true);
                window.pgbProgress()->setRange(0, 0); // busy: the end is not known
                window.show();
                m_shown = true;
                vty::ui::MousePointer::setDefault();
            }
        }
        if (m_shown)
            window.lblStatus()->setText(longStatementText(elapsed));
        m_lastLook.start();
        scheduleHide();
        m_looking = true;
        QApplication::processEvents(); // a press of Cancel arrives here
        m_looking = false;
        return !window.cancelPressed();
    }

private:
    // Another piece of work shows the window without Cancel (a tree edit):
    // its window stays as it is, the statement goes on.
    bool keepOthersWindow(frmProcess&)
    {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }

    void scheduleHide()
    {
        if (m_hideScheduled)
            return;
        m_hideScheduled = true;
        QTimer::singleShot(kQuietMilliseconds, qApp, [this] { hideWhenQuiet(); });
    }

    void hideWhenQuiet()
    {
        m_hideScheduled = false;
        if (!m_shown)
            return;
        // Within a look the statement still runs, or waits for another
        // program's lock, however long the events of this look or the wait
        // since the last one took: the window stays until the statement has
        // ended.
        if (m_looking || (m_lastLook.isValid() && m_lastLook.elapsed() < kQuietMilliseconds)) {
            scheduleHide();
            return;
        }
        m_shown = false;
        // Hidden, not unloaded: the window is shared, and whatever stands on
        // it while the statement's error is reported (an open box) stays whole.
        frmProcess& window = processWindow();
        window.hide();
        window.setCancellable(false);
    }

    bool m_shown = false;
    bool m_hideScheduled = false;
    bool m_looking = false; // the handler lets events run while the statement runs
    QElapsedTimer m_lastLook;
};

} // namespace

QString longStatementText(qint64 elapsedMilliseconds)
{
    const qint64 seconds = elapsedMilliseconds / 1000;
    if (seconds == 1)
        return GetText(QStringLiteral("Die Abfrage läuft seit 1 Sekunde..."));
    return GetText(QStringLiteral("Die Abfrage läuft seit %1 Sekunden...")).arg(seconds);
}

void installLongStatementHandler()
{
    static LongStatementWindow window;
    vty::dao::DBEngine::instance().setLongStatementHandler([](qint64 elapsed) {
        // Only a statement of the user interface's thread can show a window.
        const QCoreApplication* application = QApplication::instance();
        if (!application || QThread::currentThread() != application->thread())
            return true;
        return window.stillWanted(elapsed);
    });
}

} // namespace vty::services
