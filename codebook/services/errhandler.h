#pragma once
// The global error handler of the tagged procedures: a stack of procedure
// tags, a message box in the UI language, and the latest error written to
// "Error.log" (database errors to "Daojet.log").
#include "messagebox.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>
#include <exception>
#include <functional>

namespace vty::dao {
struct ErrorInfo;
} // namespace vty::dao

namespace vty::services {


class CErrHandler : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 100;
    static constexpr int kSlots = kLimit + 3; // slots 0..102

    // What the log's "Additional Information" block shows.
    struct Environment {
        QString currentDirectory;
        QString appTitle;
        QString companyName;
        int major = 0;
        int minor = 0;
        int revision = 0;
        QString appPath;
        QString productName;
    };
    using Clock = std::function<QDateTime()>;
    using DateFormatter = std::function<QString(const QDateTime&)>;

    CErrHandler();

    QString AppTitle() const { return m_appTitle; }
    void setAppTitle(const QString& title) { m_appTitle = title; }
    QString Destination() const { return m_destination; }
    void setDestination(const QString& path) { m_destination = path; }
    bool DisplayMsgOnError() const { return m_displayMsgOnError; }
    void setDisplayMsgOnError(bool display) { m_displayMsgOnError = display; }

    void Push(const QString& strProc);
    void Pop();
    // Reports an error: its number, description and line (0 when unknown).
    void HandleError(int number, const QString& description, int line = 0);
    // Reports an error of the database engine with the engine's joined text.
    void HandleDBError(const QString& dbErrorText, int line = 0);

    int depth() const { return m_pointer; }
    QString tagAt(int slot) const;
    int errorNumber() const { return m_errorNumber; }
    QString errorDescription() const { return m_errorDescription; }

    // Injection points for tests and for the program's start-up.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setDateFormatter(DateFormatter formatter) { m_formatDate = std::move(formatter); }
    void setEnvironment(const Environment& environment) { m_environment = environment; }
    void setDatabaseLogPath(const QString& path) { m_dbLogPath = path; }
    QString databaseLogPath() const;

    // The texts of a report, as written and shown.
    QString errorLogText() const;
    QString databaseLogText(const QString& dbErrorText) const;
    QString messageText(const QString& lastLine) const;

signals:
    void BeforeHandlerCalled(bool& Cancel);
    void AfterHandlerCalled();

private:
    QString currentTag() const;
    QString logHeader(const QString& title, const QString& errorString, bool withNumberAndLine) const;
    void report(const QString& logPath, const QString& logText, const QString& lastLine);

    QString m_appTitle;
    QString m_destination;
    QString m_dbLogPath;
    bool m_displayMsgOnError = true;
    int m_errorNumber = 0;
    int m_errorLine = 0;
    QString m_errorDescription;
    std::array<QString, kSlots> m_stack;
    int m_pointer = 0;
    Clock m_clock;
    DateFormatter m_formatDate;
    Environment m_environment;
};

// The error handler of the session in force.
CErrHandler& ErrHandler();

// Pushes a procedure tag for the life of a scope ("[frmMain.OpenDB]"). A tag
// names the window or module and the procedure as the program has always
// named them ("[Module1.Update_TreeView]", "[mdDataBase.CloseDataBase]"), so
// that the logs read as the program's earlier logs did and a report points
// at the procedure that failed.
class ErrTag {
public:
    explicit ErrTag(const QString& tag) { ErrHandler().Push(tag); }
    ~ErrTag() { ErrHandler().Pop(); }
    ErrTag(const ErrTag&) = delete;
    ErrTag& operator=(const ErrTag&) = delete;
};

// A read, or a write the user waits for, that gave up its wait for another
// program's lock is told as what it is, not as a fault: after the user's
// own Cancel in the progress window (3059) nothing is said; a lock that
// stayed as long as a read waits (3050) is said in a plain message that
// another program is writing the file, naming it. So is a write refused
// because another program replaced the file under its name, or removed it
// (3197, also the end of a wait): outside a transaction the database opens
// the file the name leads to now, and the replaced-file notice says what
// is there (replacedfilenotice.h); where it cannot (what lies beside the
// name may hold another file's pages), the error's own text says what was
// not done. True when the error was one of them (and is told). It never
// throws.
bool tellEndedWait(const vty::dao::ErrorInfo& error);
// The same for a caught failure.
bool tellEndedWait(std::exception_ptr failure);
// Whether a caught failure is such an ended wait (nothing is told).
bool isEndedWait(std::exception_ptr failure);

// Reports a caught failure the way the tagged procedures do: an ended wait
// for a lock as above, an error of the database engine with the engine's
// joined error text (HandleDBError), any other error with its number and
// description (HandleError).
void HandleFailure(const std::exception& failure);

// The environment of the running program for the logs.
CErrHandler::Environment programEnvironment();

// The standard error box of the event procedures and the tree edits: the
// error number, a line break and the description; the buttons Abort, Retry
// and Ignore; titled GetText("Fehler"). One implementation serves every
// command of the program. A failure the database layer says plainly (a
// table sorted by a collation the program lacks: codebookdb::plainFailure)
// shows its sentence alone. A wait for another program's lock that ended
// without the step, or a use refused because another program replaced the
// file (isEndedWait), shows no box: it is told as tellEndedWait tells it,
// once, and the work it was part of ends (Abort).
struct CaughtError {
    int number = 0;
    QString description;
    bool plain = false;
    bool endedWait = false; // an error of the database layer that isEndedWait takes
    QString file;           // the file it names (dao::ErrorInfo::file)
};

// The number and the text of a failure: an error of the database layer or a
// run-time error with their own number and text (plain where the layer says
// it plainly), anything else as error 5 ("Invalid procedure call or
// argument") with its message.
CaughtError describeFailure(std::exception_ptr failure);
CaughtError describeFailure(const std::exception& failure);

enum class ErrorChoice { Abort, Retry, Ignore };

// How the box joins the number and the description: a line break (the
// commands and the tree edits), or one blank (the browser window's own event
// handlers, such as its panes' commands).
enum class NumberJoin { LineBreak, Blank };

// Shows the box for an error and returns the user's choice; an ended wait
// is told instead, and Abort comes back.
ErrorChoice showStandardErrorBox(const CaughtError& error, NumberJoin join = NumberJoin::LineBreak);

// For a loop that runs one step and catches its failure itself (a step
// inside its own transaction): called in the catch block, it decides what
// follows. With error trapping off the failure passes on to the caller
// (rethrown); otherwise the box is shown. Abort leaves the command: every
// open transaction of the workspace is rolled back and the pointer reset,
// so nothing stays half written. Retry and Ignore change nothing. A wait
// for another program's lock that ended without the step (isEndedWait) is
// no fault and gets no box, error trapping or not: it leaves the command as
// Abort does, every open transaction rolled back first, and is told as
// tellEndedWait tells it; Abort comes back.
ErrorChoice chooseAfterFailure(NumberJoin join = NumberJoin::LineBreak);

// Runs one step under the standard error box: Retry runs it again, Ignore
// goes on after it (true), Abort or an ended wait stops (false) after the
// clean-up above. With error trapping off a failure passes to the caller.
bool runStep(const std::function<void()>& step);

// The program's last handler, for a failure that no command caught: every
// open transaction is rolled back and the pointer reset, so that nothing
// stays half written, and the failure is reported as a tagged procedure
// reports its own (box and log) under `tag`. The program goes on.
void handleUncaughtFailure(std::exception_ptr failure, const QString& tag);

// Runs `call` under the last handler: its result, or false when it failed.
bool runUnderLastHandler(const std::function<bool()>& call, const std::function<QString()>& tag);

} // namespace vty::services
