/*
 * Takes a run through reading arguments, completing from the codebook, building and paginating,
 * and stops at the first step that fails, leaving its reason in m_failure and m_pages without a
 * layout.
 */
#include "laidoutrun.h"

namespace vty::reporttool {

LaidOutRun::LaidOutRun(const QStringList& arguments)
{
    // parseArguments refuses a run without --out, so a name is given; no step here writes a file.
    auto parsed = parseArguments(arguments + QStringList{QStringLiteral("--out"), QStringLiteral("unused.pdf")});
    if (const QString* problem = std::get_if<QString>(&parsed)) {
        m_failure = QStringLiteral("refused: ") + *problem;
        return;
    }
    m_run = std::move(std::get<ReportRun>(parsed));
    if (const auto problem = completeFromCodebook(m_run)) {
        m_failure = QStringLiteral("refused: ") + problem->text;
        return;
    }
    m_report = std::make_unique<ReportBuild>(m_run, m_messages);
    if (!m_report->succeeded()) {
        m_failure = QStringLiteral("not built: ") + m_said.simplified();
        return;
    }
    m_pages = m_report->laidOutPages();
    if (!m_pages.succeeded)
        m_failure = QStringLiteral("not paginated: ") + m_said.simplified();
}

LaidOutRun::~LaidOutRun() = default;

} // namespace vty::reporttool
