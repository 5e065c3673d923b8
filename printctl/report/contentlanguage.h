#pragma once
// The content language of a report (codebooklanguage.h: which texts of the
// codebook it prints: the original-language fields, the English ones, or
// both) and the two numberings it meets in the print control, converted
// here, at the edges: the print control's ReportLanguage property (1 both,
// 2 original, 3 English) and the two language boxes of a dialog.
#include "codebooklanguage.h"

#include <QtGlobal>
#include <optional>

namespace vty::printctl {

using ContentLanguage = codebookdb::ContentLanguage;

// ---- the print control's ReportLanguage property -------------------------------

// The language of a ReportLanguage value; nothing for a value outside 1..3,
// which leaves the dialog's boxes as they are.
constexpr std::optional<ContentLanguage> contentLanguageOfControlCode(int code)
{
    switch (code) {
    case 1: return ContentLanguage::Both;
    case 2: return ContentLanguage::Original;
    case 3: return ContentLanguage::English;
    default: return std::nullopt;
    }
}

// The ReportLanguage value of a language; 0 (the boxes stay) for None.
constexpr qint16 controlCode(ContentLanguage language)
{
    switch (language) {
    case ContentLanguage::Both: return 1;
    case ContentLanguage::Original: return 2;
    case ContentLanguage::English: return 3;
    case ContentLanguage::None: break;
    }
    return 0;
}

// ---- the language boxes -----------------------------------------------------------

// The language two ticked boxes choose ("Originalsprache", "Englische Sprache").
constexpr ContentLanguage contentLanguageOfBoxes(bool original, bool english)
{
    if (original && english)
        return ContentLanguage::Both;
    if (english)
        return ContentLanguage::English;
    return original ? ContentLanguage::Original : ContentLanguage::None;
}

// Whether a report in the language prints the original-language texts, and
// the English ones (the boxes' states).
constexpr bool printsOriginal(ContentLanguage language)
{
    return language == ContentLanguage::Original || language == ContentLanguage::Both;
}
constexpr bool printsEnglish(ContentLanguage language)
{
    return language == ContentLanguage::English || language == ContentLanguage::Both;
}

} // namespace vty::printctl
