#pragma once
// The Help menu: the help contents and the licence, opened with the
// system's viewer from the resource folder, and the About box. A file that
// is missing or cannot be shown is named in a message.
#include <QString>

namespace vty::mainwindow {

class MainPartsHost;
class MainServices;

class HelpCommands {
public:
    HelpCommands(MainPartsHost& host, MainServices& services);

    void showContents();
    // The licence as PDF, else as text.
    void showLicense();
    void showAbout();

    // The help file the contents open ("" for none).
    QString file() const { return m_file; }
    void setFile(const QString& path) { m_file = path; }

private:
    // The message in the interface language, with the file named after it
    // unless it is null.
    void showMessage(QString text, const QString& file);

    MainPartsHost& m_host;
    MainServices& m_services;
    QString m_file;
};

} // namespace vty::mainwindow
