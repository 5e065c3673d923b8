#include "replacedfilenotice.h"

#include "codebooksession.h"
#include "codebookwindows.h"
#include "dao.h"
#include "errhandler.h"
#include "mddatabase.h"
#include "messagebox.h"
#include "programinfo.h"
#include "readsession.h"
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

// The file another program put in the codebook's place is open: the
// program reads what it keeps of the codebook (its options and view table),
// then every window reads it again; the windows that cannot show it are
// closed and named in one message.
void followTheNewCodebook()
{
    OpenCodebook& codebook = session().codebook();
    if (codebook.database.State() != 1)
        return; // closed meanwhile, and its windows with it
    runStep([&] { ReadCodebookAgain(codebook); });
    const QStringList closed = vty::windows::readCodebookAgainInEveryWindow();
    if (closed.isEmpty())
        return;
    vty::ui::MousePointer::setDefault();
    vty::ui::msgBox(closedWindowsText(closed), vty::ui::vbOKOnly, programTitle());
}

} // namespace

QString closedWindowsText(const QStringList& windows)
{
    return GetText(QStringLiteral("Die neue Datei enthält nicht, was diese Fenster zeigten; sie sind geschlossen:")) + QLatin1Char('\n')
        + windows.join(QLatin1Char('\n'));
}

QString fileReplacedText(const QString& file, vty::dao::Replacement what)
{
    const QString named = QDir::toNativeSeparators(file);
    switch (what) {
    case vty::dao::Replacement::Database:
        break;
    case vty::dao::Replacement::Nothing:
    case vty::dao::Replacement::NoFolder:
        return withNothingSaved(
            GetText(QStringLiteral("Die Datei %1 ist nicht mehr da: ein anderes Programm hat sie gelöscht oder umbenannt.")).arg(named));
    case vty::dao::Replacement::NotADatabase:
    case vty::dao::Replacement::OtherDatabase:
        return withNothingSaved(
            GetText(QStringLiteral("Ein anderes Programm hat an die Stelle der Datei %1 etwas gelegt, das keine Codebook-Datenbank ist."))
                .arg(named));
    case vty::dao::Replacement::Damaged:
        return withNothingSaved(GetText(QStringLiteral("Ein anderes Programm hat an die Stelle der Datei %1 eine beschädigte "
                                                       "Datenbank gelegt, die nicht gelesen werden kann."))
                                    .arg(named));
    case vty::dao::Replacement::Folder:
        return withNothingSaved(
            GetText(QStringLiteral("Ein anderes Programm hat an die Stelle der Datei %1 einen Ordner gelegt.")).arg(named));
    case vty::dao::Replacement::Unreadable:
        return withNothingSaved(GetText(QStringLiteral("Ein anderes Programm hat an die Stelle der Datei %1 eine Datei gelegt, "
                                                       "die dieser Benutzer nicht lesen darf."))
                                    .arg(named));
    case vty::dao::Replacement::OldFileInUse:
        return GetText(QStringLiteral("Ein anderes Programm hat die Datei %1 ersetzt, doch neben der neuen Datei liegt noch ein "
                                      "Protokoll (-wal, -shm oder -journal), das ein anderes Programm benutzt oder das zur alten "
                                      "Datei gehören kann. Das Programm liest weiter in der alten Datei und öffnet die neue, sobald "
                                      "das nicht mehr so ist; bis dahin können Änderungen nicht gespeichert werden."))
            .arg(named);
    case vty::dao::Replacement::WalReadOnly:
        return withNothingSaved(GetText(QStringLiteral("Ein anderes Programm hat an die Stelle der Datei %1 eine Datenbank im "
                                                       "Write-Ahead-Log-Modus gelegt, die an diesem schreibgeschützten Ort ohne "
                                                       "ihre Dateien -wal und -shm nicht gelesen werden kann."))
                                    .arg(named));
    }
    return GetText(QStringLiteral("Ein anderes Programm hat die Datei %1 ersetzt. Die neue Datei ist jetzt geöffnet.")).arg(named);
}

namespace {

// Where the database reads on in the file another program replaced (what
// that file left beside the name is still in use), a reader's open of the
// name is refused: that refusal is said, once. False then.
bool nameOpensBesideTheGoneFile(const QString& name)
{
    try {
        vty::dao::ReadSession::open(name);
    } catch (const vty::dao::DaoError& error) {
        if (error.number() != vty::dao::err::FileReplaced)
            return true; // the reader meets it and says it
        vty::ui::MousePointer::setDefault();
        vty::ui::msgBox(error.description(), vty::ui::vbOKOnly, programTitle());
        return false;
    }
    return true;
}

} // namespace

bool codebookReadAtItsName()
{
    const std::shared_ptr<vty::dao::Database> database = session().codebook().database.CurrentDatabase();
    if (!database || !database->isOpen())
        return true;
    bool readsTheGoneFile = false;
    try {
        // Reads nothing: the use follows the name.
        readsTheGoneFile = vty::dao::ReadSession::on(*database)->replacedBy() == vty::dao::Replacement::OldFileInUse;
    } catch (const vty::dao::DaoError& error) {
        if (tellEndedWait(error.info()))
            return false;
        throw;
    }
    return !readsTheGoneFile || nameOpensBesideTheGoneFile(database->name());
}

void installReplacedFileNotice()
{
    vty::windows::setCodebookFollower(followTheNewCodebook);
    vty::dao::DBEngine::instance().setReplacedFileHandler([](const QString& path, vty::dao::Replacement what) {
        vty::ui::MousePointer::setDefault();
        // The box fits the path to its width; its tip holds it whole.
        vty::ui::msgBox(fileReplacedText(path, what), vty::ui::vbOKOnly, programTitle(), QDir::toNativeSeparators(path));
        if (what == vty::dao::Replacement::Database)
            vty::windows::readCodebookAgainAfterThisEvent();
    });
}

} // namespace vty::services
