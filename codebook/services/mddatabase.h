#pragma once
// Opening and closing the codebook database (the module mdDataBase): the
// database object opens the file, the database options and the view table
// are read from it, the user is told what went wrong, and a close unloads
// every window but the main window. The database object itself and the
// recordset opener are plain code (studydatabase.h).
#include "studydatabase.h"

#include <QString>

namespace vty::services {

// Opening and closing the codebook database.
// Closes the open database, then opens the file and reads its options;
// a missing file is reported. Returns the state (1 open, 0 not). (QK is the
// name the program has always given its codebook database.)
qint16 OpenQKDatabase(const QString& fileName);
// Opens the file without any message when it is missing (the default
// database at start-up) and reads its options the same way.
qint16 OpenLastDataBase(const QString& fileName);
// Opens the default database named by the options DatabasePath and
// DatabaseName (both read again from the registry); 0 when none is named.
qint16 OpenDefaultDatabase();
// Closes the database: removes links when the database asks for it, empties
// "stat.mdb" of its links and unloads every window but the main window.
void CloseDataBase();
// Reads the options table of the open database (true when read to the end).
bool GetDatabaseOptions();
// The options of a database with a study table and no options table.
bool GetDefaultDatabaseOptions();
// A codebook holds an options table (tsys_Options) or a study table
// (tkey_Study); any other database (an Access sample, a survey data file) is
// refused when it is opened as a codebook, before anything is written.
bool isCodebookTableList(const QStringList& tables);
// The message for such a file, naming it.
QString notACodebookText(const QString& fileName);

} // namespace vty::services
