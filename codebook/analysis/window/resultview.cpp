// The analysis window's result pages: the grid with its fixed header rows and
// columns (a header cell selects its whole column or row, the cells one block), the chooser of display variants that takes no keys, and the
// buttons of the result commands.
#include "resultview.h"

#include "analysistwips.h"
#include "charts/charttab.h"
#include "errhandler.h"
#include "selectionpage.h"
#include "texttable.h"
#include "wholetexttips.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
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

Qt::Alignment alignmentOf(int code, bool number)
{
    switch (code) {
    case 1:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 2:
        return Qt::AlignLeft | Qt::AlignBottom;
    case 3:
        return Qt::AlignHCenter | Qt::AlignTop;
    case 6:
        return Qt::AlignRight | Qt::AlignTop;
    case 7:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

} // namespace

ResultView::ResultView(QWidget& window, QWidget* tablePage, QWidget* chartPage, ResultHost& host)
    : m_window(window)
{
    using controls::named;
    m_variant = named<QComboBox>(tablePage, QStringLiteral("cbValues"));
    m_title = named<QLabel>(tablePage, QStringLiteral("lblLabel"));
    m_title->setProperty("vtyNoLocalise", true);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_grid = named<QTableWidget>(tablePage, QStringLiteral("mfgGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    // A column narrower than its texts (a comparison's long study titles)
    // shows them whole in the tip over the cut cell.
    ui::showWholeTextsInTips(m_grid);
    m_chartTab = new ChartTab(chartPage);
    m_chartTab->setObjectName(QStringLiteral("ChartPage"));
    m_chartTitle = m_chartTab->titleLabel();
    m_chartTitle->setProperty("vtyNoLocalise", true);
    m_explain = m_chartTab->explanationLabel();
    m_explain->setProperty("vtyNoLocalise", true);
    m_chart = m_chartTab->chartArea();
    m_commands = std::make_unique<ResultCommands>(host, *m_chartTab);
}

ResultView::~ResultView() = default;

void ResultView::connectCommands()
{
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    connect(m_grid, &QTableWidget::cellPressed, this, [this](int row, int column) { gridPressed(row, column); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { services::runStep([this] { m_commands->mfgGrid_DblClick(); }); });
    connect(m_variant, &QComboBox::activated, this,
            [this](int position) { services::runStep([&] { m_commands->variantChosen(position); }); });
    controls::refuseKeys(m_variant);
    connect(m_chartTab, &ChartTab::chartDoubleClicked, this,
            [this](ChartPart part) { services::runStep([&] { m_commands->chartDoubleClicked(part.code); }); });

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
        if (auto* button = m_window.findChild<QToolButton*>(QString::fromLatin1(name)))
            connect(button, &QToolButton::clicked, this, [this, run = handler] { services::runStep([&] { run(*m_commands); }); });
}

void ResultView::hideAtStart()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_grid, m_chart, m_chartTitle, m_variant, m_explain})
        w->hide();
}

void ResultView::showComputed(const AnalysisResult& result)
{
    m_commands->showComputed(shownResultOf(result));
}

// A click on a header cell above a column selects the whole column, one
// left of a row the whole row, as the grids of the result pages do.
void ResultView::gridPressed(int row, int column)
{
    const engines::ResultGrid& grid = m_commands->shown().grid();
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

void ResultView::clear()
{
    m_commands->clear();
    // Nothing of the table before stays: neither its cells nor their
    // layout, its title or its display variants.
    m_shownGrid = engines::ResultGrid();
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
    m_title->clear();
    m_variant->hide();
}

void ResultView::showGrid(const engines::ResultGrid& grid)
{
    m_shownGrid = grid;
    m_grid->clear();
    m_grid->setRowCount(grid.rows());
    m_grid->setColumnCount(grid.cols());
    const QColor fixed = m_window.palette().color(QPalette::Button);
    const int minimumHeight = m_window.fontMetrics().height() + 4;
    // The cells' margins come on top of the widths the engines measured.
    const int margin = 2 * m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 6;
    for (int c = 0; c < grid.cols(); ++c)
        m_grid->setColumnWidth(c, twipsToPixels(grid.colWidth(c)) + margin);
    for (int r = 0; r < grid.rows(); ++r) {
        m_grid->setRowHeight(r, std::max(twipsToPixels(grid.rowHeight(r)), minimumHeight));
        for (int c = 0; c < grid.cols(); ++c) {
            const engines::GridCell& cell = grid.cell(r, c);
            auto* item = new QTableWidgetItem(cell.text);
            const int code = cell.alignment != 0 ? cell.alignment : grid.colAlignment(c);
            item->setTextAlignment(alignmentOf(code, cell.value.has_value()));
            if (r < grid.fixedRows || c < grid.fixedCols)
                item->setBackground(fixed);
            m_grid->setItem(r, c, item);
        }
    }
    // A column the engines gave no width stays hidden, not a sliver with a
    // cut label.
    for (int c = 0; c < grid.cols(); ++c)
        if (grid.colWidth(c) == 0)
            m_grid->setColumnWidth(c, 0);
}

// A toggled mark or another variant keeps the user's cell and selection
// where they were, so that the set-missing button acts on them again.
void ResultView::showResultGrid(const engines::ResultGrid& grid)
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

GridSelection ResultView::selection() const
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

QString ResultView::title() const { return m_title->text(); }

void ResultView::setTitle(const QString& title) { m_title->setText(title); }

void ResultView::writeTitle(const TitleInput& in)
{
    m_title->setText(vty::analysis::resultTitle(in, m_shownGrid, services::GetText));
}

void ResultView::showVariantChooser(int position, bool visible, bool enabled)
{
    if (position >= 0 && position < m_variant->count())
        m_variant->setCurrentIndex(position);
    m_variant->setVisible(visible);
    m_variant->setEnabled(enabled);
}

QString ResultView::variantText() const { return m_variant->currentText(); }

int ResultView::variantIndex() const { return m_variant->currentIndex(); }

void ResultView::setVariantIndex(int index) { m_variant->setCurrentIndex(index); }

void ResultView::showChosenVariant() { m_commands->variantChosen(m_variant->currentIndex()); }

QString ResultView::gridText(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_shownGrid.rows() || col >= m_shownGrid.cols())
        return {};
    return m_shownGrid.text(row, col);
}

} // namespace vty::analysis
