#include "analysisrun.h"

#include "codebookfile.h"
#include "dao.h"
#include "filebeingwritten.h"
#include "kindcounts.h"
#include "passpreparation.h"
#include "passsources.h"
#include "runstate.h"

#include <algorithm>

namespace vty::analysis {

using engines::EngineStatus;

namespace {

// One run: its passes one after the other, each prepared
// (`PassPreparation`), read (`PassReader`) and counted for its kind
// (`KindCounts`); a comparison gathers its passes into one table.
class Run {
public:
    Run(const AnalysisRunner::Context& c, const RunRequest& r, AnalysisMemory& m) : m_s(c, r, m), m_c(c), m_r(r), m_memory(m) {}

    RunOutcome go()
    {
        try {
            if (m_r.kind == AnalysisKind::Comparison) {
                if (!startComparison())
                    return m_s.out;
            }
            for (const PassSelection& pass : m_r.passes)
                if (!runPass(pass))
                    return m_s.out;
            if (m_r.kind == AnalysisKind::Comparison && m_s.out.result) {
                m_memory.key = AnalysisRunner::comparisonSignature(m_r.passes);
                finishComparison();
            }
            if (m_s.out.end == RunOutcome::End::Computed)
                m_s.out.writeTitle = true;
            if (m_s.out.result)
                m_s.out.result->dataFiles = m_s.dataFiles;
        } catch (const dao::DaoError& e) {
            m_s.out = {};
            m_s.out.end = RunOutcome::End::Stopped;
            m_s.out.clearGrid = true;
            m_s.out.toSelection = true;
            if (e.number() == dao::err::CannotLock) {
                // A read waited for another program's lock on a file as long
                // as a read may: that program is writing the file.
                m_s.message(services::fileBeingWrittenText(m_c.getText, e.info().file));
            } else if (const std::optional<QString> plain = codebookdb::plainFailure(e)) {
                // What the layer says plainly is said in its words alone: a
                // data file that holds a survey data table as a view of its
                // own (which may never end), a data file whose path is too
                // long to be opened, a table sorted by a collation the
                // program lacks.
                m_s.message(*plain);
            } else if (e.number() != dao::err::Cancelled) {
                // The user's own Cancel in the progress window says nothing.
                m_s.out.errorNumber = e.number();
                m_s.out.errorText = e.description();
            }
            m_memory.key.clear();
        }
        return m_s.out;
    }

private:
    bool startComparison()
    {
        if (!m_memory.userMissing && AnalysisRunner::comparisonSignature(m_r.passes) == m_memory.key) {
            m_s.out.end = RunOutcome::End::Unchanged;
            return false;
        }
        const engines::ComparisonOptions options{m_c.options.HeaderValFirst, m_c.options.HeaderValAddVar, m_c.options.CommaInPercent};
        if (!m_memory.userMissing || !m_memory.comparison) {
            m_memory.comparison.emplace(m_c.locale, options, m_c.getText);
            m_memory.comparison->reset();
        } else {
            m_memory.comparison->clearCounts();
        }
        return true;
    }

    void finishComparison()
    {
        const engines::ComparisonTable& table = *m_memory.comparison;
        AnalysisResult& result = *m_s.out.result;
        result.grid = table.grid();
        result.grid.tag = kindWord(AnalysisKind::Comparison);
        if (m_c.options.AutoColWidth)
            fitLabelColumn(result.grid);
        result.comparison = table.numbers();
        result.comparisonPercent = table.percentGrid();
        result.comparisonAbsolute = table.absoluteGrid();
    }

    // The value labels of a comparison read whole, as a frequency table's
    // do: their column is as wide as its widest text, the header with a margin.
    void fitLabelColumn(engines::ResultGrid& grid) const
    {
        int widest = grid.colWidth(1);
        for (int r = 0; r < grid.rows(); ++r)
            widest = std::max(widest, m_c.metrics.twips(grid.text(r, 1), r == 0 ? 50.0 : 0.0));
        grid.setColWidth(1, widest);
    }

    void letEventsRun() const
    {
        if (m_c.letEventsRun)
            m_c.letEventsRun();
    }

    // Whether the result on show stands for the pass: nothing when the pass
    // is to be computed, else whether the run goes on.
    std::optional<bool> unchanged(const PassSelection& p, const PreparedPass& prepared, QString& windowMissing)
    {
        const bool descriptives = m_r.kind == AnalysisKind::Descriptives;
        if (descriptives && m_memory.key != prepared.key && m_c.options.AskMissing && m_c.askMissingValues) {
            m_c.askMissingValues(windowMissing, m_memory);
            m_s.out.windowMissing = windowMissing;
        }
        letEventsRun();
        if (descriptives && m_memory.key == prepared.key && m_memory.weightCode == m_r.weightCode) {
            m_s.out.end = RunOutcome::End::Unchanged;
            return false;
        }
        const bool recompute = m_r.kind == AnalysisKind::Comparison || m_memory.key != prepared.key
            || (!p.column2.field.isEmpty() && m_memory.includeMissingXTab != m_c.options.IncludeMissingXTab)
            || m_memory.weightCode != m_r.weightCode;
        if (recompute)
            return std::nullopt;
        m_s.out.end = RunOutcome::End::Unchanged;
        m_s.out.writeTitle = true;
        return true;
    }

    bool runPass(const PassSelection& p)
    {
        auto prepared = PassPreparation(m_s).prepare(p);
        if (!prepared)
            return false;
        QString windowMissing = m_r.windowMissing;
        if (const std::optional<bool> goOn = unchanged(p, *prepared, windowMissing))
            return *goOn;
        m_memory.weightCode = m_r.weightCode;
        m_memory.includeMissingXTab = m_c.options.IncludeMissingXTab;
        if (!m_memory.key.isEmpty())
            m_memory.userMissing = false;
        letEventsRun();

        if (!m_s.out.result)
            m_s.out.result.emplace();
        m_s.out.result->kind = m_r.kind;
        EngineStatus status = compute(p, *prepared, windowMissing);
        // A damaged cached column is read again from the data file, and
        // when that fails too the pass reads through its statement.
        for (bool again = false; m_s.columnsDamaged; again = true) {
            m_s.columnsDamaged = false;
            PassSources(m_s).chooseSource(*prepared, !again);
            status = compute(p, *prepared, windowMissing);
        }
        if (status == EngineStatus::Failed) {
            // The engine could not read an input (the variable's missing
            // values): its message says why, and nothing of it is a result.
            m_s.stop(true, true);
            m_s.out.end = RunOutcome::End::Failed;
            m_memory.key.clear();
            return false;
        }
        if (status == EngineStatus::Aborted) {
            // Stopped by the user: a table the engine left half done is no
            // result, and what it said of it is not said; the window keeps
            // what it showed, and the next run computes anew.
            m_s.stop(false, false);
            m_s.out.messages.clear();
            m_memory.key.clear();
            return false;
        }
        m_s.out.end = RunOutcome::End::Computed;
        // The key is kept only once the data have been read.
        m_memory.key = prepared->key;
        m_memory.userMissing = false;
        return true;
    }

    EngineStatus compute(const PassSelection& p, const PreparedPass& prepared, QString& windowMissing)
    {
        KindCounts counts(m_s);
        switch (m_r.kind) {
        case AnalysisKind::Frequency:
            return counts.frequency(p, prepared);
        case AnalysisKind::Crosstab:
            return counts.crosstab(p, prepared);
        case AnalysisKind::Descriptives:
            if (m_c.options.IncludeMissingDesc) {
                windowMissing.clear();
                m_s.out.windowMissing = windowMissing;
            }
            return counts.describe(prepared, windowMissing);
        case AnalysisKind::Comparison:
            return counts.compare(p, prepared);
        }
        return EngineStatus::Complete;
    }

    RunState m_s;
    const AnalysisRunner::Context& m_c;
    const RunRequest& m_r;
    AnalysisMemory& m_memory;
};

} // namespace

AnalysisRunner::AnalysisRunner(Context context) : m_c(std::move(context)) {}

RunOutcome AnalysisRunner::run(const RunRequest& request, AnalysisMemory& memory) const
{
    return Run(m_c, request, memory).go();
}

QString AnalysisRunner::comparisonSignature(const std::vector<PassSelection>& passes)
{
    QString signature = QStringLiteral("TREND");
    for (const PassSelection& p : passes)
        for (const QString& part : {p.study, p.variable, p.weight, p.filter.text})
            signature += QString::number(part.size()) + QLatin1Char(':') + part;
    return signature;
}

} // namespace vty::analysis
