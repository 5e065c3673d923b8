// The content language of a report and the two numberings it meets: the
// print control's ReportLanguage value and a dialog's two language boxes.

#include "contentlanguage.h"

#include <gtest/gtest.h>

using namespace vty::printctl;

namespace {

// Ties one enum value to its control number and its pair of box ticks, so the first test can
// convert both ways and compare. None has no row: its number does not convert back.
struct LanguageRow {
    ContentLanguage language;
    int controlCode;    // ReportLanguage
    bool original, english; // the boxes
};

TEST(ContentLanguages, EveryLanguageWithItsControlValueAndBoxes)
{
    using L = ContentLanguage;
    const LanguageRow rows[] = {
        {L::Both, 1, true, true},
        {L::Original, 2, true, false},
        {L::English, 3, false, true},
    };
    for (const LanguageRow& r : rows) {
        // Puts the row's control number into a failure message, since the rows share the same
        // check lines.
        SCOPED_TRACE(r.controlCode);
        EXPECT_EQ(controlCode(r.language), r.controlCode);
        EXPECT_EQ(contentLanguageOfControlCode(r.controlCode), std::optional<ContentLanguage>(r.language));
        EXPECT_EQ(contentLanguageOfBoxes(r.original, r.english), r.language);
        EXPECT_EQ(printsOriginal(r.language), r.original);
        EXPECT_EQ(printsEnglish(r.language), r.english);
    }
}

TEST(ContentLanguages, NoBoxTickedIsNoLanguageAndLeavesTheControlsBoxes)
{
    EXPECT_EQ(contentLanguageOfBoxes(false, false), ContentLanguage::None);
    EXPECT_FALSE(printsOriginal(ContentLanguage::None));
    EXPECT_FALSE(printsEnglish(ContentLanguage::None));
    EXPECT_EQ(controlCode(ContentLanguage::None), 0);
    // 0 and 4 border the valid range 1 to 3; 0 gives nullopt, not None, although controlCode(None)
    // is 0.
    for (const int code : {0, -1, 4, 32767})
        EXPECT_EQ(contentLanguageOfControlCode(code), std::nullopt) << code;
}

} // namespace
