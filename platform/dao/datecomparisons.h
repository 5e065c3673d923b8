#pragma once
// Jet compares a Date/Time field with a number as date serials, and with a
// text as dates where the text reads as one. SQLite compares the text a
// Date/Time column keeps ("2020-01-02 00:00:00") with a number or with
// "1/2/2020" by text order; the statement is rewritten so that each such
// comparison is made as Jet makes it.

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace vty::dao::detail {

// The fields (lower-case names) of a table, link or stored query as a
// statement reads it, and which of them are Date/Time fields.
struct ObjectFields {
    QSet<QString> names;
    QSet<QString> dates;
};

// The fields of the table, link or stored query named `object`; nullopt
// where the name is none of these or its fields cannot be told now.
using DateFieldLookup = std::function<std::optional<ObjectFields>(const QString& object)>;

// Whether `sqliteSql` may hold a comparison of a field with a literal at
// all: a comparison sign, BETWEEN or IN, and a number or a text. Reads the
// text once, with no token made; where it answers no, compareDatesAsJet
// gives the text back as it is and asks nothing.
bool mayCompareWithALiteral(const QString& sqliteSql);

// `sqliteSql` (as translateJetSql gives it) with every comparison of a
// Date/Time field with literals (a number, a text, a date) made as Jet
// makes it: `=`, `<>`, `<`, `>`, `<=`, `>=`, `[NOT] BETWEEN` and `[NOT]
// IN (...)`, by the serials of both (vty_datecompare, vty_datebetween,
// vty_datein), and where the field's value or a literal is no date (a text
// that reads as none), as the statement compared them before.
// A field is a Date/Time field where the object its name resolves to, as
// SQLite resolves it, has it: a qualifier names a table of the statement
// by its alias (or by its name where it has none), in the field's own
// SELECT first, then in those around it; a name without one belongs to
// the one table of the nearest SELECT that has a field of that name. Where
// that cannot be told for certain (a name two tables of that SELECT have
// unalike, an object the lookup cannot answer, a FROM item that is a
// subquery or a function, a WITH), the comparison stays as written. An
// assignment (UPDATE ... SET) and a table's definition stay as they are.
// The text comes back unchanged where there is no such comparison; the
// lookup is asked only for the tables a comparison's field may belong to.
QString compareDatesAsJet(const QString& sqliteSql, const DateFieldLookup& dateFieldsOf);

} // namespace vty::dao::detail
