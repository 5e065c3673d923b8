/*
 * Builds the welcome dialog, the about box and two windows shown during work: a plain status
 * notice and a progress window with an optional Cancel button. The status and progress windows
 * exist at most once each, held in file-wide guarded pointers and created on first use. Choosing a
 * flag in the welcome dialog sets the session's language, brings up the status window in that
 * language and saves the choice. The progress window is reused between tasks, so setCancellable
 * has to prepare it before each showing.
 */
#include "smalldialogs.h"

#include "boxowner.h"
#include "codebooksession.h"
#include "ctrlprops.h"
#include "language.h"
#include "messagebox.h"
#include "pictures.h"
#include "programinfo.h"
#include "syssettings.h"
#include "texttable.h"
#include "twipunits.h"
#include "waitcursor.h"
#include "windowplacement.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vty::services {

namespace {

using ui::twipsRect;
using ui::twipsToPixels;

QLabel* codeLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("vtyNoLocalise", true); // filled by the window itself
    return label;
}

// A QPointer turns null when its window is destroyed, so the functions below can test it to decide
// whether a new window is needed.
QPointer<frmStatus> g_status;
QPointer<frmProcess> g_process;

// The top of the progress window's Cancel button in its frame (twips).
constexpr int kCancelTop = 600;

} // namespace

// CustomizeWindowHint switches off the default title bar hints, so the dialog does not ask for a
// close button.
frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setModal(true);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraMainFrame"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);

    auto* logo = codeLabel("imgLogo", frame);
    logo->setPixmap(makerLogo(QSize(48, 48)));
    auto* picLogo = codeLabel("picLogo", frame);
    picLogo->setPixmap(programPicture().scaledToHeight(96, Qt::SmoothTransformation));
    auto* product = codeLabel("lblProductName", frame);
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    product->setFont(big);
    auto* version = codeLabel("lblVersion", frame);
    auto* company = codeLabel("lblCompany", frame);
    auto* companyProduct = codeLabel("lblCompanyProduct", frame);
    auto* copyright = codeLabel("lblCopyright", frame);
    auto* warning = codeLabel("lblWarning", frame);
    warning->setAlignment(Qt::AlignCenter);

    m_chkSys = new QCheckBox(QStringLiteral("Begrüßungsdialog beim Start anzeigen"), frame);
    m_chkSys->setObjectName(QStringLiteral("chkSys"));
    // Checked from the start: a user who only clicks a flag keeps the welcome dialog for the next
    // start.
    m_chkSys->setChecked(true);
    auto* flags = new QHBoxLayout;
    for (const ui::Language language : {ui::Language::German, ui::Language::English}) {
        // The language code is also the button's place in m_cmdLanguage. The tooltips below
        // address places 0 and 1 directly, so the codes must stay 0 for German and 1 for English.
        const int index = ui::uiCode(language);
        auto* button = new QPushButton(frame);
        button->setObjectName(QStringLiteral("cmdLanguage"));
        button->setProperty("ctrlIndex", index);
        button->setIcon(QIcon(languageFlag(language)));
        button->setIconSize(QSize(50, 33));
        button->setFixedSize(QSize(62, 45));
        // Push buttons in a QDialog are auto-default unless told otherwise; switched off so that
        // neither flag becomes the dialog's default button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, language] { languageChosen(language); });
        m_cmdLanguage[index] = button;
        flags->addWidget(button);
    }
    m_cmdLanguage[0]->setToolTip(QStringLiteral("Sprachauswahl: Deutsch"));
    m_cmdLanguage[1]->setToolTip(QStringLiteral("Sprachauswahl: Englisch"));

    auto* top = new QHBoxLayout;
    top->addWidget(picLogo);
    auto* titles = new QVBoxLayout;
    titles->addWidget(product);
    titles->addWidget(version);
    titles->addWidget(companyProduct);
    titles->addStretch();
    top->addLayout(titles, 1);
    top->addWidget(logo, 0, Qt::AlignTop);
    auto* body = new QVBoxLayout(frame);
    body->addLayout(top);
    body->addWidget(warning);
    body->addLayout(flags);
    body->addWidget(m_chkSys);
    body->addWidget(company);
    body->addWidget(copyright);

    // Load: the control texts, then what the window fills itself.
    SetCtrlProps(this);
    // These texts are set after SetCtrlProps, so the window's own values have the last word.
    const VersionInfo& info = programVersion();
    version->setText(QStringLiteral("Version %1.%2").arg(info.major).arg(info.minor));
    product->setText(info.productName);
    company->setText(info.companyName);
    companyProduct->setText(info.comments);
    copyright->setText(info.copyright);
    warning->setText(QStringLiteral("Bitte wählen Sie eine Sprache\r\nPlease select a language"));
    // The size is fixed only now because the size hint depends on the texts, and centring needs
    // the final size.
    setFixedSize(sizeHint());
    vty::ui::centreOnScreen(*this);
}

// The base class is left out on purpose: QDialog::keyPressEvent would take Escape as a rejection
// and close the dialog without a language.
void frmSplash::keyPressEvent(QKeyEvent* event)
{
    event->accept(); // a key changes nothing; the dialog closes through a flag only
}

void frmSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // An hourglass set by earlier work would otherwise stay while the user is asked to choose.
    vty::ui::MousePointer::setDefault();
}

// The order matters: the session's language must be set before showStatusWindow, because a new
// status window takes its text from the session when it is constructed. The options are saved
// while that window is already visible, and accept comes last so that the dialog reports success
// only after the save was attempted.
void frmSplash::languageChosen(ui::Language language)
{
    hide();
    session().setLanguage(language);
    showStatusWindow();
    SaveSysSettings(language, m_chkSys->isChecked() ? 1 : 0);
    accept();
}

frmStatus::frmStatus(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmStatus"));
    // Twips are 1/1440 inch; at 96 dpi, with 15 twips to the pixel, this is 312 x 41 pixels.
    setFixedSize(twipsToPixels(4680), twipsToPixels(615));
    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_lblInfo->setGeometry(rect());
    m_lblInfo->setFrameShape(QFrame::Box);
    vty::ui::centreOnScreen(*this);
    // Constructing the window switches the pointer to the hourglass; closeStatusWindow does not
    // switch it back.
    vty::ui::MousePointer::setHourglass();
    // The language is read once, here; a window that already exists keeps its text after a switch.
    m_lblInfo->setText(
        ui::byLanguage(session().language(), QStringLiteral("One moment please..."), QStringLiteral("Bitte einen Moment Geduld...")));
}

QString frmStatus::info() const { return m_lblInfo->text(); }

// May be called repeatedly: a window that is still there is shown again rather than doubled.
void showStatusWindow()
{
    if (!g_status) {
        g_status = new frmStatus;
        g_status->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_status->show();
    // Paints at once instead of waiting for the event loop, which may not run again until the
    // caller's work is done.
    g_status->repaint();
}

void closeStatusWindow()
{
    if (g_status)
        g_status->close();
    // Closing a WA_DeleteOnClose window only schedules its deletion, so the pointer would stay set
    // for a while. Clearing it makes a showStatusWindow that follows directly create a new window
    // instead of reusing the dying one.
    g_status = nullptr;
}

frmStatus* statusWindow() { return g_status; }

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Info zu Vantry"));
    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(programPicture());
    auto* logo = new QLabel(this);
    logo->setPixmap(makerLogo(QSize(40, 40)));
    const VersionInfo& info = programVersion();
    auto* title = new QLabel(info.productName, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    auto* version = new QLabel(QStringLiteral("Version: %1.%2.%3").arg(info.major).arg(info.minor).arg(info.revision), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* description = new QLabel(info.comments, this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    auto* disclaimer = new QLabel(info.copyright + QStringLiteral("\r\n") + info.companyName, this);
    disclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    disclaimer->setWordWrap(true);
    auto* web = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(webAddress()), this);
    web->setObjectName(QStringLiteral("lblWeb"));
    web->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // QLabel does not open external links by itself unless told to; it emits linkActivated, and
    // this handler opens the target.
    connect(web, &QLabel::linkActivated, this, [](const QString& link) { ShellExec(link); });
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* sysInfo = new QPushButton(QStringLiteral("&Systeminfo..."), this);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(sysInfo, &QPushButton::clicked, this, [] { StartSysInfo(); });

    auto* texts = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    head->addWidget(title, 1);
    head->addWidget(logo);
    texts->addLayout(head);
    texts->addWidget(version);
    texts->addWidget(description);
    texts->addStretch();
    texts->addWidget(web);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    texts->addWidget(line);
    texts->addWidget(disclaimer);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picIcon, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);
    // At least 520 x 220 pixels, and larger in either direction when the texts need it.
    setFixedSize(sizeHint().expandedTo(QSize(520, 220)));
}

QString frmAbout::webAddress() { return QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html"); }

bool frmAbout::ShellExec(const QString& target)
{
    // fromUserInput also accepts a host name without a scheme and completes it to an http address.
    // The result is false for an invalid target or when the desktop could not open it.
    const QUrl url = QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

void frmAbout::StartSysInfo()
{
    vty::ui::msgBox(GetText(QStringLiteral("Systeminformationsprogramm zur Zeit nicht verfügbar.")));
}

// QDialog would treat Escape as a rejection; here it gives the same result as the OK button. Other
// keys go to the base class, which lets Enter press the default button.
void frmAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        accept(); // Escape presses OK
        return;
    }
    QDialog::keyPressEvent(event);
}

frmProcess::frmProcess(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmProcess"));
    // The work that shows it unloads it, whatever boxes are open.
    vty::ui::markTransientWindow(*this);
    setFixedSize(twipsToPixels(7455), twipsToPixels(1260));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraMainFrame"));
    frame->setGeometry(twipsRect(45, 0, 7380, 1230));
    m_lblStatus = new QLabel(frame);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setFont(QFont(QStringLiteral("Arial"), 8));
    // Wrapped, centred on the designed line and reaching up to the Cancel
    // button: a one-line text stands where it was designed, a longer one (a
    // wait naming a file in a deep folder) takes a second line, also where
    // a character of another font makes its lines taller. A file's name is
    // shown as it is, never as markup.
    m_lblStatus->setTextFormat(Qt::PlainText);
    m_lblStatus->setWordWrap(true);
    const QRect line = twipsRect(240, 240, 6855, 195).adjusted(0, 0, 0, 4);
    // Half the label's height is the distance from the line's centre to the row above the button.
    // At 15 twips to the pixel the line covers rows 16 to 32 with its centre at 24, and the button
    // starts at 40; half the height is 15, so the label covers rows 9 to 38. QLabel centres
    // vertically by default, which keeps a single line in its place.
    const int halfHeight = twipsToPixels(kCancelTop) - 1 - line.center().y();
    m_lblStatus->setGeometry(line.left(), line.center().y() - halfHeight, line.width(), 2 * halfHeight);
    m_pgbProgress = new QProgressBar(frame);
    m_pgbProgress->setObjectName(QStringLiteral("pgbProgress"));
    m_pgbProgress->setTextVisible(false);
    m_pgbProgress->setGeometry(twipsRect(240, 720, 6855, 195));
    m_cmdCancel = new QPushButton(frame);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setProperty("vtyNoLocalise", true); // its text is set with each use
    m_cmdCancel->setGeometry(twipsRect(5700, kCancelTop, 1395, 375));
    m_cmdCancel->hide();
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        // The click only leaves a mark and stops nothing itself; the work has to look for it. The
        // button is disabled to show that the click was taken, until setCancellable enables it
        // again.
        m_cancelPressed = true;
        m_cmdCancel->setEnabled(false);
    });
}

// Gives a caller what it needs to measure a text before showing it: font, usable area and text
// flags. Word wrap is added to the flags because the label keeps it as a separate property, and a
// measurement without it would assume a single line.
vty::ui::TextRoom frmProcess::statusRoom() const
{
    return {m_lblStatus->fontMetrics(), m_lblStatus->contentsRect().size(),
            static_cast<int>(m_lblStatus->alignment()) | Qt::TextWordWrap};
}

// Call this before each use of the window, while it is still hidden, since only then is the
// modality changed as well.
void frmProcess::setCancellable(bool cancellable)
{
    m_cancellable = cancellable;
    // Forgets a click from the previous use, which would otherwise cancel the new work at once.
    m_cancelPressed = false;
    // The window lives on between uses (hidden, not unloaded), also across a
    // switch of the interface language: its button speaks the language of
    // the work that shows it now.
    m_cmdCancel->setText(GetText(QStringLiteral("Abbrechen")));
    m_cmdCancel->setEnabled(true);
    m_cmdCancel->setVisible(cancellable);
    // With the button, the bar ends at 240 + 5340 = 5580, leaving 120 twips before the button at
    // 5700. Without it, the bar ends at 7095, which is also the button's right edge.
    const int barWidth = cancellable ? 5340 : 6855; // the bar makes room for the button
    m_pgbProgress->setGeometry(twipsRect(240, 720, barWidth, 195));
    // Qt applies a change of modality only when the window is next shown, so a visible window
    // keeps what it has. A cancellable task needs its clicks processed while it runs; being
    // application modal keeps that input away from the other windows.
    if (!isVisible())
        setWindowModality(cancellable ? Qt::ApplicationModal : Qt::NonModal);
}

// Keys that reach the dialog are swallowed; otherwise Escape would hide it while the work goes on.
void frmProcess::keyPressEvent(QKeyEvent* event) { event->accept(); }

void frmProcess::showEvent(QShowEvent* event)
{
    // Done at every showing, as the window is reused and its owner may have moved or changed.
    // Without a work window the position stays as it was.
    if (const QWidget* owner = vty::ui::workWindow())
        vty::ui::centreOn(*this, *owner);
    QDialog::showEvent(event);
}

// The reference is valid only until unloadProcessWindow, so fetch it anew for each task rather
// than storing it.
frmProcess& processWindow()
{
    if (!g_process)
        g_process = new frmProcess;
    return *g_process;
}

void unloadProcessWindow()
{
    // Deletes at once, unlike the status window, so this must not be called from one of the
    // window's own event handlers. Without a window the delete does nothing.
    delete g_process.data();
    g_process = nullptr;
}

} // namespace vty::services
