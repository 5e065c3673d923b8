#pragma once
// The application object of the main program: every event it delivers runs
// under the last handler, so that a failure no command caught is reported
// in a box and the log, and never ends the program.
#include <QApplication>

namespace vty::services {

class ProgramApplication : public QApplication {
    Q_OBJECT
public:
    ProgramApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The tag a failure in delivering `event` to `receiver` is reported under:
// the receiver's window and the event ("[frmAuswertung.MouseButtonRelease]").
QString eventTag(const QObject* receiver, const QEvent* event);

} // namespace vty::services
