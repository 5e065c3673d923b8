#pragma once
// The report dialog (frmReport): the one dialog of the process in which a
// codebook database, a report type, the items and the options of a report
// are chosen, and from which the report is built, previewed and printed.
// The print control loads it, hands its properties over and either shows it
// (Report) or builds from it unseen (Preview, PrintIt). Its Exit button
// unloads it; the next method call loads it afresh.
//
// Every write of code acts like the user's own edit and runs the rules of
// the control it writes; the texts of the list, position and width boxes
// are corrected when they are committed (Enter, leaving the box, or a write
// of code), not at every keystroke.

#include "printerproperties.h"
#include "reportcommand.h"
#include "reportdialogrules.h"
#include "reportform.h"

#include <QDialog>
#include <QFont>
#include <functional>

namespace vty::printctl {

class frmReport final : public QDialog {
    Q_OBJECT
public:
    // The dialog of the process, loaded (its load sequence run) on first use.
    static frmReport& load();
    // The loaded dialog, nullptr when none is.
    static frmReport* loaded();

    ~frmReport() override;

    // The hand-over of the print control: writes the properties into the
    // controls in the fixed order, each write running the rules of its
    // control, and finally reruns the database change.
    void receiveProperties(const PrinterProperties& properties, const QString& version);

    // The buttons.
    void cmdPreview_Click();
    void cmdPrint_Click();
    void cmdExit_Click();
    void cmdCreate_Click();
    void cmdOpen_Click();
    void cmdSelectItem_Click();

    // Runs whenever the chosen database changes.
    void txtSelectedDatabase_Change();

    // Whether the last build made a report.
    bool reportBuilt() const { return m_reportBuilt; }
    // The controls as the report command reads them.
    ReportDialogValues dialogValues() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape stops a report build; it never closes the dialog.
    void reject() override {}

private:
    frmReport();
    void Form_Load();
    void connectHandlers();

    // captions and language
    void SetCaptions(qint32 language);
    void refillPositions(QComboBox& box, qint32 language);
    void optGUILang_Click(int index);

    // report types and rules
    std::optional<ReportKind> selectedKind() const;
    void optContent_Click(ReportKind kind);
    void chkLanguage_Click();
    void applyGoverned(GoverningBox box, bool ticked);
    void setEnabled(const QString& control, bool enabled);
    void FillStudyViews();
    void FillCategoryTables();
    void refillTables(TableList list);

    // commits
    void commitPosition(QComboBox& box, bool date);
    void commitValue(QComboBox& box, ValueList list);
    void commitFontName();
    void commitFirstColumnWidth();
    void commitPendingEdits();

    // writes of code, each as the user's edit
    void selectOption(QRadioButton* option);
    void writeCombo(QComboBox& box, const QString& text);
    void setSelectedDatabase(const QString& path);

    // colours and logo
    void chooseColor(QLineEdit& box, QLabel& swatch);
    void chooseLogo();
    static void paintSwatch(QLabel& swatch, qint32 rgb);

    void runPreviewOrPrint(bool preview);
    void unload();

    ReportFormControls m_c;
    QStringList m_fonts;
    bool m_reportBuilt = false;
    QByteArray m_tag; // the graph string of a "Graph Raw String" report
    QFont m_reportFont; // the table font at the report's size, set before each build
};

} // namespace vty::printctl
