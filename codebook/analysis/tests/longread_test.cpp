// A crafted codebook whose study has a stored case query that joins its data
// table with itself so that no row ever comes: the analysis reads in one
// endless step. Once it has read for a second the progress window shows its
// running time with Cancel; Cancel stops the analysis quietly (the user's
// own Cancel is no fault to report), and the next analysis runs.
#include "windowfixture.h"

#include "craftedwindowsample.h"
#include "../../services/tests/cancelwhenshown.h"
#include "dao.h"
#include "statementprogress.h"

#include <gtest/gtest.h>

using namespace vty;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kEndlessCaseQuery =
    u"UPDATE tkey_Study SET dt_query = 'SELECT a.dt_CaseID AS ID, a.gebiet AS SE FROM S2016_1 AS a, S2016_1 AS b, "
    u"S2016_1 AS c, S2016_1 AS d WHERE a.dt_CaseID + b.dt_CaseID + c.dt_CaseID + d.dt_CaseID < 0' "
    u"WHERE id_StudyNo = 'S2016';"_s;

class LongRead : public analysis::windowtests::AnalysisWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(analysis::windowtests::openCraftedSample(u"longread"_s, kEndlessCaseQuery));
        services::installLongStatementHandler();
        showWindow({900, 620});
    }
    void TearDown() override
    {
        dao::DBEngine::instance().setLongStatementHandler({});
        AnalysisWindowFixture::TearDown();
    }
};

} // namespace

TEST_F(LongRead, CancelStopsAnAnalysisWhoseCaseQueryNeverYieldsARow)
{
    window->setStudy(u"S2016"_s);
    window->setVariable(u"polint"_s);
    services::test::SeenProgress progress;
    services::test::pressCancelWhenShown(progress);
    window->setCurrentTab(1);
    EXPECT_TRUE(progress.text.startsWith(u"Die Abfrage läuft seit "_s)) << progress.text.toStdString();
    EXPECT_TRUE(progress.modal);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
    EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
    EXPECT_EQ(window->gridRows(), 0);

    // Another study is analysed as before.
    window->setStudy(u"S2014"_s);
    window->setVariable(u"polint"_s);
    window->setCurrentTab(1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ASSERT_TRUE(window->lastResult() && window->lastResult()->frequency);
}
