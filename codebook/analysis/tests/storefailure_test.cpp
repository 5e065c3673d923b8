// The store and delete commands of the analysis window on a codebook that
// refuses the write: a read-only file, a full disk, a file another program
// writes (its lock keeps the command's reads out as well) or is about to
// write (its lock lets reads through and refuses writes). Each command shows
// the standard error box (number, line break, description; Abort, Retry,
// Ignore) for a fault, and for another program's lock, which is no fault,
// waits as reads do and says plainly that another program is writing the
// file; the program goes on, and the stored pair is as it was. Every edit
// of the window's that the user saves in the codebook (a stored result, an
// instruction, a comparison) waits so: a lock that ends lets it write, the
// user's Cancel ends it quietly. The commands are clicked where they show.
#include "windowfixture.h"

#include "daoerror.h"
#include "dbengine.h"
#include "dboptions.h"
#include "failingdisk.h"
#include "readonlymedium.h"
#include "sqlpeer.h"
#include "testenv.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <utility>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace vty;
using namespace vty::analysis;

namespace {

const samplegen::SampleFiles& sample()
{
    return windowtests::windowSample(QStringLiteral("storefailure"));
}

// The plain message of a wait for another program's lock that stayed.
QString writingText(const QString& file)
{
    return QStringLiteral("Ein anderes Programm schreibt gerade in die Datei %1. Bitte versuchen Sie es später noch einmal.")
        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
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

// A copy of the sample whose variable holds a stored table, chart and
// instruction, open as the program's codebook in the window in codebook creation mode, on
// that variable.
class StoredPairWindow : public windowtests::AnalysisWindowFixture {
protected:
    void copyCodebook()
    {
        const QString folder = test::scratchDir(QStringLiteral("codebook"));
        codebook = folder + QStringLiteral("/Sample.trvx");
        ASSERT_TRUE(QFile::copy(sample().codebook, codebook));
        OtherProgram other(codebook);
        ASSERT_TRUE(other.run("UPDATE tkey_Variable SET dt_Table = 'Tabelle', dt_TableLayout = 'Layout', "
                              "dt_Graph = CAST('Bild' AS BLOB), dt_GraphLayout = 'Grafik', dt_Instruction = 'Anweisung' "
                              "WHERE fi_StudyNo = 'S2016' AND id_VarName = 'polint'"));
    }
    void openCodebook()
    {
        samplegen::SampleFiles copy = sample();
        copy.codebook = codebook;
        ASSERT_TRUE(windowtests::openSampleCodebook(copy));
        services::databaseOptions().CodebookCreationMode = true;
        showWindow({900, 620});
        test::clickWhereShown(control<QCheckBox>(QStringLiteral("chkCodebookCreation")));
        window->setStudy(QStringLiteral("S2016"));
        window->setVariable(QStringLiteral("polint"));
    }

    // What the codebook holds in the pair, read by another program.
    QString stored(const char* field)
    {
        OtherProgram other(codebook);
        return other.text(QStringLiteral("SELECT %1 FROM tkey_Variable WHERE fi_StudyNo = 'S2016' AND id_VarName = 'polint'").arg(QString::fromLatin1(field)));
    }

    QString codebook;
};

class StoreFailureTest : public StoredPairWindow, public ::testing::WithParamInterface<Refusal> {
protected:
    void SetUp() override
    {
        copyCodebook();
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
        openCodebook();
    }
    void TearDown() override
    {
        AnalysisWindowFixture::TearDown();
        dao::DBEngine::instance().setLockWaitMilliseconds(savedLockWait);
        dao::DBEngine::instance().setReadLockWaitMilliseconds(savedReadLockWait);
        readOnly.reset();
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

    // The error box's number; none for another program's lock, which is no
    // fault: the command waits for it and gives up its wait at once here.
    std::optional<int> expectedNumber() const
    {
        switch (GetParam()) {
        case Refusal::ReadOnly:
            return dao::err::ReadOnly;
        case Refusal::FullDisk:
            return dao::err::DiskFull;
        case Refusal::Locked:
        case Refusal::Reserved:
            break;
        }
        return std::nullopt;
    }

    std::optional<test::ReadOnlyFileScope> readOnly;
    int savedLockWait = 0;
    int savedReadLockWait = 0;
};

// When another program takes its write lock: before the command, while the
// user answers its first question (after the command's reads), or while
// the user types a name the command asks for.
enum class LockAt { Before, Question, Name };

// The boxes answered as `answers` answers them, and another program that
// takes its lock when the user is asked as `at` says.
class LockWhileAsked final : public ui::MessageService {
public:
    LockWhileAsked(ui::MessageService& answers, LockAt at, std::function<void()> lock)
        : m_answers(answers), m_at(at), m_lock(std::move(lock))
    {
        if (m_at == LockAt::Before)
            takeLock();
    }
    ui::MsgBoxResult showMessage(const ui::MessageBoxRequest& request) override
    {
        if (m_at == LockAt::Question)
            takeLock();
        return m_answers.showMessage(request);
    }
    std::optional<QString> askText(const ui::InputBoxRequest& request) override
    {
        if (m_at == LockAt::Name)
            takeLock();
        return m_answers.askText(request);
    }

private:
    void takeLock()
    {
        if (m_lock)
            std::exchange(m_lock, {})();
    }
    ui::MessageService& m_answers;
    LockAt m_at;
    std::function<void()> m_lock;
};

// How another program's write lock ends while a command waits for it.
enum class LockEnd { OtherCommits, UserCancels, LockStays };

// The window on the copy, statements timed by a clock that moves on half a
// second at every look (so the waits take no real seconds) and a read that
// waits up to 5 s.
class StoreUnderLockTest : public StoredPairWindow {
protected:
    void SetUp() override
    {
        copyCodebook();
        openCodebook();
        dao::DBEngine& engine = dao::DBEngine::instance();
        savedReadLockWait = engine.readLockWaitMilliseconds();
        engine.setReadLockWaitMilliseconds(5000);
        engine.setStatementClock([now = qint64(0)]() mutable { return now += 500; });
    }
    void TearDown() override
    {
        AnalysisWindowFixture::TearDown();
        dao::DBEngine& engine = dao::DBEngine::instance();
        engine.setLongStatementHandler({});
        engine.setStatementClock({});
        engine.setReadLockWaitMilliseconds(savedReadLockWait);
    }

    // What the codebook keeps for the analysis, read by another program.
    QStringList kept(vty::test::SqlPeer& other)
    {
        return other.sql(QStringLiteral("SELECT id_VarName, quote(dt_Table), quote(dt_TableLayout), quote(dt_Graph), "
                                        "quote(dt_GraphLayout), quote(dt_Instruction) FROM tkey_Variable "
                                        "WHERE fi_StudyNo = 'S2016' ORDER BY id_VarName"))
            + other.sql(QStringLiteral("SELECT ID, dt_CompName FROM tsys_Comparison ORDER BY ID"))
            + other.sql(QStringLiteral("SELECT fid, fi_StudyNo, fi_VariableNo FROM tsys_VariableComparison ORDER BY ID"));
    }

    int savedReadLockWait = 0;
};

} // namespace

TEST_P(StoreFailureTest, EveryStoreAndDeleteSaysWhyItFailedAndLeavesTheStoredPair)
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
        if (!expectedNumber()) {
            EXPECT_EQ(error, boxes.boxes().end()) << "an error box: " << error->text.toStdString();
            ASSERT_FALSE(boxes.boxes().isEmpty());
            EXPECT_EQ(boxes.boxes().last().text, writingText(codebook));
        } else {
            ASSERT_NE(error, boxes.boxes().end()) << "no error box";
            EXPECT_TRUE(error->text.startsWith(QString::number(*expectedNumber()) + QLatin1Char('\n'))) << error->text.toStdString();
            EXPECT_EQ(error->title, QStringLiteral("Fehler"));
        }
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

// Every edit of the window that the user saves in the codebook, while
// another program holds its write lock on it: the command waits as reads
// do (the long-statement handler asked). A lock that ends meanwhile lets it
// write; the user's Cancel ends it without a word, a lock that stays with
// the plain message that another program is writing the file; neither
// shows an error box or writes anything, and a comparison's name the user
// typed is offered again at once.
TEST_F(StoreUnderLockTest, EveryEditWaitsForAnotherProgramsWriteLockAsAReadDoes)
{
    struct Edit {
        const char* what;
        std::function<void()> show;  // the window made ready for the command
        std::function<void()> click; // answers queued, the command clicked
        const char* written;         // the query that shows the edit written
        const char* writtenRows;
        LockAt lockAt = LockAt::Question;
        const char* typed = nullptr; // a name the command asks for, offered again after a wait that ended
    };
    const auto page = [&](int tab) {
        return [this, tab] {
            window->setAnalysisKind(windows::AnalysisWindow::Kind::Frequency);
            window->setCurrentTab(tab);
        };
    };
    const auto comparisons = [&] {
        window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
        window->setCurrentTab(0);
        if (window->comparisonItems().empty())
            window->cmd_AddTrend_Click(); // the variable of the window, to save
    };
    const auto clickOn = [&](const char* button) {
        return [this, button] {
            boxes.queueAnswer(ui::vbOK); // the question before the write
            test::clickWhereShown(control<QToolButton>(QString::fromLatin1(button)));
        };
    };
    const auto saveComparison = [&](const char* name) {
        return [this, name] {
            control<QLineEdit>(QStringLiteral("txtTitle"))->clear();
            boxes.queueAnswer(ui::vbYes);
            boxes.queueInput(QString::fromUtf8(name));
            test::clickWhereShown(control<QPushButton>(QStringLiteral("cmd_SaveTrend")));
        };
    };
    const char* const polint = " FROM tkey_Variable WHERE fi_StudyNo = 'S2016' AND id_VarName = 'polint'";
    const auto ofPolint = [&](const char* select) { return std::string(select) + polint; };
    const std::string tableStored = ofPolint("SELECT dt_Table <> 'Tabelle'");
    const std::string tableDeleted = ofPolint("SELECT dt_Table IS NULL");
    const std::string chartStored = ofPolint("SELECT dt_Graph <> CAST('Bild' AS BLOB)");
    const std::string chartDeleted = ofPolint("SELECT dt_Graph IS NULL");
    const std::string instruction = ofPolint("SELECT dt_Instruction");
    const std::string noInstruction = ofPolint("SELECT dt_Instruction IS NULL");
    const Edit edits[] = {
        {"storing the table", page(1), clickOn("cmdTableSave"), tableStored.c_str(), "1"},
        {"deleting the table", page(1), clickOn("cmdTableDelete"), tableDeleted.c_str(), "1"},
        {"storing the chart", page(2), clickOn("cmdGraphSave"), chartStored.c_str(), "1"},
        {"deleting the chart", page(2), clickOn("cmdGraphDelete"), chartDeleted.c_str(), "1"},
        {"storing the instruction", page(0), clickOn("cmdInstructionSave"), instruction.c_str(), "Freq;;noFilter;;noWeight;;A;FlipXtab=False;"},
        {"storing the instruction for all", page(0), clickOn("cmdInstructionSaveForAll"),
         "SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = 'S2016' AND dt_Instruction IS NULL", "0"},
        {"deleting the instruction", page(0), clickOn("cmdInstructionDelete"), noInstruction.c_str(), "1"},
        {"deleting the instructions for all", page(0), clickOn("cmdInstructionDeleteForAll"),
         "SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = 'S2016' AND dt_Instruction IS NOT NULL", "0"},
        {"saving a comparison", comparisons, saveComparison("Neu verglichen"),
         "SELECT Count(*) FROM tsys_Comparison WHERE dt_CompName = 'Neu verglichen'", "1", LockAt::Before},
        {"saving a comparison under a name the user types", comparisons, saveComparison("Benannt"),
         "SELECT Count(*) FROM tsys_Comparison WHERE dt_CompName = 'Benannt'", "1", LockAt::Name, "Benannt"},
        {"deleting a saved comparison",
         [&] {
             comparisons();
             auto* saved = control<QTreeWidget>(QStringLiteral("lst_SavedTrends"));
             ASSERT_GT(saved->topLevelItemCount(), 0);
             saved->setCurrentItem(saved->topLevelItem(0));
         },
         [&] {
             boxes.queueAnswer(ui::vbYes);
             test::clickWhereShown(control<QPushButton>(QStringLiteral("cmd_DelSavedTrend")));
         },
         "SELECT Count(*) FROM tsys_Comparison WHERE dt_CompName NOT IN ('Neu verglichen', 'Benannt')", "0"},
    };
    dao::DBEngine& engine = dao::DBEngine::instance();
    for (const Edit& edit : edits) {
        // The edit's write is seen last, after the waits that wrote nothing.
        for (const LockEnd end : {LockEnd::UserCancels, LockEnd::LockStays, LockEnd::OtherCommits}) {
            SCOPED_TRACE(std::string(edit.what) + (end == LockEnd::OtherCommits  ? ", the other program commits"
                                                   : end == LockEnd::UserCancels ? ", the user cancels"
                                                                                 : ", the lock stays"));
            vty::test::SqlPeer other(codebook);
            const QStringList before = kept(other);
            boxes.clear();
            int asked = 0;
            engine.setLongStatementHandler([&](qint64) {
                if (++asked == 1 && end == LockEnd::OtherCommits)
                    other.sql(QStringLiteral("COMMIT"));
                return end != LockEnd::UserCancels;
            });
            edit.show();
            LockWhileAsked lockingBoxes(boxes, edit.lockAt,
                                        [&] { other.sql(QStringLiteral("BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_Year = dt_Year;")); });
            const ui::ScopedMessageService answering(lockingBoxes);
            edit.click();
            engine.setLongStatementHandler({});
            other.tryOut(QStringLiteral("ROLLBACK"));

            EXPECT_GE(asked, 1) << "the command waited";
            if (end == LockEnd::UserCancels) {
                // Once cancelled, nothing of the command waits again (a
                // rollback included).
                EXPECT_EQ(asked, 1);
            }
            QStringList errorBoxes;
            int writingMessages = 0;
            for (const auto& box : boxes.boxes()) {
                if (box.buttons == ui::Buttons::AbortRetryIgnore)
                    errorBoxes << box.text;
                if (box.text == writingText(codebook))
                    ++writingMessages;
            }
            EXPECT_EQ(errorBoxes.join(u'\n').toStdString(), "");
            EXPECT_EQ(writingMessages, end == LockEnd::LockStays ? 1 : 0);
            if (end == LockEnd::OtherCommits) {
                EXPECT_EQ(other.sql(QString::fromUtf8(edit.written)).join(u'\n').toStdString(), edit.writtenRows);
                continue;
            }
            EXPECT_EQ(kept(other), before);
            if (edit.typed) {
                // The name typed for a save the lock kept out is offered
                // again at once; its box cancelled, it is not kept.
                ASSERT_EQ(boxes.inputBoxes().size(), 2);
                EXPECT_EQ(boxes.inputBoxes().first().defaultText, QString());
                EXPECT_EQ(boxes.inputBoxes().last().defaultText, QString::fromUtf8(edit.typed));
            }
        }
    }
}

namespace {

// The boxes answered as `answers` answers them; `beforeName` runs before
// each box that asks for a name, with its number (0 the first).
class WatchedNameBoxes final : public ui::MessageService {
public:
    WatchedNameBoxes(ui::MessageService& answers, std::function<void(int)> beforeName)
        : m_answers(answers), m_beforeName(std::move(beforeName))
    {
    }
    ui::MsgBoxResult showMessage(const ui::MessageBoxRequest& request) override { return m_answers.showMessage(request); }
    std::optional<QString> askText(const ui::InputBoxRequest& request) override
    {
        m_beforeName(m_asked++);
        return m_answers.askText(request);
    }

private:
    ui::MessageService& m_answers;
    std::function<void(int)> m_beforeName;
    int m_asked = 0;
};

} // namespace

// Another program takes its write lock on the codebook while the user types
// the name of a comparison to save. When the wait for it ends without the
// save (the user's Cancel, or a lock that stays, told), the name is asked
// for again at once, offering what the user typed, as a new entry of a tree
// is: confirmed once the lock has gone, the comparison is saved under it,
// after one wait. A comparison saved under the window's title asks nothing.
TEST_F(StoreUnderLockTest, ATypedComparisonNameIsAskedForAgainAtOnceWhenALockKeptTheSaveOut)
{
    struct Case {
        const char* what;
        LockEnd end;
        const char* title; // the window's title of the comparison
        const char* name;  // what the user types
    };
    const Case cases[] = {
        {"the user cancels the wait", LockEnd::UserCancels, "", "Abgewartet"},
        {"the lock stays", LockEnd::LockStays, "", "Länger gewartet"},
        {"the title as the name, the user cancels the wait", LockEnd::UserCancels, "Im Titel", ""},
    };
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
    window->setCurrentTab(0);
    window->cmd_AddTrend_Click();
    dao::DBEngine& engine = dao::DBEngine::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString title = QString::fromUtf8(c.title);
        const QString name = QString::fromUtf8(c.name);
        vty::test::SqlPeer other(codebook);
        const QStringList before = kept(other);
        const auto lock = [&] { other.sql(QStringLiteral("BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_Year = dt_Year;")); };
        int asked = 0;
        engine.setLongStatementHandler([&](qint64) {
            ++asked;
            return c.end != LockEnd::UserCancels;
        });
        boxes.clear();
        boxes.queueAnswer(ui::vbYes); // save the comparison
        boxes.queueInput(name);       // typed
        boxes.queueInput(name);       // confirmed when offered again
        // The other program writes while the user types the name, and has
        // ended when the name is asked for again.
        WatchedNameBoxes naming(boxes, [&](int box) {
            if (box == 0)
                lock();
            else
                other.sql(QStringLiteral("ROLLBACK"));
        });
        const ui::ScopedMessageService answering(naming);
        control<QLineEdit>(QStringLiteral("txtTitle"))->setText(title);
        if (!title.isEmpty())
            lock();
        test::clickWhereShown(control<QPushButton>(QStringLiteral("cmd_SaveTrend")));
        engine.setLongStatementHandler({});
        other.tryOut(QStringLiteral("ROLLBACK"));

        if (c.end == LockEnd::UserCancels) {
            EXPECT_EQ(asked, 1) << "one wait";
        } else {
            EXPECT_GE(asked, 1);
        }
        QStringList offered;
        for (const ui::InputBoxRequest& box : boxes.inputBoxes())
            offered << box.defaultText;
        int writingMessages = 0;
        for (const auto& box : boxes.boxes()) {
            EXPECT_NE(box.buttons, ui::Buttons::AbortRetryIgnore) << box.text.toStdString();
            writingMessages += box.text == writingText(codebook) ? 1 : 0;
        }
        EXPECT_EQ(writingMessages, c.end == LockEnd::LockStays ? 1 : 0);
        if (title.isEmpty()) {
            // The first box offers nothing, the one after the wait what was typed.
            EXPECT_EQ(offered.join(u'|').toStdString(), (u'|' + name).toStdString());
            EXPECT_EQ(other.sql(QStringLiteral("SELECT Count(*) FROM tsys_Comparison WHERE dt_CompName = '%1'").arg(name)).join(u'|').toStdString(),
                      "1");
        } else {
            EXPECT_TRUE(offered.isEmpty()) << offered.join(u'|').toStdString();
            EXPECT_EQ(kept(other), before);
        }
    }
}
