/*
 * Asks how missing values are to be treated and returns the checked decision. The constructor
 * reads the definition into a MissingValuesForm and sets the radio buttons and boxes from it;
 * form() goes the other way and collects the controls into a new form. On OK that form decides: a
 * message keeps the dialog open, otherwise the decision is stored and the dialog accepted, so
 * showMissingValues can fetch it. The rules for valid entries lie in MissingValuesForm, and
 * reading and checking both use the default QLocale.
 */
#include "frmnewcalculation.h"

#include "ctrlprops.h"
#include "errhandler.h"
#include "messagebox.h"
#include "programinfo.h"
#include "texttable.h"
#include "analysistwips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vty::analysis {

frmNewCalculation::frmNewCalculation(const QString& definition, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewCalculation"));
    setWindowTitle(QStringLiteral("Missing Values"));
    setFixedSize(ui::twipsToPixels(5910), ui::twipsToPixels(3195));
    auto* frame = new QGroupBox(QStringLiteral("Möchten Sie ..."), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(pixels(120, 240, 5655, 2415));
    auto* treatments = new QButtonGroup(this);
    const char* treatmentCaptions[] = {"eine Berechnung ohne Missing Values?", "eine Berechnung mit folgenden Einstellungen:"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(treatmentCaptions[i]), frame);
        option->setObjectName(QStringLiteral("Option1"));
        option->setProperty("ctrlIndex", i);
        option->setGeometry(pixels(120, 360 + 360 * i, 4815, 255));
        treatments->addButton(option, i);
        // toggled also fires for the button being switched off, hence the test of on. The handler
        // uses m_kind and m_boxes, which are still null here, so no treatment may be checked
        // before both are filled.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
        m_treatment[static_cast<std::size_t>(i)] = option;
    }
    // A child of the dialog, not of Frame1, so its position counts from the dialog's corner. It is
    // created after Frame1 and therefore lies on top of it.
    auto* inner = new QWidget(this); // Frame2: no caption, no border
    inner->setObjectName(QStringLiteral("Frame2"));
    inner->setGeometry(pixels(600, 1200, 5055, 1335));
    auto* kinds = new QButtonGroup(this);
    const std::pair<const char*, int> kindCaptions[] = {{"einzelne Missing-Werte (1, 2 oder 3)", 3615},
                                                        {"Missing-Bereich von ... bis ... und optional ein einzelner Wert", 4695}};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(kindCaptions[i].first), inner);
        option->setObjectName(QStringLiteral("Option2"));
        option->setProperty("ctrlIndex", i);
        option->setGeometry(pixels(240, 120 + 360 * i, kindCaptions[i].second, 255));
        kinds->addButton(option, i);
        m_kind[static_cast<std::size_t>(i)] = option;
    }
    const char* boxNames[] = {"EinzelWert", "Rangevon", "Rangebis"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(inner);
        box->setObjectName(QString::fromLatin1(boxNames[i]));
        box->setGeometry(pixels(240 + 1080 * i, 840, 975, 285));
        m_boxes[static_cast<std::size_t>(i)] = box;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(pixels(3360, 2760, 1095, 375));
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(pixels(4560, 2760, 1095, 375));
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each call puts its second control right behind its first, so the pairs must run in chain
    // order. The single-value box follows its own option, and the two range boxes follow theirs.
    setTabOrder(m_treatment[0], m_treatment[1]);
    setTabOrder(m_treatment[1], m_kind[0]);
    setTabOrder(m_kind[0], m_boxes[0]);
    setTabOrder(m_boxes[0], m_kind[1]);
    setTabOrder(m_kind[1], m_boxes[1]);
    setTabOrder(m_boxes[1], m_boxes[2]);
    setTabOrder(m_boxes[2], ok);
    setTabOrder(ok, cancel);
    services::SetCtrlProps(this);
    fitCaptions();

    // A definition that cannot be read is reported in the standard error
    // box; Retry reads it again, Abort and Ignore open the dialog on what
    // could be read.
    MissingValuesForm shown = MissingValuesForm::fromDefinition(definition, QLocale(), services::GetText);
    while (shown.unreadable
           && services::showStandardErrorBox({shown.unreadable->number, shown.unreadable->description}) == services::ErrorChoice::Retry)
        shown = MissingValuesForm::fromDefinition(definition, QLocale(), services::GetText);
    for (std::size_t i = 0; i < 3; ++i)
        m_boxes[i]->setText(shown.boxes[i]);
    // Checking a treatment fires toggled, and Option1_Click then enables or disables the lower
    // controls. An unchosen treatment leaves both buttons off and runs no handler.
    if (shown.treatment != MissingValuesForm::Treatment::Unchosen)
        m_treatment[shown.treatment == MissingValuesForm::Treatment::With ? 1 : 0]->setChecked(true);
    // A disabled button can still be checked by code, so the kind is shown even when the treatment
    // has greyed it out.
    if (shown.form != MissingValuesForm::Form::Unchosen)
        m_kind[shown.form == MissingValuesForm::Form::Single ? 0 : 1]->setChecked(true);
    ok->setFocus();
}

// An option's caption in the UI language longer than its designed room
// widens the option, both frames and the dialog by as much; the buttons
// move with the right edge.
void frmNewCalculation::fitCaptions()
{
    // The largest overhang counts, not the sum, because the options lie below one another. In
    // twips, a second kind needing 5000 instead of 4695 ends at 240 + 5000 = 5240 in a frame of
    // 5055, so everything widens by 185. A negative value means room to spare and changes nothing.
    int widened = 0;
    for (const auto* options : {&m_treatment, &m_kind})
        for (QRadioButton* option : *options) {
            const int needed = std::max(option->width(), option->sizeHint().width());
            option->resize(needed, option->height());
            widened = std::max(widened, option->x() + needed - option->parentWidget()->width());
        }
    if (widened <= 0)
        return;
    for (const char* frame : {"Frame1", "Frame2"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(frame)))
            w->resize(w->width() + widened, w->height());
    for (QPushButton* button : findChildren<QPushButton*>())
        button->move(button->x() + widened, button->y());
    setFixedSize(width() + widened, height());
}

// Index 1 is the calculation with settings. Disabling leaves the texts and the chosen kind in
// place, so they are back when the user returns to it.
void frmNewCalculation::Option1_Click(int index)
{
    const bool enabled = index == 1;
    for (QLineEdit* box : m_boxes)
        box->setEnabled(enabled);
    for (QRadioButton* option : m_kind)
        option->setEnabled(enabled);
}

// Reads the kind and the boxes whatever the treatment, so disabled controls hand over their
// contents too. The texts are passed on as typed; checking them is left to decide().
MissingValuesForm frmNewCalculation::form() const
{
    MissingValuesForm f;
    f.treatment = m_treatment[0]->isChecked()   ? MissingValuesForm::Treatment::Without
        : m_treatment[1]->isChecked()           ? MissingValuesForm::Treatment::With
                                                : MissingValuesForm::Treatment::Unchosen;
    f.form = m_kind[0]->isChecked() ? MissingValuesForm::Form::Single
        : m_kind[1]->isChecked()    ? MissingValuesForm::Form::Range
                                    : MissingValuesForm::Form::Unchosen;
    for (std::size_t i = 0; i < 3; ++i)
        f.boxes[i] = m_boxes[i]->text();
    return f;
}

void frmNewCalculation::cmdOK_Click()
{
    const MissingValuesForm::Decision d = form().decide(QLocale(), services::GetText);
    if (d.message) {
        // Nothing is handed back while the entries are wrong.
        ui::msgBox(*d.message + d.messageSuffix, ui::vbOKOnly, services::programTitle());
        return;
    }
    // Stored before accept() ends exec(), because showMissingValues reads it straight afterwards.
    // A rejected attempt never gets here and leaves m_decision empty.
    m_decision = d;
    accept();
}

std::optional<MissingValuesForm::Decision> showMissingValues(QWidget* parent, const QString& definition)
{
    frmNewCalculation dialog(definition, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.decision();
}

} // namespace vty::analysis
