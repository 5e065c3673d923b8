// A statement that runs long shows the progress window with Cancel; Cancel
// stops it without an error box, and the window goes when it has ended.
#include "cancelpresser.h"
#include "cancelwhenshown.h"
#include "codebooksession.h"
#include "dao.h"
#include "hangguard.h"
#include "mddatabase.h"
#include "scriptedmessageservice.h"
#include "smalldialogs.h"
#include "statementprogress.h"
#include "testenv.h"
#include "texttable.h"
#include "twipunits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;
using vty::dao::DBEngine;

namespace {

// A codebook open as the program's, with scripted boxes and the handler;
// statements timed by a clock that moves on 300 ms at every look, so that a
// statement runs long without the test waiting for it, and what the
// window says when it shows is the same at every run.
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
        DBEngine::instance().setStatementClock([now = qint64(0)]() mutable { return now += 300; });
        m_opened = OpenQKDatabase(path) == 1;
    }
    ~CodebookOpenInTheProgram()
    {
        StudyDatabase().CloseDatabase();
        DBEngine::instance().setLongStatementHandler({});
        DBEngine::instance().setStatementClock({});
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
    // Pressed at the first turn of the event loop the window shows in.
    const CancelPresser presser;
    CDaoPersistance persistance;
    // Every row comes at once; the rows never end.
    auto recordset = persistance.GetRecordset(
        u"SELECT x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)"_s,
        StudyDatabase().CurrentDatabase(), vty::dao::dbOpenSnapshot);
    EXPECT_EQ(recordset, nullptr);
    EXPECT_TRUE(presser.sawCancel());
    EXPECT_EQ(presser.seenText(), u"Die Abfrage läuft seit 1 Sekunde..."_s);
    EXPECT_EQ(DBEngine::instance().errors().item(0).number, vty::dao::err::Cancelled);
    EXPECT_TRUE(vty::services::test::progressWindowGoes());
}

TEST(LongStatements, TheProgressWindowShowsTheTimeAndCancelStopsTheStatement)
{
    CodebookOpenInTheProgram codebook(u"longstatement"_s);
    ASSERT_TRUE(codebook.opened());
    auto db = StudyDatabase().CurrentDatabase();

    // Pressed at the first turn of the event loop the window shows in.
    const CancelPresser presser;
    CDaoPersistance persistance;
    std::unique_ptr<vty::dao::Recordset> recordset;
    {
        // An endless count: nothing but Cancel ends it.
        const vty::test::HangGuard guard(u"An endless count cancelled in the progress window"_s);
        recordset = persistance.GetRecordset(
            u"SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)"_s, db,
            vty::dao::dbOpenSnapshot);
    }
    EXPECT_EQ(recordset, nullptr);
    EXPECT_EQ(presser.seenText(), u"Die Abfrage läuft seit 1 Sekunde..."_s);
    EXPECT_TRUE(presser.sawCancel());
    EXPECT_TRUE(codebook.boxes.boxes().isEmpty()); // stopped by the user: no error box
    EXPECT_EQ(DBEngine::instance().errors().item(0).number, vty::dao::err::Cancelled);

    // Once the statement has ended, the window goes.
    EXPECT_TRUE(vty::services::test::progressWindowGoes());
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

namespace {

// The parts of the wait's sentence around the file, in the language in force.
struct SentenceAround {
    QString before;
    QString after;
};

SentenceAround sentenceAroundTheFile()
{
    const QString marker = u"\u0001"_s;
    const QString whole = lockWaitText(marker);
    const qsizetype at = whole.indexOf(marker);
    return {whole.left(at), whole.mid(at + marker.size())};
}

// A shortened piece "head…tail" of ‹whole›: its head begins it, its tail
// ends it, and both are kept (at least ‹kept› characters each).
::testing::AssertionResult shortenedInTheMiddle(const QString& shown, const QString& whole, qsizetype kept)
{
    const qsizetype ellipsis = shown.indexOf(u'…');
    if (ellipsis < 0)
        return ::testing::AssertionFailure() << "no \"…\" in " << shown.toStdString();
    const QString head = shown.left(ellipsis);
    const QString tail = shown.mid(ellipsis + 1);
    if (!whole.startsWith(head) || !whole.endsWith(tail) || head.size() + tail.size() >= whole.size())
        return ::testing::AssertionFailure() << shown.toStdString() << " is no shortening of " << whole.toStdString();
    if (head.size() < kept || tail.size() < kept)
        return ::testing::AssertionFailure() << shown.toStdString() << " keeps less than " << kept << " characters each side";
    if (!tail.isEmpty() && (tail.front().isLowSurrogate() || tail.front().isMark()))
        return ::testing::AssertionFailure() << shown.toStdString() << " cuts a character";
    if (!head.isEmpty() && head.back().isHighSurrogate())
        return ::testing::AssertionFailure() << shown.toStdString() << " cuts a character";
    return ::testing::AssertionSuccess();
}

QString pathOf(qsizetype length, const QString& start, const QString& name)
{
    QString folder = start;
    const QString filler = u"/Archiv der Sozialforschung/Morvane-Sozialsurvey 2014-2020/Wellen 1 bis 7"_s;
    while (folder.size() + 1 + name.size() < length)
        folder += filler;
    folder.truncate(std::max<qsizetype>(length - 1 - name.size(), start.size()));
    return folder + u'/' + name;
}

} // namespace

// The wait's whole sentence stands in the progress window's label, in both
// languages, whatever the path's length: a path that fits stands whole;
// else the folder is shortened in the middle with "…" and the name kept
// whole; a name too long even for that is shortened in the middle too.
// Measured with the label's font, as the label sets its text.
TEST(LongStatements, TheWaitsWholeSentenceStandsInTheProgressWindowWhateverThePathsLength)
{
    enum class Shown { Whole, FolderShortened, NameShortened };
    struct Case {
        const char* what;
        QString path;
        Shown german;
        Shown english; // the English sentence is shorter
    };
    const QString longName = u"Längsschnitt der Haushalte über alle Wellen, Ergänzungsstichproben, Gewichte und "
                             "Nachbefragungen (Fassung für die Veröffentlichung im Jahresbericht).trvx"_s;
    const QString marksName = QString(u"Cafe\u0301 \U0001F600 Stra\u00DFe "_s).repeated(12) + u".trvx"_s;
    const Case cases[] = {
        {"an ordinary path", u"/home/anna/Umfragen/S/Sample.trvx"_s, Shown::Whole, Shown::Whole},
        {"a deep folder", u"/home/anna/Umfragen/Archiv der Sozialforschung/Morvane-Sozialsurvey 2014-2020/Sample.trvx"_s,
         Shown::FolderShortened, Shown::Whole},
        {"150 characters", pathOf(150, u"/home/anna/Umfragen"_s, u"Sample.trvx"_s), Shown::FolderShortened,
         Shown::FolderShortened},
        {"150 characters, a survey data file", pathOf(150, u"/home/anna/Umfragen"_s, u"S2014.mdb"_s),
         Shown::FolderShortened, Shown::FolderShortened},
        {"150 characters, a long German name", pathOf(150, u"/home/anna"_s, longName), Shown::NameShortened,
         Shown::NameShortened},
        {"a name of combined characters", pathOf(150, u"/home/anna"_s, marksName), Shown::NameShortened,
         Shown::NameShortened},
        {"a name without folder", longName + longName, Shown::NameShortened, Shown::NameShortened},
    };
    ScopedSession scoped;
    frmProcess& window = processWindow();
    window.setCancellable(true);
    const vty::ui::TextRoom room = window.statusRoom();
    for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
        session().setLanguage(language);
        LoadTextTable();
        const SentenceAround sentence = sentenceAroundTheFile();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (language == vty::ui::Language::German ? " (German)" : " (English)"));
            const QString text = lockWaitText(c.path, room);
            window.lblStatus()->setText(text);
            EXPECT_TRUE(vty::services::test::textStandsWholeIn(*window.lblStatus())) << text.toStdString();
            ASSERT_TRUE(text.startsWith(sentence.before) && text.endsWith(sentence.after)) << text.toStdString();
            const QString path = text.mid(sentence.before.size(), text.size() - sentence.before.size() - sentence.after.size());
            const qsizetype slash = c.path.lastIndexOf(u'/');
            const QString name = c.path.mid(slash + 1);
            switch (language == vty::ui::Language::German ? c.german : c.english) {
            case Shown::Whole:
                EXPECT_EQ(path, c.path);
                break;
            case Shown::FolderShortened:
                ASSERT_TRUE(path.endsWith(u'/' + name)) << path.toStdString();
                EXPECT_TRUE(shortenedInTheMiddle(path.chopped(name.size() + 1), c.path.left(slash), 8));
                break;
            case Shown::NameShortened:
                if (slash >= 0) {
                    ASSERT_TRUE(path.startsWith(u"…/"_s)) << path.toStdString();
                    EXPECT_TRUE(shortenedInTheMiddle(path.mid(2), name, 8));
                } else {
                    EXPECT_TRUE(shortenedInTheMiddle(path, name, 8));
                }
                break;
            }
        }
    }
    window.setCancellable(false);
}

// The label holds two lines of its font, centred on its designed line, in
// the window of its designed size, clear of the bar and of Cancel.
TEST(LongStatements, TheProgressWindowsLabelHoldsTwoLinesAboveTheBarAndCancel)
{
    frmProcess& window = processWindow();
    window.setCancellable(true);
    EXPECT_EQ(window.size(), QSize(vty::ui::twipsToPixels(7455), vty::ui::twipsToPixels(1260)));
    const QLabel& label = *window.lblStatus();
    label.ensurePolished();
    const QFontMetrics metrics(label.font());
    EXPECT_GE(label.contentsRect().height(), 2 * metrics.lineSpacing());
    EXPECT_LT(label.contentsRect().height(), 3 * metrics.lineSpacing());
    EXPECT_TRUE(label.wordWrap());
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    const QRect designed = vty::ui::twipsRect(240, 240, 6855, 195).adjusted(0, 0, 0, 4);
    EXPECT_LE(std::abs(label.geometry().center().y() - designed.center().y()), 1);
    EXPECT_EQ(label.geometry().left(), designed.left());
    EXPECT_EQ(label.geometry().width(), designed.width());
    EXPECT_FALSE(label.geometry().intersects(window.pgbProgress()->geometry()));
    EXPECT_FALSE(label.geometry().intersects(window.cmdCancel()->geometry()));
    EXPECT_TRUE(label.parentWidget()->rect().contains(label.geometry()));
    window.setCancellable(false);
}
