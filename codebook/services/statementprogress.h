#pragma once
// A statement of the database layer that runs long (a query over a large
// survey table, or a crafted view that never ends) shows the progress window
// with its running time and a Cancel button; one that waits for another
// program's lock shows there that the other program is using the file, and
// that this one waits. Cancel stops the statement, which then fails with
// 3059 like any work the user stopped. The window
// stays on screen while the statement runs or waits for another program's
// lock, and goes once it has ended. Where a piece of work shows the window
// without Cancel (a tree edit), its statements run on under its window,
// but for a write the user waits for (dao::WaitingWrite), which offers
// Cancel there as any long statement does, and gives the work its window
// back afterwards.
#include "fittedpath.h"

#include <QString>

namespace vty::services {

// The progress window's text for a statement that has run this long.
QString longStatementText(qint64 elapsedMilliseconds);

// Its text while a statement waits for another program's lock on `file`
// (as an error names it): that program is using the file, and this one
// waits. The window shows the whole path as the label's tool tip.
QString lockWaitText(const QString& file);
// The same as it stands in the room given (the progress window's label):
// the file's folder, and where needed its name, shortened in the middle so
// that the whole sentence stands there, whatever the path's length.
QString lockWaitText(const QString& file, const vty::ui::TextRoom& room);

// Installs the handler on the database engine (once, at start-up).
void installLongStatementHandler();

} // namespace vty::services
