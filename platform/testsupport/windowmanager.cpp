#include "windowmanager.h"

#include "hangguard.h"
#include "testenv.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace vty::test {

namespace {

// A property as xprop prints it, on the named display.
QString xprop(const QString& display, const QStringList& what)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xprop"), QStringList{QStringLiteral("-display"), display} + what);
    if (!finishes(process))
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
    if (!m_server.waitForStarted(kHangGuardMilliseconds)) {
        m_failure = QStringLiteral("Xvfb does not start: ") + m_server.errorString();
        return;
    }
    QByteArray number;
    const QDeadlineTimer serverDeadline(kHangGuard);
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
    if (!m_manager.waitForStarted(kHangGuardMilliseconds)) {
        m_failure = QStringLiteral("openbox does not start: ") + m_manager.errorString();
        return;
    }
    const QDeadlineTimer managerDeadline(kHangGuard);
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
    QProcessEnvironment environment = testProgramEnvironment(scratchDir(QStringLiteral("window-manager-child")));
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
    QProcess child;
    child.setProcessEnvironment(environment);
    ChildRun run;
    static_cast<TestProgramRun&>(run) = runToEnd(
        child, QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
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

namespace {

// A round trip through the window manager: the manager is asked to take a
// state from the window that no window has (_NET_WM_STATE, "remove"), which
// changes nothing, and openbox answers every such request by setting the
// window's states anew. It handles what it is sent in order, so once its
// answer has come, every request of this program before the question (a
// move Qt asked for) has been handled, and the configure events that came
// of it have been delivered before the answer.
class ManagerRoundTrip final : public QAbstractNativeEventFilter {
public:
    explicit ManagerRoundTrip(const QWindow& window) : m_window(static_cast<xcb_window_t>(window.winId()))
    {
        if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            m_connection = x11->connection();
        if (!m_connection)
            return;
        m_states = atom("_NET_WM_STATE");
        m_noState = atom("_VANTRY_NO_STATE");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ManagerRoundTrip() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    // Asks and waits for the answer; false where there is no X connection
    // or no answer before the guard against a hang.
    bool go()
    {
        if (!m_connection || m_states == XCB_ATOM_NONE || m_noState == XCB_ATOM_NONE)
            return false;
        m_answered = false;
        xcb_client_message_event_t question{};
        question.response_type = XCB_CLIENT_MESSAGE;
        question.format = 32;
        question.window = m_window;
        question.type = m_states;
        question.data.data32[0] = 0; // remove
        question.data.data32[1] = m_noState;
        question.data.data32[3] = 1; // asked by an application
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_send_event(m_connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&question));
        xcb_flush(m_connection);
        if (!eventually([this] { return m_answered; }))
            return false;
        QCoreApplication::processEvents(); // what the events before the answer told the window
        return true;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
            if (change->window == m_window && change->atom == m_states)
                m_answered = true;
        }
        return false;
    }

private:
    xcb_atom_t atom(const char* name) const
    {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window;
    xcb_atom_t m_states = XCB_ATOM_NONE;
    xcb_atom_t m_noState = XCB_ATOM_NONE;
    bool m_answered = false;
};

} // namespace

bool waitForFrame(QWindow& window)
{
    if (!QTest::qWaitForWindowExposed(&window, kHangGuardMilliseconds))
        return false;
    if (!eventually([&] { return window.frameGeometry() != window.geometry(); }))
        return false;
    // The manager may still move the window after framing it (where Qt asks
    // it to, once the frame is known): the frame stands where a round trip
    // through the manager moves it no more.
    ManagerRoundTrip roundTrip(window);
    for (QRect before; before != window.frameGeometry();) {
        before = window.frameGeometry();
        if (!roundTrip.go())
            return false;
    }
    return true;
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
