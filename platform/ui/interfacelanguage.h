#pragma once
// Qt's own texts (the standard buttons of message boxes, the file, input and
// print dialogs) and the dates the programs show follow the interface
// language the user chose, whatever language the machine is set to.
#include "language.h"

#include <QLocale>

namespace vty::ui {

// Qt's name of the language.
QLocale::Language qtLanguage(Language language);

// The locale for dates shown in an interface language: the system's own
// when it speaks that language (its country's forms kept), else the
// language's own.
QLocale interfaceLocale(QLocale::Language language, const QLocale& system = QLocale::system());

// Installs Qt's translations for the language (from the translations folder
// of the Qt installation) in place of those installed before; English needs
// none. False when they could not be loaded: Qt's texts are then English.
bool useQtTranslations(QLocale::Language language);

} // namespace vty::ui
