#pragma once
// Another program replaced a database file of the program under its name
// (wrote a changed copy and renamed it over the file, as editors, restores
// and sync tools do): the database opens the new file at its next use, and
// the user is told so in a plain message naming the file.
#include <QString>

namespace vty::services {

// The message for `file`, in the interface language.
QString fileReplacedText(const QString& file);

// Installs the message on the database engine (once, at start-up).
void installReplacedFileNotice();

} // namespace vty::services
