#pragma once
// Opening and closing codebooks from the Database menu: the file dialog, the
// recent files at the menu's end, the default codebook opened at start, and
// the question before an open codebook is closed. Closing a codebook unloads
// every child window.
#include <QObjectList>
#include <QString>
#include <functional>

class QObject;

namespace vty::mainwindow {

class MainPartsHost;
class MainServices;
class StatusPanels;

class CodebookFiles {
public:
    // The recent files the Database menu lists.
    static constexpr int kRecentItems = 4;

    CodebookFiles(MainPartsHost& host, MainServices& services, StatusPanels& status);

    // Asks before the open codebook is closed, then offers the file dialog.
    void open();
    // Opens the recent file of the Database menu's item (1 to 4).
    void openRecent(int index);
    // Opens the codebook last used, named in the registry, silently; it is
    // not added to the recent files.
    void openDefault();
    // Closes the open codebook after asking.
    void close();
    // Unloads every child window.
    void closeForms();
    // The Database menu opens: Close works while a codebook is open.
    void menuShows();
    // Fills the recent-files items from the registry.
    void loadRecentFiles();

private:
    bool confirmClose();
    void openChosenFile(const QString& path);
    void afterOpen(int result, const QString& path, bool remember);
    QString registryEntryText(const QString& valueName) const;
    void rememberFile(const QString& path);
    bool withRecentFiles(const QString& tag, const std::function<void(QObject*)>& use);
    QObjectList recentFileItems() const;
    void tagged(const QString& tag, const std::function<void()>& body);

    MainPartsHost& m_host;
    MainServices& m_services;
    StatusPanels& m_status;
};

} // namespace vty::mainwindow
