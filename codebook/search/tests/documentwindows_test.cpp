// The description windows (the database's, of studies and of categories:
// fills, moves, the chooser, the English switch, the messages) with their
// opening from the main window's commands, and the questionnaire and
// data-set windows with a document opener that only records.
#include "windowfixture.h"

#include "../../browser/tests/explorercontrols.h"

#include "descriptionwindows.h"
#include "frmdocument.h"
#include "hangguard.h"
#include "frmstudylist.h"
#include "programinfo.h"
#include "ctrlprops.h"
#include "userclick.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

using namespace vty::search;
using Position = DescriptionPosition;

namespace {

// Helpers that turn the visible state of a description window into plain strings and lists, so
// each step of a test can be checked with one comparison.
class DescriptionWindowTest : public fixture::WindowTest {
protected:
    // Key and text are joined so that a window showing the text of one entry under the key of
    // another fails the comparison.
    static QString shown(frmDocument* d) { return d->txtStudyNo() + ": " + d->txtText()->toPlainText(); }
    // The toolbar button of the key, as it shows in the toolbar.
    static QWidget* button(frmDocument* d, const QString& key)
    {
        // The button is looked up by its action's text. The result is null when no action has that
        // text, so callers assert it before they click.
        auto* bar = d->findChild<QToolBar*>("tbToolBar");
        for (QAction* action : bar->actions())
            if (action->text() == key)
                return bar->widgetForAction(action);
        return nullptr;
    }
    static QStringList chooser(frmDocument* d)
    {
        QStringList items;
        for (int i = 0; i < d->cmbAuswahl()->count(); ++i)
            items << d->cmbAuswahl()->itemText(i);
        return items;
    }
};

// Runs the list windows against a scratch folder that holds S1.pdf, S2-2.pdf and S1.sav only.
// Names such as S2-1.pdf and S3.pdf are left out on purpose, for the tests of the "not found"
// message; a test that needs another file must add it here.
class StudyListTest : public fixture::WindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the folder options are written into its env
        // afterwards.
        fixture::WindowTest::SetUp();
        folder = vty::test::scratchDir(fixture::testName() + "-files");
        // A few characters are enough, since the files only have to exist: the test opener does
        // not start a program.
        vty::test::writeFile(folder + "/S1.pdf", "%PDF");
        vty::test::writeFile(folder + "/S2-2.pdf", "%PDF");
        vty::test::writeFile(folder + "/S1.sav", "$FL2");
        env.opts.questionnairePath = folder;
        env.opts.spssPath = folder;
    }
    static QStringList rows(frmStudyList* w)
    {
        QStringList texts;
        for (int i = 0; i < w->lstList()->count(); ++i)
            texts << w->lstList()->item(i)->text();
        return texts;
    }
    // Only moves the selection. It does not confirm it, so each test presses OK or Enter itself.
    static void choose(frmStudyList* w, int row)
    {
        w->lstList()->setCurrentRow(row);
    }
    QString folder;
};

} // namespace

// The database description has one window: asking for it again returns the same pointer. The
// "english" button is a toggle, so the three clicks below lead to English, back to the original
// and to English again, and each one reads the database anew.
TEST_F(DescriptionWindowTest, TheDatabaseDescriptionOpensOnce)
{
    frmDocument* d = ShowDescription(0, nullptr);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Datenbankbeschreibung");
    EXPECT_EQ(d->txtText()->toPlainText(), "Über die Datenbank");
    EXPECT_EQ(chooser(d), QStringList({"Morvane-Codebuch"}));
    EXPECT_EQ(d->chooserText(), "Morvane-Codebuch");
    EXPECT_EQ(ShowDescription(0, nullptr), d);
    d->tbToolBar_ButtonClick("english");
    EXPECT_TRUE(d->bEL());
    EXPECT_EQ(d->txtText()->toPlainText(), "About the database");
    EXPECT_EQ(chooser(d), QStringList({"Morvane codebook"}));
    EXPECT_EQ(vty::tree::descriptionWindowCount().count(1), 0); // not counted

    // Blank description: empty text, no item, the title in the text field.
    env.db->execute("UPDATE tkey_Database SET dt_DatabaseDescription = '   '");
    d->tbToolBar_ButtonClick("english");
    EXPECT_EQ(d->txtText()->toPlainText(), "   ");
    EXPECT_TRUE(chooser(d).isEmpty());
    // This is the second click, so the window is back to the original language and shows the
    // German title.
    EXPECT_EQ(d->chooserText(), "Morvane-Codebuch");

    // No row: the message, and the window keeps what it showed.
    env.db->execute("DELETE FROM tkey_Database");
    d->tbToolBar_ButtonClick("english");
    EXPECT_EQ(messages(), QStringList({"Beschreibung nicht gefunden!"}));
}

// The entries in the original language are S1, S4 and G, at rows 0 to 2. The steps below run past
// both ends on purpose to show that the window stays on the last or first entry and does not wrap
// round.
TEST_F(DescriptionWindowTest, StudiesStepByStepAndByTheChooser)
{
    // Taken before the first window opens, so the checks below test the change in the count and
    // not a fixed number.
    const int before = vty::tree::descriptionWindowCount().count(1);
    frmDocument* d = ShowDescription(1, nullptr);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Studienbeschreibungen 1");
    EXPECT_EQ(vty::tree::descriptionWindowCount().count(1), before + 1);
    EXPECT_TRUE(d->bIsStudy());
    EXPECT_EQ(shown(d), "S1: Erste Welle über Ärger");
    EXPECT_EQ(chooser(d), QStringList({"Welle Eins", "Welle Vier", "Gruppe ohne Studien"}));
    d->tbToolBar_ButtonClick("weiter");
    EXPECT_EQ(shown(d), "S4: Vierte Welle");
    EXPECT_EQ(d->cmbAuswahl()->currentIndex(), 1); // the list opens on the entry shown
    // From row 1 the first click reaches G at row 2, and the second has nowhere to go.
    d->tbToolBar_ButtonClick("weiter");
    d->tbToolBar_ButtonClick("weiter");
    EXPECT_EQ(shown(d), "G: Eine Gruppe"); // the last stays
    d->tbToolBar_ButtonClick("zurück");
    EXPECT_EQ(shown(d), "S4: Vierte Welle");
    EXPECT_EQ(d->chooserText(), "Welle Vier");
    // From S4 at row 1 the first click reaches S1, and the second stays there.
    d->tbToolBar_ButtonClick("zurück");
    d->tbToolBar_ButtonClick("zurück");
    EXPECT_EQ(shown(d), "S1: Erste Welle über Ärger"); // the first stays
    EXPECT_EQ(d->chooserText(), "Welle Eins");

    // English: S4 has none, so the first English entry shows.
    d->cmbAuswahl_Click(1);
    d->tbToolBar_ButtonClick("english");
    EXPECT_EQ(shown(d), "S1: First wave about anger");
    EXPECT_EQ(chooser(d), QStringList({"Wave One", "Wave Two"}));
    // Moves on to S2, which only the English list holds, so the switch back loses the entry in the
    // same way.
    d->tbToolBar_ButtonClick("weiter");
    d->tbToolBar_ButtonClick("english");
    EXPECT_EQ(shown(d), "S1: Erste Welle über Ärger"); // S2 has no original description
    EXPECT_TRUE(boxes.boxes().isEmpty());

    EXPECT_EQ(ShowDescription(1, nullptr)->windowTitle(), "Studienbeschreibungen 2");
    d->close();
    // Deferred deletes wait for an event loop, which the test does not run. Sending them by hand
    // destroys the closed window before the count is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vty::tree::descriptionWindowCount().count(1), before + 1);
    // Two windows were opened and one was closed, so the count is one above the start, yet the
    // next title says 3: numbers of closed windows are not used again.
    EXPECT_EQ(ShowDescription(1, nullptr)->windowTitle(), "Studienbeschreibungen 3");
}

// Goes through the real toolbar with mouse clicks, where the test above calls the handler
// directly. It would notice a button that is hidden, disabled or wired to the wrong step in either
// interface language.
TEST_F(DescriptionWindowTest, TheToolbarButtonsStepWhereTheyShowInBothLanguages)
{
    for (const int language : {0, 1}) {
        setLanguage(language);
        frmDocument* d = ShowDescription(1, nullptr);
        ASSERT_TRUE(d);
        d->resize(700, 400);
        d->show();
        // The clicks need a window that is really on the screen. The time limit only keeps a
        // failing run from hanging.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d, vty::test::kHangGuardMilliseconds));
        QWidget* back = button(d, "zurück");
        QWidget* next = button(d, "weiter");
        ASSERT_TRUE(back && next);
        // Two steps lead from S1 over S4 to G. One click back gives S4, and two more give S1, the
        // last of them without effect.
        ASSERT_TRUE(vty::test::userClick(next));
        ASSERT_TRUE(vty::test::userClick(next));
        EXPECT_EQ(shown(d), "G: Eine Gruppe") << language;
        ASSERT_TRUE(vty::test::userClick(back));
        EXPECT_EQ(shown(d), "S4: Vierte Welle") << language;
        EXPECT_EQ(d->chooserText(), "Welle Vier") << language;
        ASSERT_TRUE(vty::test::userClick(back));
        ASSERT_TRUE(vty::test::userClick(back));
        EXPECT_EQ(shown(d), "S1: Erste Welle über Ärger") << language;
        // Closed before the next round, so the second language starts with a window of its own.
        d->close();
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(DescriptionWindowTest, EmptyQueriesMessagesOnlyForStudies)
{
    // A study tree without descriptions: the message, an empty window.
    frmDocument* archive = ShowDescription(3, nullptr);
    ASSERT_TRUE(archive);
    EXPECT_EQ(messages(), QStringList({"Beschreibung nicht gefunden!"}));
    EXPECT_TRUE(archive->txtText()->toPlainText().isEmpty());

    // A category tree without descriptions: empty and silent, also when its
    // language is switched (it remembers no key).
    boxes.clear();
    env.db->execute("UPDATE tkey_Topic SET dt_IndicatorDescription = NULL");
    frmDocument* topics = ShowDescription(2, nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(topics->txtText()->toPlainText().isEmpty());
    // The update cleared only the original descriptions. The English ones are still there, and 4
    // is the first topic that has one.
    topics->tbToolBar_ButtonClick("english");
    EXPECT_EQ(shown(topics), "4: 50% leisure");
    // Switching with an empty remembered key must not raise an error that the user never sees, so
    // the reports are checked as well as the message boxes.
    EXPECT_TRUE(env.reports.empty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// The main window's command passes the active browser window along. Its selected entry decides
// where the description window opens, provided that the tree has the focus and shows the same tree
// type.
TEST_F(DescriptionWindowTest, OpenedFromABrowserWindowOnTheSelectedEntry)
{
    vty::browser::frmExplorer* topics = browser(2);
    topics->selectNode("B3");
    // The selection alone is not enough: the tree must also have the focus for the entry to be
    // used.
    vty::browser::test::treeOf(topics)->setFocus();
    frmDocument* d = ShowDescription(2, topics);
    EXPECT_EQ(shown(d), "3: Ärger mit Kollegen");
    // An entry without a description: the first entry.
    topics->selectNode("B5");
    // Topic 5 is in the tree but has no description, so there is no row to open on.
    EXPECT_EQ(shown(ShowDescription(2, topics)), "1: Über Arbeit und Beruf");
    // Another tree type, or the focus elsewhere: no placing.
    topics->selectNode("B4");
    // B4 is a topic that has a description, but studies are asked for, so the selection is not
    // used.
    EXPECT_EQ(shown(ShowDescription(1, topics)), "S1: Erste Welle über Ärger");
    EXPECT_EQ(shown(ShowDescription(2, nullptr)), "1: Über Arbeit und Beruf");
}

TEST_F(DescriptionWindowTest, EnglishTextsAndTheChooserKeepsItsItemsOnASwitch)
{
    setLanguage(1);
    frmDocument* d = ShowDescription(1, nullptr);
    EXPECT_EQ(d->windowTitle(), "Study Descriptions 1");
    // Expects an empty list: no control of the window may lack its text in the system database.
    EXPECT_TRUE(vty::services::missingControlTexts(d, vty::services::systemDatabasePath()).isEmpty());
    setLanguage(0);
    // The open window takes its new title from the refresh, without being closed and opened again.
    vty::services::RefreshForms();
    EXPECT_EQ(d->windowTitle(), "Studienbeschreibungen 1");
    EXPECT_EQ(chooser(d).size(), 3); // the chooser is the window's own
    // Keys typed into the chooser do nothing.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Qt's own combo box would move to the next item on this key. The entry shown has to stay S1.
    QCoreApplication::sendEvent(d->cmbAuswahl(), &down);
    EXPECT_EQ(shown(d), "S1: Erste Welle über Ärger");
}

TEST_F(StudyListTest, ListsStudiesAndPartsOfEveryStudyTree)
{
    frmStudyList questionnaire(StudyDocument::Questionnaire);
    // The study trees follow one another: S1, S2 and S4, then S3 and s1 from the archive. S2 has a
    // row for each of its three parts, and the third part has an empty name, so its text ends
    // after the dash.
    EXPECT_EQ(rows(&questionnaire),
              QStringList({"S1: Welle Eins", "S2: Welle Zwei - West", "S2: Welle Zwei - Ost", "S2: Welle Zwei - ",
                           "S4: Welle Vier", "S3: Archivwelle", "s1: Welle Eins im Archiv"}));
    EXPECT_EQ(questionnaire.windowTitle(), "Fragebogen auswählen");
    EXPECT_TRUE(vty::services::missingControlTexts(&questionnaire, vty::services::systemDatabasePath()).isEmpty());
    // Sets only the option for English contents, not the interface language, so the study titles
    // change while the window title stays German.
    env.opts.englishLanguage = true;
    frmStudyList dataSet(StudyDocument::DataSet);
    // S2 has one row here because data sets are listed by study and not by part. S4 and the
    // archive's s1 are left out, as they have no English title.
    EXPECT_EQ(rows(&dataSet), QStringList({"S1: Wave One", "S2: Wave Two", "S3: Archive wave"}));
    EXPECT_EQ(dataSet.windowTitle(), "Datensatz auswählen");
}

TEST_F(StudyListTest, OkOpensTheChosenDocumentFromTheFolder)
{
    // Created with new because the window is expected to delete itself once a document has opened;
    // alive then becomes null, which is how the test sees it.
    auto* w = new frmStudyList(StudyDocument::Questionnaire);
    QPointer<frmStudyList> alive(w);
    w->show();
    // OK without a selection only asks for one and leaves the window open.
    w->cmd_OK_Click();
    EXPECT_EQ(messages(), QStringList({"Bitte einen Eintrag aus der Liste auswählen"}));

    choose(w, 1); // S2-1.pdf is not there
    w->cmd_OK_Click();
    // The messages add up during the test, so only the last one belongs to this click.
    EXPECT_EQ(messages().last(), "Datei " + folder + "/S2-1.pdf nicht gefunden!");
    EXPECT_TRUE(alive && w->isVisible());
    EXPECT_TRUE(opener.opened.isEmpty());

    // Enter in the list is OK; the file opens with its associated program.
    choose(w, 2);
    // The key goes straight to the list, so the list itself has to pass Enter on as OK.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w->lstList(), &enter);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Compared in canonical form, because the scratch folder may be reached through a link and its
    // path would then differ as text.
    EXPECT_EQ(opener.opened, QStringList({QFileInfo(folder + "/S2-2.pdf").canonicalFilePath()}));
    EXPECT_FALSE(alive);
}

// The file exists and is found, but the opener reports a failure. This message differs from the
// one for a missing file.
TEST_F(StudyListTest, ADocumentThatCannotBeOpenedSaysSo)
{
    opener.answer = vty::windows::DocumentOpener::Result::Failed;
    auto* w = new frmStudyList(StudyDocument::DataSet);
    QPointer<frmStudyList> alive(w);
    w->show();
    choose(w, 0);
    w->cmd_OK_Click();
    // The opener must have been asked exactly once; otherwise the message below could come from an
    // earlier check.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(messages(), QStringList({"Datei " + folder + "/S1.sav konnte nicht geöffnet werden."}));
    EXPECT_TRUE(alive && w->isVisible()); // the user may choose another entry
}

TEST_F(StudyListTest, AFolderSettingThatIsNoFolderClosesTheWindow)
{
    // An empty setting and a folder that does not exist have to end in the same way.
    for (const QString& setting : {QString(), folder + "/missing"}) {
        boxes.clear();
        env.opts.spssPath = setting;
        auto* w = new frmStudyList(StudyDocument::DataSet);
        QPointer<frmStudyList> alive(w);
        w->show();
        // A row must be selected first, or OK would only ask for an entry and never look at the
        // folder.
        choose(w, 0);
        w->cmd_OK_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(messages(), QStringList({"Die Einstellungen für den Pfad zu den SPSS-Dateien sind nicht korrekt. "
                                           "Überprüfen Sie die Optionen!"}));
        EXPECT_FALSE(alive);
        EXPECT_TRUE(opener.opened.isEmpty());
    }
}

TEST_F(StudyListTest, EnglishMessagesAndACodebookWithoutParts)
{
    setLanguage(1);
    // Replaced before the window is created, so the list is filled from the codebook without
    // parts.
    env.db = fixture::makeCodebook(fixture::testName() + "-plain", false);
    // The window may live on the stack because both OK clicks below end in a message and leave it
    // open; a click that succeeds would make it delete itself.
    frmStudyList w(StudyDocument::Questionnaire);
    // The rows are S1, S2, S4, S3 and s1: without parts S2 has a single row, and S3 moves up to
    // index 3.
    EXPECT_EQ(rows(&w).size(), 5); // every study once, no error
    EXPECT_EQ(w.windowTitle(), "Choose a questionnaire");
    w.cmd_OK_Click();
    choose(&w, 3); // S3.pdf is not there
    w.cmd_OK_Click();
    EXPECT_EQ(messages(), QStringList({"Please choose an entry from the list", "File " + folder + "/S3.pdf not found!"}));
}
