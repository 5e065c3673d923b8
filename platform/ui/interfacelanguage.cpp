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

// The language Qt's own texts are in now: English until others are installed.
QLocale::Language& languageInForce()
{
    static QLocale::Language language = QLocale::English;
    return language;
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
    // A switch to the language in force changes nothing: every window keeps
    // its texts, and none is told of a change.
    if (language == languageInForce())
        return true;
    std::unique_ptr<QTranslator>& installed = installedTranslations();
    languageInForce() = QLocale::English;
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
    languageInForce() = language;
    return true;
}

} // namespace vty::ui
