#include "interfacelanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace vty::ui {

namespace {

std::unique_ptr<QTranslator>& installedTranslations()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QLocale::Language qtLanguage(Language language)
{
    return byLanguage(language, QLocale::English, QLocale::German);
}

QLocale interfaceLocale(QLocale::Language language, const QLocale& system)
{
    return system.language() == language ? system : QLocale(language);
}

bool useQtTranslations(QLocale::Language language)
{
    std::unique_ptr<QTranslator>& installed = installedTranslations();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (language == QLocale::English)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

} // namespace vty::ui
