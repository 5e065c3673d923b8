#pragma once
// A generated sample of its own per test, analysed through AnalysisRunner
// without a window: the codebook opened read-only, the survey data read
// through a session of the test, the column cache where a test asks for it.
#include "dao.h"
#include "readsession.h"
#include "run/analysisrun.h"
#include "samplegenerator.h"
#include "testenv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace vty::analysis::runtests {

class Sample {
public:
    // Two studies of 300 cases unless `options` say otherwise (their folder
    // is the test's scratch folder `name`).
    explicit Sample(const QString& name, samplegen::SampleOptions options = defaults())
    {
        options.outDir = vty::test::scratchDir(name);
        m_files = samplegen::generateSample(options);
        m_db = dao::DBEngine::instance().openDatabase(m_files.codebook, false, true);
        m_catalog.emplace(m_db, QStringList{QStringLiteral("Study")});
    }
    ~Sample()
    {
        m_session.reset();
        m_db->close();
    }
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;

    static samplegen::SampleOptions defaults()
    {
        samplegen::SampleOptions options;
        options.studies = 2;
        options.cases = 300;
        return options;
    }

    // Runs a statement on a file of the sample directly (before the run
    // opens its session).
    static void sql(const QString& file, const QString& statement)
    {
        sqlite3* raw = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &raw);
        dao::registerJetSql(raw);
        char* error = nullptr;
        if (sqlite3_exec(raw, statement.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << error;
        sqlite3_free(error);
        sqlite3_close(raw);
    }
    // Changes the codebook directly.
    void sql(const QString& statement) const { sql(m_files.codebook, statement); }

    // `columns`: the column cache the runs use; none reads through the queries.
    AnalysisRunner runner(services::OptionsRecord options = {}, std::optional<ColumnCache> columns = std::nullopt)
    {
        return AnalysisRunner(context(std::move(options), std::move(columns)));
    }
    AnalysisRunner::Context context(services::OptionsRecord options = {}, std::optional<ColumnCache> columns = std::nullopt)
    {
        options.DataPath = m_files.dataFolder;
        options.Descriptives = 126;
        options.DescriptivesDigits = QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;");
        AnalysisRunner::Context c;
        c.catalog = &*m_catalog;
        c.session = [this]() -> dao::ReadSession& { return session(); };
        c.columns = std::move(columns);
        c.options = options;
        c.codebookFolder = QFileInfo(m_files.codebook).absolutePath();
        c.exists = [](const QString& f) { return QFileInfo(f).isFile(); };
        c.locale = QLocale::c();
        c.askMissingValues = [this](QString& missing, AnalysisMemory&) {
            ++askedForMissing;
            missing = QStringLiteral("lowest thru 40");
        };
        return c;
    }

    dao::ReadSession& session()
    {
        if (!m_session)
            m_session = dao::ReadSession::open(m_files.codebook);
        return *m_session;
    }
    // A new session for the next run (one that sees the data as they are now).
    void closeSession() { m_session.reset(); }

    PassSelection pass(const QString& study, const QString& variable, const QString& second = {}) const
    {
        PassSelection p;
        const auto v = m_catalog->variable(study, variable).value();
        p.study = study;
        p.variable = v.name;
        p.column = {v.table, v.field};
        p.missing = v.missing;
        if (!second.isEmpty()) {
            const auto s = m_catalog->variable(study, second).value();
            p.variable2 = s.name;
            p.column2 = {s.table, s.field};
            p.missing2 = s.missing;
        }
        return p;
    }

    const samplegen::SampleFiles& files() const { return m_files; }
    int askedForMissing = 0;

private:
    samplegen::SampleFiles m_files;
    std::shared_ptr<dao::Database> m_db;
    std::optional<CodebookCatalog> m_catalog;
    std::unique_ptr<dao::ReadSession> m_session;
};

inline RunRequest request(AnalysisKind kind, const PassSelection& pass, int weightCode = 1)
{
    RunRequest r;
    r.kind = kind;
    r.passes = {pass};
    r.weightCode = weightCode;
    r.windowMissing = pass.missing;
    return r;
}

} // namespace vty::analysis::runtests
