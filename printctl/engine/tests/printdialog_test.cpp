// The print dialog: the checks of its Print button as a table (range,
// copies, file name; English and German messages), its captions, and the
// window offscreen: the printer list (no printer, network printers, the PDF
// file), the set-up from the document, a refused entry that keeps the
// dialog open, the choices written into the document, and closing only
// through its own buttons.

#include "document/printdocument.h"
#include "hangguard.h"
#include "printfakes.h"
#include "windows/printdialog.h"
#include "windows/printdialogchecks.h"

#include "heldfiles.h"
#include "interfacelanguage.h"
#include "testenv.h"
#include "userclick.h"
#include "whenshown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

// The arguments are the raw texts of the boxes, so a row can hold input that is no number. The PDF
// fields are not set here; a check of the file name sets them on the returned entry.
PrintDialogEntry entry(bool pages, const char* from, const char* to, const char* copies, int range = 0,
                       bool collate = false)
{
    PrintDialogEntry e;
    e.pagesSelected = pages;
    e.from = QString::fromLatin1(from);
    e.to = QString::fromLatin1(to);
    e.copies = QString::fromLatin1(copies);
    e.rangeItem = range;
    e.collate = collate;
    return e;
}

// A range of 0 to 0 stands for all pages. The defaults are one copy, range item 0 and no
// collation, so a row names only what differs from them.
PrintDialogChoice choice(qint32 from, qint32 to, qint32 copies = 1, qint32 range = 0, bool collate = false)
{
    PrintDialogChoice c;
    c.FromPage = from;
    c.ToPage = to;
    c.Copies = copies;
    c.Range = range;
    c.Collate = collate;
    return c;
}

// The text is read as UTF-8, unlike the boxes in entry(), because the German range message holds
// an umlaut. Read as Latin-1, its two bytes would become two characters and the comparison would
// fail.
PrintDialogRejection rejection(const char* text, PrintDialogRejection::Field field)
{
    return {QString::fromUtf8(text), field};
}

// A result is made from either a choice or a rejection, so one comparison covers both: an entry
// that should be refused fails its row when it is accepted, and a refusal must name the right
// field as well as the right text.
TEST(PrintDialogChecks, EntriesBecomeSettingsOrAMessage)
{
    const auto badRange = rejection("Invalid print range.", PrintDialogRejection::From);
    const auto badCopies = rejection("Copies can be between 1 and 99999", PrintDialogRejection::Copies);
    // Two rows need a second look. With pages 3 to 2 and 0 copies both entries are wrong, and the
    // range message must win. With "2 pages", "4x" and "3 copies" the digits at the start are read
    // and the rest is dropped, which gives pages 2 to 4 in 3 copies.
    const struct {
        const char* name;
        PrintDialogEntry entry;
        qint32 language;
        PrintDialogResult result;
    } cases[] = {
        {"all pages ignore the range boxes", entry(false, "1", "1", "1"), 1, choice(0, 0)},
        {"all pages with a page 0 in the boxes", entry(false, "0", "", "1"), 1, choice(0, 0)},
        {"a page range", entry(true, "2", "5", "1"), 1, choice(2, 5)},
        {"one page", entry(true, "3", "3", "1"), 1, choice(3, 3)},
        {"a range backwards", entry(true, "3", "2", "1"), 1, badRange},
        {"from 0", entry(true, "0", "4", "1"), 1, badRange},
        {"to 0", entry(true, "1", "0", "1"), 1, badRange},
        {"an empty box", entry(true, "", "4", "1"), 1, badRange},
        {"no number", entry(true, "x", "4", "1"), 1, badRange},
        {"a range backwards in German", entry(true, "3", "2", "1"), 2,
         rejection("Ungüliger Druckbereich.", PrintDialogRejection::From)},
        {"the range is checked before the copies", entry(true, "3", "2", "0"), 1, badRange},
        {"no copies", entry(false, "1", "1", "0"), 1, badCopies},
        {"copies not a number", entry(false, "1", "1", "abc"), 1, badCopies},
        {"no copies in German", entry(false, "1", "1", "0"), 2,
         rejection("Anzahl Kopien darf zwischen 1 und 99999 liegen", PrintDialogRejection::Copies)},
        {"twelve copies", entry(false, "1", "1", "12"), 1, choice(0, 0, 12)},
        {"leading digits count", entry(true, "2 pages", "4x", "3 copies"), 1, choice(2, 4, 3)},
        {"odd pages", entry(false, "1", "1", "1", 1), 1, choice(0, 0, 1, 1)},
        {"even pages, collated", entry(false, "1", "1", "2", 2, true), 1, choice(0, 0, 2, 2, true)},
    };
    // EXPECT lets the remaining rows run after a failure, and the name tells which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(CheckPrintDialog(c.entry, c.language), c.result) << c.name;

    // Range and copies are valid here, so the file name alone decides the results that follow.
    PrintDialogEntry pdf = entry(false, "1", "1", "1");
    pdf.pdfFile = true;
    // Two blanks count as no name, so a test for an empty string would not be enough.
    pdf.pdfPath = QStringLiteral("  ");
    EXPECT_EQ(CheckPrintDialog(pdf, 1), PrintDialogResult(rejection("Enter a file name.", PrintDialogRejection::FileName)));
    pdf.pdfPath = QStringLiteral("/tmp/out.pdf");
    // With a name and no problem set the entry passes. The choice holds pages and copies only; the
    // path is not part of it.
    EXPECT_EQ(CheckPrintDialog(pdf, 1), PrintDialogResult(choice(0, 0)));
    // A file that cannot be written is refused before anything is printed.
    pdf.pdfPath = QStringLiteral(" /data/book.trvx ");
    // The problem is handed in as data, so this check needs no real file at that path. The entry
    // has blanks around the name, and the expected message shows it without them.
    pdf.pdfProblem = {vty::files::WriteError::Kind::HeldFile, 0, QStringLiteral("/data/book.trvx")};
    EXPECT_EQ(CheckPrintDialog(pdf, 1),
              PrintDialogResult(rejection("The file /data/book.trvx cannot be written: it is /data/book.trvx, which this "
                                          "program is reading.",
                                          PrintDialogRejection::FileName)));
    // The same problem gives the German sentence with language 2, so the reason after the colon
    // has to be translated along with the rest.
    EXPECT_EQ(CheckPrintDialog(pdf, 2),
              PrintDialogResult(rejection("Die Datei /data/book.trvx kann nicht geschrieben werden: sie ist "
                                          "/data/book.trvx, die dieses Programm gerade liest.",
                                          PrintDialogRejection::FileName)));
    // The range is checked first.
    EXPECT_EQ(CheckPrintDialog(PrintDialogEntry{true, QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"),
                                                false, 0, true, pdf.pdfPath, pdf.pdfProblem},
                               1),
              PrintDialogResult(badRange));
}

TEST(PrintDialogChecks, CaptionsFollowTheDialogLanguage)
{
    // Language 2 is German and 1 is English, the same codes that CheckPrintDialog takes.
    const PrintDialogTexts german = PrintDialogTextsFor(2);
    EXPECT_EQ(german.caption, QStringLiteral("Drucken"));
    EXPECT_EQ(german.copiesGroup, QStringLiteral("Kopien"));
    EXPECT_EQ(german.collate, QStringLiteral("Reihen"));
    // The blanks at the start and before "von:" are part of the caption, as the comparison is
    // exact.
    EXPECT_EQ(german.pages, QStringLiteral(" Seite(n)  von:"));
    // The order of the items carries meaning: the position in the list is the range value of the
    // document, 0 for all, 1 for odd and 2 for even pages. Reordering them would print the wrong
    // pages.
    EXPECT_EQ(german.rangeItems, (QStringList{QStringLiteral("alle Seiten"), QStringLiteral("ungerade Seiten"),
                                              QStringLiteral("gerade Seiten")}));
    const PrintDialogTexts english = PrintDialogTextsFor(1);
    EXPECT_EQ(english.caption, QStringLiteral("Print"));
    EXPECT_EQ(english.collate, QStringLiteral("Collate"));
    EXPECT_EQ(english.rangeGroup, QStringLiteral("Print Range"));
    // Any code but 1 reads as German, the starting value 0 too: the captions
    // speak the language of the checks' messages.
    for (const qint32 code : {0, 3}) {
        const PrintDialogTexts texts = PrintDialogTextsFor(code);
        EXPECT_EQ(texts.caption, german.caption) << code;
        EXPECT_EQ(texts.collate, german.collate) << code;
        EXPECT_EQ(texts.rangeItems, german.rangeItems) << code;
        // Zero copies are used because they force a message, which ties the language of the checks
        // to that of the captions for the same code.
        EXPECT_EQ(CheckPrintDialog(entry(false, "1", "1", "0"), code),
                  PrintDialogResult(rejection("Anzahl Kopien darf zwischen 1 und 99999 liegen", PrintDialogRejection::Copies)))
            << code;
    }
}

// ------------------------------------------------------------------ window

struct DialogSetup {
    // The printer has to stand before the document, which is built on it. Members are destroyed in
    // reverse order, so the document goes first and the printer outlives it.
    FakePrinter printer;
    clsPrint doc{printer};
    // It answers each engine message box at once, so a refused entry does not leave a test waiting
    // for a click.
    RecordingMessageBoxes boxes;
    // PrintDialog takes no language argument, so a setup must exist before the dialog is built for
    // its language to be in force.
    DialogLanguageScope language;

    explicit DialogSetup(qint32 lang = 1) : language(lang) {}

    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a pointer. The failure message gives the widget name that was not found.
    template <typename T> static T* find(QWidget& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // QAbstractSpinBox has no public way to set its text, so the text goes into the line edit
    // inside it. That also allows text a numeric setter could not pass on.
    static void type(QWidget& dialog, const char* box, const QString& text)
    {
        find<QAbstractSpinBox>(dialog, box)->findChild<QLineEdit*>()->setText(text);
    }
};

// "Upstairs" is the one network printer. "Laser" stands last, so a test that expects it as the
// preselected printer cannot pass just because the first item is chosen.
const QList<InstalledPrinter> kPrinters{{QStringLiteral("Office"), false},
                                        {QStringLiteral("Upstairs"), true},
                                        {QStringLiteral("Laser"), false}};

TEST(PrintDialogWindow, ListsThePrintersAndThePdfFile)
{
    DialogSetup setup;
    PrintDialog dialog(setup.doc, kPrinters, QStringLiteral("Laser"));
    auto* printers = DialogSetup::find<QComboBox>(dialog, "cboPrinters");
    // Three printers and the PDF file, which comes last.
    ASSERT_EQ(printers->count(), 4);
    EXPECT_EQ(printers->currentText(), QStringLiteral("Laser"));
    // The kind of a printer is told by a role of the item and not by its text: "pl" for Office,
    // and "pn" for Upstairs, whose network flag is set.
    EXPECT_EQ(printers->itemData(0, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("pl"));
    EXPECT_EQ(printers->itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("pn"));
    EXPECT_EQ(printers->itemText(3), QStringLiteral("PDF file"));
    EXPECT_TRUE(DialogSetup::find<QPushButton>(dialog, "cmdPrint")->isEnabled());

    // A default printer that is not in the list falls back to the first item, so there is still a
    // selection.
    PrintDialog other(setup.doc, kPrinters, QStringLiteral("Gone"));
    EXPECT_EQ(DialogSetup::find<QComboBox>(other, "cboPrinters")->currentIndex(), 0);
}

TEST(PrintDialogWindow, WithoutPrintersItSaysSoAndOffersThePdfFile)
{
    for (const auto& [language, noPrinter] : {std::pair{1, "Can't find any printer."}, std::pair{2, "Kein Drucker gefunden."}}) {
        SCOPED_TRACE(language);
        DialogSetup setup(language);
        // No printers and no default name: the list then holds the notice at index 0 and the PDF
        // file at index 1.
        PrintDialog dialog(setup.doc, {}, QString());
        // isVisible() is true only when the window is shown too. Without this call the file name
        // box would count as hidden whatever item is chosen, and the first visibility check would
        // prove nothing.
        dialog.show();
        auto* printers = DialogSetup::find<QComboBox>(dialog, "cboPrinters");
        auto* print = DialogSetup::find<QPushButton>(dialog, "cmdPrint");
        EXPECT_EQ(printers->itemText(0).toStdString(), noPrinter);
        // The notice is an item of the list but no place to print to, so Print stays off while it
        // is selected.
        EXPECT_FALSE(print->isEnabled());
        EXPECT_FALSE(DialogSetup::find<QLineEdit>(dialog, "txtFileName")->isVisible());
        // Choosing the PDF file is enough to turn Print on and to bring up the file name box; no
        // name has been entered yet. An empty name is a matter for the checks when Print is
        // clicked.
        printers->setCurrentIndex(1);
        EXPECT_TRUE(print->isEnabled());
        EXPECT_TRUE(DialogSetup::find<QLineEdit>(dialog, "txtFileName")->isVisible());
    }
}

TEST(PrintDialogWindow, StartsFromTheDocument)
{
    DialogSetup setup;
    // The document is filled before the dialog is built, because the dialog takes its start values
    // from it then. The numbers differ from one copy, range 0 and page 1, so a box that was not
    // set up would show.
    setup.doc.Collate = true;
    setup.doc.setCopies(5);
    setup.doc.setRange(2);
    setup.doc.setFromPage(2);
    setup.doc.setToPage(7);
    PrintDialog dialog(setup.doc, kPrinters, QString());
    dialog.show();
    EXPECT_TRUE(DialogSetup::find<QCheckBox>(dialog, "chkCollate")->isChecked());
    EXPECT_EQ(DialogSetup::find<QAbstractSpinBox>(dialog, "txtCopies")->text(), QStringLiteral("5"));
    EXPECT_EQ(DialogSetup::find<QComboBox>(dialog, "cboRange")->currentIndex(), 2);
    // A first page other than 0 selects the page range; 0 selects all pages, as the second dialog
    // shows.
    EXPECT_TRUE(DialogSetup::find<QRadioButton>(dialog, "optPages")->isChecked());
    EXPECT_EQ(DialogSetup::find<QAbstractSpinBox>(dialog, "txtFrom")->text(), QStringLiteral("2"));
    EXPECT_EQ(DialogSetup::find<QAbstractSpinBox>(dialog, "txtTo")->text(), QStringLiteral("7"));
    EXPECT_TRUE(DialogSetup::find<QAbstractSpinBox>(dialog, "txtFrom")->isEnabled());

    // "All": the page boxes stand at 1 and are off.
    setup.doc.setFromPage(0);
    // A new dialog is needed to see the changed document. Its last page was set to 7 above, yet
    // with first page 0 the box shows 1 and not 7.
    PrintDialog all(setup.doc, kPrinters, QString());
    EXPECT_TRUE(DialogSetup::find<QRadioButton>(all, "optAll")->isChecked());
    EXPECT_EQ(DialogSetup::find<QAbstractSpinBox>(all, "txtTo")->text(), QStringLiteral("1"));
    EXPECT_FALSE(DialogSetup::find<QAbstractSpinBox>(all, "txtTo")->isEnabled());
}

TEST(PrintDialogWindow, ARefusedEntryKeepsTheDialogOpenThenPrintWritesTheDocument)
{
    DialogSetup setup(2);
    PrintDialog dialog(setup.doc, {}, QString());
    dialog.show();
    // This has to come first: with no printers the dialog starts on the notice, where Print is
    // disabled and would ignore the clicks below.
    DialogSetup::find<QComboBox>(dialog, "cboPrinters")->setCurrentIndex(1); // the PDF file
    DialogSetup::find<QLineEdit>(dialog, "txtFileName")->setText(QStringLiteral("/tmp/report.pdf"));
    // The page boxes count only with this option chosen; under "all pages" the backwards range 4
    // to 2 would be ignored and the entry accepted.
    QTest::mouseClick(DialogSetup::find<QRadioButton>(dialog, "optPages"), Qt::LeftButton);
    DialogSetup::type(dialog, "txtFrom", QStringLiteral("4"));
    DialogSetup::type(dialog, "txtTo", QStringLiteral("2"));
    QTest::mouseClick(DialogSetup::find<QPushButton>(dialog, "cmdPrint"), Qt::LeftButton);
    // ASSERT stops the test here, since the next lines read the first box and would go out of
    // range without one.
    ASSERT_EQ(setup.boxes.boxes.size(), 1);
    EXPECT_EQ(setup.boxes.boxes[0].Text, QStringLiteral("Ungüliger Druckbereich."));
    // The title is the same word in German; only the text follows the language.
    EXPECT_EQ(setup.boxes.boxes[0].Title, QStringLiteral("Attention"));
    EXPECT_EQ(setup.boxes.boxes[0].img, kIconExclamation);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isPrint());
    // The first page is still 0, so a refused entry has written nothing of the range into the
    // document.
    EXPECT_EQ(setup.doc.FromPage(), 0);

    // Only the last page is corrected. The 4 in the first box has to survive the refusal, which
    // gives the range 4 to 9 checked below.
    DialogSetup::type(dialog, "txtTo", QStringLiteral("9"));
    DialogSetup::type(dialog, "txtCopies", QStringLiteral("2"));
    QTest::mouseClick(DialogSetup::find<QCheckBox>(dialog, "chkCollate"), Qt::LeftButton);
    DialogSetup::find<QComboBox>(dialog, "cboRange")->setCurrentIndex(1);
    QTest::mouseClick(DialogSetup::find<QPushButton>(dialog, "cmdPrint"), Qt::LeftButton);
    // Still the one box of the first click: the second click was accepted without a message.
    EXPECT_EQ(setup.boxes.boxes.size(), 1);
    EXPECT_TRUE(dialog.isPrint());
    EXPECT_FALSE(dialog.isVisible());
    // The choices reach the document on the accepted click. The destination stays with the dialog
    // and is read from there.
    EXPECT_EQ(setup.doc.FromPage(), 4);
    EXPECT_EQ(setup.doc.ToPage(), 9);
    EXPECT_EQ(setup.doc.Copies(), 2);
    EXPECT_TRUE(setup.doc.Collate);
    EXPECT_EQ(setup.doc.Range(), 1);
    EXPECT_EQ(dialog.destination(), (PrintDestination{PrintDestination::PdfFile, QStringLiteral("/tmp/report.pdf")}));
}

// Print with the name of a file this process reads (the open codebook, here
// under a second hard link), or of a folder: the dialog says so, stays open
// and prints nothing; the file stays as it was.
TEST(PrintDialogWindow, AFileThatCannotBeWrittenIsRefusedBeforeAnythingIsPrinted)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("printdialog-target"));
    const QString codebook = folder + QStringLiteral("/Sample.trvx");
    const QString second = folder + QStringLiteral("/second.pdf");
    vty::test::writeFile(codebook, "codebook");
    // A link left by an earlier run would make link() fail, as it does not replace an existing
    // name.
    QFile::remove(second);
    // The second name leads to the same file, so comparing paths would not find it; the check has
    // to recognise the file itself.
    ASSERT_EQ(::link(QFile::encodeName(codebook).constData(), QFile::encodeName(second).constData()), 0);
    // The hold lasts until the end of the test, so the codebook counts as being read during both
    // passes of the loop.
    const vty::files::FileHold open(codebook);
    // Each name gets a setup and a dialog of its own, so the count of message boxes starts at zero
    // both times.
    for (const QString& name : {second, folder}) {
        DialogSetup setup;
        PrintDialog dialog(setup.doc, {}, QString());
        dialog.show();
        DialogSetup::find<QComboBox>(dialog, "cboPrinters")->setCurrentIndex(1); // the PDF file
        DialogSetup::find<QLineEdit>(dialog, "txtFileName")->setText(name);
        QTest::mouseClick(DialogSetup::find<QPushButton>(dialog, "cmdPrint"), Qt::LeftButton);
        ASSERT_EQ(setup.boxes.boxes.size(), 1) << name.toStdString();
        // For the hard link the message gives both names: second.pdf as entered, and Sample.trvx
        // as the file being read. For the folder the entered name is enough.
        const QString reason = name == folder ? QStringLiteral("it is a folder")
                                              : QStringLiteral("it is %1, which this program is reading").arg(codebook);
        EXPECT_EQ(setup.boxes.boxes[0].Text, QStringLiteral("The file %1 cannot be written: %2.").arg(name, reason));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.isPrint());
    }
    // Both names share one content, so a write through second.pdf would show up here as well.
    EXPECT_EQ(vty::test::readFile(codebook), QByteArray("codebook"));
}

TEST(PrintDialogWindow, OnlyItsOwnButtonsCloseIt)
{
    DialogSetup setup;
    PrintDialog dialog(setup.doc, kPrinters, QString());
    dialog.show();
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // A close request from outside is ignored, so the dialog must stay visible.
    dialog.close(); // Alt+F4, the window manager
    EXPECT_TRUE(dialog.isVisible());
    // Escape does end the dialog, and it counts as a cancel: isPrint() stays false and the
    // document keeps its one copy.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isPrint());
    EXPECT_EQ(setup.doc.Copies(), 1);
}

TEST(PrintDialogWindow, GermanCaptionsAndListsThatOpenOnAClick)
{
    DialogSetup setup(2);
    PrintDialog dialog(setup.doc, kPrinters, QString());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drucken"));
    EXPECT_EQ(DialogSetup::find<QGroupBox>(dialog, "Frame2")->title(), QStringLiteral("Kopien"));
    EXPECT_EQ(DialogSetup::find<QCheckBox>(dialog, "chkCollate")->text(), QStringLiteral("Reihen"));
    EXPECT_EQ(DialogSetup::find<QPushButton>(dialog, "cmdCancel")->text(), QStringLiteral("Abbrechen"));
    auto* range = DialogSetup::find<QComboBox>(dialog, "cboRange");
    EXPECT_EQ(range->itemText(1), QStringLiteral("ungerade Seiten"));
    // The point lies 5 pixels from the left edge, away from the arrow at the right, because a
    // click on the text has to open the list too.
    QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(5, range->height() / 2)); // on its text
    EXPECT_TRUE(range->view()->isVisible());
    // The list is a popup window of its own, so it is closed before the test ends.
    range->hidePopup();
}

// The chooser of the PDF file shows the details of the files in the
// dialog's language: a size with the language's decimal mark.
TEST(PrintDialogWindow, TheFileChooserShowsTheFilesInTheDialogLanguage)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("pdf-chooser"));
    // 2048 bytes are exactly 2 KiB, so the size reads 2.00 or 2,00 and only the decimal mark
    // differs. The file is the only one in the folder, which makes it row 0 of the view.
    vty::test::writeFile(folder + QStringLiteral("/earlier.pdf"), QByteArray(2048, 'x'));
    for (const auto& [language, size] : {std::pair{2, "2,00 KiB"}, std::pair{1, "2.00 KiB"}}) {
        DialogSetup setup(language);
        PrintDialog dialog(setup.doc, {}, QString());
        dialog.show();
        DialogSetup::find<QComboBox>(dialog, "cboPrinters")->setCurrentIndex(1); // the PDF file
        // The name entered here points into the prepared folder, and the chooser is expected to
        // open there. The file itself does not exist and so adds no row.
        DialogSetup::find<QLineEdit>(dialog, "txtFileName")->setText(folder + QStringLiteral("/report.pdf"));
        QString shown;
        // The click below does not return until the chooser is closed, so the inspection is queued
        // beforehand and runs in the event loop of the chooser.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            // "treeView" is the object name Qt gives the detail list in its own file dialog. If it
            // is not found, the text stays empty and the comparison after the click fails.
            if (auto* details = chooser->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                // Qt's file system model reads a folder in the background, so the row may not be
                // there at once and has to be waited for.
                EXPECT_TRUE(vty::test::eventually([&] { return details->model()->rowCount(details->rootIndex()) == 1; }));
                // Column 1 of the file system model is the size.
                shown = details->model()->index(0, 1, details->rootIndex()).data().toString();
            }
            // This closes the chooser and lets the click return. Being a cancel, it must also
            // leave the entered file name as it was.
            chooser->reject();
        });
        QTest::mouseClick(DialogSetup::find<QToolButton>(dialog, "cmdFileName"), Qt::LeftButton);
        EXPECT_EQ(shown, QString::fromLatin1(size)) << language;
        EXPECT_EQ(DialogSetup::find<QLineEdit>(dialog, "txtFileName")->text(), folder + QStringLiteral("/report.pdf"));
    }
}

// The chooser of the PDF file is one for a file to write, in the dialog's
// language: titled for what it asks, Save on its button (Qt's own text, in
// the language the program installed Qt's texts in).
TEST(PrintDialogWindow, TheFileChooserIsASaveChooserTitledForWhatItAsks)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("pdf-save"));
    const struct {
        qint32 language;
        QLocale::Language qtTexts;
        const char* title;
        const char* button;
    } cases[] = {{1, QLocale::English, "Save PDF File As", "&Save"}, {2, QLocale::German, "PDF-Datei speichern unter", "S&peichern"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The button text comes from Qt's translations and not from the dialog, so these are
        // switched along with the dialog language and before the chooser is built.
        ASSERT_TRUE(vty::ui::useQtTranslations(c.qtTexts));
        DialogSetup setup(c.language);
        PrintDialog dialog(setup.doc, {}, QString());
        dialog.show();
        DialogSetup::find<QComboBox>(dialog, "cboPrinters")->setCurrentIndex(1); // the PDF file
        DialogSetup::find<QLineEdit>(dialog, "txtFileName")->setText(folder + QStringLiteral("/report.pdf"));
        QString title, button;
        // False and the empty texts are values that fail the checks below, so the test cannot pass
        // when the chooser never shows.
        bool save = false;
        // Registered before the click, because the chooser is modal and holds up the code after it
        // until it is closed.
        vty::test::whenShown(QStringLiteral("QFileDialog"), [&](QWidget* shown) {
            auto* chooser = qobject_cast<QFileDialog*>(shown);
            ASSERT_NE(chooser, nullptr);
            title = chooser->windowTitle();
            save = chooser->acceptMode() == QFileDialog::AcceptSave;
            const auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            // The button is found by its role, as its text is the very thing under test. The
            // ampersand in the expected text marks the shortcut key.
            for (QAbstractButton* b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    button = b->text();
            chooser->reject();
        });
        vty::test::clickWhereShown(DialogSetup::find<QToolButton>(dialog, "cmdFileName"));
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_TRUE(save);
        EXPECT_EQ(button.toStdString(), c.button);
    }
    // Qt's translations apply to the whole program, so English is put back for the tests that run
    // later.
    vty::ui::useQtTranslations(QLocale::English);
}

} // namespace
