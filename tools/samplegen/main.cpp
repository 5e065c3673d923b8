// Writes a sample codebook with its survey data files, and on request makes
// it the machine's default database.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

#include "samplegenerator.h"

namespace {

bool readNumber(const QCommandLineParser& parser, const QString& name, auto& target)
{
    // Leaves target at its default when the option is absent. On bad input the function prints the
    // message itself, so the caller only has to choose the exit code.
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const qulonglong value = parser.value(name).toULongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "vty-samplegen: --%s needs a whole number\n", qPrintable(name));
        return false;
    }
    // The cast may cut the number down, and target keeps the result even when the check below
    // fails, so a caller must stop on false. Casting back exposes the loss: 4294967297 becomes 1
    // in a 32-bit int and no longer equals value.
    target = static_cast<std::remove_reference_t<decltype(target)>>(value);
    if (static_cast<qulonglong>(target) != value) {
        std::fprintf(stderr, "vty-samplegen: --%s is too large\n", qPrintable(name));
        return false;
    }
    return true;
}

} // namespace

// Returns 0 after success, 2 for a command line that cannot be used and 1 when the work itself
// reports a SampleError. Messages go to stderr.
int main(int argc, char** argv)
{
    // The stored charts are drawn with texts, which needs a font database;
    // the tool runs at build time without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so the environment variable
    // has to be set before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vty-samplegen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the sample codebook database, its survey data files and "
                                                    "show cards."));
    parser.addHelpOption();
    // Only feeds the default numbers in the help text, so the help follows the struct when a
    // default changes there.
    const vty::samplegen::SampleOptions defaults;
    parser.addOptions({
        {QStringLiteral("out"), QStringLiteral("Folder for the codebook, its survey data files and show cards."), QStringLiteral("DIR")},
        {QStringLiteral("studies"), QStringLiteral("Number of studies (default %1).").arg(defaults.studies), QStringLiteral("N")},
        {QStringLiteral("variables"), QStringLiteral("Content variables per study (default %1).").arg(defaults.variables), QStringLiteral("N")},
        {QStringLiteral("cases"), QStringLiteral("Cases per study (default %1).").arg(defaults.cases), QStringLiteral("N")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the random data (default %1).").arg(defaults.seed), QStringLiteral("N")},
        {QStringLiteral("keep"),
         QStringLiteral("Leave a codebook that already exists in DIR as it is (it may hold the user's edits): write "
                        "nothing, only register it when asked (survey data files an earlier version left in DIR/data "
                        "move beside it).")},
        {QStringLiteral("register-default"),
         QStringLiteral("Make the sample the default database in this machine registry store file."), QStringLiteral("FILE")},
    });
    // For --help and for unknown options this call ends the process itself, so the code below sees
    // only options declared above.
    parser.process(app);

    vty::samplegen::SampleOptions options;
    options.outDir = parser.value(QStringLiteral("out"));
    // The sample keeps its survey data beside the codebook, as any codebook
    // may: the analysis finds them there without the data folder option,
    // which would send every other codebook to the sample's data.
    options.dataFolderName.clear();
    if (options.outDir.isEmpty()) {
        std::fprintf(stderr, "vty-samplegen: --out DIR is required\n");
        return 2;
    }
    if (!readNumber(parser, QStringLiteral("studies"), options.studies) || !readNumber(parser, QStringLiteral("variables"), options.variables)
        || !readNumber(parser, QStringLiteral("cases"), options.cases) || !readNumber(parser, QStringLiteral("seed"), options.seed))
        return 2;
    const QString problem = vty::samplegen::validateOptions(options);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "vty-samplegen: %s\n", qPrintable(problem));
        return 2;
    }

    try {
        const bool keep = parser.isSet(QStringLiteral("keep"));
        const vty::samplegen::SampleFiles files = keep ? vty::samplegen::existingOrNewSample(options)
                                                       : vty::samplegen::generateSample(options);
        // Registration needs the files returned above. A SampleError thrown there skips it, so the
        // default database is not switched to a sample that could not be written.
        if (parser.isSet(QStringLiteral("register-default")))
            vty::samplegen::registerDefaultDatabase(parser.value(QStringLiteral("register-default")), files);
        // Comes after registration, so a script that reads the codebook path from stdout gets it
        // only once everything asked for is done.
        std::printf("%s\n", qPrintable(files.codebook));
    } catch (const vty::samplegen::SampleError& error) {
        std::fprintf(stderr, "vty-samplegen: %s\n", error.what());
        return 1;
    }
    return 0;
}
