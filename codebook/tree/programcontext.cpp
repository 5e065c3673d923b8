/*
 * Fills an edit context from a codebook session and forwards progress calls to the shared process
 * window. The context points into the session's codebook and to this object's own progress sink,
 * so session and object must outlive its use.
 */
#include "programcontext.h"

#include "smalldialogs.h"

#include <QLabel>
#include <QProgressBar>

namespace vty::tree {

void ProcessWindowProgress::show()
{
    services::processWindow().show();
}

void ProcessWindowProgress::hide()
{
    services::processWindow().hide();
}

void ProcessWindowProgress::repaint()
{
    services::processWindow().repaint();
}

void ProcessWindowProgress::setStatus(const QString& text)
{
    services::processWindow().lblStatus()->setText(text);
}

void ProcessWindowProgress::setMaximum(float max)
{
    m_max = max;
    services::processWindow().pgbProgress()->setRange(0, int(max));
}

void ProcessWindowProgress::setValue(float value)
{
    m_value = value;
    QProgressBar* bar = services::processWindow().pgbProgress();
    // The bar shows whole steps and stops at its maximum: 7.9 with a maximum of 5 shows 5, while
    // m_value keeps 7.9.
    bar->setValue(std::min(int(value), bar->maximum()));
}

ProgramEditContext::ProgramEditContext(services::CodebookSession& session)
{
    services::OpenCodebook& codebook = session.codebook();
    m_context.database = codebook.database.CurrentDatabase().get();
    m_context.workspace = codebook.database.CurrentWorkspace();
    m_context.views = &codebook.views;
    m_context.getText = [&session](const QString& german) { return session.text(german); };
    m_context.language = session.language();
    m_context.progress = &m_progress;
}

} // namespace vty::tree
