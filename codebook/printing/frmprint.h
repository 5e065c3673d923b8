#pragma once
// The print dialog "frmPrint": the printer, the kind of codebook report and
// the languages of its contents. The print command fills it (applyOffer)
// and shows it modally; OK hands the report request to the main window's
// print control and asks it for a preview.
#include "printoffer.h"
#include "reportrequest.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vty::printing {

class frmPrint : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog: lists the printers and selects the one in force,
    // localises it and presets the language boxes from EnglishLanguage.
    explicit frmPrint(QWidget* owner);

    // The print command's filling: the offered kinds, the one proposed, the
    // keys, the information lines and the captions; source is the window
    // the command was given from.
    void applyOffer(const PrintOffer& offer, QWidget* source);

    // The print control the request goes to (the main window's by default)
    // and what asks it for the preview (its Preview method by default).
    void setPrintControl(QObject* control) { m_control = control; }
    void setPreviewRunner(std::function<void(QObject& control)> runner) { m_runPreview = std::move(runner); }

    // The user's choices as the report request reads them.
    PrintChoice choice() const;
    // The printer-line text: "auf " + port + three blanks + paper name.
    static QString printerLine(const QString& port, int paperCode);

    void cmd_OK_Click();
    void cmd_Cancel_Click();
    void cmd_ShowOptions_Click();
    void cmbPrinter_Click(int index);
    void opt1_Click(int kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void listPrinters();
    void showPrinter(const QString& name);
    // Sets the properties on the control; false (after the message) when
    // one could not be set.
    bool DoPrint();

    QComboBox* m_cmbPrinter = nullptr;
    QLabel* m_printername = nullptr;
    QLineEdit* m_stno = nullptr;
    QLineEdit* m_varno = nullptr;
    QLineEdit* m_catId = nullptr;
    std::map<int, QRadioButton*> m_opt1;
    QLabel* m_studie = nullptr;
    QLabel* m_studie2 = nullptr;
    QLabel* m_kategorie = nullptr;
    QLabel* m_kategorie2 = nullptr;
    QLabel* m_variable = nullptr;
    QCheckBox* m_original = nullptr;
    QCheckBox* m_english = nullptr;
    QPointer<QWidget> m_source;
    QPointer<QObject> m_control;
    std::function<void(QObject&)> m_runPreview;
};

// The print command of the main window: decides the offer for the active
// child and shows the dialog, or the "no view" message, or nothing.
void showPrintDialog(QWidget* owner, QWidget* activeChild);
// Sets windowOpeners().showPrintDialog.
void installPrintDialog();

} // namespace vty::printing
