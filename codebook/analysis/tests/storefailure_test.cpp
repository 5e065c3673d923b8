// The store and delete commands of the analysis window on a codebook that
// refuses the write: a read-only file, a full disk, a file another program
// writes (its lock keeps the command's reads out as well) or is about to
// write (its lock lets reads through and refuses writes). Each command shows the standard error box (number, line break,
// description; Abort, Retry, Ignore), the program goes on, and the stored
// pair is as it was. The commands are clicked where they show.
#include "windowfixture.h"

#include "daoerror.h"
#include "dbengine.h"
#include "dboptions.h"
#include "failingdisk.h"
#include "readonlymedium.h"
#include "testenv.h"

#include <QCheckBox>
#include <QFile>
#include <QToolButton>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis;

namespace {

const samplegen::SampleFiles& sample()
{
    return windowtests::windowSample(QStringLiteral("storefailure"));
}

enum class Refusal { ReadOnly, FullDisk, Locked, Reserved };

struct StoreCommand {
    const char* button;
    int page;           // the result page that shows the button
    const char* first;  // the pair the command writes
    const char* second;
};

constexpr StoreCommand kCommands[] = {
    {"cmdTableSave", 1, "dt_Table", "dt_TableLayout"},
    {"cmdTableDelete", 1, "dt_Table", "dt_TableLayout"},
    {"cmdGraphSave", 2, "dt_Graph", "dt_GraphLayout"},
    {"cmdGraphDelete", 2, "dt_Graph", "dt_GraphLayout"},
};

// A connection of another program to the codebook, outside the database layer.
class OtherProgram {
public:
    explicit OtherProgram(const QString& file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(m_db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool run(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QString text(const QString& sql)
    {
        sqlite3_stmt* statement = nullptr;
        QString value = QStringLiteral("<no row>");
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                      sqlite3_column_bytes(statement, 0));
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* m_db = nullptr;
};

class StoreFailureTest : public windowtests::AnalysisWindowFixture, public ::testing::WithParamInterface<Refusal> {
protected:
    void SetUp() override
    {
        // A copy of the sample whose variable holds a stored table and chart.
        const QString folder = test::scratchDir(QStringLiteral("codebook"));
        codebook = folder + QStringLiteral("/Sample.trvx");
        ASSERT_TRUE(QFile::copy(sample().codebook, codebook));
        {
            OtherProgram other(codebook);
            ASSERT_TRUE(other.run("UPDATE tkey_Variable SET dt_Table = 'Tabelle', dt_TableLayout = 'Layout', "
                                  "dt_Graph = CAST('Bild' AS BLOB), dt_GraphLayout = 'Grafik' "
                                  "WHERE fi_StudyNo = 'S2016' AND id_VarName = 'polint'"));
        }
        // The disk that fills on command and the medium that writes nothing
        // see only the files opened after they came.
        test::FailingDisk::instance();
        test::ReadOnlyMedium::instance();
        if (GetParam() == Refusal::ReadOnly)
            readOnly.emplace(codebook);
        // A locked file is refused at once: nothing waits on the clock.
        savedLockWait = dao::DBEngine::instance().lockWaitMilliseconds();
        savedReadLockWait = dao::DBEngine::instance().readLockWaitMilliseconds();
        dao::DBEngine::instance().setLockWaitMilliseconds(0);
        dao::DBEngine::instance().setReadLockWaitMilliseconds(0);
        samplegen::SampleFiles copy = sample();
        copy.codebook = codebook;
        ASSERT_TRUE(windowtests::openSampleCodebook(copy));
        services::databaseOptions().CodebookCreationMode = true;
        showWindow({900, 620});
        test::clickWhereShown(control<QCheckBox>(QStringLiteral("chkCodebookCreation")));
        window->setStudy(QStringLiteral("S2016"));
        window->setVariable(QStringLiteral("polint"));
    }
    void TearDown() override
    {
        AnalysisWindowFixture::TearDown();
        dao::DBEngine::instance().setLockWaitMilliseconds(savedLockWait);
        dao::DBEngine::instance().setReadLockWaitMilliseconds(savedReadLockWait);
        readOnly.reset();
    }

    // What the codebook holds in the pair, read by another program.
    QString stored(const char* field)
    {
        OtherProgram other(codebook);
        return other.text(QStringLiteral("SELECT %1 FROM tkey_Variable WHERE fi_StudyNo = 'S2016' AND id_VarName = 'polint'").arg(QString::fromLatin1(field)));
    }

    // Clicks the command while the codebook refuses writes.
    void clickRefused(const char* button)
    {
        QToolButton* command = control<QToolButton>(QString::fromLatin1(button));
        switch (GetParam()) {
        case Refusal::ReadOnly:
            test::clickWhereShown(command);
            break;
        case Refusal::FullDisk: {
            const test::FailingDiskScope full(0);
            test::clickWhereShown(command);
            break;
        }
        case Refusal::Locked:
        case Refusal::Reserved: {
            OtherProgram other(codebook);
            ASSERT_TRUE(other.run(GetParam() == Refusal::Locked ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE"));
            test::clickWhereShown(command);
            other.run("ROLLBACK");
            break;
        }
        }
    }

    int expectedNumber() const
    {
        switch (GetParam()) {
        case Refusal::ReadOnly:
            return dao::err::ReadOnly;
        case Refusal::FullDisk:
            return dao::err::DiskFull;
        case Refusal::Locked:
            // The command's first read gives up its wait for the lock.
            return dao::err::CannotLock;
        case Refusal::Reserved:
            break;
        }
        return dao::err::FileLocked;
    }

    QString codebook;
    std::optional<test::ReadOnlyFileScope> readOnly;
    int savedLockWait = 0;
    int savedReadLockWait = 0;
};

} // namespace

TEST_P(StoreFailureTest, EveryStoreAndDeleteShowsTheStandardErrorBoxAndLeavesTheStoredPair)
{
    for (const StoreCommand& command : kCommands) {
        SCOPED_TRACE(command.button);
        window->setCurrentTab(command.page);
        ASSERT_EQ(window->currentTab(), static_cast<windows::AnalysisWindow::Tab>(command.page));
        boxes.clear();
        // The question about the stored result (overwrite, delete) is
        // answered OK; the error box that follows, Abort.
        boxes.queueAnswer(ui::vbOK);
        boxes.queueAnswer(ui::vbAbort);
        clickRefused(command.button);
        const auto error = std::find_if(boxes.boxes().begin(), boxes.boxes().end(),
                                        [](const ui::MessageBoxRequest& box) { return box.buttons == ui::Buttons::AbortRetryIgnore; });
        ASSERT_NE(error, boxes.boxes().end()) << "no error box";
        EXPECT_TRUE(error->text.startsWith(QString::number(expectedNumber()) + QLatin1Char('\n'))) << error->text.toStdString();
        EXPECT_EQ(error->title, QStringLiteral("Fehler"));
        // Nothing of the pair changed.
        EXPECT_EQ(stored(command.first), QString::fromLatin1(command.first == std::string_view("dt_Table") ? "Tabelle" : "Bild"));
        EXPECT_EQ(stored(command.second), QString::fromLatin1(command.second == std::string_view("dt_TableLayout") ? "Layout" : "Grafik"));
    }
    // The window goes on working: the table page shows the variable's table again.
    window->setCurrentTab(0);
    window->setCurrentTab(1);
    EXPECT_GT(window->gridRows(), 0);
    if (GetParam() == Refusal::FullDisk) {
        // With room again, the same click stores the table.
        boxes.queueAnswer(ui::vbOK);
        test::clickWhereShown(control<QToolButton>(QStringLiteral("cmdTableSave")));
        EXPECT_NE(stored("dt_Table"), QStringLiteral("Tabelle"));
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, StoreFailureTest,
                         ::testing::Values(Refusal::ReadOnly, Refusal::FullDisk, Refusal::Locked, Refusal::Reserved),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                             switch (param.param) {
                             case Refusal::ReadOnly:
                                 return std::string("ReadOnlyFile");
                             case Refusal::FullDisk:
                                 return std::string("FullDisk");
                             case Refusal::Locked:
                                 return std::string("LockedFile");
                             case Refusal::Reserved:
                                 break;
                             }
                             return std::string("ReservedFile");
                         });
