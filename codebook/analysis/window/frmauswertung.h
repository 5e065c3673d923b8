// The analysis window "frmAuswertung": the user chooses a study, one or two
// variables, a weight, a dataset part or a filter and the kind of analysis,
// and sees the result on the table page. The window holds its pages and
// hands each job to a part it owns: the selection (analysisselection.h),
// the comparison list (comparisonpanel.h), codebook creation mode and its
// batch runs (creationmode.h, creationbatch.h), the run of the selection
// (selectionrun.h) and the result pages (resultview.h). The layout
// (analysislayout.h) and the tab switch's rules (tabswitch.h) are plain
// arithmetic and rules it only applies.
#pragma once

#include "analysislayout.h"
#include "analysispartshost.h"
#include "analysisselection.h"
#include "codebookwindows.h"
#include "results/resultcommands.h"
#include "run/analysisrun.h"
#include "stores/comparisonentry.h"
#include "windowkinds.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QTabBar;
class QToolButton;

namespace vty::analysis {

class ChartTab;
class ComparisonPanel;
class CreationBatch;
class CreationMode;
class ResultView;
class SelectionRun;

class frmAuswertung : public QWidget,
                      public windows::AnalysisWindow,
                      public windows::RelocalisedWindow,
                      public windows::CodebookWindow,
                      public ResultPages,
                      private ResultHost,
                      private AnalysisPartsHost {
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

    // windows::CodebookWindow: the file another program put in the
    // codebook's place is open. The pickers list its studies and variables
    // with the study, variables, weight and filter chosen kept by key, the
    // comparison entries and the saved comparisons read it, and a result on
    // show is computed anew. False when the file lacks the study, a
    // variable or an entry's variable, or the codebook creation mode that
    // is on. A run or a batch on hand ends on its own session and catalog;
    // the window reads the file once it has ended.
    bool readCodebookAgain() override;

    // The tab switch (a click on a page, or code that sets the page).
    void SSTab_Click(int previousTab);
    void setCurrentTab(int tab);
    // The analysis run of the selection (the table and chart pages call it).
    void TAB1();

    // What the window holds, for the results' display, stores and charts:
    // the last calculation with the numbers behind every grid.
    const std::optional<AnalysisResult>& lastResult() const;
    SelectionFields fields() const;
    const AnalysisMemory& memory() const;
    // Emptied by the options dialog's apply, the choice of statistics and
    // the grid's marks: the next run computes anew.
    void forceRecalculation() override;
    void optionsApplied() override;
    QString windowMissing() const;
    const std::vector<ComparisonItem>& comparisonItems() const;

    // ResultPages: the result commands of the table and chart pages, and the chart page.
    ResultCommands& results() override;
    ChartTab& chartTab() override;

    // Whether an analysis is running in this window now.
    bool isRunning() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void buildButtonRow();
    void startUp();
    // The parts follow the chosen kind of analysis.
    void kindChosen();
    void applyPageVisibility(int page);
    void placeControls();

    // AnalysisPartsHost (its options, language and text serve ResultHost too)
    QWidget& windowWidget() override { return *this; }
    void showPage(int page) override { setCurrentTab(page); }
    void showPageAgain() override { SSTab_Click(m_shownTab); }
    void giveKeysTo(SelectionControl about) override;
    void backToSelection(SelectionControl about) override;
    services::OpenCodebook& openCodebook() override;
    const services::OptionsRecord& options() const override;
    ui::Language language() const override;
    QString text(const QString& german) const override;

    // ResultHost (and shownPage, batchRun for the parts)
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
    bool batchRun() const override;
    void workEnded() override;

    QString m_tag;
    int m_shownTab = 0;
    ControlPlaces m_places; // the controls' places as the layout left them
    QWidget* m_tabArea = nullptr;
    QTabBar* m_tabs = nullptr;
    std::vector<QWidget*> m_pages;
    std::vector<QToolButton*> m_buttonRow;

    // The parts, each with the controls it drives.
    std::unique_ptr<AnalysisSelection> m_selection;
    std::unique_ptr<ResultView> m_results;
    std::unique_ptr<ComparisonPanel> m_comparisons;
    std::unique_ptr<CreationMode> m_creation;
    std::unique_ptr<SelectionRun> m_run;
    std::unique_ptr<CreationBatch> m_batch;
    // Another program replaced the codebook's file while a run or a batch
    // was on hand: the codebook is read again once the work has ended.
    bool m_readAgainAfterWork = false;
};

} // namespace vty::analysis
