#include "replacedfilenotice.h"

#include "dao.h"
#include "messagebox.h"
#include "programinfo.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QDir>

namespace vty::services {

QString fileReplacedText(const QString& file)
{
    return GetText(QStringLiteral("Ein anderes Programm hat die Datei %1 ersetzt. Die neue Datei ist jetzt geöffnet."))
        .arg(QDir::toNativeSeparators(file));
}

void installReplacedFileNotice()
{
    vty::dao::DBEngine::instance().setReplacedFileHandler([](const QString& path) {
        vty::ui::MousePointer::setDefault();
        vty::ui::msgBox(fileReplacedText(path), vty::ui::vbOKOnly, programTitle());
    });
}

} // namespace vty::services
