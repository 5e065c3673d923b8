#pragma once
// A procedure of the main window run under its tag ("[frmMain.OpenDB]"): a
// failure ends it at once, later steps do not run, and the failure is
// reported under the tag.
#include <QString>
#include <functional>

namespace vty::mainwindow {

class MainServices;

void runTagged(MainServices& services, const QString& tag, const std::function<void()>& body);

} // namespace vty::mainwindow
