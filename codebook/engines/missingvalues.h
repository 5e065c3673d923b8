// A variable's user-missing values (the text of tkey_Variable.dt_Missing):
// up to three values, or a range (bounds in either order, both included)
// optionally followed by one value. Numbers may be written with "," or "."
// as decimal mark; "lowest" and "highest" stand for ∓1.79769313486231E308.
#pragma once

#include "enginetypes.h"

#include <QString>

#include <optional>
#include <vector>

namespace vty::engines {

struct MissingDefinitionError {
    enum class Kind {
        NotANumber, // a part that is no number
        OutOfRange, // a number beyond the double range
        BadCut      // a separator before "thru", or a part that cannot be cut
    };
    Kind kind = Kind::NotANumber;
    QString part; // the offending part of the text
    int errorNumber() const; // the run-time error number the user knows (13, 6, 5)
    // What is wrong, in the interface language of `getText` (German without one).
    QString description(const QString& definitionText, const TextLookup& getText) const;
};

class MissingDefinition {
public:
    enum class Form { Empty, OneValue, TwoValues, ThreeValues, Range, RangeAndValue };

    MissingDefinition() = default;
    static MissingDefinition parse(const QString& text);

    bool ok() const { return !m_error.has_value(); }
    const std::optional<MissingDefinitionError>& error() const { return m_error; }
    // The error box text: number, line break, description (title "Fehler").
    EngineMessage errorMessage(const TextLookup& getText) const;

    const QString& text() const { return m_text; }
    Form form() const { return m_form; }
    bool isEmpty() const { return m_form == Form::Empty; }
    const std::vector<double>& values() const { return m_values; }
    double rangeFirst() const { return m_rangeA; }
    double rangeSecond() const { return m_rangeB; }
    double lower() const { return m_rangeA <= m_rangeB ? m_rangeA : m_rangeB; }
    double upper() const { return m_rangeA <= m_rangeB ? m_rangeB : m_rangeA; }
    bool hasRange() const { return m_form == Form::Range || m_form == Form::RangeAndValue; }

    // True when x is one of the values or lies in the range. Always false for
    // an empty or unreadable definition and for system-missing numbers.
    bool isUserMissing(double x) const;
    // Null is never user-missing; a text is tested when it reads as a number,
    // other texts are not user-missing.
    bool isUserMissing(const Value& v) const;
    // What the definition makes of a value: System for Null, User for a
    // user-missing value, None otherwise.
    MissingKind kindOf(const Value& v) const;

private:
    QString m_text;
    Form m_form = Form::Empty;
    std::vector<double> m_values;
    double m_rangeA = 0.0;
    double m_rangeB = 0.0;
    std::optional<MissingDefinitionError> m_error;
};

// The test by its usual name: parses the text and tests the value.
// An unreadable text gives false (the engines report it beforehand).
bool IsUserMissing(const Value& value, const QString& userMissing);

struct SqlCondition {
    QString sql;                           // empty for an empty definition
    std::optional<EngineMessage> error;    // set when the text cannot be read
};

// The WHERE condition, in Jet SQL, that keeps the rows whose field is not
// user-missing (Null rows fail every comparison and are dropped as well).
// `column` is the field as the query names it ("table.field", quoted by the
// caller); numbers are written with "." whatever the locale.
SqlCondition MissingDefinitionToSql(const QString& column, const QString& userMissing, const TextLookup& getText = {});

} // namespace vty::engines
