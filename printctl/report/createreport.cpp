#include "createreport.h"

#include "analysisblocks.h"
#include "codebookfile.h"
#include "reportprogress.h"
#include "reportselection.h"
#include "reportstate.h"
#include "structurereport.h"
#include "variablequery.h"

#include "document/printdocument.h"

#include "messagebox.h"
#include "runtimeerror.h"

#include <new>

namespace vty::printctl {

namespace {

QString counter(qint32 value) { return QString::number(value); }

// A step found nothing to report and has said so: the run ends.
struct StoppedAfterMessage {};

// What a run holds open. Released on every way out of the run, the Escape
// abort included; the work table lives in the report's own connection and
// goes with it.
struct OpenResources {
    std::unique_ptr<CVTYDBase> reader;
    std::shared_ptr<dao::Database> database; // the codebook, opened once for the whole run
    bool closesDatabase = true;              // false: the caller's, which it closes
    RecordsetPtr records;

    ~OpenResources() { release(); }
    void release() noexcept
    {
        try {
            if (records)
                records->close();
            records.reset();
            reader.reset();
            if (database && closesDatabase)
                database->close();
            database.reset();
        } catch (...) {
            // A failure while closing is not reported again.
        }
    }
};

class ReportBuilder {
public:
    ReportBuilder(const ReportParameters& parameters, ReportProgress& progress, std::shared_ptr<dao::Database> codebook)
        : m_p(parameters), m_state(parameters), m_progress(progress)
    {
        m_state.progress = &progress;
        m_open.database = std::move(codebook);
        m_open.closesDatabase = !m_open.database;
    }

    bool run();

private:
    bool prepare();
    void showCardFields();
    void queryLoop();
    bool openPassRecords();
    void rawOrStructurePass();
    void recordLoop();
    void poll(const QString& label, const QString& bar);

    const ReportParameters& m_p;
    ReportState m_state;
    ReportProgress& m_progress;
    OpenResources m_open;
    clsPrint* m_document = nullptr;
};

void ReportBuilder::poll(const QString& label, const QString& bar)
{
    m_progress.statusLabel(label);
    m_progress.statusBar(bar);
    m_progress.processEvents();
    if (m_progress.escapePressed())
        throw ui::RuntimeError(kReportAbort, QStringLiteral("Abort"));
}

void ReportBuilder::showCardFields()
{
    m_state.showCardField.clear();
    m_state.showCardEnField.clear();
    switch (m_p.contentLanguage) {
    case ContentLanguage::English:
        m_state.showCardField = QStringLiteral("dt_FileNameEnShowCard");
        break;
    case ContentLanguage::Original:
        m_state.showCardField = QStringLiteral("dt_FileNameShowCard");
        break;
    case ContentLanguage::Both:
        if (m_p.landscape()) {
            m_state.showCardField = QStringLiteral("dt_FileNameShowCard");
            m_state.showCardEnField = QStringLiteral("dt_FileNameEnShowCard");
        } else {
            m_state.showCardField = QStringLiteral("dt_FileNameEnShowCard");
        }
        break;
    default:
        break;
    }
    if (m_p.showCardsAlwaysOrg) {
        m_state.showCardField = QStringLiteral("dt_FileNameShowCard");
        m_state.showCardEnField.clear();
    }
}

// Opens the codebook, selects the data and reads the headings; false after
// the message of a step that found nothing to report.
bool ReportBuilder::prepare()
{
    m_progress.statusLabel(QStringLiteral("Report Queries"));
    m_progress.statusBar(QStringLiteral("Preparing Queries for Report"));
    // A name that leads to what cannot be read as a codebook, and a
    // database that is none, are said as what they are.
    const ui::Language language = ui::fromDialogCode(m_p.dialogLanguage);
    if (const std::optional<QString> problem = codebookdb::codebookFileProblem(m_p.databaseFile, language)) {
        ui::msgBox(*problem, ui::vbExclamation | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
        return false;
    }
    // The codebook is opened once (or was by the caller, who judged it): the
    // checks, the selection, the report's queries and a structure all read
    // that one file.
    if (!m_open.database) {
        CVTYDBase opener;
        const qint16 opened = opener.OpenDataBase(m_p.databaseFile);
        if (opened != readresult::Ok) {
            if (opened == readresult::Failed)
                ui::msgBox(byLanguage(m_p.dialogLanguage, QStringLiteral("Could not open database"),
                                      QStringLiteral("Datenbank konnte nicht geöffnet werden")),
                           ui::vbExclamation | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
            return false;
        }
        m_open.database = opener.handOver();
    }
    m_open.reader = std::make_unique<CVTYDBase>(m_open.database);
    if (!m_open.reader->holdsCodebook()) {
        ui::msgBox(codebookdb::notACodebookText(m_p.databaseFile, language), ui::vbExclamation | ui::vbOKOnly,
                   QString::fromLatin1(kControlTitle));
        return false;
    }
    if (const std::optional<QString> problem = m_open.reader->codebookObjectProblem(language)) {
        if (!problem->isEmpty())
            ui::msgBox(*problem, ui::vbExclamation | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
        return false;
    }
    // The file judged is the file read, to the end of the report: a copy
    // another program renames over it meanwhile is not read.
    m_open.database->keepTheFileOpen();
    showCardFields();
    if (!selectReportData(m_state, *m_open.reader))
        return false;
    m_open.reader.reset();
    readDatabaseOptions(m_state, *m_open.database);
    completeQueries(m_state, *m_open.database);
    if (m_p.kind == ReportKind::SeveralStudies)
        fillSortTable(m_state, *m_open.database);
    return true;
}

bool ReportBuilder::openPassRecords()
{
    m_open.records.reset();
    if (isNodeReport(m_p.kind)) {
        const BoundQuery& query = m_state.nodes.at(static_cast<std::size_t>(m_state.queryIndex - 1)).query;
        const ui::Language language = ui::fromDialogCode(m_p.dialogLanguage);
        // A tree's stored query that cannot give the report its rows, or
        // rows without a column the report prints, is said naming it and
        // why, never as the error box.
        const auto refuse = [](const QString& why) {
            ui::msgBox(why, ui::vbExclamation | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
            throw StoppedAfterMessage{};
        };
        try {
            m_open.records = m_open.database->openRecordset(query.sql, query.parameters, dao::dbOpenSnapshot);
        } catch (const dao::DaoError& e) {
            if (const std::optional<QString> why =
                    codebookdb::variableQueryFailure(*m_open.database, m_p.table, nodeQueryColumns(), e, m_p.databaseFile, language))
                refuse(*why);
            throw;
        }
        // Checked where there are rows to print, as each is read.
        if (!m_open.records->eof())
            if (const std::optional<QString> why = codebookdb::variableQueryLacking(*m_open.database, m_p.table, m_open.records->fields(),
                                                                                      nodeRecordColumns(m_p), m_p.databaseFile, language))
                refuse(*why);
        return true;
    }
    if (!readsRecords(m_p.kind))
        return true;
    m_open.records = m_open.database->openRecordset(m_state.variableQuery.sql, m_state.variableQuery.parameters,
                                                    dao::dbOpenSnapshot);
    if (m_open.records->eof()) {
        ui::msgBox(byLanguage(m_p.dialogLanguage, QStringLiteral("No records found"),
                              QStringLiteral("Keine Datensätze gefunden")),
                   ui::vbExclamation | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
        return false;
    }
    return true;
}

void ReportBuilder::rawOrStructurePass()
{
    if (isStructure(m_p.kind)) {
        const bool studyTree = m_p.kind == ReportKind::StudyStructure;
        poll(byLanguage(m_p.dialogLanguage, QStringLiteral(" Structure"), QStringLiteral(" Struktur")),
             byLanguage(m_p.dialogLanguage, QStringLiteral("Making Structure"), QStringLiteral("Erstelle Struktur")));
        StructureRequest request;
        request.studyTree = studyTree;
        request.table = m_p.table;
        // A category's id is a number; anything else is the type-mismatch error.
        if (studyTree) {
            request.startId = m_state.itemId;
        } else {
            bool ok = false;
            const qint32 id = m_state.itemId.trimmed().toInt(&ok);
            if (!ok)
                throw ui::RuntimeError(ui::err::TypeMismatch);
            request.startId = QString::number(id);
        }
        request.maxLevels = m_p.maxLevels;
        request.fontSize = m_p.reportFontSize;
        request.fontName = m_p.tableFontName;
        request.lineStep = static_cast<float>(m_p.reportFontSize) / 2;
        request.lineColor = 0;
        request.contentLanguage = m_p.contentLanguage;
        request.showVarCounts = !studyTree && m_p.varCount;
        request.databaseFile = m_p.databaseFile;
        request.database = m_open.database;
        request.dialogLanguage = m_p.dialogLanguage;
        if (!AddStructure(request))
            throw StoppedAfterMessage{};
        return;
    }
    const QString count = counter(m_state.queryIndex) + QStringLiteral(" / 1");
    poll(count, byLanguage(m_p.dialogLanguage, QStringLiteral("Making "), QStringLiteral("Erstelle ")) + count);
    if (m_p.kind == ReportKind::GraphRawString) {
        AddGraph(m_p.graphRawString, analysisGraphOptions(m_p, 0));
    } else {
        // The table raw string gets the show-card zoom as its zoom.
        AnalysisTableOptions options = analysisTableOptions(m_p, 0);
        options.variable = m_p.rawStringVariable;
        options.study = m_p.rawStringStudy;
        AddTable(m_p.tableRawString, options);
    }
}

void ReportBuilder::recordLoop()
{
    dao::Recordset& records = *m_open.records;
    const qint32 count = records.recordCount();
    // Only a single-study report has a variable range.
    bool outsideRange = m_p.kind == ReportKind::SingleStudy && !m_p.startVar.isEmpty();
    RecordBlock block;
    const QString making = byLanguage(m_p.dialogLanguage, QStringLiteral("Making "), QStringLiteral("Erstelle "));
    for (qint32 index = 1; index <= count; ++index) {
        m_state.recordIndex = index;
        const QString progress = counter(m_state.queryIndex) + QStringLiteral(" / ") + counter(index);
        poll(progress, making + progress);
        if (fillRecordBlock(m_state, *m_document, records, block, outsideRange)) {
            addRecordSeparation(m_state, *m_document);
            addRecordItems(m_state, *m_document, records, block);
        }
        records.moveNext();
    }
}

void ReportBuilder::queryLoop()
{
    const bool nodeReport = isNodeReport(m_p.kind);
    m_state.queryCount = nodeReport ? static_cast<qint32>(m_state.nodes.size()) : 1;
    m_state.contentsTable = CellArray(10, m_state.queryCount + 1);
    for (m_state.queryIndex = 1; m_state.queryIndex <= m_state.queryCount; ++m_state.queryIndex) {
        const QString of = counter(m_state.queryIndex) + QStringLiteral(" of ") + counter(m_state.queryCount);
        m_progress.statusLabel(of);
        m_progress.statusBar(QStringLiteral("Making ") + of);
        m_progress.processEvents();
        if (!openPassRecords())
            throw StoppedAfterMessage{};
        fillHeaderRow(m_state, m_open.records.get());
        if (!readsRecords(m_p.kind)) {
            rawOrStructurePass();
            continue;
        }
        if (nodeReport)
            addNodeHeading(m_state, *m_document);
        if (m_p.tableOfContents && m_p.kind != ReportKind::SeveralNodes)
            m_state.contentsTable = CellArray(10, m_open.records->recordCount() + 1);
        recordLoop();
        m_open.records->close();
        m_open.records.reset();
    }
}

bool ReportBuilder::run()
{
    bool ok = false;
    const qint32 startPage = [this] {
        bool numeric = false;
        const qint32 page = m_p.startPageNo.trimmed().toInt(&numeric);
        return numeric ? std::max(1, page) : 1;
    }();
    NewPrintJob();
    m_document = &PrintDocument();
    m_document->holdSourceFile(m_p.databaseFile);
    m_document->setPageNumber(startPage);
    m_document->setLinebreakFactor(m_p.linebreakFactor);

    if (m_p.studies.isEmpty() && needsSelection(m_p.kind)) {
        ui::msgBox(byLanguage(m_p.dialogLanguage, QStringLiteral("Please Select an Item!"),
                              QStringLiteral("Bitte einen Eintrag auswählen!")));
        return false;
    }
    try {
        if (prepare()) {
            m_progress.statusLabel(QStringLiteral("Report"));
            m_progress.statusBar(byLanguage(m_p.dialogLanguage, QStringLiteral("Creating Report"),
                                            QStringLiteral("Report erstellen")));
            setUpPageFrame(*m_document, m_state);
            queryLoop();
            if (m_p.showCardsAppendix)
                addShowCardAppendix(m_state, *m_document);
            if (m_p.tableOfContents)
                addContentsTable(m_state, *m_document);
            ok = true;
        }
    } catch (const StoppedAfterMessage&) {
        ok = false;
    } catch (const ui::RuntimeError& e) {
        if (e.number() != kReportAbort)
            ShowErrorBox(QStringLiteral("CreateReport.frmReport"), e.number(), e.description());
        ok = false;
    } catch (const dao::DaoError& e) {
        // What the layer says plainly (a function the database engine does
        // not run, a table sorted by a collation it does not know) is said
        // as it is: the codebook cannot be read so.
        ShowErrorBox(QStringLiteral("CreateReport.frmReport"), e);
        ok = false;
    } catch (const std::bad_alloc&) {
        m_progress.outOfMemory();
        ok = false;
    }
    m_open.release();
    m_progress.statusBar(QString());
    return ok;
}

} // namespace

bool CreateReport(const ReportParameters& parameters, ReportProgress& progress, std::shared_ptr<dao::Database> codebook)
{
    ReportBuilder builder(parameters, progress, std::move(codebook));
    return builder.run();
}

bool CreateReport(const ReportParameters& parameters)
{
    ReportProgress quiet;
    return CreateReport(parameters, quiet);
}

} // namespace vty::printctl
