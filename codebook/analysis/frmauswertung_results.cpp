// The analysis window's result pages: what the result commands need of the
// window (the grid, its selection, the chooser of display variants, the
// chosen variable, the recalculation) and the controls that call them.
#include "frmauswertung.h"

#include "charttab.h"
#include "formnames.h"
#include "mddatabase.h"
#include "openwindows.h"
#include "resultstore.h"
#include "tablestring.h"
#include "errhandler.h"
#include "twips.h"
#include "windowkinds.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

namespace vty::analysis {

namespace {

ShownResult shownResultOf(const AnalysisResult& result)
{
    switch (result.kind) {
    case AnalysisKind::Frequency:
        if (result.frequency)
            return ShownResult::frequency(*result.frequency, result.grid);
        break;
    case AnalysisKind::Crosstab:
        if (result.crosstab)
            return ShownResult::crosstab(*result.crosstab);
        break;
    case AnalysisKind::Comparison:
        if (result.comparison && result.comparisonPercent)
            return ShownResult::comparison(*result.comparison, result.grid, *result.comparisonPercent);
        break;
    case AnalysisKind::Descriptives:
        break;
    }
    return ShownResult::descriptives(result.grid);
}

} // namespace

void frmAuswertung::connectResultCommands()
{
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    connect(m_grid, &QTableWidget::cellPressed, this, [this](int row, int column) { resultGridPressed(row, column); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { services::runStep([this] { m_results->mfgGrid_DblClick(); }); });
    connect(m_variant, &QComboBox::activated, this,
            [this](int position) { services::runStep([&] { m_results->variantChosen(position); }); });
    // The chooser of display variants takes no keys: the variant changes by mouse only.
    m_variant->installEventFilter(this);
    m_instructionValues->installEventFilter(this);
    connect(m_chartTab, &ChartTab::chartDoubleClicked, this,
            [this](ChartPart part) { services::runStep([&] { m_results->chartDoubleClicked(part.code); }); });

    const std::pair<const char*, std::function<void(ResultCommands&)>> handlers[] = {
        {"cmdPrint", &ResultCommands::cmdPrint_Click},
        {"cmdPreview", &ResultCommands::cmdPreview_Click},
        {"cmdCalculate", &ResultCommands::cmdCalculate_Click},
        {"cmdSetMissing", &ResultCommands::cmdSetMissing_Click},
        {"cmdTableSave", &ResultCommands::cmdTableSave_Click},
        {"cmdTableLoad", &ResultCommands::cmdTableLoad_Click},
        {"cmdTableDelete", &ResultCommands::cmdTableDelete_Click},
        {"cmdGraphSave", &ResultCommands::cmdGraphSave_Click},
        {"cmdGraphLoad", &ResultCommands::cmdGraphLoad_Click},
        {"cmdGraphDelete", &ResultCommands::cmdGraphDelete_Click},
    };
    // Every command runs under the standard error box: a store the codebook
    // refuses (read-only, a full disk, a locked file) is reported, and Abort
    // leaves nothing of it written. The lambda takes a copy: clang before 16
    // cannot capture a structured binding.
    for (const auto& [name, handler] : handlers)
        if (auto* button = findChild<QToolButton*>(QString::fromLatin1(name)))
            connect(button, &QToolButton::clicked, this, [this, run = handler] { services::runStep([&] { run(*m_results); }); });
}

void frmAuswertung::showComputedResult()
{
    m_results->showComputed(shownResultOf(*m_result));
}

// A click on a header cell above a column selects the whole column, one
// left of a row the whole row, as the grids of the result pages do.
void frmAuswertung::resultGridPressed(int row, int column)
{
    const engines::ResultGrid& grid = m_results->shown().grid();
    const int rows = m_grid->rowCount();
    const int columns = m_grid->columnCount();
    if (row < grid.fixedRows && column >= grid.fixedCols && grid.fixedRows < rows) {
        m_grid->setCurrentCell(grid.fixedRows, column, QItemSelectionModel::Clear);
        m_grid->setRangeSelected(QTableWidgetSelectionRange(grid.fixedRows, column, rows - 1, column), true);
    } else if (column < grid.fixedCols && row >= grid.fixedRows && grid.fixedCols < columns) {
        m_grid->setCurrentCell(row, grid.fixedCols, QItemSelectionModel::Clear);
        m_grid->setRangeSelected(QTableWidgetSelectionRange(row, grid.fixedCols, row, columns - 1), true);
    }
}

// ------------------------------------------------------------------ ResultHost

// A toggled mark or another variant keeps the user's cell and selection
// where they were, so that the set-missing button acts on them again.
void frmAuswertung::showResultGrid(const engines::ResultGrid& grid)
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    const QList<QTableWidgetSelectionRange> selected = m_grid->selectedRanges();
    showGrid(grid);
    if (row < 0 || column < 0 || row >= m_grid->rowCount() || column >= m_grid->columnCount())
        return;
    m_grid->setCurrentCell(row, column, QItemSelectionModel::Clear);
    for (const QTableWidgetSelectionRange& range : selected)
        if (range.bottomRow() < m_grid->rowCount() && range.rightColumn() < m_grid->columnCount())
            m_grid->setRangeSelected(range, true);
}

GridSelection frmAuswertung::resultSelection() const
{
    GridSelection s;
    s.row = std::max(m_grid->currentRow(), 0);
    s.col = std::max(m_grid->currentColumn(), 0);
    s.rowSel = s.row;
    s.colSel = s.col;
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    if (ranges.size() == 1) {
        const QTableWidgetSelectionRange& range = ranges.first();
        s.rowSel = range.topRow() == s.row ? range.bottomRow() : range.topRow();
        s.colSel = range.leftColumn() == s.col ? range.rightColumn() : range.leftColumn();
    }
    return s;
}

void frmAuswertung::setResultTitle(const QString& title)
{
    m_title->setText(title);
}

void frmAuswertung::showVariantChooser(int position, bool visible, bool enabled)
{
    if (position >= 0 && position < m_variant->count())
        m_variant->setCurrentIndex(position);
    m_variant->setVisible(visible);
    m_variant->setEnabled(enabled);
}

std::optional<VariableKey> frmAuswertung::chosenVariable() const
{
    if (m_fields.dtTable.isEmpty() || m_fields.dtField.isEmpty())
        return std::nullopt;
    return VariableKey{currentStudy(), m_varName->currentText()};
}

dao::Database* frmAuswertung::codebook() const
{
    return services::StudyDatabase().CurrentDatabase().get();
}

// The load and delete buttons of the stored table and chart follow the
// chosen variable's row in codebook creation mode only, as its store
// commands do; outside it they are not touched, and a codebook without the
// optional fields is never asked for them.
void frmAuswertung::storedResultsChanged()
{
    if (!m_codebookCreation)
        return;
    bool table = false;
    bool graph = false;
    dao::Database* db = codebook();
    if (const auto key = chosenVariable(); key && db) {
        const ResultStore store(*db);
        const auto storedTable = store.table(*key);
        const auto storedGraph = store.graph(*key);
        table = storedTable && !storedTable->content.isEmpty();
        graph = storedGraph && !storedGraph->empty();
    }
    const std::pair<const char*, bool> enabled[] = {
        {"cmdTableLoad", table}, {"cmdTableDelete", table}, {"cmdGraphLoad", graph}, {"cmdGraphDelete", graph}};
    for (const auto& [name, on] : enabled)
        if (auto* button = findChild<QToolButton*>(QString::fromLatin1(name)))
            button->setEnabled(on);
    // A pane that shows the variable shows what is stored now.
    if (const auto key = chosenVariable())
        for (windows::BrowserWindow* browser : windows::OpenWindows::instance().formsAs<windows::BrowserWindow>(windows::kFrmExplorer))
            browser->storedResultsChanged(key->study, key->variable);
}

void frmAuswertung::recalculate(const Recalculation& how)
{
    m_memory.userMissing = how.userMarks;
    if (how.restoreWindowMissing)
        m_sMissing = m_fields.dtMissing;
    // A comparison takes the user's marks from the kept table.
    if (how.userMarks && m_memory.comparison) {
        const std::vector<engines::Mark> marks = m_results->shown().comparisonMarks();
        for (std::size_t row = 0; row < marks.size(); ++row)
            m_memory.comparison->setMark(row, marks[row]);
    }
    forceRecalculation();
    SSTab_Click(1);
}

ChartPageMetrics frmAuswertung::chartMetrics() const
{
    ChartPageMetrics m;
    m.tabStripHeight = m_tabs->sizeHint().height() * kTwipsPerPixel;
    m.tabWidth = m_tabArea->width() * kTwipsPerPixel;
    m.tabHeight = m_tabArea->height() * kTwipsPerPixel;
    m.formWidth = width() * kTwipsPerPixel;
    m.formHeight = height() * kTwipsPerPixel;
    return m;
}

QString frmAuswertung::tableWeight() const
{
    switch (weightChoice()) {
    case 3:
        return resultstrings::weightFromPicker(m_weightUni->currentText());
    case 2:
        return m_weightHH->text();
    case 1:
        return m_weightRE->text();
    default:
        return {};
    }
}

void frmAuswertung::orderTable(QWidget* owner)
{
    m_results->showPosition(owner);
}

} // namespace vty::analysis
