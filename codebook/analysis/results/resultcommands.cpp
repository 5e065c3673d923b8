/*
 * Carries out the commands of an analysis window's table and chart pages on one shared state, the
 * result held in m_shown. A computed or loaded result is put into m_shown first and then given to
 * the host for display; the variant, mark and order commands change it there and have the grid
 * shown again. Clicks and position lists are judged by plain rule functions, whose answers are
 * applied here. Saves and deletes run through onChosenRow, while the loads read the store
 * themselves. Printing and charting gather their input from m_shown, the chart tab and the host at
 * the moment of the call.
 */
#include "resultcommands.h"

#include "charts/charttab.h"
#include "database.h"
#include "frmposition.h"
#include "helpers.h"
#include "messagebox.h"
#include "programinfo.h"
#include "stores/storedresultmessages.h"
#include "windowopeners.h"

namespace vty::analysis {

namespace rs = vty::resultstrings;

namespace {

// Has the shape of the predicate askRecalculation takes, so the rule itself stays free of message
// boxes; an answer other than Yes counts as no.
bool answeredYes(const QString& question)
{
    return ui::msgBox(question, ui::vbYesNo, services::programTitle()) == ui::vbYes;
}

rs::TableKind tableKindOf(const QString& tag)
{
    if (tag == QLatin1String("Crosstab"))
        return rs::TableKind::Crosstab;
    if (tag == QLatin1String("Trend"))
        return rs::TableKind::Comparison;
    if (tag == QLatin1String("Descriptives"))
        return rs::TableKind::Descriptives;
    // An unknown or empty tag ends here too, so a new kind of table needs its own test above or it
    // is written as a frequency table.
    return rs::TableKind::Frequency;
}

} // namespace

// Copies the values unchecked: the font size range and the position texts are left to
// reportFontSize and positionCode.
PrintOptions printOptionsOf(const services::OptionsRecord& o)
{
    PrintOptions p;
    p.fontSize = o.FontSize;
    p.pageNumberPosition = o.PrintPageNumberPosition;
    p.datePosition = o.PrintDatePosition;
    p.landscape = o.Landscape;
    p.zoomFactor = o.ZoomFactor;
    return p;
}

ChartOptions chartOptionsOf(const services::OptionsRecord& o)
{
    ChartOptions c;
    c.maxItems = o.MaxItems;
    c.startItem = o.StartItem;
    c.graphColor = o.GraphColor;
    c.trendGraphLine = o.TrendGraphLine;
    c.takeAbsolutValues = o.TakeAbsolutValues;
    c.includeMissing = o.IncludeMissing;
    c.separateValidCases = o.SeparateValidCases;
    c.includeNinXTab = o.IncludeNinXTab;
    return c;
}

// Both references are kept, not owned, so the host and the chart tab must outlive this object.
ResultCommands::ResultCommands(ResultHost& host, ChartTab& chart) : m_host(host), m_chart(chart) {}

engines::TextLookup ResultCommands::textLookup() const
{
    // The lookup captures this object and asks the host at each call, so it follows the host's
    // current language but must not be used after the commands are gone.
    return [this](const QString& german) { return m_host.text(german); };
}

StoreDialogs ResultCommands::dialogs() const
{
    StoreDialogs d;
    d.message = [](const QString& message) { ui::msgBox(message, ui::vbOKOnly, services::programTitle()); };
    d.confirm = [](const QString& question) {
        // Only OK confirms. The store commands get the batch flag as a separate argument, since
        // these dialogs know nothing of a batch run.
        return ui::msgBox(question, ui::vbOKCancel, services::programTitle()) == ui::vbOK;
    };
    d.getText = textLookup();
    return d;
}

void ResultCommands::tell(const QString& message) const
{
    ui::msgBox(message, ui::vbOKOnly, services::programTitle());
}

// ------------------------------------------------------------ what is shown

void ResultCommands::showComputed(ShownResult shown)
{
    // The result is stored before anything is shown, because the grid handed to the host is the
    // one inside m_shown. The chooser goes back to entry 0 and is visible only when there is more
    // than one variant.
    m_shown = std::move(shown);
    m_host.showResultGrid(m_shown.grid());
    m_host.showVariantChooser(0, m_shown.variantCount() > 1, true);
}

void ResultCommands::clear()
{
    // The host is not told, as its grid is already empty. m_storedVariant may keep an old value
    // because shownVariant reads it only for a loaded table.
    m_shown = ShownResult();
}

void ResultCommands::variantChosen(int position)
{
    // chooseVariant has already changed m_shown, or refused to, when its answer is examined here;
    // the cases only bring the window into line with it.
    switch (m_shown.chooseVariant(position)) {
    case ShownResult::VariantChange::Shown:
        m_host.showResultGrid(m_shown.grid());
        break;
    case ShownResult::VariantChange::Refused:
        tell(m_host.text(QStringLiteral("In Vergleichsauswertung nicht erlaubt")));
        // The chooser on screen already stands on the refused entry, so it is set back to 0 before
        // the grid is shown again.
        m_host.showVariantChooser(0, true, true);
        m_host.showResultGrid(m_shown.grid());
        break;
    case ShownResult::VariantChange::Unchanged:
        break;
    }
}

// ------------------------------------------------------------ missing marks

void ResultCommands::mfgGrid_DblClick()
{
    markOrAsk(m_host.resultSelection());
}

void ResultCommands::markOrAsk(const GridSelection& selection)
{
    const vty::engines::ResultGrid& grid = m_shown.grid();
    // Without a result there are no cells to mark, and the rules below count back from the grid's
    // last row and column.
    if (grid.rows() == 0)
        return;
    const services::OptionsRecord& o = m_host.options();
    // The third value tells the rule whether a variant other than the first is shown, which
    // together with IncludeNinXTab changes how many closing rows and columns a crosstab has.
    const MarkRuleOptions rules{o.SeparateValidCases, o.IncludeNinXTab, m_shown.variant() != 0};
    const MarkClick click = markDoubleClick(grid.tag, selection, grid.rows(), grid.cols(), rules);
    switch (click.action) {
    case MarkClick::Action::ToggleRow:
        m_shown.toggleRowMark(click.row);
        m_host.showResultGrid(m_shown.grid());
        break;
    case MarkClick::Action::ToggleColumn:
        m_shown.toggleColumnMark(click.column);
        m_host.showResultGrid(m_shown.grid());
        break;
    case MarkClick::Action::AskRecalculation:
        // False says that the request came from the grid and not from the calculate button, which
        // limits what askRecalculation can answer.
        recalculateIfWanted(false);
        break;
    case MarkClick::Action::Nothing:
        break;
    }
}

void ResultCommands::setMarks(const std::vector<MarkCell>& marks)
{
    bool changed = false;
    for (const MarkCell& mark : marks) {
        const vty::engines::ResultGrid& grid = m_shown.grid();
        // Cells outside the grid are skipped, so marks made for a larger table do no harm and the
        // remaining ones are still applied.
        if (mark.row < 0 || mark.column < 0 || mark.row >= grid.rows() || mark.column >= grid.cols())
            continue;
        const bool marked = grid.text(mark.row, mark.column) == QLatin1String("X");
        // The marks can only be toggled, so a cell is touched only when it differs from what is
        // wanted: an "X" with missing true is left alone, an "X" with missing false is flipped.
        // Without this test a correct mark would be inverted.
        if (marked == mark.missing)
            continue;
        // Column 2 is tested first, so the cell at row 2, column 2 counts as a row mark; a cell in
        // neither mark line is ignored.
        if (mark.column == 2)
            m_shown.toggleRowMark(mark.row);
        else if (mark.row == 2)
            m_shown.toggleColumnMark(mark.column);
        else
            continue;
        changed = true;
    }
    if (changed)
        m_host.showResultGrid(m_shown.grid());
}

// The button marks the value row of the current cell, whichever of its
// cells is current.
void ResultCommands::cmdSetMissing_Click()
{
    const GridSelection selection = m_host.resultSelection();
    // The selection is first moved to the mark cell and then treated like a double-click there, so
    // button and double-click share one set of rules.
    if (setMissingButtonActs(m_shown.tag(), selection))
        markOrAsk(setMissingButtonSelection(m_shown.tag(), selection));
}

void ResultCommands::cmdCalculate_Click()
{
    recalculateIfWanted(true);
}

void ResultCommands::recalculateIfWanted(bool fromCalculateButton)
{
    // An empty answer means the user declined the first question, and nothing is run.
    if (const auto how = askRecalculation(answeredYes, fromCalculateButton, textLookup()))
        m_host.recalculate(*how);
}

// ------------------------------------------------------------ stored table

bool ResultCommands::keepsPair(const ResultStore& store, const QStringList& pair) const
{
    const QStringList missing = store.missingFields(pair);
    if (missing.isEmpty())
        return true;
    // The text is looked up before the field names are filled in, so a translation has to keep the
    // %1.
    tell(m_host.text(QStringLiteral("Dieses Codebuch kann keine Ergebnisse speichern: in der Tabelle tkey_Variable fehlen "
                                    "die Felder %1."))
             .arg(missing.join(QStringLiteral(", "))));
    return false;
}

StoreOutcome ResultCommands::onChosenRow(const QStringList& pair,
                                         const std::function<StoreOutcome(ResultStore&, const VariableKey&)>& act)
{
    vty::dao::Database* db = m_host.codebook();
    const std::optional<VariableKey> key = m_host.chosenVariable();
    if (!db || !key) {
        tell(m_host.text(QStringLiteral("Fehler")));
        // The buttons are refreshed even though nothing was done, since a missing codebook or
        // variable may mean that they are out of date. The refusal for missing fields further down
        // leaves them as they are.
        m_host.storedResultsChanged();
        return StoreOutcome::Refused;
    }
    // The store lives only for this call, so the action must not keep the reference it is given.
    ResultStore store(*db);
    if (!keepsPair(store, pair))
        return StoreOutcome::Refused;
    const StoreOutcome outcome = act(store, *key);
    m_host.storedResultsChanged();
    return outcome;
}

int ResultCommands::shownVariant() const
{
    // A loaded table was computed earlier, so its variant comes from the stored header, which
    // cmdTableLoad_Click puts into m_storedVariant.
    return m_shown.loadedFromDatabase() ? m_storedVariant : m_shown.variant();
}

rs::TableHeader ResultCommands::tableHeader() const
{
    const services::OptionsRecord& o = m_host.options();
    rs::TableHeader header;
    header.title = m_host.resultTitle();
    header.kind = tableKindOf(m_shown.tag());
    // Only a crosstab has a display mode and a count flag; for other kinds both keep the defaults
    // of the header.
    if (header.kind == rs::TableKind::Crosstab) {
        header.displayMode = rs::displayModeLetter(shownVariant());
        header.countFlag = rs::countFlag(o.IncludeNinXTabPercent, o.IncludeNinXTabPercentNFirst);
    }
    header.weight = m_host.tableWeight();
    return header;
}

StoreOutcome ResultCommands::cmdTableSave_Click()
{
    return onChosenRow(ResultStore::tableFields(), [this](ResultStore& store, const VariableKey& key) {
        // The content points at the grid inside m_shown, so m_shown must not be replaced while
        // saveTable runs.
        return saveTable(store, key, {tableHeader(), &m_shown.grid()}, m_host.batchRun(), dialogs());
    });
}

void ResultCommands::cmdTableLoad_Click()
{
    vty::dao::Database* db = m_host.codebook();
    const std::optional<VariableKey> key = m_host.chosenVariable();
    // Stays empty when there is no codebook, no variable, no stored table or an unreadable one, so
    // that all four end in the same message and leave the shown result untouched.
    std::optional<LoadedTable> loaded;
    if (db && key) {
        const ResultStore store(*db);
        if (!keepsPair(store, ResultStore::tableFields()))
            return;
        if (const std::optional<StoredTable> stored = store.table(*key))
            loaded = loadTable(*stored, m_shown.tag());
    }
    if (!loaded) {
        tell(m_host.text(QStringLiteral("Fehler")));
        return;
    }
    m_host.setResultTitle(loaded->title);
    // The stored result takes over the tag of the result shown until now, which is read before
    // m_shown is overwritten. The variant on the next line belongs to it and has to be set
    // together with it.
    m_shown = ShownResult::stored(loaded->grid, m_shown.tag());
    m_storedVariant = loaded->variant;
    m_host.showResultGrid(m_shown.grid());
    // The chooser is disabled, because a loaded table holds just the variant it was saved with.
    m_host.showVariantChooser(loaded->variant, loaded->showVariant, false);
    m_host.storedResultsChanged();
}

bool ResultCommands::loadStoredLayout()
{
    vty::dao::Database* db = m_host.codebook();
    const std::optional<VariableKey> key = m_host.chosenVariable();
    if (!db || !key || m_shown.loadedFromDatabase())
        return false;
    const ResultStore store(*db);
    // Asks the store directly instead of using keepsPair, which would put up a message.
    if (!store.missingFields(ResultStore::tableFields()).isEmpty())
        return false;
    const std::optional<StoredTable> stored = store.table(*key);
    // applyLayout comes last because it changes m_shown; the earlier tests must all have passed by
    // then.
    if (!stored || stored->content.isEmpty() || !m_shown.applyLayout(stored->layout))
        return false;
    m_host.showResultGrid(m_shown.grid());
    return true;
}

StoreOutcome ResultCommands::cmdTableDelete_Click()
{
    return onChosenRow(ResultStore::tableFields(),
                       [this](ResultStore& store, const VariableKey& key) { return deleteTable(store, key, m_host.batchRun(), dialogs()); });
}

// ------------------------------------------------------------ stored chart

StoreOutcome ResultCommands::cmdGraphSave_Click()
{
    return onChosenRow(ResultStore::graphFields(), [this](ResultStore& store, const VariableKey& key) {
        return saveGraph(store, key, m_chart.graphToStore(), m_host.batchRun(), dialogs());
    });
}

void ResultCommands::cmdGraphLoad_Click()
{
    vty::dao::Database* db = m_host.codebook();
    const std::optional<VariableKey> key = m_host.chosenVariable();
    std::optional<StoredGraph> stored;
    if (db && key) {
        const ResultStore store(*db);
        if (!keepsPair(store, ResultStore::graphFields()))
            return;
        stored = store.graph(*key);
    }
    bool layoutBroken = false;
    // Without a stored chart loadGraph is not called and layoutBroken stays false, so the buttons
    // are refreshed in that case.
    const std::optional<LoadedGraph> loaded = stored ? loadGraph(*stored, &layoutBroken) : std::nullopt;
    if (!loaded) {
        tell(m_host.text(QStringLiteral("Fehler")));
        // A layout without the title's closing quote leaves the buttons as they are.
        if (!layoutBroken)
            m_host.storedResultsChanged();
        return;
    }
    // The notice is passed as a callback, so it is up to the chart tab when it appears.
    m_chart.showStoredGraph(
        *loaded, [this] { tell(m_host.text(QStringLiteral("Die gespeicherte Grafik wird temporär in ihrer Originalgröße angezeigt!"))); });
    m_host.storedResultsChanged();
}

StoreOutcome ResultCommands::cmdGraphDelete_Click()
{
    return onChosenRow(ResultStore::graphFields(),
                       [this](ResultStore& store, const VariableKey& key) { return deleteGraph(store, key, m_host.batchRun(), dialogs()); });
}

// ------------------------------------------------------------ print

void ResultCommands::cmdPreview_Click()
{
    handOver(PrintMode::Preview);
}

void ResultCommands::cmdPrint_Click()
{
    handOver(PrintMode::Print);
}

bool ResultCommands::variableHasRow(const VariableKey& key)
{
    vty::dao::Database* db = m_host.codebook();
    // Without an open codebook the answer is false, which also spares handOver a separate test for
    // a table.
    return db && ResultStore(*db).hasRow(key);
}

void ResultCommands::handOver(PrintMode mode)
{
    const int page = m_host.shownPage();
    // Page 0 is the selection page, which has nothing to print.
    if (page != 1 && page != 2)
        return;
    ResultPrintJob job;
    job.chart = page == 2;
    if (job.chart) {
        const auto raw = graphRawForPrint(m_chart.graphToStore());
        if (!raw.ok()) {
            tell(storedResultMessage(raw));
            return;
        }
        job.graphRaw = raw.value;
    } else {
        // The table is handed over only for a variable with its row, as the
        // table store does: the control never gets a damaged table string.
        const std::optional<VariableKey> key = m_host.chosenVariable();
        if (!key || !variableHasRow(*key)) {
            tell(m_host.text(QStringLiteral("Fehler")));
            return;
        }
        const auto raw = tableRawForPrint(tableHeader(), m_shown.grid());
        if (!raw.ok()) {
            tell(storedResultMessage(raw));
            return;
        }
        job.tableRaw = raw.value;
    }
    // The control is looked up only after the raw string is ready, so a refused table or chart is
    // reported with its own reason even where printing is unavailable.
    const InstalledPrintControl& printControl = resultPrintControl();
    if (!printControl.control) {
        QString message = m_host.text(QStringLiteral("Das Druckmodul ist nicht verfügbar."));
        if (!printControl.unavailableBecause.isEmpty())
            message += QLatin1Char('\n') + printControl.unavailableBecause;
        tell(message);
        return;
    }
    vty::dao::Database* db = m_host.codebook();
    // A chart can get this far without an open codebook, so the pointer is tested here although
    // the table branch has already needed it.
    job.databaseFile = db ? db->name() : QString();
    job.paperSize = services::CurrentPrinterPaperSize();
    job.uiLanguage = m_host.language();
    handOverResult(*printControl.control, printOptionsOf(m_host.options()), job, mode);
}

// ------------------------------------------------------------ chart

void ResultCommands::buildChart()
{
    ChartRequest request;
    request.resultAvailable = !m_shown.isEmpty();
    // Points into m_shown, so the request is good only until the shown result changes; it is used
    // at once and dropped.
    request.grid = &m_shown.grid();
    request.variantIndex = shownVariant();
    // A loaded table has no computed entries to offer, so the chart then gets only its grid and
    // the stored variant.
    if (!m_shown.loadedFromDatabase())
        request.entries = m_shown.chartEntries();
    request.title = m_host.resultTitle();
    request.options = chartOptionsOf(m_host.options());
    request.uiLanguage = m_host.language();
    request.getText = textLookup();
    request.ask = [](const QString& prompt, const QString& title, const QString& defaultAnswer) {
        return ui::messageService().askText({prompt, title, defaultAnswer});
    };
    m_chart.build(request, m_host.chartMetrics());
}

void ResultCommands::chartDoubleClicked(int partCode)
{
    // Part code 0 opens nothing.
    if (partCode == 0)
        return;
    // The opener is tested first, since it may not have been set.
    if (const auto& open = windows::windowOpeners().showGraphicOptionsForChart)
        open(m_host.windowNumber());
}

// ------------------------------------------------------------ order

void ResultCommands::showPosition(QWidget* owner)
{
    if (m_host.shownPage() != 1)
        return;
    // No list comes back when the selection fits neither rows nor columns, and then no dialog is
    // opened.
    const std::optional<tree::PositionList> list = tablePositionList(m_shown.grid(), m_host.resultSelection());
    if (!list)
        return;
    tree::frmPosition dialog(owner);
    dialog.setEntries(*list);
    // Capturing this object is sound because the dialog is local and exec returns before the
    // function does. The grid is shown again only when the new order was accepted.
    dialog.setApply([this](const tree::PositionList& ordered) {
        if (applyTablePositions(m_shown, ordered))
            m_host.showResultGrid(m_shown.grid());
        return true; // the grid's order is the window's own: nothing waits
    });
    dialog.exec();
}

} // namespace vty::analysis
