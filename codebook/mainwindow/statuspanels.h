#pragma once
// The main window's status bar: the first panel's standing text (the
// program's version) or a message, the open database in the second (where
// it lies now: the clock names it again with each tick), and the date and
// time in the third and fourth, in the forms of the interface language.
#include <QString>

class QLabel;
class QStatusBar;

namespace vty::mainwindow {

class MainServices;

class StatusPanels {
public:
    // Puts the four panels on the bar and starts the clock.
    StatusPanels(QStatusBar& bar, MainServices& services);

    // The first panel's standing text, the program's version.
    void showVersion();
    // The second panel names the open database, or says that none is chosen.
    void showDatabase(bool open);
    void showDateAndTime();

    // The text of a panel, 1 to 4.
    QString text(int panel) const;
    void setText(int panel, const QString& text);

private:
    MainServices& m_services;
    QLabel* m_panels[4] = {};
};

} // namespace vty::mainwindow
