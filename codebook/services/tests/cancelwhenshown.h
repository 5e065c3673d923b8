#pragma once
// Cancel pressed in the progress window as a user presses it: once the
// window shows, where its Cancel button shows. Notes what the window said
// and whether it kept the other windows from input. And the wait for the
// window to go. Other modules' tests
// include it by its path.
#include "hangguard.h"
#include "smalldialogs.h"
#include "userclick.h"
#include "whenshown.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vty::services::test {

struct SeenProgress {
    QString text;
    QString toolTip;
    bool modal = false;
    bool textStandsWhole = false; // measured in the label as it shows it
};

// Whether a label's text stands whole in it: measured with the label's
// font, set as the label sets it (its alignment, wrapped where it wraps),
// no line wider and no more lines than the label's contents hold.
inline bool textStandsWholeIn(const QLabel& label)
{
    const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect room = label.contentsRect();
    return room.contains(QFontMetrics(label.font()).boundingRect(room, flags, label.text()));
}

// What the progress window shows now.
inline SeenProgress seenIn(const frmProcess& progress)
{
    return {progress.lblStatus()->text(), progress.lblStatus()->toolTip(), progress.isModal(),
            textStandsWholeIn(*progress.lblStatus())};
}

// Lets events run until the progress window has gone (bounded only by the
// guard against a window that never goes).
inline bool progressWindowGoes()
{
    return vty::test::eventually([] { return !processWindow().isVisible(); });
}

// Arms the press for the next progress window, which surely shows while the
// test runs (or only maybe); `seen` must outlive it.
inline void pressCancelWhenShown(SeenProgress& seen, vty::test::Shows shows = vty::test::Shows::Surely)
{
    vty::test::whenShown(
        QStringLiteral("frmProcess"),
        [&seen](QWidget* shown) {
            auto* progress = qobject_cast<frmProcess*>(shown);
            ASSERT_TRUE(progress);
            seen = seenIn(*progress);
            vty::test::clickWhereShown(progress->cmdCancel());
        },
        shows);
}

} // namespace vty::services::test
