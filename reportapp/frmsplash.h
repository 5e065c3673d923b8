#pragma once
// The report program's one window "frmSplash": the program's version, the
// choice of the interface language, and the start button that opens the
// print control's report dialog in that language. The window holds the
// print control PrinterCTL1, invisible.
#include "language.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vty::printctl {
class PrinterCTL;
}

namespace vty::reportapp {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    ui::Language interfaceLanguage() const { return m_language; }
    vty::printctl::PrinterCTL& printerControl() const { return *m_control; }

    // Reads the interface language and sets the window's texts.
    void Form_Load();
    // The language box: switches and stores the language (when it changed),
    // then loads the texts again.
    void chkLanguage_Click();
    // The start button: the report dialog in the interface language.
    void cmdLanguage_Click();

private:
    void buildControls();

    ui::Language m_language = ui::Language::German;
    bool m_loading = false;
    QLabel* m_productName = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_companyProduct = nullptr;
    QLabel* m_copyright = nullptr;
    QLabel* m_company = nullptr;
    QLabel* m_warning = nullptr;
    QPushButton* m_start = nullptr;
    QCheckBox* m_german = nullptr;
    vty::printctl::PrinterCTL* m_control = nullptr;
};

} // namespace vty::reportapp
