#include "windowmanager.h"

#include "testenv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace vty::test {

namespace {

constexpr int kStartMs = 20000;
constexpr int kChildMs = 180000;

// A property as xprop prints it, on the named display.
QString xprop(const QString& display, const QStringList& what)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xprop"), QStringList{QStringLiteral("-display"), display} + what);
    if (!process.waitForFinished(kStartMs))
        return QStringLiteral("(xprop did not answer)");
    return QString::fromLocal8Bit(process.readAll()).trimmed();
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

WindowManagerDisplay::WindowManagerDisplay(const QSize& screen)
{
    // The server picks a free display number itself and writes it once it
    // takes connections.
    m_server.setProgram(QStringLiteral("Xvfb"));
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
    m_server.start();
    if (!m_server.waitForStarted(kStartMs)) {
        m_failure = QStringLiteral("Xvfb does not start: ") + m_server.errorString();
        return;
    }
    QByteArray number;
    const QDeadlineTimer serverDeadline(kStartMs);
    while (!number.contains('\n') && !serverDeadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
    }
    bool isNumber = false;
    number.trimmed().toInt(&isNumber);
    if (!isNumber) {
        m_failure = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

    // The window manager with its default settings, none of the user's.
    m_home = scratchDir(QStringLiteral("window-manager"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/cache"));
    m_manager.setProcessEnvironment(environment);
    m_manager.setProcessChannelMode(QProcess::MergedChannels);
    m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_manager.waitForStarted(kStartMs)) {
        m_failure = QStringLiteral("openbox does not start: ") + m_manager.errorString();
        return;
    }
    const QDeadlineTimer managerDeadline(kStartMs);
    while (!managerRuns() && !managerDeadline.hasExpired() && m_manager.state() == QProcess::Running)
        QThread::msleep(50);
    if (!managerRuns())
        m_failure = QStringLiteral("openbox does not manage the display: ") + QString::fromLocal8Bit(m_manager.readAll());
}

WindowManagerDisplay::~WindowManagerDisplay()
{
    stop(m_manager);
    stop(m_server);
}

bool WindowManagerDisplay::managerRuns() const
{
    // A running manager names its check window on the root window.
    return xprop(m_display, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}).contains(QLatin1String("window id"));
}

WindowManagerDisplay::ChildRun WindowManagerDisplay::runTest(const QString& test) const
{
    ChildRun run;
    const QString place = scratchDir(QStringLiteral("window-manager-child"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // On a real display the keyboard map is read by libxkbcommon-x11, which
    // copies the X server's atom names with strndup from replies that end
    // without a NUL: the sanitizer's strict string check reads one byte past
    // the name and stops the child before its window opens. Only that check
    // is turned off, and only for this child.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!sanitizer.isEmpty())
        environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer + QStringLiteral(":strict_string_checks=0"));
    environment.insert(QStringLiteral("VANTRY_DATA"), place + QStringLiteral("/user"));
    environment.insert(QStringLiteral("VANTRY_REGISTRY_USER"), place + QStringLiteral("/hkcu.reg"));
    environment.insert(QStringLiteral("VANTRY_REGISTRY_MACHINE"), place + QStringLiteral("/hklm.reg"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    if (!child.waitForFinished(kChildMs)) {
        stop(child);
        run.output = QStringLiteral("(the child did not end)\n");
    }
    run.output += QString::fromLocal8Bit(child.readAll());
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    const QString mark = QStringLiteral("told: ");
    for (const QString& line : run.output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(mark))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            run.told.insert(line.mid(mark.size(), equals - mark.size()), line.mid(equals + 1));
    }
    return run;
}

void tellParent(const QString& name, const QString& value)
{
    std::printf("told: %s=%s\n", qPrintable(name), qPrintable(value));
    std::fflush(stdout);
}

bool waitForFrame(QWindow& window, int timeoutMs)
{
    if (!QTest::qWaitForWindowExposed(&window, timeoutMs))
        return false;
    const bool framed = QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, timeoutMs);
    // The manager may still move the window once after framing it.
    QTest::qWait(300);
    return framed;
}

QString frameText(const QWindow& window)
{
    const QRect frame = window.frameGeometry();
    return QStringLiteral("%1 %2 %3 %4").arg(frame.left()).arg(frame.top()).arg(frame.width()).arg(frame.height());
}

QString windowProperty(const QWindow& window, const QString& property)
{
    return xprop(qEnvironmentVariable("DISPLAY"), {QStringLiteral("-id"), QString::number(window.winId()), property});
}

} // namespace vty::test
