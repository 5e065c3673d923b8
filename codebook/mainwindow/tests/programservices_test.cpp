// The main window on the program's own services and system database: the
// sample codebook opens at start, and every menu and toolbar tool tip takes
// the German and the English texts.
#include "../../browser/tests/explorercontrols.h"
#include "browserwindows.h"
#include "codebooksession.h"
#include "dao.h"
#include "ctrlprops.h"
#include "frmmain.h"
#include "mddatabase.h"
#include "openwindows.h"
#include "programinfo.h"
#include "programservices.h"
#include "registry.h"
#include "registryoptions.h"
#include "scriptedmessageservice.h"
#include "sqlpeer.h"
#include "testenv.h"
#include "texttable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace vty::mainwindow;
using namespace Qt::Literals::StringLiterals;
namespace reg = vty::registry;
namespace svc = vty::services;

namespace {

const QString kKey = vty::services::kProgramKey;

// Control texts of the main window: "name" or "name(index)" -> {German, English}.
QHash<QString, QPair<QString, QString>> controlTexts()
{
    QHash<QString, QPair<QString, QString>> texts;
    // The table is read from the source tree, relative to the tests' own folder. If it cannot be
    // opened the result is merely empty, so the caller has to check the size.
    QFile file(vty::test::testSourceDir() + u"/../../../share/sysdb/controls.tsv"_s);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QStringList f = QString::fromUtf8(raw).split(u'\t');
        // Columns used: 0 the form, 1 the kind of control, 2 the name, 3 the index, 5 the German
        // and 6 the English text. The length test comes first, as it also drops the empty piece
        // after a final line break before f[0] is read.
        if (f.size() < 7 || f[0] != u"frmMain"_s || f[1] != u"Menu"_s)
            continue;
        // A row with the name mnuViewExplorers and the index 3 gets the key "mnuViewExplorers(3)";
        // without an index the name alone is the key. A later row with the same key replaces the
        // earlier one.
        texts.insert(f[3].isEmpty() ? f[2] : f[2] + u'(' + f[3] + u')', {f[5], f[6]});
    }
    return texts;
}

// Every named menu and item of the window with its caption.
QHash<QString, QString> menuCaptions(frmMain& w)
{
    QHash<QString, QString> captions;
    // A std::function, because the lambda has to call itself for submenus; it captures itself by
    // reference and so must not outlive this call.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            // Skipping an unnamed action skips its submenu too, since the descent comes further
            // down.
            if (action->isSeparator() || action->objectName().isEmpty())
                continue;
            // Items of an indexed group share one object name, and this property tells them apart.
            // It is invalid on a single item, which then goes by its bare name, so that the keys
            // match those of controlTexts().
            const QVariant index = action->property("ctrlIndex");
            captions.insert(index.isValid() ? u"%1(%2)"_s.arg(action->objectName()).arg(index.toInt())
                                            : action->objectName(),
                            action->text());
            if (action->menu())
                walk(action->menu()->actions());
        }
    };
    walk(w.menuBar()->actions());
    return captions;
}

// The path the recent-files item at `position` lists, after its "&n ".
QString recentFilePathShown(frmMain& window, int position)
{
    // Only the length of the prefix is cut off, three characters for position 4 ("&4 "). The rest
    // is returned untrimmed, because blanks at either end belong to the file name.
    return window.item(u"mnuFileMRU"_s, position)->text().mid(u"&%1 "_s.arg(position).size());
}

// The main window on a copy of the sample codebook as the default database
// (its path in `codebook`, where given), with the browser windows
// installed, shown at a size that holds them.
std::unique_ptr<QWidget> mainWindowOnTheSample(const QString& folderName, QString* codebook = nullptr)
{
    const QString folder = vty::test::scratchDir(folderName);
    // EXPECT instead of ASSERT, since a function that returns a value cannot use the fatal form. A
    // failed copy therefore shows up here first and then again in the caller's checks.
    EXPECT_TRUE(QFile::copy(svc::resourceFolder() + u"/sample/Sample.trvx"_s, folder + u"/Sample.trvx"_s));
    if (codebook)
        *codebook = folder + u"/Sample.trvx"_s;
    // The registry values, the text table and the browser windows have to be in place before
    // createMainWindow(), because the window opens the default codebook and its study browser as
    // it starts. Callers set up their session and message service before calling this.
    reg::createKey(reg::HKEY_CURRENT_USER, kKey);
    // The default database is stored in two parts, folder and file name; the window puts them
    // together again.
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"DatabasePath"_s, reg::Value::string(folder));
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"DatabaseName"_s, reg::Value::string(u"Sample.trvx"_s));
    svc::LoadTextTable();
    vty::browser::installBrowserWindows();
    std::unique_ptr<QWidget> created(createMainWindow());
    created->resize(1200, 760);
    created->show();
    return created;
}

} // namespace

TEST(MainWindowOnProgramServices, OpensTheSampleAndSpeaksGermanAndEnglish)
{
    // The declaration order matters: locals are destroyed in reverse, so the window goes first,
    // then the scripted message service is released, and the session ends last.
    svc::ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped(boxes);
    const QString folder = vty::test::scratchDir(u"codebook"_s);
    ASSERT_TRUE(QFile::copy(svc::resourceFolder() + u"/sample/Sample.trvx"_s, folder + u"/Sample.trvx"_s));
    reg::createKey(reg::HKEY_CURRENT_USER, kKey);
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"DatabasePath"_s, reg::Value::string(folder));
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"DatabaseName"_s, reg::Value::string(u"Sample.trvx"_s));
    svc::LoadTextTable();

    std::unique_ptr<QWidget> created(createMainWindow());
    // createMainWindow() hands out a plain QWidget; the test needs the concrete form for its
    // commands and panels. Ownership stays with the unique_ptr.
    auto* w = dynamic_cast<frmMain*>(created.get());
    ASSERT_NE(w, nullptr);
    w->resize(1100, 700);
    w->show();
    // A fresh session starts in German, so the German texts are expected before any language
    // command is given.
    EXPECT_EQ(w->statusPanel2(), u"Aktuelle Datenbank: "_s + folder + u"/Sample.trvx"_s);
    // The keys stand in toolbar order, with "|" for a separator. Two of them in a row stand before
    // H.
    EXPECT_EQ(w->toolbarLayout().keys().join(u' '),
              u"ODB DBD | EXPL1 EXPL2 EXPL3 | DESC1 DESC2 DESC3 | A F SPSS | D | E | V VV | SCON | EL | O | | H"_s);
    EXPECT_EQ(w->button(u"EXPL2"_s)->toolTip(), u"Themen"_s);
    EXPECT_EQ(w->item(u"mnuViewDescriptions"_s, 1)->text(), u"Studienbeschreibungen"_s);

    const auto texts = controlTexts();
    // Without this check an unread table would let the caption comparison below pass without
    // comparing anything.
    ASSERT_GT(texts.size(), 40);
    // Goes through the table and compares the entries that the window has as menu items. Table
    // rows without such an item are passed over, and so are menu items without a row.
    const auto captionsIn = [&](bool english) {
        const QHash<QString, QString> captions = menuCaptions(*w);
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if (captions.contains(it.key())) {
                EXPECT_EQ(captions.value(it.key()), english ? it.value().second : it.value().first)
                    << it.key().toStdString();
            }
    };
    captionsIn(false);
    EXPECT_EQ(w->button(u"ODB"_s)->toolTip(), u"Datenbank öffnen"_s);

    w->mnLngE_Click();
    // The code is 1 for English and 0 for German. A switch that did not take place ends the test
    // here instead of failing once for each caption.
    ASSERT_EQ(vty::ui::uiCode(svc::session().language()), 1);
    captionsIn(true);
    // Tool tips are not in the table as read above, which takes rows of the kind Menu only, so
    // their English texts are spelled out here.
    const QHash<QString, QString> english{
        {u"ODB"_s, u"Open database"_s},   {u"DBD"_s, u"Database description"_s},
        {u"A"_s, u"Analysis"_s},          {u"F"_s, u"Questionnaire"_s},
        {u"SPSS"_s, u"SPSS data set"_s},  {u"D"_s, u"Print"_s},
        {u"E"_s, u"Advanced search"_s},   {u"V"_s, u"Variable pane"_s},
        {u"VV"_s, u"Double variable pane"_s}, {u"SCON"_s, u"Show cards"_s},
        {u"EL"_s, u"English contents"_s}, {u"O"_s, u"Options"_s},
        {u"H"_s, u"Help"_s},              {u"EXPL2"_s, u"Topics"_s},
        {u"DESC1"_s, u"Study Descriptions"_s}};
    for (auto it = english.begin(); it != english.end(); ++it)
        EXPECT_EQ(w->button(it.key())->toolTip(), it.value()) << it.key().toStdString();
    // The status text is composed of a translated part and the path; the switch must renew the
    // first and keep the second.
    EXPECT_EQ(w->statusPanel2(), u"Current Database: "_s + folder + u"/Sample.trvx"_s);
    EXPECT_EQ(w->item(u"mnuViewExplorers"_s, 3)->text(), u"Instruments"_s);


    // Going back shows that the switch replaces texts in both directions and that no English one
    // is left over.
    w->mnLngG_Click();
    ASSERT_EQ(vty::ui::uiCode(svc::session().language()), 0);
    captionsIn(false);
    EXPECT_EQ(w->button(u"H"_s)->toolTip(), u"Hilfe"_s);
    // Neither the start nor the two switches may have raised a message; if one did, the first
    // box's text is printed.
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    w->close();
}

// The codebook's folder is renamed under the main window: the status bar
// names the codebook where it lies now, in either language.
TEST(MainWindowOnProgramServices, TheStatusBarNamesTheCodebookWhereItLiesAfterItsFolderIsRenamed)
{
    svc::ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped(boxes);
    const QString parent = vty::test::scratchDir(u"renamedfolder"_s);
    ASSERT_TRUE(QDir(parent).mkdir(u"before"_s));
    ASSERT_TRUE(QFile::copy(svc::resourceFolder() + u"/sample/Sample.trvx"_s, parent + u"/before/Sample.trvx"_s));
    reg::createKey(reg::HKEY_CURRENT_USER, kKey);
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"DatabasePath"_s, reg::Value::string(parent + u"/before"_s));
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"DatabaseName"_s, reg::Value::string(u"Sample.trvx"_s));
    svc::LoadTextTable();
    std::unique_ptr<QWidget> created(createMainWindow());
    auto* w = dynamic_cast<frmMain*>(created.get());
    ASSERT_NE(w, nullptr);
    w->show();
    // Before the rename the path is shown as it was put together from the registry values.
    ASSERT_EQ(w->statusPanel2(), u"Aktuelle Datenbank: "_s + parent + u"/before/Sample.trvx"_s);

    // The codebook stays open across the rename; only the path that leads to it changes.
    ASSERT_TRUE(QDir(parent).rename(u"before"_s, u"after"_s));
    // Taken after the rename, because canonicalFilePath() returns an empty string for a file that
    // does not exist. Symbolic links in the scratch path are resolved in it.
    const QString now = QFileInfo(parent + u"/after/Sample.trvx"_s).canonicalFilePath();
    // The status bar's clock ticks: its next second, made to come now.
    auto* clock = w->findChild<QTimer*>(u"tmrStatusClock"_s);
    ASSERT_NE(clock, nullptr);
    // QTimer emits its timeout only for a timer event that carries its own id. sendEvent()
    // delivers at once, so the panel can be read on the next line without waiting a second.
    QTimerEvent tick(clock->timerId());
    QCoreApplication::sendEvent(clock, &tick);
    EXPECT_EQ(w->statusPanel2().toStdString(), (u"Aktuelle Datenbank: "_s + now).toStdString());
    w->mnLngE_Click();
    // The language command composes the text anew and must use the new place, not the path stored
    // at the start.
    EXPECT_EQ(w->statusPanel2().toStdString(), (u"Current Database: "_s + now).toStdString());
    w->mnLngG_Click();
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    w->close();
}

// Another program renames a copy over the codebook (the old file kept under
// a second name, as a backup tool keeps it; the system then names the
// program's descriptor of it with " (deleted)" after the old name), or
// removes it: until the program reads the file at the name in its place,
// the status bar names the codebook by its name and says, in the
// interface's language, that another program replaced it, or that it is no
// longer there; once the copy is open in its place, the name alone.
TEST(MainWindowOnProgramServices, TheStatusBarSaysThatTheCodebookWasReplacedUntilTheCopyIsOpen)
{
    svc::ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped(boxes);
    QString codebook;
    std::unique_ptr<QWidget> created = mainWindowOnTheSample(u"statusreplaced"_s, &codebook);
    const QString folder = QFileInfo(codebook).path();
    auto* w = dynamic_cast<frmMain*>(created.get());
    ASSERT_NE(w, nullptr);
    auto* clock = w->findChild<QTimer*>(u"tmrStatusClock"_s);
    ASSERT_NE(clock, nullptr);
    // The status bar's clock ticks: its next second, made to come now.
    const auto shownAtTheNextTick = [&](bool english) {
        english ? w->mnLngE_Click() : w->mnLngG_Click();
        QTimerEvent tick(clock->timerId());
        QCoreApplication::sendEvent(clock, &tick);
        return w->statusPanel2().toStdString();
    };
    const std::string de = (u"Aktuelle Datenbank: "_s + codebook).toStdString();
    const std::string en = (u"Current Database: "_s + codebook).toStdString();
    // The plain name without an addition is the starting point; the later expectations are this
    // text plus a suffix.
    ASSERT_EQ(shownAtTheNextTick(false), de);

    // The second name keeps the old file in existence after the rename, so the window cannot
    // recognise the replacement by the old file having lost its last name.
    ASSERT_EQ(::link(QFile::encodeName(codebook).constData(), QFile::encodeName(folder + u"/Sample.bak"_s).constData()), 0);
    ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(codebook, u"UPDATE tkey_Study SET dt_StudyTitle = 'Neu'"_s));
    EXPECT_EQ(shownAtTheNextTick(false), de + " (von einem anderen Programm ersetzt)");
    // The same state is read in the other language: the addition is translated along with the rest
    // of the text.
    EXPECT_EQ(shownAtTheNextTick(true), en + " (replaced by another program)");
    // The next use opens the copy in its place.
    EXPECT_TRUE(vty::dao::DBEngine::instance().workspace(0).followReplacedFiles());
    EXPECT_EQ(shownAtTheNextTick(true), en);
    EXPECT_EQ(shownAtTheNextTick(false), de);

    // This removes the copy that is now open. No file takes its place, which calls for a different
    // wording than a replacement.
    ASSERT_TRUE(QFile::remove(codebook));
    EXPECT_EQ(shownAtTheNextTick(false), de + " (nicht mehr da)");
    EXPECT_EQ(shownAtTheNextTick(true), en + " (no longer there)");
    w->mnLngG_Click();
    w->close();
}

TEST(MainWindowOnProgramServices, ReopensFromTheRecentFilesMenuAndSurvivesABrokenDefault)
{
    svc::ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped(boxes);
    const QString folder = vty::test::scratchDir(u"recent"_s);
    const QString sample = folder + u"/Sample.trvx"_s;
    ASSERT_TRUE(QFile::copy(svc::resourceFolder() + u"/sample/Sample.trvx"_s, sample));
    // A file that exists but holds no database, in contrast to Gone.trvx below, which is never
    // created. The two take different ways to fail: one at the start, one from the menu.
    QFile broken(folder + u"/Broken.trvx"_s);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no database at all");
    broken.close();
    reg::createKey(reg::HKEY_CURRENT_USER, kKey);
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"DatabasePath"_s, reg::Value::string(folder));
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"DatabaseName"_s, reg::Value::string(u"Broken.trvx"_s));
    // The recent files are stored under one value per position, counted from 1. They must be
    // written before the window is created, which builds its menu from them.
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"mnuFileMRU(1)"_s, reg::Value::string(folder + u"/Gone.trvx"_s));
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"mnuFileMRU(2)"_s, reg::Value::string(sample));
    svc::LoadTextTable();

    std::unique_ptr<QWidget> created(createMainWindow());
    auto* w = dynamic_cast<frmMain*>(created.get());
    ASSERT_NE(w, nullptr);
    w->show();
    // State() is 0 while no codebook is open and 1 while one is. The broken default must leave the
    // window usable, with nothing open.
    EXPECT_EQ(svc::StudyDatabase().State(), 0);
    EXPECT_EQ(w->statusPanel2(), u"Keine Datenbankdateiauswahl"_s);
    // The failed default was not put into the list: the sample still stands second.
    EXPECT_EQ(w->item(u"mnuFileMRU"_s, 2)->text(), u"&2 "_s + sample);

    // The broken default may already have raised boxes at the start, so only the increase is
    // checked.
    const qsizetype before = boxes.boxes().size();
    w->mnuFileMRU_Click(1); // the file is gone: a message, the list stays
    EXPECT_GT(boxes.boxes().size(), before);
    EXPECT_EQ(svc::StudyDatabase().State(), 0);
    EXPECT_EQ(w->item(u"mnuFileMRU"_s, 1)->text(), u"&1 "_s + folder + u"/Gone.trvx"_s);

    // The opened file moves to the front and the others shift down: Gone, Sample becomes Sample,
    // Gone. The missing file keeps its entry.
    w->mnuFileMRU_Click(2);
    EXPECT_EQ(svc::StudyDatabase().State(), 1);
    EXPECT_EQ(w->statusPanel2(), u"Aktuelle Datenbank: "_s + sample);
    EXPECT_EQ(w->item(u"mnuFileMRU"_s, 1)->text(), u"&1 "_s + sample);
    EXPECT_EQ(w->item(u"mnuFileMRU"_s, 2)->text(), u"&2 "_s + folder + u"/Gone.trvx"_s);
    EXPECT_TRUE(w->button(u"EXPL3"_s) != nullptr);

    // The answer has to be queued before the command, because closing asks its question within the
    // call.
    boxes.queueAnswer(vty::ui::vbYes);
    w->mnFileClose_Click();
    EXPECT_EQ(svc::StudyDatabase().State(), 0);
    w->close();
}

// A recent file is opened by exactly the name the menu lists: a name that
// begins or ends in blanks names another file than the one without them
// (here a file that is no codebook).
TEST(MainWindowOnProgramServices, ARecentFileIsOpenedByExactlyTheNameListed)
{
    svc::ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped(boxes);
    const QString folder = vty::test::scratchDir(u"recentexact"_s);
    // A decoy under the name without blanks. If a listed name were trimmed on its way, this file
    // would be tried instead, and State() would stay 0.
    vty::test::writeFile(folder + u"/Sample.trvx"_s, "this is no database at all");
    // One blank, two blanks and a tab: three different files, so shortening a run of blanks to one
    // would also be noticed.
    const QStringList names = {u"Sample.trvx "_s, u"Sample.trvx  "_s, u"Sample.trvx\t"_s};
    reg::createKey(reg::HKEY_CURRENT_USER, kKey);
    for (int position = 1; position <= names.size(); ++position) {
        ASSERT_TRUE(QFile::copy(svc::resourceFolder() + u"/sample/Sample.trvx"_s, folder + u'/' + names[position - 1]));
        // Positions count from 1, the list of names from 0.
        reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"mnuFileMRU(%1)"_s.arg(position),
                      reg::Value::string(folder + u'/' + names[position - 1]));
    }
    // A folder whose name begins with a blank.
    const QString leading = folder + u"/ Erhebungen"_s;
    // A blank at the start of a folder name, in the middle of the path, covers the case that
    // trimming the ends of the whole path would not touch.
    ASSERT_TRUE(QDir().mkpath(leading));
    ASSERT_TRUE(QFile::copy(svc::resourceFolder() + u"/sample/Sample.trvx"_s, leading + u"/Sample.trvx"_s));
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"mnuFileMRU(4)"_s, reg::Value::string(leading + u"/Sample.trvx"_s));
    svc::LoadTextTable();

    std::unique_ptr<QWidget> created(createMainWindow());
    auto* w = dynamic_cast<frmMain*>(created.get());
    ASSERT_NE(w, nullptr);
    w->show();
    // Opening the last entry moves it to the front, so with A, B, C, D the rounds open D, C, B and
    // A, and after four rounds each file has had its turn.
    for (int n = 0; n < 4; ++n) {
        // Each opened file goes first in the list: the one wanted is last.
        const QString listed = recentFilePathShown(*w, 4);
        // Queued only while a codebook is open, that is when the question will come; an answer
        // left unused would otherwise go to a later box.
        if (svc::StudyDatabase().State() == 1)
            boxes.queueAnswer(vty::ui::vbYes); // close the codebook opened before
        w->mnuFileMRU_Click(4);
        // The brackets make blanks at the end of the name visible in a failure message.
        EXPECT_EQ(svc::StudyDatabase().State(), 1) << '[' << listed.toStdString() << ']';
        // The status bar and the first menu entry must carry the same exact name, so the blanks
        // survive both the opening and the rewriting of the list.
        EXPECT_EQ(w->statusPanel2(), u"Aktuelle Datenbank: "_s + listed);
        EXPECT_EQ(recentFilePathShown(*w, 1), listed);
    }
    boxes.queueAnswer(vty::ui::vbYes);
    w->mnFileClose_Click();
    w->close();
}

// A codebook the user gives up for one that does not open leaves nothing
// behind: the toolbar and the view menu built after the failed open offer
// none of its views.
TEST(MainWindowOnProgramServices, AFailedOpenShowsNothingOfTheCodebookClosedBeforeIt)
{
    svc::ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped(boxes);
    // The folder is created, the file is not, so the open fails for want of a file.
    const QString gone = vty::test::scratchDir(u"failedopen-gone"_s) + u"/Gone.trvx"_s;
    reg::createKey(reg::HKEY_CURRENT_USER, kKey);
    // Written before the helper creates the window. The sample opened as default does not push
    // this entry from position 1, on which the click below relies.
    reg::setValue(reg::HKEY_CURRENT_USER, kKey, u"mnuFileMRU(1)"_s, reg::Value::string(gone));
    std::unique_ptr<QWidget> created = mainWindowOnTheSample(u"failedopen"_s);
    auto* w = dynamic_cast<frmMain*>(created.get());
    ASSERT_NE(w, nullptr);
    // Collects the tips from the toolbar's current actions at each call, because the toolbar is
    // built anew when a codebook is opened or closed.
    const auto toolTips = [w] {
        QStringList tips;
        for (QAction* action : w->findChild<QToolBar*>()->actions())
            if (!action->isSeparator())
                tips << action->toolTip();
        return tips;
    };
    // The views must be on offer first; otherwise their absence after the failed open would prove
    // nothing.
    ASSERT_TRUE(toolTips().contains(u"Themen"_s));
    ASSERT_TRUE(w->item(u"mnuViewExplorers"_s, 1)->isVisible());

    boxes.queueAnswer(vty::ui::vbYes); // close the sample
    // The sample is closed before the other file is tried, so when that fails there is no codebook
    // to fall back on.
    w->mnuFileMRU_Click(1);
    ASSERT_EQ(svc::StudyDatabase().State(), 0);
    EXPECT_EQ(w->statusPanel2(), u"Keine Datenbankdateiauswahl"_s);
    const QStringList shown = toolTips();
    for (const QString& view : {u"Studien"_s, u"Themen"_s, u"Instrumente"_s, u"Studienbeschreibungen"_s})
        EXPECT_FALSE(shown.contains(view)) << view.toStdString();
    // The layout is checked besides the tool tips, because it is a separate account of the
    // buttons, here by their keys.
    EXPECT_FALSE(w->toolbarLayout().keys().join(u' ').contains(u"EXPL"_s));
    // The menu items continue to exist without a codebook and are only hidden, so they can be
    // looked up and asked for their visibility.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_FALSE(w->item(u"mnuViewExplorers"_s, n)->isVisible()) << n;
        EXPECT_FALSE(w->item(u"mnuViewDescriptions"_s, n)->isVisible()) << n;
    }
    w->close();
}

TEST(MainWindowOnProgramServices, BrowserWindowsOpenInsideTheFrameAndTakeThePaneCommands)
{
    svc::ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped(boxes);
    std::unique_ptr<QWidget> created = mainWindowOnTheSample(u"browser"_s);
    auto* w = dynamic_cast<frmMain*>(created.get());
    ASSERT_NE(w, nullptr);
    // The sample opens its study browser at start.
    QWidget* child = w->activeChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->objectName(), u"frmExplorer"_s);
    // Reaches the window through the interface the main window's pane commands use, not through
    // its concrete class.
    auto* browser = vty::windows::formAs<vty::windows::BrowserWindow>(child);
    ASSERT_NE(browser, nullptr);
    // Type 1 is the study browser; the topic browser opened below with index 2 has type 2.
    EXPECT_EQ(browser->ltreetype(), 1);

    // The command acts on the active child window, and the button V in the main window must follow
    // that window's state.
    w->mnu1VarWindow_Click();
    EXPECT_EQ(browser->lVarWindow(), 1);
    EXPECT_TRUE(w->button(u"V"_s)->isChecked());
    w->mnuViewExplorers_Click(2);
    // The second browser is a further window of the same form and does not replace the first.
    EXPECT_EQ(vty::windows::OpenWindows::instance().forms(u"frmExplorer"_s).size(), 2);
    w->mnuWindowTileHorizontal_Click();

    // Without the environment variable nothing is saved. The few rounds of event processing let
    // pending layout and paint events run before the picture is taken.
    if (const QString shot = qEnvironmentVariable("VANTRY_SCREENSHOT"); !shot.isEmpty()) {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        w->grab().save(shot);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    w->close();
    // Closing the frame has to close its child windows within the same call: no events are
    // processed in between, and a form still registered would carry over into the next test.
    EXPECT_TRUE(vty::windows::OpenWindows::instance().forms(u"frmExplorer"_s).isEmpty());
}

TEST(MainWindowOnProgramServices, ALanguageSwitchRetitlesEveryOpenWindowAsIfOpenedInTheNewLanguage)
{
    svc::ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped(boxes);
    std::unique_ptr<QWidget> created = mainWindowOnTheSample(u"language"_s);
    auto* w = dynamic_cast<frmMain*>(created.get());
    ASSERT_NE(w, nullptr);
    w->mnuViewExplorers_Click(2);
    // The windows are looked up by type, as the menu command returns none. The pointer stays in
    // use across the language switches, which shows that windows are retitled and not opened anew.
    const auto topics = vty::browser::browserWindowsOfType(2);
    ASSERT_EQ(topics.size(), 1u);
    vty::browser::frmExplorer* topic = topics.front();
    // The third node filled in, so the tree needs at least three. Its key is used to select it and
    // to fill the list.
    const QString category = topic->nodesInFillOrder()[2].key;
    topic->selectNode(category);
    topic->Update_Listview(category, false);
    // Kept for comparison after the switch; an empty title would make that comparison meaningless,
    // hence the check that follows.
    const QString shownName = topic->listTitle();
    ASSERT_FALSE(shownName.isEmpty());
    topic->focusTree();
    w->mnuViewDescriptions_Click(2);
    EXPECT_TRUE(svc::missingControlTexts(topic, svc::resourceFolder() + u"/Vy.mdb"_s).isEmpty());

    // The entries are brought up to date when the menu is about to show. Emitting the signal by
    // hand does this without opening the menu, and the property picks the window entries out from
    // the fixed commands.
    const auto windowList = [&] {
        QMenu* menu = w->topMenu(u"mnuWindow"_s);
        emit menu->aboutToShow();
        QStringList entries;
        for (QAction* action : menu->actions())
            if (action->property("vtyWindowList").toBool() && !action->isSeparator())
                entries << action->text();
        return entries;
    };
    const auto headers = [](const vty::browser::frmExplorer* window) {
        QStringList texts;
        const QTreeWidget* list = vty::browser::test::listOf(window);
        for (int c = 0; c < list->columnCount(); ++c)
            texts << list->headerItem()->text(c);
        return texts;
    };
    // The entries follow the order in which the windows were opened. The number after the title
    // counts within each kind of window, so each stands at 1.
    EXPECT_EQ(windowList(), (QStringList{u"&1 Studien 1"_s, u"&2 Themen 1"_s, u"&3 Themenbeschreibungen 1"_s}));

    w->mnLngE_Click();
    ASSERT_EQ(vty::ui::uiCode(svc::session().language()), 1);
    vty::browser::frmExplorer* study = vty::browser::browserWindowsOfType(1).front();
    EXPECT_EQ(study->windowTitle(), u"Studies 1"_s);
    EXPECT_EQ(study->treeTitle(), u"All Studies (Original Language)"_s);
    EXPECT_EQ(study->nodeText(u"A0"_s), u"Studies"_s);
    EXPECT_EQ(topic->windowTitle(), u"Topics 1"_s);
    EXPECT_EQ(topic->treeTitle(), u"All Topics (Original Language)"_s);
    EXPECT_EQ(topic->nodeText(u"B0"_s), u"Topics"_s);
    EXPECT_EQ(topic->listTitle(), shownName); // the shown node keeps its name in the contents' language
    EXPECT_EQ(headers(topic), (QStringList{u"Variable"_s, u"Study"_s, u"Question group"_s, u"Year"_s,
                                           u"Label (Original Language)"_s, u"Label (English)"_s}));
    EXPECT_EQ(windowList(), (QStringList{u"&1 Studies 1"_s, u"&2 Topics 1"_s, u"&3 Topic Descriptions 1"_s}));
    // A window opened after the switch is the yardstick: its columns must equal those of the
    // window that was only retitled. Its number goes on from the existing one, giving "Topics 2".
    w->mnuViewExplorers_Click(2);
    const auto afterSwitch = vty::browser::browserWindowsOfType(2);
    ASSERT_EQ(afterSwitch.size(), 2u);
    EXPECT_EQ(afterSwitch[1]->windowTitle(), u"Topics 2"_s);
    EXPECT_EQ(headers(afterSwitch[1]), headers(topic));
    if (const QString shot = qEnvironmentVariable("VANTRY_SCREENSHOT"); !shot.isEmpty()) {
        w->mnuWindowTileHorizontal_Click();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Changes shot.png to shot-english.png, which keeps it apart from the picture of the
        // browser window test. replace() alters the string in place, hence the copy of the
        // constant.
        w->grab().save(QString(shot).replace(u".png"_s, u"-english.png"_s));
    }

    w->mnLngG_Click();
    EXPECT_EQ(topic->windowTitle(), u"Themen 1"_s);
    EXPECT_EQ(topic->treeTitle(), u"Alle Themen (Originalsprache)"_s);
    // This window was created in English and has never had a German title, so its German texts
    // cannot be ones remembered from its opening.
    EXPECT_EQ(afterSwitch[1]->windowTitle(), u"Themen 2"_s);
    EXPECT_EQ(headers(topic)[1], u"Studie"_s);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    w->close();
}

// The English captions are the program's own; the German ones stand as the
// system gives them (its View menu has "&Datenbankbeschreibung" and
// "&Drucken..." on one key).
TEST(MainWindowOnProgramServices, NoTwoItemsOfAnEnglishMenuShareAnAccessKey)
{
    svc::ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped(boxes);
    svc::LoadTextTable();
    std::unique_ptr<QWidget> created(createMainWindow());
    auto* w = dynamic_cast<frmMain*>(created.get());
    ASSERT_NE(w, nullptr);
    // The access key of a caption: the character after a single "&".
    const auto accessKey = [](const QString& caption) -> QChar {
        // A doubled "&" stands for the character itself, so the search steps over both. In "A &&
        // B&c" the pair at 2 is skipped and the "&" at 6 gives C. An "&" at the very end has no
        // character after it and ends the loop.
        for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf(u'&', i + 2))
            if (caption.at(i + 1) != u'&')
                return caption.at(i + 1).toUpper();
        // A null character means that the caption has no access key; such items are left out of
        // the comparison.
        return {};
    };
    const auto checkMenus = [&](const QString& language) {
        // Calls itself for submenus, hence the std::function. The menu's name is passed along only
        // for the failure message.
        std::function<void(const QString&, const QList<QAction*>&)> check = [&](const QString& menu,
                                                                                const QList<QAction*>& actions) {
            // One table per call, because keys must differ only within a menu; a submenu may use a
            // key of its parent again.
            QHash<QChar, QString> taken;
            for (QAction* action : actions) {
                // Items marked as not localised carry no caption of the program's own and are
                // skipped, along with any submenu.
                if (action->isSeparator() || action->property("vtyNoLocalise").toBool())
                    continue;
                const QChar key = accessKey(action->text());
                if (!key.isNull()) {
                    EXPECT_FALSE(taken.contains(key)) << language.toStdString() << " " << menu.toStdString() << ": "
                                                      << action->text().toStdString() << " and "
                                                      << taken.value(key).toStdString();
                    // On a clash the later item takes the entry, so a third item with the same key
                    // is reported against the second.
                    taken.insert(key, action->text());
                }
                if (action->menu())
                    check(action->text(), action->menu()->actions());
            }
        };
        check(u"menu bar"_s, w->menuBar()->actions());
    };
    w->mnLngE_Click();
    // The check only makes sense on English captions, so a switch that failed ends the test before
    // it.
    ASSERT_EQ(vty::ui::uiCode(svc::session().language()), 1);
    checkMenus(u"English"_s);
    EXPECT_EQ(w->item(u"mnuBeschreibungBearbeiten"_s)->text(), u"Edit Descr&iption"_s);
    w->mnLngG_Click();
    w->close();
}
