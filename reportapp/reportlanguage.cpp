#include "reportlanguage.h"

#include "cprofile.h"
#include "programkeys.h"

namespace vty::reportapp {

namespace {
const QString kValueName = QStringLiteral("GUILanguage");
} // namespace

int readGuiLanguage()
{
    profile::CProfile profile;
    const QVariant value =
        profile.GetRegistryEntry(registry::RootKey::CurrentUser, registry::kReportProgramKeyPath, kValueName, 0,
                                 registry::RootKey::LocalMachine, registry::kReportProgramDefaultsKeyPath);
    bool isNumber = false;
    const int language = value.toString().trimmed().toShort(&isNumber);
    return isNumber ? language : 0;
}

bool writeGuiLanguage(int language)
{
    profile::CProfile profile;
    return profile.SetRegistryEntry(registry::RootKey::CurrentUser, registry::kReportProgramKeyPath, kValueName,
                                    QString::number(language), 1) == 0;
}

SplashTexts splashTexts(int language)
{
    if (language == 1)
        return {QStringLiteral("Print Reports from Vantry Databases"), QStringLiteral("German"), false};
    return {QStringLiteral("Berichte aus Vantry Datenbanken drucken"), QStringLiteral("Deutsch"), true};
}

} // namespace vty::reportapp
