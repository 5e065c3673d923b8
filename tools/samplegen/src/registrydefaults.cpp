/*
 * Edits a registry hive stored as one JSON object, where a key path maps to an object of value
 * names and each name maps to a type and a value. Both editing functions read the whole hive,
 * change one key in memory and write the whole hive back. A file that cannot be read or parsed
 * throws before anything is written, so its content survives.
 */
#include "registrydefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "fileidentity.h"
#include "sqlitefile.h"
#include "wholefile.h"

namespace vty::samplegen {

namespace {

// Only int and unsigned int become REG_DWORD; a variant of another type, a 64-bit integer
// included, is stored as REG_SZ text.
QJsonObject registryEntry(const QVariant& value)
{
    QJsonObject entry;
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::UInt) {
        entry.insert(QStringLiteral("type"), QStringLiteral("REG_DWORD"));
        entry.insert(QStringLiteral("value"), value.toLongLong());
    } else {
        entry.insert(QStringLiteral("type"), QStringLiteral("REG_SZ"));
        entry.insert(QStringLiteral("value"), value.toString());
    }
    return entry;
}

QJsonObject readHive(const QString& hiveFile)
{
    QFile file(hiveFile);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw SampleError(QStringLiteral("cannot read %1: %2").arg(hiveFile, file.errorString()));
    const QByteArray bytes = file.readAll();
    // A file holding only whitespace counts as an empty hive; without this check the parser would
    // report an error.
    if (bytes.trimmed().isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A JSON array parses without error, hence the separate object test and its own message text.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw SampleError(QStringLiteral("%1 is not a registry store file (%2); left unchanged")
                              .arg(hiveFile, error.error != QJsonParseError::NoError ? error.errorString()
                                                                                     : QStringLiteral("not an object")));
    return document.object();
}

QString withoutTrailingSeparator(QString folder)
{
    // Stops at one character so that the root "/" survives; "/srv/data//" becomes "/srv/data".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

QString comparableFolder(const QString& folder)
{
    return withoutTrailingSeparator(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
}

void writeHive(const QString& hiveFile, const QJsonObject& hive)
{
    // The hive may not exist yet, and neither may its folder.
    const QString folder = vty::files::folderOf(vty::files::cleanAbsoluteName(hiveFile));
    if (!QDir().mkpath(folder))
        throw SampleError(QStringLiteral("cannot create the folder %1").arg(folder));
    if (!vty::files::writeWholeFile(hiveFile, QJsonDocument(hive).toJson(QJsonDocument::Indented)))
        throw SampleError(QStringLiteral("cannot write %1").arg(hiveFile));
}

} // namespace

void mergeRegistryValues(const QString& hiveFile, const QString& keyPath, const std::vector<RegistryValue>& values)
{
    QJsonObject hive = readHive(hiveFile);
    // This is a copy, empty if the key is missing, so it must be inserted into the hive again
    // after the change.
    QJsonObject key = hive.value(keyPath).toObject();
    for (const RegistryValue& value : values)
        key.insert(value.name, registryEntry(value.value));
    hive.insert(keyPath, key);
    writeHive(hiveFile, hive);
}

void removeRegistryFolderValue(const QString& hiveFile, const QString& keyPath, const QString& name,
                               const QStringList& folders)
{
    QJsonObject hive = readHive(hiveFile);
    QJsonObject key = hive.value(keyPath).toObject();
    // Returning here leaves the file untouched instead of rewriting it with the same content.
    if (!key.contains(name))
        return;
    const QString stored = comparableFolder(key.value(name).toObject().value(QStringLiteral("value")).toString());
    const bool ours = std::any_of(folders.begin(), folders.end(),
                                  [&stored](const QString& folder) { return comparableFolder(folder) == stored; });
    if (!ours)
        return;
    key.remove(name);
    hive.insert(keyPath, key);
    writeHive(hiveFile, hive);
}

std::vector<RegistryValue> defaultDatabaseValues(const QString& codebookPath)
{
    const QFileInfo codebook(codebookPath);
    // For /srv/sample/book.mdb this gives "/srv/sample" and "book.mdb"; a relative path is
    // resolved against the current folder.
    return {
        {QStringLiteral("DatabasePath"), withoutTrailingSeparator(QDir::toNativeSeparators(codebook.absolutePath()))},
        {QStringLiteral("DatabaseName"), codebook.fileName()},
    };
}

} // namespace vty::samplegen
