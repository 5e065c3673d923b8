// The analysis window's tab switch, its run and its result: the checks of
// the result pages, the hand-over to the analysis run, the messages and
// errors of a run, the grid and the title.
#include "frmauswertung.h"

#include "cappedlog.h"
#include "charttab.h"
#include "dboptions.h"
#include "errhandler.h"
#include "focusreturn.h"
#include "frmnewcalculation.h"
#include "mainframe.h"
#include "mddatabase.h"
#include "messagebox.h"
#include "options.h"
#include "programinfo.h"
#include "readsession.h"
#include "resulttitle.h"
#include "tabswitch.h"
#include "texttable.h"
#include "twips.h"
#include "waitcursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace vty::analysis {

namespace {

QString text(const QString& german) { return services::GetText(german); }

AnalysisKind kindOf(windows::AnalysisWindow::Kind kind)
{
    switch (kind) {
    case windows::AnalysisWindow::Kind::Crosstab:
        return AnalysisKind::Crosstab;
    case windows::AnalysisWindow::Kind::Descriptives:
        return AnalysisKind::Descriptives;
    case windows::AnalysisWindow::Kind::Comparison:
        return AnalysisKind::Comparison;
    default:
        return AnalysisKind::Frequency;
    }
}

// A code without a case here, 0 included, leaves the side to the content: code 0 with a number
// gives right and centred, with text left and centred.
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

// ------------------------------------------------------------------ tab switch

frmAuswertung::Tab frmAuswertung::currentTab() const { return static_cast<Tab>(m_shownTab); }

void frmAuswertung::setCurrentTab(int tab)
{
    // The tab bar signals only a real change of index, so for the page already in front the switch
    // has to be called by hand; otherwise asking again for a result page would neither check nor
    // run anything.
    if (m_tabs->currentIndex() == tab) {
        SSTab_Click(m_shownTab);
        return;
    }
    m_tabs->setCurrentIndex(tab); // runs the switch, as a click does
}

void frmAuswertung::applyPageVisibility(int page)
{
    QWidget* const frame = window();
    // Asked before any control is hidden, because Qt moves the focus away from a control as it
    // disappears. The top window's focusWidget also answers while that window is inactive.
    const bool keysHere = frame->focusWidget() && isAncestorOf(frame->focusWidget());
    PageInput in;
    in.page = page;
    in.kind = kindOf(analysisKind());
    in.grouped = m_grouping->isChecked();
    in.codebookCreation = m_codebookCreation;
    in.studyHasParts = !m_parts.empty();
    for (const auto& [name, visibility] : pageVisibility(in)) {
        if (visibility == Visibility::Unchanged)
            continue;
        for (QWidget* w : findChildren<QWidget*>(name))
            w->setVisible(visibility == Visibility::Shown);
    }
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(static_cast<int>(i) == page);
    // The keys stay in this window when the switch hid the control that had
    // them, also while a message box has just closed and the frame is not
    // active again yet: the page tabs take them.
    const QWidget* focus = frame->focusWidget();
    if (keysHere && (!focus || !focus->isVisible() || !isAncestorOf(focus)))
        m_tabs->setFocus(Qt::OtherFocusReason);
}

QWidget* frmAuswertung::selectionControl(SelectionControl about) const
{
    switch (about) {
    case SelectionControl::Study:
        return m_studyTitle;
    case SelectionControl::Variable:
        return m_varUni;
    case SelectionControl::SecondVariable:
        return m_var2Uni;
    // Choice 3 stands for the box with the user's own weight; any other choice is used as an index
    // into m_weights and must stay within its bounds.
    case SelectionControl::Weight: {
        const int weight = weightChoice();
        return weight == 3 ? static_cast<QWidget*>(m_weightUni) : m_weights[static_cast<std::size_t>(weight)];
    }
    case SelectionControl::Filter:
        return m_filterKinds[1]->isChecked() ? static_cast<QWidget*>(m_parts_) : m_filterText;
    case SelectionControl::None:
        break;
    }
    return nullptr;
}

void frmAuswertung::giveKeysTo(SelectionControl about)
{
    if (!m_batchRun)
        ui::returnFocusTo(selectionControl(about));
}

// The page is switched first, because its controls must be visible before one of them can take the
// focus. The switch runs through SSTab_Click, so a call from within SSTab_Click nests a second
// switch, which has set m_shownTab to 0 by the time it returns.
void frmAuswertung::backToSelection(SelectionControl about)
{
    setCurrentTab(0);
    giveKeysTo(about);
}

// The new page is read from the tab bar, not from the argument. Page 0 only lays out the
// selection. The others check the choices and run the analysis through TAB1, and page 2 then
// builds its chart; a failed check leads back to page 0.
void frmAuswertung::SSTab_Click(int previousTab)
{
    Q_UNUSED(previousTab);
    analysisAbort() = true;
    m_trendEntryEdit = false;
    const int tab = m_tabs->currentIndex();
    if (m_running) {
        // A run is on: its engine stops at the abort flag; the switch
        // follows once the run has ended.
        QTimer::singleShot(0, this, [this, tab] {
            // Events are also handled during a run, so the timer can fire while m_running is still
            // set; the call then queues itself again. If the user has clicked on to another page
            // meanwhile, this switch gives up, since that click queued its own.
            if (m_tabs->currentIndex() == tab)
                SSTab_Click(m_shownTab);
        });
        return;
    }
    m_chartTab->hideChart();
    // Set only once no run is on, so currentTab keeps naming the page really on show while a
    // switch waits.
    m_shownTab = tab;
    services::runStep([&] {
        if (tab == 0) {
            Form_Resize();
            applyPageVisibility(0);
            refreshWeights();
            return;
        }
        if (const auto current = findVariable(m_varName->currentText()))
            chooseVariable(*current, false);
        applyPageVisibility(tab);
        TabCheckInput check;
        check.kind = kindOf(analysisKind());
        check.comparisonEntries = static_cast<int>(m_items.size());
        check.table = m_fields.dtTable;
        check.field = m_fields.dtField;
        check.table2 = m_fields.dtTable2;
        check.field2 = m_fields.dtField2;
        const TabCheck result = checkResultPage(check, services::GetText);
        if (!result.pass) {
            if (result.clearGrid)
                clearGrid();
            ui::msgBox(result.message, ui::vbOKOnly, services::programTitle());
            backToSelection(result.about);
            return;
        }
        TAB1();
        // TAB1 can have led back to the selection, which sets m_shownTab to 0, and the user can
        // have clicked another page during the run, which changes only the tab bar. The chart is
        // built only when both still say page 2.
        if (m_shownTab == 2 && m_tabs->currentIndex() == 2)
            m_results->buildChart();
    });
}

// ------------------------------------------------------------------ run

void frmAuswertung::TAB1()
{
    const AnalysisKind kind = kindOf(analysisKind());
    const ui::WaitCursor wait;
    // Case does not count, so "AGE" and "age" are one variable. An empty box is not taken for a
    // duplicate.
    if (kind == AnalysisKind::Crosstab && !m_varName->currentText().isEmpty()
        && m_varName->currentText().compare(m_var2Name->currentText(), Qt::CaseInsensitive) == 0) {
        ui::MousePointer::setDefault();
        ui::msgBox(text(QStringLiteral("Doppelte Variablen")), ui::vbOKOnly, services::programTitle());
        backToSelection(SelectionControl::SecondVariable);
        return;
    }
    // A comparison needs at least one entry; the other kinds need a table and a field, a crosstab
    // also those of its second variable. With anything lacking, no run starts and no message
    // appears.
    const bool complete = kind == AnalysisKind::Comparison
        ? !m_items.empty()
        : !m_fields.dtTable.isEmpty() && !m_fields.dtField.isEmpty()
            && (kind != AnalysisKind::Crosstab || (!m_fields.dtTable2.isEmpty() && !m_fields.dtField2.isEmpty()));
    if (complete)
        runAnalysis();
}

PassSelection frmAuswertung::currentPass() const
{
    PassSelection p;
    p.study = currentStudy();
    p.variable = m_varName->currentText();
    p.column = {m_fields.dtTable, m_fields.dtField};
    p.missing = m_fields.dtMissing;
    p.variable2 = m_var2Name->currentText();
    p.column2 = {m_fields.dtTable2, m_fields.dtField2};
    p.missing2 = m_fields.dtMissing2;
    p.weight = weightVariable();
    p.filter = filterChoice();
    return p;
}

RunRequest frmAuswertung::request() const
{
    RunRequest r;
    r.kind = kindOf(analysisKind());
    // The request counts weights from 1: choice 0 becomes code 1, and choice 3, the user's own
    // weight, becomes code 4.
    r.weightCode = weightChoice() + 1;
    r.grouped = m_grouping->isChecked() && !m_fields.dtField2.isEmpty();
    r.flip = m_flip->isChecked();
    r.codebookCreation = m_codebookCreation;
    r.databaseCreationMode = services::databaseOptions().CodebookCreationMode;
    r.windowMissing = m_sMissing;
    r.descriptivesMask = m_fields.dtDesc;
    r.descriptivesDigits = m_fields.dtDescDigits;
    r.groupHeader = m_var2Name->currentText();
    // The marks as the result grid shows them, the user's included.
    const ShownResult& shown = m_results->shown();
    // Marks are taken over only while the computed result is on show; a table loaded from the
    // database can be on show without belonging to m_result.
    if (m_result && m_result->frequency && !shown.loadedFromDatabase())
        r.frequencyMarks = shown.frequencyMarks();
    if (m_result && m_result->crosstab && !shown.loadedFromDatabase())
        r.crosstabMarks = shown.crosstabMarks();
    if (r.kind != AnalysisKind::Comparison) {
        r.passes.push_back(currentPass());
        return r;
    }
    const services::OptionsRecord& o = services::options();
    for (const ComparisonItem& item : m_items) {
        PassSelection p;
        p.study = item.study;
        p.variable = item.variable;
        p.column = {item.table, item.field};
        p.missing = item.missing;
        p.weight = item.weight;
        if (!item.filterText.isEmpty()) {
            // The kind "user" or an empty kind marks the text as the user's own; any other word
            // makes it a part and is handed on as the part's name. A filterKind of "north" gives
            // Part with partName "north".
            const bool part = item.filterKind != QLatin1String("user") && !item.filterKind.isEmpty();
            p.filter.kind = part ? FilterChoice::Kind::Part : FilterChoice::Kind::User;
            p.filter.text = item.filterText;
            p.filter.part = item.part;
            p.filter.partName = part ? item.filterKind : QString();
        }
        HeaderInput header{item.study, item.variable, item.year, item.group, item.weight, static_cast<int>(p.filter.kind),
                           p.filter.partName, item.filterText};
        p.header = comparisonHeader(header, {o.HeaderStudy, o.HeaderVar, o.HeaderYear, o.HeaderGroup, o.HeaderAddWeight, o.HeaderAddFilter},
                                    services::GetText);
        r.passes.push_back(p);
    }
    return r;
}

// The callbacks hold this window's pointer, so a runner must not outlive the window. What has to
// last from run to run stays in the window, such as m_session and m_memory.
AnalysisRunner frmAuswertung::runner()
{
    AnalysisRunner::Context c;
    c.catalog = m_catalog.get();
    const QString codebook = services::StudyDatabase().CurrentDatabase() ? services::StudyDatabase().CurrentDatabase()->name() : QString();
    c.session = [this, codebook]() -> dao::ReadSession& {
        // The session is opened on first use and shared by later runners. While m_session is set,
        // the codebook name captured here is not used.
        if (!m_session)
            m_session = dao::ReadSession::open(codebook);
        return *m_session;
    };
    c.columns.emplace();
    c.options = services::options();
    c.codebookFolder = QFileInfo(codebook).absolutePath();
    c.exists = [](const QString& file) { return services::FileExists(file); };
    c.getText = services::GetText;
    const QFontMetricsF metrics(font());
    c.metrics.measure = [metrics](const QString& s) { return metrics.horizontalAdvance(s); };
    c.locale = QLocale();
    c.uiLanguage = services::UILanguage;
    c.abort = [] { return analysisAbort(); };
    // This lets a click on a tab reach SSTab_Click in the middle of a run and raise the abort
    // flag. Other handlers can start in the same way, hence the checks of m_running.
    c.letEventsRun = [] { QCoreApplication::processEvents(); };
    c.askMissingValues = [this](QString& missing, AnalysisMemory& memory) {
        ui::MousePointer::setDefault();
        // Without a decision nothing changes. A decision goes to three places: the memory, the
        // caller's string and m_sMissing, which later requests send as windowMissing.
        if (const auto decision = showMissingValues(this, missing)) {
            memory.userMissing = decision->userMissing;
            memory.weightCode = 0;
            missing = decision->definition;
            m_sMissing = missing;
        }
        ui::MousePointer::setHourglass();
    };
    return AnalysisRunner(c);
}

void frmAuswertung::runAnalysis()
{
    // Events handled during a run could lead here again; a second run inside the first would work
    // on the same m_memory.
    if (!m_catalog || m_running)
        return;
    m_running = true;
    services::ErrTag tag(QStringLiteral("[frmAuswertung.CreateSQL]"));
    const RunRequest r = request();
    RunOutcome outcome;
    while (true) {
        // Lowered inside the loop because SSTab_Click raises the flag before it leads here; left
        // up, it would stop the run it has just asked for.
        analysisAbort() = false;
        outcome = runner().run(r, m_memory);
        // A data file on a medium that is not ready: the user may retry.
        if (outcome.errorNumber && (*outcome.errorNumber == 3043 || *outcome.errorNumber == 52)) {
            const QString title = text(*outcome.errorNumber == 52 ? QStringLiteral("Datei nicht gefunden")
                                                                   : QStringLiteral("Datenträger- oder Laufwerksfehler"));
            if (ui::msgBox(text(QStringLiteral("Bitte legen Sie die CD-ROM mit den Auswertungsdateien ein und klicken Sie 'OK'.")), ui::vbOKCancel,
                           title)
                == ui::vbOK)
                continue;
            // The user has already been told, so the number is dropped and showResult does not
            // report the same error a second time. The rest of the outcome is still handled there.
            outcome.errorNumber.reset();
        }
        break;
    }
    // Must come before showResult: that may lead back to the selection, and SSTab_Click only
    // queues a switch while a run counts as on.
    m_running = false;
    showResult(outcome);
}

// The order matters: a new result is stored and drawn before writeTitle reads m_result and
// m_shownGrid, and the title is set before nameDataFiles copies it into the log. The way back to
// the selection comes last, as it switches the page.
void frmAuswertung::showResult(const RunOutcome& outcome)
{
    ui::MousePointer::setDefault();
    for (const engines::EngineMessage& m : outcome.messages)
        ui::msgBox(m.text, ui::vbOKOnly, m.title.isEmpty() ? services::programTitle() : m.title);
    if (outcome.errorNumber)
        services::ErrHandler().HandleError(*outcome.errorNumber, outcome.errorText);
    if (outcome.windowMissing)
        m_sMissing = *outcome.windowMissing;
    if (outcome.clearGrid)
        clearGrid();
    if (outcome.end == RunOutcome::End::Computed && outcome.result) {
        m_result = outcome.result;
        showComputedResult();
        m_lastRunComputed = true;
    } else if (outcome.end == RunOutcome::End::Unchanged && m_result) {
        // A run shows the computed table again in place of a stored one.
        if (m_results->shown().loadedFromDatabase())
            showComputedResult();
        m_lastRunComputed = true;
    }
    if (outcome.writeTitle)
        writeTitle();
    // A stopped run leaves status bar and log alone; an unchanged result names its files again but
    // adds no line to the log.
    if (m_result && outcome.end != RunOutcome::End::Stopped)
        nameDataFiles(outcome.end == RunOutcome::End::Computed);
    // A message about a choice of the selection page leads back to it, also
    // where the run would have stayed on its page.
    if (outcome.toSelection || (outcome.about != SelectionControl::None && !m_batchRun))
        backToSelection(outcome.about);
}

// The user learns which survey data the result on show was read from: the
// status bar names the files, and each calculation leaves a line in the
// analysis log of the user folder.
void frmAuswertung::nameDataFiles(bool computed)
{
    if (windows::MainFrame* frame = windows::mainFrame())
        frame->setStatusPanel1(dataFilesNotice(m_result->dataFiles, services::GetText));
    if (!computed)
        return;
    const QString entry = analysisLogEntry(QDateTime::currentDateTime(), codebook() ? codebook()->name() : QString(),
                                           m_title->text(), m_result->dataFiles);
    folders::appendToCappedLog(services::userFile(QStringLiteral("Analysis.log")), entry.toUtf8());
}

void frmAuswertung::writeTitle()
{
    TitleInput in;
    in.kind = kindOf(analysisKind());
    in.study = currentStudy();
    in.variableText = m_varUni->currentText();
    in.variable2Text = m_var2Uni->currentText();
    in.grouped = m_grouping->isChecked();
    in.weightChoice = weightChoice();
    in.weightRE = m_weightRE->text();
    in.weightHH = m_weightHH->text();
    in.userWeightText = m_weightUni->currentText();
    in.filterKind = m_filterKinds[2]->isChecked() ? 2 : m_filterKinds[1]->isChecked() ? 1 : 0;
    in.partName = m_parts_->currentText();
    in.filterText = m_filterText->text();
    in.absoluteVariant = m_variant->currentIndex() <= 0;
    in.comparisonTitle = m_trendTitle->text();
    in.includeMissing = services::options().IncludeMissing;
    in.includeMissingInPercentXTab = services::options().IncludeMissingInPercentXTab;
    if (m_result && m_result->frequencyGrid) {
        in.sumRow = m_result->frequencyGrid->sumRow;
        in.validCasesRow = m_result->frequencyGrid->validCasesRow;
    }
    // The qualified name is needed because the member function resultTitle hides the free
    // function.
    m_title->setText(vty::analysis::resultTitle(in, m_shownGrid, services::GetText));
}

// Only the texts go: the table keeps its size, colours and column widths until showGrid sets new
// ones. m_shownGrid is emptied as well, because gridText and its neighbours read from it and not
// from the table.
void frmAuswertung::clearGrid()
{
    m_results->clear();
    m_shownGrid.clear();
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < m_grid->columnCount(); ++c)
            if (QTableWidgetItem* item = m_grid->item(r, c))
                item->setText(QString());
}

void frmAuswertung::showGrid(const engines::ResultGrid& grid)
{
    m_shownGrid = grid;
    m_grid->clear();
    m_grid->setRowCount(grid.rows());
    m_grid->setColumnCount(grid.cols());
    const QColor fixed = palette().color(QPalette::Button);
    const int minimumHeight = fontMetrics().height() + 4;
    // The cells' margins come on top of the widths the engines measured.
    const int margin = 2 * m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 6;
    for (int c = 0; c < grid.cols(); ++c)
        m_grid->setColumnWidth(c, twipsToPixels(grid.colWidth(c)) + margin);
    for (int r = 0; r < grid.rows(); ++r) {
        m_grid->setRowHeight(r, std::max(twipsToPixels(grid.rowHeight(r)), minimumHeight));
        for (int c = 0; c < grid.cols(); ++c) {
            const engines::GridCell& cell = grid.cell(r, c);
            auto* item = new QTableWidgetItem(cell.text);
            // The cell's own alignment goes first, and 0 hands the choice to the column. A cell
            // with 0 in a column with 7 is set right and centred; 0 in both leaves it to whether
            // the cell holds a value.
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

// The memory goes into each run; with its key emptied, the next run finds no match with the last
// selection and computes again instead of ending as Unchanged.
void frmAuswertung::forceRecalculation()
{
    m_memory.key.clear();
}

void frmAuswertung::optionsApplied()
{
    forceRecalculation();
    m_memory.userMissing = false;
}

void frmAuswertung::refreshTexts()
{
    if (!m_tag.isEmpty())
        setWindowTitle(text(QStringLiteral("Auswertung ")) + QLatin1Char(' ') + m_tag);
    // The choice lists' entries changed their language, and their widths with them.
    placeInstructionOptions();
    placeControls();
    forceRecalculation();
    // A result on show is computed again, after the language switch has
    // reached every window, so that its grid and title read in the new language.
    if (m_shownTab != 0 && m_result)
        QTimer::singleShot(0, this, [this] {
            // Asked again when the timer fires, since the user may have gone back to the selection
            // or a run may have begun by then.
            if (m_shownTab != 0 && !m_running)
                TAB1();
        });
}

// ------------------------------------------------------------------ what other windows read

QString frmAuswertung::resultTitle() const { return m_title->text(); }

QString frmAuswertung::displayVariant() const { return m_variant->currentText(); }

int frmAuswertung::gridRows() const { return m_shownGrid.rows(); }

int frmAuswertung::gridCols() const { return m_shownGrid.cols(); }

QString frmAuswertung::gridText(int row, int col) const
{
    // The range is that of m_shownGrid; a cell outside it reads as an empty string.
    if (row < 0 || col < 0 || row >= m_shownGrid.rows() || col >= m_shownGrid.cols())
        return {};
    return m_shownGrid.text(row, col);
}

QWidget* frmAuswertung::picChart() { return m_chart; }

// An empty optional means that the focus is on neither a text box nor a list. A list without a
// current entry still gives a string, an empty one.
std::optional<QString> frmAuswertung::focusedTextBoxText() const
{
    QWidget* focused = focusWidget();
    if (auto* box = qobject_cast<QLineEdit*>(focused))
        return box->text();
    if (auto* list = qobject_cast<QListWidget*>(focused))
        return list->currentItem() ? list->currentItem()->text() : QString();
    return std::nullopt;
}

} // namespace vty::analysis
