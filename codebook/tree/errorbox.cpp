/*
 * Runs an edit step and, when it throws, lets the user choose between trying again, ignoring the
 * error and giving up. runStep catches the exception, describeError reduces it to a number and a
 * text, and showErrorBox turns the button pressed into the choice that steers the loop.
 */
#include "errorbox.h"

#include "daoerror.h"
#include "editcontext.h"
#include "messagebox.h"
#include "runtimeerror.h"

namespace vty::tree {

CaughtError describeError(std::exception_ptr error)
{
    try {
        // Rethrowing lets the handlers sort the error by type. Those whose errors carry their own
        // number come first; the rest get InvalidCall.
        std::rethrow_exception(error);
    } catch (const dao::DaoError& e) {
        return {e.number(), e.description()};
    } catch (const ui::RuntimeError& e) {
        return {e.number(), e.description()};
    } catch (const std::exception& e) {
        return {ui::err::InvalidCall, QString::fromUtf8(e.what())};
    } catch (...) {
        return {ui::err::InvalidCall, ui::standardErrorDescription(ui::err::InvalidCall)};
    }
}

ErrorChoice showErrorBox(const EditContext& context, const CaughtError& error)
{
    const QString text = QString::number(error.number) + QLatin1Char('\n') + error.description;
    switch (ui::msgBox(text, ui::vbAbortRetryIgnore, context.text(QStringLiteral("Fehler")))) {
    case ui::vbRetry:
        return ErrorChoice::Retry;
    case ui::vbIgnore:
        return ErrorChoice::Ignore;
    // Any answer but Retry and Ignore counts as Abort.
    default:
        return ErrorChoice::Abort;
    }
}

StepResult runStep(const EditContext& context, const std::function<void()>& step, const std::function<void()>& beforeRetry)
{
    for (;;) {
        try {
            step();
            return StepResult::Done;
        } catch (...) {
            const CaughtError error = describeError(std::current_exception());
            switch (showErrorBox(context, error)) {
            case ErrorChoice::Retry:
                // An exception from beforeRetry is not caught here: it leaves runStep.
                if (beforeRetry)
                    beforeRetry();
                continue;
            case ErrorChoice::Ignore:
                return StepResult::Ignored;
            case ErrorChoice::Abort:
                return StepResult::Aborted;
            }
        }
    }
}

} // namespace vty::tree
