#pragma once
// Jet compares a Date/Time field with a number as date serials, and with a
// text as dates where the text reads as one; it stores a number or a text
// assigned to one as the date it stands for. SQLite compares the text a
// Date/Time column keeps ("2020-01-02 00:00:00") with a number or with
// "1/2/2020" by text order, and keeps what it is given; the statement is
// rewritten so that each such comparison and assignment is made as Jet
// makes it.

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace vty::dao::detail {

// The fields (lower-case names) of a table, link or stored query as a
// statement reads it: all of them in their order, and which of them are
// Date/Time fields.
struct ObjectFields {
    std::vector<QString> columns;
    QSet<QString> dates;
};

// The fields of the object named `object` in the database `schema` ("main",
// "temp"), as SQLite resolved a name to it; with no schema, of the table,
// link or stored query a statement names so. nullopt where it is none of
// these or its fields cannot be told now.
using DateFieldLookup = std::function<std::optional<ObjectFields>(const QString& schema, const QString& object)>;

// Whether `lowerName` (lower case) is the name of a table, link or stored
// query at all: the lookup with no schema answers nullopt for any other
// name. Asked of each name in the statement before it is looked up, so
// that only those are looked up.
using ObjectNameTest = std::function<bool(const QString& lowerName)>;

// Whether `sqliteSql` may compare a field with a literal or assign one at
// all: a comparison sign, BETWEEN, IN or an INSERT's VALUES, and a number
// or a text, in no table's definition, setting or WITH (Jet writes none).
// Reads the text once, with no token made; where it answers no,
// compareDatesAsJet gives the text back as it is and asks nothing.
bool mayCompareWithALiteral(const QString& sqliteSql);

// `sqliteSql` (as translateJetSql gives it) with every comparison of a
// Date/Time field with literals (a number, a text, a date) made as Jet
// makes it: `=`, `<>`, `<`, `>`, `<=`, `>=`, `[NOT] BETWEEN` and `[NOT]
// IN (...)`, by the serials of both (vty_datecompare, vty_datebetween,
// vty_datein over the list's serials, vty_datelist), and where the field's
// value or a literal is no date (a text
// that reads as none), as the statement compared them before. The field
// may stand in parentheses and in Max, Min or Nz, which give back its
// value; a literal may stand in parentheses, and numbers, Date(), Now()
// and the translator's date sums may be summed, subtracted, multiplied and
// divided (the same value for every row). A number or a text that reads as a date, assigned to a Date/Time
// field by UPDATE ... SET or INSERT ... VALUES, becomes the form the field
// keeps.
// Which field a name is, SQLite tells: the statement is prepared on `db`
// with each such name marked, and the table or view SQLite resolves each
// to is looked up. Where SQLite names no table for it (a column of a
// subquery), the column of a table that a result column of that name
// reads in the FROM clause the name is resolved in, as SQLite tells it
// (through subqueries and views; an expression reads none). Where SQLite
// names none, or the marked statement does not prepare, the comparison
// stays as written.
// The text comes back unchanged where there is no such comparison or
// assignment; nothing is prepared where no object the statement names has
// a Date/Time field of a compared or assigned name.
QString compareDatesAsJet(sqlite3* db, const QString& sqliteSql, const DateFieldLookup& dateFieldsOf, const ObjectNameTest& namesAnObject);

// The functions that mark names in the statement compareDatesAsJet
// prepares (they are never run); registered with the Jet functions.
int registerDateProbeMarkers(sqlite3* db);

} // namespace vty::dao::detail
