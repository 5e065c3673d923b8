#pragma once
// The standard error box of the tree edits: the error number, a line break
// and the description; Abort, Retry and Ignore; title GetText("Fehler").

#include <QString>
#include <exception>
#include <functional>

namespace vty::tree {

struct EditContext;

struct CaughtError {
    int number = 0;
    QString description;
};

// The number and text of an exception of the database layer, a run-time
// error or anything else.
CaughtError describeError(std::exception_ptr error);

enum class ErrorChoice { Abort, Retry, Ignore };

ErrorChoice showErrorBox(const EditContext& context, const CaughtError& error);

enum class StepResult { Done, Aborted, Ignored };

// Runs one step; on an error shows the box. Retry runs ‹beforeRetry› (which
// undoes what the failed attempt wrote) and then the step again.
StepResult runStep(const EditContext& context, const std::function<void()>& step,
                   const std::function<void()>& beforeRetry = {});

} // namespace vty::tree
