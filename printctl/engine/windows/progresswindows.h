#pragma once
// The engine's progress windows and status texts: the printing window
// (frmPrinterStatus: the printer, the page counter and Cancel, which stops
// the run through KillDoc), the small status line of pagination and report
// building (frmPaginateStatus: a frameless window at the bottom right of
// the screen), and panel 1 of the report dialog's status bar.

#include "pagination/paginator.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace vty::printctl {

class clsPrint;

// frmPrinterStatus. Closing it in any way, Cancel or the end of the run,
// calls KillDoc of the document.
class PrinterStatusWindow final : public QDialog {
public:
    explicit PrinterStatusWindow(clsPrint& document, QWidget* parent = nullptr);
    ~PrinterStatusWindow() override;

    void setPrinterName(const QString& name);
    void setCounter(const QString& text); // "3 / 10"

    // Escape is Cancel.
    void reject() override;

private:
    clsPrint& m_document;
    QLabel* m_printer;
    QLabel* m_counter;
    QPushButton* m_stop;
};

// Shows the status line with the text (the window opens when it is not
// shown) and repaints it at once.
void ShowPaginateStatus(const QString& text);
// Closes the status line.
void UnloadPaginateStatus();

// Panel 1 of the status bar "StatusBar1" of the report dialog "frmReport",
// while that dialog is visible: the bar's QLabel "Panel1" when it has one,
// else its message. Repainted at once.
void SetReportStatusText(const QString& text);
void ClearReportStatusText();

// The events of a pagination run for the preview or a print run: Escape,
// window events and message boxes as InteractivePaginationEvents, and on
// every new page "Page n" in the report dialog's status bar and, when
// ‹showStatus›, "Page n" / "Seite n" in the status line, which is open for
// the life of this object.
class WindowPaginationEvents final : public InteractivePaginationEvents {
public:
    WindowPaginationEvents(bool showStatus, qint32 language);
    ~WindowPaginationEvents() override;
    WindowPaginationEvents(const WindowPaginationEvents&) = delete;
    WindowPaginationEvents& operator=(const WindowPaginationEvents&) = delete;

    void pageOpened(qint32 page) override;

private:
    bool m_showStatus;
    qint32 m_language;
};

} // namespace vty::printctl
