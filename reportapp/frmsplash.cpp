/*
 * Shows a fixed-size window that starts the report dialog of a hidden print control. The
 * constructor builds the widgets once with placeholder texts, and Form_Load then fills in the real
 * ones from the stored language. A click on the check box stores the new language and runs
 * Form_Load again, so start and switch share one path. The start button hands the current language
 * to the control just before the dialog opens. buildControls has to run before Form_Load, which
 * uses the widgets it creates.
 */
#include "frmsplash.h"

#include "interfacelanguage.h"
#include "language.h"
#include "messagelanguage.h"
#include "printerctl.h"
#include "reportlanguage.h"
#include "twipunits.h"
#include "windowplacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#ifndef VTY_REPORT_VERSION_MAJOR
// The guard tests the major number alone, so a build that sets it must set the minor number too.
#define VTY_REPORT_VERSION_MAJOR 1
#define VTY_REPORT_VERSION_MINOR 2
#endif

namespace vty::reportapp {

namespace {

using ui::twipsRect;

// The parent owns the returned label. Callers pass only the horizontal alignment, as vertical
// centring is added here.
QLabel* label(const char* name, QWidget* parent, QRect geometry, const char* text, double points, bool bold,
              Qt::Alignment alignment)
{
    auto* widget = new QLabel(QString::fromUtf8(text), parent);
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(geometry);
    QFont font(QStringLiteral("Arial"));
    // The sizes include fractions such as 8.25 and 21.75, which the integer setPointSize cannot
    // take.
    font.setPointSizeF(points);
    font.setBold(bold);
    widget->setFont(font);
    widget->setAlignment(alignment | Qt::AlignVCenter);
    return widget;
}

// The program's version information.
struct VersionFields {
    QString productName = QStringLiteral("VTY Reports");
    QString comments = QStringLiteral("Codebook reports from Vantry databases");
    QString copyright = QStringLiteral("Copyright (C) Morvane. Licensed under the GPL-3.0-or-later.");
    QString company = QStringLiteral("Morvane");
};

} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("VTY Reports"));
    // CustomizeWindowHint drops the default title bar hints, so the title and the close button
    // have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    // Centring comes after buildControls, which gives the window its final size.
    ui::centreOnScreen(*this);
    Form_Load();
}

// Every widget is a child of the frame, directly placed in the frame's coordinates and deleted
// with it. With the frame at 120 twips, a child at 240 lies 360 twips from the window's left edge.
void frmSplash::buildControls()
{
    // At 15 twips to the pixel (96 dpi) this makes 503 by 358 pixels.
    setFixedSize(ui::twipsToPixels(7545), ui::twipsToPixels(5370));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraMainFrame"));
    frame->setGeometry(twipsRect(120, 0, 7380, 5295));

    auto* logo = new QLabel(frame);
    logo->setObjectName(QStringLiteral("picLogo"));
    logo->setGeometry(twipsRect(240, 240, 2295, 2595));
    // Needs the geometry set above: a label of 153 by 173 pixels asks for a pixmap of 102 by 115.
    logo->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(logo->size() * 2 / 3));
    logo->setAlignment(Qt::AlignCenter);

    const Qt::Alignment right = Qt::AlignRight;
    // The texts given here are placeholders that Form_Load replaces before the constructor ends.
    m_productName = label("lblProductName", frame, twipsRect(2640, 1200, 4530, 510), "Produkt", 21.75, true, right);
    m_version = label("lblVersion", frame, twipsRect(4240, 3000, 2885, 285), "Version", 12, true, right);
    m_companyProduct = label("lblCompanyProduct", frame, twipsRect(3240, 3360, 3915, 240), "FirmenProdukt", 9.75, false, right);
    m_companyProduct->setWordWrap(true);
    m_copyright = label("lblCopyright", frame, twipsRect(270, 3600, 6855, 255), "Copyright", 8.25, false, right);
    m_company = label("lblCompany", frame, twipsRect(270, 3810, 6855, 255), "Firma", 8.25, false, right);
    m_warning = label("lblWarning", frame, twipsRect(300, 4200, 6855, 435), "Achtung", 8.25, false, Qt::AlignLeft);

    m_start = new QPushButton(frame);
    m_start->setObjectName(QStringLiteral("cmdLanguage"));
    m_start->setProperty("ctrlIndex", 0);
    m_start->setGeometry(twipsRect(240, 3240, 735, 615));
    m_start->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_start->setIconSize(m_start->size() * 2 / 3);
    m_start->setToolTip(QStringLiteral("Start Print Preview"));
    connect(m_start, &QPushButton::clicked, this, &frmSplash::cmdLanguage_Click);

    m_german = new QCheckBox(QStringLiteral("German "), frame);
    m_german->setObjectName(QStringLiteral("chkLanguage"));
    m_german->setGeometry(twipsRect(1080, 3600, 1935, 255));
    // Connected to clicked, not toggled: setChecked in Form_Load emits toggled as well, which
    // would call the handler again from within the load.
    connect(m_german, &QCheckBox::clicked, this, &frmSplash::chkLanguage_Click);

    m_control = new printctl::PrinterCTL(frame);
    m_control->setObjectName(QStringLiteral("PrinterCTL1"));
    m_control->setGeometry(twipsRect(2640, 2280, 495, 495));
    // A child hidden explicitly stays hidden when its parent is shown.
    m_control->hide();
    // The control's stored settings on this window.
    QFont controlFont(QStringLiteral("MS Sans Serif"));
    controlFont.setPointSizeF(8.25);
    m_control->storeFont(controlFont);
    m_control->setMarginTop(30);
    m_control->setMarginBottom(30);
    m_control->setMarginLeft(30);
    m_control->setMarginRight(30);
}

void frmSplash::Form_Load()
{
    m_loading = true;
    m_language = readGuiLanguage();
    m_version->setText(QStringLiteral("Version %1.%2").arg(VTY_REPORT_VERSION_MAJOR).arg(VTY_REPORT_VERSION_MINOR));
    const VersionFields version;
    m_productName->setText(version.productName);
    m_company->setText(version.company);
    m_companyProduct->setText(version.comments);
    m_copyright->setText(version.copyright);
    const SplashTexts texts = splashTexts(m_language);
    // Qt's own texts (the report dialog's file dialogs and message boxes)
    // and the descriptions of the database layer's and the run-time errors
    // follow the interface language.
    ui::useQtTranslations(ui::qtLanguage(m_language));
    // The language is captured by value, so the function stays valid after this window is gone.
    // Such a copy does not follow m_language, which is why each load installs a new one.
    ui::setMessageLanguage([language = m_language] { return language; });
    m_warning->setText(texts.warning);
    m_german->setText(texts.checkCaption);
    m_german->setChecked(texts.germanTicked);
    m_loading = false;
}

void frmSplash::chkLanguage_Click()
{
    // Qt flips the box before it emits clicked, so isChecked already gives the new choice.
    const ui::Language language = m_german->isChecked() ? ui::Language::German : ui::Language::English;
    if (language != m_language) {
        m_language = language;
        writeGuiLanguage(language);
    }
    // Reads the language back from the store. If the write failed, m_language, the texts and the
    // tick return to what is stored.
    Form_Load();
}

// Catches everything, because an exception must not pass from a slot into Qt's event loop.
void frmSplash::cmdLanguage_Click()
{
    // A failing control does nothing visible.
    try {
        // The dialog's codes are not the stored ones: German is 2 here and 0 in the store, English
        // is 1 in both.
        m_control->setLanguage(ui::dialogCode(m_language));
        m_control->Report();
    } catch (...) {
    }
}

} // namespace vty::reportapp
