// The options record: reading with the fallback chain and the conversions,
// the converters of option files, the option-file round trip and layout.
#include "codebooksession.h"
#include "errhandler.h"
#include "failingdisk.h"
#include "scriptedmessageservice.h"
#include "waitcursor.h"
#include "cprofile.h"
#include "options.h"
#include "optionsini.h"
#include "programinfo.h"
#include "registry.h"
#include "registryoptions.h"
#include "testenv.h"
#include "texttable.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QMap>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;

namespace {

// The registry as the options reader sees it: the user's value, else the
// machine default, else the default given; a blank text gives the default.
struct FakeStore : OptionStore {
    // Presence of the key decides, not its content: a name stored here with a blank text still
    // hides the entry of the same name in machine.
    QMap<QString, QVariant> user;
    QMap<QString, QVariant> machine;
    QVariant read(const QString& name, const QVariant& def) override
    {
        // A blank text gives the default as text, and an Int gives its digits, so a stored 150
        // reaches the reader as "150" and takes the same conversion as a typed text. The texts
        // themselves are passed on untrimmed.
        auto pick = [&](const QVariant& v) -> QVariant {
            if (!v.isValid())
                return {}; // another registry type
            if (v.typeId() == QMetaType::Int)
                return QString::number(v.toInt());
            return v.toString().trimmed().isEmpty() ? QVariant(def.toString()) : v;
        };
        if (user.contains(name))
            return pick(user.value(name));
        if (machine.contains(name))
            return pick(machine.value(name));
        // With no entry in either map the default goes back as it came, with its own type; only
        // the blank-text path in pick turns it into text.
        return def;
    }
};

// A file that can't be opened gives an empty text, so a comparison with expected content fails
// instead of the test crashing. The mode has no Text flag, so "\r\n" reaches the tests unchanged.
QString readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

// The two options that make the difference between 64 and 62 are Descriptives and
// DescriptivesDigits, which the loop checks by name. An option added to the table changes both
// counts unless it is kept out of the file as well.
TEST(OptionsTable, HasAllSixtyFourOptionsAndSixtyTwoInTheFile)
{
    EXPECT_EQ(optionDescriptors().size(), 64u);
    EXPECT_EQ(iniOptions().size(), 62u);
    // Two fixed positions stand for the order of the file entries: an entry inserted, removed or
    // moved across index 36 or 49 shows here even when the count stays the same.
    EXPECT_EQ(QLatin1String(iniOptions()[36].option->name), QLatin1String("ShowValidSums"));
    EXPECT_EQ(QLatin1String(iniOptions()[49].option->name), QLatin1String("AskMissing"));
    for (const IniOption& entry : iniOptions()) {
        EXPECT_STRNE(entry.option->name, "Descriptives");
        EXPECT_STRNE(entry.option->name, "DescriptivesDigits");
    }
}

TEST(ReadOptions, EmptyRegistryGivesTheDefaultsAndTheFontFallbacks)
{
    FakeStore store;
    OptionsRecord record;
    ScopedSession fresh;
    // Reading the options also switches error trapping on. The state before the call is asserted
    // so that the check after it proves the call made the change.
    ASSERT_FALSE(fresh->errorTrapping());
    ReadOptionsFromRegistry(store, record);
    EXPECT_TRUE(fresh->errorTrapping());
    EXPECT_EQ(record.MaxItems, 20);
    EXPECT_EQ(record.ZoomFactor, 100);
    EXPECT_EQ(record.FontSize, 11);
    EXPECT_EQ(record.AssignListHeight, 850);
    EXPECT_EQ(record.PrintPageCount, 99999);
    EXPECT_TRUE(record.ShowCards);
    EXPECT_FALSE(record.EnglishLanguage);
    // The comparison is case-sensitive: the default of FontName is in capitals, while the fallback
    // of PropFont is "Arial".
    EXPECT_EQ(record.FontName, QStringLiteral("ARIAL"));
    EXPECT_EQ(record.FixedFont, QStringLiteral("Courier New"));
    EXPECT_EQ(record.PropFont, QStringLiteral("Arial"));
    EXPECT_EQ(record.PrintDatePosition, QStringLiteral("topmiddle"));
    EXPECT_EQ(record.PrintPageNumberPosition, QStringLiteral("botmiddle"));
    // 126 is 2+4+8+16+32+64, bits 1 to 6. Statistic i has bit i+1, so the first six statistics are
    // chosen by default and bit 0 stays unused.
    EXPECT_EQ(record.Descriptives, 126);
    // Thirteen fields, each closed by a semicolon, for fourteen statistics: the last one has no
    // digits entry until one is set.
    EXPECT_EQ(record.DescriptivesDigits, QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;"));
}

// An invalid QVariant, written {} in the cases, means that the value isn't stored in that place.
// That differs from an empty text, which is stored and ends the search.
struct ReadCase {
    const char* name;
    QVariant user;
    QVariant machine;
    QVariant expected;
};

class ReadOptionCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadOptionCases, FollowTheFallbackChainAndConversions)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    const ReadCase& c = GetParam();
    FakeStore store;
    // isValid() is true for an empty text, so the blank cases are inserted and only the {} cases
    // are left out.
    if (c.user.isValid())
        store.user.insert(QLatin1String(c.name), c.user);
    if (c.machine.isValid())
        store.machine.insert(QLatin1String(c.name), c.machine);
    OptionsRecord record;
    ReadOptionsFromRegistry(store, record);
    // findOption is dereferenced unchecked, so the name in each case must be one of the option
    // table. The option is compared as a QVariant, after conversion to its own kind.
    EXPECT_EQ(optionValue(record, *findOption(QLatin1String(c.name))), c.expected) << c.name;
    // Reading from the registry converts silently: a bad value such as "abc" gives the default
    // without a box, unlike the import of an option file, which reports it.
    EXPECT_TRUE(presenter.boxes().isEmpty());
}

// 2.5 and 3.5 go to 2 and 4, so neither cutting off nor rounding halves up would pass both.
// 99999999999 lies beyond the largest 32-bit number, 2147483647, and gives the default 20 rather
// than a wrapped or clamped number. For the Booleans a number other than 0, such as -1, counts as
// true.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOptionCases,
    ::testing::Values(
        ReadCase{"MaxItems", QStringLiteral("abc"), {}, 20}, // not a number: the default, not 0
        ReadCase{"MaxItems", QStringLiteral("2.5"), {}, 2},  // halves to the even neighbour
        ReadCase{"MaxItems", QStringLiteral("3.5"), {}, 4},
        ReadCase{"MaxItems", QStringLiteral("99999999999"), {}, 20},
        ReadCase{"ShowCards", QStringLiteral("0"), {}, false},
        ReadCase{"ShowCards", QStringLiteral("False"), {}, false},
        ReadCase{"ShowCards", QStringLiteral("-1"), {}, true},
        ReadCase{"ShowCards", QStringLiteral("1"), {}, true},
        ReadCase{"EnglishLanguage", QStringLiteral("true"), {}, true},
        ReadCase{"EnglishLanguage", QStringLiteral("yes"), {}, false}, // not a Boolean: the default
        ReadCase{"ZoomFactor", 150, {}, 150},                             // a double-word value
        ReadCase{"ZoomFactor", {}, QStringLiteral("120"), 120},           // machine default
        ReadCase{"DataPath", QStringLiteral(""), QStringLiteral("/m"), QString()}, // blank: machine not consulted
        ReadCase{"DataPath", {}, QStringLiteral("/srv/data"), QStringLiteral("/srv/data")},
        ReadCase{"FixedFont", QStringLiteral(""), {}, QStringLiteral("Courier New")},
        ReadCase{"PropFont", QStringLiteral("Liberation Sans"), {}, QStringLiteral("Liberation Sans")}));

// An invalid QVariant from the store is not the same as a missing value: the options become 0 and
// False, although their defaults are 20 and True. The other options get their defaults back, so
// the reader runs through.
TEST(ReadOptions, ValueOfAnotherRegistryTypeGivesAnEmptyResult)
{
    struct OtherType : OptionStore {
        QVariant read(const QString& name, const QVariant& def) override
        {
            return name == QLatin1String("MaxItems") || name == QLatin1String("ShowCards") ? QVariant() : def;
        }
    } store;
    OptionsRecord record;
    ReadOptionsFromRegistry(store, record);
    EXPECT_EQ(record.MaxItems, 0);
    EXPECT_FALSE(record.ShowCards);
}

// The order of the members matters: presenter is declared before scopedPresenter, which is given a
// reference to it, and so is also destroyed after it.
struct ConverterFixture : ::testing::Test {
    ScopedSession scopedSession; // German, with the options of a first start
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    QString dir = vty::test::scratchDir(QStringLiteral("converters"));
    void SetUp() override
    {
        // The error log goes to the scratch directory, where the tests can read back what the
        // handler wrote.
        ErrHandler().setDestination(dir + QStringLiteral("/Error.log"));
    }
};

// Each default is chosen to differ from the expected result where a value is given, so returning
// the default by mistake would fail; only the empty texts may give it.
TEST_F(ConverterFixture, EmptyValueGivesTheDefaultSilently)
{
    EXPECT_EQ(CLng_me(QString(), 7), 7);
    EXPECT_TRUE(CBool_me(QString(), true));
    EXPECT_EQ(CLng_me(QStringLiteral("-12"), 7), -12);
    EXPECT_TRUE(CBool_me(QStringLiteral("True"), false));
    EXPECT_FALSE(CBool_me(QStringLiteral("0"), true));
    EXPECT_TRUE(presenter.boxes().isEmpty());
    // The depth of the error handler must be back at 0 once the converters have returned; the test
    // of the bad values asks the same after the error path.
    EXPECT_EQ(ErrHandler().depth(), 0);
}

TEST_F(ConverterFixture, BadValueIsReportedAndGivesTheDefault)
{
    EXPECT_EQ(CLng_me(QStringLiteral("abc"), 7), 7);
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_TRUE(presenter.boxes()[0].text.contains(QStringLiteral("[Module1.CLng_me]")));
    EXPECT_TRUE(readFile(dir + u"/Error.log"_s).contains(QStringLiteral("Error Number   : 13")));
    EXPECT_FALSE(CBool_me(QStringLiteral("maybe"), false));
    // The boxes add up over the test, so two means one for each bad value.
    EXPECT_EQ(presenter.boxes().size(), 2);
    EXPECT_EQ(ErrHandler().depth(), 0);
}

TEST(Descriptives, BitsAndDigitsFollowTheStatisticOrder)
{
    // With 126 exactly the indices 0 to 5 are chosen. An index that used bit i instead of bit i+1
    // would already fail at 0, because bit 0 of 126 is clear.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(descriptiveChosen(126, i), i <= 5) << i;
    // Index 13 sets bit 14, so the result is 126 + 16384 = 16510. Clearing index 0 takes away bit
    // 1, the value 2, and leaves 124.
    EXPECT_EQ(withDescriptive(126, 13, true), 126 + (1 << 14));
    EXPECT_EQ(withDescriptive(126, 0, false), 124);
    const QString digits = QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;");
    EXPECT_EQ(descriptiveDigits(digits, 12), QStringLiteral("2"));
    // An index past the last field gives an empty text, not an error: the text has thirteen
    // fields, with the indices 0 to 12.
    EXPECT_EQ(descriptiveDigits(digits, 13), QString());
    EXPECT_EQ(withDescriptiveDigits(digits, 1, QStringLiteral("4")), QStringLiteral("2;4;2;2;2;2;2;2;2;2;2;2;2;"));
    // Setting the digits just past the end appends a field with its closing semicolon, whereas an
    // existing index, as in the line before, is replaced in place.
    EXPECT_EQ(withDescriptiveDigits(digits, 13, QStringLiteral("0")), digits + QStringLiteral("0;"));
}

struct IniFixture : ::testing::Test {
    ScopedSession scopedSession; // German, with the options of a first start
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    QString dir = vty::test::scratchDir(QStringLiteral("ini"));
    // The options stand in the file under a section named after the program, so the tests build
    // their files with this name instead of a fixed one.
    QString section = programExeName();
    void SetUp() override
    {
        ErrHandler().setDestination(dir + QStringLiteral("/Error.log"));
    }
    // Replaces the whole file and writes the bytes as given, which keeps "\r\n", byte-order marks
    // and invalid UTF-8 intact. The file is closed on return, so the content is on disk before the
    // code under test opens it.
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(dir + u"/"_s + name);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
};

TEST_F(IniFixture, RoundTripKeepsEveryValue)
{
    FakeStore empty;
    OptionsRecord original;
    ReadOptionsFromRegistry(empty, original);
    // Change every option away from its default.
    for (const OptionDescriptor& option : optionDescriptors()) {
        // Each kind gets a value that can't equal its default, so an option that was lost and
        // refilled with a default would show.
        const QVariant value = optionValue(original, option);
        switch (option.kind) {
        case OptionKind::Boolean: setOptionValue(original, option, !value.toBool()); break;
        // -v-3 never equals v for a whole number, and a default of 0 or more becomes negative: 20
        // turns into -23 and 100 into -103.
        case OptionKind::Long: setOptionValue(original, option, -value.toInt() - 3); break;
        case OptionKind::String:
            // The name of the option in the text makes each value different, so two swapped
            // options are noticed. The semicolon, often a comment sign in such files, the umlaut
            // and a length of over 300 characters must all come through.
            setOptionValue(original, option, QStringLiteral("/pfad/ä;%1/").arg(QLatin1String(option.name)) + QString(300, u'x'));
            break;
        }
    }
    const QString path = dir + QStringLiteral("/round.ini");
    ASSERT_TRUE(OptionsToIniFile(path, original));
    OptionsRecord loaded;
    // These two options are preset to values that are neither their defaults nor those of the
    // original, so the checks below show that the import leaves them alone.
    loaded.Descriptives = 4;
    loaded.DescriptivesDigits = QStringLiteral("1;");
    ASSERT_TRUE(OptionsFromIniFile(path, loaded));
    for (const IniOption& entry : iniOptions())
        EXPECT_EQ(optionValue(loaded, *entry.option), optionValue(original, *entry.option)) << entry.option->name;
    EXPECT_EQ(loaded.Descriptives, 4); // not in the file
    EXPECT_EQ(loaded.DescriptivesDigits, QStringLiteral("1;"));
    EXPECT_TRUE(presenter.boxes().isEmpty());
    const QString text = readFile(path);
    // A file the export creates itself has "\n" line ends; one that exists keeps its "\r\n", as
    // the test of the kept sections shows.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[") + section + QStringLiteral("]\nEditStudiesMode=")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nShowCards=False\n")));
}

TEST_F(IniFixture, MissingKeysTakeTheImportDefaults)
{
    write(QStringLiteral("one.ini"), (u"["_s + section + u"]\r\nMaxItems=50\r\n"_s).toUtf8());
    OptionsRecord record;
    // DataPath is set to show that a key missing from the file replaces the old value with the
    // import default. Descriptives isn't an option of the file and therefore keeps its 9.
    record.DataPath = QStringLiteral("/old");
    record.Descriptives = 9;
    ASSERT_TRUE(OptionsFromIniFile(dir + u"/one.ini"_s, record));
    EXPECT_EQ(record.MaxItems, 50);
    EXPECT_TRUE(record.EnglishLanguage); // import default differs from the registry default
    EXPECT_TRUE(record.DataOnCD);
    EXPECT_TRUE(record.FontName.isEmpty());
    EXPECT_TRUE(record.DataPath.isEmpty());
    EXPECT_EQ(record.ZoomFactor, 100);
    EXPECT_EQ(record.FixedFont, QStringLiteral("Courier New"));
    EXPECT_EQ(record.PropFont, QStringLiteral("Arial"));
    EXPECT_EQ(record.PrintDatePosition, QStringLiteral("topmiddle"));
    EXPECT_EQ(record.PrintPageNumberPosition, QStringLiteral("botmiddle"));
    EXPECT_EQ(record.Descriptives, 9);
}

TEST_F(IniFixture, BadNumberIsReportedAndOtherSectionsAreIgnored)
{
    write(QStringLiteral("bad.ini"),
          (u"[other]\r\nMaxItems=77\r\n["_s + section + u"]\r\nZoomFactor=abc\r\nmaxitems=33\r\n"_s).toUtf8());
    OptionsRecord record;
    // A rejected value doesn't make the import fail: the result is still true, and the box alone
    // tells of the rejection.
    ASSERT_TRUE(OptionsFromIniFile(dir + u"/bad.ini"_s, record));
    EXPECT_EQ(record.ZoomFactor, 100);
    EXPECT_EQ(record.MaxItems, 33); // key names ignore case; the other section is not seen
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_TRUE(presenter.boxes()[0].text.contains(QStringLiteral("[Module1.OptionsFromIniFile]")));
    EXPECT_TRUE(presenter.boxes()[0].text.contains(QStringLiteral("ZoomFactor")));
}

TEST_F(IniFixture, EveryRejectedValueIsNamedInOneReport)
{
    // The path has 5001 characters and is refused for its length, while the round trip shows that
    // texts of over 300 characters are accepted.
    const QString longPath = u"/"_s + QString(5000, u'p');
    write(QStringLiteral("many.ini"), (u"["_s + section + u"]\r\nZoomFactor=abc\r\nGraphColor=vielleicht\r\n"
                                       u"MaxItems=99999999999\r\nDataPath="_s + longPath
                                       + u"\r\nStartItem=4\r\nQuestionnairePath=/q\r\n"_s)
                                          .toUtf8());
    OptionsRecord record;
    record.DataPath = QStringLiteral("/old");
    ASSERT_TRUE(OptionsFromIniFile(dir + u"/many.ini"_s, record));
    // The rejected values take their import defaults, the others are read.
    EXPECT_EQ(record.ZoomFactor, 100);
    EXPECT_TRUE(record.GraphColor);
    EXPECT_EQ(record.MaxItems, 20);
    // An overlong text is neither cut to fit nor replaced by the old "/old": the option takes its
    // import default, which is empty.
    EXPECT_EQ(record.DataPath, QString());
    EXPECT_EQ(record.StartItem, 4);
    EXPECT_EQ(record.QuestionnairePath, QStringLiteral("/q"));
    ASSERT_EQ(presenter.boxes().size(), 1);
    const QString text = presenter.boxes()[0].text;
    for (const char* name : {"ZoomFactor", "GraphColor", "MaxItems", "DataPath"})
        EXPECT_TRUE(text.contains(QLatin1String(name))) << name;
    // The report names the rejected options only, and it leaves out the long value itself, which
    // would swamp the box.
    EXPECT_FALSE(text.contains(QStringLiteral("StartItem")));
    EXPECT_FALSE(text.contains(longPath));
}

TEST_F(IniFixture, MissingFileIsReportedOnceAndChangesNothing)
{
    OptionsRecord record;
    // Both values differ from their import defaults, 20 and True, so a record filled with defaults
    // before the file was found missing would show.
    record.MaxItems = 42;
    record.EnglishLanguage = false;
    EXPECT_FALSE(OptionsFromIniFile(dir + u"/none.ini"_s, record));
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_TRUE(presenter.boxes()[0].text.contains(QStringLiteral("Die Konfigurationsdatei: ") + dir
                                                 + QStringLiteral("/none.ini existiert nicht!")));
    EXPECT_EQ(presenter.boxes()[0].title, QStringLiteral("Fehler"));
    EXPECT_EQ(record.MaxItems, 42);
    EXPECT_FALSE(record.EnglishLanguage);
}

TEST_F(IniFixture, ExportKeepsOtherSectionsAndKeys)
{
    // MaxItems is already in the file and must be replaced where it stands, behind the unknown key
    // Extra. The single occurrence checked below rules out a second entry appended at the end.
    write(QStringLiteral("keep.ini"), (u"[Fremd]\r\nA=1\r\n["_s + section + u"]\r\nExtra=yes\r\nMaxItems=1\r\n"_s).toUtf8());
    OptionsRecord record;
    record.MaxItems = 5;
    ASSERT_TRUE(OptionsToIniFile(dir + u"/keep.ini"_s, record));
    const QString text = readFile(dir + u"/keep.ini"_s);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Fremd]\r\nA=1\r\n[") + section + QStringLiteral("]\r\nExtra=yes\r\nMaxItems=5\r\n")));
    EXPECT_EQ(text.count(QStringLiteral("MaxItems=")), 1);
}

TEST_F(IniFixture, WindowsCodePageFileIsRead)
{
    // The byte E4 is "ä" in the Windows code page. In UTF-8 it would have to start a sequence of
    // three bytes, but a line end follows, so the file can't be read as UTF-8.
    write(QStringLiteral("ansi.ini"), QByteArray("[") + section.toLatin1() + QByteArray("]\r\nDataPath=C:\\Daten\\\xE4\r\n"));
    OptionsRecord record;
    ASSERT_TRUE(OptionsFromIniFile(dir + u"/ansi.ini"_s, record));
    EXPECT_EQ(record.DataPath, QStringLiteral("C:\\Daten\\ä"));
}

TEST_F(IniFixture, TextsOfEveryScriptAreWrittenAsUtf8AndReadBack)
{
    OptionsRecord record;
    // The Greek and Japanese characters don't exist in the Western code page, so only a Unicode
    // encoding can hold the text.
    record.DataPath = QStringLiteral("/daten/Umfrage \u03a9 \u65e5\u672c/\u00e4");
    record.PropFont = QStringLiteral("\u6587\u6cc9\u9a7f");
    ASSERT_TRUE(OptionsToIniFile(dir + u"/script.ini"_s, record));
    QFile file(dir + u"/script.ini"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The raw bytes are checked as well, because reading back alone would also pass if writer and
    // reader agreed on some other encoding.
    EXPECT_TRUE(bytes.contains("DataPath=" + record.DataPath.toUtf8() + "\n"));
    EXPECT_TRUE(bytes.contains("PropFont=" + record.PropFont.toUtf8() + "\n"));
    OptionsRecord loaded;
    ASSERT_TRUE(OptionsFromIniFile(dir + u"/script.ini"_s, loaded));
    EXPECT_EQ(loaded.DataPath, record.DataPath);
    EXPECT_EQ(loaded.PropFont, record.PropFont);
    EXPECT_TRUE(presenter.boxes().isEmpty());
}

TEST_F(IniFixture, ValueWithALineBreakIsRefusedAndNothingIsWritten)
{
    write(QStringLiteral("export.ini"), (u"["_s + section + u"]\r\nDataPath=/data\r\n"_s).toUtf8());
    const QByteArray before = readFile(dir + u"/export.ini"_s).toUtf8();
    OptionsRecord record;
    record.DataPath = QStringLiteral("/data");
    // Written as it is, the line break would end the DatabasePath entry, and the rest would be
    // read back as an entry of its own for DataPath.
    record.DatabasePath = QStringLiteral("/home/u/new\nDataPath=/attacker");
    EXPECT_FALSE(OptionsToIniFile(dir + u"/export.ini"_s, record));
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_TRUE(presenter.boxes()[0].text.contains(QStringLiteral("DatabasePath"))) << presenter.boxes()[0].text.toStdString();
    // One refused value stops the whole export: the file keeps its bytes, and no part of the other
    // options has been written.
    EXPECT_EQ(readFile(dir + u"/export.ini"_s).toUtf8(), before);
    OptionsRecord loaded;
    ASSERT_TRUE(OptionsFromIniFile(dir + u"/export.ini"_s, loaded));
    EXPECT_EQ(loaded.DataPath, QStringLiteral("/data"));
}

TEST_F(IniFixture, AnOptionFileWithAUnicodeByteOrderMarkIsRead)
{
    // An exported file saved again by an editor as "Unicode".
    OptionsRecord exported;
    // None of these values is the import default, so a file whose encoding wasn't recognised, and
    // which thus read as all defaults, can't pass.
    exported.MaxItems = 7;
    exported.EnglishLanguage = false; // its import default is True
    exported.DataPath = u"/daten/Umfrage \u03a9/\u00e4"_s;
    ASSERT_TRUE(OptionsToIniFile(dir + u"/utf8.ini"_s, exported));
    // The plain UTF-8 file read back is the yardstick for the encoded copies: a difference can
    // then come from the encoding alone.
    OptionsRecord asExported;
    ASSERT_TRUE(OptionsFromIniFile(dir + u"/utf8.ini"_s, asExported));
    const QString text = QString::fromUtf8(vty::test::readFile(dir + u"/utf8.ini"_s));
    for (const QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                                                      QStringConverter::Utf32LE, QStringConverter::Utf8}) {
        // The encoder writes the byte-order mark ahead of the first text it encodes, so each round
        // needs a new encoder.
        QStringEncoder encode(encoding, QStringEncoder::Flag::WriteBom);
        write(u"unicode.ini"_s, encode.encode(text));
        OptionsRecord read;
        ASSERT_TRUE(OptionsFromIniFile(dir + u"/unicode.ini"_s, read)) << encoding;
        EXPECT_EQ(read.MaxItems, 7) << encoding;
        EXPECT_FALSE(read.EnglishLanguage) << encoding;
        EXPECT_EQ(read.DataPath, exported.DataPath) << encoding;
        for (const IniOption& entry : iniOptions())
            EXPECT_EQ(optionValue(read, *entry.option), optionValue(asExported, *entry.option)) << entry.option->name << " " << encoding;
    }
    EXPECT_TRUE(presenter.boxes().isEmpty());
}

TEST_F(IniFixture, AFileLargerThanAnOptionFileIsRefusedWithAMessage)
{
    // The options of the program and a flood of lines after them, just past
    // the largest option file.
    OptionsRecord exported;
    exported.MaxItems = 7;
    ASSERT_TRUE(OptionsToIniFile(dir + u"/large.ini"_s, exported));
    QByteArray flood = vty::test::readFile(dir + u"/large.ini"_s);
    // The loop ends with the first line that carries the size over the bound, so the file is too
    // large by less than one line and the real options stay at its start.
    for (int line = 0; flood.size() <= vty::profile::kMaxOptionFileBytes; ++line)
        flood += "Key" + QByteArray::number(line) + "=1\r\n";
    write(u"large.ini"_s, flood);
    OptionsRecord record;
    record.MaxItems = 42;
    EXPECT_FALSE(OptionsFromIniFile(dir + u"/large.ini"_s, record));
    EXPECT_EQ(record.MaxItems, 42);
    // The export refuses the file too, as it would have to keep its other content; the bytes
    // compared next show that nothing was written. Together with the import this makes the two
    // boxes.
    EXPECT_FALSE(OptionsToIniFile(dir + u"/large.ini"_s, record));
    EXPECT_EQ(vty::test::readFile(dir + u"/large.ini"_s), flood);
    ASSERT_EQ(presenter.boxes().size(), 2);
    for (const auto& box : presenter.boxes())
        EXPECT_TRUE(box.text.contains(u"Die Datei "_s + dir + u"/large.ini ist größer als 1 MB und damit keine Optionsdatei."_s))
            << box.text.toStdString();

    // A file at the bound is read.
    flood.truncate(vty::profile::kMaxOptionFileBytes);
    write(u"large.ini"_s, flood);
    presenter.clear();
    EXPECT_TRUE(OptionsFromIniFile(dir + u"/large.ini"_s, record));
    // The record still held 42 from the refused import, so 7 proves that the file was read this
    // time.
    EXPECT_EQ(record.MaxItems, 7);
    EXPECT_TRUE(presenter.boxes().isEmpty());
}

TEST_F(IniFixture, UnwritableFileIsReportedOnce)
{
    OptionsRecord record;
    // The export doesn't create missing folders; the message names the missing folder as the
    // reason.
    EXPECT_FALSE(OptionsToIniFile(dir + u"/no/such/dir/x.ini"_s, record));
    ASSERT_EQ(presenter.boxes().size(), 1);
    EXPECT_TRUE(presenter.boxes()[0].text.contains(u"Die Datei "_s + dir
                                                   + u"/no/such/dir/x.ini konnte nicht geschrieben werden: ihr Ordner "
                                                     u"existiert nicht."_s))
        << presenter.boxes()[0].text.toStdString();
}

TEST_F(IniFixture, ExportOnAFullDiskSaysSoAndLeavesTheFileAsItWas)
{
    write(u"full.ini"_s, "[Fremd]\r\nA=1\r\n");
    const QByteArray before = vty::test::readFile(dir + u"/full.ini"_s);
    struct Case {
        int language;
        QString text;
    };
    // The full disk is a limit of the file size here: the system says the
    // file would be too large (a disk without room says it is full).
    const Case cases[] = {
        {0, u"Fehlernummer: 61\r\nBeschreibung: \r\nDie Datei "_s + dir
                + u"/full.ini konnte nicht geschrieben werden: die Datei wäre zu groß."_s},
        {1, u"Number: 61\r\nDescription: \r\nThe file "_s + dir + u"/full.ini could not be written: the file would be too large."_s},
    };
    for (const Case& c : cases) {
        // The language decides the wording of the error box, so it is set before each export. The
        // boxes are cleared too, because one box is expected for each round.
        session().setLanguage(vty::ui::fromUiCode(c.language));
        presenter.clear();
        OptionsRecord record;
        record.MaxItems = 3;
        bool exported = true;
        {
            // The limit holds only until the end of this block. The checks and the reading of the
            // file come after it, so they run under normal conditions.
            const vty::test::FullDiskForFiles full;
            exported = OptionsToIniFile(dir + u"/full.ini"_s, record);
        }
        EXPECT_FALSE(exported);
        ASSERT_EQ(presenter.boxes().size(), 1) << c.language;
        EXPECT_TRUE(presenter.boxes()[0].text.endsWith(c.text)) << presenter.boxes()[0].text.toStdString();
        // A failed write must leave the old content complete, neither emptied nor half replaced.
        // The second round starts from the same bytes because of this.
        EXPECT_EQ(vty::test::readFile(dir + u"/full.ini"_s), before);
    }
}

TEST_F(IniFixture, AFileWithoutTheProgramsSectionIsRefusedAndChangesNothing)
{
    // Texts that read as all defaults: a UTF-16 file without its byte-order
    // mark, a lone byte-order mark, another program's options, nothing.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // Built with the encoder because the UTF-16 text contains zero bytes, where a QByteArray made
    // from a plain C string would end. No flag is given, so no byte-order mark is written.
    const QByteArray unmarked = utf16.encode(u"["_s + section + u"]\r\nMaxItems=50\r\nDatabaseName=x.trvx\r\n"_s);
    const std::pair<const char*, QByteArray> cases[] = {
        {"UTF-16 without a byte-order mark", unmarked},
        {"a lone UTF-8 byte-order mark", QByteArray("\xef\xbb\xbf")},
        {"a lone UTF-16 byte-order mark", QByteArray("\xff\xfe")},
        {"another program's section", QByteArray("[other]\r\nMaxItems=50\r\nDatabaseName=x.trvx\r\n")},
        {"an empty file", QByteArray()},
    };
    for (const auto& [name, content] : cases) {
        presenter.clear();
        write(u"foreign.ini"_s, content);
        OptionsRecord record;
        record.DatabaseName = u"studien.trvx"_s;
        record.DatabasePath = u"/daten"_s;
        record.MaxItems = 42;
        // The copy is compared over the whole option table, including the two options that aren't
        // in the file. The three values set before differ from the defaults, so a silent reset
        // would be seen.
        const OptionsRecord before = record;
        EXPECT_FALSE(OptionsFromIniFile(dir + u"/foreign.ini"_s, record)) << name;
        for (const OptionDescriptor& option : optionDescriptors())
            EXPECT_EQ(optionValue(record, option), optionValue(before, option)) << name << " " << option.name;
        ASSERT_EQ(presenter.boxes().size(), 1) << name;
        EXPECT_TRUE(presenter.boxes()[0].text.endsWith(u"Die Datei "_s + dir + u"/foreign.ini enthält keinen Abschnitt ["_s
                                                       + section
                                                       + u"] und damit keine Optionen dieses Programms. Es wurde nichts "
                                                         u"geändert."_s))
            << presenter.boxes()[0].text.toStdString();
    }
}

TEST(RegistryOptions, ReadThroughTheRegistryStore)
{
    using namespace vty::registry;
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    ASSERT_EQ(createKey(RootKey::CurrentUser, kProgramKey), rc::Success);
    ASSERT_EQ(createKey(RootKey::LocalMachine, kDefaultsKey), rc::Success);
    // The values go through the fallbacks in turn: "abc" gives the default 20, the number 150 is
    // taken as it is, and the blank DataPath of the user hides "/machine". DatabaseName is stored
    // only for the machine and comes from there.
    setValue(RootKey::CurrentUser, kProgramKey, u"MaxItems"_s, Value::string(u"abc"_s));
    setValue(RootKey::CurrentUser, kProgramKey, u"ZoomFactor"_s, Value::dword(150));
    setValue(RootKey::CurrentUser, kProgramKey, u"DataPath"_s, Value::string(u" "_s));
    setValue(RootKey::LocalMachine, kDefaultsKey, u"DataPath"_s, Value::string(u"/machine"_s));
    setValue(RootKey::LocalMachine, kDefaultsKey, u"DatabaseName"_s, Value::string(u"beispiel.trvx"_s));
    setValue(RootKey::CurrentUser, kProgramKey, u"ShowCards"_s, Value::ofType(ValueType::Binary, u"00"_s));
    // Without arguments the options are read into the record that options() returns, not into one
    // of the test's own.
    ReadOptionsFromRegistry();
    EXPECT_EQ(options().MaxItems, 20);
    EXPECT_EQ(options().ZoomFactor, 150);
    EXPECT_EQ(options().DataPath, QString());
    EXPECT_EQ(options().DatabaseName, u"beispiel.trvx"_s);
    EXPECT_FALSE(options().ShowCards); // another kind of value: empty
    EXPECT_TRUE(presenter.boxes().isEmpty());
    ASSERT_TRUE(writeUserValue(u"EnglishLanguage"_s, u"1"_s));
    Value stored;
    // The value is read back in its stored form, to check that writeUserValue stores a string, not
    // a number, even for a text of digits.
    queryValue(RootKey::CurrentUser, kProgramKey, u"EnglishLanguage"_s, &stored);
    EXPECT_EQ(stored, Value::string(u"1"_s));
}

TEST(RegistryOptions, DamagedUserHiveGivesTheDefaults)
{
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    const QString hive = QString::fromLocal8Bit(qgetenv("VANTRY_REGISTRY_USER"));
    QFile file(hive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ this is no hive");
    // Closing writes out the buffered bytes; without it the read that follows could still find an
    // empty file.
    file.close();
    ReadOptionsFromRegistry();
    EXPECT_EQ(options().MaxItems, 20);
    EXPECT_EQ(options().FixedFont, u"Courier New"_s);
    EXPECT_TRUE(presenter.boxes().isEmpty());
    // The damaged hive must not remain, or later tests that use the user's values would start from
    // it.
    QFile::remove(hive);
}

TEST(RegistryOptions, EveryOptionIsReadWithOneReadOfEachHive)
{
    using namespace vty::registry;
    vty::ui::ScriptedMessageService presenter;
    vty::ui::ScopedMessageService scopedPresenter{presenter};
    // Both hives start out empty, so values left by other tests neither take part in the fallback
    // nor count in the sizes measured below.
    QFile::remove(hiveFilePath(RootKey::CurrentUser));
    QFile::remove(hiveFilePath(RootKey::LocalMachine));
    // The user's hive as the options dialog leaves it: every option stored.
    OptionsRecord saved;
    FakeStore noValues;
    ReadOptionsFromRegistry(noValues, saved);
    saved.MaxItems = 35;
    saved.DataPath = u"/daten"_s;
    QList<QPair<QString, QString>> values;
    for (const OptionDescriptor& option : optionDescriptors())
        if (qstrcmp(option.name, "ZoomFactor") != 0)
            values.append({QLatin1String(option.name), optionRegistryText(saved, option)});
    ASSERT_TRUE(writeUserValues(values));
    ASSERT_EQ(setValues(RootKey::LocalMachine, kDefaultsKey, {{u"ZoomFactor"_s, Value::dword(130)}}), rc::Success);
    // The sizes are taken after the last write and before the counting starts, so they belong to
    // the very files that are read.
    const qint64 hiveBytes = QFileInfo(hiveFilePath(RootKey::CurrentUser)).size() + QFileInfo(hiveFilePath(RootKey::LocalMachine)).size();

    // The counts are for the whole process, so nothing but the read may stand between the two
    // snapshots. The store is created in between as well, so that reads in its constructor would
    // count.
    const vty::test::ProcessReads before = vty::test::ProcessReads::now();
    OptionsRecord record;
    RegistryOptionStore store;
    ReadOptionsFromRegistry(store, record);
    const vty::test::ProcessReads read = vty::test::ProcessReads::now() - before;

    EXPECT_EQ(record.MaxItems, 35);
    EXPECT_EQ(record.DataPath, u"/daten"_s);
    EXPECT_EQ(record.ZoomFactor, 130); // from the machine defaults
    EXPECT_EQ(record.DescriptivesDigits, saved.DescriptivesDigits);
    EXPECT_TRUE(presenter.boxes().isEmpty());
    // Each hive file once (a read call may ask past the end): not once per option.
    EXPECT_LE(read.bytes, 2 * hiveBytes) << read.calls << " read calls";
    QFile::remove(hiveFilePath(RootKey::CurrentUser));
    QFile::remove(hiveFilePath(RootKey::LocalMachine));
}
