#pragma once
// The report program's interface language, kept as the text value
// GUILanguage under its own registry key (0 German, 1 English), and the
// window texts that follow from it. Plain code; the window calls it.
#include "language.h"

#include <QString>

namespace vty::reportapp {

// The stored language: the user's value, else the machine default, else
// German. A value that is no whole number counts as German, any number but
// 0 as English.
ui::Language readGuiLanguage();
// Stores the language's code as decimal digits under the user's key; false
// when the write failed (the profile class has told the user).
bool writeGuiLanguage(ui::Language language);

struct SplashTexts {
    QString warning;       // lblWarning
    QString checkCaption;  // chkLanguage's caption
    bool germanTicked = false;
};
SplashTexts splashTexts(ui::Language language);

} // namespace vty::reportapp
