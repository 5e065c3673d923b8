// The batch runs of the analysis window on a small generated codebook: the
// instructions of three variables (one usable, one empty, one unusable) run
// for the whole study; what the codebook holds afterwards is read back.
#include "windowfixture.h"

#include "charttab.h"
#include "mddatabase.h"
#include "options.h"
#include "samplegenerator.h"
#include "scriptedmessageservice.h"
#include "studydatabase.h"
#include "testenv.h"
#include "texttable.h"

#include "dao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

const samplegen::SampleFiles& sample()
{
    samplegen::SampleOptions options;
    options.studies = 1;
    options.variables = 3;
    options.cases = 150;
    return analysis::windowtests::windowSample(S("batchsample"), options);
}

constexpr const char* kStudy = "S2014";

class BatchWindowTest : public analysis::windowtests::AnalysisWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(analysis::windowtests::openSampleCodebook(sample()));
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
        showWindow({1100, 800});
        window->findChild<QCheckBox*>(S("chkCodebookCreation"))->click();
        window->setStudy(S(kStudy));
        window->setVariable(without);
    }
    dao::Database& db() const { return *services::StudyDatabase().CurrentDatabase(); }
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

    // Afterwards a store by hand asks again.
    window->setVariable(withInstruction);
    boxes.clear();
    boxes.queueAnswer(ui::vbCancel);
    window->results().cmdTableSave_Click();
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.boxes().first().text, S("Möchten Sie die gespeicherte Tabelle überschreiben?"));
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
