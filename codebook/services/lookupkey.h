#pragma once
// The form in which the text lookup compares German texts: blanks trimmed
// at both ends, upper-cased. The system database's text rows are sorted by it.
#include <QString>

namespace vty::services {

inline QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

inline QString lookupKey(const QString& text) { return trimBlanks(text).toUpper(); }

} // namespace vty::services
