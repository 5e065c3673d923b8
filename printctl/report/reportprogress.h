#pragma once
// What report generation tells the user while it runs, and how the user
// stops it: progress texts for the status window and the report dialog's
// status bar, pending window events let through, and the Escape key polled.
// The report dialog shows the texts; tests and vty-report run without them.

#include <QElapsedTimer>
#include <QString>

namespace vty::printctl {

class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    // The line of the pagination status window.
    virtual void statusLabel(const QString& text) { Q_UNUSED(text); }
    // The first panel of the report dialog's status bar.
    virtual void statusBar(const QString& text) { Q_UNUSED(text); }
    // Lets pending window events run.
    virtual void processEvents() {}
    // True when the user asked to stop (the Escape key).
    virtual bool escapePressed() { return false; }
    // Memory ran out and the build stopped: the report's error box of the
    // run-time error 7, unless the caller says it in its own words.
    virtual void outOfMemory();
};

// Progress of a report built in the program: window events run a few times
// a second and Escape stops the build.
class InteractiveReportProgress : public ReportProgress {
public:
    InteractiveReportProgress();
    void processEvents() override;
    bool escapePressed() override;

private:
    QElapsedTimer m_sinceEvents;
};

// The run-time error number that stops a report build as the user's abort.
inline constexpr int kReportAbort = 1;

} // namespace vty::printctl
