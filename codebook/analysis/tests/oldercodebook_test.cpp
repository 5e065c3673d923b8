// The analysis window on an older codebook, one whose tkey_Variable lacks
// the optional fields of stored results and instructions: it opens as the
// analysis command opens it, analyses and prints, and its store commands
// say plainly that the codebook cannot store.
#include "windowfixture.h"

#include "dboptions.h"
#include "recordingprintcontrol.h"

#include <QCheckBox>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis;

namespace {

// The files are made on the first call and kept in a static, so the tests of one run share them
// instead of building the sample again.
const samplegen::SampleFiles& olderCodebook()
{
    static const samplegen::SampleFiles files =
        windowtests::withoutResultFields(windowtests::windowSample(QStringLiteral("oldersample")), QStringLiteral("older"));
    return files;
}

class OlderCodebookTest : public windowtests::AnalysisWindowFixture {
protected:
    // The codebook, the option and the print control are in place before the window is shown, and
    // a failed ASSERT here keeps the test body from running at all.
    void SetUp() override
    {
        ASSERT_TRUE(windowtests::openSampleCodebook(olderCodebook()));
        // Codebook creation mode asked for: the codebook cannot offer it.
        services::databaseOptions().CodebookCreationMode = true;
        setResultPrintControl(&printControl);
        showWindow({900, 620});
        // As the main window's analysis command hands over its selection.
        window->setStudy(QStringLiteral("S2016"));
        window->setVariable(QStringLiteral("polint"));
    }
    // The registered print control is a member of this fixture, so the global pointer to it must
    // be reset before the fixture is destroyed, or later code would print through a dangling
    // pointer.
    void TearDown() override
    {
        AnalysisWindowFixture::TearDown();
        setResultPrintControl(nullptr);
    }

    RecordingPrintControl printControl;
};

} // namespace

TEST_F(OlderCodebookTest, AnalysesAndPrintsWithoutTheOptionalFields)
{
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
    EXPECT_EQ(window->fields().dtField, QStringLiteral("polint"));
    // SetUp switched the option on, so the box is hidden because of the codebook and not because
    // nobody asked for it.
    EXPECT_FALSE(control<QCheckBox>(QStringLiteral("chkCodebookCreation"))->isVisible());
    window->setCurrentTab(1);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
    ASSERT_TRUE(window->lastResult() && window->lastResult()->frequency);
    EXPECT_GT(window->gridRows(), 3);
    test::clickWhereShown(control<QToolButton>(QStringLiteral("cmdPrint")));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
    // The raw table begins with the title in quotes, which ties what was printed to the result on
    // screen.
    EXPECT_TRUE(printControl.tableRaw.startsWith(QLatin1Char('"') + window->resultTitle()));
    // PrintIt as the last call means a real print; a preview would end with Preview.
    EXPECT_EQ(printControl.calls.last(), QStringLiteral("PrintIt"));
    // The chart page shows its chart.
    window->setCurrentTab(2);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
}

TEST_F(OlderCodebookTest, ItsStoreCommandsSayThatTheCodebookCannotStore)
{
    // The message names just the fields that the refused command needs, so table and graph
    // commands expect different texts.
    const QString table = QStringLiteral("Dieses Codebuch kann keine Ergebnisse speichern: in der Tabelle tkey_Variable "
                                         "fehlen die Felder dt_Table, dt_TableLayout.");
    const QString graph = QStringLiteral("Dieses Codebuch kann keine Ergebnisse speichern: in der Tabelle tkey_Variable "
                                         "fehlen die Felder dt_Graph, dt_GraphLayout.");
    window->setCurrentTab(2);
    ResultCommands& commands = window->results();
    // Save and delete report Refused as well as showing the message. The load commands are checked
    // by their message alone.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[&] { EXPECT_EQ(commands.cmdTableSave_Click(), StoreOutcome::Refused); }, table},
        {[&] { commands.cmdTableLoad_Click(); }, table},
        {[&] { EXPECT_EQ(commands.cmdTableDelete_Click(), StoreOutcome::Refused); }, table},
        {[&] { EXPECT_EQ(commands.cmdGraphSave_Click(), StoreOutcome::Refused); }, graph},
        {[&] { commands.cmdGraphLoad_Click(); }, graph},
        {[&] { EXPECT_EQ(commands.cmdGraphDelete_Click(), StoreOutcome::Refused); }, graph},
    };
    for (const auto& [command, message] : cases) {
        // Emptied before each command, so that exactly one box can be demanded of each.
        boxes.clear();
        command();
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes().front().text, message);
        EXPECT_EQ(boxes.boxes().front().buttons, ui::Buttons::OK);
    }
    EXPECT_FALSE(commands.loadStoredLayout());

    // In English too.
    showWindowIn(1, {900, 620});
    // Study and variable are chosen again after showWindowIn, and the commands are fetched anew
    // through window->results() instead of using the reference taken before it.
    window->setStudy(QStringLiteral("S2016"));
    window->setVariable(QStringLiteral("polint"));
    window->setCurrentTab(1);
    // Drops whatever the analysis may have shown, so the count below covers the save command only.
    boxes.clear();
    window->results().cmdTableSave_Click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().front().text, QStringLiteral("This codebook cannot store results: the table tkey_Variable lacks the fields dt_Table, dt_TableLayout."));
}
