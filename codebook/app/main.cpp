// The main program. It reads no command line.
#include "codebooksession.h"
#include "programapplication.h"
#include "programservices.h"
#include "startup.h"

#include <QApplication>
#include <csignal>

int main(int argc, char** argv)
{
    // A file-size limit makes writes fail (each write says so) instead of
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every event runs under the program's last handler.
    vty::services::ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantry"));
    // The program's session: its options, texts and language, error handler,
    // codebook database and main window.
    vty::services::ScopedSession session;
    // Qt's own texts follow the interface language: the start-up and the
    // language switch install them (UseUILanguage).
    if (!vty::services::Main(vty::mainwindow::createMainWindow))
        return 1;
    return QApplication::exec();
}
