/*
 * Stateless helpers that merge an opened path into a stored list, build a numbered menu caption
 * and take the path back out of it.
 */
#include "recentlist.h"

namespace vty::recentfiles {

QStringList mergedRecentFiles(const QString& newFile, const QStringList& stored, int capacity)
{
    QStringList list{newFile};
    QStringList seen{newFile.toUpper()};
    for (const QString& entry : stored) {
        if (entry.isEmpty() || seen.contains(entry.toUpper()))
            continue;
        list.append(entry);
        seen.append(entry.toUpper());
    }
    // The new file counts towards the capacity. A negative capacity gives an empty list, where mid
    // with -1 would return everything.
    return list.mid(0, qMax(capacity, 0));
}

QString recentFileCaption(int position, const QString& path)
{
    return QLatin1Char('&') + QString::number(position) + QLatin1Char(' ') + path;
}

QString recentFilePath(int position, const QString& caption)
{
    const QString prefix = recentFileCaption(position, QString());
    // The prefix ends in a blank, so "&1 " does not match a caption starting "&12 ".
    return caption.startsWith(prefix) ? caption.mid(prefix.size()) : QString();
}

} // namespace vty::recentfiles
