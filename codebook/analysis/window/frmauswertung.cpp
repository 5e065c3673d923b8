// The analysis window: its pages, its start-up, the tab switch, the layout,
// and what other windows ask of it. Each job is a part the window owns; the
// window wires them together.
#include "frmauswertung.h"
#include "analysiswindows.h"

#include "analysistwips.h"
#include "charts/charttab.h"
#include "codebooksession.h"
#include "comparisonpanel.h"
#include "creationbatch.h"
#include "creationmode.h"
#include "ctrlprops.h"
#include "dboptions.h"
#include "errhandler.h"
#include "focusreturn.h"
#include "formnames.h"
#include "frmdescriptives.h"
#include "mddatabase.h"
#include "openwindows.h"
#include "options.h"
#include "printericon.h"
#include "resultview.h"
#include "selectionpage.h"
#include "selectionrun.h"
#include "tabswitch.h"
#include "texttable.h"
#include "windowopeners.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace vty::analysis {

namespace {

using controls::named;
using controls::tell;

// The study trees' table suffixes, from the program's view table.
QStringList studyTreeTables()
{
    // Collected anew at each call; CodebookCatalog is handed the list both at start-up and when
    // the codebook is read again.
    QStringList tables;
    for (const services::ViewRow& view : services::viewTable().rows())
        if (view.isStudyTree())
            tables << view.table;
    return tables;
}

} // namespace

// Sets the window up in a fixed order: build creates the controls and the parts that work on them,
// and startUp then fills them from the open codebook, so it relies on every part existing. Closing
// deletes the window, so whoever holds a pointer to it must let go by then.
frmAuswertung::frmAuswertung(QWidget* parent) : QWidget(parent)
{
    setObjectName(windows::kFrmAuswertung);
    setWindowTitle(QStringLiteral("Auswertung"));
    setAttribute(Qt::WA_DeleteOnClose);
    windows::OpenWindows::instance().add(this);
    build();
    // Arranged with others, the window keeps the room its controls need.
    const TwipSize least = minimumInnerSize();
    setMinimumSize(twipsToPixels(least.width), twipsToPixels(least.height));
    startUp();
}

frmAuswertung::~frmAuswertung()
{
    // Takes back the entry made in the constructor, so that the list of open windows keeps no
    // pointer to a deleted one.
    windows::OpenWindows::instance().remove(this);
}

// ------------------------------------------------------------------ controls

void frmAuswertung::build()
{
    // Creates the parts in the order of their dependence: the selection first, since the
    // comparisons and the creation mode hold references to it, then the result view, the run that
    // joins these four, and the batch that drives the run. Reordering would dereference an empty
    // pointer.
    m_tabArea = named<QWidget>(this, QStringLiteral("SSTabArea"));
    // A page's index is its tab's index: 0 the selection, 1 the table, 2 the chart.
    // applyPageVisibility and m_shownTab count the same way.
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(m_tabArea);
        page->setObjectName(QStringLiteral("SSTabPage%1").arg(i));
        m_pages.push_back(page);
    }
    m_tabs = named<QTabBar>(m_tabArea, QStringLiteral("SSTab"));
    m_tabs->addTab(QStringLiteral("Auswertung"));
    m_tabs->addTab(QStringLiteral("Tabelle"));
    m_tabs->addTab(QStringLiteral("Grafik"));
    // The pages fill the whole tab area, the strip included, so the tab bar has to lie above them.
    m_tabs->raise();
    // Connected after the tabs are added: the first addTab already emits currentChanged, and
    // SSTab_Click would then reach parts that do not exist yet.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { services::runStep([this] { SSTab_Click(m_shownTab); }); });

    const SelectionPage page = buildSelectionPage(m_pages[0]);
    // The callbacks look up m_comparisons and m_creation when they fire. Both are still empty
    // here, so the selection must not fire any of those before build has created them.
    AnalysisSelection::Events events;
    events.pickerUsed = [this] { m_comparisons->endEntryEdit(); };
    events.weightOrFilterChanged = [this] { m_comparisons->updateClickedEntry(); };
    events.kindChosen = [this] { kindChosen(); };
    events.variableChosen = [this](const VariableRecord& v) { m_creation->variableChosen(v); };
    events.weightVariableChanged = [this] { forceRecalculation(); };
    events.selectionPageShown = [this] { return m_shownTab == 0; };
    m_selection = std::make_unique<AnalysisSelection>(page.kind, page.pickers, page.filter, page.weight, std::move(events));
    AnalysisPartsHost& host = *this;
    m_comparisons = std::make_unique<ComparisonPanel>(page.comparison, *m_selection, host);
    m_creation = std::make_unique<CreationMode>(page.creation, page.kind.grouping, *m_selection, host);
    connect(page.options, &QPushButton::clicked, this, [this] {
        services::runStep([this] {
            // The opener is optional; while none is installed, the button does nothing.
            if (const auto& open = windows::windowOpeners().showOptionsDialog)
                open(this);
        });
    });
    ResultHost& resultHost = *this;
    m_results = std::make_unique<ResultView>(*this, m_pages[1], m_pages[2], resultHost);
    buildButtonRow();
    m_run = std::make_unique<SelectionRun>(*m_selection, *m_comparisons, *m_creation, *m_results, host);
    m_batch = std::make_unique<CreationBatch>(*m_selection, *m_creation, *m_run, *m_results, host);
    // The commands are connected once the row and all parts exist, as the handlers work on both.
    m_creation->connectInstructionButtons();
    m_batch->connectButtons();
    m_results->connectCommands();
}

void frmAuswertung::buildButtonRow()
{
    struct Button {
        const char* name;
        const char* tip;
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    // The object names carry meaning beyond lookup: the prefixes cmdTable, cmdGraph and
    // cmdInstruction and the endings Load and Delete decide below and in startUp which buttons
    // begin disabled or hidden. A new button's name has to fit this scheme.
    const Button buttons[] = {
        {"cmdPrint", "Print", "document-print", QStyle::SP_FileIcon},
        {"cmdPreview", "Preview", "document-print-preview", QStyle::SP_FileDialogContentsView},
        {"cmdCalculate", "Tabelle neu berechnen", "view-refresh", QStyle::SP_BrowserReload},
        {"cmdSetMissing", "Missing setzen/löschen", "edit-clear", QStyle::SP_DialogResetButton},
        {"cmdTableSave", "Save Table", "document-save", QStyle::SP_DialogSaveButton},
        {"cmdTableLoad", "Load Table", "document-open", QStyle::SP_DialogOpenButton},
        {"cmdTableDelete", "Delete Table", "edit-delete", QStyle::SP_TrashIcon},
        {"cmdGraphSave", "Save Graph", "document-save", QStyle::SP_DialogSaveButton},
        {"cmdGraphLoad", "Load Graph", "document-open", QStyle::SP_DialogOpenButton},
        {"cmdGraphDelete", "Delete Graph", "edit-delete", QStyle::SP_TrashIcon},
        {"cmdInstructionSave", "Save Instruction", "document-save", QStyle::SP_DialogSaveButton},
        {"cmdInstructionLoad", "Load Instruction", "document-open", QStyle::SP_DialogOpenButton},
        {"cmdInstructionDelete", "Delete Instruction", "edit-delete", QStyle::SP_TrashIcon},
        {"cmdInstructionSaveForAll", "Save Instruction for all Variables", "document-save-all", QStyle::SP_DialogApplyButton},
        {"cmdInstructionDeleteForAll", "Delete Instruction for all Variables", "edit-clear-all", QStyle::SP_DialogDiscardButton},
        {"cmdInstructionRunTableForAll", "Run Instruction and Save Table for all Variables", "media-playback-start", QStyle::SP_MediaPlay},
        {"cmdInstructionRunGraphForAll", "Run Instruction and Save Graph for all Variables", "media-seek-forward", QStyle::SP_MediaSeekForward},
    };
    for (const Button& b : buttons) {
        auto* button = named<QToolButton>(this, QString::fromLatin1(b.name));
        // Read as UTF-8, unlike the plain ASCII names, because one of the tips holds an umlaut.
        button->setToolTip(QString::fromUtf8(b.tip));
        // The style has no printer among its pictures: print draws its own.
        button->setIcon(qstrcmp(b.theme, "document-print") == 0
                            ? ui::printerIcon()
                            : QIcon::fromTheme(QString::fromLatin1(b.theme), style()->standardIcon(b.fallback)));
        button->setAutoRaise(true);
        // Loading and deleting follow the variable's stored results; the
        // instructions come with their own commands, the row keeps their places.
        const QString name = QString::fromLatin1(b.name);
        // Thus cmdTableSave starts enabled, while cmdTableLoad and cmdGraphDelete start disabled
        // by their endings. cmdInstructionDeleteForAll matches no ending but is caught by its
        // prefix.
        button->setEnabled(!name.startsWith(QLatin1String("cmdInstruction")) && !name.endsWith(QLatin1String("Load"))
                           && !name.endsWith(QLatin1String("Delete")));
        m_buttonRow.push_back(button);
    }
}

// ------------------------------------------------------------------ start-up

void frmAuswertung::startUp()
{
    // Runs as one guarded sequence: an exception in any step goes to HandleFailure and skips the
    // steps after it, while the window itself stays open.
    services::ErrTag tag(QStringLiteral("[frmAuswertung.Form_Load]"));
    try {
        m_selection->setEnglishContents(options().EnglishLanguage);
        const auto database = openCodebook().database.CurrentDatabase();
        m_creation->hideSwitch();
        bool creationAvailable = false;
        // Without an open codebook the selection gets no catalog and the creation mode counts as
        // unavailable; the remaining steps run all the same.
        if (database) {
            m_selection->setCatalog(std::make_unique<CodebookCatalog>(database, studyTreeTables()));
            // The catalog is asked for the creation fields only if the option wants the mode.
            creationAvailable = openCodebook().options.CodebookCreationMode && m_selection->catalog()->hasCreationFields();
        }
        m_creation->startUp(creationAvailable);
        m_run->forgetUserMarks();
        for (const char* hidden : {"cmdPreview", "cmdPrint", "cmdCalculate", "cmdSetMissing"})
            if (auto* w = findChild<QWidget*>(QString::fromLatin1(hidden)))
                w->hide();
        // Comes after setCatalog, which supplies what is listed.
        m_selection->listStudies();
        // Tab 0 is normally current already, in which case no signal comes; the page is therefore
        // set up explicitly by applyPageVisibility at the end.
        m_tabs->setCurrentIndex(0);
        m_comparisons->startUp();
        m_results->hideAtStart();
        services::SetCtrlProps(this);
        for (QToolButton* button : m_buttonRow)
            if (button->objectName().startsWith(QLatin1String("cmdTable")) || button->objectName().startsWith(QLatin1String("cmdGraph")))
                button->hide();
        m_selection->startUp();
        m_comparisons->hideList();
        // Last, so that the rules of the selection page decide over what the earlier steps showed
        // or hid.
        applyPageVisibility(0);
    } catch (const std::exception& failure) {
        services::HandleFailure(failure);
    }
}

// ------------------------------------------------------------------ the selection

std::optional<QString> frmAuswertung::findStudy(const QString& studyNo) const { return m_selection->findStudy(studyNo); }

void frmAuswertung::setStudy(const QString& studyNo) { m_selection->setStudy(studyNo); }

QString frmAuswertung::currentStudy() const { return m_selection->currentStudy(); }

std::optional<QString> frmAuswertung::findVariable(const QString& name) const { return m_selection->findVariable(name); }

std::optional<QString> frmAuswertung::firstVariable() const { return m_selection->firstVariable(); }

void frmAuswertung::setVariable(const QString& name) { m_selection->chooseVariable(name, false); }

void frmAuswertung::setVariable2(const QString& name) { m_selection->chooseVariable2(name); }

frmAuswertung::Kind frmAuswertung::analysisKind() const { return m_selection->kind().chosen(); }

void frmAuswertung::setAnalysisKind(Kind kind) { m_selection->kind().choose(kind); }

void frmAuswertung::setWeightChoice(int choice) { m_selection->weight().setChoice(choice); }

QString frmAuswertung::weightRE() const { return m_selection->weight().representative(); }

QString frmAuswertung::weightHH() const { return m_selection->weight().household(); }

SelectionFields frmAuswertung::fields() const { return m_selection->fields(); }

QString frmAuswertung::windowMissing() const { return m_selection->windowMissing(); }

void frmAuswertung::kindChosen()
{
    // The comparison shows its panel before the pickers are arranged, and the other kinds hide it.
    // With no kind chosen, just the weights are refreshed and the controls stay as they are.
    const Kind kind = m_selection->kind().chosen();
    if (kind == Kind::Comparison) {
        m_comparisons->show(true);
        m_selection->showPickersOfKind();
        m_comparisons->kindChosen();
    } else if (kind != Kind::None) {
        m_creation->showControls();
        m_comparisons->show(false);
        m_selection->showPickersOfKind();
    }
    // Every kind, the comparison too, offers the study's weights it has.
    m_selection->refreshWeights();
}

// ------------------------------------------------------------------ comparisons

void frmAuswertung::cmd_AddTrend_Click() { m_comparisons->addChosen(); }

void frmAuswertung::setComparisonTitle(const QString& title) { m_comparisons->setTitle(title); }

const std::vector<ComparisonItem>& frmAuswertung::comparisonItems() const { return m_comparisons->items(); }

// ------------------------------------------------------------------ tab switch

frmAuswertung::Tab frmAuswertung::currentTab() const { return static_cast<Tab>(m_shownTab); }

void frmAuswertung::setCurrentTab(int tab)
{
    // Setting the index a tab bar already has emits nothing, so the switch is run by hand. Asking
    // for the current result tab thus checks and runs the selection again.
    if (m_tabs->currentIndex() == tab) {
        SSTab_Click(m_shownTab);
        return;
    }
    m_tabs->setCurrentIndex(tab); // runs the switch, as a click does
}

void frmAuswertung::applyPageVisibility(int page)
{
    QWidget* const frame = window();
    // Noted before anything is hidden, because hiding the focused control moves the focus away.
    // The frame's focusWidget also answers while the frame is inactive.
    const bool keysHere = frame->focusWidget() && isAncestorOf(frame->focusWidget());
    PageInput in;
    in.page = page;
    in.kind = m_selection->kind().runKind();
    in.grouped = m_selection->kind().grouped();
    in.codebookCreation = m_creation->isOn();
    in.studyHasParts = m_selection->filter().hasParts();
    // One name may stand for several widgets, hence findChildren. Unchanged leaves a widget to
    // whichever part last showed or hid it.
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
    // Covers three outcomes of the hiding: no focus left, focus on a hidden control, or focus
    // moved to a control outside this window.
    if (keysHere && (!focus || !focus->isVisible() || !isAncestorOf(focus)))
        m_tabs->setFocus(Qt::OtherFocusReason);
}

void frmAuswertung::giveKeysTo(SelectionControl about)
{
    // A batch over many variables moves no focus, so it does not pull the keys away at each
    // variable it has something to say about.
    if (!batchRun())
        ui::returnFocusTo(m_selection->control(about));
}

void frmAuswertung::backToSelection(SelectionControl about)
{
    // The page comes first, since a control on a hidden page cannot take the keys.
    setCurrentTab(0);
    giveKeysTo(about);
}

// The one path by which a page comes up, from a click on a tab, setCurrentTab or recalculate. The
// target is read from the tab bar, not from the argument. A result page goes through three stages:
// checkResultPage, then the run, then for tab 2 the chart. A failed check leads back to the
// selection page.
void frmAuswertung::SSTab_Click(int previousTab)
{
    Q_UNUSED(previousTab);
    m_comparisons->endEntryEdit();
    const int tab = m_tabs->currentIndex();
    if (m_run->isRunning()) {
        // This window's run is on: it stops, and the switch follows once it
        // has ended. A run of another window goes on undisturbed.
        m_run->stop();
        // The call waits for the event loop, which lets the stopped run unwind. If it is still
        // running by then, SSTab_Click comes through here again and waits once more. If the user
        // has picked another tab meanwhile, that click has its own switch and this one lapses.
        // With the window as context, the timer dies with it.
        QTimer::singleShot(0, this, [this, tab] {
            if (m_tabs->currentIndex() == tab)
                SSTab_Click(m_shownTab);
        });
        return;
    }
    m_results->chartTab().hideChart();
    // Set before the steps below, because the selectionPageShown callback and the parts ask for
    // the page on show while these run.
    m_shownTab = tab;
    services::runStep([&] {
        if (tab == 0) {
            Form_Resize();
            applyPageVisibility(0);
            m_selection->refreshWeights();
            return;
        }
        // Chooses the current variable anew if the study still finds it. Otherwise the selection
        // stays as it is, and the check below judges it.
        if (const auto current = m_selection->findVariable(m_selection->variableName()))
            m_selection->chooseVariable(*current, false);
        applyPageVisibility(tab);
        const TabCheck result = m_run->checkResultPage();
        if (!result.pass) {
            // The check says whether the old result may remain. If it may not, it is cleared
            // before the message, so that it does not stand behind the box.
            if (result.clearGrid)
                m_run->clearResult();
            tell(result.message);
            backToSelection(result.about);
            return;
        }
        TAB1();
        // The user may have changed tabs during the run. A click on tab 0 leaves m_shownTab at 2
        // until the postponed switch runs, but the tab bar already says 0; a way back through
        // backToSelection changes both. The chart is built only if both still say 2.
        if (m_shownTab == 2 && m_tabs->currentIndex() == 2)
            m_results->commands().buildChart();
    });
}

// ------------------------------------------------------------------ run

void frmAuswertung::TAB1() { m_run->runSelection(); }

bool frmAuswertung::isRunning() const { return m_run->isRunning(); }

const std::optional<AnalysisResult>& frmAuswertung::lastResult() const { return m_run->lastResult(); }

const AnalysisMemory& frmAuswertung::memory() const { return m_run->memory(); }

void frmAuswertung::forceRecalculation() { m_run->forceRecalculation(); }

void frmAuswertung::optionsApplied() { m_run->optionsApplied(); }

bool frmAuswertung::batchRun() const { return m_batch->isRunning(); }

void frmAuswertung::workEnded()
{
    // A batch consists of single runs, so the end of one run is not enough while the batch goes
    // on. The flag is cleared before the call, so one postponed request leads to one reading.
    if (m_readAgainAfterWork && !isRunning() && !batchRun()) {
        m_readAgainAfterWork = false;
        windows::readCodebookAgainAfterThisEvent();
    }
}

// True means the codebook was read again, or will be once the work has ended; false means the
// window cannot go on with the new file. That is the case without a database, when the creation
// mode is on but no longer available, when the selection or the comparison entries cannot be taken
// over, or when a step fails.
bool frmAuswertung::readCodebookAgain()
{
    if (isRunning() || batchRun()) {
        // Replacing the catalog under a run would change what it reads from, so the request is
        // kept and workEnded takes it up.
        m_readAgainAfterWork = true;
        return true;
    }
    m_readAgainAfterWork = false;
    // Early returns in the step below raise no failure, so the result of runStep alone would not
    // reveal them. This is set once the last line of the step is reached.
    bool sound = false;
    const bool read = services::runStep([&] {
        const auto database = openCodebook().database.CurrentDatabase();
        if (!database)
            return;
        // Built beside the one in use and checked first: if the creation mode rules it out, the
        // selection still has its old catalog.
        auto catalog = std::make_unique<CodebookCatalog>(database, studyTreeTables());
        const bool creationAvailable = openCodebook().options.CodebookCreationMode && catalog->hasCreationFields();
        if (m_creation->isOn() && !creationAvailable)
            return;
        // The selection goes first; if it refuses the new catalog, the comparison entries are not
        // read.
        if (!m_selection->readCatalogAgain(std::move(catalog)) || !m_comparisons->readEntriesAgain())
            return;
        m_creation->startUp(creationAvailable);
        sound = true;
    });
    if (!read || !sound)
        return false;
    // Results at hand come from the file as it was, so the next run must not reuse them.
    forceRecalculation();
    // A result on show is computed anew from the new file, once every
    // window has read it.
    if (m_shownTab != 0 && lastResult())
        QTimer::singleShot(0, this, [this] {
            // Asked again when the timer fires, since the user may have returned to the selection
            // page or started a run in between.
            if (m_shownTab != 0 && !isRunning())
                TAB1();
        });
    return true;
}

void frmAuswertung::refreshTexts()
{
    if (!m_tag.isEmpty())
        setWindowTitle(text(QStringLiteral("Auswertung ")) + QLatin1Char(' ') + m_tag);
    // The choice lists' entries changed their language, and their widths with them.
    m_creation->placeInstructionOptions();
    // Needed although the window's size is unchanged: the display variant's width is measured from
    // its entries, which now read differently.
    placeControls();
    forceRecalculation();
    m_run->languageChanged();
    // A result on show is computed again, after the language switch has
    // reached every window, so that its grid and title read in the new language.
    if (m_shownTab != 0 && lastResult())
        QTimer::singleShot(0, this, [this] {
            // The page and the run are checked again at this later moment, because either may have
            // changed since the timer was set.
            if (m_shownTab != 0 && !isRunning())
                TAB1();
        });
}

// ------------------------------------------------------------------ the result pages

ResultCommands& frmAuswertung::results() { return m_results->commands(); }

ChartTab& frmAuswertung::chartTab() { return m_results->chartTab(); }

QString frmAuswertung::resultTitle() const { return m_results->title(); }

QString frmAuswertung::displayVariant() const { return m_results->variantText(); }

int frmAuswertung::gridRows() const { return m_results->gridRows(); }

int frmAuswertung::gridCols() const { return m_results->gridCols(); }

QString frmAuswertung::gridText(int row, int col) const { return m_results->gridText(row, col); }

QWidget* frmAuswertung::picChart() { return m_results->chartArea(); }

void frmAuswertung::orderTable(QWidget* owner) { m_results->commands().showPosition(owner); }

void frmAuswertung::showResultGrid(const engines::ResultGrid& grid) { m_results->showResultGrid(grid); }

GridSelection frmAuswertung::resultSelection() const { return m_results->selection(); }

void frmAuswertung::setResultTitle(const QString& title) { m_results->setTitle(title); }

void frmAuswertung::showVariantChooser(int position, bool visible, bool enabled)
{
    m_results->showVariantChooser(position, visible, enabled);
}

std::optional<VariableKey> frmAuswertung::chosenVariable() const { return m_selection->chosenVariable(); }

// A plain pointer that does not keep the database open: it is for immediate use, not for storing,
// and is null while no codebook is open.
dao::Database* frmAuswertung::codebook() const { return services::session().codebook().database.CurrentDatabase().get(); }

// The window shows the session in force; its parts are handed what they read of it.
services::OpenCodebook& frmAuswertung::openCodebook() { return services::session().codebook(); }

const services::OptionsRecord& frmAuswertung::options() const { return services::session().options(); }

ui::Language frmAuswertung::language() const { return services::session().language(); }

QString frmAuswertung::text(const QString& german) const { return services::session().text(german); }

void frmAuswertung::storedResultsChanged() { m_creation->storedResultsChanged(); }

void frmAuswertung::recalculate(const Recalculation& how)
{
    m_run->prepareRecalculation(how);
    // The 1 has no effect, as SSTab_Click takes its target from the tab bar. Called from the chart
    // page, it therefore stays there and rebuilds the chart after the run.
    SSTab_Click(1);
}

QString frmAuswertung::tableWeight() const { return m_selection->weight().variable(); }

std::optional<QString> frmAuswertung::focusedTextBoxText() const
{
    // The focused widget may be null; the casts then give null too, and the answer is nullopt. A
    // focused list without a current item answers with an empty string instead, so callers can
    // tell the two apart.
    QWidget* focused = focusWidget();
    if (auto* box = qobject_cast<QLineEdit*>(focused))
        return box->text();
    if (auto* list = qobject_cast<QListWidget*>(focused))
        return list->currentItem() ? list->currentItem()->text() : QString();
    return std::nullopt;
}

// ------------------------------------------------------------------ layout

void frmAuswertung::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void frmAuswertung::Form_Resize() { placeControls(); }

ChartPageMetrics frmAuswertung::chartMetrics() const
{
    // Everything is in twips. The tab area must already have its new size, which is why
    // placeControls asks for these figures at its very end.
    ChartPageMetrics m;
    m.tabStripHeight = pixelsToTwips(m_tabs->sizeHint().height());
    m.tabWidth = pixelsToTwips(m_tabArea->width());
    m.tabHeight = pixelsToTwips(m_tabArea->height());
    m.formWidth = pixelsToTwips(width());
    m.formHeight = pixelsToTwips(height());
    return m;
}

// Works in twips on m_places, which carries over from one layout to the next, and converts to
// pixels when the widgets are set. The order matters: measured sizes go into the places first,
// then the layout is computed, then the tab area is sized, and the pages and the chart take their
// sizes from it.
void frmAuswertung::placeControls()
{
    // The places the layout left (the design's before the first run).
    if (m_places.empty())
        m_places = designPlaces();
    ControlPlaces& places = m_places;
    // The display variant shows its longest entry whole in the interface
    // language; the title begins after it.
    places[QStringLiteral("cbValues")].width =
        std::max(designPlaces().at(QStringLiteral("cbValues")).width, controls::twipsForEntries(m_results->variantChooser()));
    // The minimum is the design's width and not the last one, so the field can shrink again. With
    // a design width of 2000 and a longest entry of 2600 it gets 2600; if the entries shrink to
    // 1800 after a language switch, it returns to 2000.
    const QLabel* explain = m_results->explanation();
    // The visibility is taken relative to this window: it holds even before the window itself is
    // shown, but not while the page around the explanation is hidden.
    if (explain->isVisibleTo(this))
        places[QStringLiteral("txtExplain")] = twips(QRect(explain->pos(), explain->sizeHint()));
    LayoutFrame frame;
    // A window of its own counts its frame, an embedded one just its own width.
    frame.outerWidth = pixelsToTwips(window() == this ? frameGeometry().width() : width());
    frame.innerWidth = pixelsToTwips(width());
    frame.innerHeight = pixelsToTwips(height());
    frame.tabStripHeight = pixelsToTwips(m_tabs->sizeHint().height());
    frame.explainVisible = explain->isVisibleTo(this);
    frame.normalState = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    const LayoutResult result = layOutAnalysisWindow(frame, places);
    // The parent is made wider by what it has around this window. With a parent of 820 pixels,
    // this window at 800 and a wanted width of 900, the parent becomes 920 wide. Without a parent
    // the wish is passed over.
    if (result.outerWidth && parentWidget())
        parentWidget()->resize(twipsToPixels(result.outerWidth.value()) + (parentWidget()->width() - width()), parentWidget()->height());
    m_tabArea->setGeometry(pixels(places[QStringLiteral("SSTab")]));
    const QRect area = m_tabArea->rect();
    m_tabs->setGeometry(0, 0, area.width(), m_tabs->sizeHint().height());
    for (QWidget* page : m_pages)
        page->setGeometry(area);
    // Places and widgets meet by object name; a place whose name belongs to no widget is skipped.
    for (const auto& [name, place] : places) {
        // The tab control is placed above; array elements and the options
        // inside the weight frame keep their own places.
        if (name == QLatin1String("SSTab") || name.startsWith(QLatin1String("Label1_")) || name.startsWith(QLatin1String("Option3_")))
            continue;
        // The chart page lays out its own title, chart and explanation.
        if (name == QLatin1String("UniLabel1") || name == QLatin1String("txtExplain") || name == QLatin1String("picChart")
            || name == QLatin1String("MSChart1"))
            continue;
        if (auto* w = findChild<QWidget*>(name))
            w->setGeometry(pixels(place));
    }
    // The two captions above the pickers.
    for (QLabel* caption : findChildren<QLabel*>(QStringLiteral("Label1"))) {
        // Both captions share one object name, so the ctrlIndex property tells them apart: index 1
        // takes the place "Label1_1". The loop above leaves these places out for the same reason.
        const int index = caption->property("ctrlIndex").toInt();
        caption->setGeometry(pixels(places[QStringLiteral("Label1_%1").arg(index)]));
    }
    m_comparisons->setListColumnWidth(twipsToPixels(result.trendColumnWidth));
    const int strip = m_tabs->sizeHint().height();
    ChartTab& chart = m_results->chartTab();
    // The chart gets what the strip leaves, and at least one pixel: 300 minus a strip of 25 gives
    // 275, while an area of 20 gives 1 instead of -5.
    chart.setGeometry(0, strip, area.width(), std::max(area.height() - strip, 1));
    chart.layOut(chartMetrics());
}

// Fills in the openers through which other windows reach this one without knowing its class. It
// has to run before the first of them asks for an analysis window.
void installAnalysisWindows()
{
    // The window is created without a parent and deletes itself on closing, so the caller may
    // place it but must not delete it after that.
    windows::windowOpeners().createAnalysisWindow = []() -> windows::AnalysisWindow* { return new frmAuswertung(); };
    // The options dialog's choice of statistics: the options' own, no window's.
    windows::windowOpeners().chooseDescriptives = [](QWidget* owner, qint32 descriptives, const QString& digits)
        -> std::optional<std::pair<qint32, QString>> {
        // No choice gives nothing back, which the caller can tell from a chosen mask of 0.
        const auto chosen = showStatisticsChoice(owner, QString(), QString(), descriptives, digits);
        if (!chosen)
            return std::nullopt;
        return std::pair<qint32, QString>(chosen->mask(), chosen->digitsSetting());
    };
}

} // namespace vty::analysis
