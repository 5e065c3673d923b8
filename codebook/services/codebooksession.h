#pragma once
// The state of one working session of the main program: the user's options,
// the open codebook (its database with its database options and view table),
// the text table and the interface language, the error handler and the main
// window.
// The program's start makes one and puts it in force; the services' free
// accessors (options(), GetText, ErrHandler(), StudyDatabase(),
// viewTable(), ...) read the session in force. A test puts a fresh session
// in force for its run with ScopedSession, and the previous one is back
// afterwards, whatever the test changed.
#include "errhandler.h"
#include "language.h"
#include "opencodebook.h"
#include "options.h"
#include "texttable.h"

#include <QPointer>
#include <QWidget>

namespace vty::services {

class CodebookSession {
public:
    CodebookSession() = default;
    CodebookSession(const CodebookSession&) = delete;
    CodebookSession& operator=(const CodebookSession&) = delete;

    OptionsRecord& options() { return m_options; }
    const OptionsRecord& options() const { return m_options; }

    // The open codebook; while none is open, an empty one whose database is
    // closed and names no file.
    OpenCodebook& codebook() { return m_codebook; }
    const OpenCodebook& codebook() const { return m_codebook; }
    // Takes the codebook an open made, in place of the one held before
    // (which is dropped first).
    void holdCodebook(OpenCodebook&& opened);
    // Closes the database of the codebook held and drops all of it: the
    // session holds an empty one again.
    void dropCodebook();

    // The interface language and the texts shown in it.
    ui::Language language() const { return m_language; }
    void setLanguage(ui::Language language) { m_language = language; }
    CText& texts() { return m_texts; }
    // The text to show for a German text in the session's language: the
    // German text itself, else the text table's English text (GetText).
    QString text(const QString& german);

    CErrHandler& errorHandler() { return m_errorHandler; }
    // Switched on by the options reader; nothing switches it off again.
    bool errorTrapping() const { return m_errorTrapping; }
    void setErrorTrapping(bool on) { m_errorTrapping = on; }

    // The main window the start made (null before it and after it closed).
    QWidget* mainWindow() const { return m_mainWindow.data(); }
    void setMainWindow(QWidget* window) { m_mainWindow = window; }

private:
    OptionsRecord m_options;
    OpenCodebook m_codebook;
    ui::Language m_language = ui::Language::German;
    CText m_texts;
    CErrHandler m_errorHandler;
    bool m_errorTrapping = false;
    QPointer<QWidget> m_mainWindow;
};

// The session in force: the one a ScopedSession put in force last, else the
// session of a process that put none in force (a tool, a benchmark).
CodebookSession& session();

// A fresh session in force for the life of a scope; the session in force
// before it is back afterwards. Scopes nest and end in reverse order.
class ScopedSession {
public:
    ScopedSession();
    ~ScopedSession();
    ScopedSession(const ScopedSession&) = delete;
    ScopedSession& operator=(const ScopedSession&) = delete;

    CodebookSession& get() { return m_session; }
    CodebookSession* operator->() { return &m_session; }

private:
    CodebookSession m_session;
    CodebookSession* m_previous;
};

} // namespace vty::services
