// Message boxes belong to a window that outlives them: never to a progress
// window, which the work that shows it deletes when it ends, whatever box is
// open then (a box it owned would be freed under the code waiting for it).
#include "boxowner.h"
#include "boxwindows.h"
#include "qtmessageservice.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vty::ui;

TEST(BoxOwner, ABoxOutlivesTheProgressWindowThatWasActive)
{
    QMainWindow main;
    main.show();
    // A progress window that its work deletes while the error box is open.
    QPointer<QDialog> progress = new QDialog;
    markTransientWindow(*progress);
    progress->show();
    QApplication::setActiveWindow(progress);
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<MessageBoxWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), &main);
        delete progress.data();
        ASSERT_TRUE(box->isVisible());
        box->button(vbIgnore)->click();
    });
    QtMessageService service;
    const auto request = MessageBoxRequest::fromStyle(QStringLiteral("3059\r\nOperation canceled by user."),
                                                      vbAbortRetryIgnore, QStringLiteral("Fehler"));
    EXPECT_EQ(service.showMessage(request), vbIgnore);
    EXPECT_TRUE(progress.isNull());
}

TEST(BoxOwner, IsTheActiveWindowUnlessItIsTransient)
{
    EXPECT_EQ(boxOwner(), nullptr); // nothing shown
    QMainWindow main;
    QWidget other;
    QDialog progress(&other);
    markTransientWindow(progress);
    EXPECT_TRUE(isTransientWindow(&progress));
    EXPECT_FALSE(isTransientWindow(&other));
    main.show();
    other.show();
    progress.show();
    QApplication::setActiveWindow(&other);
    EXPECT_EQ(boxOwner(), &other);
    QApplication::setActiveWindow(&progress);
    EXPECT_EQ(boxOwner(), &other); // the window the progress window belongs to
    progress.setParent(nullptr, progress.windowFlags());
    progress.show();
    QApplication::setActiveWindow(&progress);
    EXPECT_EQ(boxOwner(), &main); // none: the main window
}
