// The report program ends when its last window closes: here its window is
// closed with the window manager's close button while the report dialog is
// open, and the dialog is then left with Exit.
#include "frmreport.h"
#include "frmsplash.h"
#include "hangguard.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vty::reportapp;

namespace {

// The program's run as main() runs it, with the steps done inside its event
// loop. The exit code is 0 when the program ended by itself; a program
// still running without a window is ended by the guard against a hang (99).
int runProgram(const std::function<void()>& steps)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    QTimer::singleShot(0, qApp, [steps, &guard] {
        steps();
        guard.start(vty::test::kHangGuardMilliseconds);
    });
    return QApplication::exec();
}

} // namespace

TEST(ReportProgramShutdown, ClosingTheLastWindowEndsTheProgram)
{
    frmSplash window;
    window.show();
    QPointer<vty::printctl::frmReport> dialog;
    const int code = runProgram([&] {
        window.cmdLanguage_Click();
        dialog = vty::printctl::frmReport::loaded();
        if (!dialog || !dialog->isVisible() || !window.windowHandle())
            return;
        // The window manager's close button: the platform window passes the
        // close on as the window system's event.
        window.windowHandle()->close();
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(dialog->isVisible()) << "the report dialog stays open";
        auto* exit = dialog->findChild<QPushButton*>(QStringLiteral("cmdExit"));
        ASSERT_TRUE(exit);
        exit->click();
    });
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()) << "the report dialog was shown and left";
    EXPECT_EQ(code, 0) << vty::test::hangMessage(QStringLiteral("The program still ran without a window"));
}
