// vty-printsample OUT.pdf: prints the engine's sample document to a PDF file
// (look at its pages with pdftoppm -png).
// vty-printsample --preview [--german]: shows it in the print preview, from
// which it can be printed to a printer or a PDF file.
#include "document/printdocument.h"
#include "sampledocument.h"
#include "windows/previewwindow.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("--preview")) {
        using namespace vty::printctl;
        setDialogLanguage(args.contains(QLatin1String("--german")) ? 2 : 1);
        NewPrintJob();
        BuildSampleDocument(PrintDocument());
        return PreviewDoc(PrintDocument(), nullptr) ? 0 : 1;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vty-printsample OUT.pdf | --preview [--german]\n");
        return 2;
    }
    if (!vty::printctl::WriteSamplePdf(args[1])) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
