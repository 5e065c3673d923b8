#pragma once
// What the analysis window's table and chart pages do with a result: the
// display variant chooser, the missing marks and the recalculation, the
// stored table and chart of the variable, the hand-over to the print
// control, the chart of the result and the order of the table's rows and
// columns. The window owns one and calls it from its controls; what it
// needs of the window comes through ResultHost, the session's options,
// language and texts too (handed down: the commands look none of them up).
#include "charts/chartlayout.h"
#include "language.h"
#include "options.h"
#include "printhandoff.h"
#include "resultgridrules.h"
#include "shownresult.h"
#include "stores/resultstore.h"
#include "stores/storecommands.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vty::dao {
class Database;
}

namespace vty::analysis {

class ChartTab;

// The analysis window as the result commands see it.
class ResultHost {
public:
    virtual ~ResultHost() = default;

    // The result grid shows this table (texts, sizes, alignments, fixed cells).
    virtual void showResultGrid(const vty::engines::ResultGrid& grid) = 0;
    virtual GridSelection resultSelection() const = 0;
    // The title above the table.
    virtual QString resultTitle() const = 0;
    virtual void setResultTitle(const QString& title) = 0;
    // The display variant chooser: the entry shown, whether it is shown and usable.
    virtual void showVariantChooser(int position, bool visible, bool enabled) = 0;

    // The variable the window analyses; nothing while none is chosen.
    virtual std::optional<VariableKey> chosenVariable() const = 0;
    // The codebook; null while none is open.
    virtual vty::dao::Database* codebook() const = 0;
    // The stored-result commands follow the variable's row again.
    virtual void storedResultsChanged() = 0;

    // Runs the analysis of the table page again with the marks or the
    // stored missing values, as the answers say.
    virtual void recalculate(const Recalculation& how) = 0;

    // 1 the table page, 2 the chart page (0 the selection).
    virtual int shownPage() const = 0;
    // The window's number among the analysis windows.
    virtual QString windowNumber() const = 0;
    // The sizes the chart page is laid out by.
    virtual ChartPageMetrics chartMetrics() const = 0;
    // The weight field of the table string (the picker's name, or the study weight).
    virtual QString tableWeight() const = 0;
    // True while a batch run works through a study: nothing is asked.
    virtual bool batchRun() const { return false; }

    // The user's options in force, the session's interface language, and
    // the text to show in it for a German text.
    virtual const services::OptionsRecord& options() const = 0;
    virtual ui::Language language() const = 0;
    virtual QString text(const QString& german) const = 0;
};

class ResultCommands {
public:
    ResultCommands(ResultHost& host, ChartTab& chart);

    // A computed result: the table page shows its first variant.
    void showComputed(ShownResult shown);
    // No result (the run cleared the grid).
    void clear();
    const ShownResult& shown() const { return m_shown; }

    // cbValues_Click: the chooser's entry at this position was picked.
    void variantChosen(int position);

    // The marks: a double-click on the grid, the set-missing button, the
    // calculate button.
    void mfgGrid_DblClick();
    void cmdSetMissing_Click();
    void cmdCalculate_Click();

    // The stored table and chart of the chosen variable. The stores and
    // deletes say what became of the stored result.
    StoreOutcome cmdTableSave_Click();
    void cmdTableLoad_Click();
    StoreOutcome cmdTableDelete_Click();
    StoreOutcome cmdGraphSave_Click();
    void cmdGraphLoad_Click();
    StoreOutcome cmdGraphDelete_Click();
    // The table load with only its layout: the stored table's widths,
    // heights and alignments laid over the computed grid, which keeps its
    // texts and stays a computed result. False (and no message) when the
    // variable has no stored table or its layout does not fit.
    bool loadStoredLayout();

    // The shown table or chart to the print control.
    void cmdPreview_Click();
    void cmdPrint_Click();

    // BuildChart: the chart of the shown result, on the chart page.
    void buildChart();
    // A double-click on the chart: the chart options for this window's chart.
    void chartDoubleClicked(int partCode);

    // Missing marks set from outside the grid (the chart options): each cell
    // is a value's mark cell (column 2 of a value row, row 2 of a crosstab
    // column) that is to hold "X" or not. A cell already right stays as it
    // is; the grid is shown again once when a mark changed.
    struct MarkCell {
        int row = 0;
        int column = 0;
        bool missing = false;
    };
    void setMarks(const std::vector<MarkCell>& marks);

    // The position dialog for the table's rows or columns (owned by `owner`).
    void showPosition(QWidget* owner);

private:
    StoreDialogs dialogs() const;
    // Runs a store command on the chosen variable's row ("Fehler" without
    // a variable or codebook; a message naming the fields when the codebook
    // has not the pair), then the stored-result buttons follow the row.
    StoreOutcome onChosenRow(const QStringList& pair, const std::function<StoreOutcome(ResultStore&, const VariableKey&)>& act);
    // Whether the codebook has the pair of fields; when not, says so.
    bool keepsPair(const ResultStore& store, const QStringList& pair) const;
    void tell(const QString& message) const; // OK only
    // The double-click's rule applied to this selection of the grid.
    void markOrAsk(const GridSelection& selection);
    void showVariantOf(const ShownResult& shown);
    void recalculateIfWanted(bool fromCalculateButton);
    vty::resultstrings::TableHeader tableHeader() const;
    void handOver(PrintMode mode);
    bool variableHasRow(const VariableKey& key);
    // The display variant shown: a loaded table's is the one it was stored with.
    int shownVariant() const;
    // The host's texts as a lookup for the plain classes.
    engines::TextLookup textLookup() const;

    ResultHost& m_host;
    ChartTab& m_chart;
    ShownResult m_shown;
    int m_storedVariant = 0;
};

// What other windows (the chart options dialog) reach of an analysis
// window's result pages: the chart page and the commands on the result
// shown. The window offers it beside windows::AnalysisWindow; callers cast
// with windows::formAs.
class ResultPages {
public:
    virtual ~ResultPages() = default;
    virtual ChartTab& chartTab() = 0;
    virtual ResultCommands& results() = 0;
};

// The options of the print hand-over and the chart, from the options record.
PrintOptions printOptionsOf(const services::OptionsRecord& o);
ChartOptions chartOptionsOf(const services::OptionsRecord& o);

} // namespace vty::analysis
