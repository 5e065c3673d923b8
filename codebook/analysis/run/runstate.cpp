/*
 * Holds what the passes of one run share and gives them the means to report, stop and yield.
 * Passes add messages and data files here as they go; stop() ends the run by marking the outcome
 * and dropping its result, while goOn() is asked between stretches of work.
 */
#include "runstate.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace vty::analysis {

RunState::RunState(const AnalysisRunner::Context& context, const RunRequest& request, AnalysisMemory& kept)
    : c(context), r(request), memory(kept), lookups(*context.catalog, request.passes.size() > 1)
{
    // The hash sits behind a shared pointer, so copies of this function share one set of answers.
    // A file found absent is remembered as absent too.
    exists = [asked = context.exists, known = std::make_shared<QHash<QString, bool>>()](const QString& file) {
        if (const auto it = known->constFind(file); it != known->constEnd())
            return *it;
        return known->insert(file, asked(file)).value();
    };
}

QString RunState::getText(const QString& german) const { return engines::lookUp(c.getText, german); }

void RunState::message(const QString& text) { out.messages.push_back({QString(), text}); }

void RunState::appendMessages(const std::vector<engines::EngineMessage>& messages)
{
    // Each message is compared with the growing list, so a duplicate within the same batch is
    // dropped too. Text and title must both match.
    for (const engines::EngineMessage& m : messages)
        if (std::none_of(out.messages.begin(), out.messages.end(),
                         [&m](const engines::EngineMessage& known) { return known.text == m.text && known.title == m.title; }))
            out.messages.push_back(m);
}

void RunState::stop(bool toSelection, bool clearGrid)
{
    out.end = RunOutcome::End::Stopped;
    out.toSelection = toSelection;
    out.clearGrid = clearGrid;
    // The messages stay, only the result goes: nothing may dereference out.result after this.
    out.result.reset();
}

dao::ReadSession& RunState::session() const { return c.session(); }

bool RunState::goOn() const
{
    // Events run first, so a cancel made during them already counts in the answer below.
    if (c.letEventsRun)
        c.letEventsRun();
    return !engines::aborted(c.abort);
}

} // namespace vty::analysis
