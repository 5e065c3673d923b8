/*
 * Supplies the message for a refused study number, looked up by its German wording in the context.
 */
#include "studynumber.h"

#include "editcontext.h"

namespace vty::tree {

QString studyNumberRuleMessage(const EditContext& context)
{
    return context.getText(QStringLiteral("Die Studiennummer darf nur Buchstaben, Ziffern und die Zeichen - _ . enthalten "
                                       "(höchstens 50 Zeichen)."));
}

} // namespace vty::tree
