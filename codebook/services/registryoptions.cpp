#include "registryoptions.h"

#include "registry.h"

namespace vty::services {

namespace {

using vty::registry::RootKey;
using vty::registry::Value;
using vty::registry::ValueType;

enum class Found { Value, Blank, Missing, OtherType };

Found lookUp(RootKey root, const QString& key, const QString& name, QString& text)
{
    Value value;
    if (vty::registry::queryValue(root, key, name, &value) != vty::registry::rc::Success)
        return Found::Missing;
    switch (value.type) {
    case ValueType::String:
        text = value.text.left(value.text.indexOf(QChar(0)) < 0 ? value.text.size() : value.text.indexOf(QChar(0)));
        return text.trimmed().isEmpty() ? Found::Blank : Found::Value;
    case ValueType::DWord:
        text = QString::number(static_cast<qint32>(static_cast<quint32>(value.number)));
        return Found::Value;
    default: return Found::OtherType;
    }
}

} // namespace

QVariant RegistryOptionStore::read(const QString& valueName, const QVariant& defaultValue)
{
    QString text;
    const auto defaultText = [&defaultValue] {
        if (defaultValue.typeId() == QMetaType::Bool)
            return defaultValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return defaultValue.toString();
    };
    Found found = lookUp(RootKey::CurrentUser, kProgramKey, valueName, text);
    if (found == Found::Missing)
        found = lookUp(RootKey::LocalMachine, kDefaultsKey, valueName, text);
    switch (found) {
    case Found::Value: return text;
    case Found::OtherType: return {};
    case Found::Blank:
    case Found::Missing: break;
    }
    return defaultText();
}

void ReadOptionsFromRegistry()
{
    RegistryOptionStore store;
    ReadOptionsFromRegistry(store, options());
}

bool writeUserValue(const QString& valueName, const QString& text)
{
    using namespace vty::registry;
    if (createKey(RootKey::CurrentUser, kProgramKey) != rc::Success)
        return false;
    return setValue(RootKey::CurrentUser, kProgramKey, valueName,
                    Value::string(text.isEmpty() ? QStringLiteral(" ") : text))
        == rc::Success;
}

} // namespace vty::services
