#include "studynumber.h"

#include "editcontext.h"

namespace vty::tree {

QString cleanStudyNumber(const QString& typed)
{
    const QString number = typed.trimmed();
    if (number.isEmpty() || number.size() > kMaxStudyNumberLength)
        return {};
    // "." and ".." name folders when the number becomes part of a path.
    if (number.count(QLatin1Char('.')) == number.size())
        return {};
    for (const QChar c : number) {
        const bool allowed = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.');
        if (!allowed)
            return {};
    }
    return number;
}

QString studyNumberRuleMessage(const EditContext& context)
{
    return context.getText(QStringLiteral("Die Studiennummer darf nur Buchstaben, Ziffern und die Zeichen - _ . enthalten "
                                       "(höchstens 50 Zeichen)."));
}

} // namespace vty::tree
