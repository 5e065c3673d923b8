#pragma once
// The program's keys in the registry store: the user's settings under
// HKEY_CURRENT_USER, the machine defaults (written by installers and the
// sample generator) under HKEY_LOCAL_MACHINE. Key paths are written without
// a leading or trailing backslash; callers that join a value name with "\"
// add it themselves.
#include <QString>

namespace vty::registry {

inline const QString kProgramKeyPath = QStringLiteral("Software\\Morvane\\Vantry\\3.6");
inline const QString kProgramDefaultsKeyPath = kProgramKeyPath + QStringLiteral("\\Default");

// The report program's own key (its interface language).
inline const QString kReportProgramKeyPath = QStringLiteral("Software\\Morvane\\VTYReport\\1.2");
inline const QString kReportProgramDefaultsKeyPath = kReportProgramKeyPath + QStringLiteral("\\Default");

} // namespace vty::registry
