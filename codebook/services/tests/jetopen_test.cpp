// Jet files opened through the program's open path: a Jet codebook opens as
// its converted copy beside it, a newer Jet file asks, a damaged one is
// refused with a message naming it, a cancelled conversion leaves nothing
// behind and shows no error box, and a link to a Jet survey data file goes
// through the cache.
#include "cancelpresser.h"
#include "codebooksession.h"
#include "errhandler.h"
#include "jeterror.h"
#include "jetfiles.h"
#include "mddatabase.h"
#include "progresssink.h"
#include "scriptedmessageservice.h"
#include "smalldialogs.h"
#include "testenv.h"
#include "texttable.h"
#include "wholefile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;
using vty::dao::DBEngine;

namespace {

// What the conversions of one test reported.
struct ProgressLog {
    // Number of reports since the last reset; 0 proves that no conversion ran.
    int calls = 0;
    // Asks for a stop, but only once one report has come in.
    bool cancelAfterFirst = false;
    vty::jet::ConversionProgress last;
};

// The factory hands each sink over to the conversion, so a test could not read it afterwards. It
// therefore writes to a log that belongs to the fixture and outlives it.
class ScriptedProgress final : public vty::jet::ProgressSink {
public:
    explicit ScriptedProgress(ProgressLog& log) : m_log(log) {}
    void progress(const vty::jet::ConversionProgress& state) override
    {
        ++m_log.calls;
        m_log.last = state;
    }
    // False until the first report, so a cancelled conversion has really begun and calls ends at
    // 1.
    bool cancelled() const override { return m_log.cancelAfterFirst && m_log.calls > 0; }

private:
    ProgressLog& m_log;
};

// The qualification matters: an unqualified call would find this function itself and recurse.
QString fixture(const QString& name) { return vty::test::fixture(u"jet/"_s + name); }

QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixture(name));
    // EXPECT and not ASSERT, because ASSERT needs a function that returns nothing. After a failure
    // the result is empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

void setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    // setFileTime needs an open file. ReadWrite keeps the content, where WriteOnly alone would
    // empty it. A failing ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// These tests work on process-wide objects: the error handler, the study database and the engine's
// handler for foreign files. SetUp points them at this fixture and TearDown detaches them again.
struct JetOpen : ::testing::Test {
    ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped{boxes};
    QString dir = vty::test::scratchDir(u"jetopen"_s);
    // Kept apart from dir, so that files() lists databases only and a log does not upset the
    // expected lists.
    QString logs = vty::test::scratchDir(u"jetopen-logs"_s);
    ProgressLog progress;

    void SetUp() override
    {
        ErrHandler().setDestination(logs + u"/Error.log"_s);
        ErrHandler().setDatabaseLogPath(logs + u"/Daojet.log"_s);
        // The factory captures this fixture, so it must not stay installed beyond it; TearDown
        // replaces it.
        installJetFileHandler([this](const QString&) { return std::make_unique<ScriptedProgress>(progress); });
    }
    void TearDown() override
    {
        // Closes first, so that no test leaves a database open for the next one, even if it
        // stopped halfway. Then the capturing factory goes, and last the engine's handler itself.
        StudyDatabase().CloseDatabase();
        installJetFileHandler();
        DBEngine::instance().setForeignFileHandler({});
    }

    // A copy of a fixture in the scratch folder, writable like a user's file.
    QString copyOf(const QString& name, const QString& as)
    {
        const QString path = dir + u"/"_s + as;
        // QFile::copy does not overwrite, so a file left from an earlier run would make it fail.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixture(name), path));
        // QFile::copy takes the permissions along, and a fixture may be read-only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // A Jet codebook: no tool writes Jet files, so the sample database with
    // one table renamed (to a name of the same length) stands in for one.
    QString jetCodebook(const QString& as)
    {
        // Both names have ten characters, so the bytes behind them keep their offsets and the
        // file's inner references stay right. The table keeps its rows, which is why tkey_Study
        // later has 8.
        return write(as, fixtureBytes(u"nwind.mdb"_s).replace("Categories", "tkey_Study"));
    }
    QString write(const QString& as, const QByteArray& bytes)
    {
        const QString path = dir + u"/"_s + as;
        QFile file(path);
        // Truncates because Bad.mdb is written again for each case: a shorter content must not
        // keep the tail of a longer one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // Hidden files are included so that a leftover temporary file would show up. The names come
    // sorted, and "-" sorts before ".", hence "Dates-vantry.trvx,Dates.mdb".
    QString files() const { return QDir(dir).entryList(QDir::Files | QDir::Hidden).join(u","_s); }
    bool errorReported() const
    {
        // Either log counts. Nothing here deletes them, so once true it stays true for the rest of
        // a test.
        return QFile::exists(logs + u"/Daojet.log"_s) || QFile::exists(logs + u"/Error.log"_s);
    }
};

bool hasTable(const QString& file, const QString& table)
{
    auto db = DBEngine::instance().openDatabase(file);
    for (int i = 0; i < db->tableDefs().count(); ++i)
        if (db->tableDefs().item(i)->name() == table)
            return true;
    return false;
}

// Whether a whole-file write of the process refuses the file as one it
// reads.
bool held(const QString& file)
{
    // Only this kind counts: a file that cannot be written for another reason is not held.
    return vty::files::writeTargetProblem(file).kind == vty::files::WriteError::Kind::HeldFile;
}

void addMarker(const QString& file)
{
    // A conversion builds the copy from the Jet file, which has no such table, so finding it later
    // proves that the copy was kept. Writing it changes the file's time, so callers set the times
    // afterwards.
    auto db = DBEngine::instance().openDatabase(file);
    db->execute(u"CREATE TABLE tmp_Marker(id_ INTEGER)"_s);
    db->close();
}

} // namespace

TEST_F(JetOpen, AJetCodebookOpensAsItsCopyBesideItAndTheCopyIsReused)
{
    const QString jet = jetCodebook(u"Studien.mdb"_s);
    const QString copy = dir + u"/Studien-vantry.trvx"_s;
    // Without a copy the first open has to convert.
    QFile::remove(copy);

    ASSERT_EQ(OpenQKDatabase(jet), 1);
    // The open database is the copy, although the Jet file's path was passed.
    EXPECT_EQ(StudyDatabase().CurrentDatabase()->name(), QFileInfo(copy).absoluteFilePath());
    EXPECT_TRUE(StudyDatabase().TableExist(u"tkey_Study"_s));
    EXPECT_EQ(StudyDatabase().CurrentDatabase()->openRecordset(u"tkey_Study"_s)->recordCount(), 8);
    EXPECT_EQ(StudyDatabase().CurrentDatabase()->openRecordset(u"Customers"_s)->recordCount(), 91);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text,
              u"Die Jet-Datei %1 wurde übernommen. Geöffnet ist ihre Kopie %2; die Jet-Datei selbst bleibt "
              u"unverändert."_s.arg(jet, copy));
    EXPECT_GT(progress.calls, 0);
    EXPECT_GT(progress.last.tablesTotal, 0);
    // The last report must be the complete one, so that a display does not stop short of its end.
    EXPECT_EQ(progress.last.tablesDone, progress.last.tablesTotal);
    // The Jet file is held while its copy is open, and no longer.
    EXPECT_TRUE(held(jet));
    StudyDatabase().CloseDatabase();
    EXPECT_FALSE(held(jet));

    // The second open takes the copy as it is.
    const QDateTime made = QFileInfo(copy).lastModified();
    // Makes the Jet file clearly older than its copy. Were it newer, the open would ask first
    // instead of taking the copy.
    setModified(jet, made.addSecs(-60));
    boxes.clear();
    // Assigns a new value to the same object, so the sinks that refer to it keep working.
    progress = {};
    ASSERT_EQ(OpenQKDatabase(jet), 1);
    // No report and an unchanged file time together show that the copy was neither converted again
    // nor written.
    EXPECT_EQ(progress.calls, 0);
    EXPECT_EQ(QFileInfo(copy).lastModified(), made);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, u"Geöffnet ist die Kopie %2 der Jet-Datei %1."_s.arg(jet, copy));
    StudyDatabase().CloseDatabase();
    EXPECT_FALSE(errorReported());
}

TEST_F(JetOpen, AccessFilesThatAreNoCodebookAreRefusedAndNothingIsWrittenBesideThem)
{
    // An Access sample, a Jet file with a table of dates, an ACE file, and an
    // SQLite database without codebook tables.
    {
        // Closed before the cases start, so the file lies finished on the disk when the list of
        // files is taken.
        auto data = vty::dao::DBEngine::instance().createDatabase(dir + u"/Daten.trvx"_s);
        data->execute(u"CREATE TABLE S2001_1(dt_CaseID INTEGER)"_s);
        data->close();
    }
    const QString cases[] = {copyOf(u"nwind.mdb"_s, u"nwind.mdb"_s), copyOf(u"DateTestDatabase.mdb"_s, u"Termine.mdb"_s),
                             copyOf(u"ASampleDatabase.accdb"_s, u"Sample.accdb"_s), dir + u"/Daten.trvx"_s};
    const QString before = files();
    LoadTextTable(); // the English texts
    for (const QString& path : cases) {
        // Code 0 is German and 1 is English; each file is tried in both.
        for (const qint16 language : {0, 1}) {
            SCOPED_TRACE(path.toStdString() + (language ? " (English)" : " (German)"));
            boxes.clear();
            progress = {};
            session().setLanguage(vty::ui::fromUiCode(language));
            EXPECT_EQ(OpenQKDatabase(path), 0);
            // Set back before the checks, because a failing ASSERT leaves the test at once.
            session().setLanguage(vty::ui::Language::German);
            EXPECT_EQ(StudyDatabase().State(), 0);
            EXPECT_EQ(progress.calls, 0); // nothing was converted
            ASSERT_EQ(boxes.boxes().size(), 1);
            const QString expected = language ? u"The file %1 is not a codebook database and is not opened."_s
                                              : u"Die Datei %1 ist keine Codebook-Datenbank und wird nicht geöffnet."_s;
            EXPECT_EQ(boxes.boxes()[0].text, expected.arg(path));
            // The same list as before rules out a converted copy as well as a half-written one.
            EXPECT_EQ(files(), before);
        }
    }
    EXPECT_FALSE(errorReported());
    // The fixtures' own folder must stay free of copies too, or other tests would find them.
    EXPECT_TRUE(QDir(vty::test::fixturesDir() + u"/jet"_s).entryList({u"*-vantry*"_s}, QDir::Files).isEmpty());
}

TEST_F(JetOpen, AJetFileNewerThanItsCopyAsksAndEachAnswerIsKept)
{
    const QString jet = jetCodebook(u"Dates.mdb"_s);
    const QString copy = dir + u"/Dates-vantry.trvx"_s;
    ASSERT_EQ(OpenQKDatabase(jet), 1);
    StudyDatabase().CloseDatabase();
    // The copy exists only since the open above, and it must be closed before the marker is
    // written.
    addMarker(copy); // shows whether the copy was made again

    const QDateTime now = QDateTime::currentDateTime();
    const QString question = u"Die Jet-Datei %1 ist neuer als ihre Kopie %2.\n\nSoll die Kopie neu aus der Jet-Datei "
                             u"erstellt werden? Mit Nein wird die vorhandene Kopie geöffnet."_s.arg(jet, copy);
    // The order counts: Yes replaces the copy and with it the marker that the two cases before
    // rely on, so it has to come last.
    const struct {
        const char* label;
        vty::ui::MsgBoxResult answer;
        int state;
        bool converts;
    } cases[] = {{"No opens the copy", vty::ui::vbNo, 1, false},
                 {"Cancel opens nothing", vty::ui::vbCancel, 0, false},
                 {"Yes converts again", vty::ui::vbYes, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Set anew in each round, as the round before may have written the copy. The 60 seconds
        // put the difference well beyond a file system's coarse time stamps.
        setModified(jet, now);
        setModified(copy, now.addSecs(-60));
        boxes.clear();
        progress = {};
        boxes.queueAnswer(c.answer);
        EXPECT_EQ(OpenQKDatabase(jet), c.state);
        EXPECT_EQ(StudyDatabase().State(), c.state);
        ASSERT_GE(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, question);
        EXPECT_EQ(boxes.boxes()[0].buttons, vty::ui::Buttons::YesNoCancel);
        // An answer that opens a file brings a second box naming it; Cancel leaves it at the
        // question.
        EXPECT_EQ(boxes.boxes().size(), c.state == 1 ? 2 : 1); // then told which file is open
        EXPECT_EQ(progress.calls > 0, c.converts);
        StudyDatabase().CloseDatabase();
        // The marker survives No and Cancel and is gone after Yes. The database is closed first,
        // so the copy is looked at on its own.
        EXPECT_EQ(hasTable(copy, u"tmp_Marker"_s), !c.converts);
        EXPECT_EQ(files(), u"Dates-vantry.trvx,Dates.mdb"_s);
    }
    EXPECT_FALSE(errorReported());
}

TEST_F(JetOpen, BadJetFilesAreRefusedWithAMessageNamingThemAndLeaveNothing)
{
    const QByteArray bytes = fixtureBytes(u"nwind.mdb"_s);
    // Changes one byte of a fresh copy. XOR with a value other than 0 always gives a different
    // byte, whatever stood there.
    auto flipped = [&](qsizetype at) {
        QByteArray copy = bytes;
        copy[at] = static_cast<char>(copy[at] ^ 0x5A);
        return copy;
    };
    // Overwrites the bytes from 4096 to 12287, that is four blocks of 2048. The start of the file
    // stays whole, so it is still taken for a Jet file and reported as damaged. The pattern is
    // computed, not random, so each run sees the same damage.
    QByteArray garbled = bytes;
    for (qsizetype i = 2 * 2048; i < 6 * 2048; ++i)
        garbled[i] = static_cast<char>((i * 7919) & 0xFF);
    QByteArray unknownVersion = bytes;
    // The expected message shows that the reader takes the format version from this byte.
    unknownVersion[0x14] = 9;
    // Each content differs from the good file in one respect, so that each leads to its own
    // message. A single changed byte at 0x3e or 0x43 is enough to be told as encrypted or as
    // protected by a password.
    const struct {
        const char* label;
        QByteArray content;
        QString german;
        QString english;
    } cases[] = {
        {"truncated", bytes.left(bytes.size() / 2 + 100),
         u"Die Jet-Datei %1 ist unvollständig (abgeschnitten) und kann nicht übernommen werden."_s,
         u"The Jet file %1 is incomplete (cut short) and cannot be taken over."_s},
        {"corrupt", garbled, u"Die Jet-Datei %1 ist beschädigt und kann nicht übernommen werden."_s,
         u"The Jet file %1 is damaged and cannot be taken over."_s},
        {"encrypted", flipped(0x3e), u"Die Jet-Datei %1 ist verschlüsselt und kann nicht übernommen werden."_s,
         u"The Jet file %1 is encrypted and cannot be taken over."_s},
        {"password", flipped(0x43),
         u"Die Jet-Datei %1 ist durch ein Kennwort geschützt und kann nicht übernommen werden."_s,
         u"The Jet file %1 is protected by a password and cannot be taken over."_s},
        {"unknown version", unknownVersion,
         u"Die Jet-Datei %1 hat eine unbekannte Formatversion und kann nicht übernommen werden."_s,
         u"The Jet file %1 has an unknown format version and cannot be taken over."_s},
    };
    LoadTextTable(); // the English texts
    for (const auto& c : cases) {
        for (const qint16 language : {0, 1}) {
            SCOPED_TRACE(std::string(c.label) + (language ? " (English)" : " (German)"));
            const QString bad = write(u"Bad.mdb"_s, c.content);
            boxes.clear();
            session().setLanguage(vty::ui::fromUiCode(language));
            EXPECT_EQ(OpenQKDatabase(bad), 0);
            session().setLanguage(vty::ui::Language::German);
            EXPECT_EQ(StudyDatabase().State(), 0);
            ASSERT_EQ(boxes.boxes().size(), 1);
            // Searched for inside the text, because a refusal goes through the error handler,
            // which puts its own words around it.
            EXPECT_TRUE(boxes.boxes()[0].text.contains((language ? c.english : c.german).arg(bad)))
                << boxes.boxes()[0].text.toStdString();
            // The refused file is the only one left: no copy was begun beside it, or it was
            // removed again.
            EXPECT_EQ(files(), u"Bad.mdb"_s);
        }
    }
}

TEST_F(JetOpen, ACancelledConversionLeavesNothingBehindAndShowsNoErrorBox)
{
    const QString jet = jetCodebook(u"Nordwind.mdb"_s);
    const QString copy = dir + u"/Nordwind-vantry.trvx"_s;
    // The conversion stops at its first report, which is why exactly one is counted below.
    progress.cancelAfterFirst = true;
    EXPECT_EQ(OpenQKDatabase(jet), 0);
    EXPECT_EQ(StudyDatabase().State(), 0);
    EXPECT_EQ(progress.calls, 1);
    // The user's own cancel is not an error, so neither a box nor a log entry may come of it.
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_FALSE(errorReported());
    EXPECT_EQ(files(), u"Nordwind.mdb"_s);

    // Converting again over an older copy and cancelling keeps that copy.
    progress = {};
    // The reset has cleared cancelAfterFirst too, so this conversion runs to its end and leaves
    // the older copy needed below.
    ASSERT_EQ(OpenQKDatabase(jet), 1);
    StudyDatabase().CloseDatabase();
    addMarker(copy);
    setModified(jet, QDateTime::currentDateTime());
    setModified(copy, QDateTime::currentDateTime().addSecs(-60));
    boxes.clear();
    progress = {};
    // Has to follow the reset, which would clear it.
    progress.cancelAfterFirst = true;
    boxes.queueAnswer(vty::ui::vbYes);
    EXPECT_EQ(OpenQKDatabase(jet), 0);
    EXPECT_EQ(boxes.boxes().size(), 1); // the question only
    EXPECT_FALSE(errorReported());
    // The user agreed to replace the copy, yet it is still the old one: an existing copy may be
    // given up only once the new one is complete.
    EXPECT_TRUE(hasTable(copy, u"tmp_Marker"_s));
    EXPECT_EQ(files(), u"Nordwind-vantry.trvx,Nordwind.mdb"_s);

    // The next error is reported as usual.
    const QString bad = write(u"Bad.mdb"_s, fixtureBytes(u"nwind.mdb"_s).left(3000));
    boxes.clear();
    EXPECT_EQ(OpenQKDatabase(bad), 0);
    EXPECT_EQ(boxes.boxes().size(), 1);
    // It was false a few lines above, so this entry comes from the damaged file: the silence after
    // a cancel must not carry over to the next error.
    EXPECT_TRUE(errorReported());
}

TEST_F(JetOpen, TheProgressWindowCountsAndItsCancelButtonStopsTheConversion)
{
    // Takes the place of the counting sink from SetUp, so progress stays unused in this test.
    installJetFileHandler(progressWindow());
    const QString jet = jetCodebook(u"Fenster.mdb"_s);
    // Must exist before the open, which does not return until the conversion has ended. The button
    // is pressed during that call.
    const CancelPresser presser;
    EXPECT_EQ(OpenQKDatabase(jet), 0);
    // Only the start is compared, as the counts depend on when the window was read.
    EXPECT_TRUE(presser.seenText().startsWith(u"Die Jet-Datei wird übernommen: Fenster.mdb (Tabelle "_s))
        << presser.seenText().toStdString();
    EXPECT_TRUE(presser.sawCancel());
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_FALSE(errorReported());
    EXPECT_EQ(files(), u"Fenster.mdb"_s);
    // qobject_cast gives null for windows of other classes, so the check fails only for a progress
    // window that is still there.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmProcess*>(window), nullptr) << "the progress window stays loaded";
}

TEST_F(JetOpen, ALinkToAJetSurveyFileResolvesThroughTheCacheOnce)
{
    const QString survey = copyOf(u"DateTestDatabase.mdb"_s, u"S2001.mdb"_s);
    const QString codebookPath = dir + u"/Studien.trvx"_s;
    // A codebook from an earlier run would already have the link that is created below.
    QFile::remove(codebookPath);
    {
        auto codebook = DBEngine::instance().createDatabase(codebookPath);
        // This table makes the file count as a codebook; without it the open would be refused. The
        // brackets are needed because ORDER is a word of SQL.
        codebook->execute(u"CREATE TABLE tkey_Study(id_StudyNo TEXT, fid TEXT, [order] INTEGER, dt_StudyTitle TEXT)"_s);
        codebook->close();
    }
    ASSERT_EQ(OpenQKDatabase(codebookPath), 1);
    {
        auto db = StudyDatabase().CurrentDatabase();
        auto link = db->createTableDef(u"S2001_1"_s);
        // The link names the Jet file itself, not the converted copy. Its own name S2001_1 differs
        // from the table's name DateTest, so both have to be given.
        link->setConnect(u";DATABASE="_s + survey);
        link->setSourceTableName(u"DateTest"_s);
        db->tableDefs().append(link);
        // Opening the linked table is what needs the survey file's data; the reports counted below
        // come from this block.
        EXPECT_EQ(db->openRecordset(u"S2001_1"_s)->recordCount(), 6);
    }
    EXPECT_GT(progress.calls, 0);
    // The Jet file is held while its copy is attached, and no longer.
    EXPECT_TRUE(held(survey));
    // Copies of linked files go to the program's data folder, not beside the survey file. Exactly
    // one is expected, which presumes that no other test has filled this cache.
    const QDir cache(qEnvironmentVariable("VANTRY_DATA") + u"/cache"_s);
    const QStringList cached = cache.entryList({u"*.trvx"_s}, QDir::Files);
    ASSERT_EQ(cached.size(), 1);
    const QDateTime made = QFileInfo(cache.filePath(cached[0])).lastModified();
    StudyDatabase().CloseDatabase();
    EXPECT_FALSE(held(survey));

    // Another use, in a new session of the codebook, takes the cached copy.
    progress = {};
    ASSERT_EQ(OpenQKDatabase(codebookPath), 1);
    // The link is not created again, so it was stored in the codebook and still leads to the Jet
    // file.
    EXPECT_EQ(StudyDatabase().CurrentDatabase()->openRecordset(u"S2001_1"_s)->recordCount(), 6);
    // No report, the same list of files and the same time: the cached copy was taken as it is.
    EXPECT_EQ(progress.calls, 0);
    EXPECT_EQ(cache.entryList({u"*.trvx"_s}, QDir::Files), cached);
    EXPECT_EQ(QFileInfo(cache.filePath(cached[0])).lastModified(), made);
    // Unlike a Jet codebook, a linked file is taken over without a word.
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(files(), u"S2001.mdb,Studien.trvx"_s);
}

TEST(JetProgressDisplay, CountsTablesAndRowsAndScalesTheBar)
{
    session().setLanguage(vty::ui::Language::German);
    // A total of -1 is unknown: the "von" part is left out and the maximum is 0, which a
    // QProgressBar shows as busy. Known rows scale to 1000, so 120 of 480 gives 120 * 1000 / 480 =
    // 250. With 0 rows the bar counts tables instead, 3 of 9, which also avoids a division by
    // zero. The last case needs 64 bits: its product is 3,000,000,000,000.
    const struct {
        int tablesDone, tablesTotal;
        std::int64_t rowsDone, rowsTotal;
        const char16_t* count;
        int maximum, value;
    } cases[] = {
        {0, -1, 0, -1, u"Tabelle 0, 0 Zeilen", 0, 0},
        {2, 9, 120, 480, u"Tabelle 2 von 9, 120 von 480 Zeilen", 1000, 250},
        {3, 9, 0, 0, u"Tabelle 3 von 9, 0 von 0 Zeilen", 9, 3},
        {1, 1, 3'000'000'000, 6'000'000'000, u"Tabelle 1 von 1, 3000000000 von 6000000000 Zeilen", 1000, 500},
    };
    // The default locale is fixed so that the digits cannot depend on the machine; it is set back
    // at the end because it holds for the whole process.
    QLocale::setDefault(QLocale::c());
    for (const auto& c : cases) {
        const JetProgressDisplay display =
            describeJetProgress(u"/daten/Nordwind.mdb"_s, c.tablesDone, c.tablesTotal, c.rowsDone, c.rowsTotal);
        // Only the file's name appears, not its folder.
        EXPECT_EQ(display.text, u"Die Jet-Datei wird übernommen: Nordwind.mdb ("_s + QString::fromUtf16(c.count) + u")"_s);
        EXPECT_EQ(display.maximum, c.maximum);
        EXPECT_EQ(display.value, c.value);
    }
    QLocale::setDefault(QLocale::system());
}

TEST(JetProgressWindow, ShowsCancelOnlyForWorkThatCanStop)
{
    frmProcess window;
    // The window is never shown, so isVisible() would be false for each of its parts.
    // isVisibleTo() tells whether the button would appear together with the window.
    EXPECT_FALSE(window.cmdCancel()->isVisibleTo(&window));
    const int fullWidth = window.pgbProgress()->width();
    window.setCancellable(true);
    EXPECT_TRUE(window.cmdCancel()->isVisibleTo(&window));
    // The button takes its room from the bar, which gets its full width back at the end.
    EXPECT_LT(window.pgbProgress()->width(), fullWidth);
    EXPECT_FALSE(window.cancelPressed());
    window.cmdCancel()->click();
    EXPECT_TRUE(window.cancelPressed());
    window.setCancellable(false);
    EXPECT_FALSE(window.cmdCancel()->isVisibleTo(&window));
    // Switching off also forgets the press, so that the next work in this window does not start
    // out cancelled.
    EXPECT_FALSE(window.cancelPressed());
    EXPECT_EQ(window.pgbProgress()->width(), fullWidth);
}
