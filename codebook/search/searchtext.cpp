/*
 * Flattens a text for a result row and finds a term in a text without regard to case. Both
 * occurrence functions go through find, which compares letter by letter in place and not on
 * converted copies, so its positions fit the text it was given. CleanSearchText drops characters,
 * so a range found in the raw text need not fit the cleaned one.
 */
#include "searchtext.h"

namespace vty::search {

QString CleanSearchText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    int blanks = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r')) {
            // The run ends here although nothing is written: a blank on each side of a carriage
            // return gives two blanks, not one.
            blanks = 0;
        } else if (c == QLatin1Char('\n')) {
            result += QLatin1Char(' ');
            blanks = 0;
        } else if (c == QLatin1Char(' ')) {
            if (++blanks == 1)
                result += c;
        } else {
            result += c;
            blanks = 0;
        }
    }
    return result;
}

namespace {

// One letter for one letter: the simple upper-case mapping.
QChar upper(QChar c)
{
    return c.toUpper();
}

qsizetype find(const QString& text, const QString& term, qsizetype from)
{
    // Negative when the term is longer than the text; the loop then never runs and the result is
    // -1.
    const qsizetype last = text.size() - term.size();
    for (qsizetype i = from; i <= last; ++i) {
        qsizetype j = 0;
        while (j < term.size() && upper(text.at(i + j)) == upper(term.at(j)))
            ++j;
        if (j == term.size())
            return i;
    }
    return -1;
}

} // namespace

QList<TextRange> termOccurrences(const QString& text, const QString& term)
{
    QList<TextRange> found;
    // find reports an empty term at its starting position, so the loop below would never move on.
    if (term.isEmpty())
        return found;
    // "aa" in "aaa" is found once: the next search starts at 2, past the last possible start, 1.
    for (qsizetype at = find(text, term, 0); at >= 0; at = find(text, term, at + term.size()))
        found.append({at, term.size()});
    return found;
}

std::optional<TextRange> firstOccurrence(const QString& text, const QString& term)
{
    if (term.isEmpty())
        return std::nullopt;
    const qsizetype at = find(text, term, 0);
    if (at < 0)
        return std::nullopt;
    return TextRange{at, term.size()};
}

} // namespace vty::search
