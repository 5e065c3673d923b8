#include "programcontext.h"

#include "dboptions.h"
#include "mddatabase.h"
#include "smalldialogs.h"
#include "texttable.h"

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
    bar->setValue(std::min(int(value), bar->maximum()));
}

ProgramEditContext::ProgramEditContext()
{
    m_context.database = services::StudyDatabase().CurrentDatabase().get();
    m_context.workspace = services::StudyDatabase().CurrentWorkspace();
    m_context.views = &services::viewTable();
    m_context.getText = services::GetText;
    m_context.uiLanguage = services::UILanguage;
    m_context.progress = &m_progress;
}

} // namespace vty::tree
