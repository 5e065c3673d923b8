/*
 * Converts between the stored text and ui::Language, and picks the window's texts for a language.
 * Reading and writing share one value name under the user's key, so a stored choice is found
 * before the machine default.
 */
#include "reportlanguage.h"

#include "cprofile.h"
#include "programkeys.h"

namespace vty::reportapp {

namespace {
const QString kValueName = QStringLiteral("GUILanguage");
} // namespace

ui::Language readGuiLanguage()
{
    profile::CProfile profile;
    const QVariant value =
        profile.GetRegistryEntry(registry::RootKey::CurrentUser, registry::kReportProgramKeyPath, kValueName, 0,
                                 registry::RootKey::LocalMachine, registry::kReportProgramDefaultsKeyPath);
    bool isNumber = false;
    // Spaces around the digits are allowed. Text beyond 16 bits, such as 40000, fails the
    // conversion and counts as 0.
    const int code = value.toString().trimmed().toShort(&isNumber);
    return ui::fromUiCode(isNumber ? code : 0);
}

bool writeGuiLanguage(ui::Language language)
{
    profile::CProfile profile;
    // SetRegistryEntry reports success as 0.
    return profile.SetRegistryEntry(registry::RootKey::CurrentUser, registry::kReportProgramKeyPath, kValueName,
                                    QString::number(ui::uiCode(language)), 1) == 0;
}

SplashTexts splashTexts(ui::Language language)
{
    if (language == ui::Language::English)
        return {QStringLiteral("Print Reports from Vantry Databases"), QStringLiteral("German"), false};
    return {QStringLiteral("Berichte aus Vantry Datenbanken drucken"), QStringLiteral("Deutsch"), true};
}

} // namespace vty::reportapp
