#pragma once
// Another program replaced a database file of the program under its name
// (wrote a changed copy and renamed it over the file, as editors, restores
// and sync tools do; or removed it, or put something else there): the
// database opens the new file at its next use, or keeps the file it has
// open where no database is there, and the user is told so in a plain
// message naming the file. Once the event being handled has ended, the
// program reads the new codebook's options and view table, and every window
// that shows what it read of the codebook reads the new file; a window that
// cannot show it (its tree type, study or variable is not there) is closed,
// and one message names the windows closed.
#include "daotypes.h"

#include <QString>
#include <QStringList>

namespace vty::services {

// The message for `file` and what was put in its place, in the interface
// language.
QString fileReplacedText(const QString& file, vty::dao::Replacement what);

// The message naming the windows closed because the file open in the
// codebook's place does not hold what they showed (their titles), in the
// interface language.
QString closedWindowsText(const QStringList& windows);

// Installs the message on the database engine (once, at start-up).
void installReplacedFileNotice();

// Before the program hands the codebook's name to a reader of its own that
// opens the file there (the print control): the codebook's database follows
// its name, as at any use. False where nothing is read there (another
// program replaced the file, and what it left beside the name keeps the new
// one from being read), after that was said once, as every window says it
// (tellEndedWait), and where the database reads on in the replaced file
// while the name cannot be opened (another program still writes the old
// file, its journal beside the name), after the layer's sentence of that
// refused open was said once; true otherwise, and where no codebook is
// open.
bool codebookReadAtItsName();

} // namespace vty::services
