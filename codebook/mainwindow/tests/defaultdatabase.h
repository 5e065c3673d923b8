#pragma once
// Makes a codebook the default database of the user's program key, as the
// main window's start opens it.
#include "registry.h"
#include "registryoptions.h"

#include <QString>

namespace vty::mainwindow::test {

inline void makeDefaultDatabase(const QString& folder, const QString& name)
{
    const QString key = services::kProgramKey;
    registry::createKey(registry::HKEY_CURRENT_USER, key);
    registry::setValue(registry::HKEY_CURRENT_USER, key, QStringLiteral("DatabasePath"), registry::Value::string(folder));
    registry::setValue(registry::HKEY_CURRENT_USER, key, QStringLiteral("DatabaseName"), registry::Value::string(name));
}

} // namespace vty::mainwindow::test
