// A statement that runs long shows the progress window with Cancel; Cancel
// stops it without an error box, and the window goes when it has ended.
#include "cancelpresser.h"
#include "codebooksession.h"
#include "dao.h"
#include "mddatabase.h"
#include "scriptedmessageservice.h"
#include "smalldialogs.h"
#include "statementprogress.h"
#include "testenv.h"
#include "texttable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;
using vty::dao::DBEngine;

namespace {

// A codebook open as the program's, with scripted boxes and the handler.
class CodebookOpenInTheProgram {
public:
    explicit CodebookOpenInTheProgram(const QString& folder)
    {
        const QString path = vty::test::scratchDir(folder) + u"/Studien.trvx"_s;
        {
            auto db = DBEngine::instance().createDatabase(path);
            db->execute(u"CREATE TABLE tkey_Study(id_StudyNo TEXT, dt_StudyTitle TEXT)"_s);
            db->close();
        }
        installLongStatementHandler();
        m_opened = OpenQKDatabase(path) == 1;
    }
    ~CodebookOpenInTheProgram()
    {
        StudyDatabase().CloseDatabase();
        DBEngine::instance().setLongStatementHandler({});
    }
    bool opened() const { return m_opened; }

    vty::ui::ScriptedMessageService boxes;

private:
    vty::ui::ScopedMessageService m_scoped{boxes};
    bool m_opened = false;
};

} // namespace

TEST(LongStatements, ARecordsetOfEndlessRowsInShortStepsShowsTheWindowAndStopsAtCancel)
{
    CodebookOpenInTheProgram codebook(u"endlessrows"_s);
    ASSERT_TRUE(codebook.opened());
    CancelPresser presser(50);
    CDaoPersistance persistance;
    // Every row comes at once; the rows never end.
    auto recordset = persistance.GetRecordset(
        u"SELECT x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)"_s,
        StudyDatabase().CurrentDatabase(), vty::dao::dbOpenSnapshot);
    EXPECT_EQ(recordset, nullptr);
    EXPECT_TRUE(presser.sawCancel());
    EXPECT_EQ(presser.seenText(), u"Die Abfrage läuft seit 1 Sekunde..."_s);
    EXPECT_EQ(DBEngine::instance().errors().item(0).number, vty::dao::err::Cancelled);
}

TEST(LongStatements, TheProgressWindowShowsTheTimeAndCancelStopsTheStatement)
{
    CodebookOpenInTheProgram codebook(u"longstatement"_s);
    ASSERT_TRUE(codebook.opened());
    auto db = StudyDatabase().CurrentDatabase();

    CancelPresser presser(50);
    QElapsedTimer clock;
    clock.start();
    CDaoPersistance persistance;
    // An endless count: nothing but Cancel ends it.
    auto recordset = persistance.GetRecordset(
        u"SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)"_s, db,
        vty::dao::dbOpenSnapshot);
    EXPECT_EQ(recordset, nullptr);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(presser.seenText(), u"Die Abfrage läuft seit 1 Sekunde..."_s);
    EXPECT_TRUE(presser.sawCancel());
    EXPECT_TRUE(codebook.boxes.boxes().isEmpty()); // stopped by the user: no error box
    EXPECT_EQ(DBEngine::instance().errors().item(0).number, vty::dao::err::Cancelled);

    // Once the statement has ended, the window goes.
    QElapsedTimer wait;
    wait.start();
    while (processWindow().isVisible() && wait.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(processWindow().isVisible());
    // Short statements never show it.
    EXPECT_NE(persistance.GetRecordset(u"SELECT * FROM tkey_Study"_s, db), nullptr);
    EXPECT_FALSE(processWindow().isVisible());
}

// The window counts whole seconds in the interface language, one second in
// the singular.
TEST(LongStatements, TheRunningTimeIsCountedInWholeSecondsOneInTheSingular)
{
    struct Case {
        qint64 milliseconds;
        vty::ui::Language language;
        const char* text;
    };
    using enum vty::ui::Language;
    const Case cases[] = {
        {1000, German, "Die Abfrage läuft seit 1 Sekunde..."},
        {1999, German, "Die Abfrage läuft seit 1 Sekunde..."},
        {2000, German, "Die Abfrage läuft seit 2 Sekunden..."},
        {61500, German, "Die Abfrage läuft seit 61 Sekunden..."},
        {1000, English, "The query has been running for 1 second..."},
        {2500, English, "The query has been running for 2 seconds..."},
    };
    ScopedSession scoped;
    for (const Case& c : cases) {
        session().setLanguage(c.language);
        LoadTextTable();
        EXPECT_EQ(longStatementText(c.milliseconds).toStdString(), c.text) << c.milliseconds;
    }
}

// A wait for another program's lock says so in the interface language,
// naming the file.
TEST(LongStatements, AWaitForAnotherProgramsLockSaysThatItUsesTheFile)
{
    struct Case {
        vty::ui::Language language;
        const char* text;
    };
    using enum vty::ui::Language;
    const Case cases[] = {
        {German, "Ein anderes Programm verwendet gerade die Datei /daten/Sample.trvx. Es wird gewartet, bis sie frei ist..."},
        {English, "Another program is using the file /daten/Sample.trvx. Waiting until it is free..."},
    };
    ScopedSession scoped;
    for (const Case& c : cases) {
        session().setLanguage(c.language);
        LoadTextTable();
        EXPECT_EQ(lockWaitText(u"/daten/Sample.trvx"_s).toStdString(), c.text);
    }
}
