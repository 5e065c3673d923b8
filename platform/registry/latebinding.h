#pragma once
// Members of a component reached by name, as hosts that create a component
// by its ProgID do: property names are matched without regard to case
// ("LANGUAGE" reaches Language), and the class's own properties come before
// those of its base classes (so "enabled" reaches a component's own Enabled,
// not QWidget's).
#include <QString>
#include <QVariant>

class QObject;

namespace vty::registry {

// Sets the property; false when the object has no property of that name or
// the value cannot be converted to its type.
bool setPropertyByName(QObject& object, const QString& name, const QVariant& value);
// The property's value; an invalid QVariant when there is no such property.
QVariant propertyByName(const QObject& object, const QString& name);

} // namespace vty::registry
