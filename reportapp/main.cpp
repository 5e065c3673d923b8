// The report program: its window hosts a print control and opens the
// control's report dialog in the interface language the user chose.
#include "frmsplash.h"

#include <QApplication>
#include <csignal>

int main(int argc, char** argv)
{
    // A file-size limit makes writes fail (each write says so) instead of
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VTYReport"));
    // The window's load installs Qt's own texts in its interface language.
    vty::reportapp::frmSplash window;
    window.show();
    return QApplication::exec();
}
