#pragma once
// The sample codebook generator: writes a codebook database of an invented
// survey held in several waves, its survey data files and its show-card
// pictures, and can make it the default database of the machine.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "sqlitefile.h" // SampleError

namespace vty::samplegen {

struct SampleOptions {
    QString outDir;                                  // codebook, show-card folders and data folder go here
    int studies = 4;                                 // waves of the survey
    int variables = 70;                              // content variables (weights and area come on top)
    int cases = 1500;                                // cases of each study
    std::uint64_t seed = 20140301;
    QString codebookName = QStringLiteral("Sample.trvx");
    QString dataFolderName = QStringLiteral("data");
};

struct SampleFiles {
    QString codebook;    // absolute path of the codebook database
    QString dataFolder;  // absolute path of the survey data folder
    QStringList dataFiles;
    QStringList showCards;
};

// Checks the numbers; returns an empty text when they can be generated.
QString validateOptions(const SampleOptions& options);

// Writes everything; the same options always give the same contents.
// Throws SampleError.
SampleFiles generateSample(const SampleOptions& options);

// The sample in options.outDir as it is when its codebook exists (nothing is
// written), else a newly generated one. Throws SampleError.
SampleFiles existingOrNewSample(const SampleOptions& options);

// Writes DatabasePath, DatabaseName and DataPath of the sample into the
// machine hive file, merged with what the file holds. Throws SampleError.
void registerDefaultDatabase(const QString& hiveFile, const SampleFiles& files);

} // namespace vty::samplegen
