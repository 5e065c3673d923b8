#pragma once
// Makes a codebook the default database of the user's program key, as the
// main window's start opens it; and starts the main window on it.
#include "programservices.h"
#include "registry.h"
#include "registryoptions.h"
#include "scriptedmessageservice.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace vty::mainwindow::test {

inline void makeDefaultDatabase(const QString& folder, const QString& name)
{
    const QString key = services::kProgramKey;
    registry::createKey(registry::HKEY_CURRENT_USER, key);
    registry::setValue(registry::HKEY_CURRENT_USER, key, QStringLiteral("DatabasePath"), registry::Value::string(folder));
    registry::setValue(registry::HKEY_CURRENT_USER, key, QStringLiteral("DatabaseName"), registry::Value::string(name));
}

// The main window as the program starts, shown at 1200 × 800 pixels; the
// start shows nothing to answer.
inline std::unique_ptr<QWidget> startMainWindow()
{
    ui::ScriptedMessageService quiet;
    ui::ScopedMessageService scoped(quiet);
    std::unique_ptr<QWidget> main(createMainWindow());
    main->resize(1200, 800);
    main->show();
    return main;
}

} // namespace vty::mainwindow::test
