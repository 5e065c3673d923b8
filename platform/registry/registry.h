#pragma once
// The file-backed registry: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each a
// hive file (see hivefile.h). Every operation reads the file at once and a
// change is written back at once, so two programs see each other's settings;
// the last writer wins.
//
// Files: VANTRY_REGISTRY_USER, else $XDG_CONFIG_HOME/Vantry/hkcu.reg;
// VANTRY_REGISTRY_MACHINE, else <first of $XDG_CONFIG_DIRS>/Vantry/hklm.reg.
// A missing file is an empty hive.
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

#include "hivefile.h"
#include "regtypes.h"

#include <map>
#include <optional>

namespace vty::registry {

// The file that holds a root key, or an empty text for a root key the store
// does not keep (HKEY_CLASSES_ROOT, HKEY_USERS).
QString hiveFilePath(RootKey root);

// A hive file that cannot be read (see HiveFile::load) and what became of it.
struct UnreadableHive {
    QString file;   // the hive file of the root key
    QString keptAs; // where it was moved; empty when it stays under its name
};

// Looks whether the hive file of a root key can be read; nothing when it can
// or is missing. With `moveAside`, a file that cannot be read is renamed to
// the first free name of "<file>.damaged", "<file>.damaged-2", ...: the
// store starts anew without it and its bytes stay as they were. A file that
// cannot be moved stays where it is (and is never overwritten).
std::optional<UnreadableHive> checkHive(RootKey root, bool moveAside);

// Success when the key exists, FileNotFound when not.
Result openKey(RootKey root, const QString& keyPath);
// Creates the key and every key on its path; Success when it exists already.
Result createKey(RootKey root, const QString& keyPath);
// Deletes a key without subkeys (AccessDenied while it has some).
Result deleteKey(RootKey root, const QString& keyPath);

// FileNotFound when the key or the value is missing.
Result queryValue(RootKey root, const QString& keyPath, const QString& valueName, Value* value);
// The key must exist (FileNotFound otherwise).
Result setValue(RootKey root, const QString& keyPath, const QString& valueName, const Value& value);
Result deleteValue(RootKey root, const QString& keyPath, const QString& valueName);
// Creates the key when it is missing and sets every value in one write of
// the hive file: either all of them are stored or none is. When the hive
// file cannot be written (AccessDenied), `failure` (when given) says why.
Result setValues(RootKey root, const QString& keyPath, const QList<QPair<QString, Value>>& values,
                 vty::files::WriteError* failure = nullptr);

Result enumValueNames(RootKey root, const QString& keyPath, QStringList* names);
Result enumSubKeyNames(RootKey root, const QString& keyPath, QStringList* names);

// The store as it is at one moment, for reading many values: each hive file
// is read once, when a read first needs it, and every read answers as the
// function of the same name would have answered then. The functions above
// read through a reading of their own.
class Reading {
public:
    Result openKey(RootKey root, const QString& keyPath) const;
    Result queryValue(RootKey root, const QString& keyPath, const QString& valueName, Value* value) const;
    Result enumValueNames(RootKey root, const QString& keyPath, QStringList* names) const;
    Result enumSubKeyNames(RootKey root, const QString& keyPath, QStringList* names) const;

private:
    struct LoadedHive {
        Result loaded = rc::Success;
        HiveFile hive;
    };
    // The hive of a root key as read from its file, or the failure to read it.
    const LoadedHive& loaded(RootKey root) const;
    // Runs read on the hive of a root key (an existing key's) or gives the
    // failure: the hive not readable, the root key not kept, the key missing.
    template <typename Read>
    Result readKey(RootKey root, const QString& keyPath, Read read) const;

    mutable std::map<RootKey, LoadedHive> m_hives;
};

} // namespace vty::registry
