// The main program. It reads no command line.
#include "mainwindowstandin.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantry"));
    vty::services::Main([] { return new vty::app::MainWindowStandIn; });
    return QApplication::exec();
}
