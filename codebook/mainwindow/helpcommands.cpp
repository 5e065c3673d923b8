/*
 * Opens the help contents and the licence through windows::documentOpener() and shows the About
 * box through the services. showContents opens the one path kept in m_file, while showLicense
 * tries two names in the resource folder. Both turn a failure into a message box through
 * showMessage, titled like the main window.
 */
#include "helpcommands.h"

#include "documentopener.h"
#include "mainservices.h"
#include "messagebox.h"
#include "mainpartshost.h"

#include <QDir>
#include <QWidget>

namespace vty::mainwindow {

namespace ui = vty::ui;

HelpCommands::HelpCommands(MainPartsHost& host, MainServices& services) : m_host(host), m_services(services)
{
}

void HelpCommands::showMessage(QString text, const QString& file)
{
    // Null, not empty, means that there is no file to name: QString() leaves the text as it is,
    // while an empty but non-null string would add a bare " ()".
    if (!file.isNull())
        text += QStringLiteral(" (") + file + QStringLiteral(")");
    ui::msgBox(text, ui::vbInformation, m_host.frameWidget().windowTitle());
}

void HelpCommands::showContents()
{
    if (m_file.isEmpty()) {
        showMessage(m_services.getText(QStringLiteral("Hilfeinhalt konnte nicht angezeigt werden. Dieser Anwendung "
                                                      "ist keine Hilfedatei zugeordnet.")),
                    QString());
        return;
    }
    switch (windows::documentOpener().open(m_file)) {
    case windows::DocumentOpener::Result::Opened: break;
    case windows::DocumentOpener::Result::NotFound:
        showMessage(m_services.getText(QStringLiteral("Hilfeinhalt konnte nicht angezeigt werden. Datei nicht gefunden.")),
                    m_file);
        break;
    case windows::DocumentOpener::Result::Failed:
        // A file that is there but cannot be shown is named, not passed over.
        showMessage(m_services.getText(QStringLiteral("Hilfeinhalt konnte nicht angezeigt werden.")), m_file);
        break;
    }
}

void HelpCommands::showLicense()
{
    const QDir folder(m_services.resourceFolder());
    for (const QString& name : {QStringLiteral("vty-license.pdf"), QStringLiteral("vty-License.txt")}) {
        const QString path = folder.filePath(name);
        // The PDF is tried first. Only NotFound goes on to the text file; a file that is there but
        // fails ends the search, with its full path in the message.
        switch (windows::documentOpener().open(path)) {
        case windows::DocumentOpener::Result::Opened: return;
        case windows::DocumentOpener::Result::NotFound: continue;
        case windows::DocumentOpener::Result::Failed:
            showMessage(m_services.getText(QStringLiteral("Hilfeinhalt konnte nicht angezeigt werden.")), path);
            return;
        }
    }
    // Reached only when neither name was found.
    showMessage(m_services.getText(QStringLiteral("Hilfeinhalt konnte nicht angezeigt werden. Datei nicht gefunden.")),
                QStringLiteral("License.txt"));
}

void HelpCommands::showAbout()
{
    m_services.showAbout(&m_host.frameWidget());
}

} // namespace vty::mainwindow
