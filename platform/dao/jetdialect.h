#pragma once
// Jet SQL on SQLite: the statement translator, the Jet functions the
// translated SQL calls, Visual Basic's number texts, and identifier helpers.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

namespace vty::dao {

// Translates one Jet SQL text to SQLite: [names], "text" literals, #dates#
// (as readJetDate reads them), the constants True/False, Yes/No, On/Off
// (-1/0; On only where a value stands), reserved words used as names
// (index, order, ...), & (as Jet: Null counts as ""), DISTINCTROW, TOP n, a
// leading PARAMETERS declaration (dropped: a parameter then asks for its
// value, 3061), and no comments (Jet has none: "--" is two minus signs).
// Function names pass through (Left and Right as vty_left and vty_right);
// registerJetSql provides Jet's functions.
QString translateJetSql(const QString& jetSql);

// Jet's LIKE: * any run, ? one character, # one digit, [list], [!list],
// [a-z]; case-insensitive and Unicode-aware.
bool jetLike(const QString& text, const QString& pattern);

// Visual Basic's Val: blanks skipped, sign, digits, one ".", exponent (E or D),
// &H / &O prefixes; 0 when no number starts the text.
double jetVal(const QString& text);

// Visual Basic's CDbl of a text, with the locale's decimal and group
// separators; nullopt when the text is not a number.
std::optional<double> jetCDbl(const QString& text, const QLocale& locale = QLocale());

// Visual Basic's CStr of a number: 15 significant digits for a Double (7 for
// a Single), no trailing zeros, exponent as "E+308"/"E-05", the locale's
// decimal separator.
QString jetNumberText(double value, const QLocale& locale = QLocale(), bool single = false);
// The same with "." as the decimal separator (the form that goes into SQL).
QString jetNumberTextInvariant(double value, bool single = false);
// The text Jet SQL gives a value where it needs text (LIKE, a comparison
// with a text): numbers as jetNumberTextInvariant (a Single with 7 digits),
// a Boolean as its number -1 or 0, anything else as its text.
QString jetTextInvariant(const QVariant& value);

// Visual Basic's CStr of a field value: numbers as jetNumberText (a Single
// with 7 digits), Booleans "True"/"False", text as it is, dates in the
// locale's short form; Null gives an empty text (callers test Null first).
QString jetCStr(const QVariant& value, const QLocale& locale = QLocale());

// Identifiers: the one place where a name that becomes SQL is checked and
// quoted. SQL that goes to SQLite as it is quotes in double quotes; the Jet
// SQL the programs build puts a name in brackets, which hold any name but
// an empty one, one with "[" or "]" and one with a control character.
bool isPlainIdentifier(const QString& name);   // letters, digits, underscore; not starting with a digit
QString quoteSqlIdentifier(const QString& name); // "name" for SQLite, quotes doubled
QString bracketIdentifier(const QString& name);  // [name] for Jet SQL; 3001 when brackets cannot hold it
// A name in Jet SQL as plainly as it can be written: a plain name as it is,
// any other in brackets; nullopt when brackets cannot hold it.
std::optional<QString> jetName(const QString& name);
QString jetStringLiteral(const QString& text);   // 'text' with quotes doubled

} // namespace vty::dao
