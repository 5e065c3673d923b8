#pragma once
// The report program's interface language (0 German, 1 English), kept as
// the text value GUILanguage under its own registry key, and the window
// texts that follow from it. Plain code; the window calls it.
#include <QString>

namespace vty::reportapp {

// The stored language: the user's value, else the machine default, else 0.
// A value that is no whole number counts as 0.
int readGuiLanguage();
// Stores the language as decimal digits under the user's key; false when
// the write failed (the profile class has told the user).
bool writeGuiLanguage(int language);

struct SplashTexts {
    QString warning;       // lblWarning
    QString checkCaption;  // chkLanguage's caption
    bool germanTicked = false;
};
// English for 1, German for any other value.
SplashTexts splashTexts(int language);

} // namespace vty::reportapp
