/*
 * Pins down how ini text is read, edited and written back, and how raw bytes become text. The ini
 * tests build an IniFile, change it with setValue and compare either the exact output of toText or
 * the values a second parse gives. Only the last test touches the disk, with a FIFO and a
 * directory that load has to turn down.
 */
#include <gtest/gtest.h>

#include "inifile.h"
#include "testenv.h"
#include "textdecoding.h"

#include <QFile>
#include <sys/stat.h>

using vty::profile::IniFile;

// Section and key names match without regard to case, and blanks around them and around values are
// dropped. Of the duplicates "Key" and "key" the first one wins. A matching pair of quotes is
// removed, while the lone quote in Half stays part of the value.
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
    EXPECT_TRUE(ini.setValue(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("10")));
    EXPECT_TRUE(ini.setValue(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3")));
    EXPECT_TRUE(ini.setValue(QStringLiteral("c"), QStringLiteral("w"), QStringLiteral("4")));
    // The x line keeps its lower-case name although it was set as "X", z follows the comment line
    // at the end of [a], and the new section is set off by a blank line.
    EXPECT_EQ(ini.toText(), QStringLiteral("[a]\nx=10\n\n; keep me\nz=3\n[b]\ny=2\n\n[c]\nw=4\n"));
}

TEST(IniFile, NewKeyGoesBeforeTrailingBlankLines)
{
    IniFile ini = IniFile::fromText(QStringLiteral("[a]\nx=1\n\n[b]\n"));
    EXPECT_TRUE(ini.setValue(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("2")));
    EXPECT_EQ(ini.toText(), QStringLiteral("[a]\nx=1\ny=2\n\n[b]\n"));
}

TEST(TextDecoding, ByTheByteOrderMarkElseUtf8ElseWindows1252)
{
    // The literal is split before "e" because the hex escape would otherwise take that letter in
    // as a digit.
    EXPECT_EQ(vty::profile::decodeTextFile("Gr\xC3\xBC\xC3\x9F" "e"), QStringLiteral("Grüße"));
    EXPECT_EQ(vty::profile::decodeTextFile("\xEF\xBB\xBFok"), QStringLiteral("ok"));
    // The explicit length is needed because the data holds NUL bytes, at which a plain literal
    // would end.
    EXPECT_EQ(vty::profile::decodeTextFile(QByteArray("\xFF\xFE" "\xE4\0k\0", 6)), QStringLiteral("äk"));
    EXPECT_EQ(vty::profile::decodeTextFile(QByteArray("\xFE\xFF" "\0\xE4\0k", 6)), QStringLiteral("äk"));
    EXPECT_EQ(vty::profile::decodeTextFile("Gr\xFC\xDF" "e \x80 \x93x\x94 \x81"),
              QStringLiteral("Grüße € “x” ") + QChar(0x81));
}

TEST(IniFile, ValuesReadBackAsWrittenOrAreRefused)
{
    struct Case {
        const char* name;
        QString value;
        bool storable;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("/home/u/new"), true},
        {"blanks at both ends", QStringLiteral("  padded  "), true},
        {"enclosing double quotes", QStringLiteral("\"quoted\""), true},
        {"enclosing single quotes", QStringLiteral("'single'"), true},
        {"one quote", QStringLiteral("\"half"), true},
        {"empty", QString(), true},
        {"line feed that would add a key", QStringLiteral("/home/u/new\nDataPath=/attacker"), false},
        {"carriage return", QStringLiteral("a\rb"), false},
        {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
    };
    for (const Case& c : cases) {
        IniFile ini = IniFile::fromText(QStringLiteral("[Codebook]\nDataPath=/data\n"));
        EXPECT_EQ(ini.setValue(QStringLiteral("Codebook"), QStringLiteral("DatabasePath"), c.value), c.storable) << c.name;
        // Parsing the output again checks the text itself, not just the state in memory. DataPath
        // must survive both a stored and a refused value.
        const IniFile reread = IniFile::fromText(ini.toText());
        EXPECT_EQ(reread.value(QStringLiteral("Codebook"), QStringLiteral("DataPath")), QStringLiteral("/data")) << c.name;
        if (c.storable)
            EXPECT_EQ(reread.value(QStringLiteral("Codebook"), QStringLiteral("DatabasePath")), c.value) << c.name;
        else
            EXPECT_EQ(reread.value(QStringLiteral("Codebook"), QStringLiteral("DatabasePath")), std::nullopt) << c.name;
    }
}

TEST(IniFile, KeysAndSectionsThatWouldReadBackOtherwiseAreRefused)
{
    IniFile ini;
    EXPECT_FALSE(ini.setValue(QStringLiteral("a"), QStringLiteral("x=y"), QStringLiteral("1")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("a"), QStringLiteral(";x"), QStringLiteral("1")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("a"), QStringLiteral("[x]"), QStringLiteral("1")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("1")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("a]b"), QStringLiteral("x"), QStringLiteral("1")));
    EXPECT_FALSE(ini.setValue(QStringLiteral("a\n[b"), QStringLiteral("x"), QStringLiteral("1")));
    // The six attempts share one object, so the empty text shows that a refused call leaves
    // nothing behind, not even a section header.
    EXPECT_TRUE(ini.toText().isEmpty());
}

TEST(IniFile, OnlyRegularFilesAreRead)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("inifile-fifo"));
    const QString fifo = dir + QStringLiteral("/options.ini");
    // ASSERT stops the test here, since without a FIFO the next check would say nothing about one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Without a writer an open of the FIFO would block for ever.
    EXPECT_FALSE(IniFile::load(fifo).has_value());
    EXPECT_FALSE(IniFile::load(dir).has_value());
}
