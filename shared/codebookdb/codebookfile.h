#pragma once
// What a file given as a codebook is, for every program that opens one (the
// main program, the report dialog, the tools): why the file at the name
// cannot be read, said before anything opens it; whether a database is a
// codebook, once it is open; and which objects of it the programs read by
// name.
#include "language.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vty::dao {
class Database;
class DaoError;
} // namespace vty::dao

namespace vty::codebookdb {

// Why the file that `path` names cannot be opened as a codebook, in the
// language given: it is a database whose path is longer than SQLite opens
// (dao::pathTooLong), its folder does not exist, it is a folder, this user may
// not read it, it is a database in write-ahead-log mode in a read-only
// place without its -wal and -shm, or it is a damaged database (cut short).
// Nothing where a database lies there (or something that is none, or
// nothing: each program says that as it did).
std::optional<QString> codebookFileProblem(const QString& path, ui::Language language);

// What a failure of an open or a read of a codebook is said as by every
// program: the database layer's own words (in the run's language) where
// they say it plainly: a file whose own catalogue is held as what may run
// without end (a view, a virtual table, a table with a generated column) or
// lacks a column, a path too long to be opened, a table an index of which
// sorts by a collation the program does not know, a function the program
// does not have, a file another program replaced under its name that is not
// read (or written) and why (3197: a program of the process still holds
// the file that was there, and what it left beside the name keeps the new
// one from being read). Nothing for any other failure, which each program
// reports as it did.
std::optional<QString> plainFailure(const dao::DaoError& failure);

// The object of the database of that name (compared without regard to
// case) with its stored spelling, where it is one the layer knows: a
// table, a link or a stored query. A view written into the file by other
// means is none: no program reads one as a codebook's table.
std::optional<QString> existingObjectName(dao::Database& database, const QString& name);

// A codebook holds an options table (tsys_Options) or a study table
// (tkey_Study); any other database (an Access sample, a survey data file) is
// refused when it is opened as a codebook, before anything is written.
bool isCodebookTableList(const QStringList& tables);
bool isCodebook(dao::Database& database);

// Why the open codebook is not read: an object of it that the programs
// read by name is held as what may run without end (a view the file holds
// of its own, or a stored query, where they read a table; a virtual table
// or a table with a generated column; a link to any of them). Each is
// judged from one read of the catalogue before any row of it is read. The
// one list of what they read: tkey_Database, tkey_Variable,
// tkey_Value, tkey_VarGroups, tkey_Parts, tsys_Options, tsys_Comparison,
// tsys_VariableComparison, and the tables of every tree the options table
// names (as the program or the report dialog reads it) or a
// trel_Variable<T> table shows: tkey_<T>, for a category tree also
// trel_Variable<T> and its stored query qry_<T>Variable, and the survey
// data tables the variables name (dt_TableName), which the codebook may
// hold or link (their data files are checked where the analysis links
// them: dao::ReadSession::link). Asked once when a
// program opens a codebook; nothing where every such object is what the
// programs read (or is not there: each program says a missing table as it
// did). A stored query they read is then made ready to run (no row read,
// no view made: each costs its own text, dao::Database::prepareStoredQuery):
// one whose SQL is not valid, or that names a field none of its tables has,
// is said so. The message names the object and the file, in the language
// given, never the SQL.
// A codebook whose check passed is not checked again in the process while
// the database has open the file at its name, as it was then (file and
// write-ahead log): a program checks it once per run. Its stored queries
// are not made ready again in a later run while all they are made ready
// from is as it was when a check of them passed (querycheckproofs.h).
std::optional<QString> codebookObjectProblem(dao::Database& database, const QString& fileName, ui::Language language);

// How many stored queries the checks at open of this process made ready to
// run: what tells a check a proof answered from one that was made (the
// tests, the benches).
int storedQueriesMadeReady();

// Whether a database that another program put in the place of an open
// codebook (renamed over it) is taken there: a codebook whose objects the
// programs read by name are what they read (codebookObjectProblem), as a
// codebook is opened. Handed to the layer (dao::TakesInPlace), which asks
// it with that file open on its own; a failure to read it is a refusal.
bool takesCodebookInPlace(dao::Database& inPlace);

// The message for a file that is no codebook, naming it.
QString notACodebookText(const QString& fileName, ui::Language language);

// The message for a table a codebook lacks (or holds only as a view of its
// own), naming the table and the file, as the report's reader says it: the
// table's name followed directly by "does", the file on a line of its own,
// ending in a line break; English in either language.
QString missingTableText(const QString& table, const QString& fileName);

} // namespace vty::codebookdb
