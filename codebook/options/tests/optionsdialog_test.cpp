// The options dialog on a temporary registry: fill, apply and fill again;
// option files (export, import, a section of another program, values out of
// range, a Windows-1252 file); the pickers; the edits that wait for Apply.
#include "captioncheck.h"
#include "codebooksession.h"
#include "ctrlprops.h"
#include "dao.h"
#include "errhandler.h"
#include "failingdisk.h"
#include "filedialog.h"
#include "frmoptions.h"
#include "hangguard.h"
#include "mddatabase.h"
#include "optionscommit.h"
#include "optionsdialogs.h"
#include "optionsini.h"
#include "programinfo.h"
#include "registry.h"
#include "registryoptions.h"
#include "scriptedmessageservice.h"
#include "syssettings.h"
#include "testenv.h"
#include "texttable.h"
#include "userclick.h"
#include "whenshown.h"
#include "windowopeners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace vty::options;
using namespace vty::services;
using namespace Qt::Literals::StringLiterals;
namespace reg = vty::registry;

namespace {

// Runs the tests on one dialog state: the options record in memory, the registry file of the
// current user, the welcome flag and the table of window openers. GoogleTest builds a new object
// for each test, but those four live outside it, so SetUp brings the first three to a known state
// and TearDown puts the last two back. A test that changes further global state has to restore it
// itself.
class OptionsDialog : public ::testing::Test {
protected:
    ScopedSession scopedSession;
    // Declared before scopedBoxes, which is built from it. Members are destroyed in reverse order,
    // so the message service outlives the scope that refers to it; swapping the two lines would
    // break both ends.
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scopedBoxes{boxes};
    // The folder name is the same for every test here, so a test that creates a codebook or a link
    // first removes the file of that name.
    QString dir = vty::test::scratchDir(u"optionsdialog"_s);
    qint16 savedWelcome = 1;
    // A copy, taken before the test body runs. Tests replace entries through the reference that
    // windowOpeners() returns, and TearDown assigns this copy back.
    vty::windows::WindowOpeners savedOpeners = vty::windows::windowOpeners();

    void SetUp() override
    {
        // Without the hive file no option is stored, so registryText gives "<missing>" until a
        // test applies something. The import test relies on this to prove that loading a file
        // writes nothing.
        QFile::remove(reg::hiveFilePath(reg::RootKey::CurrentUser));
        ErrHandler().setDestination(dir + u"/Error.log"_s);
        // Read before the test can change it: applying with chkbSys unticked sets the flag to 0,
        // which would otherwise carry over to later tests.
        savedWelcome = GetFormStatus();
        // Sets the record in memory only. The dialogs fill themselves from this record, which is
        // why they show studie.trvx although the registry is empty at this point.
        options() = sampleRecord();
        // Comes last, so that the tests count only the messages raised by their own steps.
        boxes.clear();
    }
    void TearDown() override
    {
        QFile::remove(reg::hiveFilePath(reg::RootKey::CurrentUser));
        SetFormStatus(savedWelcome);
        vty::windows::windowOpeners() = savedOpeners;
    }

    // Starts from the registry default of each option descriptor and then overrides five fields.
    // Numbers the tests expect without setting them, such as MaxItems 20 or Descriptives 126,
    // therefore come from the descriptor table; changing a default there changes the expectations
    // here.
    static OptionsRecord sampleRecord()
    {
        OptionsRecord r;
        for (const OptionDescriptor& option : optionDescriptors())
            setOptionValue(r, option, option.registryDefault);
        r.DatabaseName = u"studie.trvx"_s;
        r.DatabasePath = u"/daten/codebooks"_s;
        r.DataPath = u"/daten/umfragen"_s;
        // The two fonts cover two cases: a name that no installed font has, which leaves the list
        // without a selection, and Arial, for which the dialog shows the font that prints in its
        // place.
        r.FixedFont = u"Kein Font dieses Namens"_s;
        r.PropFont = u"Arial"_s;
        return r;
    }

    // An option file of the fixtures with the section of this program.
    QString optionFile(const QString& fixture)
    {
        // Works on bytes and not on text, so a fixture in Windows-1252 keeps its encoding. The
        // section name is filled in at run time because it must equal the name of the running test
        // program; the result goes to the scratch folder and the fixture stays unchanged.
        QByteArray bytes = vty::test::readFile(vty::test::fixture(u"options/"_s + fixture));
        bytes.replace("@SECTION@", programExeName().toUtf8());
        const QString path = dir + u"/"_s + fixture;
        vty::test::writeFile(path, bytes);
        return path;
    }

    // Reads the stored text straight from the registry, past the options record. "<missing>" tells
    // a value that was never written from one that is stored empty or as a blank.
    static QString registryText(const QString& name)
    {
        reg::Value value;
        if (reg::queryValue(reg::RootKey::CurrentUser, kProgramKey, name, &value) != reg::rc::Success)
            return u"<missing>"_s;
        return value.text;
    }

    // Takes the place of the file dialog: it returns the given path at once, and an empty path
    // means the user cancelled. The path is copied into the function, but seen is kept as a plain
    // pointer, so the request must live as long as the chooser can be called. Each call overwrites
    // the request before it.
    static Chooser answering(const QString& path, ChooseRequest* seen = nullptr)
    {
        return [path, seen](QWidget*, const ChooseRequest& request) {
            if (seen)
                *seen = request;
            return path;
        };
    }

    // Looks a control up by type and object name. A missing control fails the test with its name,
    // but the null pointer is still returned and the test goes on. Where several controls share a
    // name, as the chkHeader boxes do, this gives just one of them; pick such a box by its
    // ctrlIndex property.
    template <typename T>
    static T* control(frmOptions& dialog, const QString& name)
    {
        T* found = dialog.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
};

// Compares the options that a dialog stores.
void expectSameStoredOptions(const OptionsRecord& a, const OptionsRecord& b)
{
    // The names come from the texts that would be written for a, so options that are not kept in
    // the registry are left out of the comparison. The result of findOption is used unchecked:
    // every name that registryTexts gives must have a descriptor.
    for (const auto& [name, text] : registryTexts(a)) {
        const OptionDescriptor* option = findOption(name);
        EXPECT_EQ(optionValue(a, *option), optionValue(b, *option)) << qPrintable(name);
    }
}

} // namespace

// Follows edited values through the whole cycle: controls, record, registry, a fresh read of the
// registry and a second dialog. Several edits are out of form on purpose, so the test also shows
// that the corrected values, and not the typed ones, travel on.
TEST_F(OptionsDialog, FillApplyFillRoundTripsThroughTheRegistry)
{
    frmOptions first;
    EXPECT_EQ(first.currentTab(), 0);
    // formState reads the controls into a plain struct and showFormState writes it back, so the
    // edits below reach Apply by way of the real controls.
    OptionsFormState edited = first.formState();
    EXPECT_EQ(edited.txtDatabaseName, u"studie.trvx"_s);
    EXPECT_EQ(edited.cmbFixedFont, QString()); // a font that is not installed selects none
    // Arial is not installed here; the font that prints it is shown and
    // applied, so the reports keep a sans-serif table font.
    EXPECT_EQ(edited.cmbPropFont, u"Liberation Sans"_s);
    // Above the upper bound of 50, so Apply stores 50 and the box then shows 50. The trailing
    // slash of the next edit is dropped in the same way: "/daten/neu/" becomes "/daten/neu".
    edited.txtMaxItems = u"75"_s;
    edited.txtDatabasePath = u"/daten/neu/"_s;
    edited.chkGraphColor = !edited.chkGraphColor;
    // Unticking box 4 also unticks box 5, which depends on it; the check of HeaderValAddVar
    // further down is about that second box.
    edited.chkHeader[4] = false;
    // The caption is turned back into its code before it is stored: "oben, rechts" is the third
    // caption and gives the third code, "topright".
    edited.cmbPageNumber = u"oben, rechts"_s;
    edited.cmbFontSize = u"9"_s;
    edited.optWeight = 1;
    // This box stands for the welcome flag, which is kept apart from the options record; that is
    // why GetFormStatus is checked below and no field of options().
    edited.chkbSys = false;
    first.showFormState(edited);
    // An assertion that ends the test, since all the checks after it are about what this call
    // stored.
    ASSERT_TRUE(first.cmdApply_Click());

    // The boxes show what was stored; the record and the registry hold it.
    EXPECT_EQ(control<QLineEdit>(first, u"txtMaxItems"_s)->text(), u"50"_s);
    EXPECT_EQ(control<QLineEdit>(first, u"txtDatabasePath"_s)->text(), u"/daten/neu"_s);
    EXPECT_EQ(options().MaxItems, 50);
    EXPECT_EQ(options().DatabasePath, u"/daten/neu"_s);
    EXPECT_EQ(options().DatabaseName, u"studie.trvx"_s);
    EXPECT_EQ(options().PrintPageNumberPosition, u"topright"_s);
    EXPECT_EQ(options().ComparisonWeight, 1);
    EXPECT_EQ(options().FontSize, 9);
    EXPECT_FALSE(options().HeaderValAddVar);
    EXPECT_EQ(GetFormStatus(), 0);
    // The stored texts have their own forms: MaxItems is written with a leading blank (" 50"),
    // ZoomFactor without one ("100"), and an empty font as a single blank. Code that compares
    // registry texts must allow for this.
    EXPECT_EQ(registryText(u"MaxItems"_s), u" 50"_s);
    EXPECT_EQ(registryText(u"ZoomFactor"_s), u"100"_s);
    EXPECT_EQ(registryText(u"FixedFont"_s), u" "_s);
    EXPECT_EQ(registryText(u"PropFont"_s), u"Liberation Sans"_s);
    EXPECT_EQ(options().PropFont, u"Liberation Sans"_s);
    EXPECT_EQ(registryText(u"DatabaseName"_s), u"studie.trvx"_s);
    EXPECT_EQ(registryText(u"PrintPageNumberPosition"_s), u"topright"_s);

    // What the program reads at its next start is what was applied.
    OptionsRecord reread;
    // A new record filled through a new store, so the values can only come from the registry and
    // not from what Apply left in memory.
    RegistryOptionStore store;
    ReadOptionsFromRegistry(store, reread);
    OptionsRecord expected = options();
    expected.FixedFont = u"Courier New"_s; // an empty font reads as the fallback
    expectSameStoredOptions(reread, expected);

    // A new dialog shows the same values again.
    frmOptions second;
    OptionsFormState again = second.formState();
    // The second dialog is compared with what the first one shows after Apply. The edited struct
    // would not do, as it still holds 75 and the folder with its trailing slash.
    OptionsFormState shown = first.formState();
    EXPECT_EQ(again.txtMaxItems, shown.txtMaxItems);
    EXPECT_EQ(again.txtDatabasePath, shown.txtDatabasePath);
    EXPECT_EQ(again.cmbPageNumber, shown.cmbPageNumber);
    EXPECT_EQ(again.cmbFontSize, shown.cmbFontSize);
    EXPECT_EQ(again.optWeight, 1);
    EXPECT_EQ(again.chkHeader, shown.chkHeader);
    EXPECT_FALSE(again.chkbSys);
    // Correcting values is silent: neither the clamped number nor the shortened folder brings up a
    // message.
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Storing comes first in Apply: when the registry cannot be written, neither the options record
// nor the welcome flag may change, or the program would run with settings that are gone at the
// next start.
TEST_F(OptionsDialog, ApplyThatCannotWriteTheRegistryChangesNothing)
{
    const QString hive = reg::hiveFilePath(reg::RootKey::CurrentUser);
    // Text that breaks off and cannot be read as a registry file. The file must be left byte for
    // byte as it is, since overwriting it would destroy whatever could still be recovered.
    vty::test::writeFile(hive, "{ damaged");
    const OptionsRecord before = options();
    frmOptions dialog;
    OptionsFormState edited = dialog.formState();
    edited.txtMaxItems = u"33"_s;
    // Edited as well, so that the check of GetFormStatus below covers the flag that lies outside
    // the record.
    edited.chkbSys = false;
    dialog.showFormState(edited);
    EXPECT_FALSE(dialog.cmdApply_Click());
    EXPECT_EQ(options().MaxItems, before.MaxItems);
    EXPECT_EQ(GetFormStatus(), savedWelcome);
    EXPECT_EQ(vty::test::readFile(hive), QByteArray("{ damaged"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(u"nicht gespeichert"_s));
    // OK keeps the dialog open, with the edits.
    dialog.show();
    dialog.cmdOK_Click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(control<QLineEdit>(dialog, u"txtMaxItems"_s)->text(), u"33"_s);
}

TEST_F(OptionsDialog, AFullDiskLeavesTheSettingsAndTheOptionFileWholeAndSaysSo)
{
    // The settings and an option file as a first save left them.
    frmOptions dialog;
    const QString hive = reg::hiveFilePath(reg::RootKey::CurrentUser);
    const QString file = dir + u"/full.ini"_s;
    dialog.setChooser(answering(file));
    // The first Apply and Save create both files with their full content. Only then can the loop
    // show that a failed write leaves the old content in place.
    ASSERT_TRUE(dialog.cmdApply_Click());
    dialog.cmdSave_Click();
    const OptionsRecord before = options();
    OptionsFormState edited = dialog.formState();
    // Stays in the box only. Each failed command must leave MaxItems in options() at its old
    // value.
    edited.txtMaxItems = u"33"_s;
    dialog.showFormState(edited);

    struct Case {
        const char* command;
        // The Apply case checks its return value itself, while Save is judged by its message and
        // the file alone.
        std::function<void()> click;
        QString path;
        QString told;
    };
    // Each names the file and the reason (the full disk is a limit of the
    // file size here, which the system reports as a file too large).
    const Case cases[] = {
        {"Apply", [&] { EXPECT_FALSE(dialog.cmdApply_Click()); }, hive,
         u"Die Optionen konnten nicht gespeichert werden.\nDie Datei "_s + hive
             + u" konnte nicht geschrieben werden: die Datei wäre zu groß."_s},
        {"Save", [&] { dialog.cmdSave_Click(); }, file,
         u"Die Datei "_s + file + u" konnte nicht geschrieben werden: die Datei wäre zu groß."_s},
    };
    for (const Case& c : cases) {
        const QByteArray old = vty::test::readFile(c.path);
        // Makes sure there is real content to lose; with an empty or tiny file the comparison
        // after the failed write would prove little.
        ASSERT_GT(old.size(), 1000) << c.command;
        boxes.clear();
        {
            // In force only inside these braces, so the checks that follow, and the next case, run
            // with room on the disk again.
            vty::test::FullDiskForFiles full;
            c.click();
        }
        EXPECT_EQ(vty::test::readFile(c.path), old) << c.command;
        ASSERT_EQ(boxes.boxes().size(), 1) << c.command;
        EXPECT_TRUE(boxes.boxes()[0].text.contains(c.told)) << c.command << ": " << boxes.boxes()[0].text.toStdString();
        EXPECT_EQ(options().MaxItems, before.MaxItems) << c.command;
    }
    // With room again, Apply stores.
    EXPECT_EQ(registryText(u"MaxItems"_s), u" 20"_s);
    ASSERT_TRUE(dialog.cmdApply_Click());
    EXPECT_EQ(registryText(u"MaxItems"_s), u" 33"_s);
}

// An export named like a file the program reads (the open codebook, a
// survey data file), under that name or a link to it, is refused in a plain
// message before anything is read or written, naming the file where the
// name given is another.
TEST_F(OptionsDialog, AnExportOverAFileTheProgramReadsIsRefused)
{
    const QString codebook = dir + u"/open.trvx"_s;
    QFile::remove(codebook);
    const QString link = dir + u"/open-link.ini"_s;
    // Removes a link of an earlier run, not the file it leads to. QFile::link does not replace an
    // existing name, so a leftover would fail the assertion on it below.
    QFile::remove(link);
    // The database object is held until the loop is over: as long as it is open, the program
    // counts the file as one it reads. The table gives the file real content.
    auto database = vty::dao::DBEngine::instance().createDatabase(codebook);
    database->execute(u"CREATE TABLE t (x INTEGER)"_s);
    ASSERT_TRUE(QFile::link(codebook, link));
    const QByteArray before = vty::test::readFile(codebook);
    frmOptions dialog;
    const QString reading = u"Die Datei "_s + codebook + u" konnte nicht geschrieben werden: dieses Programm liest sie gerade."_s;
    // For the link the message gives both names, the one chosen and the resolved path of the
    // codebook, because the chosen name alone would not tell the user which file is in use.
    const QString readingAs = u"Die Datei "_s + link + u" konnte nicht geschrieben werden: sie ist "_s
                              + QFileInfo(codebook).canonicalFilePath() + u", die dieses Programm gerade liest."_s;
    for (const auto& [target, said] : {std::pair{codebook, reading}, std::pair{link, readingAs}}) {
        boxes.clear();
        dialog.setChooser(answering(target));
        dialog.cmdSave_Click();
        ASSERT_EQ(boxes.boxes().size(), 1) << qPrintable(target);
        // A plain message: a refusal, not a fault with an error number.
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(), said.toStdString());
        EXPECT_EQ(boxes.boxes()[0].buttons, vty::ui::Buttons::OK);
        // The comparison reads the codebook itself in both rounds, so a write that went through
        // the link would show up too.
        EXPECT_EQ(vty::test::readFile(codebook), before);
    }
    database->close();
    // From here on nothing holds the codebook open, so the refusal that follows must rest on what
    // the file contains and no longer on its being in use.
    database.reset();
    // Closed, it is read no longer, but it is still a database file, which
    // no write of the program takes the place of.
    boxes.clear();
    dialog.setChooser(answering(link));
    dialog.cmdSave_Click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
              (u"Die Datei "_s + link + u" konnte nicht geschrieben werden: sie ist eine Datenbankdatei."_s).toStdString());
    // The text with which every SQLite 3 file begins: the database is still there and has not been
    // replaced by an export.
    EXPECT_TRUE(vty::test::readFile(codebook).startsWith("SQLite format 3"));
    EXPECT_FALSE(vty::test::readFile(codebook).contains(programExeName().toUtf8()));
    // Another file there is written.
    QFile::remove(codebook);
    // The link and the .trvx name stay as they were and only the content is now plain text. That
    // the export goes through shows that content decides, not the extension.
    vty::test::writeFile(codebook, "[other]\r\n");
    boxes.clear();
    dialog.setChooser(answering(link));
    dialog.cmdSave_Click();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // Read through the codebook's own path, so the export went to the file behind the link; had it
    // replaced the link with a new file, the section name would be missing here.
    EXPECT_TRUE(vty::test::readFile(codebook).contains(programExeName().toUtf8()));
}

// The export's own file dialog, as a user works it: the name of a file the
// program reads typed and Enter pressed. The file is refused in a plain
// message in the interface language before the dialog asks whether to
// replace it; the dialog stays open for another name, and Escape leaves it
// with nothing written.
TEST_F(OptionsDialog, TheExportDialogRefusesAFileTheProgramReadsBeforeItAsksToReplaceIt)
{
    const QString codebook = dir + u"/held.trvx"_s;
    QFile::remove(codebook);
    auto database = vty::dao::DBEngine::instance().createDatabase(codebook);
    database->execute(u"CREATE TABLE t (x INTEGER)"_s);
    // Taken before the first attempt and compared after each language, to show that the file was
    // not written at all, not even with the same content.
    const QDateTime written = QFileInfo(codebook).lastModified();
    struct Case {
        vty::ui::Language language;
        QString said;
    };
    const Case cases[] = {
        {vty::ui::Language::German, u"Die Datei "_s + codebook + u" konnte nicht geschrieben werden: dieses Programm liest sie gerade."_s},
        {vty::ui::Language::English, u"The file "_s + codebook + u" could not be written: this program is reading it."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        session().setLanguage(c.language);
        boxes.clear();
        // The test types only a file name, which the dialog looks up in the folder it opened in.
        // That folder must therefore be the one that holds the codebook.
        options().DatabasePath = dir; // where the dialog opens
        frmOptions dialog;
        dialog.show();
        QStringList asked; // the questions of Qt's own dialog, each answered No
        bool stayedOpen = false;
        QTimer watch;
        // Qt's question about replacing a file would be modal and would stop the test. The timer
        // keeps running in the nested event loop, notes the text of such a question and answers
        // No, so that an unwanted question ends as a failed check instead of a hang.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* question = qobject_cast<QMessageBox*>(modal)) {
                asked << question->text();
                question->button(QMessageBox::No)->click();
            }
        });
        watch.start(20);
        // Set up before the click below, because that click returns only when the modal file
        // dialog has closed; the steps inside run while it is open.
        vty::test::whenShown(u"QFileDialog"_s, [&](QWidget* shown) {
            auto* files = qobject_cast<QFileDialog*>(shown);
            ASSERT_TRUE(files);
            auto* name = files->findChild<QLineEdit*>(u"fileNameEdit"_s);
            ASSERT_TRUE(name);
            name->setFocus();
            // Selects the name already in the box, so that the typed one replaces it and is not
            // added to it.
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, QFileInfo(codebook).fileName());
            QTest::keyClick(name, Qt::Key_Return);
            // Read between Enter and Escape. Later the dialog is closed in any case and the value
            // would say nothing.
            stayedOpen = files->isVisible();
            // Ends the modal dialog without a choice; without it the click that opened it would
            // never return.
            QTest::keyClick(files, Qt::Key_Escape);
        });
        ASSERT_TRUE(vty::test::userClick(dialog.findChild<QToolButton*>(u"cmdSave"_s)));
        watch.stop();
        // Joined into one text so that a failure prints the questions that were asked.
        EXPECT_EQ(asked.join(u'\n').toStdString(), "");
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(), c.said.toStdString());
        EXPECT_EQ(boxes.boxes()[0].buttons, vty::ui::Buttons::OK);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(QFileInfo(codebook).lastModified(), written);
    }
    database->close();
}

TEST_F(OptionsDialog, ImportedFileWaitsForApplyAndCancelDropsIt)
{
    const QString file = optionFile(u"foreign-section.ini"_s);
    {
        frmOptions dialog;
        // Starts on the last tab so that the check for tab 0 below proves that loading a file
        // brings the first tab forward.
        dialog.setCurrentTab(2);
        dialog.setChooser(answering(file));
        dialog.cmdLoad_Click();
        // The dialog shows the file's own section, not the other program's.
        EXPECT_EQ(control<QLineEdit>(dialog, u"txtMaxItems"_s)->text(), u"7"_s);
        EXPECT_EQ(control<QLineEdit>(dialog, u"txtDataPath"_s)->text(), u"/daten/umfragen"_s);
        EXPECT_FALSE(control<QCheckBox>(dialog, u"chkGraphColor"_s)->isChecked());
        EXPECT_EQ(control<QComboBox>(dialog, u"cmbDate"_s)->currentText(), u"oben, rechts"_s);
        EXPECT_EQ(dialog.currentTab(), 0);
        // Nothing is in force yet.
        EXPECT_EQ(options().MaxItems, 20);
        EXPECT_TRUE(options().GraphColor);
        EXPECT_EQ(registryText(u"MaxItems"_s), u"<missing>"_s);
        // Drops the imported values: the checks after this block find the record as SetUp made it,
        // with MaxItems still 20.
        dialog.cmdCancel_Click();
    }
    EXPECT_EQ(options().MaxItems, 20);
    EXPECT_EQ(options().PrintDatePosition, u"topmiddle"_s);

    // A new dialog loads the same file again, this time followed by Apply. The imported values
    // reach options() and the registry only at that point.
    frmOptions dialog;
    dialog.setChooser(answering(file));
    dialog.cmdLoad_Click();
    ASSERT_TRUE(dialog.cmdApply_Click());
    EXPECT_EQ(options().MaxItems, 7);
    EXPECT_FALSE(options().GraphColor);
    EXPECT_EQ(options().PrintDatePosition, u"topright"_s);
    // Keys the file does not have take their import defaults.
    EXPECT_EQ(options().DatabaseName, QString());
    EXPECT_EQ(registryText(u"MaxItems"_s), u" 7"_s);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(OptionsDialog, ImportedValuesOutOfRangeAreCorrectedOnApply)
{
    frmOptions dialog;
    dialog.setChooser(answering(optionFile(u"out-of-range.ini"_s)));
    dialog.cmdLoad_Click();
    // Loading shows the numbers as the file has them, 500 and 200; correction belongs to Apply
    // alone.
    EXPECT_EQ(control<QLineEdit>(dialog, u"txtMaxItems"_s)->text(), u"500"_s);
    EXPECT_EQ(control<QComboBox>(dialog, u"cmbFontSize"_s)->currentText(), u"200"_s);
    ASSERT_TRUE(dialog.cmdApply_Click());
    // Two kinds of correction appear here: MaxItems 500 is brought down to its upper bound 50,
    // while font size 200 is not cut to a bound near it but ends at 11.
    EXPECT_EQ(options().MaxItems, 50);
    EXPECT_EQ(options().StartItem, 0);
    EXPECT_EQ(options().AssignListHeight, 850);
    EXPECT_EQ(options().ZoomFactor, 25);
    EXPECT_EQ(options().FontSize, 11);
    EXPECT_EQ(options().PrintMaxLevels, 12345);
    // No button stands for the imported weight, so the one selected before stays.
    EXPECT_EQ(options().ComparisonWeight, 0);
    EXPECT_EQ(options().PrintPageNumberPosition, u"none"_s); // unknown code shows "keine"
    EXPECT_EQ(control<QLineEdit>(dialog, u"zoomfactor"_s)->text(), u"25"_s);
    EXPECT_EQ(registryText(u"ZoomFactor"_s), u"25"_s);
}

TEST_F(OptionsDialog, WindowsCodePageFileIsImported)
{
    // In Windows-1252 an umlaut or ß is a single byte, which is not valid UTF-8 in these words.
    // The folder names come out right only if the reader notices this and decodes the file by the
    // code page.
    frmOptions dialog;
    dialog.setChooser(answering(optionFile(u"windows-1252.ini"_s)));
    dialog.cmdLoad_Click();
    EXPECT_EQ(control<QLineEdit>(dialog, u"txtDataPath"_s)->text(), u"/daten/Bürgerumfrage"_s);
    EXPECT_EQ(control<QLineEdit>(dialog, u"txtQuestionnairePath"_s)->text(), u"/daten/Fragebögen"_s);
}

TEST_F(OptionsDialog, ExportWritesTheOptionsInForceAndReadsBackTheSame)
{
    frmOptions dialog;
    // Changes the box but not the record. The export takes its values from options(), so the file
    // must hold 20 and not this 3.
    control<QLineEdit>(dialog, u"txtMaxItems"_s)->setText(u"3"_s); // not applied
    const QString file = dir + u"/export.ini"_s;
    ChooseRequest seen;
    dialog.setChooser(answering(file, &seen));
    dialog.cmdSave_Click();
    EXPECT_EQ(seen.kind, ChooseRequest::Kind::SaveFile);
    EXPECT_EQ(seen.startFolder, u"/daten/codebooks"_s);
    OptionsRecord read;
    // Reads the file back into a fresh record with the import's own reader, which ties the two
    // formats together: a key that the export writes in a form the import does not understand
    // fails in the loop below.
    ASSERT_TRUE(OptionsFromIniFile(file, read));
    EXPECT_EQ(read.MaxItems, 20);
    for (const IniOption& entry : iniOptions())
        EXPECT_EQ(optionValue(read, *entry.option), optionValue(options(), *entry.option)) << entry.option->name;
}

TEST_F(OptionsDialog, DescriptivesChoiceWaitsForApply)
{
    // Replaces the window for the descriptive statistics with a function that answers at once. It
    // runs twice, once for each dialog, and expects 126 both times; the second call would get 6 if
    // Cancel had not dropped the first choice. TearDown restores the opener.
    vty::windows::windowOpeners().chooseDescriptives = [](QWidget*, qint32 bits, const QString& digits) {
        EXPECT_EQ(bits, 126);
        EXPECT_EQ(digits, u"2;2;2;2;2;2;2;2;2;2;2;2;2;"_s);
        return std::optional<std::pair<qint32, QString>>({6, u"1;1;"_s});
    };
    {
        frmOptions dialog;
        dialog.cmdDescriptives_Click();
        dialog.cmdCancel_Click();
    }
    EXPECT_EQ(options().Descriptives, 126);
    frmOptions dialog;
    dialog.cmdDescriptives_Click();
    // The chosen bits are still held by the dialog alone; Apply has to carry them over, as the
    // options form has no control for them.
    EXPECT_EQ(options().Descriptives, 126);
    ASSERT_TRUE(dialog.cmdApply_Click());
    EXPECT_EQ(options().Descriptives, 6);
    EXPECT_EQ(registryText(u"Descriptives"_s), u" 6"_s);
    EXPECT_EQ(registryText(u"DescriptivesDigits"_s), u"1;1;"_s);
}

TEST_F(OptionsDialog, PickersTakeFilesWhateverTheirLetterCase)
{
    frmOptions dialog;
    auto* name = control<QLineEdit>(dialog, u"txtDatabaseName"_s);
    auto* path = control<QLineEdit>(dialog, u"txtDatabasePath"_s);
    ChooseRequest seen;
    dialog.setChooser(answering(u"/andere/STUDIE.MDB"_s, &seen));
    // A double click on the folder box opens a chooser for a file, and one choice fills two boxes:
    // "/andere/STUDIE.MDB" gives the folder "/andere" and the name "STUDIE.MDB", its letter case
    // kept.
    QTest::mouseDClick(path, Qt::LeftButton);
    EXPECT_EQ(name->text(), u"STUDIE.MDB"_s);
    EXPECT_EQ(path->text(), u"/andere"_s);
    EXPECT_EQ(seen.startFolder, u"/daten/codebooks"_s); // the option in force
    EXPECT_EQ(seen.preset, u"studie.trvx"_s);

    // The file button sets the folder with the name.
    dialog.setChooser(answering(u"/woanders/b.trvx"_s));
    control<QPushButton>(dialog, u"cmdDatabaseName"_s)->click();
    EXPECT_EQ(name->text(), u"b.trvx"_s);
    EXPECT_EQ(path->text(), u"/woanders"_s);

    // For the questionnaires and the SPSS files only the folder is an option, so the chosen file
    // merely points to it and its name is dropped.
    dialog.setChooser(answering(u"/fb/Fragebogen.PDF"_s));
    QTest::mouseDClick(control<QLineEdit>(dialog, u"txtQuestionnairePath"_s), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>(dialog, u"txtQuestionnairePath"_s)->text(), u"/fb"_s);

    dialog.setChooser(answering(u"/spss/a.POR"_s, &seen));
    QTest::mouseDClick(control<QLineEdit>(dialog, u"txtSPSSPath"_s), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>(dialog, u"txtSPSSPath"_s)->text(), u"/spss"_s);
    EXPECT_EQ(seen.startFolder, u"/daten/umfragen"_s); // opens in the data folder

    // A cancelled dialog and a file of another kind change nothing.
    dialog.setChooser(answering(QString()));
    QTest::mouseDClick(control<QLineEdit>(dialog, u"txtDataPath"_s), Qt::LeftButton);
    dialog.setChooser(answering(u"/x/daten.csv"_s));
    QTest::mouseDClick(control<QLineEdit>(dialog, u"txtDataPath"_s), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>(dialog, u"txtDataPath"_s)->text(), u"/daten/umfragen"_s);

    // Here the chooser returns a folder and not a file; its trailing slash is removed before the
    // box shows it.
    dialog.setChooser(answering(u"/neu/ordner/"_s));
    control<QPushButton>(dialog, u"cmdDataPath"_s)->click();
    EXPECT_EQ(control<QLineEdit>(dialog, u"txtDataPath"_s)->text(), u"/neu/ordner"_s);
    EXPECT_EQ(options().DataPath, u"/daten/umfragen"_s); // until Apply
}

// Every file chooser of the options names each of its patterns once in each
// filter, as Qt's dialog reads the filter.
TEST_F(OptionsDialog, EveryFileChooserNamesEachOfItsPatternsOnce)
{
    frmOptions dialog;
    ChooseRequest seen;
    // The empty answer counts as cancelled, so calling all the choosers one after another leaves
    // the dialog unchanged while seen records what each asked for.
    dialog.setChooser(answering(QString(), &seen));
    const std::pair<const char*, std::function<void()>> choosers[] = {
        {"cmdDatabaseName", [&] { control<QPushButton>(dialog, u"cmdDatabaseName"_s)->click(); }},
        {"cmdSave", [&] { control<QToolButton>(dialog, u"cmdSave"_s)->click(); }},
        {"cmdLoad", [&] { control<QToolButton>(dialog, u"cmdLoad"_s)->click(); }},
        {"cmdSkinPath", [&] { control<QPushButton>(dialog, u"cmdSkinPath"_s)->click(); }},
        {"txtDatabasePath", [&] { QTest::mouseDClick(control<QLineEdit>(dialog, u"txtDatabasePath"_s), Qt::LeftButton); }},
        {"txtDataPath", [&] { QTest::mouseDClick(control<QLineEdit>(dialog, u"txtDataPath"_s), Qt::LeftButton); }},
        {"txtQuestionnairePath", [&] { QTest::mouseDClick(control<QLineEdit>(dialog, u"txtQuestionnairePath"_s), Qt::LeftButton); }},
        {"txtSPSSPath", [&] { QTest::mouseDClick(control<QLineEdit>(dialog, u"txtSPSSPath"_s), Qt::LeftButton); }},
    };
    for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
        session().setLanguage(language);
        for (const auto& [what, choose] : choosers) {
            // Cleared so that a chooser that asks for nothing cannot pass with the request of the
            // one before it.
            seen = {};
            choose();
            const QStringList filters = CFileDialog::nameFilters(seen.filter);
            ASSERT_FALSE(filters.isEmpty()) << what;
            for (const QString& filter : filters) {
                // The patterns Qt reads: those in the last parentheses.
                const qsizetype open = filter.lastIndexOf(u'(');
                // lastIndexOf gives -1 when there is no parenthesis, and 0 would mean a filter
                // without a description; both fail here, before the text is cut below.
                ASSERT_TRUE(open > 0 && filter.endsWith(u')')) << what << ": " << filter.toStdString();
                // From "Text (*.a *.b)" this takes "*.a *.b)", drops the closing parenthesis and
                // splits at the blank. Each pattern is then counted in the whole filter, so "Text
                // (*.a) (*.a)" fails with 2. A pattern that is the beginning of another one in the
                // same filter would be counted twice as well.
                for (const QString& pattern : filter.mid(open + 1).chopped(1).split(u' '))
                    EXPECT_EQ(filter.count(pattern), 1) << what << ": " << filter.toStdString();
            }
        }
    }
    session().setLanguage(vty::ui::Language::German);
}

// Each folder chooser of the options starts in a folder that exists, so
// that it can be chosen at once: the folder its box names, else the home
// folder (a fresh account has no desktop folder). In Qt's own dialog, as a
// user opens it, the folder shows and its Choose button can be clicked.
TEST_F(OptionsDialog, FolderChoosersStartInAFolderThatExists)
{
    const QString existing = dir + u"/Codebooks"_s;
    ASSERT_TRUE(QDir().mkpath(existing));
    vty::test::writeFile(dir + u"/Studie.trvx"_s, "codebook");
    // The text in the box, and the folder the chooser must start in. An existing folder is passed
    // on as written, even with its trailing slash; a missing folder, a path that names a file and
    // an empty box all lead to the home folder.
    const std::pair<QString, QString> starts[] = {
        {existing, existing},
        {existing + u"/"_s, existing + u"/"_s},
        {dir + u"/missing"_s, QDir::homePath()},
        {dir + u"/Studie.trvx"_s, QDir::homePath()}, // a file, no folder
        {QString(), QDir::homePath()},
    };
    const std::pair<QString, QString> choosers[] = {
        {u"cmdDatabasePath"_s, u"txtDatabasePath"_s},
        {u"cmdDataPath"_s, u"txtDataPath"_s},
        {u"cmdQuestionnairePath"_s, u"txtQuestionnairePath"_s},
        {u"cmdSPSSPath"_s, u"txtSPSSPath"_s},
    };
    frmOptions dialog;
    ChooseRequest seen;
    dialog.setChooser(answering(QString(), &seen));
    for (const auto& [button, box] : choosers)
        for (const auto& [setting, start] : starts) {
            // Set in the box without Apply: for these buttons the text shown decides where the
            // chooser starts, even though options() holds another folder.
            control<QLineEdit>(dialog, box)->setText(setting);
            seen = {};
            control<QPushButton>(dialog, button)->click();
            EXPECT_EQ(seen.kind, ChooseRequest::Kind::Folder) << qPrintable(button);
            EXPECT_EQ(seen.startFolder, start) << qPrintable(button) << " " << qPrintable(setting);
        }

    // This dialog gets no chooser from the test, so its button opens the real file dialog of Qt.
    frmOptions shown;
    shown.show();
    auto* button = control<QPushButton>(shown, u"cmdDataPath"_s);
    auto* tabs = shown.findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    // A user can click the button only when its page is in front, so the page that contains it is
    // looked up and selected. This keeps the test independent of the order of the tabs.
    for (int page = 0; page < tabs->count(); ++page)
        if (tabs->widget(page)->isAncestorOf(button))
            tabs->setCurrentIndex(page);
    for (const QString& setting : {existing, dir + u"/missing"_s}) {
        control<QLineEdit>(shown, u"txtDataPath"_s)->setText(setting);
        QString folder;
        bool canChoose = false;
        vty::test::whenShown(u"QFileDialog"_s, [&](QWidget* window) {
            auto* files = qobject_cast<QFileDialog*>(window);
            ASSERT_TRUE(files);
            // Folder and button state are copied out while the dialog is open, because it is
            // closed before the checks below run.
            folder = files->directory().absolutePath();
            auto* buttons = files->findChild<QDialogButtonBox*>(u"buttonBox"_s);
            ASSERT_TRUE(buttons);
            // Qt reads folders in the background, so the button may become usable only a moment
            // after the dialog shows; the test waits for it instead of looking once.
            canChoose = vty::test::eventually([&] { return buttons->button(QDialogButtonBox::Open)->isEnabled(); });
            QTest::keyClick(files, Qt::Key_Escape);
        });
        ASSERT_TRUE(vty::test::userClick(button));
        EXPECT_EQ(folder, setting == existing ? existing : QDir(QDir::homePath()).absolutePath()) << qPrintable(setting);
        EXPECT_TRUE(canChoose) << qPrintable(setting);
    }
}

TEST_F(OptionsDialog, DependentBoxesFollowTheirLeaders)
{
    frmOptions dialog;
    auto* first = control<QCheckBox>(dialog, u"chkHeader"_s);
    QCheckBox* header4 = nullptr;
    QCheckBox* header5 = nullptr;
    // The header boxes all carry the same object name and differ only in their ctrlIndex property,
    // so they are told apart by going through the whole list.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>(u"chkHeader"_s)) {
        if (box->property("ctrlIndex").toInt() == 4)
            header4 = box;
        if (box->property("ctrlIndex").toInt() == 5)
            header5 = box;
    }
    ASSERT_TRUE(first && header4 && header5);
    header4->setChecked(true);
    header5->setChecked(true);
    header4->setChecked(false);
    EXPECT_FALSE(header5->isChecked());
    EXPECT_FALSE(header5->isEnabled());
    // Ticking box 4 again makes box 5 usable but does not bring back its tick, which was lost when
    // box 4 was unticked.
    header4->setChecked(true);
    EXPECT_TRUE(header5->isEnabled());
    EXPECT_FALSE(header5->isChecked());

    auto* missing = control<QCheckBox>(dialog, u"chkIncludeMissingXtab"_s);
    auto* inPercent = control<QCheckBox>(dialog, u"chkIncludeMissingInPercentXtab"_s);
    missing->setChecked(true);
    inPercent->setChecked(true);
    // Unlike the header pair, the dependent box here keeps its tick while it is disabled, and
    // Apply stores that tick. The setting is therefore still there when the leading box is ticked
    // again.
    missing->setChecked(false);
    EXPECT_FALSE(inPercent->isEnabled());
    EXPECT_TRUE(inPercent->isChecked());
    ASSERT_TRUE(dialog.cmdApply_Click());
    EXPECT_TRUE(options().IncludeMissingInPercentXTab);
}

TEST_F(OptionsDialog, ChooseOnlyListsTakeNoTypingAndCtrlTabGoesRound)
{
    frmOptions dialog;
    dialog.show();
    dialog.activateWindow();
    auto* date = control<QComboBox>(dialog, u"cmbDate"_s);
    const QString before = date->currentText();
    // Letters typed into a list that only offers choices must neither change the chosen entry nor
    // add one; the count stays at 7, one for each position code.
    QTest::keyClicks(date, u"xyz"_s);
    EXPECT_EQ(date->currentText(), before);
    EXPECT_EQ(date->count(), 7);
    EXPECT_EQ(control<QComboBox>(dialog, u"cmbFontSize"_s)->count(), 18);

    dialog.setCurrentTab(2);
    auto* zoom = control<QLineEdit>(dialog, u"zoomfactor"_s);
    // The key is sent to an edit box on the page, which shows that Ctrl+Tab works while a control
    // has the focus and is not used up by it.
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Tab, Qt::ControlModifier);
    // From tab 2, the last one, the next is tab 0; the step backwards below goes from 0 round to
    // 2.
    EXPECT_EQ(dialog.currentTab(), 0);
    QTest::keyClick(dialog.tabs()->currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog.currentTab(), 2);
}

// The comparison header of the variable group is offered, under the
// codebook's own name for its groups, while a codebook with groups is open;
// once it is closed the dialog offers it no more.
TEST_F(OptionsDialog, TheGroupHeaderIsOfferedOnlyWhileACodebookWithGroupsIsOpen)
{
    const QString sample = dir + u"/Sample.trvx"_s;
    QFile::remove(sample);
    // The test works on a copy so that opening it cannot alter the sample. QFile::copy does not
    // overwrite, hence the removal before it.
    ASSERT_TRUE(QFile::copy(resourceFolder() + u"/sample/Sample.trvx"_s, sample));
    const auto groupHeader = [](frmOptions& dialog) -> QCheckBox* {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>(u"chkHeader"_s))
            if (box->property("ctrlIndex").toInt() == 3)
                return box;
        return nullptr;
    };
    ASSERT_EQ(OpenQKDatabase(sample), 1);
    {
        frmOptions dialog;
        QCheckBox* group = groupHeader(dialog);
        ASSERT_NE(group, nullptr);
        // isHidden tells whether the box itself was hidden. isVisible would be false for every box
        // here, since the dialog is never shown.
        EXPECT_FALSE(group->isHidden());
        EXPECT_EQ(group->text(), u"Fragengruppe"_s);
    }
    CloseDataBase();
    // Built after the codebook was closed. The first dialog is gone by then, so the check is about
    // what a dialog finds when it is created.
    frmOptions dialog;
    QCheckBox* group = groupHeader(dialog);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isHidden());
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

TEST_F(OptionsDialog, OpenersChooseTheFirstTab)
{
    QWidget analysis;
    // firstTabFor is given the calling window, and this object name makes it look like the one for
    // which tab 1 opens first.
    analysis.setObjectName(u"frmAuswertung"_s);
    frmOptions dialog(&analysis);
    dialog.setCurrentTab(firstTabFor(&analysis));
    EXPECT_EQ(dialog.currentTab(), 1);
    // Puts the dialog into the shared table of openers; TearDown replaces the table with the saved
    // copy, so the entry does not stay for later tests.
    installOptionsDialog();
    EXPECT_TRUE(static_cast<bool>(vty::windows::windowOpeners().showOptionsDialog));
}

TEST_F(OptionsDialog, EveryControlHasItsTextsInBothLanguages)
{
    frmOptions german;
    EXPECT_EQ(missingControlTexts(&german, resourceFolder() + u"/Vy.mdb"_s), QStringList());
    EXPECT_EQ(german.tabs()->tabText(1), u"Auswertung"_s);
    EXPECT_EQ(control<QComboBox>(german, u"cmbPageNumber"_s)->currentText(), u"unten, mitte"_s);

    // The language has to be set before the dialog is built, since its captions are checked right
    // after construction.
    session().setLanguage(vty::ui::Language::English);
    frmOptions english;
    EXPECT_EQ(english.windowTitle(), u"Options"_s);
    EXPECT_EQ(english.tabs()->tabText(2), u"Printing"_s);
    auto* pageNumber = control<QComboBox>(english, u"cmbPageNumber"_s);
    EXPECT_EQ(pageNumber->currentText(), u"bottom, middle"_s);
    EXPECT_EQ(pageNumber->itemText(0), u"top, left"_s);
    EXPECT_EQ(control<QCheckBox>(english, u"chkGraphColor"_s)->text(), u"In colour"_s);
    // An English caption applies to the same code.
    ASSERT_TRUE(english.cmdApply_Click());
    EXPECT_EQ(options().PrintPageNumberPosition, u"botmiddle"_s);
}

// Each label speaks the interface's language, whole at the designed size,
// on every tab.
TEST_F(OptionsDialog, TheAssignmentListHeightIsLabelledInEachLanguage)
{
    const QString expected[] = {u"Höhe der Zuordnungsliste"_s, u"Assignment list height"_s};
    // The language codes 0 and 1 also serve as the index into expected, so the German text has to
    // stand first.
    for (qint16 language : {0, 1}) {
        session().setLanguage(vty::ui::fromUiCode(language));
        frmOptions dialog;
        dialog.show();
        EXPECT_EQ(control<QLabel>(dialog, u"lblAssignListHeight"_s)->text(), expected[language]);
        for (int tab = 0; tab < 3; ++tab) {
            dialog.setCurrentTab(tab);
            EXPECT_EQ(vty::test::cutCaptions(dialog), QStringList()) << "language " << language << " tab " << tab;
        }
    }
}

TEST_F(OptionsDialog, FontNameTypedLetterByLetterKeepsTheLettersAndCompletesOnLeaving)
{
    frmOptions dialog;
    dialog.show();
    dialog.activateWindow();
    auto* prop = control<QComboBox>(dialog, u"cmbPropFont"_s);
    // With a single font the last and the first entry would be the same, and the check below could
    // not tell completion from the fallback to the first font.
    ASSERT_GE(prop->count(), 2) << "the dialog lists the installed fonts";
    // The last font of the list: a jump to the first font cannot pass for it.
    const QString wanted = prop->itemText(prop->count() - 1);
    // At most six letters, in lower case: the completion must find the font without regard to
    // case.
    const QString typed = wanted.left(std::min<qsizetype>(wanted.size(), 6)).toLower();
    prop->lineEdit()->clear();
    prop->lineEdit()->setFocus();
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QTest::keyClick(prop->lineEdit(), typed.at(i).toLatin1());
        // Only the beginning is compared, because completion may already have added the rest of a
        // name. After the third key, for example, the text must still begin with the three letters
        // typed.
        EXPECT_TRUE(prop->currentText().startsWith(typed.left(i + 1), Qt::CaseInsensitive))
            << qPrintable(prop->currentText()) << " after " << qPrintable(typed.left(i + 1));
    }
    // Sent by hand in place of leaving the box, which is the moment when the text is settled to a
    // font of the list.
    emit prop->lineEdit()->editingFinished();
    // Not compared with wanted itself: another installed font may begin with the same letters and
    // be an equally good match.
    EXPECT_TRUE(prop->currentText().startsWith(typed, Qt::CaseInsensitive)) << qPrintable(prop->currentText());
    EXPECT_GE(prop->findText(prop->currentText()), 0) << "a font of the list";

    // A name that no font begins with gives the first font of the list.
    prop->lineEdit()->setText(u"\u00df\u00df kein Font"_s);
    emit prop->lineEdit()->editingFinished();
    EXPECT_EQ(prop->currentText(), prop->itemText(0));
}

TEST_F(OptionsDialog, FitsOnALaptopScreenInBothLanguages)
{
    // A screen of 768 pixels less a title bar and a panel; the dialog is
    // designed 8565 twips (571 pixels) high.
    constexpr int kUsableScreenHeight = 768 - 80;
    for (qint16 language : {0, 1}) {
        session().setLanguage(vty::ui::fromUiCode(language));
        frmOptions dialog;
        dialog.show();
        for (int tab = 0; tab < 3; ++tab) {
            dialog.setCurrentTab(tab);
            // The size hint is the height the layout asks for and height() the one the window
            // really has. Both are limited, as a window could be held small while its content
            // needs more.
            EXPECT_LE(dialog.sizeHint().height(), kUsableScreenHeight) << "language " << language << " tab " << tab;
            EXPECT_LE(dialog.height(), kUsableScreenHeight) << "language " << language << " tab " << tab;
        }
        // Every caption of a check box or label is shown whole.
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
            if (box->isVisibleTo(&dialog)) {
                // The size hint of a check box has room for its whole caption, so a width below it
                // means that the text is cut.
                EXPECT_GE(box->width(), box->sizeHint().width()) << qPrintable(box->text());
            }
        }
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&dialog)) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(label->text());
            }
        }
    }
}
