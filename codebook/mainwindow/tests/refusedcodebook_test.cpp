// The codebook that another program replaced under its name where the old
// file's log or shared memory cannot be removed from beside the name (a
// shared folder with the sticky bit whose companions another user made;
// here a removal made to fail), in German and in English: the program reads
// nothing there. Each window the user opens or uses then says why in the
// one plain sentence of the refused use, once, in the interface language,
// naming what could not be removed; the print dialog hands nothing to the
// print control. A rename retried once the removal can be done meets the
// new file: nothing of it is written there, the program says that the new
// file is open and that nothing was renamed, and the tree shows the new
// file before anything is renamed in it.
#include "sampleframe.h"

#include "browserwindows.h"
#include "codebookwindows.h"
#include "companions.h"
#include "dao.h"
#include "formnames.h"
#include "frmfind.h"
#include "handoverseam.h"
#include "messagelanguage.h"
#include "replacedfilenotice.h"
#include "sqlpeer.h"
#include "texttable.h"
#include "whenshown.h"
#include "windowopeners.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

using namespace vty;
using namespace vty::mainwindow::test;

// Texts show readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The user answers as the scripted boxes say; before the input box that
// comes as the `n`th, `beforeInput(n)` runs, and before each message box
// `beforeMessage` with its text (what changes while the user reads the
// box).
class UserAtTheBoxes final : public ui::MessageService {
public:
    UserAtTheBoxes(ui::ScriptedMessageService& boxes, std::function<void(int)> beforeInput,
                   std::function<void(const QString&)> beforeMessage = [](const QString&) {})
        : m_boxes(boxes), m_beforeInput(std::move(beforeInput)), m_beforeMessage(std::move(beforeMessage))
    {
    }
    ui::MsgBoxResult showMessage(const ui::MessageBoxRequest& request) override
    {
        m_beforeMessage(request.text);
        return m_boxes.showMessage(request);
    }
    std::optional<QString> askText(const ui::InputBoxRequest& request) override
    {
        m_beforeInput(++m_inputs);
        return m_boxes.askText(request);
    }

private:
    ui::ScriptedMessageService& m_boxes;
    std::function<void(int)> m_beforeInput;
    std::function<void(const QString&)> m_beforeMessage;
    int m_inputs = 0;
};

// The main window on the sample codebook as the program runs it, its study
// tree open.
class ProgramOnTheSampleTest : public SampleFrameTest {
protected:
    void SetUp() override
    {
        SampleFrameTest::SetUp();
        // The layer speaks the interface language, as the program has it speak.
        ui::setMessageLanguage([] { return services::session().language(); });
        services::installReplacedFileNotice();
        services::session().setErrorTrapping(true); // as the program runs: a failure shows the error box
        codebook = folder + u"/Sample.trvx"_s;
        ASSERT_NO_FATAL_FAILURE(activate(main));
        studies = browser::browserWindowsOfType(1).front();
    }
    void TearDown() override
    {
        dao::DBEngine::instance().setReplacedFileHandler({});
        ui::setMessageLanguage({});
        SampleFrameTest::TearDown();
    }

    QString codebook;
    browser::frmExplorer* studies = nullptr;
};

class RefusedCodebookTest : public ProgramOnTheSampleTest {
protected:
    void SetUp() override
    {
        services::options().EditStudiesMode = true; // the study tree's entries may be renamed
        ASSERT_NO_FATAL_FAILURE(ProgramOnTheSampleTest::SetUp());
        EXPECT_EQ(vty::test::SqlPeer(codebook).sql(u"PRAGMA journal_mode=WAL"_s), QStringList{u"wal"_s});
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
        ASSERT_GT(QFileInfo(files::companionPath(codebook, files::Companion::SharedMemory)).size(), 0);
        // Another program renames a changed copy over the codebook.
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(codebook, u"UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle || ' (Kopie)'"_s));
        boxes.clear();
    }

    // The one plain sentence of a use refused so, in the test's language.
    QString refusedSaying(files::Companion failing, bool write) const
    {
        const bool german = GetParam() == 0;
        const QString why = failing == files::Companion::Log
                                ? (german ? u"das Protokoll (-wal) der alten Datei neben ihrem Namen ließ sich nicht entfernen"_s
                                          : u"the old file's log (-wal) beside its name could not be removed"_s)
                                : (german ? u"der gemeinsame Speicher (-shm) der alten Datei neben ihrem Namen ließ sich nicht entfernen"_s
                                          : u"the old file's shared memory (-shm) beside its name could not be removed"_s);
        const QString notDone = write ? (german ? u"Es wurde nichts in sie geschrieben."_s : u"Nothing was written into it."_s)
                                      : (german ? u"Sie wurde nicht gelesen."_s : u"It was not read."_s);
        return (german ? u"Ein anderes Programm hat die Datei '%1' ersetzt oder entfernt, während sie geöffnet war, und %2. %3"_s
                       : u"Another program has replaced or removed the file '%1' while it was open, and %2. %3"_s)
            .arg(QDir::toNativeSeparators(codebook), why, notDone);
    }
    QString replacedMessage() const
    {
        return (GetParam() == 0 ? u"Ein anderes Programm hat die Datei %1 ersetzt. Die neue Datei ist jetzt geöffnet."_s
                                : u"Another program has replaced the file %1. The new file is now open."_s)
            .arg(QDir::toNativeSeparators(codebook));
    }
    // The copy's titles as another program reads them.
    QStringList titlesInTheCopy(const QStringList& studyNumbers) const
    {
        QStringList titles;
        vty::test::SqlPeer reading(codebook);
        for (const QString& study : studyNumbers)
            titles << reading.sql(u"SELECT dt_StudyTitle FROM tkey_Study WHERE id_StudyNo = '%1'"_s.arg(study)).value(0);
        return titles;
    }
    void clickButton(const QString& key)
    {
        ASSERT_TRUE(main->button(key)) << key.toStdString();
        ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(key)))) << key.toStdString();
    }
    void toFront(QWidget* window)
    {
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    }
};

} // namespace

// Every window the user reaches while the old file's log cannot be removed
// says the sentence once, never an error box with a number, never that the
// file is in use; the print dialog's OK says it and hands nothing to the
// print control, whose own reads would say it again.
TEST_P(RefusedCodebookTest, EveryWindowSaysWhyOnceInThePlainSentence)
{
    const dao::detail::RemovalsFail removal(codebook, {files::Companion::Log});
    // A modal window a command opens after what it said is closed.
    const auto closedIfShown = [](const QString& name) {
        vty::test::whenShown(name, [](QWidget* modal) { modal->close(); }, vty::test::Shows::Maybe);
    };
    struct WindowCase {
        const char* window;
        std::function<void()> use;
    };
    const WindowCase cases[] = {
        {"the study browser, a node clicked", [&] { clickNode(studies, u"AS2016"_s); }},
        {"a topic browser opened", [&] { clickButton(u"EXPL2"_s); }},
        {"a study description opened",
         [&] {
             toFront(studies);
             clickButton(u"DESC1"_s);
         }},
        {"the database description opened", [&] { clickButton(u"DBD"_s); }},
        {"an analysis window opened",
         [&] {
             toFront(studies);
             clickButton(u"A"_s);
         }},
        {"the search run",
         [&] {
             clickButton(u"E"_s);
             search::frmFind* find = search::frmFind::loaded();
             ASSERT_TRUE(find);
             find->txtFind()->setText(u"Arbeit"_s);
             ASSERT_TRUE(vty::test::userClick(find->cmdFind()));
         }},
        {"the questionnaire list opened",
         [&] {
             closedIfShown(windows::kFrmFragebogen);
             clickButton(u"F"_s);
         }},
        {"the data-set list opened",
         [&] {
             closedIfShown(windows::kFrmDatensatz);
             clickButton(u"SPSS"_s);
         }},
        {"the print dialog's OK",
         [&] {
             toFront(studies);
             bool stayed = false;
             vty::test::whenShown(u"frmPrint"_s, [&](QWidget* dialog) {
                 ASSERT_TRUE(vty::test::userClick(dialog->findChild<QPushButton*>(u"cmd_OK"_s)));
                 stayed = dialog->isVisible();
                 ASSERT_TRUE(vty::test::userClick(dialog->findChild<QPushButton*>(u"cmd_Cancel"_s)));
             });
             clickButton(u"D"_s);
             EXPECT_TRUE(stayed) << "the dialog went on to the print control";
         }},
    };
    const QString said = refusedSaying(files::Companion::Log, false);
    // On a machine without a printer the print dialog says so as it opens,
    // whatever the codebook: that notice is no word about the refusal.
    const QString noPrinter = services::GetText(u"Kein Drucker vorhanden!"_s);
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.window);
        boxes.clear();
        ASSERT_NO_FATAL_FAILURE(c.use());
        QStringList told = boxTexts(boxes);
        told.removeOne(noPrinter);
        EXPECT_EQ(told, QStringList{said});
    }
    EXPECT_EQ(titlesInTheCopy({u"S2014"_s}), QStringList{u"Morvane-Sozialsurvey 2014 (Kopie)"_s});
}

// Where the old file's log went and only its shared memory stays, the
// sentence names the shared memory.
TEST_P(RefusedCodebookTest, TheSentenceNamesWhatCouldNotBeRemoved)
{
    const dao::detail::RemovalsFail removal(codebook, {files::Companion::SharedMemory});
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2016"_s));
    EXPECT_EQ(boxTexts(boxes), QStringList{refusedSaying(files::Companion::SharedMemory, false)});
}

// The user renames a study while the old file's log cannot be removed: the
// rename is refused, saying why, and the name asked for again; once the
// log can be removed the user's OK meets the new file, and nothing of the
// rename is written into it: the program says that the new file is open
// and that nothing was renamed. Once the tree shows the new file, a rename
// writes into it.
TEST_P(RefusedCodebookTest, ARenameRetriedOnceTheLogCanBeRemovedIsNotWrittenIntoTheNewFile)
{
    std::optional<dao::detail::RemovalsFail> removal(std::in_place, codebook, std::vector{files::Companion::Log});
    UserAtTheBoxes user(boxes, [&](int input) {
        if (input == 2)
            removal.reset(); // the other user's program has ended meanwhile
    });
    const ui::ScopedMessageService answering(user);
    QTreeWidget* tree = browser::test::treeOf(studies);
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2018"_s));
    ASSERT_EQ(boxTexts(boxes), QStringList{refusedSaying(files::Companion::Log, false)});
    boxes.clear();

    boxes.queueInput(u"Umfrage 2018"_s);
    boxes.queueAnswer(ui::vbYes);
    boxes.queueInput(u"Umfrage 2018"_s);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    EXPECT_EQ(boxes.inputBoxes().size(), 2);
    EXPECT_EQ(boxTexts(boxes).mid(1), QStringList({refusedSaying(files::Companion::Log, true), replacedMessage(),
                                                   GetParam() == 0 ? u"nicht umbenannt!"_s : u"not renamed!"_s}));
    EXPECT_EQ(titlesInTheCopy({u"S2018"_s}), QStringList{u"Morvane-Sozialsurvey 2018 (Kopie)"_s}) << "the rename went into the copy";

    // The event has been handled: the tree shows the new file; a rename now
    // writes into it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows::codebookToBeReadAgain());
    EXPECT_EQ(studies->nodeText(u"AS2018"_s), u"Morvane-Sozialsurvey 2018 (Kopie)"_s);
    boxes.clear();
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2018"_s));
    boxes.queueInput(u"Umfrage 2018"_s);
    boxes.queueAnswer(ui::vbYes);
    vty::test::whenShown(u"frmEdit"_s, [](QWidget* editor) {
        ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_Cancel"_s)));
    });
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    EXPECT_EQ(titlesInTheCopy({u"S2018"_s}), QStringList{u"Umfrage 2018"_s});
    EXPECT_EQ(studies->nodeText(u"AS2018"_s), u"Umfrage 2018"_s);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, RefusedCodebookTest, ::testing::Values(0, 1));

namespace {

// The codebook in write-ahead-log mode, its study tree open, nothing
// replaced yet.
class DescriptionDialogTest : public ProgramOnTheSampleTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramOnTheSampleTest::SetUp());
        EXPECT_EQ(vty::test::SqlPeer(codebook).sql(u"PRAGMA journal_mode=WAL"_s), QStringList{u"wal"_s});
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2018"_s));
        boxes.clear();
    }
};

} // namespace

// While the user edits a study's description, another program renames a
// copy over the codebook whose old log cannot be removed from beside the
// name: the write is refused, saying why, and the text stays in its dialog;
// once the log can be removed the user's OK meets the new file: nothing of
// it is written there, the program says that the new file is open, and the
// dialog, which shows the gone file's entry, ends saying that the
// description was not saved, so that no further OK writes it over the new
// file's description, which the user has not seen. Once the tree shows the
// new file, the dialog shows the new file's description.
TEST_P(DescriptionDialogTest, ADialogWhoseEntryWasHandedOverWritesNothingTheUserHasNotSeen)
{
    const bool german = GetParam() == 0;
    std::optional<dao::detail::RemovalsFail> removal;
    int oks = 0;
    vty::test::whenShown(u"frmEdit"_s, [&](QWidget* editor) {
        editor->findChild<QPlainTextEdit*>(u"txtText"_s)->setPlainText(u"Vom Benutzer geschrieben"_s);
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(
            codebook, u"UPDATE tkey_Study SET dt_StudyDescription = 'Der Kopie', dt_EnStudyDescription = 'The copy''s'"_s));
        removal.emplace(codebook, std::vector{files::Companion::Log});
        // Up to three OKs: the second meets the new file, a third would
        // write into it.
        for (; oks < 3 && editor->isVisible(); ++oks) {
            if (oks == 1)
                removal.reset(); // the other user's program has ended meanwhile
            ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_OK"_s)));
        }
        if (editor->isVisible()) {
            ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_Cancel"_s)));
        }
    });
    windows::windowOpeners().editDescription(studies);
    EXPECT_EQ(oks, 2) << "the dialog stayed open after meeting the new file";
    const QString file = QDir::toNativeSeparators(codebook);
    const QString refused =
        (german ? u"Ein anderes Programm hat die Datei '%1' ersetzt oder entfernt, während sie geöffnet war, und das Protokoll (-wal) "
                  u"der alten Datei neben ihrem Namen ließ sich nicht entfernen. Es wurde nichts in sie geschrieben."_s
                : u"Another program has replaced or removed the file '%1' while it was open, and the old file's log (-wal) beside "
                  u"its name could not be removed. Nothing was written into it."_s)
            .arg(file);
    const QString opened = (german ? u"Ein anderes Programm hat die Datei %1 ersetzt. Die neue Datei ist jetzt geöffnet."_s
                                   : u"Another program has replaced the file %1. The new file is now open."_s)
                               .arg(file);
    EXPECT_EQ(boxTexts(boxes).join(u'\n').toStdString(),
              QStringList({refused, opened, german ? u"Beschreibung nicht gespeichert!"_s : u"Description not saved!"_s})
                  .join(u'\n')
                  .toStdString());
    EXPECT_EQ(vty::test::SqlPeer(codebook).sql(u"SELECT dt_StudyDescription || '|' || dt_EnStudyDescription FROM tkey_Study "
                                               u"WHERE id_StudyNo = 'S2018'"_s),
              QStringList{u"Der Kopie|The copy's"_s})
        << "the description went into the copy";

    // The event has been handled: the dialog shows the new file's entry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows::codebookToBeReadAgain());
    boxes.clear();
    QString shown;
    vty::test::whenShown(u"frmEdit"_s, [&](QWidget* editor) {
        shown = editor->findChild<QPlainTextEdit*>(u"txtText"_s)->toPlainText();
        ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_Cancel"_s)));
    });
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2018"_s));
    windows::windowOpeners().editDescription(studies);
    EXPECT_TRUE(shown == u"Der Kopie"_s || shown == u"The copy's"_s) << shown.toStdString();
    EXPECT_TRUE(boxTexts(boxes).isEmpty()) << boxTexts(boxes).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DescriptionDialogTest, ::testing::Values(0, 1));

namespace {

// The codebook kept with a rollback journal, which another program writes
// (its journal beside the name) as a copy is renamed over it: the program
// reads on in the old file, and says so once.
class OldCodebookBeingWrittenTest : public ProgramOnTheSampleTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramOnTheSampleTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
        writer = std::make_unique<vty::test::SqlPeer>(codebook);
        ASSERT_EQ(writer->sql(u"PRAGMA journal_mode"_s), QStringList{u"delete"_s});
        writer->sql(u"BEGIN IMMEDIATE; UPDATE tkey_Study SET dt_StudyDescription = 'Anderes' WHERE id_StudyNo = 'S2014'"_s);
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(codebook, u"UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle || ' (Kopie)'"_s));
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2016"_s));
        ASSERT_EQ(boxes.boxes().size(), 1) << "the old file read on is said";
        boxes.clear();
    }
    void TearDown() override
    {
        writer.reset();
        ProgramOnTheSampleTest::TearDown();
    }

    std::unique_ptr<vty::test::SqlPeer> writer;
};

} // namespace

// The print dialog's OK, while the program reads on in the old file and the
// print control could not open the codebook by its name: the one plain
// sentence of that refused open, once, saying what ends it, never the
// control's error boxes; nothing is handed to the control, also where the
// other program's write ends while the user reads the sentence.
TEST_P(OldCodebookBeingWrittenTest, ThePrintDialogsOkSaysOnceWhyTheCodebookCannotBeReadAndBuildsNoPreview)
{
    UserAtTheBoxes user(boxes, [](int) {}, [&](const QString& text) {
        if (writer && text.contains(u"(-journal)"_s))
            writer.reset(); // the other program's write ends meanwhile: it commits and ends
    });
    const ui::ScopedMessageService answering(user);
    // A preview built would show modally (no other dialog shows): closed as
    // soon as it shows, and noted.
    bool previewed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && dialog->objectName() != u"frmPrint"_s) {
                previewed = true;
                dialog->reject();
            }
    });
    closer.start(0);
    bool stayed = false;
    vty::test::whenShown(u"frmPrint"_s, [&](QWidget* dialog) {
        ASSERT_TRUE(vty::test::userClick(dialog->findChild<QPushButton*>(u"cmd_OK"_s)));
        stayed = dialog->isVisible();
        if (stayed) {
            ASSERT_TRUE(vty::test::userClick(dialog->findChild<QPushButton*>(u"cmd_Cancel"_s)));
        }
    });
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(studies->parentWidget()));
    ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"D"_s))));
    EXPECT_TRUE(stayed) << "the dialog went on to the print control";
    EXPECT_FALSE(previewed);
    QStringList told = boxTexts(boxes);
    told.removeOne(services::GetText(u"Kein Drucker vorhanden!"_s));
    const bool german = GetParam() == 0;
    const QString said =
        (german ? u"Ein anderes Programm hat die Datei '%1' ersetzt oder entfernt, während sie geöffnet war, und ein anderes Programm "
                  u"schreibt noch in die alte Datei, deren Journal (-journal) neben ihrem Namen liegt, bis dieses Schreiben beendet ist. "
                  u"Sie wurde nicht gelesen."_s
                : u"Another program has replaced or removed the file '%1' while it was open, and another program still writes into "
                  u"the old file, whose journal (-journal) lies beside its name until that write has ended. It was not read."_s)
            .arg(QDir::toNativeSeparators(codebook));
    EXPECT_EQ(told.join(u'\n').toStdString(), said.toStdString());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, OldCodebookBeingWrittenTest, ::testing::Values(0, 1));
