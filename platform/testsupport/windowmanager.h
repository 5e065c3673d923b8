#pragma once
// Tests where the frame a window manager puts around a window is the point
// (where the title bar stands, which buttons it shows) run under a real one:
// an X server of their own (Xvfb) on a display number that is free at the
// time, with openbox managing its windows. The test program runs one of its
// own tests, a disabled one run on purpose, as a process of its own on that
// display on Qt's X11 platform, with a user folder, registry and
// configuration folder of its own (testProgramEnvironment, testenv.h);
// that test says what it saw on its standard output (`tellParent`).
#include "testenv.h"

#include <QHash>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QWindow>

namespace vty::test {

class WindowManagerDisplay {
public:
    // Starts the server with one screen of `screen` pixels and the window
    // manager on it, and waits until the manager runs; failure() says
    // what did not start.
    explicit WindowManagerDisplay(const QSize& screen);
    // Ends the window manager and the server.
    ~WindowManagerDisplay();
    WindowManagerDisplay(const WindowManagerDisplay&) = delete;
    WindowManagerDisplay& operator=(const WindowManagerDisplay&) = delete;

    // Empty once both run; else what failed.
    QString failure() const { return m_failure; }
    // The display's name, ":N".
    QString name() const { return m_display; }

    struct ChildRun : TestProgramRun {
        QHash<QString, QString> told; // what the child told, by name
    };
    // Runs the test `test` ("Suite.DISABLED_Name") of this test program on
    // the display and waits for its end.
    ChildRun runTest(const QString& test) const;

private:
    bool managerRuns() const;
    QString m_failure;
    QString m_display;
    QString m_home;
    QProcess m_server;
    QProcess m_manager;
};

// In the child: says a value to the test that started it.
void tellParent(const QString& name, const QString& value);
// In the child: waits until the window manager has framed the window (its
// frame is larger than the window) and moves it no more; false if it never
// is, before the guard against a hang (hangguard.h).
bool waitForFrame(QWindow& window);
// The window's frame as "left top width height", read through Qt.
QString frameText(const QWindow& window);
// A property of a top-level window as the X server holds it (xprop's
// output), such as the actions the window manager allows on it.
QString windowProperty(const QWindow& window, const QString& property);

} // namespace vty::test
