// The small dialogs, the helpers, and the system database's rows for every
// localised control of the windows built here.
#include "ctrlprops.h"
#include "codebooksession.h"
#include "filedialog.h"
#include "hangguard.h"
#include "helpers.h"
#include "interfacelanguage.h"
#include "programinfo.h"
#include "runtimeerror.h"
#include "scriptedmessageservice.h"
#include "smalldialogs.h"
#include "testenv.h"
#include "texttable.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;

TEST(Localisation, WelcomeDialogHasEveryTextInBothLanguages)
{
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped{boxes};
    frmSplash splash;
    EXPECT_EQ(missingControlTexts(&splash, resourceFolder() + u"/Vy.mdb"_s), QStringList());
}

TEST(Localisation, MainWindowMenusHaveTheirRows)
{
    // The menus of the main window, as the real window names them.
    const char* const menus[] = {
        "mnFile", "mnFileOpen", "mnFileClose", "mnuFileExit", "mnuView", "mnuDBBeschreibung",
        "mnuAuswertungsansicht", "mnuFragebogenansicht", "mnuSPSSAnsicht", "mnuFilePrint", "mnuFileClose",
        "mnuEdit", "mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuLöschen", "mnuSuchen", "mnuWeitersuchen",
        "mnuErweiterteSuche", "mnuNeueKategorie", "mnuKategorieUmbenennen", "mnuBeschreibungBearbeiten",
        "mnuEditShowPosition", "mnuOptions", "mnu1VarWindow", "mnu2VarWindow", "mnuVVEL", "mnuEnglishLanguage",
        "mnLanguage", "mnLngG", "mnLngE", "mnuViewToolBar", "mnuViewStatusBar", "mnuViewGraphicOptions",
        "mnuViewOptions", "mnuWindow", "mnuWindowCascade", "mnuWindowTileVertical", "mnuWindowTileHorizontal",
        "mnuWindowArrangeIcons", "mnuHelp", "mnuHelpContents", "mnuHelpLicense", "mnuHelpAbout"};
    QMainWindow window;
    window.setObjectName(u"frmMain"_s);
    QMenu* menu = window.menuBar()->addMenu(u"x"_s);
    menu->setObjectName(u"mnuHolder"_s);
    menu->menuAction()->setProperty("vtyNoLocalise", true);
    for (const char* name : menus)
        menu->addAction(u"x"_s)->setObjectName(QString::fromUtf8(name));
    EXPECT_EQ(missingControlTexts(&window, resourceFolder() + u"/Vy.mdb"_s), QStringList());
}

TEST(Dialogs, WelcomeDialogShowsVersionAndLanguagePrompt)
{
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped{boxes};
    session().setLanguage(vty::ui::Language::English);
    frmSplash splash;
    session().setLanguage(vty::ui::Language::German);
    const VersionInfo& info = programVersion();
    EXPECT_EQ(splash.findChild<QLabel*>(u"lblVersion"_s)->text(),
              u"Version %1.%2"_s.arg(info.major).arg(info.minor));
    EXPECT_EQ(splash.findChild<QLabel*>(u"lblWarning"_s)->text(),
              u"Bitte wählen Sie eine Sprache\r\nPlease select a language"_s);
    EXPECT_EQ(splash.cmdLanguage(1)->toolTip(), u"Language: English"_s);
    EXPECT_EQ(splash.chkSys()->text(), u"Show the welcome dialog at start"_s);
    EXPECT_TRUE(splash.chkSys()->isChecked());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST(Dialogs, StatusWindowSpeaksTheUiLanguage)
{
    session().setLanguage(vty::ui::Language::German);
    EXPECT_EQ(frmStatus().info(), u"Bitte einen Moment Geduld..."_s);
    session().setLanguage(vty::ui::Language::English);
    EXPECT_EQ(frmStatus().info(), u"One moment please..."_s);
    session().setLanguage(vty::ui::Language::German);
}

TEST(Dialogs, AboutBoxStaysGermanAndHasNoSystemInformation)
{
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped{boxes};
    session().setLanguage(vty::ui::Language::English);
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), u"Info zu Vantry"_s);
    const VersionInfo& info = programVersion();
    EXPECT_EQ(about.findChild<QLabel*>(u"lblVersion"_s)->text(),
              u"Version: %1.%2.%3"_s.arg(info.major).arg(info.minor).arg(info.revision));
    about.findChild<QPushButton*>(u"cmdSysInfo"_s)->click();
    session().setLanguage(vty::ui::Language::German);
    ASSERT_EQ(boxes.boxes().size(), 1);
}

TEST(Dialogs, ProgressWindowIsOneSharedInstance)
{
    frmProcess& first = processWindow();
    EXPECT_EQ(&first, &processWindow());
    EXPECT_EQ(first.size(), QSize(497, 84));
    first.pgbProgress()->setMaximum(10);
    unloadProcessWindow();
    EXPECT_NE(&processWindow(), nullptr);
    unloadProcessWindow();
}

TEST(FileDialog, FiltersAndNulls)
{
    EXPECT_EQ(CFileDialog::nameFilters(u"Datenbank Dateien (*.mdb)|*.mdb"_s), QStringList{u"Datenbank Dateien (*.mdb)"_s});
    EXPECT_EQ(CFileDialog::nameFilters(u"Optionen|*.ini;*.txt|Alle|*.*"_s),
              (QStringList{u"Optionen (*.ini *.txt)"_s, u"Alle (*.*)"_s}));
    EXPECT_TRUE(CFileDialog::nameFilters(QString()).isEmpty());
    // A description that shows its patterns shows them once, as Qt reads them.
    const std::pair<QString, QStringList> shown[] = {
        {u"Database Files (*.mdb;*.trvx)|*.mdb;*.trvx"_s, {u"Database Files (*.mdb *.trvx)"_s}},
        {u"Datenbank Dateien (*.mdb;*.trvx)|*.mdb;*.trvx|Alle (*.*)|*.*"_s, {u"Datenbank Dateien (*.mdb *.trvx)"_s, u"Alle (*.*)"_s}},
        {u"Datenbanken (*.mdb *.trvx)|*.mdb;*.trvx"_s, {u"Datenbanken (*.mdb *.trvx)"_s}},
        {u"Datenbanken(*.mdb;*.trvx)|*.mdb;*.trvx"_s, {u"Datenbanken (*.mdb *.trvx)"_s}},
        {u"Nur (*.mdb) und mehr|*.mdb;*.trvx"_s, {u"Nur (*.mdb) und mehr (*.mdb *.trvx)"_s}},
    };
    for (const auto& [filter, filters] : shown)
        EXPECT_EQ(CFileDialog::nameFilters(filter), filters) << filter.toStdString();
    EXPECT_EQ(CFileDialog::TrimNulls(u"abc"_s + QChar(0) + u"def"_s), u"abc"_s);
    EXPECT_EQ(CFileDialog::TrimNulls(QChar(0) + u"x"_s), QString());
}

TEST(FileDialog, CancelLeavesTheNamesAndOkTakesTheChoice)
{
    const QString dir = vty::test::scratchDir(u"filedialog"_s);
    QFile(dir + u"/a.trvx"_s).open(QIODevice::WriteOnly);
    CFileDialog dialog;
    dialog.setFileName(u"old.trvx"_s);
    dialog.setFileTitle(u"old"_s);
    dialog.setInitialDir(dir);
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(dialog.Show(true));
    EXPECT_EQ(dialog.FileName(), u"old.trvx"_s);
    EXPECT_EQ(dialog.FileTitle(), u"old"_s);

    dialog.setFileName(dir + u"/a.trvx"_s);
    dialog.setFilter(u"VTY/TRVX-Datenbank Dateien (*.mdb;*.trvx)|*.mdb;*.trvx"_s);
    QTimer::singleShot(0, [] { QMetaObject::invokeMethod(QApplication::activeModalWidget(), "accept"); });
    EXPECT_TRUE(dialog.Show(true));
    EXPECT_EQ(dialog.FileName(), dir + u"/a.trvx"_s);
    EXPECT_EQ(dialog.FileTitle(), u"a.trvx"_s);
}

// A name typed into the dialog and confirmed with Return is the file the
// system finds under it: a ".." after a symbolic link to a folder goes up
// from where the link leads (at every ".." after it), in an open dialog (the file there, whether a
// file of that name lies beside the link or not) and in a save dialog; a
// name without such parts is taken as typed.
TEST(FileDialog, ATypedNameIsTheFileTheSystemFindsUnderIt)
{
    const QString dir = QFileInfo(vty::test::scratchDir(u"filedialog-typed"_s)).canonicalFilePath();
    ASSERT_TRUE(QDir(dir).mkpath(u"real/sub/sub2"_s));
    ASSERT_TRUE(QFile::link(u"real/sub"_s, dir + u"/link"_s));
    for (const QString& file : {u"/real/Sample.trvx"_s, u"/Sample.trvx"_s, u"/real/Only.trvx"_s})
        ASSERT_TRUE(QFile(dir + file).open(QIODevice::WriteOnly));
    struct Case {
        const char* typed;
        bool open;
        QString chosen; // "" where the dialog is not confirmed
    };
    const Case cases[] = {
        {"link/../Sample.trvx", true, dir + u"/real/Sample.trvx"_s},
        {"link/../Only.trvx", true, dir + u"/real/Only.trvx"_s},
        {"link/./../Only.trvx", true, dir + u"/real/Only.trvx"_s},
        {"link/../New.pdf", false, dir + u"/real/New.pdf"_s},
        {"link/sub2/../../Sample.trvx", true, dir + u"/real/Sample.trvx"_s},
        {"link/sub2/../../Other.pdf", false, dir + u"/real/Other.pdf"_s},
        {"Sample.trvx", true, dir + u"/Sample.trvx"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CFileDialog dialog;
        dialog.setInitialDir(dir);
        dialog.setFlags(c.open ? CFileDialog::OFN_FILEMUSTEXIST : 0);
        QTimer::singleShot(0, [&c] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            auto* name = shown->findChild<QLineEdit*>(u"fileNameEdit"_s);
            ASSERT_NE(name, nullptr);
            // Typed as a user types: into the name box of the active dialog.
            shown->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(shown, vty::test::kHangGuardMilliseconds));
            name->setFocus();
            QTest::keyClicks(name, QString::fromLatin1(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
            // Whatever the dialog shows then (a box saying the file is not
            // there) is closed, and the dialog too where it is still open;
            // the dialog is gone once it took the name, and the timer with
            // it, so that nothing of this case closes a later one's window.
            QTimer::singleShot(500, shown, [] {
                while (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
            });
        });
        EXPECT_EQ(dialog.Show(c.open) ? dialog.FileName().toStdString() : std::string(), c.chosen.toStdString());
    }
}

TEST(Helpers, PaperSizeNames)
{
    EXPECT_EQ(PaperSizeName(-1), QString());
    EXPECT_EQ(PaperSizeName(42), QString());
    EXPECT_EQ(PaperSizeName(0), u"(Default Paper Size)"_s);
    EXPECT_EQ(PaperSizeName(9), u"A4"_s);
    EXPECT_EQ(PaperSizeName(41), u"FanfoldLglGerman"_s);
}

TEST(Helpers, SortStringsIgnoresCaseAndKeepsToTheRange)
{
    QStringList texts{u"b"_s, u"A"_s, u"a"_s, u"C"_s};
    SortStrings(texts);
    EXPECT_EQ(texts[0].toUpper(), u"A"_s);
    EXPECT_EQ(texts[1].toUpper(), u"A"_s);
    EXPECT_EQ(texts[2], u"b"_s);
    EXPECT_EQ(texts[3], u"C"_s);
    QStringList part{u"z"_s, u"y"_s, u"f"_s, u"e"_s, u"d"_s, u"c"_s, u"b"_s};
    SortStrings(part, 2, 5);
    EXPECT_EQ(part, (QStringList{u"z"_s, u"y"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"b"_s}));
    QStringList empty;
    SortStrings(empty);
    QString a = u"1"_s, b = u"2"_s;
    SwapStrings(a, b);
    EXPECT_EQ(a, u"2"_s);
}

TEST(Helpers, PictureBytesAreShownFromMemory)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const QString dir = vty::test::scratchDir(u"pictures"_s);
    QFile file(dir + u"/chart.jpg"_s);
    file.open(QIODevice::WriteOnly);
    file.write(jpeg);
    file.close();
    const auto bytes = ReadWholeFile(file.fileName());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, jpeg);
    QLabel label;
    ShowPictureBytes(&label, *bytes);
    EXPECT_EQ(label.pixmap().size(), QSize(8, 6));
    EXPECT_THROW(ShowPictureBytes(&label, QByteArray("no picture")), vty::ui::RuntimeError);
    EXPECT_FALSE(ReadWholeFile(dir + u"/missing.jpg"_s));
    EXPECT_FALSE(QFile::exists(dir + u"/missing.jpg"_s));
}

TEST(Helpers, TextWidthAndCapture)
{
    QLabel label(u"Probe"_s);
    label.resize(120, 40);
    EXPECT_EQ(TextWidthPixels(&label, QString()), 0);
    EXPECT_GT(TextWidthPixels(&label, u"Wide text"_s), TextWidthPixels(&label, u"W"_s));
    const QPixmap picture = CaptureWindowPicture(&label, true, 0, 0, 60, 20);
    EXPECT_EQ(picture.size(), QSize(60, 20));
}

TEST(FileDialog, ThePlacesAndColumnsShowTheirWholeGermanTexts)
{
    // A user once left the places list narrow; the type column is as wide
    // as Qt makes it for English texts, narrower than "Verzeichnis".
    const QString settings = vty::test::scratchDir(u"filedialog-settings"_s);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    {
        QSettings qt(QSettings::UserScope, u"QtProject"_s);
        qt.setValue(u"FileDialog/sidebarWidth"_s, 24);
    }
    ASSERT_TRUE(vty::ui::useQtTranslations(QLocale::German));
    const QString dir = vty::test::scratchDir(u"filedialog-texts"_s);
    QDir(dir).mkpath(u"Erhebungen"_s);
    QFile(dir + u"/Sample.trvx"_s).open(QIODevice::WriteOnly);

    QStringList cut;
    int rows = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        auto* details = dialog->findChild<QTreeView*>(u"treeView"_s);
        auto* places = dialog->findChild<QListView*>(u"sidebar"_s);
        if (details != nullptr && places != nullptr) {
            // The texts that do not show whole now.
            const auto cutNow = [&] {
                QStringList texts;
                const auto check = [&](QAbstractItemView& view, const QModelIndex& index, int room) {
                    if (view.sizeHintForIndex(index).width() > room)
                        texts << index.data().toString();
                };
                for (int row = 0; row < places->model()->rowCount(); ++row)
                    check(*places, places->model()->index(row, 0), places->viewport()->width());
                for (int row = 0; row < details->model()->rowCount(details->rootIndex()); ++row) {
                    for (int column = 0; column < details->header()->count(); ++column) {
                        if (!details->header()->isSectionHidden(column))
                            check(*details, details->model()->index(row, column, details->rootIndex()),
                                  details->columnWidth(column));
                    }
                }
                return texts;
            };
            // The dialog fits its places and columns once it shows and once
            // it has read the folder: the wait ends when both rows are in and
            // every text shows whole, and a timeout is reported by the
            // comparisons below, with what was cut.
            static_cast<void>(vty::test::eventually(
                [&] { return details->model()->rowCount(details->rootIndex()) == 2 && cutNow().isEmpty(); }));
            rows = details->model()->rowCount(details->rootIndex());
            cut = cutNow();
        }
        dialog->reject();
    });
    CFileDialog dialog;
    dialog.setInitialDir(dir);
    dialog.setFilter(u"VTY/TRVX-Datenbank Dateien (*.mdb;*.trvx)|*.mdb;*.trvx"_s);
    EXPECT_FALSE(dialog.Show(true));
    vty::ui::useQtTranslations(QLocale::English);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u", "_s).toStdString();
}

// The details of a file read in the interface language, whatever language
// the environment names: its size with the language's decimal mark, its
// type as the system's file types name it in that language, its date in
// the language's short form. The type is the one the name tells: the file
// is never opened to look at its first bytes (a codebook's log, whose name
// tells none, is of no known type).
TEST(FileDialog, SizesTypesAndDatesFollowTheInterfaceLanguage)
{
    const QString dir = vty::test::scratchDir(u"filedialog-details"_s);
    ASSERT_TRUE(QDir(dir).mkpath(u"Erhebungen"_s));
    const QDateTime folderModified = QFileInfo(dir + u"/Erhebungen"_s).lastModified();
    // Three files of 468 KiB with a SQLite database's head: a file whose
    // name ends as the system's file types name such a database, a
    // codebook, and a file whose name tells nothing; and an option file of
    // the program, a type the system's file types do not know.
    QByteArray database("SQLite format 3\0", 16);
    database.resize(468 * 1024, '\0');
    const QDateTime modified(QDate(2026, 12, 14), QTime(9, 30));
    for (const QString& name : {u"Sample.sqlite3"_s, u"Sample.trvx"_s, u"Sample.trvx-wal"_s, u"Optionen.ini"_s}) {
        const QString path = dir + u'/' + name;
        vty::test::writeFile(path, name.endsWith(u".ini"_s) ? QByteArray(468 * 1024, ' ') : database);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    struct Case {
        vty::ui::Language language;
        QStringList details; // of the folder, then of each file: size, type, date
    };
    const auto date = [&](QLocale::Language language, const QDateTime& time) {
        return vty::ui::interfaceLocale(language).toString(time, QLocale::ShortFormat);
    };
    const Case cases[] = {
        {vty::ui::Language::German,
         {QString(), u"Verzeichnis"_s, date(QLocale::German, folderModified), u"468,00 KiB"_s, u"SQLite3-Datenbank"_s,
          date(QLocale::German, modified), u"468,00 KiB"_s, u"SQLite3-Datenbank"_s, date(QLocale::German, modified),
          u"468,00 KiB"_s, u"unbekannt"_s, date(QLocale::German, modified), u"468,00 KiB"_s, u"Einstellungsdatei"_s,
          date(QLocale::German, modified)}},
        {vty::ui::Language::English,
         {QString(), u"Folder"_s, date(QLocale::English, folderModified), u"468.00 KiB"_s, u"SQLite3 database"_s,
          date(QLocale::English, modified), u"468.00 KiB"_s, u"SQLite3 database"_s, date(QLocale::English, modified),
          u"468.00 KiB"_s, u"unknown"_s, date(QLocale::English, modified), u"468.00 KiB"_s, u"settings file"_s,
          date(QLocale::English, modified)}},
    };
    for (const Case& c : cases) {
        ScopedSession scoped;
        session().setLanguage(c.language);
        ASSERT_TRUE(vty::ui::useQtTranslations(vty::ui::qtLanguage(c.language)));
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            if (auto* details = dialog->findChild<QTreeView*>(u"treeView"_s)) {
                // The view fills, sorts and looks up sizes and types in the
                // background: rows are read by their names, and read again
                // until the details have come in.
                const auto read = [&] {
                    QStringList texts;
                    const QAbstractItemModel* model = details->model();
                    for (const QString& name :
                         {u"Erhebungen"_s, u"Sample.sqlite3"_s, u"Sample.trvx"_s, u"Sample.trvx-wal"_s, u"Optionen.ini"_s})
                        for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
                            if (model->index(row, 0, details->rootIndex()).data().toString() != name)
                                continue;
                            for (int column = 1; column <= 3; ++column)
                                texts << model->index(row, column, details->rootIndex()).data().toString();
                        }
                    return texts;
                };
                // A timeout is reported by the comparison below, with what was shown.
                static_cast<void>(vty::test::eventually([&] { return read() == c.details; }));
                shown = read();
            }
            dialog->reject();
        });
        CFileDialog dialog;
        dialog.setInitialDir(dir);
        dialog.setFilter(u"Datenbank Dateien (*.sqlite3;*.trvx*;*.ini)|*.sqlite3;*.trvx*;*.ini"_s);
        EXPECT_FALSE(dialog.Show(true));
        EXPECT_EQ(shown, c.details) << vty::ui::uiCode(c.language);
    }
}
