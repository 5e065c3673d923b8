/*
 * Fades a window out by stepping its opacity down in a blocking loop that still handles non-input
 * events, then hides it.
 */
#include "windoweffects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

namespace vty::printctl {

namespace {

bool platformHasTranslucentWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

QList<double> fadeSteps(double from, double to, int steps)
{
    QList<double> opacities;
    for (int i = 1; i <= steps; ++i)
        opacities << (i == steps ? to : from + (to - from) * i / steps);
    return opacities;
}

void fadeOutWindow(QWidget& window, int milliseconds)
{
    if (!window.isVisible() || !platformHasTranslucentWindows())
        return;
    constexpr int kSteps = 10;
    const double start = window.windowOpacity();
    for (const double opacity : fadeSteps(start, 0.0, kSteps)) {
        window.setWindowOpacity(opacity);
        QElapsedTimer step;
        step.start();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The default 150 ms gives each of the 10 steps 15 ms; event handling counts towards it,
        // so 6 ms of events leave 9 ms of sleep.
        const qint64 left = milliseconds / kSteps - step.elapsed();
        if (left > 0)
            QThread::msleep(static_cast<unsigned long>(left));
    }
    // Hidden before the opacity is restored, or the window would flash up again.
    window.hide();
    window.setWindowOpacity(start);
}

} // namespace vty::printctl
