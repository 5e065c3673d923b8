/*
 * Connects the options to the registry. Single reads and writes go through CProfile, while a group
 * of values goes straight to the registry layer so that it is written in one call.
 */
#include "registryoptions.h"

#include "codebooksession.h"
#include "cprofile.h"
#include "registry.h"
#include "texttable.h"

namespace vty::services {

using vty::registry::RootKey;

QVariant RegistryOptionStore::read(const QString& valueName, const QVariant& defaultValue)
{
    // The profile is made anew for each read but works on the store's own m_registry, which is
    // what lets successive reads share one reading.
    vty::profile::CProfile profile(m_registry);
    return profile.GetRegistryEntry(RootKey::CurrentUser, kProgramKey, valueName, defaultValue, RootKey::LocalMachine,
                                    kDefaultsKey);
}

void ReadOptionsFromRegistry()
{
    RegistryOptionStore store;
    ReadOptionsFromRegistry(store, options());
}

bool writeUserValue(const QString& valueName, const QString& text)
{
    vty::profile::CProfile profile;
    return profile.SetRegistryEntry(RootKey::CurrentUser, kProgramKey, valueName, text, vty::registry::REG_SZ) == 0;
}

bool writeUserValues(const QList<QPair<QString, QString>>& values, vty::files::WriteError* failure)
{
    QList<QPair<QString, vty::registry::Value>> typed;
    typed.reserve(values.size());
    // This path bypasses CProfile, so the blank for an empty text has to be put in here.
    for (const auto& [name, text] : values)
        typed.append({name, vty::registry::Value::string(text.isEmpty() ? QStringLiteral(" ") : text)});
    return vty::registry::setValues(RootKey::CurrentUser, kProgramKey, typed, failure) == vty::registry::rc::Success;
}

void connectProfileToUiLanguage()
{
    // The language is looked up whenever the profile class asks, so a later switch is followed.
    vty::profile::CProfile::setUiLanguageSource([] { return static_cast<int>(ui::uiCode(session().language())); });
}

} // namespace vty::services
