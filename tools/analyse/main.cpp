// vty-analyse: runs one analysis of a codebook as the analysis window does
// and prints its result grid as tab-separated text.
#include "analysecommand.h"
#include "commandline.h"
#include "jetfiles.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vty-analyse"));
    const QStringList arguments = vty::files::commandLineArguments(argc, argv);
    const auto parsed = vty::analysetool::parseAnalyseCommand(arguments);
    if (const auto* problem = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "vty-analyse: %s\n", qPrintable(*problem));
        return 2;
    }
    const auto& command = std::get<vty::analysetool::AnalyseCommand>(parsed);
    if (command.help) {
        std::printf("%s\n", qPrintable(vty::analysetool::analyseUsage()));
        return 0;
    }
    // Jet files are taken over as the program takes them over (survey data
    // into the cache of the user folder), with no window to show it.
    vty::services::installJetFileHandler();
    const vty::analysetool::AnalyseResult result =
        vty::analysetool::runAnalyseCommand(command, vty::analysetool::programEnvironment(command.lang));
    std::fputs(result.output.toUtf8().constData(), stdout);
    // Files read through a link of the run are named as the user named them.
    std::fputs(vty::files::withGivenNames(result.errors).constData(), stderr);
    return result.exitCode;
}
