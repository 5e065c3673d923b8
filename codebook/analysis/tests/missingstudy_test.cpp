// A crafted codebook whose saved comparison has an entry that names a study
// the codebook does not hold (a deleted study, or ".."): loaded and run, the
// comparison stops with a message that names the study, and shows no result.
#include "windowfixture.h"

#include "craftedwindowsample.h"
#include "scriptedmessageservice.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vty;
using namespace Qt::Literals::StringLiterals;

namespace {

class MissingStudy : public analysis::windowtests::AnalysisWindowFixture,
                     public ::testing::WithParamInterface<const char*> {};

} // namespace

TEST_P(MissingStudy, ASavedComparisonNamesItsMissingStudy)
{
    const QString study = QString::fromLatin1(GetParam());
    // The second of the sample's saved comparison's four entries.
    ASSERT_TRUE(analysis::windowtests::openCraftedSample(
        u"missingstudy"_s, u"UPDATE tsys_VariableComparison SET fi_StudyNo = '%1' WHERE dt_order = 1;"_s.arg(study)));
    showWindow({900, 620});
    window->setStudy(u"S2014"_s);
    window->setVariable(u"lz_allg"_s);
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
    auto* saved = control<QTreeWidget>(u"lst_SavedTrends"_s);
    ASSERT_EQ(saved->topLevelItemCount(), 1);
    saved->setCurrentItem(saved->topLevelItem(0));
    boxes.queueAnswer(ui::vbYes); // load it
    control<QPushButton>(u"cmd_LoadTrend"_s)->click();
    ASSERT_EQ(window->comparisonItems().size(), 4u);
    boxes.clear();

    window->setCurrentTab(1);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, study + u" nicht gefunden"_s);
    EXPECT_FALSE(window->lastResult() && window->lastResult()->comparison);
    EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
}

INSTANTIATE_TEST_SUITE_P(DeletedOrClimbing, MissingStudy, ::testing::Values("S1999", ".."));
