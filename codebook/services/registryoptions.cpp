#include "registryoptions.h"

#include "cprofile.h"
#include "texttable.h"

namespace vty::services {

using vty::registry::RootKey;

QVariant RegistryOptionStore::read(const QString& valueName, const QVariant& defaultValue)
{
    vty::profile::CProfile profile;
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

void connectProfileToUiLanguage()
{
    vty::profile::CProfile::setUiLanguageSource([] { return static_cast<int>(UILanguage); });
}

} // namespace vty::services
