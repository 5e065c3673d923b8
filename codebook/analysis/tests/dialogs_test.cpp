// The two dialogs of the analysis window driven as a user would: the
// missing-values dialog keeps itself open with its message while the boxes
// are wrong, and the statistics choice shows and hands back a mask; both
// with their control texts in German and English.
#include "window/frmdescriptives.h"
#include "window/frmnewcalculation.h"

#include "captioncheck.h"
#include "codebooksession.h"
#include "ctrlprops.h"
#include "programinfo.h"
#include "qstringprint.h"
#include "scriptedmessageservice.h"
#include "texttable.h"
#include "windowsample.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis;

namespace {

// Runs each test once per interface language; the parameter is the language code, 0 for German and
// 1 for English.
class DialogTest : public ::testing::TestWithParam<int> {
protected:
    services::ScopedSession scopedSession;

    void SetUp() override
    {
        services::session().setLanguage(vty::ui::fromUiCode(GetParam()));
        services::LoadTextTable();
        // Number formatting stays German in both runs, so the tests expect a decimal comma even
        // where the captions are English.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // The default locale belongs to the whole process; without this reset it would carry over into
    // the tests that run afterwards.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    bool english() const { return GetParam() == 1; }
    QString say(const char* german, const char* inEnglish) const
    {
        return QString::fromUtf8(english() ? inEnglish : german);
    }
    // Finds the button by its object name and clicks it. The handler runs before click() returns,
    // so tests can check the outcome on the next line without an event loop. A disabled button
    // would ignore the click.
    static void clickOk(QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); }

    // Records the message boxes and answers them from a queue, so none waits for a user. It must
    // be declared before scopedBoxes, which refers to it: members are destroyed in reverse order,
    // so the reference goes first.
    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService scopedBoxes{boxes};
};

} // namespace

TEST_P(DialogTest, MissingValuesDialogShowsTheDefinitionAndChecksTheBoxes)
{
    // The definition has a decimal point, but the third box shows "9,5" because of the German
    // default locale.
    frmNewCalculation dialog(QStringLiteral("5 thru 7, 9.5"));
    EXPECT_TRUE(services::missingControlTexts(&dialog, services::systemTextsPath()).isEmpty());
    EXPECT_EQ(dialog.treatment(1)->text(), say("eine Berechnung mit folgenden Einstellungen:", "a calculation with these settings:"));
    EXPECT_TRUE(dialog.treatment(1)->isChecked());
    // Kind 1 is the range, kind 0 the single values.
    EXPECT_TRUE(dialog.kind(1)->isChecked());
    EXPECT_EQ(dialog.box(0)->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog.box(1)->text(), QStringLiteral("7"));
    EXPECT_EQ(dialog.box(2)->text(), QStringLiteral("9,5"));

    // A range needs both ends: the message names both boxes and nothing is handed back.
    dialog.box(0)->clear();
    clickOk(dialog);
    // Must be an ASSERT: back() on an empty list is undefined.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().back().text, say("Bitte einen gültigen Wert eingeben! 1, 2", "Please enter a valid value! 1, 2"));
    EXPECT_FALSE(dialog.decision());
    // A new QDialog's result is Rejected, so this shows that OK did not close the dialog with
    // success.
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // The third box is optional in a range. Leaving it empty drops the extra value, and the
    // definition becomes "4 thru 7".
    dialog.box(0)->setText(QStringLiteral("4"));
    dialog.box(2)->clear();
    clickOk(dialog);
    ASSERT_TRUE(dialog.decision());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.decision()->userMissing);
    EXPECT_EQ(dialog.decision()->definition, QStringLiteral("4 thru 7"));
}

TEST_P(DialogTest, MissingValuesDialogOpensOnWithoutForNoDefinitionAndWantsASubChoice)
{
    // A variable without missing values: the dialog opens on the
    // calculation without them, its boxes grey, and OK answers at once.
    frmNewCalculation dialog{QString()};
    EXPECT_TRUE(dialog.treatment(0)->isChecked());
    EXPECT_FALSE(dialog.treatment(1)->isChecked());
    EXPECT_FALSE(dialog.box(0)->isEnabled());
    EXPECT_FALSE(dialog.kind(1)->isEnabled());
    clickOk(dialog);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // A decision with an empty definition is still a decision; it differs from the unset one of a
    // dialog that was not completed.
    ASSERT_TRUE(dialog.decision());
    EXPECT_FALSE(dialog.decision()->userMissing);
    EXPECT_EQ(dialog.decision()->definition, QString());

    // "With" and no kind of missing values: OK says so and keeps the dialog open.
    frmNewCalculation other{QString()};
    other.treatment(1)->click();
    EXPECT_TRUE(other.box(0)->isEnabled());
    clickOk(other);
    // The first dialog showed no message, so the single box recorded comes from the second one.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().back().text, say("Bitte auswählen!", "Please choose!"));
    EXPECT_FALSE(other.decision());
}

TEST_P(DialogTest, StatisticsChoiceShowsAndHandsBackTheMask)
{
    // Statistic i has the bit 2^(i+1): Count 2, Minimum 4, Mean 16, Quartiles 16384.
    const StatisticsChoice shown = StatisticsChoice::load(2 + 4 + 16384, QStringLiteral("0;1;2;3;4;5;6;7;8;9;0;1;2;3;"));
    frmDescriptives dialog(shown);
    EXPECT_TRUE(services::missingControlTexts(&dialog, services::systemTextsPath()).isEmpty());
    EXPECT_EQ(dialog.statistic(0)->text(), say("Anzahl", "Count"));
    for (int i = 0; i < engines::kStatisticCount; ++i)
        EXPECT_EQ(dialog.statistic(i)->isChecked(), i == 0 || i == 1 || i == 13) << i;
    EXPECT_EQ(dialog.digits(3)->currentText(), QStringLiteral("3"));

    // A click toggles: Minimum was ticked and loses its 4, Mean was not and adds its 16. The mask
    // goes from 2+4+16384 to 2+16+16384.
    dialog.statistic(1)->click();
    dialog.statistic(3)->click();
    dialog.digits(3)->setCurrentText(QStringLiteral("5"));
    const StatisticsChoice chosen = dialog.choice();
    EXPECT_EQ(chosen.mask(), 2 + 16 + 16384);
    EXPECT_EQ(chosen.digitsSetting(), QStringLiteral("0;1;2;5;4;5;6;7;8;9;0;1;2;3;"));
}

TEST_P(DialogTest, StatisticsChoiceShowsEveryCaptionWholeBeforeItsDigits)
{
    frmDescriptives dialog(StatisticsChoice::load(126, QString()));
    // The checkboxes and digit fields are measured against the width of this frame, so their
    // positions are relative to it and not to the dialog.
    const QWidget* frame = dialog.findChild<QWidget*>(QStringLiteral("Frame1"));
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < engines::kStatisticCount; ++i) {
        const QCheckBox* check = dialog.statistic(i);
        // The size hint is the width the caption needs in the current font, so a narrower checkbox
        // would cut its text. It is checked for both languages, whose captions differ in length.
        EXPECT_GE(check->width(), check->sizeHint().width()) << qPrintable(check->text());
        EXPECT_LT(check->geometry().right(), dialog.digits(i)->x()) << qPrintable(check->text());
        EXPECT_LE(dialog.digits(i)->geometry().right(), frame->width()) << i;
        // The right column stays right of the left one's digits.
        if (i >= 6) {
            // Statistics from index 6 on stand in the right column and must begin beyond the digit
            // fields of the left one.
            EXPECT_GT(check->x(), dialog.digits(0)->geometry().right()) << qPrintable(check->text());
        }
    }
    EXPECT_LE(frame->geometry().right(), dialog.width());
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        EXPECT_LE(button->geometry().right(), dialog.width()) << qPrintable(button->text());
}

TEST_P(DialogTest, MissingValuesDialogSaysWhenItCannotReadTheDefinition)
{
    // Retry reads it again; Abort opens the dialog on what could be read.
    boxes.queueAnswer(ui::vbRetry);
    boxes.queueAnswer(ui::vbAbort);
    frmNewCalculation dialog(QStringLiteral("9; x"));
    ASSERT_EQ(boxes.boxes().size(), 2);
    for (const ui::MessageBoxRequest& box : boxes.boxes()) {
        EXPECT_EQ(box.text, say("13\nTypen unverträglich: \"x\" in den Missing-Werten \"9; x\" ist keine Zahl.",
                                "13\nType mismatch: \"x\" in the missing values \"9; x\" is no number."));
        EXPECT_EQ(box.title, say("Fehler", "Error"));
        EXPECT_EQ(box.buttons, ui::Buttons::AbortRetryIgnore);
    }
    // The dialog opens with "with" and single values chosen, as the definition has no "thru". The
    // 9 is not carried over, because a definition that fails leaves all boxes empty.
    EXPECT_TRUE(dialog.treatment(1)->isChecked());
    EXPECT_TRUE(dialog.kind(0)->isChecked());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(dialog.box(i)->text().isEmpty()) << i;
    // The user types the values and goes on.
    dialog.box(0)->setText(QStringLiteral("9"));
    clickOk(dialog);
    ASSERT_TRUE(dialog.decision());
    EXPECT_EQ(dialog.decision()->definition, QStringLiteral("9"));
}

TEST_P(DialogTest, StatisticsDigitsTakeDigitsOnly)
{
    frmDescriptives dialog(StatisticsChoice::load(126, QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;")));
    dialog.show();
    QComboBox* first = dialog.digits(0);
    // With the old digit selected, the first accepted key replaces it instead of being added to
    // it.
    first->lineEdit()->selectAll();
    // The semicolon separates the entries of the digits setting. If one got into a field, all
    // later digits would move to the wrong statistic.
    QTest::keyClicks(first->lineEdit(), QStringLiteral(";3;"));
    EXPECT_EQ(first->currentText(), QStringLiteral("3"));
    dialog.digits(1)->lineEdit()->selectAll();
    // The x and the comma are refused, and the 5 finds no room after the 1: a field takes a single
    // digit.
    QTest::keyClicks(dialog.digits(1)->lineEdit(), QStringLiteral("x1,5"));
    EXPECT_EQ(dialog.digits(1)->currentText(), QStringLiteral("1"));
    // Fourteen entries, each statistic's digits in its own place.
    EXPECT_EQ(dialog.choice().digitsSetting(), QStringLiteral("3;1;2;2;2;2;2;2;2;2;2;2;2;;"));
}

TEST_P(DialogTest, BothDialogsShowEveryCaptionWhole)
{
    // The missing-values dialog with each choice made, the statistics choice.
    frmNewCalculation missing(QStringLiteral("5 thru 7, 9"));
    missing.show();
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // captions that are cut.
    EXPECT_EQ(test::cutCaptions(missing), QStringList());
    // The language goes into the file name so that the second run does not overwrite the first
    // run's picture.
    const QString language = english() ? QStringLiteral("en") : QStringLiteral("de");
    windowtests::saveScreenshot(missing, QStringLiteral("missingvalues_%1.png").arg(language));
    // Switches from the range to single values and measures again, since the captions have to fit
    // with either choice.
    missing.kind(0)->click();
    EXPECT_EQ(test::cutCaptions(missing), QStringList());
    frmDescriptives statistics(StatisticsChoice::load(126, QString()));
    statistics.show();
    EXPECT_EQ(test::cutCaptions(statistics), QStringList());
    windowtests::saveScreenshot(statistics, QStringLiteral("statistics_%1.png").arg(language));
}

// The function gives each run a readable name, German or English, in place of the bare parameter
// index.
INSTANTIATE_TEST_SUITE_P(BothLanguages, DialogTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& param) { return param.param == 0 ? std::string("German") : std::string("English"); });
