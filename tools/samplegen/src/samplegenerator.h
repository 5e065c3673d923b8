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
    // The survey data folder below outDir; empty: the data lie beside the
    // codebook, where the analysis finds them without the data folder option.
    QString dataFolderName = QStringLiteral("data");

    bool operator==(const SampleOptions&) const = default;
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

// The sample in options.outDir as it is when its codebook exists (the
// codebook is not written), else a newly generated one. A sample that keeps
// its data beside the codebook takes over the data files an earlier sample
// left in "data" below outDir. Throws SampleError.
SampleFiles existingOrNewSample(const SampleOptions& options);

// Writes DatabasePath and DatabaseName of the sample into the machine hive
// file, merged with what the file holds. A data folder option there that
// names the sample's data (as an earlier set-up wrote it) is removed: every
// codebook then reads the data beside it. Throws SampleError.
void registerDefaultDatabase(const QString& hiveFile, const SampleFiles& files);

} // namespace vty::samplegen
