#pragma once
// The print dialog (frmPrint): the printer (the printers CUPS knows and a
// PDF file), copies and collation, all pages or a range, all, odd or even
// pages. It is filled from the document, checks its entries when Print is
// pressed, writes them into the document and makes the chosen printer the
// printer in force. Only its own buttons close it.

#include "rendering/printdevices.h"

#include <QDialog>

namespace vty::printctl {

class clsPrint;

class PrintDialog final : public QDialog {
public:
    // The dialog for ‹document› over these printers, ‹currentPrinter›
    // selected (the first when it is not among them).
    PrintDialog(clsPrint& document, const QList<InstalledPrinter>& printers, const QString& currentPrinter,
                QWidget* parent = nullptr);
    ~PrintDialog() override;

    // True once Print has closed the dialog.
    bool isPrint() const;
    // Where the user chose to print (after Print).
    PrintDestination destination() const;

    // Escape is the Cancel button.
    void reject() override;

private:
    class Controls;
    void onPrint();
    void onCancel();
    void updateChoices();

    clsPrint& m_document;
    std::unique_ptr<Controls> m_controls;
    bool m_isPrint = false;
};

} // namespace vty::printctl
