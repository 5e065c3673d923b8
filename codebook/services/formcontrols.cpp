/*
 * Sorts the controls of a window by dynamic properties and by the form they sit in, so a caller
 * can pick those that belong to one form.
 */
#include "formcontrols.h"

#include <QVariant>

namespace vty::services {

bool noLocalise(const QObject* object)
{
    return object->property("vtyNoLocalise").toBool();
}

std::optional<int> arrayIndex(const QObject* object)
{
    const QVariant index = object->property("ctrlIndex");
    if (!index.isValid())
        return std::nullopt;
    return index.toInt();
}

const QWidget* owningForm(const QWidget* widget)
{
    // Starts at the parent, so a window never counts as its own form.
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (w->isWindow() || w->objectName().startsWith(QLatin1String("frm"), Qt::CaseInsensitive))
            return w;
    return nullptr;
}

} // namespace vty::services
