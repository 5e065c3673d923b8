/*
 * Provides the windows and texts that show how far a print run or a pagination has come.
 * PrinterStatusWindow names the printer and the page and ties its own end to KillDoc on the
 * document. The pagination line is a single shared window, created on demand and deleted by
 * UnloadPaginateStatus(). WindowPaginationEvents opens and closes that line if asked to, and
 * reports each opened page to the report dialog's status bar in either case.
 */
#include "progresswindows.h"

#include "document/printdocument.h"

#include "boxowner.h"
#include "language.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

namespace vty::printctl {

// --------------------------------------------------------------- printing

PrinterStatusWindow::PrinterStatusWindow(clsPrint& document, QWidget* parent)
    : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("frmPrinterStatus"));
    // The print run deletes it at its end, whatever boxes are open.
    ui::markTransientWindow(*this);
    const qint32 language = DialogLanguage();
    setWindowTitle(ui::byDialogLanguage(language, QStringLiteral("Printing"), QStringLiteral("Druckvorgang")));
    m_printer = new QLabel(this);
    m_printer->setObjectName(QStringLiteral("lblPrinter"));
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblStatus0"));
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("lblStatus1"));
    m_counter->setMinimumWidth(120);
    m_stop = new QPushButton(ui::byDialogLanguage(language, QStringLiteral("Cancel"), QStringLiteral("Abbrechen")), this);
    m_stop->setObjectName(QStringLiteral("cmdStop"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_printer, 0, 0, 1, 2);
    layout->addWidget(label, 1, 0);
    layout->addWidget(m_counter, 1, 1);
    layout->addWidget(m_stop, 2, 1, Qt::AlignRight);
    // Goes through the virtual reject(), so the button, Escape and closing the window all stop the
    // run in the same way.
    connect(m_stop, &QPushButton::clicked, this, [this] { reject(); });
}

// Runs after a finished run as well as a cancelled one, so after Cancel KillDoc is called a second
// time; it has to bear that.
PrinterStatusWindow::~PrinterStatusWindow() { m_document.KillDoc(); }

void PrinterStatusWindow::setPrinterName(const QString& name) { m_printer->setText(name); }

void PrinterStatusWindow::setCounter(const QString& text) { m_counter->setText(text); }

void PrinterStatusWindow::reject()
{
    // Called before the window hides, so the document knows of the cancellation by the time the
    // run continues.
    m_document.KillDoc();
    QDialog::reject();
}

// ----------------------------------------------------------- status line

namespace {

// frmPaginateStatus: one line of status text in a small frameless window
// at the bottom right of the screen, above other windows.
class PaginateStatusWindow final : public QWidget {
public:
    PaginateStatusWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("frmPaginateStatus"));
        // Together with the window flags this keeps the line from taking the focus away from the
        // window the user is working in.
        setAttribute(Qt::WA_ShowWithoutActivating);
        m_status = new QLabel(this);
        m_status->setObjectName(QStringLiteral("lblStatus"));
        m_status->setFont(QFont(QStringLiteral("Arial"), 9));
        m_status->setAlignment(Qt::AlignCenter);
        m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_status);
        resize(200, 24);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // QRect's right() and bottom() are the last pixel inside, hence the + 1: in an area
            // 1920 wide from 0, right() is 1919 and a width of 200 gives x = 1720, covering 1720
            // to 1919.
            move(area.right() - width() + 1, area.bottom() - height() + 1);
        }
    }

    void setStatus(const QString& text)
    {
        m_status->setText(text);
        // Paints at once instead of waiting for the event loop, so the text appears even while the
        // pagination is busy.
        m_status->repaint();
    }

private:
    QLabel* m_status;
};

// The one place that holds the window. It has no parent, so nothing else deletes it for us, and
// the QPointer turns null on deletion, which makes the next ShowPaginateStatus() build a new one.
QPointer<PaginateStatusWindow>& statusWindow()
{
    static QPointer<PaginateStatusWindow> window;
    return window;
}

} // namespace

void ShowPaginateStatus(const QString& text)
{
    QPointer<PaginateStatusWindow>& window = statusWindow();
    if (!window)
        window = new PaginateStatusWindow;
    window->show();
    window->setStatus(text);
}

// Does nothing when no window is open.
void UnloadPaginateStatus() { delete statusWindow().data(); }

// ------------------------------------------------------ report status bar

void SetReportStatusText(const QString& text)
{
    // The report dialog is found by its object name, so this code needs no pointer to it. Only the
    // first visible one is served, and without one the text is dropped.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != QLatin1String("frmReport") || !window->isVisible())
            continue;
        if (auto* bar = window->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))) {
            // A label in the bar takes precedence over the bar's own message; without it, an empty
            // text clears the message.
            if (auto* panel = bar->findChild<QLabel*>(QStringLiteral("Panel1")))
                panel->setText(text);
            else if (text.isEmpty())
                bar->clearMessage();
            else
                bar->showMessage(text);
            bar->repaint();
        }
        return;
    }
}

void ClearReportStatusText() { SetReportStatusText({}); }

// ------------------------------------------------------ pagination events

WindowPaginationEvents::WindowPaginationEvents(bool showStatus, qint32 language)
    : m_showStatus(showStatus), m_language(language)
{
    // Shows an empty line at once, before the first page is opened.
    if (m_showStatus)
        ShowPaginateStatus({});
}

WindowPaginationEvents::~WindowPaginationEvents()
{
    // m_showStatus is set only at construction, so the object closes the line exactly when it has
    // opened it.
    if (m_showStatus)
        UnloadPaginateStatus();
}

void WindowPaginationEvents::pageOpened(qint32 page)
{
    if (m_showStatus)
        ShowPaginateStatus(PaginateStatusText(page, m_language));
    // Not subject to m_showStatus, which governs only the separate status line.
    SetReportStatusText(ReportStatusBarText(page));
}

} // namespace vty::printctl
