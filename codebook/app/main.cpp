// The main program. It reads no command line.
#include "ctrlprops.h"
#include "openwindows.h"
#include "programservices.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantry"));
    vty::services::setLoadedFormsProvider([] { return vty::windows::OpenWindows::instance().forms(); });
    if (!vty::services::Main(vty::mainwindow::createMainWindow))
        return 1;
    return QApplication::exec();
}
