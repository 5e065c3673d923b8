// The chart options dialog offscreen: its texts in both languages, OK
// handing the edit to the chart, Cancel and a closed chart handing nothing,
// and a scale that cannot be drawn keeping the dialog open.
#include "captioncheck.h"
#include "codebooksession.h"
#include "ctrlprops.h"
#include "frmgraphicoptions.h"
#include "programinfo.h"
#include "scriptedmessageservice.h"
#include "testenv.h"
#include "texttable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vty::chartoptions;
using namespace vty::services;

namespace {

// A frequency chart of three series, recording what the dialog hands it.
class RecordingChart : public ChartTarget {
public:
    // The dialog owns the chart and destroys it, so flag and record belong to the fixture and are
    // only pointed to; the edits can still be read once the dialog is gone.
    explicit RecordingChart(bool* open, std::vector<ChartEdit>* edits) : m_open(open), m_edits(edits) {}
    // Read through the pointer at each call, so a test can close the chart while the dialog is
    // already open.
    bool alive() const override { return *m_open; }
    // Built afresh with the same values each time; an applied edit is recorded but never changes
    // what the next snapshot shows.
    ChartSnapshot snapshot() const override
    {
        ChartSnapshot c;
        c.gridTag = QStringLiteral("Frequency");
        c.title = QStringLiteral("Lebenszufriedenheit");
        c.scale = {false, 0.5, 12.5, 4};
        for (int i = 0; i < 3; ++i) {
            c.seriesNames.push_back(QStringLiteral("Wert %1").arg(i + 1));
            vty::analysis::SeriesStyle style;
            style.colour = QColor(40 * i, 80, 120);
            c.styles.push_back(style);
            c.markCells.push_back(MarkCell{5 + i, 2});
            c.marked.push_back(false);
        }
        return c;
    }
    void apply(const ChartEdit& edit) override { m_edits->push_back(edit); }

private:
    bool* m_open;
    std::vector<ChartEdit>* m_edits;
};

// Members are built in this order and destroyed in reverse: the message service must exist before
// the scope that installs it and outlive that scope. SetUp runs after them, so the session is
// there when the texts are loaded.
class ChartOptionsDialog : public ::testing::Test {
protected:
    vty::services::ScopedSession scopedSession;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scopedBoxes{boxes};
    bool chartOpen = true;
    std::vector<ChartEdit> edits;

    void SetUp() override { LoadTextTable(); }
    // Each call gives a new dialog with its own chart, but all of them share chartOpen and edits.
    std::unique_ptr<frmGraphicOptions> dialog()
    {
        return std::make_unique<frmGraphicOptions>(std::make_unique<RecordingChart>(&chartOpen, &edits));
    }
    // Finds a control by type and object name, so a control that was renamed or changed its class
    // is reported with the name that was looked for.
    template <class T>
    static T* control(const QWidget& dialog, const char* name)
    {
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

} // namespace

TEST_F(ChartOptionsDialog, EveryControlHasItsTextsInBothLanguages)
{
    // Pictures of both languages, for looking at (the folder is emptied when named).
    const QString pictures = vty::test::scratchDir(QStringLiteral("graphicoptions"));
    auto german = dialog();
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // controls concerned.
    EXPECT_EQ(missingControlTexts(german.get(), resourceFolder() + QStringLiteral("/Vy.mdb")), QStringList());
    EXPECT_EQ(german->windowTitle(), QStringLiteral("Diagramm-Optionen"));
    EXPECT_EQ(control<QPushButton>(*german, "cmd_Cancel")->text(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(german->grab().save(pictures + QStringLiteral("/frmGraphicOptions-de.png")));

    session().setLanguage(vty::ui::Language::English);
    // The texts are loaded for the language set at that moment, so a switch needs a new load
    // before the next dialog is built.
    LoadTextTable();
    auto english = dialog();
    EXPECT_EQ(english->windowTitle(), QStringLiteral("Chart Options"));
    EXPECT_EQ(control<QCheckBox>(*english, "chkFromToAuto")->text(), QStringLiteral("automatic"));
    EXPECT_EQ(control<QPushButton>(*english, "cmd_Color")->text(), QStringLiteral("Colour"));
    EXPECT_TRUE(english->grab().save(pictures + QStringLiteral("/frmGraphicOptions-en.png")));
}

TEST_F(ChartOptionsDialog, ATypedCharacterChangesNeitherTheSeriesNorThePattern)
{
    auto options = dialog();
    options->show();
    auto* series = control<QComboBox>(*options, "cmbSerie");
    auto* patterns = control<QComboBox>(*options, "cmbPattern");
    ASSERT_EQ(series->currentIndex(), 0);
    control<QCheckBox>(*options, "PatternOrColor")->click();
    // Read after the click, so that a change made by the click itself is not taken for one made by
    // typing.
    const int pattern = patterns->currentIndex();
    // The first letter of the other series, of a pattern, a digit and a blank.
    for (QComboBox* list : {series, patterns}) {
        list->setFocus();
        // All three series begin with "Wert", so a list that searches by first letter would jump
        // from "Wert 1" to "Wert 2" on the first W.
        for (const char* typed : {"W", "w", "K", "3", " "})
            QTest::keyClicks(list, QString::fromLatin1(typed));
    }
    EXPECT_EQ(series->currentIndex(), 0);
    EXPECT_EQ(series->currentText(), QStringLiteral("Wert 1"));
    // The form is checked as well as the list, because the dialog keeps its own idea of the
    // selected series.
    EXPECT_EQ(options->form().selectedSeries, 0);
    EXPECT_EQ(patterns->currentIndex(), pattern);
    // The arrow keys still choose.
    series->setFocus();
    QTest::keyClick(series, Qt::Key_Down);
    EXPECT_EQ(series->currentIndex(), 1);
    EXPECT_EQ(options->form().selectedSeries, 1);
}

TEST_F(ChartOptionsDialog, EveryCaptionShowsWholeInBothLanguages)
{
    for (const qint16 language : {0, 1}) {
        session().setLanguage(vty::ui::fromUiCode(language));
        LoadTextTable();
        auto options = dialog();
        // Shown first, so that the controls have their final sizes when the captions are measured
        // against them.
        options->show();
        EXPECT_EQ(vty::test::cutCaptions(*options), QStringList()) << language;
    }
}

TEST_F(ChartOptionsDialog, OkHandsTheChartItsOwnScaleAndNamesWhenNothingWasEdited)
{
    auto options = dialog();
    // The scale reads in the user's number format.
    EXPECT_EQ(control<QLineEdit>(*options, "YFrom")->text(), QLocale().toString(0.5));
    EXPECT_EQ(control<QLineEdit>(*options, "YTo")->text(), QLocale().toString(12.5));
    // The first series is selected and shows its settings.
    EXPECT_EQ(control<QComboBox>(*options, "cmbSerie")->currentText(), QStringLiteral("Wert 1"));
    EXPECT_EQ(options->form().selectedSeries, 0);
    // The handler is called directly and no event loop runs, so the outcome is read from result().
    options->cmd_OK_Click();
    ASSERT_EQ(edits.size(), 1u);
    ASSERT_TRUE(edits[0].range.has_value());
    EXPECT_DOUBLE_EQ(edits[0].range->minimum, 0.5);
    EXPECT_DOUBLE_EQ(edits[0].range->maximum, 12.5);
    EXPECT_EQ(edits[0].seriesNames, (std::vector<QString>{QStringLiteral("Wert 1"), QStringLiteral("Wert 2"), QStringLiteral("Wert 3")}));
    EXPECT_EQ(options->result(), QDialog::Accepted);
}

TEST_F(ChartOptionsDialog, CancelAClosedChartOrAFallingScaleHandNothing)
{
    {
        auto options = dialog();
        control<QPushButton>(*options, "cmd_Cancel")->click();
        EXPECT_EQ(options->result(), QDialog::Rejected);
    }
    {
        auto options = dialog();
        // Closed only after the dialog was built, so it is the check at OK that has to notice it.
        chartOpen = false;
        options->cmd_OK_Click();
        EXPECT_NE(options->result(), QDialog::Accepted);
        // Opened again, or the next block would be refused for the closed chart and never reach
        // the scale.
        chartOpen = true;
    }
    {
        auto options = dialog();
        // Just below the loaded start of 0.5, which makes the scale fall.
        control<QLineEdit>(*options, "YTo")->setText(QLocale().toString(0.25));
        options->cmd_OK_Click();
        EXPECT_NE(options->result(), QDialog::Accepted);
        // The message service is shared by all three blocks, so a count of one also shows that
        // Cancel and the closed chart raised no message.
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Der Endwert der Skala muss größer als ihr Anfangswert sein."));
    }
    EXPECT_TRUE(edits.empty());
}
