#pragma once
// A run of vty-report's arguments, built and laid out in this process as the
// tool lays it out for its PDF file, for the developers' page sweep and the
// tests that read or count its pages.

#include "reportrun.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>

namespace vty::reporttool {

class LaidOutRun {
public:
    // The run of ‹arguments› (without --out): its arguments read, its
    // codebook checked, its report built and laid out.
    explicit LaidOutRun(const QStringList& arguments);
    ~LaidOutRun();
    LaidOutRun(const LaidOutRun&) = delete;
    LaidOutRun& operator=(const LaidOutRun&) = delete;

    // Why the run has no pages ("refused: ...", "not built: ...", "not
    // paginated: ..."), or nothing when it has.
    const QString& failure() const { return m_failure; }
    // The pages; the document they show (printctl::PrintDocument()) stays
    // built while the run lives.
    const printctl::PageArray& pages() const { return m_pages; }
    // What the run said on the way (as vty-report says it on standard error).
    const QString& said() const { return m_said; }

private:
    ReportRun m_run;
    QString m_said;
    QTextStream m_messages{&m_said};
    std::unique_ptr<ReportBuild> m_report;
    printctl::PageArray m_pages;
    QString m_failure;
};

} // namespace vty::reporttool
