#pragma once
// A bound on the temporary files SQLite writes while a statement runs
// (sorts, DISTINCT and UNION sets, recursive queries, the statement
// journals). A crafted view over an endless recursive query would otherwise
// fill the disk at tens of megabytes a second. The bound holds for every
// temporary file of the process; the database files themselves are not
// bounded. A write past the bound fails the statement as a full disk would,
// and the layer reports Jet's error 3183 for it.

#include <QtGlobal>

namespace vty::dao::detail {

// Puts the bounding file layer in front of SQLite's default one (once;
// connections opened afterwards use it).
void installTemporaryStorageBound();

// The bound in bytes for one temporary file (default: 2 GiB, the largest
// database Jet could hold).
void setTemporaryStorageLimit(qint64 bytes);
qint64 temporaryStorageLimit();

// True when the last write refused on this thread was refused by the bound;
// reading it clears it.
bool takeTemporaryStorageLimitHit();

} // namespace vty::dao::detail
