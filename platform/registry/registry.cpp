/*
 * Offers registry operations on top of HiveFile. Changes go through changeHive(), which loads the
 * hive file, applies the change and saves it if that succeeded. Reads go through a Reading, which
 * loads a hive on first use and keeps it; the free read functions make a new Reading for each call
 * and so see the file's present state. hiveFilePath() chooses the file for both ways, and its
 * empty result marks a root key that is not kept.
 */
#include "registry.h"

#include <QDir>
#include <QFile>

#include "hivefile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace vty::registry {

namespace {

// Takes a folder from an environment variable, or the fallback when that is unset, empty or not
// absolute. With firstOfList, "/a:/b" gives "/a"; otherwise a colon is part of the path.
QString configFolder(const char* variable, const QString& fallback, bool firstOfList)
{
    QString value = qEnvironmentVariable(variable);
    if (firstOfList)
        value = value.section(QLatin1Char(':'), 0, 0);
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        value = fallback;
    return value;
}

// Runs work on the hive of a root key, read from its file.
template <typename Work>
Result withHive(RootKey root, Work work)
{
    // An unkept root key ends as InvalidHandle and a damaged file as BadDatabase; work runs only
    // on a hive that loaded.
    const QString file = hiveFilePath(root);
    if (file.isEmpty())
        return rc::InvalidHandle;
    HiveFile hive(file);
    if (const Result loaded = hive.load(); loaded != rc::Success)
        return loaded;
    return work(hive);
}

// Runs a change on the hive of a root key and writes it back when the change
// succeeded. A hive file that cannot be read is never overwritten.
template <typename Change>
Result changeHive(RootKey root, Change change, vty::files::WriteError* failure = nullptr)
{
    return withHive(root, [&](HiveFile& hive) {
        const Result changed = change(hive);
        // A change that fails writes nothing: deleting a missing value returns FileNotFound and
        // leaves the file untouched.
        return changed == rc::Success ? hive.save(failure) : changed;
    });
}

// Renames a file to the first free name of "<file>.damaged", "<file>.damaged-2",
// ...; never replaces a file. The new name, or nothing.
std::optional<QString> moveToFreeName(const QString& file)
{
    const QByteArray from = QFile::encodeName(file);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        // For "hkcu.reg" the names tried are "hkcu.reg.damaged", then "hkcu.reg.damaged-2", and so
        // on up to "-100".
        const QString name = file + QStringLiteral(".damaged")
            + (attempt == 1 ? QString() : QLatin1Char('-') + QString::number(attempt));
        const QByteArray to = QFile::encodeName(name);
        // RENAME_NOREPLACE makes the test for an existing target and the rename one step in the
        // kernel.
        int renamed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (renamed != 0 && errno == EINVAL) {
            // A file system that cannot rename without replacing: look first.
            struct stat taken {};
            // lstat does not follow links, so a dangling symbolic link counts as taken too.
            // Setting errno to EEXIST sends this case to the next name, just as a refused
            // renameat2 does.
            if (::lstat(to.constData(), &taken) == 0)
                errno = EEXIST;
            else
                renamed = ::rename(from.constData(), to.constData());
        }
        if (renamed == 0)
            return name;
        // Another name helps only when this one is taken; any other error, such as a missing
        // permission, ends the search.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<UnreadableHive> checkHive(RootKey root, bool moveAside)
{
    const QString file = hiveFilePath(root);
    // Loading is the test itself, so what counts as unreadable here is exactly what makes the
    // other operations return BadDatabase.
    if (file.isEmpty() || HiveFile(file).load() != rc::BadDatabase)
        return std::nullopt;
    UnreadableHive unreadable{file, QString()};
    // A failed move leaves keptAs empty, which is also its value when no move was asked for.
    if (moveAside)
        unreadable.keptAs = moveToFreeName(file).value_or(QString());
    return unreadable;
}

QString hiveFilePath(RootKey root)
{
    switch (root) {
    case RootKey::CurrentUser: {
        // A file named by this variable is used as given, without the absolute path test of
        // configFolder().
        const QString file = qEnvironmentVariable("VANTRY_REGISTRY_USER");
        if (!file.isEmpty())
            return file;
        return configFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"), false)
            + QStringLiteral("/Vantry/hkcu.reg");
    }
    case RootKey::LocalMachine: {
        const QString file = qEnvironmentVariable("VANTRY_REGISTRY_MACHINE");
        if (!file.isEmpty())
            return file;
        return configFolder("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"), true)
            + QStringLiteral("/Vantry/hklm.reg");
    }
    // These roots give an empty name, which the callers turn into InvalidHandle.
    case RootKey::ClassesRoot:
    case RootKey::Users:
        break;
    }
    return {};
}

Result openKey(RootKey root, const QString& keyPath)
{
    return Reading().openKey(root, keyPath);
}

Result createKey(RootKey root, const QString& keyPath)
{
    {
        // Creating an existing key writes nothing (a read-only hive may hold it).
        const Result exists = openKey(root, keyPath);
        // Only a missing key goes on to the write. Success means there is nothing to do, and a
        // failure such as BadDatabase is passed on.
        if (exists != rc::FileNotFound)
            return exists;
    }
    return changeHive(root, [&](HiveFile& hive) {
        hive.createKey(keyPath);
        return rc::Success;
    });
}

Result deleteKey(RootKey root, const QString& keyPath)
{
    return changeHive(root, [&](HiveFile& hive) { return hive.deleteKey(keyPath); });
}

Result queryValue(RootKey root, const QString& keyPath, const QString& valueName, Value* value)
{
    return Reading().queryValue(root, keyPath, valueName, value);
}

Result setValue(RootKey root, const QString& keyPath, const QString& valueName, const Value& value)
{
    return changeHive(root, [&](HiveFile& hive) {
        // Needed because HiveFile::setValue() would create the missing key. A key that exists only
        // through its subkeys passes and gets its own entry.
        if (!hive.hasKey(keyPath))
            return rc::FileNotFound;
        hive.setValue(keyPath, valueName, value);
        return rc::Success;
    });
}

Result setValues(RootKey root, const QString& keyPath, const QList<QPair<QString, Value>>& values,
                 vty::files::WriteError* failure)
{
    return changeHive(
        root,
        [&](HiveFile& hive) {
            // Done first so that the key is stored even when the list of values is empty. If a
            // name occurs twice in the list, the later value wins.
            hive.createKey(keyPath);
            for (const auto& [name, value] : values)
                hive.setValue(keyPath, name, value);
            return rc::Success;
        },
        failure);
}

Result deleteValue(RootKey root, const QString& keyPath, const QString& valueName)
{
    return changeHive(root, [&](HiveFile& hive) {
        // A missing key and a missing value give the same FileNotFound.
        return hive.deleteValue(keyPath, valueName) ? rc::Success : rc::FileNotFound;
    });
}

Result enumValueNames(RootKey root, const QString& keyPath, QStringList* names)
{
    return Reading().enumValueNames(root, keyPath, names);
}

Result enumSubKeyNames(RootKey root, const QString& keyPath, QStringList* names)
{
    return Reading().enumSubKeyNames(root, keyPath, names);
}

// Returns the cached hive, loading it the first time. A failed load is cached as well, so one
// Reading keeps giving the same answer even if the file is repaired meanwhile. The reference stays
// valid when the other root is loaded later, since std::map does not move its elements.
const Reading::LoadedHive& Reading::loaded(RootKey root) const
{
    auto known = m_hives.find(root);
    if (known == m_hives.end()) {
        const QString file = hiveFilePath(root);
        // InvalidHandle stands unless there is a file to load, so an unkept root key needs no
        // branch of its own.
        LoadedHive hive{rc::InvalidHandle, HiveFile(file)};
        if (!file.isEmpty())
            hive.loaded = hive.hive.load();
        known = m_hives.emplace(root, std::move(hive)).first;
    }
    return known->second;
}

// The shared front of the reads below. A hive failure is reported before a missing key, so
// FileNotFound means that the hive itself was readable.
template <typename Read>
Result Reading::readKey(RootKey root, const QString& keyPath, Read read) const
{
    const LoadedHive& hive = loaded(root);
    if (hive.loaded != rc::Success)
        return hive.loaded;
    if (!hive.hive.hasKey(keyPath))
        return rc::FileNotFound;
    return read(hive.hive);
}

Result Reading::openKey(RootKey root, const QString& keyPath) const
{
    // The work does nothing, as readKey() has already settled whether the key exists.
    return readKey(root, keyPath, [](const HiveFile&) { return rc::Success; });
}

Result Reading::queryValue(RootKey root, const QString& keyPath, const QString& valueName, Value* value) const
{
    return readKey(root, keyPath, [&](const HiveFile& hive) {
        const std::optional<Value> found = hive.value(keyPath, valueName);
        if (!found)
            return rc::FileNotFound;
        // A null value pointer turns the call into a test for existence. When the value is
        // missing, *value keeps what it held.
        if (value)
            *value = *found;
        return rc::Success;
    });
}

Result Reading::enumValueNames(RootKey root, const QString& keyPath, QStringList* names) const
{
    return readKey(root, keyPath, [&](const HiveFile& hive) {
        // Replaces the list rather than adding to it; on failure the list is left alone.
        if (names)
            *names = hive.valueNames(keyPath);
        return rc::Success;
    });
}

Result Reading::enumSubKeyNames(RootKey root, const QString& keyPath, QStringList* names) const
{
    return readKey(root, keyPath, [&](const HiveFile& hive) {
        // Includes subkeys that exist only on the way to deeper keys. An empty keyPath lists the
        // top-level keys.
        if (names)
            *names = hive.subKeyNames(keyPath);
        return rc::Success;
    });
}

} // namespace vty::registry
