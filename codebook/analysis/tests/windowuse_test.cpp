// The analysis window as a user works in it, by mouse and keys: choices
// that cannot apply are not offered, a message leaves the keys with the
// control it was about, the set-missing button marks the row of the current
// cell, the comparison's headers read whole.
#include "windowfixture.h"

#include "dao.h"
#include "mddatabase.h"
#include "options.h"
#include "samplegenerator.h"
#include "scriptedmessageservice.h"
#include "studydatabase.h"
#include "testenv.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A press and release of the left button where `w` shows its centre, on
// whatever widget lies there, as a user's click lands.
void clickAtCentreOf(QWidget* w)
{
    ASSERT_TRUE(w && w->isVisible());
    const QPoint global = w->mapToGlobal(w->rect().center());
    QWidget* hit = QApplication::widgetAt(global);
    ASSERT_TRUE(hit) << "nothing under the centre of " << w->objectName().toStdString();
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(global));
    QCoreApplication::processEvents();
}

// A small codebook of one study whose database has no dataset parts at all.
const samplegen::SampleFiles& samplewithoutParts()
{
    static const samplegen::SampleFiles files = [] {
        samplegen::SampleOptions options;
        options.studies = 1;
        options.variables = 3;
        options.cases = 60;
        options.outDir = vty::test::scratchDir(S("nopartssample"));
        return samplegen::generateSample(options);
    }();
    return files;
}

class WindowUseTest : public analysis::windowtests::AnalysisWindowFixture {};

} // namespace

TEST_F(WindowUseTest, ACodebookWithoutDatasetPartsOffersNoneToChoose)
{
    ASSERT_TRUE(analysis::windowtests::openSampleCodebook(samplewithoutParts()));
    services::StudyDatabase().CurrentDatabase()->execute(S("DROP TABLE IF EXISTS tkey_Parts"));
    showWindow({1000, 700});
    auto* parts = control<QRadioButton>(S("optFilter"), 1);
    ASSERT_TRUE(parts);
    EXPECT_FALSE(parts->isEnabled()) << "before a study is chosen";

    window->setStudy(S("S2014"));
    window->setVariable(*window->firstVariable());
    EXPECT_FALSE(parts->isEnabled()) << "a study of a codebook without parts";
    clickAtCentreOf(parts);
    EXPECT_FALSE(parts->isChecked());
    EXPECT_TRUE(control<QRadioButton>(S("optFilter"), 0)->isChecked());
}
