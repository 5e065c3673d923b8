#pragma once
// Cancel pressed in the progress window as a user presses it: once the
// window shows, where its Cancel button shows. Notes what the window said
// and whether it kept the other windows from input. And the wait for the
// window to go. Other modules' tests
// include it by its path.
#include "smalldialogs.h"
#include "userclick.h"
#include "whenshown.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vty::services::test {

struct SeenProgress {
    QString text;
    bool modal = false;
};

// Lets events run until the progress window has gone (a bound against a
// window that never goes, not a measure of time).
inline bool progressWindowGoes()
{
    const QDeadlineTimer bound(20000);
    while (processWindow().isVisible() && !bound.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !processWindow().isVisible();
}

// Arms the press for the next progress window; `seen` must outlive it.
inline void pressCancelWhenShown(SeenProgress& seen)
{
    vty::test::whenShown(QStringLiteral("frmProcess"), [&seen](QWidget* shown) {
        auto* progress = qobject_cast<frmProcess*>(shown);
        ASSERT_TRUE(progress);
        seen.text = progress->lblStatus()->text();
        seen.modal = progress->isModal();
        vty::test::clickWhereShown(progress->cmdCancel());
    });
}

} // namespace vty::services::test
