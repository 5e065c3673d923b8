// The error handler: tag stack, the two log layouts (golden files, time and
// environment fixed), the message texts and the notifications.
#include "daoerror.h"
#include "codebooksession.h"
#include "errhandler.h"
#include "dbengine.h"
#include "handoverseam.h"
#include "programapplication.h"
#include "runtimeerror.h"
#include "scriptedmessageservice.h"
#include "waitcursor.h"
#include "testenv.h"
#include "texttable.h"

#include <QFile>
#include <QScopeGuard>
#include <QMouseEvent>
#include <QWidget>
#include <new>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;

namespace {

// A file that cannot be opened comes back as a text with its path, so a comparison fails and shows
// which file was missing. Two missing files still differ, because their paths do.
QString readFile(const QString& path)
{
    QFile file(path);
    // Opened without text translation, so the \r\n of the logs reaches the comparisons unchanged.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(path);
    return QString::fromUtf8(file.readAll());
}

// The handler is a local object, separate from the process-wide ErrHandler(). The session is set
// up before it and outlives it, and the boxes it raises land in presenter, where the tests read
// them back.
struct HandlerFixture : ::testing::Test {
    ScopedSession scopedSession; // German
    vty::ui::ScriptedMessageService presenter;
    // Must stand after presenter: it refers to it, and members are destroyed in reverse order, so
    // the redirection ends while the presenter still exists.
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    CErrHandler handler;
    QString dir = vty::test::scratchDir(QStringLiteral("errhandler"));
    void SetUp() override
    {
        // A fixed clock and a fixed date format make the log the same on each run. Without both,
        // no golden file could match.
        handler.setClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); });
        handler.setDateFormatter([](const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); });
        // The log may print facts of the machine and the build, so these are fixed as well. The
        // golden files depend on these values: changing one here can mean changing them too.
        CErrHandler::Environment env;
        env.currentDirectory = QStringLiteral("/home/user");
        env.appTitle = QStringLiteral("Vantry");
        env.companyName = QStringLiteral("Morvane");
        env.major = 3;
        env.minor = 6;
        env.revision = 44;
        env.appPath = QStringLiteral("/opt/vantry");
        env.productName = QStringLiteral("Vantry");
        handler.setEnvironment(env);
        handler.setDestination(dir + QStringLiteral("/Error.log"));
        handler.setDatabaseLogPath(dir + QStringLiteral("/Daojet.log"));
        handler.setAppTitle(QStringLiteral("Vantry"));
    }
    QString golden(const char* name) { return readFile(vty::test::testSourceDir() + u"/golden/"_s + QLatin1String(name)); }
};

} // namespace

TEST_F(HandlerFixture, ErrorLogListsTheStackIndentedBySlot)
{
    // The first push fills slot 1, so the three tags stand in slots 1 to 3. The last one pushed is
    // the procedure that the box names.
    handler.Push(QStringLiteral("[frmMain.Form_Load]"));
    handler.Push(QStringLiteral("[frmMain.OpenDefDB]"));
    handler.Push(QStringLiteral("[mdDatabase.OpenLastDataBase]"));
    // No line is passed, which the box shows as "<unknown>".
    handler.HandleError(13, QStringLiteral("Type mismatch"));
    // Compares the whole file, so a change to the header, the indentation or a line end shows up
    // here.
    EXPECT_EQ(readFile(dir + u"/Error.log"_s), golden("error_log.txt"));
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_EQ(presenter.boxes()[0].title, QStringLiteral("Vantry"));
    EXPECT_EQ(presenter.boxes()[0].icon, vty::ui::Icon::Critical);
    EXPECT_EQ(presenter.boxes()[0].text,
              QStringLiteral("Folgender Fehler ist in der Prozedur: \r\n[mdDatabase.OpenLastDataBase] in Zeile  "
                             "<unknown> aufgetreten: \r\nFehler: (13) Type mismatch"));
}

TEST_F(HandlerFixture, DatabaseLogHasItsOwnHeaderAndNoNumberLines)
{
    handler.Push(QStringLiteral("[CDatabase.OpenQKDatabase]"));
    // A plain error goes to Error.log, the database error after it to Daojet.log. The check on
    // "first" shows that the second call left the first log's entry in place.
    handler.HandleError(5, QStringLiteral("first"));
    handler.HandleDBError(QStringLiteral("Could not find file.\r\nDAO.Database"));
    EXPECT_EQ(readFile(dir + u"/Daojet.log"_s), golden("daojet_log.txt"));
    EXPECT_TRUE(readFile(dir + u"/Error.log"_s).contains(QStringLiteral("Error String   : first")));
    // The language changes while the handler and its stack live on, so the words of the box have
    // to be chosen at each report. The tag pushed before the switch is still the one named.
    session().setLanguage(vty::ui::Language::English);
    handler.HandleDBError(QStringLiteral("Disk full"));
    EXPECT_EQ(presenter.boxes().back().text,
              QStringLiteral("Error in Procedure: \r\n[CDatabase.OpenQKDatabase] at Line  <unknown>\r\nDisk full"));
}

TEST_F(HandlerFixture, LongDescriptionIsCutInTheLogOnly)
{
    // With 300 characters the log keeps the first 255, while the box must end with all 300.
    const QString description(300, QLatin1Char('x'));
    handler.HandleError(5, description, 12);
    const QString log = readFile(dir + u"/Error.log"_s);
    // The line end directly after the 255th character is what proves the cut. Without it the uncut
    // text would match too, since it also begins with 255 of them.
    EXPECT_TRUE(log.contains(QStringLiteral("Error String   : ") + QString(255, QLatin1Char('x')) + u"\r\n"_s));
    EXPECT_TRUE(log.contains(QStringLiteral("Error Line     : 12\r\n")));
    EXPECT_TRUE(presenter.boxes()[0].text.endsWith(description));
    EXPECT_TRUE(presenter.boxes()[0].text.contains(QStringLiteral(" in Zeile  12 aufgetreten")));
}

TEST_F(HandlerFixture, StackStopsStoringBeyondTheLimitAndNeverGoesBelowZero)
{
    // Tag i goes to slot i up to slot 100. The 101st push finds no slot but still counts, so
    // depth() is 101 while tagAt(101) is empty.
    for (int i = 1; i <= 101; ++i)
        handler.Push(QStringLiteral("[T.%1]").arg(i));
    EXPECT_EQ(handler.depth(), 101);
    EXPECT_EQ(handler.tagAt(100), QStringLiteral("[T.100]"));
    EXPECT_TRUE(handler.tagAt(101).isEmpty());
    // As many pops as pushes must lead back to 0. This works only because the push that stored
    // nothing was counted; otherwise the pops would remove tags of outer procedures.
    for (int i = 0; i < 101; ++i)
        handler.Pop();
    EXPECT_EQ(handler.depth(), 0);
    // Pop also has to empty its slot, so that no old tag can appear in a later report.
    for (int slot = 0; slot < CErrHandler::kSlots; ++slot)
        EXPECT_TRUE(handler.tagAt(slot).isEmpty());
    // A pop too many leaves the depth at 0. A negative depth would put the following pushes in
    // wrong slots.
    handler.Pop();
    EXPECT_EQ(handler.depth(), 0);
    for (int i = 0; i < 110; ++i)
        handler.Push(QStringLiteral("[deep]"));
    handler.HandleError(6, QStringLiteral("Overflow")); // beyond every slot: completes, names no tag
    // The tag's place in the text is empty, so " in Zeile" follows the line break directly.
    EXPECT_TRUE(presenter.boxes().back().text.contains(QStringLiteral("\r\n in Zeile")));
}

TEST_F(HandlerFixture, NoBoxWhenSwitchedOffAndNothingWhenCancelled)
{
    // The switch governs the box alone: the log is written all the same.
    handler.setDisplayMsgOnError(false);
    handler.HandleError(5, QStringLiteral("quiet"));
    EXPECT_TRUE(presenter.boxes().isEmpty());
    EXPECT_TRUE(QFile::exists(dir + u"/Error.log"_s));

    handler.setDisplayMsgOnError(true);
    // The first half has just written this file. It has to go, or the later check could not tell
    // whether the cancelled call wrote one.
    QFile::remove(dir + u"/Error.log"_s);
    int after = 0;
    // A lambda connected without a context object runs directly inside the emit, so the handler
    // can read the changed flag as soon as the signal returns.
    QObject::connect(&handler, &CErrHandler::BeforeHandlerCalled, [](bool& cancel) { cancel = true; });
    QObject::connect(&handler, &CErrHandler::AfterHandlerCalled, [&after] { ++after; });
    handler.HandleError(5, QStringLiteral("cancelled"));
    EXPECT_FALSE(QFile::exists(dir + u"/Error.log"_s));
    EXPECT_TRUE(presenter.boxes().isEmpty());
    // A cancelled call ends before the second signal, so the two signals do not always come in
    // pairs.
    EXPECT_EQ(after, 0);
}

TEST_F(HandlerFixture, EmptyTitleBecomesTheProgramTitleAndStays)
{
    // HandleError fills in an empty title itself and keeps it, as AppTitle() shows after the call.
    // The first line of the log opens with that title.
    handler.setAppTitle(QString());
    handler.HandleError(5, QStringLiteral("x"));
    EXPECT_EQ(handler.AppTitle(), QStringLiteral("Vantry"));
    EXPECT_TRUE(readFile(dir + u"/Error.log"_s).startsWith(QStringLiteral("Vantry Application Error Information\r\n")));
}

TEST_F(HandlerFixture, UnwritableLogStillShowsTheBox)
{
    // The folders do not exist, so the log cannot be opened. That failure must neither throw nor
    // stop the report, as the box is then the one sign of the error left to the user.
    handler.setDestination(dir + QStringLiteral("/no/such/folder/Error.log"));
    handler.HandleError(5, QStringLiteral("x"));
    EXPECT_EQ(presenter.boxes().size(), 1);
}

TEST_F(HandlerFixture, ScopedTagIsPoppedOnEveryExit)
{
    {
        // ErrTag works on the process-wide stack, not on the fixture's handler. The inner braces
        // end its life, and with it the tag, before the second check. Depths 1 and 0 hold only if
        // the code run earlier left that stack balanced.
        ErrTag tag(QStringLiteral("[Module1.CLng_me]"));
        EXPECT_EQ(ErrHandler().depth(), 1);
    }
    EXPECT_EQ(ErrHandler().depth(), 0);
}

TEST(StandardErrorBox, ShowsNumberAndDescriptionWithThreeButtons)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    // The answer is queued first because the call below returns with it at once; Retry comes back
    // as ErrorChoice::Retry.
    presenter.queueAnswer(vty::ui::vbRetry);
    ScopedSession german;
    EXPECT_EQ(showStandardErrorBox({11, QStringLiteral("Division by zero")}), ErrorChoice::Retry);
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("11\nDivision by zero"));
    EXPECT_EQ(presenter.boxes()[0].title, QStringLiteral("Fehler"));
    EXPECT_EQ(presenter.boxes()[0].buttons, vty::ui::Buttons::AbortRetryIgnore);
}

TEST(StandardErrorBox, StepsRetryIgnoreAndAbort)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ScopedSession fresh;
    // With trapping on, runStep catches what the step throws and lets the user's answer decide;
    // with it off, the exception goes through to the caller, as the last check shows.
    fresh->setErrorTrapping(true);
    int runs = 0;
    presenter.queueAnswer(vty::ui::vbRetry);
    // The step fails in its first run only. Retry runs it again, the second run succeeds, and so
    // runs ends at 2 with a single box.
    EXPECT_TRUE(runStep([&runs] {
        if (++runs == 1)
            throw vty::ui::RuntimeError(11);
    }));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(presenter.boxes()[0].text, u"11\nDivision by zero"_s);
    presenter.queueAnswer(vty::ui::vbIgnore);
    // Ignore counts as going on: the result is true although the step did not finish. Only Abort
    // gives false, which tells the caller to stop.
    EXPECT_TRUE(runStep([] { throw vty::ui::RuntimeError(9); }));
    presenter.queueAnswer(vty::ui::vbAbort);
    EXPECT_FALSE(runStep([] { throw vty::ui::RuntimeError(9); }));
    fresh->setErrorTrapping(false);
    EXPECT_THROW(runStep([] { throw vty::ui::RuntimeError(9); }), vty::ui::RuntimeError);
}

TEST(StandardErrorBox, EveryKindOfFailureHasANumberAndAText)
{
    struct Case {
        std::exception_ptr failure;
        int number;
        QString description;
    };
    // Errors that carry a number keep it. Other exceptions get 5 with their own text, read as
    // UTF-8, and a thrown int, having no text, gets the standard one for 5. std::bad_alloc is
    // itself a std::exception, so it has to be recognized before the general case, or its 7 would
    // become 5.
    const Case cases[] = {
        {std::make_exception_ptr(vty::dao::DaoError({3022, u"Doppelter Schlüssel"_s, u"DAO.Recordset"_s})), 3022,
         u"Doppelter Schlüssel"_s},
        {std::make_exception_ptr(vty::ui::RuntimeError(11)), 11, u"Division by zero"_s},
        {std::make_exception_ptr(std::runtime_error("Überlauf im Schritt")), 5, u"Überlauf im Schritt"_s},
        {std::make_exception_ptr(std::bad_alloc()), 7, u"Out of memory"_s},
        {std::make_exception_ptr(42), 5, vty::ui::standardErrorDescription(5)},
    };
    for (const Case& c : cases) {
        const CaughtError error = describeFailure(c.failure);
        EXPECT_EQ(error.number, c.number) << c.description.toStdString();
        EXPECT_EQ(error.description, c.description);
    }
}

// A refusal the database layer says plainly (a table sorted by a collation
// the program lacks) is its sentence alone, without the engine's number.
TEST(StandardErrorBox, ARefusalTheLayerSaysPlainlyIsItsSentenceAlone)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ScopedSession german;
    const QString said = u"Die Tabelle tkey_Topic kann so nicht verwendet werden: sie sortiert nach der Sortierfolge "
                         u"'vty_elsewhere', die dieses Programm nicht kennt."_s;
    const CaughtError error = describeFailure(
        std::make_exception_ptr(vty::dao::DaoError({vty::dao::err::UnknownCollation, said, u"DAO.Database"_s})));
    // This flag, set by describeFailure from the error's number, is what makes the box leave the
    // number out.
    EXPECT_TRUE(error.plain);
    showStandardErrorBox(error);
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_EQ(presenter.boxes()[0].text, said);
}

TEST(StandardErrorBox, AFailureThatIsNoExceptionClassIsShownToo)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ScopedSession fresh;
    fresh->setErrorTrapping(true);
    presenter.queueAnswer(vty::ui::vbIgnore);
    // An int has no base class to catch it by, so only a catch of everything gets hold of it. It
    // then takes the usual path: a box with 5 and a line break, and Ignore lets the work go on.
    EXPECT_TRUE(runStep([] { throw 42; }));
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_TRUE(presenter.boxes()[0].text.startsWith(u"5\n"_s));
}

TEST(StandardErrorBox, TheBrowserWindowsOwnHandlersJoinWithABlank)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ScopedSession german;
    // By default the number and the text are parted by a line break; Blank gives "3167 Datensatz
    // ..." on one line.
    showStandardErrorBox({3167, u"Datensatz ist gelöscht."_s}, NumberJoin::Blank);
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_EQ(presenter.boxes()[0].text, u"3167 Datensatz ist gelöscht."_s);
}

TEST(LastHandler, NamesTheWindowAndTheEventAFailureCameWith)
{
    QWidget window;
    window.setObjectName(u"frmAuswertung"_s);
    // Has no object name of its own: the tag is expected to name the window the widget sits in.
    QWidget button(&window);
    const QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(eventTag(&button, &release), u"[frmAuswertung.MouseButtonRelease]"_s);
    QObject timer;
    const QEvent tick(QEvent::Timer);
    // An object that is no widget has no window, so its class name takes that place.
    EXPECT_EQ(eventTag(&timer, &tick), u"[QObject.Timer]"_s);
}

// A failure that no procedure caught reaches the last handler: a read that
// gave up its wait for another program's lock is told as what it is, in a
// plain message naming the file, and nothing at all after the user's own
// Cancel; any other error of the layer is the handler's report.
TEST(LastHandler, AnEndedWaitForALockReadsAsAMessageNotAFault)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ScopedSession german;
    // The text is compared with the end of the box's text, since a full report puts the procedure
    // and the number in front of it.
    struct Case {
        vty::dao::ErrorInfo error;
        QString said; // the box's text; empty: no box
    };
    const Case cases[] = {
        {{3059, u"Operation canceled by user."_s, u"DAO.Database"_s, {}}, {}},
        {{3050, u"Could not lock file."_s, u"DAO.Database"_s, u"/daten/Sample.trvx"_s},
         u"Ein anderes Programm schreibt gerade in die Datei /daten/Sample.trvx. Bitte versuchen Sie es später noch einmal."_s},
        {{3022, u"Doppelter Schlüssel"_s, u"DAO.Recordset"_s, {}}, u"Doppelter Schlüssel"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.number);
        presenter.clear();
        handleUncaughtFailure(std::make_exception_ptr(vty::dao::DaoError(c.error)), u"[frmMain.MouseButtonRelease]"_s);
        if (c.said.isEmpty()) {
            // The streamed part is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(presenter.boxes().isEmpty()) << presenter.boxes().front().text.toStdString();
            continue;
        }
        ASSERT_EQ(presenter.boxes().size(), 1);
        EXPECT_TRUE(presenter.boxes()[0].text.endsWith(c.said)) << presenter.boxes()[0].text.toStdString();
        // Reached by 3050 and 3022 only. The lock message must not name the tag, the full report
        // for 3022 must.
        EXPECT_EQ(presenter.boxes()[0].text.contains(u"[frmMain.MouseButtonRelease]"_s), c.error.number != 3050);
    }
}

// A write refused because another program renamed a copy over the codebook
// (3197), where the database cannot follow its name (here its open of the
// copy fails): the tell throws nothing and says, in one box, the refused
// write's own text, that nothing was written.
TEST(LastHandler, ARefusedWriteWhoseDatabaseCannotFollowItsNameSaysNothingWasWritten)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ScopedSession german;
    const QString path = vty::test::scratchDir(QStringLiteral("refusedwrite")) + u"/codebook.mdb"_s;
    QFile::remove(path);
    auto db = vty::dao::DBEngine::instance().workspace(0).createDatabase(path);
    // The database stays open on the first file while an equal copy takes over its name. The path
    // is thus the same but the file behind it is another, which is the state that 3197 stands for.
    ASSERT_TRUE(QFile::copy(path, path + u".copy"_s));
    ASSERT_TRUE(QFile::remove(path) && QFile::rename(path + u".copy"_s, path));
    // The hook runs before the database opens the file again, and its exception makes following
    // the name fail.
    vty::dao::detail::beforeOpeningInPlace() = [] { vty::dao::raiseStandard(vty::dao::err::FileInUse, "DAO.Database"); };
    // The hook belongs to the whole process. The guard empties it even when an ASSERT below leaves
    // the test early, so that later tests can open files.
    const auto guard = qScopeGuard([] { vty::dao::detail::beforeOpeningInPlace() = {}; });
    const vty::dao::ErrorInfo refused{vty::dao::err::FileReplaced, vty::dao::errorText(vty::dao::err::FileReplaced, path),
                                      u"DAO.Database"_s, path};
    EXPECT_NO_THROW(handleUncaughtFailure(std::make_exception_ptr(vty::dao::DaoError(refused)), u"[frmMain.Click]"_s));
    ASSERT_EQ(presenter.boxes().size(), 1);
    // Compared as a whole: neither the tag nor the number may be added to the refusal.
    EXPECT_EQ(presenter.boxes()[0].text, refused.description);
    vty::dao::detail::beforeOpeningInPlace() = {};
    db->close();
}
