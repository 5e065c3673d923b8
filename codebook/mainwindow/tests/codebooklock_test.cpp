// The program's codebook while another program writes it (rollback journal:
// its exclusive lock keeps every reader out). A click on a study in the
// browser window waits as the analysis's reads do: the progress window with
// Cancel shows after a second. Cancel ends the wait quietly; a lock that
// ends lets the list fill; a lock that stays as long as a read waits ends
// in a plain message that another program is writing the file, which stays
// open and answerable while the progress window goes. A read that fails
// leaves the tree, the list's title and the list as they were. A
// description saved meanwhile waits alike and stays in its editor, an order
// set in the position dialog stays there, and an entry deleted meanwhile
// offers Cancel in the progress window its delete shows.
#include "boxwindows.h"
#include "browserwindows.h"
#include "codebooksession.h"
#include "../../browser/tests/explorercontrols.h"
#include "../../services/tests/cancelwhenshown.h"
#include "dao.h"
#include "defaultdatabase.h"
#include "frmexplorer.h"
#include "frmmain.h"
#include "options.h"
#include "programinfo.h"
#include "programservices.h"
#include "scriptedmessageservice.h"
#include "smalldialogs.h"
#include "sqlpeer.h"
#include "statementprogress.h"
#include "studydatabase.h"
#include "testenv.h"
#include "texttable.h"
#include "userclick.h"
#include "whenshown.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace vty;
using namespace Qt::Literals::StringLiterals;

namespace {

// What the browser window shows: the chosen node, the list's title and the
// variables in the list.
struct Shown {
    std::optional<QString> node;
    QString title;
    QStringList variables;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << shown.node.value_or(u"(none)"_s).toStdString() << " \"" << shown.title.toStdString() << "\" ["
         << shown.variables.join(u", "_s).toStdString() << "]";
}

Shown shownIn(browser::frmExplorer* window)
{
    QStringList variables;
    for (const windows::VariableListItem& item : window->listItems())
        variables << item.variable;
    return {window->selectedNodeKey(), window->listTitle(), variables};
}

// The sample codebook as the program's default, opened by the main window
// with its browser window of studies; statements timed by a clock that
// moves on half a second at every look, so the waits take no real seconds.
class CodebookLockTest : public ::testing::Test {
protected:
    services::ScopedSession scopedSession;

    void SetUp() override
    {
        const QString folder = codebookFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        codebook = folder + u"/Sample.trvx"_s;
        QFile::remove(codebook);
        ASSERT_TRUE(QFile::copy(services::resourceFolder() + u"/sample/Sample.trvx"_s, codebook));
        mainwindow::test::makeDefaultDatabase(folder, u"Sample.trvx"_s);
        services::LoadTextTable();
        services::installLongStatementHandler();
        dao::DBEngine& engine = dao::DBEngine::instance();
        savedReadLockWait = engine.readLockWaitMilliseconds();
        engine.setReadLockWaitMilliseconds(5000);
        engine.setStatementClock([now = qint64(0)]() mutable { return now += 500; });
        main = mainwindow::test::startMainWindow();
        const auto studies = browser::browserWindowsOfType(1);
        ASSERT_EQ(studies.size(), 1u);
        window = studies[0];
        clickStudy(u"AS2014"_s);
        before = shownIn(window);
        ASSERT_EQ(before.node, std::optional<QString>(u"AS2014"_s));
        ASSERT_FALSE(before.variables.isEmpty());
    }
    // The folder the codebook lies in.
    virtual QString codebookFolder(const QString& name) { return vty::test::scratchDir(name); }

    void TearDown() override
    {
        main.reset();
        services::StudyDatabase().CloseDatabase();
        dao::DBEngine& engine = dao::DBEngine::instance();
        engine.setLongStatementHandler({});
        engine.setStatementClock({});
        engine.setReadLockWaitMilliseconds(savedReadLockWait);
    }

    void clickStudy(const QString& key)
    {
        QTreeWidget* tree = browser::test::treeOf(window);
        QTreeWidgetItem* study = browser::test::nodeOf(window, key);
        ASSERT_TRUE(study) << key.toStdString();
        tree->scrollToItem(study);
        QApplication::processEvents();
        ASSERT_TRUE(vty::test::userClick(tree->viewport(), tree->visualItemRect(study).center()));
    }

    // Answers each message box that shows, where its OK button shows, once
    // the progress window has gone; notes the boxes' texts and whether the
    // progress window had gone, and runs `beforeAnswer` on each.
    void answerBoxesAfterTheProgressWindow()
    {
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            QPointer<vty::ui::MessageBoxWindow> box = qobject_cast<vty::ui::MessageBoxWindow*>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxWatch.stop();
            boxTexts << box->text().text();
            if (beforeAnswer)
                beforeAnswer(box->text().text());
            EXPECT_NE(box->parentWidget(), &services::processWindow());
            progressGone = services::test::progressWindowGoes();
            ASSERT_TRUE(box) << "the box went with the progress window";
            // Its OK, or the button a box without one answers by default.
            QAbstractButton* ok = box->button(vty::ui::vbOK);
            vty::test::clickWhereShown(ok ? ok : box->defaultButton());
            boxWatch.start(20);
        });
        boxWatch.start(20);
    }

    // The plain message that another program is writing the codebook.
    QString writingText() const
    {
        return u"Ein anderes Programm schreibt gerade in die Datei %1. Bitte versuchen Sie es später noch einmal."_s.arg(
            QDir::toNativeSeparators(QFileInfo(codebook).canonicalFilePath()));
    }

    // The progress window's text while the program waits for the other one,
    // as its label shows it (the folder shortened where the whole sentence
    // does not stand there).
    QString waitingText() const
    {
        const QString sentence =
            u"Ein anderes Programm verwendet gerade die Datei %1. Es wird gewartet, bis sie frei ist..."_s;
        EXPECT_EQ(services::lockWaitText(u"%1"_s), sentence);
        const services::frmProcess shaped; // of the shared window's shape, which stays as it is
        return services::lockWaitText(codebookPath(), shaped.statusRoom());
    }
    // The codebook's whole path, as an error names it.
    QString codebookPath() const { return QDir::toNativeSeparators(QFileInfo(codebook).canonicalFilePath()); }

    // The main window active and the tree taking the keys. The window of
    // the last wait, or of a read the moving clock made long, keeps the
    // keys from the tree while it shows; it is unloaded once it has gone:
    // the offscreen platform stacks windows in the order they were made,
    // so made anew it shows above the main window and its dialogs, as a
    // window manager shows it.
    void treeTakesTheKeys()
    {
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        browser::test::treeOf(window)->setFocus();
        ASSERT_TRUE(services::test::progressWindowGoes());
        services::unloadProcessWindow();
    }

    QString codebook;
    int savedReadLockWait = 0;
    std::unique_ptr<QWidget> main;
    browser::frmExplorer* window = nullptr;
    Shown before;
    QTimer boxWatch;
    QStringList boxTexts;
    std::function<void(const QString& text)> beforeAnswer; // what happens while the user reads a box
    bool progressGone = false;
};

} // namespace

TEST_F(CodebookLockTest, CancelEndsTheWaitQuietlyAndLeavesTheWindowAsItWas)
{
    vty::test::SqlPeer other(codebook);
    other.sql(u"BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle;"_s);
    services::test::SeenProgress progress;
    services::test::pressCancelWhenShown(progress);
    answerBoxesAfterTheProgressWindow();
    clickStudy(u"AS2016"_s);
    EXPECT_EQ(progress.text.toStdString(), waitingText().toStdString());
    EXPECT_EQ(progress.toolTip, codebookPath());
    EXPECT_TRUE(progress.modal);
    EXPECT_TRUE(services::test::progressWindowGoes());
    EXPECT_EQ(boxTexts.join(u'\n').toStdString(), "");
    EXPECT_EQ(shownIn(window), before);

    // Once the other program has ended, the same click shows the study.
    other.sql(u"ROLLBACK"_s);
    clickStudy(u"AS2016"_s);
    EXPECT_EQ(shownIn(window).node, std::optional<QString>(u"AS2016"_s));
    EXPECT_EQ(window->listTitle(), window->nodeText(u"AS2016"_s));
    EXPECT_NE(shownIn(window).variables, before.variables);
    EXPECT_EQ(boxTexts.join(u'\n').toStdString(), "");
}

// While the read waits, the tree shows the study shown before, as the
// list's title and the list do; all three show the clicked study once its
// rows are read.
TEST_F(CodebookLockTest, ALockThatEndsWhileTheReadWaitsLetsTheListFill)
{
    vty::test::SqlPeer other(codebook);
    other.sql(u"BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle;"_s);
    bool waited = false;
    Shown whileWaiting;
    vty::test::whenShown(u"frmProcess"_s, [&](QWidget*) {
        waited = true;
        whileWaiting = shownIn(window);
        other.sql(u"COMMIT"_s);
    });
    answerBoxesAfterTheProgressWindow();
    clickStudy(u"AS2016"_s);
    EXPECT_TRUE(waited);
    EXPECT_EQ(whileWaiting, before);
    EXPECT_EQ(boxTexts.join(u'\n').toStdString(), "");
    EXPECT_EQ(shownIn(window).node, std::optional<QString>(u"AS2016"_s));
    EXPECT_EQ(window->listTitle(), window->nodeText(u"AS2016"_s));
    EXPECT_FALSE(shownIn(window).variables.isEmpty());
    EXPECT_NE(shownIn(window).variables, before.variables);
}

namespace {

// The codebook in a folder as deep as users keep their surveys in: its path
// has 150 characters.
class CodebookLockInADeepFolderTest : public CodebookLockTest {
protected:
    QString codebookFolder(const QString& name) override
    {
        const qsizetype root = vty::test::scratchDir(name).size();
        return vty::test::scratchDir(name + u'/' + vty::test::deepFolderNames(150 - root - 1 - u"/Sample.trvx"_s.size()));
    }
};

} // namespace

// Whatever the codebook's path, the wait says its whole sentence in the
// progress window in both languages: the codebook's name whole, its folder
// shortened in the middle, measured in the label as it shows its text; the
// whole path is the label's tool tip.
TEST_F(CodebookLockInADeepFolderTest, TheWaitsWholeSentenceStandsInItsWindowAndTheWholePathInItsTip)
{
    const QString path = codebookPath();
    ASSERT_GE(path.size(), 150);
    vty::test::SqlPeer other(codebook);
    other.sql(u"BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle;"_s);
    answerBoxesAfterTheProgressWindow();
    const std::pair<ui::Language, const char*> languages[] = {{ui::Language::German, " Es wird gewartet, bis sie frei ist..."},
                                                              {ui::Language::English, " Waiting until it is free..."}};
    for (const auto& [language, waiting] : languages) {
        SCOPED_TRACE(language == ui::Language::German ? "German" : "English");
        services::session().setLanguage(language);
        services::LoadTextTable();
        // Made anew, the progress window stands above the main window, as a
        // window manager shows it (see treeTakesTheKeys).
        services::unloadProcessWindow();
        services::test::SeenProgress progress;
        services::test::pressCancelWhenShown(progress);
        clickStudy(u"AS2016"_s);
        EXPECT_TRUE(progress.textStandsWhole) << progress.text.toStdString();
        EXPECT_TRUE(progress.text.endsWith(u"/Sample.trvx."_s + QString::fromUtf8(waiting))) << progress.text.toStdString();
        EXPECT_TRUE(progress.text.contains(u'…')) << progress.text.toStdString();
        EXPECT_EQ(progress.toolTip, path);
        EXPECT_TRUE(services::test::progressWindowGoes());
        EXPECT_EQ(boxTexts.join(u'\n').toStdString(), "");
        EXPECT_EQ(shownIn(window), before);
    }
}

TEST_F(CodebookLockTest, ALockThatStaysEndsInAPlainMessageAndLeavesTheWindowAsItWas)
{
    vty::test::SqlPeer other(codebook);
    other.sql(u"BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle;"_s);
    bool waited = false;
    vty::test::whenShown(u"frmProcess"_s, [&](QWidget*) { waited = true; });
    answerBoxesAfterTheProgressWindow();
    clickStudy(u"AS2016"_s);
    EXPECT_TRUE(waited);
    EXPECT_EQ(boxTexts.join(u'\n').toStdString(), writingText().toStdString());
    EXPECT_TRUE(progressGone);
    EXPECT_EQ(shownIn(window), before);
}

namespace {

// Counts the times a window hides while the counter is armed.
class HideCounter : public QObject {
public:
    explicit HideCounter(QWidget& window) { window.installEventFilter(this); }
    bool armed = false;
    int hides = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (armed && event->type() == QEvent::Hide)
            ++hides;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The progress window stays on screen through the whole wait for another
// program's lock, also when events during the wait take their time (a
// window repainted on a loaded machine): it goes only once the wait has
// ended, before the plain message is answered.
TEST_F(CodebookLockTest, TheProgressWindowStaysOnScreenUntilTheWaitEnds)
{
    vty::test::SqlPeer other(codebook);
    other.sql(u"BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle;"_s);
    HideCounter whileWaiting(services::processWindow());
    int slowEvents = 0;
    QTimer slow; // an event at every turn of the loop, the first few slow
    QObject::connect(&slow, &QTimer::timeout, [&] {
        if (whileWaiting.armed && slowEvents < 3) {
            ++slowEvents;
            QThread::msleep(300);
        }
    });
    vty::test::whenShown(u"frmProcess"_s, [&](QWidget*) {
        whileWaiting.armed = true;
        slow.start(0);
    });
    // The wait has ended once the message shows.
    QTimer messageWatch;
    QObject::connect(&messageWatch, &QTimer::timeout, [&] {
        if (qobject_cast<vty::ui::MessageBoxWindow*>(QApplication::activeModalWidget()))
            whileWaiting.armed = false;
    });
    messageWatch.start(0);
    answerBoxesAfterTheProgressWindow();
    clickStudy(u"AS2016"_s);
    slow.stop();
    messageWatch.stop();
    EXPECT_EQ(slowEvents, 3);
    EXPECT_EQ(whileWaiting.hides, 0);
    EXPECT_EQ(boxTexts.size(), 1);
    EXPECT_TRUE(progressGone);
    EXPECT_EQ(shownIn(window), before);
}

namespace {

// How another program's lock ends while an edit waits for it.
enum class LockEnd { UserCancels, LockStays, OtherCommits };

const char* describe(LockEnd end)
{
    switch (end) {
    case LockEnd::UserCancels:
        return "the user cancels the wait";
    case LockEnd::LockStays:
        return "the lock stays";
    case LockEnd::OtherCommits:
        break;
    }
    return "the other program commits";
}

// Acts once the progress window shows with its Cancel button (a piece of
// work may show the window without one first), at the wait's next look;
// notes what the window said then and whether it kept the other windows
// from input. The window is caught as it shows, however briefly it stays.
class WhenCancelShows : public QObject {
public:
    explicit WhenCancelShows(std::function<void(services::frmProcess&)> action) : m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<services::frmProcess*>(watched);
        if (event->type() != QEvent::Show || !window || !window->isCancellable() || shown)
            return false;
        shown = true;
        QPointer<services::frmProcess> guarded(window);
        QTimer::singleShot(0, this, [this, guarded] {
            ASSERT_TRUE(guarded) << "the progress window went within its first look";
            seen = services::test::seenIn(*guarded);
            m_action(*guarded);
        });
        return false;
    }

    bool shown = false;
    services::test::SeenProgress seen;

private:
    std::function<void(services::frmProcess&)> m_action;
};

} // namespace

// An entry deleted while another program writes the codebook: the delete
// shows its progress window, and its wait for the lock offers Cancel there
// after a second, the window modal, as every wait does. Cancel ends it
// quietly, a lock that stays in the plain message, a lock that ends lets
// the delete go through; the study goes whole or not at all, and the
// progress window goes.
TEST_F(CodebookLockTest, AnEntryDeletedWhileAnotherProgramWritesWaitsWithCancelInItsProgressWindow)
{
    services::options().EditStudiesMode = true; // the study tree's entries may be deleted
    const QString writing = writingText();
    for (const LockEnd end : {LockEnd::UserCancels, LockEnd::LockStays, LockEnd::OtherCommits}) {
        SCOPED_TRACE(describe(end));
        boxTexts.clear();
        ASSERT_NO_FATAL_FAILURE(treeTakesTheKeys());
        QTreeWidget* tree = browser::test::treeOf(window);
        vty::test::SqlPeer other(codebook);
        // The other program takes its lock while the user reads the question.
        beforeAnswer = [&](const QString& text) {
            if (text.startsWith(u"Möchten Sie löschen:"_s))
                other.sql(u"BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle;"_s);
        };
        WhenCancelShows waiting([&](services::frmProcess& progress) {
            if (end == LockEnd::UserCancels)
                vty::test::clickWhereShown(progress.cmdCancel());
            if (end == LockEnd::OtherCommits)
                other.sql(u"COMMIT"_s);
        });
        answerBoxesAfterTheProgressWindow(); // the question answered OK
        QTest::keyClick(tree, Qt::Key_Delete);
        boxWatch.stop();
        beforeAnswer = {};
        other.tryOut(u"ROLLBACK"_s);

        EXPECT_TRUE(waiting.shown) << "the delete's wait offered Cancel";
        EXPECT_EQ(waiting.seen.text.toStdString(), waitingText().toStdString());
        EXPECT_TRUE(waiting.seen.modal);
        EXPECT_TRUE(services::test::progressWindowGoes());
        ASSERT_FALSE(boxTexts.isEmpty());
        EXPECT_TRUE(boxTexts.first().startsWith(u"Möchten Sie löschen:"_s)) << boxTexts.first().toStdString();
        EXPECT_EQ(boxTexts.mid(1).join(u'\n').toStdString(), end == LockEnd::LockStays ? writing.toStdString() : "");
        EXPECT_EQ(other.sql(u"SELECT Count(*) FROM tkey_Study WHERE id_StudyNo = 'S2014'"_s).join(u'|'),
                  end == LockEnd::OtherCommits ? u"0"_s : u"1"_s);
        EXPECT_EQ(other.sql(u"SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = 'S2014'"_s).join(u'|') == u"0"_s,
                  end == LockEnd::OtherCommits);
    }
}

namespace {

// An edit the user saves in its dialog while another program writes the
// codebook: the dialog, the key that opens it on the study tree's entry,
// the edit made there (the other program taking its write lock where it
// says, while the user types or once the user has set the order), what the
// dialog shows of it, and what the codebook holds of it, in the dialog's
// words.
struct LockedEdit {
    const char* name;
    QString dialog;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(QWidget* dialog, const std::function<void()>& otherLocks, QString& edited)> edit;
    std::function<QString(QWidget* dialog)> shown;
    std::function<QString(vty::test::SqlPeer& other)> saved;
};

void PrintTo(const LockedEdit& lockedEdit, std::ostream* out) { *out << lockedEdit.name; }

// The order of the position dialog's list, its texts joined.
QString orderIn(const QWidget* dialog)
{
    QStringList texts;
    if (const auto* list = dialog->findChild<QListWidget*>(u"lstList"_s))
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
    return texts.join(u'|');
}

const LockedEdit kLockedEdits[] = {
    {"Description", u"frmEdit"_s, Qt::Key_F5, Qt::NoModifier,
     [](QWidget* dialog, const std::function<void()>& otherLocks, QString& edited) {
         auto* text = dialog->findChild<QPlainTextEdit*>(u"txtText"_s);
         ASSERT_TRUE(text);
         otherLocks();
         edited = u"Vom Nutzer geschrieben"_s;
         QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(text, edited);
     },
     [](QWidget* dialog) { return dialog->findChild<QPlainTextEdit*>(u"txtText"_s)->toPlainText(); },
     [](vty::test::SqlPeer& other) {
         return other.sql(u"SELECT dt_StudyDescription FROM tkey_Study WHERE id_StudyNo = 'S2014'"_s).join(u'|');
     }},
    {"Order", u"frmPosition"_s, Qt::Key_P, Qt::ControlModifier,
     [](QWidget* dialog, const std::function<void()>& otherLocks, QString& edited) {
         ASSERT_TRUE(dialog->findChild<QListWidget*>(u"lstList"_s));
         ASSERT_TRUE(vty::test::userClick(dialog->findChild<QToolButton*>(u"cmdDown"_s)));
         edited = orderIn(dialog);
         otherLocks();
     },
     orderIn,
     [](vty::test::SqlPeer& other) {
         const QMap<QString, QString> titleOf{{u"S2014"_s, u"Morvane-Sozialsurvey 2014"_s},
                                              {u"S2016"_s, u"Morvane-Sozialsurvey 2016"_s},
                                              {u"S2018"_s, u"Morvane-Sozialsurvey 2018"_s}};
         QStringList titles;
         for (const QString& number : other.sql(u"SELECT id_StudyNo FROM tkey_Study WHERE fid = '11' ORDER BY [order]"_s))
             titles << titleOf.value(number, number);
         return titles.join(u'|');
     }},
};

class LockedEditTest : public CodebookLockTest, public ::testing::WithParamInterface<std::tuple<LockedEdit, LockEnd>> {};

} // namespace

// The user saves a description, or the order set in the position dialog,
// while another program holds its write lock on the codebook: OK waits as
// reads do (the progress window with Cancel after a second); Cancel there,
// or a lock that stays, leaves the dialog open with the edit in it, after
// the plain message that another program is writing the file (nothing after
// Cancel), never the error box of a write. Once the other program has
// ended, OK saves the edit.
TEST_P(LockedEditTest, AnEditSavedWhileAnotherProgramWritesStaysInItsDialogToBeSavedAgain)
{
    const LockedEdit& lockedEdit = std::get<0>(GetParam());
    const LockEnd end = std::get<1>(GetParam());
    services::options().EditStudiesMode = true; // the study tree's entries may be described and ordered
    const QString writing = writingText();
    ASSERT_NO_FATAL_FAILURE(treeTakesTheKeys());
    QTreeWidget* tree = browser::test::treeOf(window);
    vty::test::SqlPeer other(codebook);
    services::test::SeenProgress progress;
    bool waited = false;
    bool kept = false;
    QString edited;
    QString keptEdit;
    vty::test::whenShown(lockedEdit.dialog, [&](QWidget* dialog) {
        lockedEdit.edit(dialog, [&] { other.sql(u"BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle;"_s); }, edited);
        if (::testing::Test::HasFatalFailure())
            return;
        if (end == LockEnd::UserCancels)
            services::test::pressCancelWhenShown(progress);
        else
            vty::test::whenShown(u"frmProcess"_s, [&](QWidget*) { waited = true; });
        answerBoxesAfterTheProgressWindow();
        ASSERT_TRUE(vty::test::userClick(dialog->findChild<QPushButton*>(u"cmd_OK"_s)));
        boxWatch.stop();
        kept = dialog->isVisible();
        keptEdit = lockedEdit.shown(dialog);
        other.sql(u"ROLLBACK"_s);
        ASSERT_TRUE(vty::test::userClick(dialog->findChild<QPushButton*>(u"cmd_OK"_s)));
    });
    QTest::keyClick(tree, lockedEdit.key, lockedEdit.modifiers);
    EXPECT_TRUE(end == LockEnd::UserCancels ? !progress.text.isEmpty() : waited) << "the save waited in the progress window";
    EXPECT_EQ(boxTexts.join(u'\n').toStdString(), end == LockEnd::LockStays ? writing.toStdString() : "");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(edited.isEmpty());
    EXPECT_EQ(keptEdit, edited);
    EXPECT_EQ(lockedEdit.saved(other).toStdString(), edited.toStdString());
}

INSTANTIATE_TEST_SUITE_P(CodebookLockTest, LockedEditTest,
                         ::testing::Combine(::testing::ValuesIn(kLockedEdits), ::testing::Values(LockEnd::LockStays, LockEnd::UserCancels)),
                         [](const ::testing::TestParamInfo<std::tuple<LockedEdit, LockEnd>>& param) {
                             return std::string(std::get<0>(param.param).name)
                                 + (std::get<1>(param.param) == LockEnd::UserCancels ? "_UserCancels" : "_LockStays");
                         });
