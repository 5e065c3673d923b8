// The main program. It reads no command line.
#include "programapplication.h"
#include "programservices.h"
#include "startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    // Every event runs under the program's last handler.
    vty::services::ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantry"));
    // Standard buttons of message and input boxes speak the system's
    // language, as the platform's own boxes do.
    QTranslator standardTexts;
    if (standardTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&standardTexts);
    if (!vty::services::Main(vty::mainwindow::createMainWindow))
        return 1;
    return QApplication::exec();
}
