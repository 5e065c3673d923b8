/*
 * Decides which study numbers are acceptable: isPlainStudyNumber refuses separators and control
 * characters, and cleanStudyNumber adds trimming, a length limit and a narrower character set for
 * typed input, returning an empty string on refusal.
 */
#include "studynumberrule.h"

#include <algorithm>

namespace vty::codebookdb {

bool isPlainStudyNumber(const QString& number)
{
    // For ".." both counts are 2; for an empty string both are 0.
    if (number.count(QLatin1Char('.')) == number.size())
        return false; // empty, or only dots
    return std::none_of(number.begin(), number.end(), [](QChar c) {
        return c.unicode() < 32 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':');
    });
}

QString cleanStudyNumber(const QString& typed)
{
    const QString number = typed.trimmed();
    if (number.size() > kMaxStudyNumberLength || !isPlainStudyNumber(number))
        return {};
    for (const QChar c : number) {
        const bool allowed = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.');
        if (!allowed)
            return {};
    }
    return number;
}

} // namespace vty::codebookdb
