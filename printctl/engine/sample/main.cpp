// vty-printsample OUT.pdf: prints the engine's sample document to a PDF file
// (look at its pages with pdftoppm -png).
#include "sampledocument.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vty-printsample OUT.pdf\n");
        return 2;
    }
    if (!vty::printctl::WriteSamplePdf(args[1])) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
