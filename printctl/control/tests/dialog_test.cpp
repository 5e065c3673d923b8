// The report dialog as the print control drives it: its load, the
// hand-over of the properties, the language switch, the choices that a
// Cancel leaves alone, corrections at commit, and reports built from a
// generated codebook for every report type through Preview.

#include "dialogchoices.h"
#include "frmmultistudies.h"
#include "frmreport.h"
#include "hangguard.h"
#include "printerctl.h"

#include "dao.h"
#include "document/printdocument.h"
#include "graphstring.h"
#include "heldfiles.h"
#include "interfacelanguage.h"
#include "reportdatabase.h"
#include "runtimeerror.h"
#include "craftedsample.h"
#include "samplegenerator.h"
#include "scriptedmessageservice.h"
#include "tablestring.h"
#include "testenv.h"
#include "userclick.h"
#include "whenshown.h"
#include "windows/previewwindow.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <deque>

namespace vty::printctl {
namespace {

using vty::test::whenShown;

// Generation runs once, on the first call, inside the initialiser of a local static; later calls
// get the same files by reference. The files are therefore shared between tests: a test that
// alters or removes its codebook works on a copy, as the catalogue test and the preview hold test
// do.
const samplegen::SampleFiles& sample()
{
    static const samplegen::SampleFiles files = [] {
        samplegen::SampleOptions options;
        options.outDir = test::scratchDir(QStringLiteral("controlsample"));
        options.studies = 2;
        options.variables = 12;
        options.cases = 40;
        return samplegen::generateSample(options);
    }();
    return files;
}

// Choices of the file and colour dialogs answered from queues; an empty
// queue cancels.
class ScriptedChoices final : public ChoiceDialogs {
public:
    // The question is recorded before the queue is looked at, so a cancelled question counts in
    // ‹asked› too. The cancel test depends on that when it expects one entry after a click with an
    // empty queue.
    std::optional<QString> openFile(QWidget*, const FileChoice& choice) override
    {
        asked << choice;
        if (files.empty())
            return std::nullopt;
        // Copied out first, because pop_front destroys the element that front refers to.
        std::optional<QString> next = files.front();
        files.pop_front();
        return next;
    }
    // Works like openFile, with the colour the dialog would start from as the thing recorded. The
    // queue holds plain colours, so a cancel here can come only from an empty queue.
    std::optional<QColor> color(QWidget*, const QColor& initial) override
    {
        initialColors << initial;
        if (colors.empty())
            return std::nullopt;
        const QColor next = colors.front();
        colors.pop_front();
        return next;
    }
    // An entry may itself be nullopt, which puts a cancel in front of later answers.
    std::deque<std::optional<QString>> files;
    std::deque<QColor> colors;
    QList<FileChoice> asked;
    QList<QColor> initialColors;
};

// The dialog, the message service and the dialog language are program-wide, so one test's state
// would reach the next. SetUp routes message boxes into ‹m_boxes›, where they are recorded instead
// of waiting for a user, and TearDown puts the shared state back.
class ReportDialogTest : public ::testing::Test {
protected:
    // The service is registered by address and ‹m_boxes› dies with the fixture, so TearDown has to
    // unregister it.
    void SetUp() override { ui::setMessageService(&m_boxes); }
    void TearDown() override
    {
        // The dialog goes first, while the scripted service is still registered, so a message
        // raised during its destruction would still land in ‹m_boxes›. After a test that left no
        // dialog loaded, loaded() is null and the delete does nothing.
        delete frmReport::loaded();
        ui::setMessageService(nullptr);
        // Language 1 has the English captions, which tests expect that set no language of their
        // own.
        setDialogLanguage(1);
        NewPrintJob();
    }

    // Dereferences loaded() without a check, so it may be called only while a dialog is loaded:
    // after frmReport::load, Report or Preview, and not after Exit has deleted it.
    static frmReport& dialog() { return *frmReport::loaded(); }

    // Searches the dialog's whole widget tree by object name and by type, so T must be the real
    // class: txtVersion is a QLabel despite its prefix. With index -1 the first widget of that
    // name is taken. A widget without "ctrlIndex" reads as 0, so index 0 also matches a single
    // control. A miss is recorded as a failure and gives null, which most callers dereference at
    // once.
    template <class T>
    static T* control(const char* name, int index = -1)
    {
        for (T* widget : dialog().findChildren<T*>(QLatin1String(name))) {
            if (index < 0 || widget->property("ctrlIndex").toInt() == index)
                return widget;
        }
        ADD_FAILURE() << "no control " << name << "(" << index << ")";
        return nullptr;
    }
    // For line edits only; txtSelectedDatabase is a QPlainTextEdit and has to be read through
    // control().
    static QString text(const char* name, int index = -1) { return control<QLineEdit>(name, index)->text(); }
    static QString comboText(const char* name) { return control<QComboBox>(name)->currentText(); }

    // Copies the texts in the order of the recorded boxes. Tests use it both to find a certain
    // message and, by its being empty, to show that nothing was reported.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ui::MessageBoxRequest& box : m_boxes.boxes())
            texts << box.text;
        return texts;
    }

    ui::ScriptedMessageService m_boxes;
};

// Loads the dialog directly instead of through PrinterCTL, so the values read are those of the
// load itself, before a host property has been written over them.
TEST_F(ReportDialogTest, TheLoadSetsTheDialogsDefaults)
{
    frmReport::load();
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Print Preview"));
    auto* tabs = control<QTabWidget>("TabStrip1");
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Content"));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Table"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(text("txtPicZoom"), QStringLiteral("0,60"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text("txtMargin", i), QStringLiteral("10"));
    EXPECT_EQ(control<QComboBox>("cmbPaperSize")->count(), 41);
    // The list is filled but nothing is chosen yet; the first hand-over picks the entry. Without a
    // paper size set by the host that is A4, as the bad-code test shows.
    EXPECT_EQ(comboText("cmbPaperSize"), QString());
    // The location codes are one higher than the list index: code 7 selects this entry at index 6,
    // and code 2 selects "top, middle" at index 1. Code 0 is a case of its own and gives "bottom,
    // right" for the page number.
    EXPECT_EQ(control<QComboBox>("cmbPageNumberLocation")->itemText(6), QStringLiteral("none"));
    EXPECT_EQ(DialogLanguage(), 1);
    EXPECT_FALSE(control<QPushButton>("cmdPreview")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>("optGUILang", 1)->isChecked());
    EXPECT_FALSE(dialog().isVisible());
}

// One paper size code and the entry that the paper box must show after that code was handed over.
struct PaperCase {
    qint32 code;
    const char* name;
};

// Sets properties on the control, calls Report and reads the widgets. A second part then changes
// widgets by hand and reports again, to tell the controls that a hand-over overwrites from those
// it leaves alone.
TEST_F(ReportDialogTest, TheHandOverWritesEveryPropertyIntoItsControl)
{
    PrinterCTL ctl;
    ctl.setMarginTop(30);
    ctl.setMarginBottom(15);
    ctl.setMarginLeft(10);
    ctl.setMarginRight(10);
    ctl.setReportLanguage(3);
    ctl.setPageNumberLocation(0);
    ctl.setDateLocation(7);
    ctl.setAnalysisTableMinRows(45);
    ctl.setStartPageNo(5);
    ctl.Report();
    EXPECT_TRUE(dialog().isVisible());
    // The margin boxes run top, left, right, bottom, not in the order of the setters above. The
    // bottom margin of 15 is therefore read at index 3, and index 1 and 2 hold the left and right
    // 10.
    EXPECT_EQ(text("txtMargin", 0), QStringLiteral("30"));
    EXPECT_EQ(text("txtMargin", 1), QStringLiteral("10"));
    EXPECT_EQ(text("txtMargin", 2), QStringLiteral("10"));
    EXPECT_EQ(text("txtMargin", 3), QStringLiteral("15"));
    // Report language 3 clears the first box and ticks the second. Code 0, used further down,
    // touches neither.
    EXPECT_FALSE(control<QCheckBox>("chkLanguage", 0)->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkLanguage", 1)->isChecked());
    EXPECT_EQ(comboText("cmbPageNumberLocation"), QStringLiteral("bottom, right"));
    EXPECT_EQ(comboText("cmbDateLocation"), QStringLiteral("none"));
    EXPECT_EQ(comboText("cmbMinRows"), QStringLiteral("45")); // one allowed set for list, typing and property
    EXPECT_EQ(text("txtStartPage"), QStringLiteral("5"));
    // The colour is written as a decimal number: 250 * 65536 + 250 * 256 + 250 = 16448250. The
    // three channels are equal here, so the byte order plays no part; the colour choice in the
    // cancel test shows that order.
    EXPECT_EQ(text("txtTableBodyColor"), QStringLiteral("16448250"));
    EXPECT_EQ(control<QLabel>("picTableBody")->palette().color(QPalette::Window), QColor(0xFA, 0xFA, 0xFA));
    EXPECT_EQ(control<QLabel>("txtVersion")->text(), QStringLiteral("Version ") + ctl.Version());
    EXPECT_FALSE(control<QCheckBox>("chkTOCcomplete")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("optContent", 0)->isChecked());

    // ReportLanguage 0 leaves the boxes as they are; an empty Table keeps
    // the table box; a second Report keeps the one dialog.
    frmReport* first = frmReport::loaded();
    // These three controls are set as a user might leave them. The reports that follow clear
    // chkTOCcomplete again, while the language boxes and the table text must survive.
    control<QCheckBox>("chkLanguage", 0)->setChecked(true);
    control<QCheckBox>("chkTOCcomplete")->setChecked(true);
    control<QComboBox>("cmbTable")->setEditText(QStringLiteral("Topic"));
    ctl.setReportLanguage(0);
    // Codes 1, 9, 41 and 29 name their own sizes; 0, 42 and 256 fall back to A4. Code 0 comes
    // right after 29 on purpose of the check: a box that was merely left alone would still show
    // EnvC3.
    const std::vector<PaperCase> papers = {{1, "Letter"}, {9, "A4"}, {41, "FanfoldLglGerman"},
                                           {29, "EnvC3"}, {0, "A4"},  {42, "A4"}, {256, "A4"}};
    for (const PaperCase& paper : papers) {
        ctl.setPaperSize(paper.code);
        ctl.Report();
        EXPECT_EQ(comboText("cmbPaperSize"), QLatin1String(paper.name)) << paper.code;
    }
    EXPECT_EQ(frmReport::loaded(), first);
    EXPECT_TRUE(control<QCheckBox>("chkLanguage", 0)->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkLanguage", 1)->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chkTOCcomplete")->isChecked());
    EXPECT_EQ(comboText("cmbTable"), QStringLiteral("Topic"));
}

// The three reports share one dialog. Type 7 fills the raw string box; type 0 with a different
// string must leave that text standing; type 8 takes the graph string instead of the table string.
TEST_F(ReportDialogTest, RawStringsTravelOnlyWithTheirReportType)
{
    PrinterCTL ctl;
    ctl.setReportType(7);
    ctl.setTableRawString(QStringLiteral("table<TableEnd>layout"));
    ctl.Report();
    EXPECT_EQ(text("txtRawString"), QStringLiteral("table<TableEnd>layout"));
    ctl.setReportType(0);
    ctl.setTableRawString(QStringLiteral("other"));
    ctl.Report();
    EXPECT_EQ(text("txtRawString"), QStringLiteral("table<TableEnd>layout"));
    ctl.setReportType(8);
    // The hex escape ends before the "j", which is no hex digit, so the literal holds the bytes FF
    // and D8 followed by plain text. Such bytes are not valid UTF-8, so the result is compared as
    // a QByteArray from dialogValues() and not as the text of a box.
    ctl.setGraphRawString(QByteArray("\xFF\xD8jpeg<GraphEnd>layout"));
    ctl.Report();
    EXPECT_EQ(dialog().dialogValues().graphRawString, QByteArray("\xFF\xD8jpeg<GraphEnd>layout"));
}

// The first Report puts v1 and A4 into the dialog. Then v9 and paper code 1 are set together with
// one bad code, so a hand-over that wrote some controls before it met the bad code would show up
// as v9 or Letter.
TEST_F(ReportDialogTest, ABadCodeLeavesTheDialogUntouched)
{
    PrinterCTL ctl;
    ctl.setStartVar(QStringLiteral("v1"));
    ctl.Report();
    ctl.setStartVar(QStringLiteral("v9"));
    ctl.setPaperSize(1);
    // Each value lies just outside its option array: two orientations are numbered 0 and 1, three
    // picture handlings 0 to 2, and the languages are 1 and 2. Report types run from 0 to 10.
    for (const auto& spoil : std::vector<std::function<void()>>{
             [&] { ctl.setReportType(11); }, [&] { ctl.setOrientation(2); },
             [&] { ctl.setPicHandling(3); }, [&] { ctl.setLanguage(0); }}) {
        // Taken before the spoiling and put back at the end of the round, so that each round has
        // exactly one bad code. The setters accept the bad value; it is Preview that throws.
        PrinterProperties good = ctl.properties();
        spoil();
        try {
            ctl.Preview();
            ADD_FAILURE() << "a bad code was handed over";
        } catch (const ui::RuntimeError& error) {
            EXPECT_EQ(error.number(), 340);
        }
        EXPECT_EQ(text("txtStartVar"), QStringLiteral("v1"));
        EXPECT_EQ(comboText("cmbPaperSize"), QStringLiteral("A4"));
        ctl.setProperties(good);
    }
    // A bad code reaches the host as a RuntimeError and raises no message box.
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Starts in German with page number position 2 and then switches to English. The position must
// stay the same entry while its text changes from "oben, mitte" to "top, middle". Some texts are
// expected in English even in German mode, such as the tooltip of the last tab.
TEST_F(ReportDialogTest, TheLanguageSwitchTranslatesCaptionsAndPositions)
{
    PrinterCTL ctl;
    ctl.setPageNumberLocation(2);
    ctl.setLanguage(2);
    ctl.Report();
    EXPECT_EQ(DialogLanguage(), 2);
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Druckvorschau"));
    EXPECT_EQ(control<QTabWidget>("TabStrip1")->tabText(5), QStringLiteral("Extras"));
    EXPECT_EQ(control<QTabWidget>("TabStrip1")->tabToolTip(5), QStringLiteral("Custom settings"));
    EXPECT_EQ(comboText("cmbPageNumberLocation"), QStringLiteral("oben, mitte"));
    EXPECT_EQ(comboText("cmbDateLocation"), QStringLiteral("unten, links"));
    EXPECT_EQ(control<QCheckBox>("chkTOCcomplete")->text(), QStringLiteral("Table of Contents complete"));
    EXPECT_EQ(control<QPushButton>("cmdExit")->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(control<QRadioButton>("optContent", 7)->text(), QStringLiteral("Tabellen String"));
    // setChecked emits toggled but not clicked, so this passes only if the switch follows the
    // button's state and not a mouse click.
    control<QRadioButton>("optGUILang", 1)->setChecked(true);
    EXPECT_EQ(DialogLanguage(), 1);
    EXPECT_EQ(comboText("cmbPageNumberLocation"), QStringLiteral("top, middle"));
    EXPECT_EQ(control<QPushButton>("cmdExit")->text(), QStringLiteral("Exit"));
}

// The report program starts in German and installs Qt's German texts. A
// switch of the report dialog's language is the user's choice for all it
// shows from then on: the file chooser it opens next has the labels of the
// language switched to, as its details have.
TEST_F(ReportDialogTest, TheLanguageSwitchAlsoSwitchesQtsOwnTextsInTheDialogsItOpens)
{
    ASSERT_TRUE(ui::useQtTranslations(QLocale::German));
    PrinterCTL ctl;
    ctl.setLanguage(2);
    ctl.Report();
    // The dialog starts in language 2, so the first case is already a real switch; beginning with
    // 2 would click a button that is checked. The third case goes back to English after German,
    // which shows that the German texts are also taken away again.
    const struct {
        int option;
        const char* lookIn;
        const char* fileName;
    } cases[] = {{1, "Look in:", "File &name:"}, {2, "Suchen in:", "Datei&name:"}, {1, "Look in:", "File &name:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        test::clickWhereShown(control<QRadioButton>("optGUILang", c.option));
        ASSERT_EQ(DialogLanguage(), c.option);
        QString lookIn, fileName;
        // Must be set up before the click below, because the file chooser is modal and the click
        // does not return until it closes. The callback reads the labels while the chooser is open
        // and then rejects it, which lets the click return.
        whenShown(QStringLiteral("QFileDialog"), [&](QWidget* shown) {
            auto* chooser = qobject_cast<QFileDialog*>(shown);
            ASSERT_NE(chooser, nullptr);
            lookIn = chooser->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
            fileName = chooser->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
            chooser->reject();
        });
        test::clickWhereShown(control<QPushButton>("cmdOpen"));
        EXPECT_EQ(lookIn.toStdString(), c.lookIn);
        EXPECT_EQ(fileName.toStdString(), c.fileName);
    }
    // Qt's translations belong to the application and not to the dialog, so TearDown's deletion of
    // the dialog would not undo them.
    ui::useQtTranslations(QLocale::English);
}

// Each box gets an unfinished entry, which must stand while typing goes on and be replaced at
// commit: font size "1" becomes 10, paper "L" becomes A4 and column width "-" becomes 25. The
// valid size 12 stays as it is.
TEST_F(ReportDialogTest, ListBoxesAreCorrectedWhenTheEntryIsCommitted)
{
    PrinterCTL ctl;
    ctl.setDatabaseFile(sample().codebook);
    ctl.Report();
    auto* size = control<QComboBox>("cmbFontSize");
    size->lineEdit()->setText(QStringLiteral("1"));
    EXPECT_EQ(size->currentText(), QStringLiteral("1")); // typing is left alone
    // setText does not emit editingFinished, so the commit that Enter or leaving the box would
    // cause is raised by hand.
    emit size->lineEdit()->editingFinished();
    EXPECT_EQ(size->currentText(), QStringLiteral("10"));
    size->lineEdit()->setText(QStringLiteral("12"));
    emit size->lineEdit()->editingFinished();
    EXPECT_EQ(size->currentText(), QStringLiteral("12"));

    auto* paper = control<QComboBox>("cmbPaperSize");
    paper->lineEdit()->setText(QStringLiteral("L"));
    EXPECT_EQ(paper->currentText(), QStringLiteral("L"));
    emit paper->lineEdit()->editingFinished();
    // "L" is the beginning of "Letter", yet the result is A4: a partial name is not completed to
    // the entry it starts.
    EXPECT_EQ(paper->currentText(), QStringLiteral("A4"));

    auto* width = control<QLineEdit>("txtFirstColumnWidth");
    width->setText(QStringLiteral("-"));
    EXPECT_EQ(width->text(), QStringLiteral("-"));
    emit width->editingFinished();
    EXPECT_EQ(width->text(), QStringLiteral("25"));
}

TEST_F(ReportDialogTest, CancelKeepsTheDatabaseAndTheLogoChosenBefore)
{
    ScriptedChoices choices;
    // Declared after ‹choices› so that it is destroyed first; the scripted dialogs are then out of
    // use before the object behind them goes away.
    const ScopedChoiceDialogs scoped(choices);
    PrinterCTL ctl;
    ctl.setDatabaseFile(sample().codebook);
    ctl.setReportType(2);
    ctl.Report();
    const QString table = comboText("cmbTable");
    EXPECT_FALSE(table.isEmpty());
    control<QPushButton>("cmdOpen")->click(); // cancelled
    EXPECT_EQ(control<QPlainTextEdit>("txtSelectedDatabase")->toPlainText(), sample().codebook);
    EXPECT_EQ(comboText("cmbTable"), table);
    EXPECT_TRUE(control<QRadioButton>("optContent", 2)->isEnabled());
    ASSERT_EQ(choices.asked.size(), 1);
    EXPECT_TRUE(choices.asked[0].filter.contains(QStringLiteral("*.mdb")));

    auto* logo = control<QLineEdit>("txtCustomLogo");
    choices.files.push_back(QStringLiteral("/pictures/logo.bmp"));
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    // The logo box opens its file choice on a double click, so the event is sent straight to the
    // widget. The one queued path answers this first double click; the next finds the queue empty
    // and is cancelled.
    QApplication::sendEvent(logo, &doubleClick);
    EXPECT_EQ(logo->text(), QStringLiteral("/pictures/logo.bmp"));
    EXPECT_EQ(choices.asked.last().selectedFilter, QStringLiteral("BMP-Files (*.bmp)"));
    QMouseEvent again(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(logo, &again); // cancelled
    EXPECT_EQ(logo->text(), QStringLiteral("/pictures/logo.bmp"));

    // A colour chosen is written as the decimal RGB value; Cancel keeps it.
    choices.colors.push_back(QColor(0x10, 0x20, 0x30));
    QMouseEvent onSwatch(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
    QApplication::sendEvent(control<QLabel>("picTableHeader"), &onSwatch);
    EXPECT_EQ(choices.initialColors.last(), QColor(0xE8, 0xE8, 0xE8));
    // Red is in the lowest byte and blue in the highest, so red 0x10, green 0x20 and blue 0x30
    // give 0x302010, written as 3153936.
    EXPECT_EQ(text("txtTableHeaderColor"), QString::number(0x302010));
    // The single queued colour was used up by the swatch, so a colour asked for here is cancelled
    // and the number must stay.
    QApplication::sendEvent(control<QLineEdit>("txtTableHeaderColor"), &onSwatch);
    EXPECT_EQ(text("txtTableHeaderColor"), QString::number(0x302010));

    // Choosing another file refills the table box from it.
    choices.files.push_back(QStringLiteral("/no/such/book.trvx"));
    // The new path stays in the database box although it cannot be opened. The table box is
    // emptied, so that no table of the former codebook remains to be chosen.
    control<QPushButton>("cmdOpen")->click();
    EXPECT_EQ(control<QPlainTextEdit>("txtSelectedDatabase")->toPlainText(), QStringLiteral("/no/such/book.trvx"));
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("The file /no/such/book.trvx cannot be opened: its folder /no/such does not exist.")));
    EXPECT_EQ(comboText("cmbTable"), QString());
}

// A codebook whose database layer's own catalogue is held as what may run
// without end or fail (here a table of a module no program has) is refused
// at once when it is chosen, in the layer's plain words, once, never as the
// error box.
TEST_F(ReportDialogTest, ACodebookWhoseOwnCatalogueIsNoTableIsSaidPlainly)
{
    const QString codebook = vty::test::scratchDir(QStringLiteral("dialog-catalogue")) + QStringLiteral("/Sample.trvx");
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first. A copy is
    // needed because the shared sample must keep its catalogue.
    QFile::remove(codebook);
    ASSERT_TRUE(QFile::copy(sample().codebook, codebook));
    // The real table is moved aside and a virtual table takes its name. SQLite refuses to create
    // one for a module it does not know, and refuses direct writes to sqlite_master, so the row is
    // inserted with writable_schema on. Its root page is 0 because a virtual table has no pages of
    // its own.
    vty::test::craft(codebook, QStringLiteral("ALTER TABLE MSysVtyTables RENAME TO MSysVtyTables_x; PRAGMA writable_schema=ON; "
                                              "INSERT INTO sqlite_master(type, name, tbl_name, rootpage, sql) VALUES('table', "
                                              "'MSysVtyTables', 'MSysVtyTables', 0, 'CREATE VIRTUAL TABLE MSysVtyTables USING "
                                              "vty_nowhere(a)'); PRAGMA writable_schema=OFF;"));
    PrinterCTL ctl;
    ctl.setDatabaseFile(codebook);
    ctl.setReportType(0);
    ctl.Report();
    const QString said =
        QStringLiteral("The file '%1' holds 'MSysVtyTables' as a virtual table, not as a table, and is not read.").arg(codebook);
    // Comparing the joined texts checks wording and number at once: a second box, even with the
    // same text, would add a line and fail.
    EXPECT_EQ(boxTexts().join(u'\n').toStdString(), said.toStdString()) << "said once";
    EXPECT_EQ(comboText("cmbTable"), QString());
}

TEST_F(ReportDialogTest, PreviewWithoutAReportSaysCancelInTheDialogLanguage)
{
    for (const qint16 language : {1, 2}) {
        // Empties the record of the first round, so that an English "Cancel" cannot answer for the
        // German round. Other messages may come before the cancel text, which is why the last box
        // is compared.
        m_boxes.clear();
        PrinterCTL ctl;
        ctl.setLanguage(language);
        ctl.setReportType(0); // no database, no studies
        ctl.Preview();
        ASSERT_FALSE(boxTexts().isEmpty());
        EXPECT_EQ(boxTexts().last(), language == 1 ? QStringLiteral("Cancel") : QStringLiteral("Abbruch"));
        EXPECT_EQ(m_boxes.boxes().last().title, QStringLiteral("Folivo13"));
        EXPECT_FALSE(dialog().isVisible());
    }
}

TEST_F(ReportDialogTest, ExitUnloadsAndTheNextCallLoadsTheDefaults)
{
    PrinterCTL ctl;
    ctl.Report();
    control<QCheckBox>("chkRepeatHeader")->setChecked(false);
    control<QLineEdit>("txtDatabaseUser")->setText(QStringLiteral("Mine"));
    control<QPushButton>("cmdExit")->click();
    // No event loop runs in the test, so the deletion that Exit puts off has to be delivered here;
    // only then is loaded() null and the next Report loads a new dialog.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmReport::loaded(), nullptr);
    ctl.Report();
    EXPECT_TRUE(control<QCheckBox>("chkRepeatHeader")->isChecked());
    EXPECT_EQ(text("txtDatabaseUser"), QString());
}

// The item list is written with "@" before, between and after the names. From "@S2016@" the picker
// must show S2016 as chosen and leave it out of the available ones; adding S2014 appends it and
// gives "@S2016@S2014@".
TEST_F(ReportDialogTest, ThePickerListsTheStudiesAndWritesTheItemList)
{
    PrinterCTL ctl;
    ctl.setDatabaseFile(sample().codebook);
    ctl.setStudies(QStringLiteral("@S2016@"));
    ctl.Report();
    QStringList left, right;
    whenShown(QStringLiteral("frmMultiStudies"), [&](QWidget* window) {
        auto* picker = qobject_cast<frmMultiStudies*>(window);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Select Studies"));
        left = picker->availableEntries();
        right = picker->chosenEntries();
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("lstStudies"));
        // Leaves S2014 as the only selected entry, so cmdAdd_Click moves exactly that one.
        list->clearSelection();
        list->findItems(QStringLiteral("S2014"), Qt::MatchExactly).value(0)->setSelected(true);
        picker->cmdAdd_Click();
        picker->cmdOK_Click();
    });
    control<QPushButton>("cmdSelectItem")->click();
    // The study table's entries in the reader's order, groups among them.
    EXPECT_TRUE(left.contains(QStringLiteral("S2014")));
    EXPECT_FALSE(left.contains(QStringLiteral("S2016")));
    EXPECT_EQ(right, QStringList{QStringLiteral("S2016")});
    EXPECT_EQ(text("txtStudies"), QStringLiteral("@S2016@S2014@"));
    EXPECT_TRUE(control<QPushButton>("cmdPreview")->isEnabled());

    // The second visit leaves through Cancel, and the list written by the first must be unchanged.
    whenShown(QStringLiteral("frmMultiStudies"), [](QWidget* window) { qobject_cast<frmMultiStudies*>(window)->cmdCancel_Click(); });
    control<QPushButton>("cmdSelectItem")->click();
    EXPECT_EQ(text("txtStudies"), QStringLiteral("@S2016@S2014@"));
}

// ---- every report type from the host's properties to the preview -----------

struct StoredResult {
    QString table;
    QByteArray graph;
};

// Finds the first variable that has both a stored table and a stored graph, and joins each with
// its layout into the raw string the host properties take. The results are values of their own, so
// they remain usable after the database is closed.
StoredResult storedResult()
{
    const auto database = dao::DBEngine::instance().openDatabase(sample().codebook, false, true);
    RecordsetPtr record = database->openRecordset(
        QStringLiteral("SELECT dt_Table, dt_TableLayout, dt_Graph, dt_GraphLayout FROM tkey_Variable "
                       "WHERE dt_Table IS NOT NULL AND dt_Graph IS NOT NULL"),
        {}, dao::dbOpenSnapshot);
    EXPECT_FALSE(record->eof());
    StoredResult result;
    result.table = resultstrings::tableRawString(Tcf(*record, QStringLiteral("dt_Table")),
                                                 Tcf(*record, QStringLiteral("dt_TableLayout")));
    result.graph = resultstrings::graphRawString(resultstrings::graphBytes(record->value(QStringLiteral("dt_Graph")))
                                                     .value_or(QByteArray()),
                                                 Tcf(*record, QStringLiteral("dt_GraphLayout")))
                       .value;
    database->close();
    return result;
}

// The host's properties for a report of ‹type› on the generated codebook,
// with a stored table and graph for the raw-string types.
void handOverSample(PrinterCTL& ctl, int type)
{
    ctl.setDatabaseFile(sample().codebook);
    ctl.setReportType(static_cast<qint16>(type));
    ctl.setReportLanguage(1);
    // Only these two types need the stored strings, so the others skip the query. Both strings are
    // set for either type, as the hand-over picks the one that belongs to the type.
    if (type == 7 || type == 8) {
        const StoredResult stored = storedResult();
        ctl.setTableRawString(stored.table);
        ctl.setGraphRawString(stored.graph);
    }
}

class EveryReportType : public ReportDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryReportType, TheHostsPropertiesBuildTheReport)
{
    const int type = GetParam();
    PrinterCTL ctl;
    handOverSample(ctl, type);
    // Type 10 is excluded from picking just below, so the flag matters for 0, 1 and 5, which pick
    // a study. The remaining picking types 2, 3 and 6 take the first entry of the list.
    const bool studies = type == 0 || type == 1 || type == 5 || type == 10;
    if (type != 4 && type != 7 && type != 8 && type != 9 && type != 10) {
        // The items as the picker writes them: the first entry of its list.
        ctl.Report();
        // Set up before the button is clicked, since the picker holds the click until it closes.
        // The Report above has already handed over the type, which decides what the list contains.
        whenShown(QStringLiteral("frmMultiStudies"), [studies](QWidget* window) {
            auto* picker = qobject_cast<frmMultiStudies*>(window);
            auto* list = picker->findChild<QListWidget*>(QStringLiteral("lstStudies"));
            // A study (not a group of studies), or the first node.
            QListWidgetItem* item = studies ? list->findItems(QStringLiteral("S"), Qt::MatchStartsWith).value(0)
                                            : list->item(0);
            ASSERT_NE(item, nullptr);
            list->clearSelection();
            item->setSelected(true);
            picker->cmdAdd_Click();
            picker->cmdOK_Click();
        });
        control<QPushButton>("cmdSelectItem")->click();
        // The picker wrote its list into the dialog only. The property must carry it too, because
        // the next Report hands the properties over again.
        ctl.setStudies(text("txtStudies"));
        // Compares two truths, so it checks both ways: types 0, 1 and 5 must give a list that
        // starts with "@S20", and types 2, 3 and 6 must not.
        EXPECT_EQ(ctl.Studies().startsWith(QStringLiteral("@S20")), studies) << ctl.Studies().toStdString();
    }
    // The host's call up to the built report: the dialog's build step, as
    // its Preview and Print buttons run it before the preview or printing.
    ctl.Report();
    EXPECT_TRUE(control<QCheckBox>("chkTitleVarname")->isChecked()); // the dialog's default
    dialog().cmdCreate_Click();
    EXPECT_TRUE(dialog().reportBuilt()) << "type " << type;
    EXPECT_GT(PrintDocument().PrintQueue().count(), 0);
    EXPECT_TRUE(control<QPushButton>("cmdPreview")->isEnabled());
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}

// The end of Range is excluded, so this runs types 0 to 10.
INSTANTIATE_TEST_SUITE_P(Types, EveryReportType, ::testing::Range(0, 11));

// ---- Preview through the control reaches the preview window ---------------

// The preview is modal until a user closes it; here it is shown, looked at
// and closed again in its place, so nothing waits for a user.
class PreviewThroughTheControl : public ReportDialogTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        // The function set by the test refers to local variables of the test body, which are gone
        // by now. An empty one is put in its place before the dialog is taken down.
        setPreviewShow({});
        ReportDialogTest::TearDown();
    }
};

TEST_P(PreviewThroughTheControl, ShowsTheBuiltReport)
{
    const int type = GetParam();
    PrinterCTL ctl;
    handOverSample(ctl, type);
    int shown = 0;
    QString title;
    QString status;
    // Stands in for the modal show: the window is shown without blocking, its texts are copied out
    // and it is rejected. The count makes sure that the preview was reached, and only once.
    setPreviewShow([&](QDialog& preview) {
        ++shown;
        preview.show();
        title = preview.windowTitle();
        status = preview.findChild<QLineEdit*>(QStringLiteral("txtStatus"))->text();
        preview.reject();
    });
    ctl.Preview();
    EXPECT_EQ(shown, 1) << "type " << type;
    EXPECT_EQ(title, QStringLiteral("Print Preview"));
    const qint32 pages = PrintDocument().pageArray().count();
    EXPECT_GT(pages, 0);
    // The status names the first page and the number of pages, so a report of seven pages reads "1
    // / 7".
    EXPECT_EQ(status, QStringLiteral("1 / %1").arg(pages));
    EXPECT_FALSE(dialog().isVisible()); // Preview shows no report dialog
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}

// The types that need no picked items: the codebook's variables, the raw
// table and graph strings, and the whole study and category structures.
INSTANTIATE_TEST_SUITE_P(Types, PreviewThroughTheControl, ::testing::Values(4, 7, 8, 9, 10));

// The codebook a report is made from is held while its preview shows (a
// print from there to a file may not write over it), and not once the
// preview has closed: no descriptor of the program keeps the file that
// another program removes or replaces afterwards.
TEST_F(ReportDialogTest, TheCodebookIsHeldOnlyWhileItsPreviewShows)
{
    const QString folder = test::scratchDir(QStringLiteral("previewhold"));
    const QString codebook = folder + QStringLiteral("/Codebook.trvx");
    ASSERT_TRUE(QFile::copy(sample().codebook, codebook));
    PrinterCTL ctl;
    ctl.setDatabaseFile(codebook);
    ctl.setReportType(4);
    ctl.setReportLanguage(1);
    bool heldWhileShown = false;
    setPreviewShow([&](QDialog& preview) {
        // Asked inside the show function, because that is the time during which the preview is up;
        // by the return of Preview the hold must have ended.
        heldWhileShown = files::heldFileReached(QFile::encodeName(codebook)).has_value();
        preview.reject();
    });
    ctl.Preview();
    setPreviewShow({});
    EXPECT_TRUE(heldWhileShown);
    ASSERT_TRUE(QFile::remove(codebook));
    // Checked apart from the removal, since on Unix systems a file can be removed while it is
    // still open and the removal alone would prove nothing.
    EXPECT_EQ(test::openHandlesToReplaced(codebook), 0);
}

// The dialog is laid out for every page at once and keeps one size
// whichever tab the user opens, in either language and after a switch of
// language: a page shown for the first time needs no more room than the
// dialog gave it at the start, so it neither widens nor heightens it.
TEST_F(ReportDialogTest, EveryTabOpensInTheSameSizeOfDialog)
{
    // The first number is the language the dialog opens in, the second the one switched to by a
    // click, with 0 for no switch.
    for (const auto& [language, switchedTo] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{1, 2}, std::pair{2, 1}}) {
        PrinterCTL ctl;
        ctl.setLanguage(language);
        ctl.Report();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog()));
        if (switchedTo != 0)
            test::clickWhereShown(control<QRadioButton>("optGUILang", switchedTo));
        QCoreApplication::processEvents();
        const std::string at = "language " + std::to_string(language) + (switchedTo ? ", switched to " + std::to_string(switchedTo) : "");
        const QSize opened = dialog().size();
        auto* tabs = control<QTabWidget>("TabStrip1");
        ASSERT_TRUE(tabs);
        QList<QSize> laidOutFor;
        // The hints are collected while only the first page has been shown. Comparing them again
        // after each page is opened tells a page that grew on being shown from a dialog that
        // changed its size for another reason.
        for (int tab = 0; tab < tabs->count(); ++tab)
            laidOutFor << tabs->widget(tab)->sizeHint();
        for (int tab = 1; tab < tabs->count(); ++tab) {
            ASSERT_TRUE(test::userClick(tabs->tabBar(), tabs->tabBar()->tabRect(tab).center())) << at << ", tab " << tab;
            ASSERT_EQ(tabs->currentIndex(), tab);
            QCoreApplication::processEvents();
            const std::string page = at + ", tab " + tabs->tabText(tab).toStdString();
            EXPECT_EQ(tabs->widget(tab)->sizeHint(), laidOutFor[tab])
                << page << ": the page needs " << tabs->widget(tab)->sizeHint().width() << " × " << tabs->widget(tab)->sizeHint().height()
                << " once shown, the dialog was laid out for " << laidOutFor[tab].width() << " × " << laidOutFor[tab].height();
            EXPECT_EQ(dialog().size(), opened) << page << ": " << dialog().width() << " × " << dialog().height() << " after "
                                               << opened.width() << " × " << opened.height();
        }
        // Pages that have been shown once could hide the effect, so the next round gets a newly
        // loaded dialog.
        delete frmReport::loaded();
    }
}

// The open dialog of the report dialog (database, logo) shows the details
// of the files in the dialog's language: a size with its decimal mark.
TEST(ChoiceDialogs, TheOpenDialogShowsTheFilesInTheDialogLanguage)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("report-open"));
    vty::test::writeFile(folder + QStringLiteral("/Codebook.trvx"), QByteArray(2048, 'x'));
    const qint32 before = DialogLanguage();
    for (const auto& [language, size] : {std::pair{2, "2,00 KiB"}, std::pair{1, "2.00 KiB"}}) {
        setDialogLanguage(language);
        QString shown;
        // Queued before openFile blocks; the timer fires in the event loop of the modal dialog,
        // where the dialog can be found as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                // Qt's file model reads a folder in the background, so the one row may not be
                // there yet when the timer fires.
                EXPECT_TRUE(vty::test::eventually([&] { return details->model()->rowCount(details->rootIndex()) == 1; }));
                // Column 1 of the file model is the size. The file has 2048 bytes, exactly 2 KiB,
                // so the two languages differ only in the decimal mark.
                shown = details->model()->index(0, 1, details->rootIndex()).data().toString();
            }
            dialog->reject();
        });
        FileChoice choice;
        choice.filter = QStringLiteral("MDB-Files (*.mdb *.trvx)");
        choice.selectedFilter = choice.filter;
        choice.folder = folder;
        EXPECT_FALSE(choiceDialogs().openFile(nullptr, choice));
        EXPECT_EQ(shown, QString::fromLatin1(size)) << language;
    }
    setDialogLanguage(before);
}

} // namespace
} // namespace vty::printctl
