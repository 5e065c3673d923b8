/*
 * Keeps a stack of procedure tags and turns failures into a log with a message box, or into a
 * choice of Abort, Retry or Ignore. ErrTag scopes feed the stack of the session's CErrHandler.
 * HandleFailure sorts an exception into an ended wait, a database error or another error; the last
 * two go through report, which writes the log before showing the box. Steps under runStep go
 * through chooseAfterFailure instead, which writes no log. Both chooseAfterFailure, when the work
 * is given up, and handleUncaughtFailure roll back open transactions.
 */
#include "errhandler.h"

#include "codebooksession.h"

#include "codebookfile.h"
#include "messagebox.h"
#include "daoerror.h"
#include "filebeingwritten.h"
#include "dbengine.h"
#include "language.h"
#include "mddatabase.h"
#include "programinfo.h"
#include "runtimeerror.h"
#include "waitcursor.h"
#include "texttable.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <new>
#include <optional>

namespace vty::services {


namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The date follows the default locale's short format, but the time is fixed to 24 hours with
// seconds, such as 09:05:00.
QString generalDate(const QDateTime& time)
{
    const QLocale locale;
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + time.time().toString(QStringLiteral("HH:mm:ss"));
}

// The log holds only the latest report: it is replaced as a whole.
void replaceFile(const QString& path, const QString& text)
{
    // An empty path means no log is written, so clearing Destination turns off the application
    // error log while the box still appears.
    if (path.isEmpty())
        return;
    QFile::remove(path);
    (void)vty::files::writeWholeFile(path, text.toUtf8()); // a log that cannot be written is passed over
}
} // namespace

// The environment is read once, here. The current directory in a later log is therefore the one at
// construction unless setEnvironment replaces it, whereas the clock is asked anew for each log
// text.
CErrHandler::CErrHandler()
    : m_destination(userFile(QStringLiteral("ERROR.LOG")))
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_formatDate(generalDate)
    , m_environment(programEnvironment())
{
}

void CErrHandler::Push(const QString& strProc)
{
    // The pointer rises even when the stack is full, so that each Pop still matches its Push. Slot
    // 0 stays empty: the first tag goes to slot 1, the hundredth to slot 100, and the tag of a
    // 101st nested call is counted but not stored.
    ++m_pointer;
    if (m_pointer <= kLimit)
        m_stack[static_cast<size_t>(m_pointer)] = strProc;
}

void CErrHandler::Pop()
{
    // Above the limit there is no stored tag to clear, only the count to lower. A Pop on an empty
    // stack leaves the pointer at 0.
    if (m_pointer >= 0 && m_pointer <= kLimit)
        m_stack[static_cast<size_t>(m_pointer)].clear();
    if (m_pointer > 0)
        --m_pointer;
}

QString CErrHandler::tagAt(int slot) const
{
    // Depth can run past the array, so currentTag relies on this check; more than 100 levels deep
    // it yields an empty tag.
    if (slot < 0 || slot >= kSlots)
        return {};
    return m_stack[static_cast<size_t>(slot)];
}

QString CErrHandler::currentTag() const { return tagAt(m_pointer); }

QString CErrHandler::databaseLogPath() const
{
    // Unlike Destination, an empty path here selects the default file rather than turning the log
    // off.
    return m_dbLogPath.isEmpty() ? userFile(QStringLiteral("Daojet.log")) : m_dbLogPath;
}

// Builds the whole log text, not just its head. It reads the title, number, line and tag stack
// from the members, so HandleError and HandleDBError must set theirs before asking for the text.
QString CErrHandler::logHeader(const QString& title, const QString& errorString, bool withNumberAndLine) const
{
    QString text;
    text += m_appTitle + title + kCrLf;
    text += QString(36, QLatin1Char('=')) + kCrLf;
    text += QStringLiteral("Current Time   : ") + m_formatDate(m_clock()) + kCrLf;
    text += QStringLiteral("Error String   : ") + errorString.left(255) + kCrLf;
    if (withNumberAndLine) {
        text += QStringLiteral("Error Number   : ") + QString::number(m_errorNumber) + kCrLf;
        text += QStringLiteral("Error Line     : ") + QString::number(m_errorLine) + kCrLf;
    }
    text += QStringLiteral("Error Procedure: ") + currentTag() + kCrLf;
    text += kCrLf;
    text += QStringLiteral("Procedure Stack") + kCrLf;
    text += QString(15, QLatin1Char('-')) + kCrLf;
    for (int slot = 0; slot < kSlots; ++slot) {
        const QString& tag = m_stack[static_cast<size_t>(slot)];
        // Two digits for the slot, then two blanks per level: the tag in slot 3 is written as
        // "03", six blanks and the tag, so the nesting shows as a staircase.
        if (!tag.isEmpty())
            text += QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')) + QString(2 * slot, QLatin1Char(' ')) + tag
                + kCrLf;
    }
    text += kCrLf;
    text += kCrLf;
    text += QStringLiteral("Additional Information") + kCrLf;
    text += QString(22, QLatin1Char('-')) + kCrLf;
    const Environment& env = m_environment;
    text += QStringLiteral("Current Directory: ") + env.currentDirectory + kCrLf;
    text += QStringLiteral("App Title: ") + env.appTitle + kCrLf;
    text += QStringLiteral("App CompanyName: ") + env.companyName + kCrLf;
    text += QStringLiteral("App Major: ") + QString::number(env.major) + kCrLf;
    text += QStringLiteral("App Minor: ") + QString::number(env.minor) + kCrLf;
    text += QStringLiteral("App Revision: ") + QString::number(env.revision) + kCrLf;
    text += QStringLiteral("App Path: ") + env.appPath + kCrLf;
    text += QStringLiteral("App ProductName: ") + env.productName + kCrLf;
    return text;
}

QString CErrHandler::errorLogText() const
{
    return logHeader(QStringLiteral(" Application Error Information"), m_errorDescription, true);
}

QString CErrHandler::databaseLogText(const QString& dbErrorText) const
{
    return logHeader(QStringLiteral(" Datenbankzugriffsfehler-Informationen"), dbErrorText, false);
}

QString CErrHandler::messageText(const QString& lastLine) const
{
    const QString line = m_errorLine != 0 ? QString::number(m_errorLine) : QStringLiteral("<unknown>");
    if (session().language() == ui::Language::German)
        return QStringLiteral("Folgender Fehler ist in der Prozedur: ") + kCrLf + currentTag()
            + QStringLiteral(" in Zeile  ") + line + QStringLiteral(" aufgetreten: ") + kCrLf + lastLine;
    return QStringLiteral("Error in Procedure: ") + kCrLf + currentTag() + QStringLiteral(" at Line  ") + line + kCrLf
        + lastLine;
}

void CErrHandler::report(const QString& logPath, const QString& logText, const QString& lastLine)
{
    bool cancel = false;
    // A directly connected receiver can set cancel through the reference. The report then ends
    // here: no log, no box and no AfterHandlerCalled.
    emit BeforeHandlerCalled(cancel);
    if (cancel)
        return;
    replaceFile(logPath, logText);
    if (m_displayMsgOnError) {
        vty::ui::beep();
        vty::ui::msgBox(messageText(lastLine), vty::ui::vbCritical, m_appTitle);
    }
    emit AfterHandlerCalled();
}

void CErrHandler::HandleError(int number, const QString& description, int line)
{
    vty::ui::MousePointer::setDefault();
    m_errorNumber = number;
    m_errorLine = line;
    m_errorDescription = description;
    // The title is settled before the log text is built, because logHeader and the box both use
    // it. Once filled in, it stays for later reports.
    if (m_appTitle.isEmpty())
        m_appTitle = programTitle();
    const QString prefix = ui::byLanguage(session().language(), QStringLiteral("Error: ("), QStringLiteral("Fehler: ("));
    report(m_destination, errorLogText(), prefix + QString::number(number) + QStringLiteral(") ") + description);
}

// Number and description keep the values of the last HandleError; the database log prints neither
// number nor line, and the line appears only in the box.
void CErrHandler::HandleDBError(const QString& dbErrorText, int line)
{
    vty::ui::MousePointer::setDefault();
    m_errorLine = line;
    if (m_appTitle.isEmpty())
        m_appTitle = programTitle();
    report(databaseLogPath(), databaseLogText(dbErrorText), dbErrorText);
}

CErrHandler& ErrHandler()
{
    return session().errorHandler();
}

CErrHandler::Environment programEnvironment()
{
    const VersionInfo& version = programVersion();
    CErrHandler::Environment env;
    env.currentDirectory = QDir::currentPath();
    env.appTitle = programTitle();
    env.companyName = version.companyName;
    env.major = version.major;
    env.minor = version.minor;
    env.revision = version.revision;
    // The application directory can be asked for only once an application object exists; before
    // that the path stays empty.
    env.appPath = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    env.productName = version.productName;
    return env;
}

namespace {
// Declared ahead of its definition because describeFailure needs it to set endedWait.
bool endsWait(int number);
} // namespace

CaughtError describeFailure(const std::exception& failure)
{
    // The specific types are tried first, since the final return knows only what() and would lose
    // their own number and text.
    if (const auto* dao = dynamic_cast<const vty::dao::DaoError*>(&failure))
        return {dao->number(), dao->description(), vty::codebookdb::plainFailure(*dao).has_value(), endsWait(dao->number()),
                dao->info().file};
    if (const auto* runtime = dynamic_cast<const vty::ui::RuntimeError*>(&failure))
        return {runtime->number(), runtime->description()};
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return {vty::ui::err::OutOfMemory, vty::ui::standardErrorDescription(vty::ui::err::OutOfMemory)};
    return {vty::ui::err::InvalidCall, QString::fromUtf8(failure.what())};
}

CaughtError describeFailure(std::exception_ptr failure)
{
    try {
        // Rethrowing is the way to get at the type behind the pointer, which must not be null.
        // Something thrown that is no std::exception has no text to offer and gets the standard
        // one for InvalidCall.
        std::rethrow_exception(failure);
    } catch (const std::exception& known) {
        return describeFailure(known);
    } catch (...) {
        return {vty::ui::err::InvalidCall, vty::ui::standardErrorDescription(vty::ui::err::InvalidCall)};
    }
}

ErrorChoice showStandardErrorBox(const CaughtError& error, NumberJoin join)
{
    if (error.endedWait) {
        tellEndedWait(vty::dao::ErrorInfo{error.number, error.description, {}, error.file});
        return ErrorChoice::Abort;
    }
    const QChar separator = join == NumberJoin::Blank ? QLatin1Char(' ') : QLatin1Char('\n');
    const QString text = error.plain ? error.description : QString::number(error.number) + separator + error.description;
    switch (vty::ui::msgBox(text, vty::ui::vbAbortRetryIgnore, GetText(QStringLiteral("Fehler")))) {
    case vty::ui::vbRetry: return ErrorChoice::Retry;
    case vty::ui::vbIgnore: return ErrorChoice::Ignore;
    // Any other answer from the box counts as Abort, the choice that does not carry on with the
    // work.
    default: return ErrorChoice::Abort;
    }
}

namespace {

// Abort leaves the command: nothing of it may stay half written.
void abortOpenTransactions()
{
    vty::dao::Workspace& workspace = vty::dao::DBEngine::instance().workspace(0);
    try {
        // Each rollback ends one nesting level, so a depth of 3 takes three rounds. A rollback
        // that throws a std::exception ends the loop, which also keeps it from repeating forever.
        while (workspace.transactionDepth() > 0)
            workspace.rollback();
    } catch (const std::exception&) {
        // a rollback that fails leaves nothing more to undo
    }
}

} // namespace

ErrorChoice chooseAfterFailure(NumberJoin join)
{
    const std::exception_ptr failure = std::current_exception();
    // Checked before error trapping, so an ended wait is told even with trapping off. The rollback
    // comes first because a replaced file is followed only outside a transaction.
    if (isEndedWait(failure)) {
        abortOpenTransactions();
        vty::ui::MousePointer::setDefault();
        tellEndedWait(failure);
        return ErrorChoice::Abort;
    }
    // The bare throw passes on the exception being handled, so this function must be called from
    // within a catch block.
    if (!session().errorTrapping())
        throw;
    const ErrorChoice choice = showStandardErrorBox(describeFailure(std::current_exception()), join);
    if (choice == ErrorChoice::Abort) {
        abortOpenTransactions();
        vty::ui::MousePointer::setDefault();
    }
    return choice;
}

namespace {
// The user's Cancel of the wait, a lock that stayed as long as a read waits,
// or a file that another program replaced under its name (or removed).
bool endsWait(int number)
{
    return number == vty::dao::err::Cancelled || number == vty::dao::err::CannotLock || number == vty::dao::err::FileReplaced;
}

// The error of a caught failure that ended a wait for another program's lock.
std::optional<vty::dao::ErrorInfo> endedWaitOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const vty::dao::DaoError& error) {
        if (endsWait(error.number()))
            return error.info();
    } catch (...) {
    }
    return std::nullopt;
}
} // namespace

bool tellEndedWait(const vty::dao::ErrorInfo& error)
{
    if (!endsWait(error.number))
        return false;
    if (error.number == vty::dao::err::Cancelled)
        return true;
    // The layer says what is under the name now (and opens it, where it is
    // a database), in the replaced-file notice; where it could not, the
    // refused write's own text says what was not done.
    if (error.number == vty::dao::err::FileReplaced && vty::dao::DBEngine::instance().workspace(0).followReplacedFiles())
        return true;
    // Reached for a lock that was not released, or a replaced file that could not be followed. The
    // first message names the file; the second uses the error's own text.
    vty::ui::MousePointer::setDefault();
    vty::ui::msgBox(error.number == vty::dao::err::FileReplaced ? error.description : fileBeingWrittenText(GetText, error.file),
                    vty::ui::vbOKOnly, programTitle());
    return true;
}

bool isEndedWait(std::exception_ptr failure)
{
    return endedWaitOf(failure).has_value();
}

bool tellEndedWait(std::exception_ptr failure)
{
    const std::optional<vty::dao::ErrorInfo> error = endedWaitOf(failure);
    return error && tellEndedWait(*error);
}

void HandleFailure(const std::exception& failure)
{
    const auto* dao = dynamic_cast<const vty::dao::DaoError*>(&failure);
    if (dao && tellEndedWait(dao->info()))
        return;
    // The joined engine text is used only while the engine's error list has entries. With an empty
    // list a DaoError is reported through HandleError with its own number and description.
    if (dao && vty::dao::DBEngine::instance().errors().count() > 0) {
        ErrHandler().HandleDBError(LastDBError());
        return;
    }
    const CaughtError info = describeFailure(failure);
    ErrHandler().HandleError(info.number, info.description);
}

void handleUncaughtFailure(std::exception_ptr failure, const QString& tag)
{
    abortOpenTransactions();
    vty::ui::MousePointer::setDefault();
    // The tag must be on the stack while the failure is reported, as log and box take the
    // procedure name from its top.
    ErrTag scope(tag);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& known) {
        HandleFailure(known);
    } catch (...) {
        const CaughtError info = describeFailure(std::current_exception());
        ErrHandler().HandleError(info.number, info.description);
    }
}

bool runUnderLastHandler(const std::function<bool()>& call, const std::function<QString()>& tag)
{
    try {
        return call();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        try {
            // The tag is computed only after a failure, and inside the inner try, so that an
            // exception from tag() is swallowed too.
            handleUncaughtFailure(failure, tag());
        } catch (...) {
            // the report failed itself: nothing more can be said, the program goes on
        }
        return false;
    }
}

bool runStep(const std::function<void()>& step)
{
    for (;;) {
        try {
            step();
            return true;
        } catch (...) {
            // Retry continues the outer loop and runs the step from its start. Ignore returns true
            // like a success, so the caller cannot tell the two apart. With trapping off, the
            // exception leaves runStep from here.
            switch (chooseAfterFailure()) {
            case ErrorChoice::Retry: continue;
            case ErrorChoice::Ignore: return true;
            case ErrorChoice::Abort: return false;
            }
        }
    }
}

} // namespace vty::services

// The handler's meta-object is compiled here, so that the tools that report
// through the handler do not link the library's windows with it.
#include "moc_errhandler.cpp"
