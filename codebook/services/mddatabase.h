#pragma once
// Opening and closing the codebook database (the module mdDataBase): the
// open makes a codebook of its own (opencodebook.h), its database object
// opens the file, the database options and the view table are read from it,
// and the session holds it; the user is told what went wrong. A close
// unloads every window but the main window and drops the codebook. The
// database object itself and the recordset opener are plain code
// (studydatabase.h).
#include "opencodebook.h"

#include <QString>

namespace vty::services {

// Opening and closing the codebook database.
// Closes the open codebook, then opens the file and reads its options;
// a missing file is reported. Returns the state (1 open, 0 not); after a
// failed open no codebook is open. (QK is the
// name the program has always given its codebook database.)
qint16 OpenQKDatabase(const QString& fileName);
// Opens the file without any message when it is missing (the default
// database at start-up) and reads its options the same way.
qint16 OpenLastDataBase(const QString& fileName);
// Opens the default database named by the options DatabasePath and
// DatabaseName (both read again from the registry); 0 when none is named.
qint16 OpenDefaultDatabase();
// Closes the database: removes links when the database asks for it, empties
// "stat.mdb" of its links, unloads every window but the main window and
// drops the codebook (no database options, no views until the next open).
void CloseDataBase();
// The database of the codebook has opened the file another program put in
// the place of its file: the options, the view table and the queries are
// read from it as an open reads them (nothing while no file is open).
void ReadCodebookAgain(OpenCodebook& codebook);
// Reads the options table of the codebook's open database into its options
// and views (true when read to the end).
bool GetDatabaseOptions(OpenCodebook& codebook);
// The options of a database with a study table and no options table.
bool GetDefaultDatabaseOptions(OpenCodebook& codebook);

} // namespace vty::services
