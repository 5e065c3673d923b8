/*
 * Reads and writes QObject properties by a name whose case does not matter. Both public functions
 * resolve the name through findProperty().
 */
#include "latebinding.h"

#include <QMetaProperty>
#include <QObject>
#include <optional>

namespace vty::registry {

namespace {

std::optional<QMetaProperty> findProperty(const QMetaObject* meta, const QString& name)
{
    for (; meta; meta = meta->superClass()) {
        // The range from propertyOffset() to propertyCount() covers just the properties this class
        // declares itself; inherited ones follow as the outer loop climbs to the base class.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (QString::compare(QLatin1String(property.name()), name, Qt::CaseInsensitive) == 0)
                return property;
        }
    }
    return std::nullopt;
}

} // namespace

bool setPropertyByName(QObject& object, const QString& name, const QVariant& value)
{
    const std::optional<QMetaProperty> property = findProperty(object.metaObject(), name);
    // A read-only match gives false; the search does not go on to a writable base class property.
    return property && property->isWritable() && property->write(&object, value);
}

QVariant propertyByName(const QObject& object, const QString& name)
{
    const std::optional<QMetaProperty> property = findProperty(object.metaObject(), name);
    return property ? property->read(&object) : QVariant();
}

} // namespace vty::registry
