#pragma once
// The machine defaults that make the main program open the sample: values
// under HKEY_LOCAL_MACHINE's program defaults key (programkeys.h) in the
// registry store file of that hive.

#include "programkeys.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace vty::samplegen {

inline const QString& kDefaultKeyPath = vty::registry::kProgramDefaultsKeyPath;

struct RegistryValue {
    QString name;
    QVariant value; // QString → REG_SZ, int → REG_DWORD
};

// Merges the values into the key of the hive file: other keys and other
// values of the key stay as they are. A missing file is an empty hive; a file
// that is not a JSON object is left alone and reported (SampleError).
// The file is replaced atomically.
void mergeRegistryValues(const QString& hiveFile, const QString& keyPath, const std::vector<RegistryValue>& values);

// DatabasePath (the codebook's folder), DatabaseName (its file name) and
// DataPath (the survey data folder); folders without a trailing separator.
std::vector<RegistryValue> defaultDatabaseValues(const QString& codebookPath, const QString& dataFolder);

} // namespace vty::samplegen
