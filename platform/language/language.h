#pragma once
// The two languages the programs speak to their users, and the codes under
// which the programs and the print control hand them on. This is the one
// place where a language code becomes a language and back, and where a text
// of two forms is chosen by the language.
#include <QtGlobal>

namespace vty::ui {

enum class Language { German, English };

// The interface language code of the main program and the report program:
// 0 German, any other English.
constexpr Language fromUiCode(int uiCode) { return uiCode == 0 ? Language::German : Language::English; }
constexpr qint16 uiCode(Language language) { return language == Language::German ? 0 : 1; }

// The print control's dialog language code: 1 English, 2 German. Where a
// text has two forms, any code but 1 reads as German.
constexpr Language fromDialogCode(int dialogCode)
{
    return dialogCode == 1 ? Language::English : Language::German;
}
constexpr qint16 dialogCode(Language language) { return language == Language::English ? 1 : 2; }

// The form of a text in the language.
template <typename Text>
constexpr Text byLanguage(Language language, Text english, Text german)
{
    return language == Language::English ? english : german;
}

// The form of a text in the interface language of a code (0 German, any
// other English).
template <typename Text>
constexpr Text byUiLanguage(int uiCode, Text english, Text german)
{
    return byLanguage(fromUiCode(uiCode), english, german);
}

// The form of a text in the print control's dialog language of a code (1
// English, any other German).
template <typename Text>
constexpr Text byDialogLanguage(int dialogCode, Text english, Text german)
{
    return byLanguage(fromDialogCode(dialogCode), english, german);
}

} // namespace vty::ui
