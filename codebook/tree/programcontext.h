#pragma once
// The tree edits as the running program sets them up: the open codebook
// database and its workspace, the view table, GetText, the UI language and
// the shared progress window frmProcess.

#include "codebooksession.h"
#include "editcontext.h"
#include "treeprogress.h"

namespace vty::tree {

// frmProcess seen through the progress sink; its bar counts whole steps.
class ProcessWindowProgress final : public ProgressSink {
public:
    void show() override;
    void hide() override;
    void repaint() override;
    void setStatus(const QString& text) override;
    void setMaximum(float max) override;
    void setValue(float value) override;
    float maximum() const override { return m_max; }
    float value() const override { return m_value; }

private:
    float m_max = 100;
    float m_value = 0;
};

// A context over a session of the program (the one in force unless one is
// given): its open database, view table, texts and UI language, and the
// progress window, for as long as the returned object lives.
class ProgramEditContext {
public:
    explicit ProgramEditContext(services::CodebookSession& session = services::session());
    const EditContext& context() const { return m_context; }

private:
    ProcessWindowProgress m_progress;
    EditContext m_context;
};

} // namespace vty::tree
