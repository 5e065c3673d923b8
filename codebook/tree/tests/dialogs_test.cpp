// The position list and the two dialogs of the tree edits.

#include "ctrlprops.h"
#include "frmedit.h"
#include "frmposition.h"
#include "positionlist.h"
#include "programinfo.h"
#include "scriptedmessageservice.h"
#include "syssettings.h"
#include "texttable.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vty::tree;

namespace {
// Checks the ordering list on its own, then the two dialogs by clicking their buttons, and finally
// their geometry. A list of three entries goes in through setEntries, the arrows reorder it, and
// the apply callback receives the new order when OK is clicked. The text dialog runs modally
// inside edit(), so its tests queue their clicks before they call it. The layout is checked both
// as a calculation in twips and in pixels on a shown dialog.
PositionList threeEntries(int selected)
{
    PositionList list;
    list.add(QStringLiteral("a"), 10);
    list.add(QStringLiteral("b"), 20);
    list.add(QStringLiteral("c"), 30);
    list.select(selected);
    return list;
}

// Reduces the list to its data values in list order, so that one comparison shows both the order
// and that the values moved along with their entries.
std::vector<qint64> data(const PositionList& list)
{
    std::vector<qint64> values;
    for (const auto& e : list.entries())
        values.push_back(e.data);
    return values;
}
} // namespace

// The selection follows the moved entry: from 10, 20, 30 with 30 selected, two moves up give 30,
// 10, 20 with row 0 selected. Selecting row 1 (10) and moving it down gives 30, 20, 10. With -1
// nothing is selected, and both moves report false.
TEST(PositionList, MovesKeepTheDataAndTheSelectionWithTheEntry)
{
    PositionList list = threeEntries(2);
    EXPECT_TRUE(list.moveUp());
    EXPECT_EQ(list.selected(), 1);
    EXPECT_TRUE(list.moveUp());
    EXPECT_FALSE(list.moveUp()); // the first entry cannot move up
    EXPECT_EQ(data(list), (std::vector<qint64>{30, 10, 20}));
    EXPECT_EQ(list.entries()[0].text, QStringLiteral("c"));
    list.select(1);
    EXPECT_TRUE(list.moveDown());
    EXPECT_FALSE(list.moveDown()); // the last entry cannot move down
    EXPECT_EQ(data(list), (std::vector<qint64>{30, 20, 10}));
    list.select(-1);
    EXPECT_FALSE(list.moveUp());
    EXPECT_FALSE(list.moveDown());
}

// Entry a (10) starts in row 0 and goes down twice, which makes the order b, c, a, or 20, 30, 10
// as data.
TEST(PositionDialog, ArrowsMoveTheSelectedEntryAndOkHandsOverTheNewOrder)
{
    frmPosition dialog;
    dialog.setEntries(threeEntries(0));
    EXPECT_EQ(dialog.cmdUp()->autoRepeatDelay(), frmPosition::kRepeatDelayMs);
    dialog.cmdDown()->click();
    dialog.cmdDown()->click();
    EXPECT_EQ(dialog.lstList()->currentRow(), 2);
    EXPECT_EQ(dialog.lstList()->item(2)->text(), QStringLiteral("a"));
    std::vector<qint64> applied;
    // The callback stands in for writing the order to a database; its true tells the dialog that
    // the order was taken.
    dialog.setApply([&](const PositionList& list) {
        applied = data(list);
        return true;
    });
    // Cancel comes before OK because applied is still empty then, so a callback on Cancel would
    // show. The dialog object outlives the click and keeps its order for OK.
    dialog.cmdCancel()->click();
    EXPECT_TRUE(applied.empty()); // Cancel writes nothing
    dialog.cmdOK()->click();
    EXPECT_EQ(applied, (std::vector<qint64>{20, 30, 10}));
}

TEST(TextEditDialog, OkHandsOverTheTextAndCancelNothing)
{
    DialogDescriptionEditor editor(nullptr);
    // edit() returns only after the dialog is closed. The timer is therefore set first, and it
    // fires in the dialog's own event loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<frmEdit*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Beschreibung eingeben für 'X'"));
        EXPECT_EQ(dialog->txtText()->toPlainText(), QStringLiteral("alt"));
        dialog->txtText()->setPlainText(QString());
        dialog->cmdOK()->click();
    });
    // An emptied text confirmed with OK is a value, the empty string, while Cancel gives nullopt.
    // Callers can thus tell clearing a text from leaving it alone.
    EXPECT_EQ(editor.edit(QStringLiteral("Beschreibung eingeben für 'X'"), QStringLiteral("alt"), {}), std::optional<QString>(QString()));
    QTimer::singleShot(0, [] { qobject_cast<frmEdit*>(QApplication::activeModalWidget())->cmdCancel()->click(); });
    EXPECT_EQ(editor.edit(QStringLiteral("c"), QStringLiteral("text"), {}), std::nullopt);
    // Closing the window without any button counts as Cancel.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(editor.edit(QStringLiteral("c"), QStringLiteral("text"), {}), std::nullopt);
}

// The dialogs are built anew in each round, after the language is set, so that each pair takes its
// texts in that language.
TEST(TreeDialogs, TakeTheirTextsInTheStoredLanguage)
{
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped{boxes};
    const QString vy = vty::services::resourceFolder() + QStringLiteral("/Vy.mdb");
    for (int language : {0, 1}) {
        vty::services::SetLanguage(vty::ui::fromUiCode(language));
        frmEdit edit;
        frmPosition position;
        EXPECT_EQ(edit.cmdCancel()->text(), language == 0 ? QStringLiteral("&Abbrechen") : QStringLiteral("&Cancel"));
        EXPECT_EQ(position.findChild<QPushButton*>(QStringLiteral("cmd_Cancel"))->text(),
                  language == 0 ? QStringLiteral("&Abbrechen") : QStringLiteral("&Cancel"));
        EXPECT_EQ(edit.windowTitle(), language == 0 ? QStringLiteral("Bearbeiten") : QStringLiteral("Edit"));
        EXPECT_TRUE(vty::services::missingControlTexts(&edit, vy).isEmpty());
        EXPECT_TRUE(vty::services::missingControlTexts(&position, vy).isEmpty());
    }
    // The language outlasts this test, so it is set back to German for whatever runs next.
    vty::services::SetLanguage(vty::ui::Language::German);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// The numbers follow from the client size: 9675 - 100 = 9575 for the text width, 5970 - 500 = 5470
// for its height, 9675 - 1350 = 8325 for OK. At a height of 400 the text would get 400 - 500 =
// -100, so it is not placed.
TEST(TextEditDialog, LayoutInTwips)
{
    const frmEdit::Layout l = frmEdit::layoutFor(9675, 5970);
    EXPECT_EQ(l.textWidth, 9575);
    EXPECT_EQ(l.textHeight, 5470);
    EXPECT_EQ(l.okLeft, 8325);
    EXPECT_EQ(l.cancelLeft, 6925);
    EXPECT_EQ(l.buttonTop, 5570);
    EXPECT_FALSE(frmEdit::layoutFor(9675, 400).placeText);
}

namespace {

// Where a control ends on the screen: its first pixel column or row past it.
int rightOf(const QWidget* w) { return w->x() + w->width(); }
int bottomOf(const QWidget* w) { return w->y() + w->height(); }

// Shows the dialog at ‹size›; the size in words, for the failure messages.
std::string shownAt(QDialog& dialog, const QSize& size)
{
    dialog.resize(size);
    dialog.show();
    // The resize and show events have to be handled before positions are read, or the controls
    // would still stand where they were before.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.size(), size);
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

} // namespace

// A pixel is 15 twips here: 5655 / 15 = 377 and 6210 / 15 = 414. A height of 415 pixels is 6225
// twips with a half of 3112.5, where rounding each arrow button separately could leave a gap or an
// overlap of one pixel.
TEST(PositionDialog, ControlsThatMeetInTwipsMeetOnTheScreen)
{
    // The designed size (5655 × 6210 twips) and sizes whose half height is a
    // fractional twip (an odd number of pixels high).
    for (const QSize size : {QSize(377, 414), QSize(377, 415), QSize(600, 501), QSize(451, 600)}) {
        frmPosition dialog;
        const std::string at = shownAt(dialog, size);
        // OK's right edge is flush with the list's right edge; Cancel stands
        // beside OK in the same row.
        EXPECT_EQ(rightOf(dialog.cmdOK()), rightOf(dialog.lstList())) << at;
        EXPECT_EQ(dialog.cmdCancel()->y(), dialog.cmdOK()->y()) << at;
        // The arrow buttons meet at half the height, one above the other.
        EXPECT_EQ(bottomOf(dialog.cmdUp()), dialog.cmdDown()->y()) << at;
        EXPECT_EQ(dialog.cmdUp()->x(), dialog.cmdDown()->x()) << at;
        // 50 twips (3 pixels) from the list to the arrows and to the buttons.
        EXPECT_EQ(dialog.cmdUp()->x() - rightOf(dialog.lstList()), 3) << at;
        EXPECT_EQ(dialog.cmdOK()->y() - bottomOf(dialog.lstList()), 3) << at;
    }
}

// The first size is the one of the twips test, 9675 / 15 = 645 by 5970 / 15 = 398. The gap of 50
// twips is 3.33 pixels and comes out as 3.
TEST(TextEditDialog, ButtonsStandFlushRightAndFiftyTwipsBelowTheText)
{
    for (const QSize size : {QSize(645, 398), QSize(500, 301)}) {
        frmEdit dialog;
        const std::string at = shownAt(dialog, size);
        EXPECT_EQ(rightOf(dialog.cmdOK()), size.width()) << at;
        EXPECT_EQ(dialog.cmdOK()->y() - bottomOf(dialog.txtText()), 3) << at;
        EXPECT_EQ(dialog.cmdCancel()->y(), dialog.cmdOK()->y()) << at;
    }
}
