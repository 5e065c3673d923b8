/*
 * Derives type, type text and icon from a file's name, asking the file system just what kind of
 * entry it is. fileTypeByName is the common base: the icon provider takes the theme's icon and the
 * type's description from its result, and ownFileTypeDescription comes before it where a text is
 * wanted.
 */
#include "filetypes.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMimeDatabase>
#include <QStyle>

namespace vty::ui {

namespace {

class IconsByName final : public QAbstractFileIconProvider {
public:
    // The style's icons, as Qt's own dialog shows them.
    QIcon icon(IconType type) const override
    {
        switch (type) {
        case Computer: return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
        case Desktop: return QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
        case Trashcan: return QApplication::style()->standardIcon(QStyle::SP_TrashIcon);
        case Network: return QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon);
        case Drive: return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
        case Folder: return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        case File: break;
        }
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    }

    QIcon icon(const QFileInfo& info) const override
    {
        // A root is a folder as well, so it must be tested first to get the drive's icon.
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        if (info.isFile()) {
            const QMimeType type = fileTypeByName(info.fileName());
            // The type's own icon is tried first, then the generic one: for a PNG "image-png",
            // then "image-x-generic". A theme with neither gives a null icon, and the style's file
            // icon below is used.
            if (QIcon byType = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName())); !byType.isNull())
                return byType;
        }
        return icon(File);
    }

    QString type(const QFileInfo& info) const override
    {
        // Qt's own text for what is no file (a drive, a folder, a link to
        // nothing) is found without opening it.
        if (!info.isFile())
            return QAbstractFileIconProvider::type(info);
        // The default locale decides the language here, while the caller of ownFileTypeDescription
        // may pass another.
        if (QString own = ownFileTypeDescription(info.fileName(), QLocale()); !own.isEmpty())
            return own;
        const QMimeType type = fileTypeByName(info.fileName());
        // A type without a description shows its MIME name instead of an empty cell.
        return type.comment().isEmpty() ? type.name() : type.comment();
    }
};

} // namespace

QMimeType fileTypeByName(const QString& fileName)
{
    const QMimeDatabase types;
    // The system's own codebooks, which the system's patterns do not know,
    // are SQLite databases.
    if (fileName.endsWith(QLatin1String(".trvx"), Qt::CaseInsensitive))
        return types.mimeTypeForName(QStringLiteral("application/vnd.sqlite3"));
    // This matches patterns alone and may return several types; the first is taken. An empty list
    // means that no pattern fits.
    const QList<QMimeType> byName = types.mimeTypesForFileName(fileName);
    return byName.isEmpty() ? types.mimeTypeForName(QStringLiteral("application/octet-stream")) : byName.constFirst();
}

QString ownFileTypeDescription(const QString& fileName, const QLocale& locale)
{
    if (!fileName.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        return {};
    // Every language but German gets the English text.
    return locale.language() == QLocale::German ? QStringLiteral("Einstellungsdatei") : QStringLiteral("settings file");
}

QAbstractFileIconProvider& fileIconsByName()
{
    // Made at the first call. A QFileDialog does not take ownership of its icon provider, so this
    // one can serve several dialogs.
    static IconsByName icons;
    return icons;
}

} // namespace vty::ui
