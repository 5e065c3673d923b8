#include <gtest/gtest.h>

#include "inifile.h"
#include "textdecoding.h"

using vty::profile::IniFile;

TEST(IniFile, ReadsLikeTheProfileFunctions)
{
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "; comment=not a key\n[Other]\nKey=other\n[ codebook ]\n  Key = first \nkey=second\nQuoted='a b'\nHalf=\"a\n;Hidden=1\n"));
    struct Case {
        const char* section;
        const char* key;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"CODEBOOK", "KEY", QStringLiteral("first")},
        {"other", "key", QStringLiteral("other")},
        {"codebook", "Quoted", QStringLiteral("a b")},
        {"codebook", "Half", QStringLiteral("\"a")},
        {"codebook", "Hidden", std::nullopt},
        {"codebook", "comment", std::nullopt},
        {"missing", "Key", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.value(QString::fromLatin1(c.section), QString::fromLatin1(c.key)), c.expected) << c.section << "/" << c.key;
}

TEST(IniFile, WritesInPlaceAtTheSectionEndOrInANewSection)
{
    IniFile ini = IniFile::fromText(QStringLiteral("[a]\nx=1\n\n; keep me\n[b]\ny=2\n"));
    ini.setValue(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("10"));
    ini.setValue(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));
    ini.setValue(QStringLiteral("c"), QStringLiteral("w"), QStringLiteral("4"));
    EXPECT_EQ(ini.toText(), QStringLiteral("[a]\nx=10\n\n; keep me\nz=3\n[b]\ny=2\n\n[c]\nw=4\n"));
}

TEST(IniFile, NewKeyGoesBeforeTrailingBlankLines)
{
    IniFile ini = IniFile::fromText(QStringLiteral("[a]\nx=1\n\n[b]\n"));
    ini.setValue(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("2"));
    EXPECT_EQ(ini.toText(), QStringLiteral("[a]\nx=1\ny=2\n\n[b]\n"));
}

TEST(TextDecoding, Utf8ElseWindows1252)
{
    EXPECT_EQ(vty::profile::decodeUtf8OrWindows1252("Gr\xC3\xBC\xC3\x9F" "e"), QStringLiteral("Grüße"));
    EXPECT_EQ(vty::profile::decodeUtf8OrWindows1252("\xEF\xBB\xBFok"), QStringLiteral("ok"));
    EXPECT_EQ(vty::profile::decodeUtf8OrWindows1252("Gr\xFC\xDF" "e \x80 \x93x\x94 \x81"),
              QStringLiteral("Grüße € “x” ") + QChar(0x81));
}
