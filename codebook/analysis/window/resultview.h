// The analysis window's result pages: the table page (the chooser of
// display variants, the title, the grid) and the chart page, with the
// result commands that act on them and the grid the table page shows.
#pragma once

#include "results/resultcommands.h"
#include "results/resulttitle.h"
#include "run/analysisrun.h"

#include <QObject>

#include <memory>

class QComboBox;
class QLabel;
class QTableWidget;
class QWidget;

namespace vty::analysis {

class ChartTab;

class ResultView : public QObject {
    Q_OBJECT
public:
    // Builds the controls of the two pages of `window`; the commands act for `host`.
    ResultView(QWidget& window, QWidget* tablePage, QWidget* chartPage, ResultHost& host);
    ~ResultView() override;

    // Connects the commands to the grid, the chart and the buttons of the
    // window's button row.
    void connectCommands();
    // A new window shows none of the results.
    void hideAtStart();

    ResultCommands& commands() { return *m_commands; }
    const ShownResult& shown() const { return m_commands->shown(); }
    ChartTab& chartTab() { return *m_chartTab; }
    QWidget* chartArea() const { return m_chart; }
    QLabel* explanation() const { return m_explain; }
    const QComboBox& variantChooser() const { return *m_variant; }

    // A computed result: the table page shows its first variant.
    void showComputed(const AnalysisResult& result);
    // No result: no table, no title, no display variants.
    void clear();
    // Another table in the grid; the user's cell and selection stay where
    // they were.
    void showResultGrid(const engines::ResultGrid& grid);
    GridSelection selection() const;

    // The title, computed from the table on show.
    QString title() const;
    void setTitle(const QString& title);
    void writeTitle(const TitleInput& in);

    void showVariantChooser(int position, bool visible, bool enabled);
    QString variantText() const;
    int variantIndex() const;
    void setVariantIndex(int index);
    // The chooser's entry is shown as if the user had picked it.
    void showChosenVariant();

    // The table on show.
    int gridRows() const { return m_shownGrid.rows(); }
    int gridCols() const { return m_shownGrid.cols(); }
    QString gridText(int row, int col) const;

private:
    void showGrid(const engines::ResultGrid& grid);
    void gridPressed(int row, int column);

    QWidget& m_window;
    QComboBox* m_variant = nullptr; // cbValues
    QLabel* m_title = nullptr;      // lblLabel
    QTableWidget* m_grid = nullptr; // mfgGrid
    QLabel* m_chartTitle = nullptr; // UniLabel1
    QLabel* m_explain = nullptr;    // txtExplain
    QWidget* m_chart = nullptr;     // picChart
    ChartTab* m_chartTab = nullptr; // the chart page's title, chart and explanation
    std::unique_ptr<ResultCommands> m_commands;
    engines::ResultGrid m_shownGrid;
};

} // namespace vty::analysis
