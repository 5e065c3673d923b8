// The analysis window on a generated sample codebook: a comparison over the
// sample's studies saved, listed, reloaded and deleted through the window's
// commands; an instruction saved for a variable and applied again.
// VTY_ANALYSIS_SCREENSHOT names a folder for pictures of the window.
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis;

namespace {

// Reads the literals as UTF-8, so that umlauts in names and captions compare equal to the texts
// the window shows.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// googletest builds a new fixture object for each test and runs SetUp before its body, so what a
// test needs in the comparison list it has to add itself.
class CompareWindowTest : public analysis::windowtests::AnalysisWindowFixture {
protected:
    void SetUp() override
    {
        // A failure here ends SetUp, and googletest then skips the test body, so no test works on
        // a window without its codebook.
        ASSERT_TRUE(openSample(S("comparesample"), 2, 200));
        showWindow(kWindowSize);
    }

    // Takes the first column of the top-level rows from top to bottom, so an index into the result
    // is also the row number in the list.
    QStringList listed(const char* list) const
    {
        QStringList texts;
        auto* tree = control<QTreeWidget>(S(list));
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts << tree->topLevelItem(i)->text(0);
        return texts;
    }
    // Makes the row with exactly this text the current one without a click, so itemClicked is not
    // emitted. If no row matches, the current row stays as it was; if several match, the last one
    // wins.
    void select(const char* list, const QString& text)
    {
        auto* tree = control<QTreeWidget>(S(list));
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == text)
                tree->setCurrentItem(tree->topLevelItem(i));
    }

    static constexpr QSize kWindowSize{900, 620};
};

} // namespace

TEST_F(CompareWindowTest, AComparisonOverTheStudiesIsSavedReloadedAndDeleted)
{
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
    const QStringList sampleSaved = listed("lst_SavedTrends");
    // Fatal, because first() of this list serves below as the name that is already taken.
    ASSERT_EQ(sampleSaved.size(), 1) << "the sample codebook carries one saved comparison";
    for (const char* study : {"S2014", "S2016"}) {
        window->setStudy(S(study));
        window->setVariable(S("lz_allg"));
        // The string_view makes this a comparison of characters; two plain literals would be
        // compared by address. S2014 gets choice 0, no weight, and S2016 gets choice 2, the
        // household weight.
        window->setWeightChoice(study == std::string_view("S2016") ? 2 : 0);
        window->cmd_AddTrend_Click();
    }
    ASSERT_EQ(window->comparisonItems().size(), 2u);
    const QStringList entries = listed("lst_TrendVars");
    // The variable name stands twice because the text is made of study, variable and picker text,
    // and the picker text itself begins with the variable name.
    EXPECT_TRUE(entries[0].startsWith(S("S2014, lz_allg: lz_allg: "))) << entries[0].toStdString();
    EXPECT_TRUE(entries[1].endsWith(S(" (gewichtet nach wgt_hh)"))) << entries[1].toStdString();
    save(S("compare-de.png"));

    // Saved under a name typed into the input box: a taken name (in other
    // letter case) is refused once.
    control<QLineEdit>(S("txtTitle"))->clear();
    // Answers and inputs are queued before the click, because click() runs the command before it
    // returns and the boxes it opens must find their answers waiting.
    boxes.queueAnswer(ui::vbYes);
    // The sample's own name in capitals has to be refused, which makes the command ask for a
    // second name; hence the two input boxes counted below.
    boxes.queueInput(sampleSaved.first().toUpper());
    boxes.queueInput(S("Zufriedenheit 'über' Wellen"));
    control<QPushButton>(S("cmd_SaveTrend"))->click();
    EXPECT_EQ(boxes.inputBoxes().size(), 2);
    EXPECT_TRUE(boxes.boxes().last().text.contains(S("Name bereits vorhanden.")) || boxes.boxes().size() >= 2);
    // The new comparison stands after the sample's one, since a save puts it at the end of the
    // order.
    EXPECT_EQ(listed("lst_SavedTrends"), (QStringList{sampleSaved.first(), S("Zufriedenheit 'über' Wellen")}));

    // Reloaded in a fresh list: the same entries with their texts and title.
    const std::vector<ComparisonItem> before = window->comparisonItems();
    boxes.queueAnswer(ui::vbYes);
    control<QPushButton>(S("cmd_ClearTrend"))->click();
    EXPECT_TRUE(window->comparisonItems().empty());
    select("lst_SavedTrends", S("Zufriedenheit 'über' Wellen"));
    boxes.queueAnswer(ui::vbYes);
    control<QPushButton>(S("cmd_LoadTrend"))->click();
    std::vector<ComparisonItem> expected = before;
    // The part is not stored with a saved comparison, so it is dropped from the expected items
    // before they are compared whole.
    for (ComparisonItem& item : expected)
        item.part.reset();
    EXPECT_EQ(window->comparisonItems(), expected);
    // The texts on add and on load agree for these two entries, one without weight and one with
    // wgt_hh. A user weight would show its label on add but only its name on load.
    EXPECT_EQ(listed("lst_TrendVars"), entries);
    EXPECT_EQ(control<QLineEdit>(S("txtTitle"))->text(), S("Zufriedenheit 'über' Wellen"));

    // Deleted with its entries; the list on screen stays.
    select("lst_SavedTrends", S("Zufriedenheit 'über' Wellen"));
    boxes.queueAnswer(ui::vbYes);
    control<QPushButton>(S("cmd_DelSavedTrend"))->click();
    EXPECT_EQ(listed("lst_SavedTrends"), QStringList{sampleSaved.first()});
    EXPECT_EQ(window->comparisonItems().size(), 2u);
    // fid names the comparison an entry belongs to. An entry whose fid is found in no comparison
    // would be a leftover of the delete.
    EXPECT_EQ(db().openRecordset(S("SELECT Count(*) FROM tsys_VariableComparison WHERE fid NOT IN "
                                   "(SELECT ID FROM tsys_Comparison)"))
                  ->value(0)
                  .toInt(),
              0);
}

TEST_F(CompareWindowTest, AnInstructionIsSavedAndAppliedAgain)
{
    control<QCheckBox>(S("chkCodebookCreation"))->click(); // the load and delete buttons follow the variable
    // The study comes before the variable, because the instruction is kept in the variable's row,
    // which is found by study and variable name together.
    window->setStudy(S("S2016"));
    window->setVariable(S("lz_allg"));
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Crosstab);
    window->setVariable2(S("bmi"));
    window->setWeightChoice(1);
    boxes.queueAnswer(ui::vbOK);
    control<QToolButton>(S("cmdInstructionSave"))->click();
    auto stored = db().openRecordset(S("SELECT dt_Instruction FROM tkey_Variable WHERE fi_StudyNo = 'S2016' AND "
                                       "id_VarName = 'lz_allg'"));
    // The instruction is one text with semicolons between its fields: Xtab for the cross table,
    // bmi as second variable, noFilter, and WeightRE with wgt_re for weight choice 1.
    EXPECT_EQ(stored->value(0).toString(), S("Xtab;bmi;noFilter;;WeightRE;wgt_re;A;FlipXtab=False;"));

    // Kind and weight are both moved away from what was stored, so the checks after the load can
    // only hold if the instruction set them back.
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Frequency);
    window->setWeightChoice(0);
    control<QToolButton>(S("cmdInstructionLoad"))->click();
    EXPECT_TRUE(control<QRadioButton>(S("Option2"))->isChecked());
    EXPECT_TRUE(control<QRadioButton>(S("Option3"), 1)->isChecked());
    EXPECT_EQ(control<QComboBox>(S("dbcVariable_2"))->currentText(), S("bmi"));

    // An instruction that names a weight the study lacks is applied not at all.
    db().execute(S("UPDATE tkey_Variable SET dt_Instruction = 'Freq;;noFilter;;WeightUser;nix;A;' WHERE "
                   "fi_StudyNo = 'S2016' AND id_VarName = 'lz_allg'"));
    window->setStudy(S("S2014")); // the pickers read the rows again
    window->setStudy(S("S2016"));
    window->setVariable(S("lz_allg"));
    // The stored text now asks for a frequency. Starting from a cross table shows whether even the
    // kind was taken over before the unknown weight nix was noticed.
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Crosstab);
    // Empties the record of boxes, so that last() below can only be a box of this load.
    boxes.clear();
    control<QToolButton>(S("cmdInstructionLoad"))->click();
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.boxes().last().text, S("Fehler"));
    EXPECT_TRUE(control<QRadioButton>(S("Option2"))->isChecked()) << "nothing of it was applied";
}

// The Option3 buttons are indexed by weight choice: 0 none, 1 representative, 2 household, 3 a
// variable the user picks. The steps build on each other: the second entry stays the clicked one
// until the declined question ends its editing.
TEST_F(CompareWindowTest, AClickedEntryIsRestoredAndTakesAChangedWeightWhole)
{
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
    for (const char* study : {"S2014", "S2016"}) {
        window->setStudy(S(study));
        window->setVariable(S("lz_allg"));
        window->setWeightChoice(study == std::string_view("S2016") ? 2 : 0);
        window->cmd_AddTrend_Click();
    }
    auto* list = control<QTreeWidget>(S("lst_TrendVars"));
    // Setting the current item does not emit itemClicked, so the signal is emitted by hand to
    // reach what the window does on a click.
    const auto click = [&](int row) {
        list->setCurrentItem(list->topLevelItem(row));
        emit list->itemClicked(list->topLevelItem(row), 0);
    };

    // The first entry: its study, variable and no weight come back.
    click(0);
    EXPECT_EQ(window->currentStudy(), S("S2014"));
    EXPECT_EQ(control<QComboBox>(S("dbcVariable_1"))->currentText(), S("lz_allg"));
    EXPECT_TRUE(control<QRadioButton>(S("Option3"), 0)->isChecked());
    // The second: the household weight by its name.
    click(1);
    EXPECT_EQ(window->currentStudy(), S("S2016"));
    EXPECT_TRUE(control<QRadioButton>(S("Option3"), 2)->isChecked());

    // A user weight without its variable is refused before anything changes.
    const ComparisonItem before = window->comparisonItems()[1];
    const QString textBefore = listed("lst_TrendVars")[1];
    boxes.clear();
    control<QRadioButton>(S("Option3"), 3)->click();
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.boxes().last().text, S("Gewichtungsvariable auswählen"));
    EXPECT_EQ(window->comparisonItems()[1], before);
    EXPECT_EQ(listed("lst_TrendVars")[1], textBefore);

    // No weight, agreed: the sub-items and the text change together.
    boxes.clear();
    boxes.queueAnswer(ui::vbYes);
    control<QRadioButton>(S("Option3"), 0)->click();
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.boxes().first().text, S("Möchten Sie den ausgewählten Eintrag in der Vergleichsauswertung ändern?"));
    EXPECT_TRUE(window->comparisonItems()[1].weight.isEmpty());
    EXPECT_TRUE(window->comparisonItems()[1].weightKind.isEmpty());
    EXPECT_FALSE(listed("lst_TrendVars")[1].contains(S("gewichtet"))) << listed("lst_TrendVars")[1].toStdString();

    // Declined: the entry stays, and the next change asks nothing.
    boxes.clear();
    boxes.queueAnswer(ui::vbNo);
    control<QRadioButton>(S("Option3"), 2)->click();
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(window->comparisonItems()[1].weight.isEmpty());
    control<QRadioButton>(S("Option3"), 0)->click();
    control<QRadioButton>(S("Option3"), 2)->click();
    // The count runs from the last clear, so 1 is still the declined question: neither of the two
    // further changes asked again.
    EXPECT_EQ(boxes.boxes().size(), 1);
}

TEST_F(CompareWindowTest, TheComparisonAndInstructionControlsInEnglish)
{
    save(S("instructions-de.png")); // nothing chosen yet: German captions
    // Language 1 is English here. The entries are added after the window is shown in it, so their
    // texts are put together with the English pieces.
    showWindowIn(1, kWindowSize);
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
    for (const char* study : {"S2014", "S2016"}) {
        window->setStudy(S(study));
        window->setVariable(S("lz_allg"));
        window->setWeightChoice(study == std::string_view("S2016") ? 2 : 0);
        window->cmd_AddTrend_Click();
    }
    EXPECT_TRUE(listed("lst_TrendVars")[1].endsWith(S(" (weighted by wgt_hh)"))) << listed("lst_TrendVars")[1].toStdString();
    EXPECT_EQ(control<QPushButton>(S("cmd_AddTrend"))->text().contains(S("hinzufügen")), false);
    save(S("compare-en.png"));

    control<QCheckBox>(S("chkCodebookCreation"))->click();
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Crosstab);
    EXPECT_TRUE(control<QToolButton>(S("cmdInstructionRunTableForAll"))->isVisible());
    EXPECT_EQ(control<QCheckBox>(S("chkPreserveLayout"))->text(), S("Preserve Layout"));
    save(S("instructions-en.png"));
}

namespace {

// A click where the entry of a list shows.
void clickEntry(QTreeWidget* list, int row)
{
    QTreeWidgetItem* entry = list->topLevelItem(row);
    // An ASSERT in a helper returns from the helper only; the calling test goes on after it.
    ASSERT_TRUE(entry);
    // The row is scrolled into view first, since visualItemRect gives its place for the current
    // scroll position. That place is in viewport coordinates, so the viewport takes the click.
    list->scrollToItem(entry);
    ASSERT_TRUE(test::userClick(list->viewport(), list->visualItemRect(entry).center()));
}

} // namespace

// The saved comparisons' Load and Delete follow a click on an entry, also on
// the entry that is still selected from before the kind was chosen again.
TEST_F(CompareWindowTest, AClickOnTheStillSelectedSavedComparisonEnablesLoadAndDelete)
{
    auto* comparison = control<QRadioButton>(S("Option5"));
    auto* frequency = control<QRadioButton>(S("Option1"));
    auto* saved = control<QTreeWidget>(S("lst_SavedTrends"));
    auto* load = control<QPushButton>(S("cmd_LoadTrend"));
    auto* remove = control<QPushButton>(S("cmd_DelSavedTrend"));
    test::clickWhereShown(comparison);
    ASSERT_GE(saved->topLevelItemCount(), 1);
    EXPECT_FALSE(load->isEnabled());
    clickEntry(saved, 0);
    EXPECT_TRUE(load->isEnabled());
    EXPECT_TRUE(remove->isEnabled());

    test::clickWhereShown(frequency);
    test::clickWhereShown(comparison);
    // Clicking a row that is already selected changes no selection. Buttons enabled on a change of
    // selection alone would therefore stay disabled after the last click of this test.
    ASSERT_TRUE(saved->topLevelItem(0)->isSelected()) << "the entry is still highlighted";
    EXPECT_FALSE(load->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    clickEntry(saved, 0);
    EXPECT_TRUE(load->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
}

// Removing the entry being edited ends its editing: a change of the weight
// afterwards asks about no entry and changes none.
TEST_F(CompareWindowTest, RemovingTheEditedEntryEndsItsEditing)
{
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
    for (const char* study : {"S2014", "S2016"}) {
        window->setStudy(S(study));
        window->setVariable(S("lz_allg"));
        // Both entries go in without a weight, so that choosing the household weight later is a
        // real change for either of them.
        window->setWeightChoice(0);
        test::clickWhereShown(control<QPushButton>(S("cmd_AddTrend")));
    }
    auto* list = control<QTreeWidget>(S("lst_TrendVars"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    clickEntry(list, 0);
    EXPECT_EQ(window->currentStudy(), S("S2014"));
    boxes.clear();
    boxes.queueAnswer(ui::vbYes);
    test::clickWhereShown(control<QPushButton>(S("cmd_DeleteFromTrend")));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, S("Möchten Sie die ausgewählte Variable aus dem Vergleich löschen?"));
    ASSERT_EQ(window->comparisonItems().size(), 1u);
    const ComparisonItem remaining = window->comparisonItems().front();
    const QString remainingText = listed("lst_TrendVars").front();

    boxes.clear();
    // The remaining entry has no weight, so choice 2 differs from it; if the editing had passed on
    // to it, a question would appear here.
    test::clickWhereShown(control<QRadioButton>(S("Option3"), 2));
    // googletest builds the message only when the check fails, so first() is not called on the
    // empty list.
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().first().text.toStdString();
    EXPECT_EQ(window->comparisonItems().front(), remaining);
    EXPECT_EQ(listed("lst_TrendVars").front(), remainingText);

    // A click on the remaining entry makes it the one edited.
    clickEntry(list, 0);
    EXPECT_EQ(window->currentStudy(), S("S2016"));
    boxes.clear();
    boxes.queueAnswer(ui::vbYes);
    // The household button was checked already, but the click on the entry has put its own choice,
    // no weight, back. Choosing 2 is a change again and asks once.
    test::clickWhereShown(control<QRadioButton>(S("Option3"), 2));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, S("Möchten Sie den ausgewählten Eintrag in der Vergleichsauswertung ändern?"));
    EXPECT_EQ(window->comparisonItems().front().weightKind, S("HH"));
}
