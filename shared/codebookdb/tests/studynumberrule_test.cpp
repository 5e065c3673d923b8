// What a study number may contain: one rule for the numbers a codebook
// holds, which name data files and show-card folders, and the narrower one
// for the numbers the user types.
#include "studynumberrule.h"

#include <gtest/gtest.h>

using namespace vty::codebookdb;

TEST(StudyNumberRule, WhatAStoredAndATypedNumberMayContain)
{
    const struct {
        const char* number;
        bool plain;        // may name a file or a folder
        const char* typed; // what the user may type it as ("" refused)
    } cases[] = {
        {"S2014", true, "S2014"},
        {"ZA-1_2.v", true, "ZA-1_2.v"},
        {"S1..2", true, "S1..2"}, // dots inside name the file "S1..2.mdb"
        {"..x", true, "..x"},
        {".x", true, ".x"},
        {"Ü1", true, "Ü1"},
        {"ZA 1234", true, ""},     // stored numbers keep their blanks
        {"x'y", true, ""},
        {" S2 ", true, "S2"},
        {"", false, ""},
        {".", false, ""},
        {"..", false, ""},
        {"...", false, ""},
        {"../x", false, ""},
        {"a/b", false, ""},
        {"a\\b", false, ""},
        {"C:x", false, ""},
        {"a\tb", false, ""},
        {"a\nb", false, ""},
    };
    for (const auto& c : cases) {
        const QString number = QString::fromUtf8(c.number);
        EXPECT_EQ(isPlainStudyNumber(number), c.plain) << c.number;
        EXPECT_EQ(cleanStudyNumber(number), QString::fromUtf8(c.typed)) << c.number;
    }
    EXPECT_EQ(cleanStudyNumber(QString(kMaxStudyNumberLength, QLatin1Char('a'))), QString(kMaxStudyNumberLength, QLatin1Char('a')));
    EXPECT_EQ(cleanStudyNumber(QString(kMaxStudyNumberLength + 1, QLatin1Char('a'))), QString());
}
