#include "replacedfilenotice.h"

#include "codebookwindows.h"
#include "dao.h"
#include "messagebox.h"
#include "programinfo.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QDir>

namespace vty::services {

namespace {

// Where no database took the file's place, the program keeps what it read,
// and saves nothing into the file that is gone.
QString withNothingSaved(const QString& said)
{
    return said + QLatin1Char(' ')
        + GetText(QStringLiteral("Änderungen können erst wieder gespeichert werden, wenn dort wieder eine Codebook-Datenbank liegt."));
}

} // namespace

QString fileReplacedText(const QString& file, vty::dao::Replacement what)
{
    const QString named = QDir::toNativeSeparators(file);
    switch (what) {
    case vty::dao::Replacement::Database:
        break;
    case vty::dao::Replacement::Nothing:
        return withNothingSaved(
            GetText(QStringLiteral("Die Datei %1 ist nicht mehr da: ein anderes Programm hat sie gelöscht oder umbenannt.")).arg(named));
    case vty::dao::Replacement::NotADatabase:
        return withNothingSaved(
            GetText(QStringLiteral("Ein anderes Programm hat an die Stelle der Datei %1 etwas gelegt, das keine Codebook-Datenbank ist."))
                .arg(named));
    case vty::dao::Replacement::Folder:
        return withNothingSaved(
            GetText(QStringLiteral("Ein anderes Programm hat an die Stelle der Datei %1 einen Ordner gelegt.")).arg(named));
    }
    return GetText(QStringLiteral("Ein anderes Programm hat die Datei %1 ersetzt. Die neue Datei ist jetzt geöffnet.")).arg(named);
}

void installReplacedFileNotice()
{
    vty::dao::DBEngine::instance().setReplacedFileHandler([](const QString& path, vty::dao::Replacement what) {
        vty::ui::MousePointer::setDefault();
        vty::ui::msgBox(fileReplacedText(path, what), vty::ui::vbOKOnly, programTitle());
        if (what == vty::dao::Replacement::Database)
            vty::windows::readCodebookAgainAfterThisEvent();
    });
}

} // namespace vty::services
