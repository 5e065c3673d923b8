#include "statementprogress.h"

#include "dao.h"
#include "smalldialogs.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <optional>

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
        if (m_shown && (m_window != &window || !window.isVisible() || !window.isCancellable())) {
            // The window went before its hide came (the work hid it, or
            // unloaded it, and may show a window of its own meanwhile): this
            // statement shows it anew.
            m_shown = false;
            m_borrowed.reset();
        }
        if (!m_shown) {
            if (window.isVisible() && !window.isCancellable()) {
                if (!vty::dao::WaitingWrite::isOpen())
                    return keepOthersWindow(window);
                borrow(window);
            } else if (!window.isVisible()) {
                showCancellable(window);
            }
        }
        if (m_shown) {
            const std::optional<QString> file = vty::dao::fileWaitedFor();
            m_text = file ? lockWaitText(*file, window.statusRoom()) : longStatementText(elapsed);
            window.lblStatus()->setText(m_text);
            window.lblStatus()->setToolTip(file.value_or(QString()));
        }
        m_lastLook.start();
        scheduleHide();
        m_looking = true;
        QApplication::processEvents(); // a press of Cancel arrives here
        m_looking = false;
        return !window.cancelPressed();
    }

private:
    // What a piece of work showed in the window before a statement of it
    // took the window over.
    struct WorkShown {
        QString status;
        int minimum = 0;
        int maximum = 0;
        int value = 0;
        QPointer<QWidget> modal; // the modal window in force then
    };

    void showCancellable(frmProcess& window)
    {
        window.setCancellable(true);
        window.pgbProgress()->setRange(0, 0); // busy: the end is not known
        window.show();
        m_shown = true;
        m_window = &window;
        vty::ui::MousePointer::setDefault();
    }

    // Another piece of work shows the window without Cancel (a tree edit):
    // its window stays as it is, the statement goes on.
    bool keepOthersWindow(frmProcess&)
    {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }

    // A write the user waits for, in a piece of work that shows the window
    // without Cancel (a tree edit), waits as every other long statement: the
    // window offers Cancel and keeps the other windows from input while the
    // statement runs, and shows the work's own state again afterwards.
    void borrow(frmProcess& window)
    {
        const QProgressBar* bar = window.pgbProgress();
        window.hide(); // a shown window takes a new modality only when shown anew
        m_borrowed = WorkShown{window.lblStatus()->text(), bar->minimum(), bar->maximum(), bar->value(),
                               QApplication::activeModalWidget()};
        showCancellable(window);
    }

    // The work's own state, where the work has not set a newer one since.
    void giveBack(frmProcess& window, bool shown)
    {
        const WorkShown work = *m_borrowed;
        m_borrowed.reset();
        if (window.lblStatus()->text() == m_text) {
            window.lblStatus()->setText(work.status);
            window.lblStatus()->setToolTip({});
        }
        QProgressBar* bar = window.pgbProgress();
        if (bar->minimum() == 0 && bar->maximum() == 0) {
            bar->setRange(work.minimum, work.maximum);
            bar->setValue(work.value);
        }
        // Shown again for the work going on, unless the work hid it or
        // what ended the statement stands open meanwhile (its message box,
        // which the window would cover).
        if (shown && QApplication::activeModalWidget() == work.modal.data())
            window.show();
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
        if (m_window != &window) {
            // Unloaded meanwhile: the window on screen now is not this
            // statement's.
            m_borrowed.reset();
            return;
        }
        const bool shown = window.isVisible();
        window.hide();
        window.setCancellable(false);
        window.lblStatus()->setToolTip({}); // the wait's file, for the next work
        if (m_borrowed)
            giveBack(window, shown);
    }

    bool m_shown = false;
    QPointer<frmProcess> m_window; // the window this handler showed
    bool m_hideScheduled = false;
    bool m_looking = false; // the handler lets events run while the statement runs
    QElapsedTimer m_lastLook;
    QString m_text; // the window's text for the statement
    std::optional<WorkShown> m_borrowed;
};

} // namespace

QString longStatementText(qint64 elapsedMilliseconds)
{
    const qint64 seconds = elapsedMilliseconds / 1000;
    if (seconds == 1)
        return GetText(QStringLiteral("Die Abfrage läuft seit 1 Sekunde..."));
    return GetText(QStringLiteral("Die Abfrage läuft seit %1 Sekunden...")).arg(seconds);
}

namespace {

QString lockWaitSentence()
{
    return GetText(QStringLiteral("Ein anderes Programm verwendet gerade die Datei %1. Es wird gewartet, bis sie frei ist..."));
}

} // namespace

QString lockWaitText(const QString& file) { return lockWaitSentence().arg(file); }

QString lockWaitText(const QString& file, const vty::ui::TextRoom& room)
{
    return vty::ui::textWithFittedPath(lockWaitSentence(), file, room);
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
