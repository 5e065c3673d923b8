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

// The Date/Time fields (lower-case names) of the table, link or stored
// query named `object`, as a statement reads it; nullopt where the name is
// none of these.
using DateFieldLookup = std::function<std::optional<QSet<QString>>(const QString& object)>;

// `sqliteSql` (as translateJetSql gives it) with every comparison (=, <>,
// <, >, <=, >=) of a field with a literal (a number, a text, a date) made
// as Jet makes it where the field is a Date/Time field: by the serials of
// both (vty_datecompare), and where the field's value or the literal is no
// date (a text that reads as none), as the statement compared them before.
// A field is a Date/Time field where the object its qualifier names has one
// of that name, and without a qualifier (or with an alias) where any object
// the statement names has. An assignment (UPDATE ... SET) and a table's
// definition stay as they are. The text comes back unchanged where there is
// no such comparison.
QString compareDatesAsJet(const QString& sqliteSql, const DateFieldLookup& dateFieldsOf);

} // namespace vty::dao::detail
