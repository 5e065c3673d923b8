// The run of the analysis window's selection and the outcome it shows.
#include "selectionrun.h"

#include "analysispartshost.h"
#include "analysisselection.h"
#include "cappedlog.h"
#include "codebooksession.h"
#include "comparisonpanel.h"
#include "creationmode.h"
#include "dboptions.h"
#include "errhandler.h"
#include "fileidentity.h"
#include "frmnewcalculation.h"
#include "mainframe.h"
#include "mddatabase.h"
#include "messagebox.h"
#include "options.h"
#include "programinfo.h"
#include "codebookfile.h"
#include "readsession.h"
#include "results/resulttitle.h"
#include "resultview.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QWidget>

namespace vty::analysis {

namespace {

using controls::tell;

PassSelection comparisonPass(const ComparisonItem& item, const services::OptionsRecord& o, const engines::TextLookup& getText)
{
    PassSelection p;
    p.study = item.study;
    p.variable = item.variable;
    p.column = {item.table, item.field};
    p.missing = item.missing;
    p.weight = item.weight;
    if (!item.filterText.isEmpty()) {
        const bool part = item.filterKind != QLatin1String("user") && !item.filterKind.isEmpty();
        p.filter.kind = part ? FilterChoice::Kind::Part : FilterChoice::Kind::User;
        p.filter.text = item.filterText;
        p.filter.part = item.part;
        p.filter.partName = part ? item.filterKind : QString();
    }
    HeaderInput header{item.study, item.variable, item.year, item.group, item.weight, static_cast<int>(p.filter.kind),
                       p.filter.partName, item.filterText};
    p.header = comparisonHeader(header, {o.HeaderStudy, o.HeaderVar, o.HeaderYear, o.HeaderGroup, o.HeaderAddWeight, o.HeaderAddFilter},
                                getText);
    return p;
}

} // namespace

SelectionRun::SelectionRun(AnalysisSelection& selection, const ComparisonPanel& comparisons, const CreationMode& creation,
                           ResultView& results, AnalysisPartsHost& host)
    : m_selection(selection), m_comparisons(comparisons), m_creation(creation), m_results(results), m_host(host)
{
}

SelectionRun::~SelectionRun() = default;

void SelectionRun::stop()
{
    if (m_running)
        m_stopRequested = true;
}

TabCheck SelectionRun::checkResultPage() const
{
    const SelectionFields fields = m_selection.fields();
    TabCheckInput check;
    check.kind = m_selection.kind().runKind();
    check.comparisonEntries = static_cast<int>(m_comparisons.items().size());
    check.table = fields.dtTable;
    check.field = fields.dtField;
    check.table2 = fields.dtTable2;
    check.field2 = fields.dtField2;
    return vty::analysis::checkResultPage(check, m_host.textLookup());
}

void SelectionRun::runSelection()
{
    const AnalysisKind kind = m_selection.kind().runKind();
    const ui::WaitCursor wait;
    const QString variable = m_selection.variableName();
    if (kind == AnalysisKind::Crosstab && !variable.isEmpty() && variable.compare(m_selection.variable2Name(), Qt::CaseInsensitive) == 0) {
        ui::MousePointer::setDefault();
        tell(m_host.text(QStringLiteral("Doppelte Variablen")));
        m_host.backToSelection(SelectionControl::SecondVariable);
        return;
    }
    const bool complete = kind == AnalysisKind::Comparison
        ? !m_comparisons.items().empty()
        : m_selection.hasVariable() && (kind != AnalysisKind::Crosstab || m_selection.hasSecondVariable());
    if (complete)
        run();
}

bool SelectionRun::computeSelection()
{
    // The run's own messages say why, when it brings no result.
    m_lastRunComputed = false;
    runSelection();
    return m_lastRunComputed;
}

RunRequest SelectionRun::request() const
{
    const SelectionFields fields = m_selection.fields();
    RunRequest r;
    r.kind = m_selection.kind().runKind();
    r.weightCode = m_selection.weight().choice() + 1;
    r.grouped = m_selection.kind().grouped() && !fields.dtField2.isEmpty();
    r.flip = m_creation.flipped();
    r.codebookCreation = m_creation.isOn();
    r.databaseCreationMode = m_host.openCodebook().options.CodebookCreationMode;
    r.windowMissing = m_selection.windowMissing();
    r.descriptivesMask = fields.dtDesc;
    r.descriptivesDigits = fields.dtDescDigits;
    r.groupHeader = m_selection.variable2Name();
    // The marks as the result grid shows them, the user's included.
    const ShownResult& shown = m_results.shown();
    if (m_result && m_result->frequency && !shown.loadedFromDatabase())
        r.frequencyMarks = shown.frequencyMarks();
    if (m_result && m_result->crosstab && !shown.loadedFromDatabase())
        r.crosstabMarks = shown.crosstabMarks();
    if (r.kind != AnalysisKind::Comparison) {
        r.passes.push_back(m_selection.currentPass());
        return r;
    }
    const services::OptionsRecord& o = m_host.options();
    const engines::TextLookup getText = m_host.textLookup();
    for (const ComparisonItem& item : m_comparisons.items())
        r.passes.push_back(comparisonPass(item, o, getText));
    return r;
}

AnalysisRunner SelectionRun::runner()
{
    AnalysisRunner::Context c;
    c.catalog = m_selection.catalog();
    const auto database = m_host.openCodebook().database.CurrentDatabase();
    const QString codebook = database ? database->name() : QString();
    // A codebook that another program replaced under its name by another
    // database since the last run is read anew (its linked files are
    // checked at each link). While the name leads to no file (removed,
    // moved away), or to what is no codebook (a database that is none too),
    // the run reads the file the session has open, as the program's own
    // database does (codebookdb::takesCodebookInPlace).
    // A judgement cut short by a wait the user cancelled (or that lasted as
    // long as it may) is none: the run reads the file the session has open,
    // and the next run judges again.
    try {
        if (m_session && m_session->replacedBy(codebookdb::takesCodebookInPlace) == dao::Replacement::Database)
            m_session.reset();
    } catch (const dao::DaoError& e) {
        if (!dao::waitEnded(e))
            throw;
    }
    // The session reads the file the program's database has open, which was
    // judged when it was opened, or one judged as that database judges a
    // file put in its place.
    c.session = [this, database, codebook]() -> dao::ReadSession& {
        if (!m_session)
            m_session = database ? dao::ReadSession::openBeside(*database, codebookdb::takesCodebookInPlace)
                                 : dao::ReadSession::open(codebook);
        return *m_session;
    };
    c.columns.emplace();
    c.options = m_host.options();
    c.codebookFolder = files::folderOf(codebook);
    c.exists = [](const QString& file) { return services::FileExists(file); };
    c.getText = m_host.textLookup();
    const QFontMetricsF metrics(m_host.windowWidget().font());
    c.metrics.measure = [metrics](const QString& s) { return metrics.horizontalAdvance(s); };
    c.locale = QLocale();
    c.uiLanguage = m_host.language();
    // Only a stop meant for this run stops it: another window's switch or
    // batch does not.
    c.abort = [this] { return m_stopRequested; };
    c.letEventsRun = [] { QCoreApplication::processEvents(); };
    c.askMissingValues = [this](QString& missing, AnalysisMemory& memory) {
        ui::MousePointer::setDefault();
        if (const auto decision = showMissingValues(&m_host.windowWidget(), missing)) {
            memory.userMissing = decision->userMissing;
            memory.weightCode = 0;
            missing = decision->definition;
            m_selection.setWindowMissing(missing);
        }
        ui::MousePointer::setHourglass();
    };
    return AnalysisRunner(c);
}

void SelectionRun::run()
{
    if (!m_selection.catalog() || m_running)
        return;
    m_running = true;
    services::ErrTag tag(QStringLiteral("[frmAuswertung.CreateSQL]"));
    const RunRequest r = request();
    RunOutcome outcome;
    while (true) {
        m_stopRequested = false;
        outcome = runner().run(r, m_memory);
        // A data file on a medium that is not ready: the user may retry.
        if (outcome.errorNumber && (*outcome.errorNumber == 3043 || *outcome.errorNumber == 52)) {
            const QString title = m_host.text(*outcome.errorNumber == 52 ? QStringLiteral("Datei nicht gefunden")
                                                                   : QStringLiteral("Datenträger- oder Laufwerksfehler"));
            if (ui::msgBox(m_host.text(QStringLiteral("Bitte legen Sie die CD-ROM mit den Auswertungsdateien ein und klicken Sie 'OK'.")), ui::vbOKCancel,
                           title)
                == ui::vbOK)
                continue;
            outcome.errorNumber.reset();
        }
        break;
    }
    m_running = false;
    showOutcome(outcome);
    m_host.workEnded();
}

void SelectionRun::showOutcome(const RunOutcome& outcome)
{
    ui::MousePointer::setDefault();
    // A run that empties the grid shows nothing of the result before, also
    // behind its messages.
    if (outcome.clearGrid)
        clearResult();
    for (const engines::EngineMessage& m : outcome.messages)
        ui::msgBox(m.text, ui::vbOKOnly, m.title.isEmpty() ? services::programTitle() : m.title);
    if (outcome.errorNumber)
        services::ErrHandler().HandleError(*outcome.errorNumber, outcome.errorText);
    if (outcome.windowMissing)
        m_selection.setWindowMissing(*outcome.windowMissing);
    if (outcome.end == RunOutcome::End::Failed)
        logFailure(outcome);
    if (outcome.end == RunOutcome::End::Computed && outcome.result) {
        m_result = outcome.result;
        m_results.showComputed(*m_result);
        m_lastRunComputed = true;
    } else if (outcome.end == RunOutcome::End::Unchanged && m_result) {
        // A run shows the computed table again in place of a stored one.
        if (m_results.shown().loadedFromDatabase())
            m_results.showComputed(*m_result);
        m_lastRunComputed = true;
    }
    if (outcome.writeTitle)
        writeTitle();
    if (m_result && (outcome.end == RunOutcome::End::Computed || outcome.end == RunOutcome::End::Unchanged))
        nameDataFiles(outcome.end == RunOutcome::End::Computed);
    // A message about a choice of the selection page leads back to it, also
    // where the run would have stayed on its page.
    if (outcome.toSelection || (outcome.about != SelectionControl::None && !m_host.batchRun()))
        m_host.backToSelection(outcome.about);
}

// The user learns which survey data the result on show was read from: the
// status bar names the files, and each calculation leaves a line in the
// analysis log of the user folder.
void SelectionRun::nameDataFiles(bool computed)
{
    m_namedFiles = m_result->dataFiles;
    writeDataFilesNotice();
    if (!computed)
        return;
    const auto database = m_host.openCodebook().database.CurrentDatabase();
    const QString entry = analysisLogEntry(QDateTime::currentDateTime(), database ? database->name() : QString(), m_results.title(),
                                           m_result->dataFiles);
    files::appendToCappedLog(services::userFile(QStringLiteral("Analysis.log")), entry.toUtf8());
}

void SelectionRun::writeDataFilesNotice()
{
    windows::MainFrame* frame = windows::mainFrame();
    if (!frame || !m_namedFiles)
        return;
    const QString standing = frame->statusPanel1();
    if (m_notice.isEmpty() || standing != m_notice)
        m_statusBefore = standing;
    m_notice = dataFilesNotice(*m_namedFiles, m_host.textLookup());
    frame->setStatusPanel1(m_notice);
}

void SelectionRun::forgetDataFiles()
{
    if (!m_namedFiles)
        return;
    m_namedFiles.reset();
    // Another window or a batch may have written the panel since.
    windows::MainFrame* frame = windows::mainFrame();
    if (frame && !m_notice.isEmpty() && frame->statusPanel1() == m_notice)
        frame->setStatusPanel1(m_statusBefore);
    m_notice.clear();
}

void SelectionRun::languageChanged()
{
    windows::MainFrame* frame = windows::mainFrame();
    if (frame && m_namedFiles && !m_notice.isEmpty() && frame->statusPanel1() == m_notice)
        writeDataFilesNotice();
}

// A failed calculation leaves its line in the analysis log too: what failed
// and why, in the place of the title.
void SelectionRun::logFailure(const RunOutcome& outcome)
{
    QStringList why;
    for (const engines::EngineMessage& m : outcome.messages)
        why << m.text;
    if (outcome.errorNumber)
        why << QString::number(*outcome.errorNumber) + QLatin1Char(' ') + outcome.errorText;
    const auto database = m_host.openCodebook().database.CurrentDatabase();
    const QString entry = analysisLogEntry(QDateTime::currentDateTime(), database ? database->name() : QString(),
                                           m_host.text(QStringLiteral("Auswertung fehlgeschlagen:")) + QLatin1Char(' ')
                                               + why.join(QLatin1Char(' ')),
                                           {});
    files::appendToCappedLog(services::userFile(QStringLiteral("Analysis.log")), entry.toUtf8());
}

void SelectionRun::writeTitle()
{
    TitleInput in = m_selection.titleInput();
    in.kind = m_selection.kind().runKind();
    in.absoluteVariant = m_results.variantIndex() <= 0;
    in.comparisonTitle = m_comparisons.title();
    in.includeMissing = m_host.options().IncludeMissing;
    in.includeMissingInPercentXTab = m_host.options().IncludeMissingInPercentXTab;
    if (m_result && m_result->frequencyGrid) {
        in.sumRow = m_result->frequencyGrid->sumRow;
        in.validCasesRow = m_result->frequencyGrid->validCasesRow;
    }
    m_results.writeTitle(in);
}

void SelectionRun::clearResult()
{
    m_results.clear();
    m_result.reset();
    forgetDataFiles();
    // The table is gone: the next run computes it anew instead of keeping it.
    forceRecalculation();
}

void SelectionRun::forceRecalculation()
{
    m_memory.key.clear();
}

void SelectionRun::optionsApplied()
{
    forceRecalculation();
    m_memory.userMissing = false;
}

void SelectionRun::prepareRecalculation(const Recalculation& how)
{
    m_memory.userMissing = how.userMarks;
    if (how.restoreWindowMissing)
        m_selection.restoreWindowMissing();
    // A comparison takes the user's marks from the kept table.
    if (how.userMarks && m_memory.comparison) {
        const std::vector<engines::Mark> marks = m_results.shown().comparisonMarks();
        for (std::size_t row = 0; row < marks.size(); ++row)
            m_memory.comparison->setMark(row, marks[row]);
    }
    forceRecalculation();
}

} // namespace vty::analysis
