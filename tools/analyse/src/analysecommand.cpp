/*
 * Turns command line arguments into one analysis of a codebook and its grid into tab-separated
 * text. Parsing works on the arguments alone; programEnvironment then sets the language of the
 * whole process and reads the user's options, so it belongs before the run. The run checks the
 * codebook, looks up studies and variables, builds one pass per study and hands the request to the
 * AnalysisRunner. Problems on the way are thrown and become error text with exit code 1 in one
 * place, Command::run().
 */
#include "analysecommand.h"

#include "codebookfile.h"
#include "codebooksession.h"
#include "dao.h"
#include "dboptions.h"
#include "fileidentity.h"
#include "jetfiles.h"
#include "messagelanguage.h"
#include "programinfo.h"
#include "queries/codebookcatalog.h"
#include "queries/datalinks.h"
#include "queries/passlookups.h"
#include "readsession.h"
#include "registryoptions.h"
#include "results/resulttitle.h"
#include "run/analysisrun.h"
#include "texttable.h"

#include <QFileInfo>

namespace vty::analysetool {

using analysis::AnalysisKind;

namespace {

// The order must be that of the AnalysisKind enumerators, because kind() casts the index in this
// list. The parser accepts the same names for --kind.
const QStringList kKinds = {QStringLiteral("frequency"), QStringLiteral("crosstab"), QStringLiteral("descriptives"),
                            QStringLiteral("comparison")};

// The table suffixes of the codebook's study trees, read from its options
// table as the program reads it.
QStringList studyTables(dao::Database& db)
{
    const services::DatabaseOptionsResult options = services::readDatabaseOptions(db);
    QStringList tables;
    for (const services::ViewRow& view : options.views.rows())
        if (view.isStudyTree())
            tables << view.table;
    return tables;
}

// Carries a finished message from any depth of analyse() to run(). It is a type apart from
// DaoError, whose number decides whether its text is printed.
struct Failure {
    QString message;
};

// One run of the tool. It keeps references to command and environment, so both must outlive it.
// The catalog and the lookups stay empty until analyse() has opened and checked the codebook;
// variable(), study(), groupName() and pass() dereference them and may be called only after that.
class Command {
public:
    Command(const AnalyseCommand& c, const AnalyseEnvironment& e) : m_c(c), m_env(e) {}

    AnalyseResult run()
    {
        AnalyseResult result;
        try {
            // Assigned only when analyse() returns, so after an exception the output is still
            // empty and no partial grid gets out.
            result = analyse();
        } catch (const Failure& f) {
            result.exitCode = 1;
            // A message written for a box keeps its lines, one line ending.
            result.errors += QString(f.message).replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed() + QLatin1Char('\n');
        } catch (const dao::DaoError& e) {
            // Set for a cancelled open too, although that adds no text here.
            result.exitCode = 1;
            // An open that ended as cancelled (a file refused as no
            // codebook) was told as a box already, as the program tells it.
            // What the layer says is said in its words alone, never with
            // the engine's number.
            if (e.number() != services::kConversionCancelled)
                result.errors += e.description() + QLatin1Char('\n');
        }
        return result;
    }

private:
    QString text(const QString& german) const { return engines::lookUp(m_env.getText, german); }

    AnalysisKind kind() const
    {
        // Without --kind, --studies wins over --by: given both, the run is a comparison and --by
        // has no effect.
        if (m_c.kind.isEmpty())
            return !m_c.studies.isEmpty() ? AnalysisKind::Comparison : !m_c.by.isEmpty() ? AnalysisKind::Crosstab : AnalysisKind::Frequency;
        // A name not in the list would give -1; parseAnalyseCommand lets only listed names
        // through.
        return static_cast<AnalysisKind>(kKinds.indexOf(m_c.kind));
    }

    analysis::VariableRecord variable(const QString& study, const QString& name) const
    {
        const std::optional<analysis::VariableRecord> v = m_lookups->variable(study, name);
        if (!v)
            throw Failure{name + QLatin1Char(' ') + text(QStringLiteral("nicht gefunden"))};
        return *v;
    }

    // Studies of a comparison may share a group, so each name is read from the catalog once and
    // then kept by its number.
    QString groupName(qint64 group) const
    {
        const auto known = m_groupNames.constFind(group);
        if (known != m_groupNames.constEnd())
            return *known;
        return m_groupNames[group] = m_catalog->groupName(group, m_env.options.EnglishLanguage);
    }

    // Builds one study's share of the request. Variable names, columns and missing values come
    // from the codebook's records, not from the command line, so the names have the codebook's
    // spelling. An unknown variable or part throws a Failure and ends the whole run.
    analysis::PassSelection pass(const analysis::StudyRecord& study, AnalysisKind k) const
    {
        const analysis::VariableRecord v = variable(study.number, m_c.variable);
        analysis::PassSelection p;
        p.study = study.number;
        p.variable = v.name;
        p.column = {v.table, v.field};
        p.missing = v.missing;
        // The other kinds drop --by without looking it up, so a wrong name there raises no error.
        if (!m_c.by.isEmpty() && (k == AnalysisKind::Crosstab || k == AnalysisKind::Descriptives)) {
            const analysis::VariableRecord second = variable(study.number, m_c.by);
            p.variable2 = second.name;
            p.column2 = {second.table, second.field};
            p.missing2 = second.missing;
        }
        p.weight = m_c.weight;
        if (m_c.part) {
            p.filter.kind = analysis::FilterChoice::Kind::Part;
            p.filter.part = m_c.part;
            bool found = false;
            for (const analysis::PartRecord& part : m_catalog->parts(study.number))
                if (part.id == *m_c.part) {
                    p.filter.partName = part.nameIn(m_env.options.EnglishLanguage);
                    // A selection variable REGION with the criterion 2 gives "REGION = 2"; a value
                    // that is absent counts as empty text.
                    p.filter.text = part.selectionVariable.value_or(QString()) + QStringLiteral(" = ") + part.criterion.value_or(QString());
                    found = true;
                }
            // Parts are looked up by study, so in a comparison every study must have a part with
            // this id.
            if (!found)
                throw Failure{QStringLiteral("%1 %2").arg(*m_c.part).arg(text(QStringLiteral("nicht gefunden")))};
        } else if (!m_c.filter.isEmpty()) {
            p.filter.kind = analysis::FilterChoice::Kind::User;
            p.filter.text = m_c.filter;
        }
        // Comes after weight and filter are set, because the header copies both from the pass.
        if (k == AnalysisKind::Comparison) {
            analysis::HeaderInput header;
            header.study = study.number;
            header.variable = v.name;
            header.year = study.yearText();
            header.group = v.group ? groupName(*v.group) : QString();
            header.weight = p.weight;
            header.filterKind = static_cast<int>(p.filter.kind);
            header.partName = p.filter.partName;
            header.filterText = p.filter.text;
            const services::OptionsRecord& o = m_env.options;
            p.header = analysis::comparisonHeader(
                header, {o.HeaderStudy, o.HeaderVar, o.HeaderYear, o.HeaderGroup, o.HeaderAddWeight, o.HeaderAddFilter}, m_env.getText);
        }
        return p;
    }

    analysis::StudyRecord study(const QString& number) const
    {
        const std::optional<analysis::StudyRecord> s = m_lookups->study(number);
        if (!s)
            throw Failure{number + QLatin1Char(' ') + text(QStringLiteral("nicht gefunden"))};
        return *s;
    }

    AnalyseResult analyse()
    {
        const ui::Language language = m_env.uiLanguage;
        // A name that leads to what cannot be read as a codebook is said as
        // what it leads to, a database that is none as that, a codebook
        // that holds a table the programs read as what may never end (a
        // view of its own, a stored query) as that, and a missing study
        // table as the report's reader says it: the checks every program
        // makes.
        if (const std::optional<QString> problem = codebookdb::codebookFileProblem(m_c.codebook, language))
            throw Failure{*problem};
        std::shared_ptr<dao::Database> db;
        try {
            db = dao::DBEngine::instance().openDatabase(m_c.codebook, false, true);
        } catch (const dao::DaoError& e) {
            if (const std::optional<QString> plain = codebookdb::plainFailure(e))
                throw Failure{*plain};
            // Rethrown as it is, so that run() still sees the number and can tell a cancelled open
            // from other errors.
            throw;
        }
        if (!codebookdb::isCodebook(*db))
            throw Failure{codebookdb::notACodebookText(m_c.codebook, language)};
        if (const std::optional<QString> problem = codebookdb::codebookObjectProblem(*db, m_c.codebook, language))
            throw Failure{*problem};
        // The file judged is the file read, to the end of the run: a copy
        // another program renames over it meanwhile is not read.
        db->keepTheFileOpen();
        const QStringList tables = studyTables(*db);
        // Checked before the catalog is built: for a suffix X among the study trees, the table
        // tkey_X must exist.
        for (const QString& table : tables)
            if (!codebookdb::existingObjectName(*db, QStringLiteral("tkey_") + table))
                throw Failure{codebookdb::missingTableText(QStringLiteral("tkey_") + table, db->name())};
        m_catalog.emplace(db, tables);
        // A comparison looks up the same names in each of its studies: they
        // are read once for all of them.
        m_lookups.emplace(*m_catalog, m_c.studies.size() > 1);
        const AnalysisKind k = kind();
        // Looked up for every kind, so --study must exist even when a comparison does not include
        // it.
        const analysis::StudyRecord first = study(m_c.study);

        analysis::RunRequest request;
        request.kind = k;
        // --study is not added to the list: with --study A --studies B,C only B and C are
        // compared. A comparison without --studies has the one study, and other kinds ignore
        // --studies. The list has at least one entry either way, which the calls of passes.front()
        // below rely on.
        const QStringList studies = k == AnalysisKind::Comparison && !m_c.studies.isEmpty() ? m_c.studies : QStringList{first.number};
        for (const QString& number : studies)
            request.passes.push_back(pass(study(number), k));
        // Reached when --kind crosstab is given without --by, since pass() then leaves the second
        // column empty.
        if (k == AnalysisKind::Crosstab && request.passes.front().column2.field.isEmpty())
            throw Failure{text(QStringLiteral("Bitte eine zweite Variable auswählen"))};
        if (k == AnalysisKind::Crosstab && request.passes.front().variable2.compare(request.passes.front().variable, Qt::CaseInsensitive) == 0)
            throw Failure{text(QStringLiteral("Doppelte Variablen"))};
        // The weight option the window would show for this weight.
        if (!m_c.weight.isEmpty())
            request.weightCode = m_c.weight.compare(first.weightRE, Qt::CaseInsensitive) == 0   ? 2
                : m_c.weight.compare(first.weightHH, Qt::CaseInsensitive) == 0                    ? 3
                                                                                                  : 4;
        request.grouped = k == AnalysisKind::Descriptives && !m_c.by.isEmpty();
        // The first pass speaks for the whole request, here and for the group header.
        request.windowMissing = request.passes.front().missing;
        if (request.grouped)
            request.groupHeader = request.passes.front().variable2;

        // Declared before the context, whose lambda refers to it, so it outlives the runner. It is
        // opened at the first call and the same session is returned from then on; a run that fails
        // before reading data opens none.
        std::unique_ptr<dao::ReadSession> session;
        analysis::AnalysisRunner::Context context;
        context.catalog = &*m_catalog;
        // The survey data are read through the codebook's one open: the
        // session reads the file the run judged.
        context.session = [&session, db]() -> dao::ReadSession& {
            if (!session)
                session = dao::ReadSession::on(*db);
            return *session;
        };
        if (m_env.columnCache)
            context.columns.emplace(m_env.columnCacheFolder);
        context.options = m_env.options;
        context.codebookFolder = files::folderOf(db->name());
        context.exists = [](const QString& file) { return QFileInfo(file).isFile(); };
        context.getText = m_env.getText;
        context.locale = m_env.locale;
        context.uiLanguage = m_env.uiLanguage;
        // New for each run, so nothing is carried over from an earlier analysis.
        analysis::AnalysisMemory memory;
        const analysis::RunOutcome outcome = analysis::AnalysisRunner(context).run(request, memory);

        AnalyseResult result;
        for (const engines::EngineMessage& m : outcome.messages)
            result.errors += m.text + QLatin1Char('\n');
        if (outcome.errorNumber)
            result.errors += outcome.errorText + QLatin1Char('\n');
        // The messages are already collected above, so they are returned with exit code 1 as well;
        // the output stays empty.
        if (outcome.end != analysis::RunOutcome::End::Computed || !outcome.result) {
            result.exitCode = 1;
            return result;
        }
        // Standard error names the survey data read; standard output keeps the grid alone.
        const QString notice = analysis::dataFilesNotice(outcome.result->dataFiles, m_env.getText);
        if (!notice.isEmpty())
            result.errors += notice + QLatin1Char('\n');
        const engines::ResultGrid& grid = outcome.result->grid;
        for (int r = 0; r < grid.rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid.cols(); ++c) {
                QString cell = grid.text(r, c);
                // A tab or line break inside a cell would shift the columns or split the row, so
                // each becomes one space.
                cell.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
                cells << cell;
            }
            result.output += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        return result;
    }

    const AnalyseCommand& m_c;
    const AnalyseEnvironment& m_env;
    std::optional<analysis::CodebookCatalog> m_catalog;
    // Declared after the catalog it is built on, so it is destroyed first. Mutable, as is the map
    // of group names, because the const helpers work through it.
    mutable std::optional<analysis::PassLookups> m_lookups;
    mutable QHash<qint64, QString> m_groupNames;
};

} // namespace

QString analyseUsage()
{
    return QStringLiteral("usage: vty-analyse CODEBOOK --study NO --variable NAME [--by NAME] [--weight FIELD] [--part N] "
                          "[--filter TEXT] [--kind frequency|crosstab|descriptives|comparison] [--studies NO,NO,...] [--lang de|en]");
}

// Reads the arguments from left to right and stops at the first that does not fit. An option given
// twice keeps its last value, while a second codebook is an error. The checks that need the whole
// command follow after the loop.
std::variant<AnalyseCommand, QString> parseAnalyseCommand(const QStringList& arguments)
{
    AnalyseCommand command;
    // An option added here needs a branch below too; without one its value would be skipped
    // without a word.
    const QStringList valued = {QStringLiteral("--study"), QStringLiteral("--variable"), QStringLiteral("--by"),
                                QStringLiteral("--weight"), QStringLiteral("--part"), QStringLiteral("--filter"),
                                QStringLiteral("--kind"), QStringLiteral("--studies"), QStringLiteral("--lang")};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Returns before the required arguments are checked, so --help works alone. An error
        // further left is still reported first.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            command.help = true;
            return command;
        }
        // Only two dashes mark an option: "-x" is taken as the codebook's name.
        if (!a.startsWith(QLatin1String("--"))) {
            if (!command.codebook.isEmpty())
                return QStringLiteral("one codebook only (also %1)").arg(a);
            command.codebook = a;
            continue;
        }
        if (!valued.contains(a))
            return QStringLiteral("unknown option %1").arg(a);
        if (i + 1 >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(a);
        // Taken as it stands, even if it begins with dashes: after --filter, "--help" is the
        // filter text.
        const QString value = arguments.at(++i);
        if (a == QLatin1String("--study"))
            command.study = value;
        else if (a == QLatin1String("--variable"))
            command.variable = value;
        else if (a == QLatin1String("--by"))
            command.by = value;
        else if (a == QLatin1String("--weight"))
            command.weight = value;
        else if (a == QLatin1String("--filter"))
            command.filter = value;
        else if (a == QLatin1String("--kind"))
            command.kind = value;
        else if (a == QLatin1String("--lang"))
            command.lang = value;
        else if (a == QLatin1String("--studies"))
            command.studies = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a == QLatin1String("--part")) {
            bool ok = false;
            // Text that is no number, or one beyond 64 bits, clears ok.
            command.part = value.toLongLong(&ok);
            if (!ok)
                return QStringLiteral("--part needs a whole number");
        }
    }
    if (command.codebook.isEmpty() || command.study.isEmpty() || command.variable.isEmpty())
        return analyseUsage();
    if (!command.kind.isEmpty() && !kKinds.contains(command.kind))
        return QStringLiteral("--kind is one of %1").arg(kKinds.join(QLatin1Char('|')));
    if (command.lang != QLatin1String("de") && command.lang != QLatin1String("en"))
        return QStringLiteral("--lang is de or en");
    // The part is optional, so part 0 counts as given, while an empty --filter counts as none.
    if (command.part && !command.filter.isEmpty())
        return QStringLiteral("--part and --filter exclude each other");
    return command;
}

AnalyseEnvironment programEnvironment(const QString& lang)
{
    AnalyseEnvironment environment;
    environment.uiLanguage = lang == QLatin1String("en") ? ui::Language::English : ui::Language::German;
    // The language asked is the interface language of the process, as the
    // program's is: every message from here on speaks it, those of the
    // layers below the analysis too (a Jet file taken over or refused).
    services::session().setLanguage(environment.uiLanguage);
    // The language is captured by value, because the function outlives this local environment.
    ui::setMessageLanguage([language = environment.uiLanguage] { return language; });
    if (environment.uiLanguage == ui::Language::English) {
        // German needs no table: getText stays empty and the German texts serve as they are. The
        // table has to know its database before it is loaded.
        services::CText& table = services::CTextObject();
        table.setDatabaseName(services::systemTextsPath());
        table.LoadTextTable();
        environment.getText = [](const QString& german) { return services::GetText(german); };
    }
    // Only the options come from the registry; the column cache stays on with its default folder,
    // and the locale is Qt's default one.
    services::RegistryOptionStore store;
    services::ReadOptionsFromRegistry(store, environment.options);
    return environment;
}

AnalyseResult runAnalyseCommand(const AnalyseCommand& command, const AnalyseEnvironment& environment)
{
    return Command(command, environment).run();
}

} // namespace vty::analysetool
