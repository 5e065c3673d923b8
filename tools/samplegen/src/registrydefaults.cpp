#include "registrydefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "sqlitefile.h"
#include "wholefile.h"

namespace vty::samplegen {

namespace {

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
    if (bytes.trimmed().isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw SampleError(QStringLiteral("%1 is not a registry store file (%2); left unchanged")
                              .arg(hiveFile, error.error != QJsonParseError::NoError ? error.errorString()
                                                                                     : QStringLiteral("not an object")));
    return document.object();
}

QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

} // namespace

void mergeRegistryValues(const QString& hiveFile, const QString& keyPath, const std::vector<RegistryValue>& values)
{
    QJsonObject hive = readHive(hiveFile);
    QJsonObject key = hive.value(keyPath).toObject();
    for (const RegistryValue& value : values)
        key.insert(value.name, registryEntry(value.value));
    hive.insert(keyPath, key);

    const QString folder = QFileInfo(hiveFile).absolutePath();
    if (!QDir().mkpath(folder))
        throw SampleError(QStringLiteral("cannot create the folder %1").arg(folder));
    if (!vty::folders::writeWholeFile(hiveFile, QJsonDocument(hive).toJson(QJsonDocument::Indented)))
        throw SampleError(QStringLiteral("cannot write %1").arg(hiveFile));
}

std::vector<RegistryValue> defaultDatabaseValues(const QString& codebookPath, const QString& dataFolder)
{
    const QFileInfo codebook(codebookPath);
    return {
        {QStringLiteral("DatabasePath"), withoutTrailingSeparator(QDir::toNativeSeparators(codebook.absolutePath()))},
        {QStringLiteral("DatabaseName"), codebook.fileName()},
        {QStringLiteral("DataPath"), withoutTrailingSeparator(QDir::toNativeSeparators(QFileInfo(dataFolder).absoluteFilePath()))},
    };
}

} // namespace vty::samplegen
