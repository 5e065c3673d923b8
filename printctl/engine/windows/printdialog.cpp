/*
 * Runs the modal dialog that collects a print destination and the job settings for one document.
 * The constructor builds the widgets, fills them from the document and only then connects the
 * signals; updateChoices() afterwards keeps the dependent widgets in line with the printer, page
 * and collation choices. onPrint() copies the entries into a plain struct, lets CheckPrintDialog()
 * judge them and writes to the document only when they pass, so a refused or cancelled dialog
 * leaves the settings as they were. A caller runs the dialog, asks isPrint() and then reads
 * destination(), which looks at the widgets and so needs the dialog still alive.
 */
#include "printdialog.h"

#include "windoweffects.h"

#include "filedialogtexts.h"

#include "document/printdocument.h"
#include "msgboxex.h"
#include "printdialogchecks.h"
#include "waitcursor.h"
#include "windowguards.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

namespace vty::printctl {

namespace {

// A number box with an up-down control: any text up to its length may be
// typed (the Print button checks it); the arrows step its number within
// 1 to 999.
class NumberBox final : public QAbstractSpinBox {
public:
    // The box keeps no number of its own: the text of the line edit is the whole state, and
    // stepBy() and stepEnabled() parse it afresh. maxLength counts characters, so 3 admits plain
    // digits up to 999 and 5 up to 99999.
    NumberBox(const QString& name, int maxLength, QWidget* parent) : QAbstractSpinBox(parent)
    {
        setObjectName(name);
        lineEdit()->setMaxLength(maxLength);
        lineEdit()->setText(QStringLiteral("1"));
        SelectAllOnFocus(lineEdit());
    }

    QString text() const { return lineEdit()->text(); }
    void setNumber(qint32 number) { lineEdit()->setText(QString::number(number)); }
    void focusText()
    {
        lineEdit()->setFocus();
        lineEdit()->selectAll();
    }

    // Qt passes larger steps for the page keys, so the sum may leave the range before it is
    // clamped: 5 with -10 gives -5 and is stored as 1. Text without a leading number counts as 0,
    // so one step up gives 1.
    void stepBy(int steps) override
    {
        setNumber(std::clamp(NumberBoxValue(text()) + steps, kLeast, kMost));
        lineEdit()->selectAll();
    }

protected:
    StepEnabled stepEnabled() const override
    {
        // The two limits are tested separately because typed text may lie outside them: 0 can only
        // step up, 1500 only down, which lands on 999.
        const qint32 value = NumberBoxValue(text());
        StepEnabled enabled = StepNone;
        if (value < kMost)
            enabled |= StepUpEnabled;
        if (value > kLeast)
            enabled |= StepDownEnabled;
        return enabled;
    }

private:
    static constexpr qint32 kLeast = 1;
    static constexpr qint32 kMost = 999;
};

// The symbol beside the collate box: two sets of pages 1-2-3, or each page
// twice in a stack of its own.
QPixmap collateSymbol(bool collated)
{
    using Stack = std::vector<int>; // page numbers, back to front
    // The last page of a stack is drawn last and lies in front, so {3, 2, 1} shows page 1 on top.
    const std::vector<Stack> stacks = collated ? std::vector<Stack>{{3, 2, 1}, {3, 2, 1}}
                                               : std::vector<Stack>{{1, 1}, {2, 2}, {3, 3}};
    // Room for the wider case, three stacks of two: they start at 2, 32 and 62, and the last sheet
    // ends at about 85. A longer stack or larger sheet needs a larger picture.
    QPixmap picture(90, 40);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The opaque fill makes a front sheet cover those behind it; only their shifted edges stay
    // visible.
    painter.setBrush(Qt::white);
    int left = 2;
    for (const Stack& stack : stacks) {
        int offset = 0;
        for (int page : stack) {
            const QRect sheet(left + offset, 2 + offset, 18, 24);
            painter.drawRect(sheet);
            painter.drawText(sheet, Qt::AlignCenter, QString::number(page));
            offset += 5;
        }
        // By now offset is 5 for each sheet drawn, so a stack of two moves left by 18 + 10 + 2 =
        // 30 and a stack of three by 35.
        left += 18 + offset + 2;
    }
    return picture;
}

// Item data of the list entries that are no printers. Printers carry their index in
// Controls::printers, from 0 up, so negative codes cannot collide with them and destination() can
// tell them apart by sign.
constexpr int kNoPrinterItem = -1;
constexpr int kPdfItem = -2;

// The path offered at first: in the documents folder, or in the home folder when the platform
// names no documents folder or it does not exist.
QString defaultPdfPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Vantry.pdf"));
}

} // namespace

// The widgets belong to their Qt parents, and the dialog deletes them; this class only holds
// pointers to them.
class PrintDialog::Controls {
public:
    QComboBox* cboPrinters;
    QLabel* lblFileName;
    QLineEdit* txtFileName;
    QToolButton* cmdFileName;
    QGroupBox* Frame2;
    QLabel* lblCopies;
    NumberBox* txtCopies;
    QCheckBox* chkCollate;
    QLabel* imgCollate;
    QGroupBox* Frame1;
    QRadioButton* optAll;
    QRadioButton* optPages;
    NumberBox* txtFrom;
    QLabel* lblTo;
    NumberBox* txtTo;
    QLabel* lblRange;
    QComboBox* cboRange;
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;
    // A copy of the caller's list, since the item data of cboPrinters are indexes into it for as
    // long as the dialog lives. Its order must not change.
    QList<InstalledPrinter> printers;
};

PrintDialog::PrintDialog(clsPrint& document, const QList<InstalledPrinter>& printers, const QString& currentPrinter,
                         QWidget* parent)
    : QDialog(parent), m_document(document), m_controls(std::make_unique<Controls>())
{
    setObjectName(QStringLiteral("frmPrint"));
    setModal(true);
    Controls& c = *m_controls;
    c.printers = printers;
    const PrintDialogTexts texts = PrintDialogTextsFor(DialogLanguage());
    setWindowTitle(texts.caption);

    c.cboPrinters = new QComboBox(this);
    c.cboPrinters->setObjectName(QStringLiteral("cboPrinters"));
    c.cboPrinters->setMinimumWidth(320);
    const QIcon localIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    const QIcon networkIcon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    // Stays 0 when currentPrinter is not in the list, which selects the first printer, or the "no
    // printer" entry when there are none.
    int selected = 0;
    if (printers.isEmpty()) {
        c.cboPrinters->addItem(localIcon, texts.noPrinter, kNoPrinterItem);
    } else {
        for (int i = 0; i < printers.size(); ++i) {
            const InstalledPrinter& printer = printers[i];
            // The item's data and its position are both i here, and setItemData() below relies on
            // that; an entry put before the printers would break it.
            c.cboPrinters->addItem(printer.network ? networkIcon : localIcon, printer.name, i);
            c.cboPrinters->setItemData(i, printer.network ? QStringLiteral("pn") : QStringLiteral("pl"),
                                       Qt::AccessibleDescriptionRole);
            if (printer.name == currentPrinter)
                selected = i;
        }
    }
    c.cboPrinters->addItem(style()->standardIcon(QStyle::SP_FileIcon), texts.pdfFile, kPdfItem);
    c.cboPrinters->setCurrentIndex(selected);

    c.lblFileName = new QLabel(texts.fileName, this);
    c.txtFileName = new QLineEdit(defaultPdfPath(), this);
    c.txtFileName->setObjectName(QStringLiteral("txtFileName"));
    c.cmdFileName = new QToolButton(this);
    c.cmdFileName->setObjectName(QStringLiteral("cmdFileName"));
    c.cmdFileName->setText(QStringLiteral("..."));

    c.Frame2 = new QGroupBox(texts.copiesGroup, this);
    c.Frame2->setObjectName(QStringLiteral("Frame2"));
    c.lblCopies = new QLabel(texts.copies, c.Frame2);
    c.txtCopies = new NumberBox(QStringLiteral("txtCopies"), 3, c.Frame2);
    c.chkCollate = new QCheckBox(texts.collate, c.Frame2);
    c.chkCollate->setObjectName(QStringLiteral("chkCollate"));
    c.imgCollate = new QLabel(c.Frame2);
    c.imgCollate->setObjectName(QStringLiteral("imgCollate"));

    c.Frame1 = new QGroupBox(texts.rangeGroup, this);
    c.Frame1->setObjectName(QStringLiteral("Frame1"));
    c.optAll = new QRadioButton(texts.all, c.Frame1);
    c.optAll->setObjectName(QStringLiteral("optAll"));
    c.optPages = new QRadioButton(texts.pages, c.Frame1);
    c.optPages->setObjectName(QStringLiteral("optPages"));
    c.txtFrom = new NumberBox(QStringLiteral("txtFrom"), 5, c.Frame1);
    c.lblTo = new QLabel(texts.to, c.Frame1);
    c.txtTo = new NumberBox(QStringLiteral("txtTo"), 5, c.Frame1);
    c.lblRange = new QLabel(texts.range, c.Frame1);
    c.cboRange = new QComboBox(c.Frame1);
    c.cboRange->setObjectName(QStringLiteral("cboRange"));
    c.cboRange->addItems(texts.rangeItems);

    c.cmdPrint = new QPushButton(texts.print, this);
    c.cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    c.cmdPrint->setDefault(true);
    c.cmdCancel = new QPushButton(texts.cancel, this);
    c.cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // A push button in a dialog becomes the default button when it gets the focus. Switching that
    // off for Cancel keeps Print as the default.
    c.cmdCancel->setAutoDefault(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(c.lblFileName);
    fileRow->addWidget(c.txtFileName, 1);
    fileRow->addWidget(c.cmdFileName);

    auto* copies = new QGridLayout(c.Frame2);
    copies->addWidget(c.lblCopies, 0, 0);
    copies->addWidget(c.txtCopies, 0, 1);
    copies->addWidget(c.chkCollate, 1, 0);
    copies->addWidget(c.imgCollate, 1, 1);
    copies->setRowStretch(2, 1);

    auto* range = new QGridLayout(c.Frame1);
    range->addWidget(c.optAll, 0, 0, 1, 4);
    range->addWidget(c.optPages, 1, 0);
    range->addWidget(c.txtFrom, 1, 1);
    range->addWidget(c.lblTo, 1, 2);
    range->addWidget(c.txtTo, 1, 3);
    range->addWidget(c.lblRange, 2, 0);
    range->addWidget(c.cboRange, 2, 1, 1, 3);

    auto* groups = new QHBoxLayout;
    groups->addWidget(c.Frame2);
    groups->addWidget(c.Frame1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(c.cmdPrint);
    buttons->addWidget(c.cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(c.cboPrinters);
    layout->addLayout(fileRow);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // The dialog follows its size hint, so it shrinks and grows as updateChoices() hides and shows
    // the file row.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Filled from the document.
    c.chkCollate->setChecked(document.Collate);
    c.txtCopies->setNumber(document.Copies());
    // The list has exactly three items in either language; the clamp keeps an odd value in the
    // document from leaving the box without a selection.
    c.cboRange->setCurrentIndex(std::clamp(document.Range(), 0, 2));
    // A 0 at either end means all pages: from 3 to 0 selects "All" and shows 1 and 1 in the boxes,
    // not 3 and 0.
    const bool allPages = document.FromPage() == 0 || document.ToPage() == 0;
    c.optAll->setChecked(allPages);
    c.optPages->setChecked(!allPages);
    c.txtFrom->setNumber(allPages ? 1 : document.FromPage());
    c.txtTo->setNumber(allPages ? 1 : document.ToPage());

    // Connected after the fill, so setting the start values does not run updateChoices() each
    // time; the one call at the end of the constructor covers them all.
    connect(c.chkCollate, &QCheckBox::toggled, this, [this] { updateChoices(); });
    // One radio button is enough: the two exclude each other within Frame1, so choosing either one
    // toggles optAll.
    connect(c.optAll, &QRadioButton::toggled, this, [this] { updateChoices(); });
    connect(c.cboPrinters, &QComboBox::currentIndexChanged, this, [this] { updateChoices(); });
    // The title is copied into the lambda because texts is gone once the constructor returns.
    connect(c.cmdFileName, &QToolButton::clicked, this, [this, title = texts.chooseFile] {
        // A chooser of a file to write: titled for what it asks, Qt's Save
        // on its button.
        const ui::FileDialogStart start = ui::fileDialogStart(m_controls->txtFileName->text());
        QFileDialog dialog(this, title, start.folder, QStringLiteral("PDF (*.pdf)"));
        ui::setUpFileDialog(dialog, ui::fromDialogCode(DialogLanguage()));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!start.file.isEmpty())
            dialog.selectFile(start.file);
        // A cancelled chooser leaves the typed path as it was.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            m_controls->txtFileName->setText(dialog.selectedFiles().constFirst());
    });
    connect(c.cmdPrint, &QPushButton::clicked, this, [this] { onPrint(); });
    connect(c.cmdCancel, &QPushButton::clicked, this, [this] { onCancel(); });
    updateChoices();
    DisableXButton(this, true);
}

// Defined here because unique_ptr needs the complete Controls class to delete it, and the header
// only declares it.
PrintDialog::~PrintDialog() = default;

bool PrintDialog::isPrint() const { return m_isPrint; }

// Reads the present selection rather than a stored result, so it also answers while the dialog is
// open, as onPrint() needs. The PDF path is trimmed just as it was for the checks; the "no
// printer" entry gives a default destination.
PrintDestination PrintDialog::destination() const
{
    const Controls& c = *m_controls;
    const int item = c.cboPrinters->currentData().toInt();
    if (item == kPdfItem)
        return {PrintDestination::PdfFile, c.txtFileName->text().trimmed()};
    if (item >= 0)
        return {PrintDestination::Printer, c.printers[item].name};
    return {};
}

// Derives everything from the widgets' present state, so it may run at any time and in any order
// of changes. Boxes that do not apply keep their text, which returns when they do.
void PrintDialog::updateChoices()
{
    Controls& c = *m_controls;
    c.imgCollate->setPixmap(collateSymbol(c.chkCollate->isChecked()));
    const bool pages = c.optPages->isChecked();
    for (QWidget* box : {static_cast<QWidget*>(c.txtFrom), static_cast<QWidget*>(c.txtTo),
                         static_cast<QWidget*>(c.lblTo)})
        box->setEnabled(pages);
    const int item = c.cboPrinters->currentData().toInt();
    const bool pdf = item == kPdfItem;
    for (QWidget* part : {static_cast<QWidget*>(c.lblFileName), static_cast<QWidget*>(c.txtFileName),
                          static_cast<QWidget*>(c.cmdFileName)})
        part->setVisible(pdf);
    // With no printer found, Print stays disabled until the PDF entry is chosen, so onPrint()
    // never meets the "no printer" item.
    c.cmdPrint->setEnabled(item != kNoPrinterItem);
}

// Works in two phases: collect and check first, then store. A refusal returns before the first
// change, so the user can correct the entry and press Print again.
void PrintDialog::onPrint()
{
    Controls& c = *m_controls;
    PrintDialogEntry entry;
    entry.pagesSelected = c.optPages->isChecked();
    entry.from = c.txtFrom->text();
    entry.to = c.txtTo->text();
    entry.copies = c.txtCopies->text();
    entry.collate = c.chkCollate->isChecked();
    entry.rangeItem = c.cboRange->currentIndex();
    entry.pdfFile = c.cboPrinters->currentData().toInt() == kPdfItem;
    entry.pdfPath = c.txtFileName->text();
    // The target file is examined only for a PDF; for a printer the path is hidden and must not
    // block the job. The path is trimmed so that the file tested is the one destination() names.
    if (entry.pdfFile)
        entry.pdfProblem = files::writeTargetProblem(entry.pdfPath.trimmed());
    const PrintDialogResult result = CheckPrintDialog(entry, DialogLanguage());
    if (const auto* rejection = std::get_if<PrintDialogRejection>(&result)) {
        ShowAttention(rejection->message, kIconExclamation);
        switch (rejection->focus) {
        case PrintDialogRejection::From: c.txtFrom->focusText(); break;
        case PrintDialogRejection::Copies: c.txtCopies->focusText(); break;
        case PrintDialogRejection::FileName: c.txtFileName->setFocus(); break;
        }
        return;
    }
    const ui::WaitCursor hourglass;
    // From here a second Print or Cancel is shut out, and Escape too, since reject() looks at
    // whether Cancel is enabled.
    c.cmdPrint->setEnabled(false);
    c.cmdCancel->setEnabled(false);
    const PrintDestination chosen = destination();
    // A PDF file leaves the current printer alone.
    if (chosen.kind == PrintDestination::Printer)
        SelectCurrentPrinter(chosen.name); // an unknown name leaves the printer in force
    // Cannot throw: the variant holds either a rejection, which has returned above, or a choice.
    const auto& choice = std::get<PrintDialogChoice>(result);
    m_document.Collate = choice.Collate;
    m_document.setCopies(choice.Copies);
    m_document.setRange(choice.Range);
    m_document.setFromPage(choice.FromPage);
    m_document.setToPage(choice.ToPage);
    // Set before done(), which ends exec(), because the caller asks isPrint() right after it.
    m_isPrint = true;
    fadeOutWindow(*this);
    done(QDialog::Accepted);
}

void PrintDialog::onCancel()
{
    m_controls->cmdPrint->setEnabled(false);
    m_controls->cmdCancel->setEnabled(false);
    m_isPrint = false;
    fadeOutWindow(*this);
    // Must be done() and not reject(): the override below ignores the call once Cancel is
    // disabled, and the dialog would stay open.
    done(QDialog::Rejected);
}

// Qt calls this for Escape and also when the window is asked to close. Once either button has been
// accepted the call is dropped, so a dialog already closing by Print cannot turn into a cancelled
// one.
void PrintDialog::reject()
{
    if (m_controls->cmdCancel->isEnabled())
        onCancel();
}

} // namespace vty::printctl
