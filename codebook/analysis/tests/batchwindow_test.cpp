// The batch runs of the analysis window on a small generated codebook: the
// instructions of three variables (one usable, one empty, one unusable) run
// for the whole study; what the codebook holds afterwards is read back.
#include "windowfixture.h"

#include "charts/charttab.h"
#include "errhandler.h"
#include "failingdisk.h"
#include "smalldialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

constexpr const char* kStudy = "S2014";

class BatchWindowTest : public analysis::windowtests::AnalysisWindowFixture {
protected:
    void SetUp() override
    {
        vty::test::FailingDisk::instance(); // in place before the codebook opens
        ASSERT_TRUE(openSample(S("batchsample"), 1, 150, 3));
        auto rows = db().openRecordset(S("SELECT id_VarName FROM tkey_Variable WHERE fi_StudyNo = '%1' AND dt_TableName "
                                         "IS NOT NULL AND dt_TableName <> '' ORDER BY dt_Position").arg(S(kStudy)));
        QStringList all;
        for (; !rows->eof(); rows->moveNext())
            all << rows->value(0).toString();
        ASSERT_GE(all.size(), 3);
        withInstruction = all[0];
        without = all[1];
        unusable = all[2];
        // The three start with stored results and instructions as the test sets them.
        db().execute(S("UPDATE tkey_Variable SET dt_Instruction = NULL, dt_Table = 'alt', dt_TableLayout = 'alt', "
                       "dt_Graph = NULL, dt_GraphLayout = NULL WHERE fi_StudyNo = '%1'").arg(S(kStudy)));
        setInstruction(withInstruction, S("Freq;;noFilter;;noWeight;;A;FlipXtab=False;"));
        setInstruction(unusable, S("Xtab;gibtsnicht;noFilter;;noWeight;;A;FlipXtab=False;"));
        openWindow();
    }
    // A fresh window in codebook creation mode on the study, which reads
    // the variables' instructions as they now are.
    void openWindow()
    {
        showWindow({1100, 800});
        window->findChild<QCheckBox*>(S("chkCodebookCreation"))->click();
        window->setStudy(S(kStudy));
        window->setVariable(without);
    }
    void setInstruction(const QString& variable, const QString& instruction)
    {
        db().execute(S("UPDATE tkey_Variable SET dt_Instruction = '%1' WHERE fi_StudyNo = '%2' AND id_VarName = '%3'")
                         .arg(instruction, S(kStudy), variable));
    }
    QVariant stored(const char* field, const QString& variable) const
    {
        return db()
            .openRecordset(S("SELECT %1 FROM tkey_Variable WHERE fi_StudyNo = '%2' AND id_VarName = '%3'")
                               .arg(S(field), S(kStudy), variable))
            ->value(0);
    }
    int storedCount(const char* field) const
    {
        return db()
            .openRecordset(S("SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = '%1' AND %2 IS NOT NULL")
                               .arg(S(kStudy), S(field)))
            ->value(0)
            .toInt();
    }
    void run(const char* button)
    {
        boxes.queueAnswer(ui::vbOK);
        window->findChild<QToolButton*>(S(button))->click();
    }

    QString withInstruction, without, unusable;
};

} // namespace

TEST_F(BatchWindowTest, TheTableBatchStoresDeletesAndLeavesTheUnusableAlone)
{
    run("cmdInstructionRunTableForAll");

    const QString table = stored("dt_Table", withInstruction).toString();
    EXPECT_NE(table, S("alt"));
    EXPECT_TRUE(table.contains(withInstruction)) << "the title names the variable";
    EXPECT_NE(stored("dt_TableLayout", withInstruction).toString(), S("alt"));
    EXPECT_TRUE(stored("dt_Table", without).isNull()) << "no instruction: the stored table goes";
    EXPECT_EQ(stored("dt_Table", unusable).toString(), S("alt")) << "an unusable instruction leaves the table";
    EXPECT_EQ(stored("dt_TableLayout", unusable).toString(), S("alt"));
    EXPECT_EQ(storedCount("dt_Table"), 2) << "the variables without instruction lose theirs";
    EXPECT_EQ(storedCount("dt_Graph"), 0) << "the table batch leaves the charts";

    ASSERT_GE(boxes.boxes().size(), 2);
    const QString summary = boxes.boxes().last().text;
    save(S("tablebatch-de.png"));
    EXPECT_TRUE(summary.contains(unusable + S(": "))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(withInstruction)) << summary.toStdString();
    EXPECT_TRUE(summary.startsWith(S("Die Stapelverarbeitung ist beendet."))) << summary.toStdString();

    // Afterwards a store by hand asks again.
    window->setVariable(withInstruction);
    boxes.clear();
    boxes.queueAnswer(ui::vbCancel);
    window->results().cmdTableSave_Click();
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.boxes().first().text, S("Möchten Sie die gespeicherte Tabelle überschreiben?"));
}

// The window read the instructions when the study was chosen; afterwards
// another window or another program changes them in the codebook. The run
// acts on what the codebook holds when each variable's turn comes: the
// variable that lost its instruction loses its table, the one that gained
// one stores it, and an instruction made unreadable is not run as what it
// was.
TEST_F(BatchWindowTest, TheBatchRunsTheInstructionsTheCodebookHoldsNowNotThoseReadWithTheStudy)
{
    db().execute(S("UPDATE tkey_Variable SET dt_Instruction = NULL WHERE fi_StudyNo = '%1' AND id_VarName = '%2'")
                     .arg(S(kStudy), withInstruction));
    setInstruction(without, S("Freq;;noFilter;;noWeight;;A;FlipXtab=False;"));
    setInstruction(unusable, S("Fre"));
    boxes.queueAnswer(ui::vbOK);
    ASSERT_TRUE(test::userClick(window->findChild<QToolButton*>(S("cmdInstructionRunTableForAll"))));

    EXPECT_TRUE(stored("dt_Table", withInstruction).isNull()) << "its instruction is gone: so is its table";
    const QString table = stored("dt_Table", without).toString();
    EXPECT_NE(table, S("alt"));
    EXPECT_TRUE(table.contains(without)) << "its new instruction ran";
    EXPECT_EQ(stored("dt_Table", unusable).toString(), S("alt")) << "an unreadable instruction is not run";
    ASSERT_GE(boxes.boxes().size(), 2);
    const QString summary = boxes.boxes().last().text;
    EXPECT_TRUE(summary.contains(S("\n") + unusable + S(": "))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(S("\n") + without + S(": "))) << summary.toStdString();

    // A blank instruction is none: the variable's table goes.
    setInstruction(unusable, S(""));
    boxes.clear();
    run("cmdInstructionRunTableForAll");
    EXPECT_TRUE(stored("dt_Table", unusable).isNull());
    EXPECT_TRUE(stored("dt_Table", withInstruction).isNull());
    EXPECT_FALSE(stored("dt_Table", without).isNull());
}

// The instruction command applies what the codebook holds now for the
// chosen variable, not what it held when the study was chosen.
TEST_F(BatchWindowTest, LoadingAnInstructionAppliesTheOneTheCodebookHoldsNow)
{
    window->setVariable(withInstruction);
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Frequency);
    setInstruction(withInstruction, S("Xtab;%1;noFilter;;noWeight;;A;FlipXtab=False;").arg(without));
    auto* load = window->findChild<QToolButton*>(S("cmdInstructionLoad"));
    ASSERT_TRUE(load && load->isEnabled());
    ASSERT_TRUE(test::userClick(load));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().first().text.toStdString();
    EXPECT_TRUE(control<QRadioButton>(S("Option2"))->isChecked()) << "the crosstab of the codebook's instruction";
    EXPECT_EQ(control<QComboBox>(S("dbcVariable_2"))->currentText(), without);
}

TEST_F(BatchWindowTest, TheChartBatchStoresAPictureOnlyWhereAnInstructionRan)
{
    db().execute(S("UPDATE tkey_Variable SET dt_Graph = 'alt', dt_GraphLayout = 'alt' WHERE fi_StudyNo = '%1'")
                     .arg(S(kStudy)));
    run("cmdInstructionRunGraphForAll");

    save(S("chartbatch-de.png"));
    const QByteArray picture = stored("dt_Graph", withInstruction).toByteArray();
    ASSERT_GE(picture.size(), 2);
    EXPECT_EQ(static_cast<unsigned char>(picture[0]), 0xFF) << "a JPEG picture";
    EXPECT_EQ(static_cast<unsigned char>(picture[1]), 0xD8);
    EXPECT_TRUE(stored("dt_Graph", without).isNull());
    EXPECT_EQ(stored("dt_Graph", unusable).toString(), S("alt"));
    EXPECT_EQ(storedCount("dt_Graph"), 2);
    EXPECT_EQ(storedCount("dt_Table"), storedCount("dt_TableLayout")) << "the chart batch leaves the tables";
}

TEST_F(BatchWindowTest, CancelAtTheQuestionChangesNothing)
{
    boxes.queueAnswer(ui::vbCancel);
    window->findChild<QToolButton*>(S("cmdInstructionRunTableForAll"))->click();
    EXPECT_EQ(stored("dt_Table", without).toString(), S("alt"));
    EXPECT_EQ(stored("dt_Table", withInstruction).toString(), S("alt"));
}

TEST_F(BatchWindowTest, PreserveLayoutKeepsTheStoredWidths)
{
    // A first run stores the computed layout; widened by hand, it is laid
    // over the next run's grid and stored with it again.
    run("cmdInstructionRunTableForAll");
    const QString layout = stored("dt_TableLayout", withInstruction).toString();
    ASSERT_FALSE(layout.isEmpty());
    // columns;rows;widths...;heights...;alignments: the first column widened.
    QStringList parts = layout.split(QLatin1Char(';'));
    ASSERT_GE(parts.size(), 3);
    ASSERT_NE(parts[2], S("4321"));
    parts[2] = S("4321");
    const QString widened = parts.join(QLatin1Char(';'));
    db().execute(S("UPDATE tkey_Variable SET dt_TableLayout = '%1' WHERE fi_StudyNo = '%2' AND id_VarName = '%3'")
                     .arg(widened, S(kStudy), withInstruction));
    window->findChild<QCheckBox*>(S("chkPreserveLayout"))->setChecked(true);
    boxes.clear();
    run("cmdInstructionRunTableForAll");
    EXPECT_EQ(stored("dt_TableLayout", withInstruction).toString(), widened);
}

TEST_F(BatchWindowTest, FailingVariablesAreNamedOnceAtTheEndWithoutABoxEach)
{
    // Two variables whose data field is gone: their runs fail with the
    // database's error; the third stores its table.
    setInstruction(without, S("Freq;;noFilter;;noWeight;;A;FlipXtab=False;"));
    setInstruction(unusable, S("Freq;;noFilter;;noWeight;;A;FlipXtab=False;"));
    for (const QString& variable : {without, unusable})
        db().execute(S("UPDATE tkey_Variable SET dt_FieldName = 'gibtsnicht_%1' WHERE fi_StudyNo = '%2' AND id_VarName = '%1'")
                         .arg(variable, S(kStudy)));
    openWindow();
    run("cmdInstructionRunTableForAll");

    ASSERT_EQ(boxes.boxes().size(), 2) << "the question and the summary, no box per failure";
    const QString summary = boxes.boxes().last().text;
    save(S("tablebatch-failures-de.png"));
    EXPECT_TRUE(summary.startsWith(S("Die Stapelverarbeitung ist beendet."))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(S("bearbeitet: 1 gespeichert"))) << summary.toStdString();
    for (const QString& variable : {without, unusable}) {
        EXPECT_TRUE(summary.contains(S("\n") + variable + S(": "))) << summary.toStdString();
        EXPECT_EQ(stored("dt_Table", variable).toString(), S("alt")) << "a failed variable keeps its table";
    }
    EXPECT_NE(stored("dt_Table", withInstruction).toString(), S("alt"));
}

TEST_F(BatchWindowTest, AFullDiskStopsTheRunWithOneMessage)
{
    setInstruction(without, S("Freq;;noFilter;;noWeight;;A;FlipXtab=False;"));
    setInstruction(unusable, S("Freq;;noFilter;;noWeight;;A;FlipXtab=False;"));
    openWindow();
    scopedSession->setErrorTrapping(true);
    boxes.queueAnswer(ui::vbOK);
    for (int i = 0; i < 6; ++i)
        boxes.queueAnswer(ui::vbIgnore); // were the error box asked, it would go on
    {
        vty::test::FailingDiskScope full(0);
        window->findChild<QToolButton*>(S("cmdInstructionRunTableForAll"))->click();
    }

    ASSERT_EQ(boxes.boxes().size(), 2) << "the question and one message";
    const QString summary = boxes.boxes().last().text;
    EXPECT_TRUE(summary.startsWith(S("Die Stapelverarbeitung wurde angehalten, weil nicht geschrieben werden konnte:\n")
                                   + withInstruction + S(": (3026)")))
        << summary.toStdString();
    for (const QString& variable : {withInstruction, without, unusable})
        EXPECT_EQ(stored("dt_Table", variable).toString(), S("alt")) << "nothing half written";
    // The disk has room again: the next run goes through.
    boxes.clear();
    run("cmdInstructionRunTableForAll");
    EXPECT_NE(stored("dt_Table", withInstruction).toString(), S("alt"));
}

TEST_F(BatchWindowTest, CancelInTheProgressWindowStopsTheRunAndChangesNothingHalfway)
{
    setInstruction(without, S("Freq;;noFilter;;noWeight;;A;FlipXtab=False;"));
    openWindow();
    QString progressText;
    // The user clicks Cancel where the progress window shows it, as soon as
    // it is up.
    QTimer::singleShot(0, [&progressText] {
        services::frmProcess& progress = services::processWindow();
        progressText = progress.lblStatus()->text();
        QPushButton* cancel = progress.cmdCancel();
        ASSERT_TRUE(cancel->isVisible());
        const QPoint global = cancel->mapToGlobal(cancel->rect().center());
        QWidget* hit = QApplication::widgetAt(global);
        ASSERT_EQ(hit, cancel) << "Cancel is covered";
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(global));
    });
    run("cmdInstructionRunTableForAll");

    // The count of the variables done, of all the study's variables.
    const QString count = S(" (0 von %1 Variablen)").arg(window->findChild<QComboBox*>(S("dbcVariable_1"))->count());
    EXPECT_TRUE(progressText.startsWith(S("Tabelle erzeugen für: ")) && progressText.endsWith(count))
        << progressText.toStdString();
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_TRUE(boxes.boxes().last().text.startsWith(S("Die Stapelverarbeitung wurde abgebrochen.\n\n0 von ")))
        << boxes.boxes().last().text.toStdString();
    for (const QString& variable : {withInstruction, without, unusable})
        EXPECT_EQ(stored("dt_Table", variable).toString(), S("alt"));
    EXPECT_FALSE(services::processWindow().isVisible()) << "the progress window goes with the run";
}
