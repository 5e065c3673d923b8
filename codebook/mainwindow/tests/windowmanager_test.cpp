// The main window under a real window manager (openbox on a screen of
// 1400 × 900 pixels): its title bar stands on the screen at the first start
// and wherever the stored place would put it off, and the place it stores at
// the end brings the frame back to the same place at the next start.
#undef QT_NO_CAST_FROM_ASCII
#include "fakes.h"
#include "frmmain.h"
#include "windowmanager.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vty::mainwindow;
using namespace vty::mainwindow::test;
using vty::test::frameText;
using vty::test::tellParent;
using vty::test::WindowManagerDisplay;

namespace {

QRect rectFrom(const QString& text)
{
    const QStringList parts = text.split(' ');
    if (parts.size() != 4)
        return {};
    return {parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()};
}

// Starts the window on what the registry holds, waits until the window
// manager has framed it, tells where the frame stands, and ends it as the
// user does, which stores its place.
void startAndTell(FakeServices& services, const QString& name)
{
    frmMain window(services);
    window.show();
    ASSERT_TRUE(vty::test::waitForFrame(*window.windowHandle())) << "the window manager frames the window";
    tellParent(name, frameText(*window.windowHandle()));
    window.close();
}

} // namespace

// Run by the test below on its display, in a process of its own.
TEST(MainWindowUnderAWindowManager, DISABLED_StartsThreeTimes)
{
    FakeServices services;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    tellParent("screen", QString("%1 %2 %3 %4").arg(screen.left()).arg(screen.top()).arg(screen.width()).arg(screen.height()));
    ASSERT_NO_FATAL_FAILURE(startAndTell(services, "first"));
    tellParent("stored", QStringList{services.registry["MainLeft"], services.registry["MainTop"]}.join(' '));
    ASSERT_NO_FATAL_FAILURE(startAndTell(services, "second"));
    // A place that a larger screen left, above and left of this one.
    services.registry["MainLeft"] = "-30000";
    services.registry["MainTop"] = "-4500";
    ASSERT_NO_FATAL_FAILURE(startAndTell(services, "off"));
    EXPECT_TRUE(services.errors.isEmpty()) << services.errors.join('\n').toStdString();
}

TEST(MainWindowUnderAWindowManager, TheTitleBarStandsOnTheScreenAndThePlaceComesBack)
{
    const WindowManagerDisplay display(QSize(1400, 900));
    ASSERT_TRUE(display.failure().isEmpty()) << display.failure().toStdString();
    // The child empties the configuration folder it is given as it starts:
    // this run's stays as it was.
    const QString kept = qEnvironmentVariable("XDG_CONFIG_HOME") + "/kept";
    ASSERT_TRUE(QFile(kept).open(QIODevice::WriteOnly)) << kept.toStdString();
    const auto run = display.runTest("MainWindowUnderAWindowManager.DISABLED_StartsThreeTimes");
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(kept)) << "the run's configuration folder stays";
    const QRect screen = rectFrom(run.told.value("screen"));
    const QRect first = rectFrom(run.told.value("first"));
    const QRect second = rectFrom(run.told.value("second"));
    const QRect off = rectFrom(run.told.value("off"));
    ASSERT_EQ(screen, QRect(0, 0, 1400, 900)) << run.output.toStdString();
    // The first start puts the frame's outer corner at the screen's: the
    // title bar is the top of the screen.
    EXPECT_EQ(first.topLeft(), QPoint(0, 0)) << "first frame: " << run.told.value("first").toStdString();
    EXPECT_EQ(run.told.value("stored").toStdString(), "0 0");
    // The place stored at the end is the frame's: the next start puts it
    // back there, and the size with it.
    EXPECT_EQ(second, first) << "second frame: " << run.told.value("second").toStdString();
    // A stored place off the screen: the frame comes onto it, title bar and all.
    EXPECT_TRUE(screen.contains(off.topLeft())) << "frame: " << run.told.value("off").toStdString();
    EXPECT_EQ(off.size(), first.size());
}
