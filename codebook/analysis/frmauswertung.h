// The analysis window "frmAuswertung": the user chooses a study, one or two
// variables, a weight, a dataset part or a filter and the kind of analysis,
// and sees the result on the table page. The window holds the selection and
// shows it; the analysis run (analysisrun.h) reads the data and lays out the
// grids; the layout (analysislayout.h) and the tab switch's rules
// (tabswitch.h) are plain arithmetic and rules it only applies.
#pragma once

#include "analysisinstruction.h"
#include "analysislayout.h"
#include "analysisrun.h"
#include "batchrun.h"
#include "codebookcatalog.h"
#include "comparisonentry.h"
#include "resultcommands.h"
#include "windowkinds.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace vty::dao {
class ReadSession;
} // namespace vty::dao

namespace vty::analysis {

// The hidden selection fields: what the pickers chose, as the run reads it.
struct SelectionFields {
    QString dtTable, dtField, dtMissing;    // the first variable
    QString dtTable2, dtField2, dtMissing2; // the second variable
    QString dtYear, dtVarGroup;             // of the last variable chosen
    QString dtCriteria;                     // the chosen part's criterion
    QString dtDesc, dtDescDigits;           // the window's own choice of statistics
};

class ChartTab;

class frmAuswertung : public QWidget,
                      public windows::AnalysisWindow,
                      public windows::RelocalisedWindow,
                      private ResultHost {
    Q_OBJECT
public:
    explicit frmAuswertung(QWidget* parent = nullptr);
    ~frmAuswertung() override;

    // windows::AnalysisWindow
    QString Tag() const override { return m_tag; }
    void setTag(const QString& tag) override { m_tag = tag; }
    std::optional<QString> findStudy(const QString& studyNo) const override;
    void setStudy(const QString& studyNo) override;
    QString currentStudy() const override;
    std::optional<QString> findVariable(const QString& name) const override;
    std::optional<QString> firstVariable() const override;
    void setVariable(const QString& name) override;
    void setVariable2(const QString& name) override;
    Kind analysisKind() const override;
    void setAnalysisKind(Kind kind) override;
    void setWeightChoice(int choice) override;
    QString weightRE() const override;
    QString weightHH() const override;
    void cmd_AddTrend_Click() override;
    void setComparisonTitle(const QString& title) override;
    Tab currentTab() const override;
    QString resultTitle() const override;
    QString displayVariant() const override;
    int gridRows() const override;
    int gridCols() const override;
    QString gridText(int row, int col) const override;
    QWidget* picChart() override;
    std::optional<QString> focusedTextBoxText() const override;
    void Form_Resize() override;
    void orderTable(QWidget* owner) override;

    // windows::RelocalisedWindow: the caption in the new language; a result
    // on show is computed anew (else on the next visit of its page), so that
    // its grid and title read in the new language too.
    void refreshTexts() override;

    // The tab switch (a click on a page, or code that sets the page).
    void SSTab_Click(int previousTab);
    void setCurrentTab(int tab);
    // The analysis run of the selection (the table and chart pages call it).
    void TAB1();

    // What the window holds, for the results' display, stores and charts:
    // the last calculation with the numbers behind every grid.
    const std::optional<AnalysisResult>& lastResult() const { return m_result; }
    const SelectionFields& fields() const { return m_fields; }
    const AnalysisMemory& memory() const { return m_memory; }
    // Emptied by the options dialog's apply, the choice of statistics and
    // the grid's marks: the next run computes anew.
    void forceRecalculation();
    void optionsApplied() override;
    QString windowMissing() const { return m_sMissing; }
    const std::vector<ComparisonItem>& comparisonItems() const { return m_items; }

    // The result commands of the table and chart pages.
    ResultCommands& results() { return *m_results; }
    ChartTab& chartTab() { return *m_chartTab; }

    // Whether an analysis is running in this window now.
    bool isRunning() const { return m_running; }

    // Set by every tab switch of any analysis window; the engines stop when
    // they find it set.
    static bool& analysisAbort();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildSelectionPage(QWidget* page);
    void buildResultPages(QWidget* table, QWidget* chart);
    void buildButtonRow();
    void startUp();

    // The pickers and the selection.
    void StudyClick(const QString& studyNo);
    void loadVariables(const QString& studyNo);
    void refreshWeights();
    void chooseVariable(const QString& name, bool fromNamePicker);
    void chooseVariable2(const QString& name);
    void chooseUserWeight(const QString& name, bool selectOption);
    void Option3_Click(int index);
    void optFilter_Click(int index);
    void dbcParts_Change();
    void Update_Filter();
    void kindChosen();
    void chkDescGroup_Click();
    void chkCodebookCreation_Click();
    void ShowCodebookCreationControls();
    void placeInstructionOptions();
    void cmdDescriptives_Click();
    void cmd_ShowOptions_Click();
    void cmd_DeleteFromTrend_Click();
    void cmd_ClearTrend_Click();
    void updateTrendButtons();
    void lst_TrendVars_ItemClick(QTreeWidgetItem* entry);
    void UpdateComparisonEntry();

    // Saved comparisons and analysis instructions (frmauswertung_compare.cpp).
    void connectSavedComparisons();
    WeightFilterChoice weightFilterChoice() const;
    void ListSavedComparisons();
    void lst_SavedTrends_Click();
    void cmd_SaveTrend_Click();
    void cmd_LoadTrend_Click();
    void cmd_DelSavedTrend_Click();
    InstructionSelection instructionSelection() const;
    VariableRecord* chosenRecord();
    bool storeInstruction(const BuiltInstruction& built);
    void cmdInstructionSave_Click();
    void cmdInstructionSaveForAll_Click();
    void cmdInstructionLoad_Click();
    void cmdInstructionDelete_Click();
    void cmdInstructionDeleteForAll_Click();
    // Applies the chosen variable's instruction whole; empty, or why nothing
    // of it was applied.
    QString applyChosenInstruction();

    // The batch runs over the study's variables (frmauswertung_batch.cpp).
    class BatchDriver;
    void cmdInstructionRunTableForAll_Click();
    void cmdInstructionRunGraphForAll_Click();
    void runBatch(BatchKind kind);
    void runBatchOverStudy(BatchKind kind);
    bool batchRun() const override { return m_batchRun; }
    QString groupName(const VariableRecord& v) const;
    const VariableRecord* variableNamed(const QString& name) const;

    // The run.
    void runAnalysis();
    RunRequest request() const;
    PassSelection currentPass() const;
    int weightChoice() const;
    QString weightVariable() const;
    FilterChoice filterChoice() const;
    AnalysisRunner runner();
    void showResult(const RunOutcome& outcome);
    void nameDataFiles(bool computed);
    void writeTitle();
    void clearGrid();
    void showGrid(const engines::ResultGrid& grid);
    void applyPageVisibility(int page);
    // After a message: the control of the selection page it was about gets
    // the keys, and with it this window (the selection page is shown first).
    QWidget* selectionControl(SelectionControl about) const;
    void giveKeysTo(SelectionControl about);
    void backToSelection(SelectionControl about);

    // The result pages (frmauswertung_results.cpp).
    void connectResultCommands();
    void showComputedResult();
    void resultGridPressed(int row, int column);
    void showResultGrid(const engines::ResultGrid& grid) override;
    GridSelection resultSelection() const override;
    void setResultTitle(const QString& title) override;
    void showVariantChooser(int position, bool visible, bool enabled) override;
    std::optional<VariableKey> chosenVariable() const override;
    dao::Database* codebook() const override;
    void storedResultsChanged() override;
    void recalculate(const Recalculation& how) override;
    int shownPage() const override { return m_shownTab; }
    QString windowNumber() const override { return m_tag; }
    ChartPageMetrics chartMetrics() const override;
    QString tableWeight() const override;

    // Layout.
    void placeControls();
    ControlPlaces m_places; // the controls' places as the layout left them

    QString m_tag;
    std::unique_ptr<CodebookCatalog> m_catalog;
    std::unique_ptr<dao::ReadSession> m_session;
    std::vector<StudyRecord> m_studies;
    std::vector<VariableRecord> m_variables;
    QString m_variablesStudy; // the study whose variables the pickers list
    std::vector<PartRecord> m_parts;
    SelectionFields m_fields;
    QString m_sMissing;
    AnalysisMemory m_memory;
    std::optional<AnalysisResult> m_result;
    engines::ResultGrid m_shownGrid;
    std::vector<ComparisonItem> m_items;
    bool m_codebookCreation = false;
    bool m_running = false;
    bool m_trendEntryEdit = false;  // the clicked comparison entry takes a change of weight or filter
    bool m_lastRunComputed = false; // the last run showed a result of the selection
    bool m_batchRun = false;        // a batch works through the study: the stores ask nothing
    bool m_batchCancel = false;     // the user stopped the batch: no further variable
    bool m_switching = false;
    bool m_englishContents = false;
    int m_shownTab = 0;

    // Controls, named as the other windows and the control texts know them.
    QWidget* m_tabArea = nullptr;
    QTabBar* m_tabs = nullptr;
    std::vector<QWidget*> m_pages;
    QGroupBox* m_kindFrame = nullptr;
    QRadioButton* m_frequency = nullptr;
    QRadioButton* m_crosstab = nullptr;
    QRadioButton* m_descriptives = nullptr;
    QRadioButton* m_comparison = nullptr;
    QCheckBox* m_grouping = nullptr;
    QCheckBox* m_flip = nullptr;
    QCheckBox* m_preserveLayout = nullptr;
    QComboBox* m_instructionValues = nullptr;
    QCheckBox* m_creationMode = nullptr;
    QPushButton* m_options = nullptr;
    QPushButton* m_descriptivesButton = nullptr;
    QComboBox* m_studyTitle = nullptr;  // dbcStudy
    QComboBox* m_studyNumber = nullptr; // dbcStudy_1
    QComboBox* m_varName = nullptr;     // dbcVariable_1
    QComboBox* m_varLabel = nullptr;    // dbcVariable
    QComboBox* m_varUni = nullptr;      // dbcVariableUni
    QComboBox* m_var2Name = nullptr;    // dbcVariable_2
    QComboBox* m_var2Label = nullptr;   // dbcVariable2
    QComboBox* m_var2Uni = nullptr;     // dbcVariable2Uni
    QLabel* m_varCaption = nullptr;     // lblVariable
    QLabel* m_var2Caption = nullptr;    // lblVariable2
    QGroupBox* m_filterFrame = nullptr;
    std::vector<QRadioButton*> m_filterKinds; // optFilter(0..2)
    QComboBox* m_parts_ = nullptr;      // dbcParts
    QLineEdit* m_filterText = nullptr;  // txtFilter
    QGroupBox* m_weightFrame = nullptr;
    std::vector<QRadioButton*> m_weights; // Option3(0..3)
    QComboBox* m_weightName = nullptr;   // dbcVarGewicht
    QComboBox* m_weightLabel = nullptr;  // dbcVarGewicht_1
    QComboBox* m_weightUni = nullptr;    // dbcVarGewicht_1Uni
    QLineEdit* m_weightRE = nullptr;     // dt_WeightRE
    QLineEdit* m_weightHH = nullptr;     // dt_WeightHH
    QLabel* m_trendLabel = nullptr;
    QTreeWidget* m_trendList = nullptr;
    QLineEdit* m_trendTitle = nullptr;
    QPushButton* m_addTrend = nullptr;
    QPushButton* m_deleteFromTrend = nullptr;
    QPushButton* m_clearTrend = nullptr;
    QLabel* m_savedLabel = nullptr;
    QTreeWidget* m_savedList = nullptr;
    QPushButton* m_saveTrend = nullptr;
    QPushButton* m_loadTrend = nullptr;
    QPushButton* m_deleteSaved = nullptr;
    QComboBox* m_variant = nullptr;   // cbValues
    QLabel* m_title = nullptr;        // lblLabel
    QTableWidget* m_grid = nullptr;   // mfgGrid
    QLabel* m_chartTitle = nullptr;   // UniLabel1
    QLabel* m_explain = nullptr;      // txtExplain
    QWidget* m_chart = nullptr;       // picChart
    ChartTab* m_chartTab = nullptr;   // the chart page's title, chart and explanation
    std::unique_ptr<ResultCommands> m_results;
    std::vector<QToolButton*> m_buttonRow;
};

} // namespace vty::analysis
