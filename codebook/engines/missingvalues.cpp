/*
 * Turns the text of a user-missing definition into a form plus up to three numbers, then uses that
 * result to test values or to write the matching SQL condition. parse tames the extremes, picks
 * the form from the separators, cuts the text into parts and reads each with readNumber; the first
 * failure is kept in the object as its error. Callers should look at ok() first, because an
 * unreadable definition simply tests values as not missing.
 */
#include "missingvalues.h"

#include "numbertext.h"

#include <array>
#include <cfloat>
#include <utility>

namespace vty::engines {

namespace {

const QString kThru = QStringLiteral("thru");

// Replaces the first occurrence (searched without regard to case) of each
// pattern, in order; the extremes then read as numbers.
QString normalise(QString t)
{
    // The patterns are lower case because they are sought in the lowered text. The four numeric
    // ones reduce the last digit: 1.79769313486232E308 is above the largest double and would read
    // as OutOfRange.
    static const std::array<std::pair<QString, QString>, 6> patterns{{
        {QStringLiteral("highest"), QStringLiteral("1,79769313486231E308")},
        {QStringLiteral("lowest"), QStringLiteral("-1,79769313486231E308")},
        {QStringLiteral("1,79769313486232e+308"), QStringLiteral("1,79769313486231E+308")},
        {QStringLiteral("1,79769313486232e308"), QStringLiteral("1,79769313486231E308")},
        {QStringLiteral("1.79769313486232e+308"), QStringLiteral("1.79769313486231E+308")},
        {QStringLiteral("1.79769313486232e308"), QStringLiteral("1.79769313486231E308")},
    }};
    for (const auto& [pattern, replacement] : patterns) {
        const qsizetype at = t.toLower().indexOf(pattern);
        if (at >= 0)
            t.replace(at, pattern.size(), replacement);
    }
    return t;
}

} // namespace

int MissingDefinitionError::errorNumber() const
{
    switch (kind) {
    case Kind::OutOfRange:
        return 6;
    case Kind::BadCut:
        return 5;
    case Kind::NotANumber:
        break;
    }
    return 13;
}

QString MissingDefinitionError::description(const QString& definitionText, const TextLookup& getText) const
{
    switch (kind) {
    case Kind::OutOfRange:
        // Both texts go into one arg call, so a "%1" or "%2" typed in the definition is not
        // replaced again.
        return lookUp(getText,
                      QStringLiteral("Überlauf: \"%1\" in den Missing-Werten \"%2\" liegt außerhalb des Zahlenbereichs."))
            .arg(part, definitionText);
    case Kind::BadCut:
        return lookUp(getText, QStringLiteral("Ungültiger Prozeduraufruf: Die Missing-Werte \"%1\" können nicht gelesen werden (höchstens drei Werte, oder erst ein Bereich und dann ein Wert)."))
            .arg(definitionText);
    case Kind::NotANumber:
        break;
    }
    return lookUp(getText, QStringLiteral("Typen unverträglich: \"%1\" in den Missing-Werten \"%2\" ist keine Zahl."))
        .arg(part, definitionText);
}

MissingDefinition MissingDefinition::parse(const QString& text)
{
    MissingDefinition userMissing;
    userMissing.m_text = text;
    if (text.trimmed().isEmpty())
        return userMissing;

    const QString t = normalise(text);
    // A semicolon wins over comma plus blank. A comma without a blank after it is a decimal mark,
    // so "1,5" is one value and "1, 5" is two.
    QString sep = QStringLiteral(";");
    const bool hasThru = t.contains(kThru);
    std::vector<QString> parts;
    bool badCut = false;

    if (hasThru && (t.contains(u';') || t.contains(QLatin1String(", ")))) {
        if (!t.contains(u';'))
            sep = QStringLiteral(", ");
        userMissing.m_form = Form::RangeAndValue;
        const qsizetype p = t.indexOf(kThru);
        const qsizetype s = t.indexOf(sep);
        // The range has to come first: in "9; 1 thru 5" the separator lies before "thru", so the
        // middle part would have a negative length.
        if (s < p + kThru.size()) {
            badCut = true;
        } else {
            // For "1 thru 5; 9", p is 2 and s is 8, which gives "1 ", " 5" and " 9". Skipping one
            // character is enough for ", " too, since readNumber trims the blank.
            parts = {t.left(p), t.mid(p + kThru.size(), s - p - kThru.size()), t.mid(s + 1)};
        }
    } else if (hasThru) {
        userMissing.m_form = Form::Range;
        const qsizetype p = t.indexOf(kThru);
        parts = {t.left(p), t.mid(p + kThru.size())};
    } else if (t.contains(u';') || t.contains(QLatin1String(", "))) {
        bool three = false;
        if (t.contains(u';')) {
            three = t.indexOf(u';', t.indexOf(u';') + 1) >= 0;
        } else {
            sep = QStringLiteral(", ");
            const qsizetype firstBlank = t.indexOf(u' ');
            // Here a second blank, not a second separator, announces three values; "1, 2 3"
            // therefore finds no second ", " below and ends as a bad cut.
            three = t.indexOf(u' ', firstBlank + 1) >= 0;
        }
        const qsizetype p1 = t.indexOf(sep);
        if (three) {
            userMissing.m_form = Form::ThreeValues;
            // A fourth value is not cut off: "1;2;3;4" leaves "3;4" as the last part, which
            // readNumber rejects.
            const qsizetype p2 = t.indexOf(sep, p1 + 1);
            if (p2 < 0)
                badCut = true;
            else
                parts = {t.left(p1), t.mid(p1 + 1, p2 - p1 - 1), t.mid(p2 + 1)};
        } else {
            userMissing.m_form = Form::TwoValues;
            parts = {t.left(p1), t.mid(p1 + 1)};
        }
    } else {
        userMissing.m_form = Form::OneValue;
        parts = {t};
    }

    if (badCut) {
        // The form stays set beside the error, so isEmpty() is false for an unreadable text and
        // ok() has to be asked separately.
        userMissing.m_error = MissingDefinitionError{MissingDefinitionError::Kind::BadCut, t};
        return userMissing;
    }
    // A part that fails ends the parse, so after the loop there is one number per part and the
    // indexes used below exist for their forms.
    std::vector<double> numbers;
    for (const QString& part : parts) {
        double x = 0.0;
        switch (readNumber(part, x)) {
        case NumberReading::Ok:
            numbers.push_back(x);
            break;
        case NumberReading::OutOfRange:
            userMissing.m_error = MissingDefinitionError{MissingDefinitionError::Kind::OutOfRange, part.trimmed()};
            return userMissing;
        case NumberReading::NotANumber:
            userMissing.m_error = MissingDefinitionError{MissingDefinitionError::Kind::NotANumber, part.trimmed()};
            return userMissing;
        }
    }
    if (userMissing.hasRange()) {
        userMissing.m_rangeA = numbers[0];
        userMissing.m_rangeB = numbers[1];
        if (userMissing.m_form == Form::RangeAndValue)
            userMissing.m_values = {numbers[2]};
    } else {
        userMissing.m_values = std::move(numbers);
    }
    return userMissing;
}

EngineMessage MissingDefinition::errorMessage(const TextLookup& getText) const
{
    if (!m_error)
        return {};
    return {lookUp(getText, QStringLiteral("Fehler")),
            QString::number(m_error->errorNumber()) + QStringLiteral("\r\n") + m_error->description(m_text, getText)};
}

bool MissingDefinition::isUserMissing(double x) const
{
    if (m_error || m_form == Form::Empty || isSystemMissingNumber(x))
        return false;
    // lower() and upper() sort the bounds, so "5 thru 1" matches 3 as well. A miss goes on to the
    // single value that may follow the range.
    if (hasRange() && lower() <= x && x <= upper())
        return true;
    // The comparison is exact: a computed number that only comes near a listed value does not
    // match.
    for (double v : m_values)
        if (x == v)
            return true;
    return false;
}

bool MissingDefinition::isUserMissing(const Value& v) const
{
    const std::optional<double> n = v.numeric();
    return n && isUserMissing(*n);
}

MissingKind MissingDefinition::kindOf(const Value& v) const
{
    if (v.isNull())
        return MissingKind::System;
    return isUserMissing(v) ? MissingKind::User : MissingKind::None;
}

bool IsUserMissing(const Value& value, const QString& userMissing)
{
    // Parses the text on each call; to test many values, keep one MissingDefinition and ask that.
    return MissingDefinition::parse(userMissing).isUserMissing(value);
}

SqlCondition MissingDefinitionToSql(const QString& column, const QString& definitionText, const TextLookup& getText)
{
    SqlCondition out;
    const MissingDefinition userMissing = MissingDefinition::parse(definitionText);
    if (!userMissing.ok()) {
        out.error = userMissing.errorMessage(getText);
        return out;
    }
    if (userMissing.isEmpty())
        return out;
    auto notEqual = [&column](double x) { return column + QStringLiteral(" <> ") + sqlNumber(x); };
    QString range;
    // The opposite of the inclusive test in isUserMissing, so the bounds themselves are dropped.
    if (userMissing.hasRange())
        range = column + QStringLiteral(" < ") + sqlNumber(userMissing.lower()) + QStringLiteral(" OR ") + column +
                QStringLiteral(" > ") + sqlNumber(userMissing.upper());
    switch (userMissing.form()) {
    case MissingDefinition::Form::OneValue:
    case MissingDefinition::Form::TwoValues:
    case MissingDefinition::Form::ThreeValues: {
        QStringList pieces;
        for (double v : userMissing.values())
            pieces << notEqual(v);
        // Joined by AND because a kept row must differ from each listed value.
        out.sql = pieces.join(QStringLiteral(" AND "));
        break;
    }
    case MissingDefinition::Form::Range:
        // Has an OR at its top level and no brackets, so a caller that adds further conditions
        // with AND must bracket it.
        out.sql = range;
        break;
    case MissingDefinition::Form::RangeAndValue:
        // AND binds tighter than OR, hence the brackets: "1 thru 5; 9" on column f gives (f < 1 OR
        // f > 5) AND f <> 9.
        out.sql = u'(' + range + QStringLiteral(") AND ") + notEqual(userMissing.values().front());
        break;
    case MissingDefinition::Form::Empty:
        break;
    }
    return out;
}

} // namespace vty::engines
