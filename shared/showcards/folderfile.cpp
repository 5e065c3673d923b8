#include "folderfile.h"

#include "fileidentity.h"
#include <QDir>
#include <QFileInfo>

namespace vty::showcards {

namespace {

// The entry of a folder with that name, or else the first (by name) whose
// name differs from it only in letter case.
std::optional<QString> entryOf(const QString& folder, const QString& name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return std::nullopt;
}

} // namespace

bool isPlainStep(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

std::optional<QString> findInsideFolder(const QString& folder, const QStringList& steps)
{
    if (folder.isEmpty() || steps.isEmpty())
        return std::nullopt;
    QString current = files::cleanAbsoluteName(folder);
    for (const QString& step : steps) {
        if (!isPlainStep(step))
            return std::nullopt;
        const auto entry = entryOf(current, step);
        if (!entry)
            return std::nullopt;
        current = *entry;
    }
    const QFileInfo info(current);
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    // Links are followed only as far as they stay inside the folder.
    if (!info.isFile() || root.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return canonical;
}

} // namespace vty::showcards
