#pragma once
// The machine defaults that make the main program open the sample: values
// under HKEY_LOCAL_MACHINE's program defaults key (programkeys.h) in the
// registry store file of that hive.

#include "programkeys.h"

#include <QString>
#include <QStringList>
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

// Removes a value from the key of the hive file when it holds one of the
// folders given (compared without trailing separators); any other value, and
// everything else in the file, stays. A missing file or value changes nothing.
void removeRegistryFolderValue(const QString& hiveFile, const QString& keyPath, const QString& name,
                               const QStringList& folders);

// DatabasePath (the codebook's folder) and DatabaseName (its file name); the
// folder without a trailing separator. The data folder option is not among
// them: it serves every codebook, so the default leaves it empty.
std::vector<RegistryValue> defaultDatabaseValues(const QString& codebookPath);

} // namespace vty::samplegen
