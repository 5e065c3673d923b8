#pragma once
// Putting applied options into force: the registry, the welcome flag of the
// system database, the options record of the running program, and the open
// windows that lay themselves out or compute by the options.
#include "optionsform.h"

#include <QList>
#include <QPair>

namespace vty::options {

// The 63 values the options dialog writes under the program's user key, in
// the order it writes them, as texts: Booleans "1"/"0", whole numbers with
// one leading blank (a "-" in its place when negative; ZoomFactor without
// it), texts as they are.
QList<QPair<QString, QString>> registryTexts(const services::OptionsRecord& record);

// Writes the registry values in one step, then the welcome flag, then takes
// the record into the running program and brings the open browser and
// analysis windows up to date. When the registry cannot be written, the
// user is told, and neither the record nor the welcome flag changes: false.
bool commitOptions(const AppliedOptions& applied);

} // namespace vty::options
