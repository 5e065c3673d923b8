/*
 * Lets the user pick a printer and one of four reports, then hands the choice to the main window's
 * print control as named properties and starts its preview. showPrintDialog derives an offer from
 * the active child window, and applyOffer writes it into the dialog, partly into hidden fields. On
 * OK, choice reads those controls back, DoPrint builds the request and sets it on the control, and
 * the preview starts once the dialog has closed. applyOffer has to run before the dialog is shown,
 * because it enables the reports and records the source widget from which the request is read.
 */
#include "frmprint.h"

#include "codebooksession.h"
#include "ctrlprops.h"
#include "dboptions.h"
#include "document/printerbackend.h"
#include "helpers.h"
#include "latebinding.h"
#include "mainframe.h"
#include "messagebox.h"
#include "options.h"
#include "printsources.h"
#include "replacedfilenotice.h"
#include "rendering/printdevices.h"
#include "runtimeerror.h"
#include "studydatabase.h"
#include "texttable.h"
#include "twipunits.h"
#include "windowopeners.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

namespace vty::printing {

namespace {

using ui::twipsRect;

// Creates a child control, which its parent then owns and deletes. The index tells apart controls
// that share an object name, such as the opt1 buttons.
template <typename T>
T* placed(const char* name, QWidget* parent, QRect geometry, const QString& text = {}, std::optional<int> index = {})
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromUtf8(name));
    if (index)
        widget->setProperty("ctrlIndex", *index);
    widget->setGeometry(geometry);
    // A group box has a title instead of a text, and combo boxes and frames have neither. The
    // choice falls at compile time, so a text given for one of those would be dropped without
    // notice.
    if constexpr (std::is_base_of_v<QGroupBox, T>)
        widget->setTitle(text);
    else if constexpr (requires { widget->setText(text); })
        widget->setText(text);
    return widget;
}

// The error of a step of the request: its number, a line break and its
// description, under the title "Fehler". The request ends there.
void showRequestError(int number, const QString& description)
{
    ui::msgBox(QString::number(number) + QStringLiteral("\r\n") + description, ui::vbOKOnly | ui::vbCritical,
               services::GetText(QStringLiteral("Fehler")));
}

void setInfo(QLabel* label, QLabel* copy, const QString& text)
{
    label->setText(text);
    if (copy)
        copy->setText(text);
}

} // namespace

frmPrint::frmPrint(QWidget* owner) : QDialog(owner)
{
    // The options dialog picks its first tab by the opener's object name and knows this one, so
    // renaming it would change the tab chosen for this dialog.
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Drucken"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The controls must exist before listPrinters fills the combo box and before the control
    // properties are applied to the dialog.
    buildControls();
    listPrinters();
    services::SetCtrlProps(this);
    const bool english = services::options().EnglishLanguage;
    // These ticks replace the starting values set in buildControls, so exactly one language is
    // ticked when the dialog opens.
    m_original->setChecked(!english);
    m_english->setChecked(english);
    // Preview is called by its name through the meta-object system, so the control only has to be
    // a QObject with an invokable method of that name.
    m_runPreview = [](QObject& control) { QMetaObject::invokeMethod(&control, "Preview"); };
    // Any other owner leaves the control unset. The dialog still opens, and DoPrint reports the
    // missing control.
    if (auto* frame = dynamic_cast<windows::MainFrame*>(owner))
        m_control = frame->printerControl();
}

void frmPrint::buildControls()
{
    // Measures are in twips, 1440 to the inch, so at 96 dpi the width of 7965 would be 531 pixels.
    setFixedSize(ui::twipsToPixels(7965), ui::twipsToPixels(7365));
    auto* frame = placed<QGroupBox>("Frame1", this, twipsRect(120, 0, 7695, 6615), QStringLiteral("Drucken"));
    // As wide as the room left of the printer box, so that the caption is never cut in the interface font.
    placed<QLabel>("Label7", frame, twipsRect(240, 360, 1185, 255), QStringLiteral("Ausdruck auf"));
    m_cmbPrinter = placed<QComboBox>("cmbPrinter", frame, twipsRect(1440, 240, 6015, 315));
    m_cmbPrinter->setProperty("Tag", QStringLiteral("user_defined"));
    m_cmbPrinter->installEventFilter(this);
    m_printername = placed<QLabel>("printername", frame, twipsRect(1440, 720, 6015, 255));
    // These fields are never shown. They carry the keys of the offer from applyOffer to choice.
    m_stno = placed<QLineEdit>("stno", frame, {});
    m_varno = placed<QLineEdit>("varno", frame, {});
    m_catId = placed<QLineEdit>("Cat_id", frame, {});
    for (QLineEdit* hidden : {m_stno, m_varno, m_catId})
        hidden->hide();

    auto* report = placed<QFrame>("fraReport", frame, twipsRect(240, 1080, 7215, 5295));
    report->setFrameShape(QFrame::NoFrame);
    placed<QLabel>("Label5", report, twipsRect(240, 240, 3855, 255), QStringLiteral("Berichte "));
    // The group makes the four buttons exclusive and uses the report kind as the button id, so
    // idClicked hands opt1_Click the kind directly.
    auto* group = new QButtonGroup(this);
    const auto option = [&](int kind, const char* caption, QRect geometry) {
        auto* button = placed<QRadioButton>("opt1", report, geometry, QString::fromUtf8(caption), kind);
        group->addButton(button, kind);
        m_opt1[kind] = button;
    };
    option(kEntryNames, "Studienansicht", twipsRect(240, 600, 5295, 255));
    m_studie2 = placed<QLabel>("studie_2", report, twipsRect(480, 960, 6495, 255));
    m_kategorie2 = placed<QLabel>("kategorie_2", report, twipsRect(480, 1320, 6495, 255));
    option(kSingleVariable, "Einzelne Variable", twipsRect(240, 1680, 5295, 255));
    m_variable = placed<QLabel>("variable", report, twipsRect(480, 2040, 6495, 255));
    option(kEntryVariables, "Variablen in Studie", twipsRect(240, 2520, 6500, 375));
    m_studie = placed<QLabel>("studie", report, twipsRect(480, 3000, 6495, 255));
    m_kategorie = placed<QLabel>("kategorie", report, twipsRect(480, 3360, 6495, 255));
    // The offer fills these lines: they take no texts of their own.
    for (QLabel* line : {m_printername, m_studie2, m_kategorie2, m_variable, m_studie, m_kategorie})
        line->setProperty("vtyNoLocalise", true);
    option(kDescription, "Studienbeschreibung", twipsRect(240, 3720, 6500, 375));
    m_original = placed<QCheckBox>("chkLanguage", report, twipsRect(240, 4200, 3255, 255), QStringLiteral("Originalsprache"), 0);
    m_english = placed<QCheckBox>("chkLanguage", report, twipsRect(240, 4440, 3255, 255), QStringLiteral("Englische Sprache"), 1);
    m_original->setChecked(false);
    m_english->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &frmPrint::opt1_Click);

    auto* options = placed<QPushButton>("cmd_ShowOptions", this, twipsRect(120, 6720, 1215, 375), QStringLiteral("O&ptionen"));
    auto* cancel = placed<QPushButton>("cmd_Cancel", this, twipsRect(5040, 6720, 1335, 375), QStringLiteral("&Abbrechen"));
    auto* ok = placed<QPushButton>("cmd_OK", this, twipsRect(6480, 6720, 1335, 375), QStringLiteral("&OK"));
    // Neither button answers Enter or Escape.
    for (QPushButton* button : {options, cancel, ok}) {
        // Push buttons in a QDialog are autoDefault from the start, so without this Enter could
        // click one of them.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    setTabOrder(m_cmbPrinter, ok);
    setTabOrder(ok, options);
    setTabOrder(options, cancel);
    connect(ok, &QPushButton::clicked, this, &frmPrint::cmd_OK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmPrint::cmd_Cancel_Click);
    connect(options, &QPushButton::clicked, this, &frmPrint::cmd_ShowOptions_Click);
    // The activated signal comes only from the user's choice. Setting the index in code does not
    // raise it, which is why listPrinters calls showPrinter itself.
    connect(m_cmbPrinter, &QComboBox::activated, this, &frmPrint::cmbPrinter_Click);
}

QString frmPrint::printerLine(const QString& port, int paperCode)
{
    return QStringLiteral("auf ") + port + QStringLiteral("   ") + services::PaperSizeName(paperCode);
}

void frmPrint::showPrinter(const QString& name)
{
    // If the printer cannot be selected, the line below the box keeps its earlier text.
    if (!printctl::SelectCurrentPrinter(name))
        return;
    const QString port = QPrinterInfo::printerInfo(name).location();
    // The paper size is that of the current printer, so it can be read only after the selection
    // above has succeeded.
    m_printername->setText(printerLine(port, printctl::currentPrinter().paperSize()));
}

void frmPrint::listPrinters()
{
    const QString defaultName = services::GetDefaultPrinterName();
    const QList<printctl::InstalledPrinter> printers = printctl::InstalledPrinters();
    for (const printctl::InstalledPrinter& printer : printers) {
        m_cmbPrinter->addItem(printer.name);
        // Only the listed name is put into upper case, so the match relies on the default name
        // arriving in upper case already.
        if (!defaultName.isEmpty() && printer.name.toUpper() == defaultName) {
            m_cmbPrinter->setCurrentIndex(m_cmbPrinter->count() - 1);
            showPrinter(printer.name);
        }
    }
    // A combo box selects its first item by itself. Without a default printer the index goes back
    // to -1, so that no printer looks chosen which was never passed to showPrinter.
    if (m_cmbPrinter->findText(m_cmbPrinter->currentText()) < 0 || defaultName.isEmpty())
        m_cmbPrinter->setCurrentIndex(-1);
    if (printers.isEmpty())
        ui::msgBox(services::GetText(QStringLiteral("Kein Drucker vorhanden!")), ui::vbOKOnly);
}

void frmPrint::cmbPrinter_Click(int index)
{
    if (index >= 0)
        showPrinter(m_cmbPrinter->itemText(index));
}

bool frmPrint::eventFilter(QObject* watched, QEvent* event)
{
    // Typed characters never change the printer; only the list does.
    if (watched == m_cmbPrinter && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty())
        return true;
    // Keys without text, such as the arrow keys, are not held back and still reach the combo box.
    return QDialog::eventFilter(watched, event);
}

void frmPrint::opt1_Click(int kind)
{
    // This also serves applyOffer, where no click has set the button. In an exclusive group the
    // checked button cannot be unchecked directly; it gives way when the new one is checked.
    for (auto& [index, button] : m_opt1)
        button->setChecked(index == kind);
}

void frmPrint::applyOffer(const PrintOffer& offer, QWidget* source)
{
    for (auto& [kind, button] : m_opt1)
        button->setEnabled(offer.isOffered(kind));
    // A negative value means that the offer prefers no report, and the selection stays as it was.
    if (offer.preselected >= 0)
        opt1_Click(offer.preselected);
    m_source = source;
    m_stno->setText(offer.stno);
    // The study and the category each appear twice, under the option for entry names and under the
    // one for variables, and both lines must agree.
    setInfo(m_studie, m_studie2, offer.studie);
    m_varno->setText(offer.varno);
    m_variable->setText(offer.variable);
    m_catId->setText(offer.catId);
    setInfo(m_kategorie, m_kategorie2, offer.kategorie);
    m_opt1[kEntryNames]->setText(offer.caption0);
    m_opt1[kEntryVariables]->setText(offer.caption4);
    m_opt1[kDescription]->setText(offer.caption9);
}

PrintChoice frmPrint::choice() const
{
    PrintChoice result;
    // The first selected of the kinds in the request's order.
    for (int kind : {kSingleVariable, kEntryVariables, kDescription, kEntryNames}) {
        // The lookup throws for a kind without a button, so each kind in this list needs its
        // option in buildControls.
        if (m_opt1.at(kind)->isChecked()) {
            result.kind = kind;
            break;
        }
    }
    result.stno = m_stno->text();
    result.varno = m_varno->text();
    result.catId = m_catId->text();
    result.kategorie = m_kategorie->text();
    result.original = m_original->isChecked();
    result.english = m_english->isChecked();
    return result;
}

bool frmPrint::DoPrint()
{
    if (!m_control) {
        showRequestError(91, services::GetText(QStringLiteral("Das Druckmodul ist nicht verfügbar.")));
        return false;
    }
    const services::CodebookSession& current = services::session();
    // The context is gathered at the moment of OK, so a paper size changed by choosing another
    // printer in the dialog is already included.
    const RequestContext context{current.options(), current.codebook().views, current.language(),
                                 current.codebook().database.Database(), printctl::currentPrinter().paperSize()};
    const ReportRequest request = buildReportRequest(choice(), readRequestSource(m_source), context);
    for (const auto& [name, value] : request) {
        // The first property the control refuses ends the transfer, and its name becomes the error
        // text. Properties set before it stay set.
        if (!registry::setPropertyByName(*m_control, name, value)) {
            showRequestError(438, name);
            return false;
        }
    }
    return true;
}

// The checks run from left to right and stop at the first failure: no report chosen, codebook not
// readable, request not accepted. In each case the dialog stays open for another try.
void frmPrint::cmd_OK_Click()
{
    // The control opens the codebook by its name: where the program reads
    // nothing there, that is said once and nothing is handed over.
    if (choice().kind < 0 || !services::codebookReadAtItsName() || !DoPrint())
        return;
    // The control and the call are copied into locals before the dialog closes, so starting the
    // preview does not depend on the dialog's members.
    QPointer<QObject> control = m_control;
    const auto runPreview = m_runPreview;
    accept();
    try {
        runPreview(*control);
    } catch (const ui::RuntimeError& error) {
        // The dialog is already closed here, so a failing preview is reported in a message box and
        // does not bring the dialog back.
        showRequestError(error.number(), error.description());
    }
}

void frmPrint::cmd_Cancel_Click() { reject(); }

void frmPrint::cmd_ShowOptions_Click()
{
    // The options dialog is reached through a registered function. While none is registered, the
    // button does nothing.
    if (const auto& open = windows::windowOpeners().showOptionsDialog)
        open(this);
}

void showPrintDialog(QWidget* owner, QWidget* activeChild)
{
    const PrintOffer offer
        = decidePrintOffer(readPrintSource(activeChild), services::viewTable(), services::session().language());
    // A silent offer ends without any message, unlike a missing view, which the user is told
    // about.
    if (offer.silent)
        return;
    if (offer.noView) {
        ui::msgBox(services::GetText(QStringLiteral("Keine Ansicht gefunden!")), ui::vbOKOnly);
        return;
    }
    frmPrint dialog(owner);
    dialog.applyOffer(offer, activeChild);
    dialog.exec();
}

// Callers reach the dialog through this entry, so it has to be set before the print command can
// open anything.
void installPrintDialog() { windows::windowOpeners().showPrintDialog = showPrintDialog; }

} // namespace vty::printing
