#include "codebookfile.h"

#include "dao.h"
#include "jetdialect.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vty::codebookdb {

std::optional<QString> codebookFileProblem(const QString& path, ui::Language language)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    switch (dao::replacementAt(path)) {
    case dao::Replacement::NoFolder:
        return ui::byLanguage(language, QStringLiteral("The file %1 cannot be opened: its folder %2 does not exist."),
                              QStringLiteral("Die Datei %1 kann nicht geöffnet werden: ihr Ordner %2 existiert nicht."))
            .arg(file, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    case dao::Replacement::Folder:
        return ui::byLanguage(language, QStringLiteral("%1 is a folder, not a codebook database."),
                              QStringLiteral("%1 ist ein Ordner, keine Codebook-Datenbank."))
            .arg(file);
    case dao::Replacement::Unreadable:
        return ui::byLanguage(language, QStringLiteral("The file %1 cannot be read: there is no permission to read it."),
                              QStringLiteral("Die Datei %1 kann nicht gelesen werden: es fehlt die Berechtigung, sie zu lesen."))
            .arg(file);
    case dao::Replacement::WalReadOnly:
        return ui::byLanguage(language,
                              QStringLiteral("The file %1 cannot be read: its place is read-only, and a database in "
                                             "write-ahead-log mode cannot be read there without its -wal and -shm files."),
                              QStringLiteral("Die Datei %1 kann nicht gelesen werden: ihr Ort ist schreibgeschützt, und eine "
                                             "Datenbank im Write-Ahead-Log-Modus kann dort ohne ihre Dateien -wal und -shm "
                                             "nicht gelesen werden."))
            .arg(file);
    case dao::Replacement::Damaged:
        return ui::byLanguage(language,
                              QStringLiteral("The file %1 cannot be read: it is a damaged database, shorter than its first page says it is."),
                              QStringLiteral("Die Datei %1 kann nicht gelesen werden: sie ist eine beschädigte Datenbank, kürzer, als ihre "
                                             "erste Seite sagt."))
            .arg(file);
    case dao::Replacement::Database:
    case dao::Replacement::Nothing:
    case dao::Replacement::NotADatabase:
    case dao::Replacement::OtherDatabase:
        break;
    }
    return std::nullopt;
}

std::optional<QString> existingObjectName(dao::Database& database, const QString& name)
{
    if (!dao::isPlainIdentifier(name))
        return std::nullopt;
    const auto storedIn = [&](const QStringList& names) -> std::optional<QString> {
        for (const QString& stored : names)
            if (stored.compare(name, Qt::CaseInsensitive) == 0)
                return stored;
        return std::nullopt;
    };
    if (std::optional<QString> table = storedIn(database.tableDefs().names()))
        return table;
    return storedIn(database.queryDefs().names());
}

bool isCodebookTableList(const QStringList& tables)
{
    return std::any_of(tables.begin(), tables.end(), [](const QString& name) {
        return name.compare(QLatin1String("tsys_Options"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("tkey_Study"), Qt::CaseInsensitive) == 0;
    });
}

bool isCodebook(dao::Database& database)
{
    return existingObjectName(database, QStringLiteral("tsys_Options")) || existingObjectName(database, QStringLiteral("tkey_Study"));
}

QString notACodebookText(const QString& fileName, ui::Language language)
{
    return ui::byLanguage(language, QStringLiteral("The file %1 is not a codebook database and is not opened."),
                          QStringLiteral("Die Datei %1 ist keine Codebook-Datenbank und wird nicht geöffnet."))
        .arg(fileName);
}

QString missingTableText(const QString& table, const QString& fileName, ui::Language language)
{
    return ui::byLanguage(language, QStringLiteral("Table %1 does not exist in database %2"),
                          QStringLiteral("Tabelle %1 existiert nicht in der Datenbank %2"))
        .arg(table, QDir::toNativeSeparators(fileName));
}

} // namespace vty::codebookdb
