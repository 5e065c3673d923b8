// The main program. It reads no command line.
#include "ctrlprops.h"
#include "mainwindowstandin.h"
#include "openwindows.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantry"));
    vty::services::setLoadedFormsProvider([] { return vty::windows::OpenWindows::instance().forms(); });
    if (!vty::services::Main([] { return new vty::app::MainWindowStandIn; }))
        return 1;
    return QApplication::exec();
}
