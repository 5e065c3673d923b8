// The user's filter expression ("V1=5 AND V2<>3") translated into the
// condition of the count query: each variable name becomes the data table
// and field that hold it, each further data table is joined to the case
// query, and the rest is copied as typed.
//
// The expression is the one place where typed text becomes SQL, so what is
// copied is checked: outside names only blanks, parentheses, "<", "=", ">"
// and digits pass; the value right after a variable ("=-5", "='ja'",
// "=1.5") must be a number, a quoted text ('…' or "…", a quote doubled
// inside), a #date# the database reads as a date, a Jet constant (Yes, No,
// True, False, On, Off, Null) or a Jet function called with "(" (Date and
// Now with nothing inside). A value in quotes is a value whatever it holds
// (blanks, parentheses, "--" and ";" too), read where it ends as the
// database reads it. Anything else (a ";" that would start a second
// statement, "--" or "/*" that would cut the query, a date that is no
// date, any other word) is refused with a message that names the filter; a
// date that is no date says why (no such month, day, time or year), as
// dao::readJetDate reads it.
// So is a filter that is no condition (blanks alone, a parenthesis not
// closed, a comparison without its value, two values without an operator).
// The message first says what is wrong in the filter (never in the
// statement it becomes), then names the filter on one line (a line break in
// it as a blank), so that the reason shows however long the filter is.
#pragma once

#include "enginetypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vty::analysis {

// Where a variable's values lie: its survey data table and field.
struct DataColumn {
    QString table;
    QString field;
};

// The data column of a variable of the pass's study; nullopt when the
// study has no variable of that name.
using VariableLookup = std::function<std::optional<DataColumn>(const QString& name)>;

struct FilterTranslation {
    QString condition;     // goes after " WHERE "
    QStringList joins;     // further data tables, in order of first use
    QString parentheses() const;  // one "(" per join
    QString joinChain() const;    // " INNER JOIN X ON q.ID = X.dt_CaseID) " per join
};

struct FilterError {
    enum class Kind {
        UnknownVariable,  // a name the study does not hold
        ForbiddenCharacter, // a character the expression does not allow
        UnsafeValue,        // a value that is no literal
        Syntax              // no condition: a parenthesis not closed, a value or an operator missing
    };
    Kind kind;
    QString subject;  // the name, the character or the value
    QString message;  // the text for the user (through the text lookup)
};

struct FilterResult {
    std::optional<FilterTranslation> translation;
    std::optional<FilterError> error;
};

// Translates `text` for a pass whose analysed table is `table` and, for a
// crosstab, whose second table is `secondTable` (these need no join).
FilterResult translateFilter(const QString& text, const QString& table, const QString& secondTable,
                             const VariableLookup& lookup, const engines::TextLookup& getText = {});

// "table.field" of two names for the Jet SQL the analysis builds, each as
// dao::jetName writes it; nullopt when either cannot be named.
std::optional<QString> sqlColumn(const QString& table, const QString& field);

} // namespace vty::analysis
