#pragma once
// Jet behaviour on a raw SQLite connection: what every connection that reads
// or writes one of the system's databases must have, whether it goes through
// the DAO-shaped layer or not (the Jet importer and the sample generator
// write files directly).

struct sqlite3;

namespace vty::dao {

// Replaces SQLite's NOCASE collation on this connection with a Unicode-aware
// case-insensitive one (text columns of our files are declared COLLATE NOCASE,
// so indexes built here and compares made later agree), and registers the
// Jet functions the layer's SQL relies on: like (Jet wildcards), Val, CDbl,
// Nz, IIf, the translator's vty_concat and vty_isnull, vty_datecompare,
// vty_datebetween, vty_datelist and vty_datein (a Date/Time field
// compared with literals), the marks with which a statement is prepared to learn which
// field each compared name is (vty_mark, vty_mark0, vty_mark1), and the
// functions of Jet expressions (CInt, CLng, CSng, CStr, CCur, CDate, Int,
// Fix, Abs, Sgn, Left, Right, Mid, Len, InStr, UCase, LCase, Trim, LTrim,
// RTrim, Year, Month, Day, Date, Now). Returns an SQLite result code.
int registerJetSql(sqlite3* db);

// The collation itself, usable for tests and in-memory sorting:
// < 0, 0, > 0 as a compares to b, without regard to case.
int compareJetText(const char* a, int lengthA, const char* b, int lengthB);

namespace detail {
// The Jet functions of expressions (CInt ... Now), registered by registerJetSql.
int registerJetFunctions(sqlite3* db);
// A collation a file's schema names that this program does not know,
// compared on this connection as Jet compares text (NOCASE). Only for one
// that no index sorts by: an index kept in another order would be read
// wrong, and written out of its order.
int registerJetCollationAs(sqlite3* db, const char* name);
} // namespace detail

} // namespace vty::dao
