/*
 * Tests the settings class against real hive and option files, with a scripted message service in
 * place of the user, so that each test can check the returned value, the stored data and the boxes
 * shown. The fixture removes the two hive files named by environment variables before each test
 * and supplies the UI language from a member that tests may change. Table tests call the fixture's
 * set-up again for each case to start from an empty registry. Tests of unreadable hives point the
 * user's variable at a file of their own, because a file once named in a box is not named again in
 * the same run.
 */
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "cprofile.h"
#include "registry.h"
#include "scriptedmessageservice.h"
#include "testenv.h"
#include "waitcursor.h"

using namespace vty;
using profile::CProfile;
using registry::HKEY_CURRENT_USER;
using registry::HKEY_LOCAL_MACHINE;
using registry::Value;

namespace {

const QString kUserKey = QStringLiteral("Software\\Morvane\\Vantry\\3.6\\");
const QString kMachineKey = QStringLiteral("Software\\Morvane\\Vantry\\3.6\\Default\\");

// A fatal assertion leaves only this helper, not the test that called it, so a failed store shows
// up again in the checks that follow.
void store(registry::RootKey root, const QString& key, const QString& name, const Value& value)
{
    ASSERT_EQ(registry::createKey(root, key), registry::rc::Success);
    ASSERT_EQ(registry::setValue(root, key, name, value), registry::rc::Success);
}

// Any failure to read gives nothing, so a missing key and a missing value look the same here; a
// test that must tell them apart opens the key itself.
std::optional<Value> stored(registry::RootKey root, const QString& key, const QString& name)
{
    Value value;
    if (registry::queryValue(root, key, name, &value) != registry::rc::Success)
        return std::nullopt;
    return value;
}

using vty::test::readFile;
using vty::test::writeFile;

// The table tests also call SetUp directly between cases. That empties the registry but leaves
// recorded boxes alone, so a count taken after the loop covers all its cases.
class ProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_USER"));
        QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_MACHINE"));
        // The source reads the member at the time of the call, so a test can switch the language
        // by assigning m_language. It holds a pointer to this fixture, hence TearDown must take it
        // out before the fixture is destroyed.
        CProfile::setUiLanguageSource([this] { return m_language; });
    }
    void TearDown() override { CProfile::setUiLanguageSource({}); }

    int m_language = 0;
    ui::ScriptedMessageService m_boxes;
    // Declared after m_boxes because it refers to it: members are destroyed in reverse order, so
    // the service is still there when this one goes.
    ui::ScopedMessageService m_inForce{m_boxes};
};

} // namespace

// --- registry read ---------------------------------------------------------

TEST_F(ProfileTest, RegistryReadFollowsTheFallbackRules)
{
    // A machine key without the value and no machine key at all are separate cases, since they
    // give different results: the default as text in the first, the default unchanged in the
    // second.
    enum Machine { NoMachineKey, MachineKeyEmpty, MachineValue, MachineBlank };
    struct Case {
        const char* name;
        std::optional<Value> user; // nullopt: no value; the user key exists when userKey
        bool userKey;
        Machine machine;
        QVariant defValue;
        QVariant expected;
    };
    // The default is a number on purpose: returned unchanged it stays the int 7, while a default
    // handed out as text becomes "7".
    const QVariant seven(7);
    const Case cases[] = {
        {"user text", Value::string(QStringLiteral("abc")), true, MachineValue, seven, QStringLiteral("abc")},
        {"missing falls back to machine", std::nullopt, true, MachineValue, seven, QStringLiteral("machine")},
        {"no user key falls back to machine", std::nullopt, false, MachineValue, seven, QStringLiteral("machine")},
        {"blank gives default, machine not read", Value::string(QStringLiteral("   ")), true, MachineValue, seven, QStringLiteral("7")},
        {"empty gives default", Value::string(QString()), true, MachineValue, seven, QStringLiteral("7")},
        {"dword as decimal text", Value::dword(5), true, MachineValue, seven, QStringLiteral("5")},
        {"dword is signed", Value::dword(0xFFFFFFFFu), true, MachineValue, seven, QStringLiteral("-1")},
        {"cut at NUL", Value::string(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), true, NoMachineKey, seven, QStringLiteral("abc")},
        {"other kind gives empty, no fallback", Value::ofType(registry::ValueType::ExpandString, QStringLiteral("x")), true, MachineValue, seven, QVariant()},
        {"missing, machine key missing: default unchanged", std::nullopt, true, NoMachineKey, seven, seven},
        {"no keys at all: default unchanged", std::nullopt, false, NoMachineKey, seven, seven},
        {"missing everywhere: default as text", std::nullopt, true, MachineKeyEmpty, seven, QStringLiteral("7")},
        {"missing everywhere, empty default: empty", std::nullopt, true, MachineKeyEmpty, QVariant(QString()), QVariant()},
        {"blank in machine gives default", std::nullopt, false, MachineBlank, QStringLiteral("d"), QStringLiteral("d")},
    };
    for (const Case& c : cases) {
        // Without the reset, a value stored by the case before would still answer in a case that
        // expects none.
        SetUp();
        if (c.userKey) {
            ASSERT_EQ(registry::createKey(HKEY_CURRENT_USER, kUserKey), registry::rc::Success);
        }
        if (c.user)
            store(HKEY_CURRENT_USER, kUserKey, QStringLiteral("MaxItems"), *c.user);
        if (c.machine != NoMachineKey) {
            ASSERT_EQ(registry::createKey(HKEY_LOCAL_MACHINE, kMachineKey), registry::rc::Success);
        }
        // Stored in lower case but asked for as "MaxItems", so the fallback cases also prove that
        // value names are matched without regard to case.
        if (c.machine == MachineValue)
            store(HKEY_LOCAL_MACHINE, kMachineKey, QStringLiteral("maxitems"), Value::string(QStringLiteral("machine")));
        if (c.machine == MachineBlank)
            store(HKEY_LOCAL_MACHINE, kMachineKey, QStringLiteral("MaxItems"), Value::string(QStringLiteral(" ")));

        const QVariant result = CProfile().GetRegistryEntry(HKEY_CURRENT_USER, kUserKey, QStringLiteral("MaxItems"),
                                                            c.defValue, HKEY_LOCAL_MACHINE, kMachineKey);
        // The type is compared as well, because the rules differ in whether the caller gets a
        // number, a text or an empty variant.
        EXPECT_EQ(result.typeId(), c.expected.typeId()) << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
    }
    // Missing keys and values are ordinary results of a read, so not one of the cases may show a
    // box.
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(ProfileTest, ReadWithoutSecondLocation)
{
    CProfile profile;
    // With no second location given, a missing key returns the default as it is, the number 3.
    // Once the key exists and only the value is missing, the same call returns the text "3".
    EXPECT_EQ(profile.GetRegistryEntry(HKEY_CURRENT_USER, kUserKey, QStringLiteral("x"), 3), QVariant(3));
    ASSERT_EQ(registry::createKey(HKEY_CURRENT_USER, kUserKey), registry::rc::Success);
    EXPECT_EQ(profile.GetRegistryEntry(HKEY_CURRENT_USER, kUserKey, QStringLiteral("x"), 3), QVariant(QStringLiteral("3")));
}

// --- registry write ----------------------------------------------------------

TEST_F(ProfileTest, WritesTextWithoutTerminatorAndCreatesTheKeyPath)
{
    CProfile profile;
    // No key is created beforehand, so the write has to make the whole path itself. The text has
    // letters outside ASCII to check that they survive the hive file.
    EXPECT_EQ(profile.SetRegistryEntry(HKEY_CURRENT_USER, kUserKey, QStringLiteral("DataPath"), QStringLiteral("/srv/Grüße"), registry::REG_SZ), 0);
    EXPECT_EQ(stored(HKEY_CURRENT_USER, kUserKey, QStringLiteral("DataPath")), Value::string(QStringLiteral("/srv/Grüße")));
    EXPECT_EQ(profile.GetRegistryEntry(HKEY_CURRENT_USER, kUserKey, QStringLiteral("datapath"), QString(), HKEY_LOCAL_MACHINE, kMachineKey),
              QVariant(QStringLiteral("/srv/Grüße")));
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

// A user who clears a setting must not get the machine's value back. The stored space counts as a
// blank value, which ends the search in the first location, so "Courier New" is returned although
// the machine key holds "Machine Mono".
TEST_F(ProfileTest, EmptyTextIsStoredAsOneSpaceAndReadsBackAsTheDefault)
{
    CProfile profile;
    store(HKEY_LOCAL_MACHINE, kMachineKey, QStringLiteral("FixedFont"), Value::string(QStringLiteral("Machine Mono")));
    EXPECT_EQ(profile.SetRegistryEntry(HKEY_CURRENT_USER, kUserKey, QStringLiteral("FixedFont"), QString(), registry::REG_SZ), 0);
    EXPECT_EQ(stored(HKEY_CURRENT_USER, kUserKey, QStringLiteral("FixedFont")), Value::string(QStringLiteral(" ")));
    EXPECT_EQ(profile.GetRegistryEntry(HKEY_CURRENT_USER, kUserKey, QStringLiteral("FixedFont"), QStringLiteral("Courier New"),
                                       HKEY_LOCAL_MACHINE, kMachineKey),
              QVariant(QStringLiteral("Courier New")));
}

TEST_F(ProfileTest, WriteKinds)
{
    // The status column holds run-time error numbers for values that cannot be converted: 13 for
    // "abc", which is no number, and 6 for 1e10, which exceeds the 32-bit limit of about 4.29e9.
    // Neither case may show a box. -1 is stored as its 32-bit pattern 0xFFFFFFFF, and type 3
    // counts as success although nothing is written.
    struct Case {
        const char* name;
        QVariant value;
        quint32 type;
        qint16 status;
        std::optional<Value> expected;
    };
    const Case cases[] = {
        {"dword from text", QStringLiteral("42"), registry::REG_DWORD, 0, Value::dword(42)},
        {"dword from number", 2.5, registry::REG_DWORD, 0, Value::dword(2)},
        {"dword negative", -1, registry::REG_DWORD, 0, Value::dword(0xFFFFFFFFu)},
        {"dword from text not a number", QStringLiteral("abc"), registry::REG_DWORD, 13, std::nullopt},
        {"dword beyond 32 bits", QStringLiteral("1e10"), registry::REG_DWORD, 6, std::nullopt},
        {"other type writes nothing", QStringLiteral("x"), 3, 0, std::nullopt},
        {"boolean as text", true, registry::REG_SZ, 0, Value::string(QStringLiteral("True"))},
        {"number as text", 850, registry::REG_SZ, 0, Value::string(QStringLiteral("850"))},
    };
    for (const Case& c : cases) {
        // Each case uses the same value name, so a value left by the case before would hide that a
        // failing case wrote nothing.
        SetUp();
        EXPECT_EQ(CProfile().SetRegistryEntry(HKEY_CURRENT_USER, kUserKey, QStringLiteral("V"), c.value, c.type), c.status) << c.name;
        EXPECT_EQ(stored(HKEY_CURRENT_USER, kUserKey, QStringLiteral("V")), c.expected) << c.name;
        // The key must exist even where the conversion failed or the type was ignored: the path is
        // created whatever becomes of the value.
        EXPECT_EQ(registry::openKey(HKEY_CURRENT_USER, kUserKey), registry::rc::Success) << c.name;
    }
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(ProfileTest, UnwritableHiveShowsTwoBoxesAndReturnsMinusOne)
{
    // A path that leads through a regular file can never be created, whatever rights the user
    // running the test has. Removing access rights instead would have no effect for an
    // administrator.
    const QString blocker = test::scratchDir(QStringLiteral("blocked")) + QStringLiteral("/file");
    writeFile(blocker, "not a folder");
    const QByteArray machine = qgetenv("VANTRY_REGISTRY_MACHINE");
    qputenv("VANTRY_REGISTRY_MACHINE", (blocker + QStringLiteral("/hklm.reg")).toLocal8Bit());
    const qint16 status = CProfile().SetRegistryEntry(HKEY_LOCAL_MACHINE, kMachineKey, QStringLiteral("V"), QStringLiteral("1"), registry::REG_SZ);
    // Put back before the first check, because a fatal assertion leaves the test at once and later
    // tests would then inherit the unusable path.
    qputenv("VANTRY_REGISTRY_MACHINE", machine);
    EXPECT_EQ(status, -1);
    // Creating the key fails first, with number 5, and the write still goes on to the value, which
    // fails with number 2. One call therefore shows two boxes, in this order.
    ASSERT_EQ(m_boxes.boxes().size(), 2);
    EXPECT_EQ(m_boxes.boxes().at(0).text,
              QStringLiteral("Fehler bei: RegOpenKeyEx\r\nFehlernummer: 5\r\nBeschreibung: \r\nSchlüssel kann nicht geschrieben werden"));
    EXPECT_EQ(m_boxes.boxes().at(1).text,
              QStringLiteral("Fehler bei: SetValueEx\r\nFehlernummer: 2\r\nBeschreibung: \r\nFalscher Schlüsselname"));
    EXPECT_EQ(m_boxes.boxes().at(0).title, QStringLiteral("Fehler"));
    EXPECT_EQ(m_boxes.boxes().at(0).icon, ui::Icon::Information);
    EXPECT_EQ(m_boxes.boxes().at(0).buttons, ui::Buttons::OK);
}

// --- option files ------------------------------------------------------------

TEST_F(ProfileTest, MissingIniFileShowsTheCodeMinus2BoxOnEveryRead)
{
    CProfile profile;
    const QString missing = test::scratchDir(QStringLiteral("ini")) + QStringLiteral("/none.ini");
    profile.setApplicationIniFile(missing);
    // The same read is made twice to show that a missing file is reported each time, unlike an
    // unreadable hive, which is named once in a run.
    EXPECT_EQ(profile.ReadProfileString(QStringLiteral("codebook"), QStringLiteral("DataPath")), QString());
    EXPECT_EQ(profile.ReadProfileString(QStringLiteral("codebook"), QStringLiteral("DataPath")), QString());
    EXPECT_EQ(profile.ReadProfileInt(QStringLiteral("codebook"), QStringLiteral("MaxItems")), -2);
    ASSERT_EQ(m_boxes.boxes().size(), 3);
    EXPECT_EQ(m_boxes.boxes().at(0).text,
              QStringLiteral("Fehler bei: GetPrivateProfileString\r\nFehlernummer: -2\r\nBeschreibung: \r\nDie Konfigurationsdatei: ")
                  + missing + QStringLiteral(" existiert nicht!"));
    EXPECT_TRUE(m_boxes.boxes().at(2).text.startsWith(QStringLiteral("Fehler bei: GetPrivateProfileInt\r\n")));
    // Reading must not create the file as a side effect; only a write may do that.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// The three writes cover the three ways an entry gets into a file: the first makes the file and
// the section, the second finds the section under another spelling and appends its key, the third
// replaces 50 by 60 in place. The exact comparison shows that the first spellings, "codebook" and
// "MaxItems", are kept.
TEST_F(ProfileTest, IniReadsAndWrites)
{
    CProfile profile;
    const QString file = test::scratchDir(QStringLiteral("ini")) + QStringLiteral("/options.ini");
    profile.setApplicationIniFile(file);
    profile.WriteProfileEntry(QStringLiteral("codebook"), QStringLiteral("MaxItems"), QStringLiteral("50"));
    profile.WriteProfileEntry(QStringLiteral("CODEBOOK"), QStringLiteral("DataPath"), QStringLiteral("/srv/Grüße"));
    profile.WriteProfileEntry(QStringLiteral("codebook"), QStringLiteral("maxitems"), QStringLiteral("60"));
    EXPECT_EQ(readFile(file), QByteArray("[codebook]\nMaxItems=60\nDataPath=/srv/Grüße\n"));
    EXPECT_EQ(profile.ReadProfileString(QStringLiteral("Codebook"), QStringLiteral("DATAPATH")), QStringLiteral("/srv/Grüße"));
    EXPECT_EQ(profile.ReadProfileInt(QStringLiteral("codebook"), QStringLiteral("MaxItems")), 60);
    EXPECT_EQ(profile.ReadProfileString(QStringLiteral("codebook"), QStringLiteral("Missing")), QString());
    EXPECT_EQ(profile.ReadProfileString(QStringLiteral("other"), QStringLiteral("MaxItems")), QString());
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

// Leading digits count and the rest is ignored, so "12abc" gives 12, while text without digits
// gives 0 and no box. The limit is that of a signed 16-bit number: 32767 is returned, 32768 gives
// 0 with the overflow box. A caller cannot tell that 0 from a stored one by the result alone.
TEST_F(ProfileTest, IniNumbers)
{
    struct Case {
        const char* text;
        qint16 expected;
        bool box;
    };
    const Case cases[] = {
        {"300", 300, false}, {"-5", -5, false}, {"  12abc", 12, false}, {"abc", 0, false},
        {"", 0, false},      {"32767", 32767, false}, {"32768", 0, true}, {"-70000", 0, true},
    };
    CProfile profile;
    const QString file = test::scratchDir(QStringLiteral("ini")) + QStringLiteral("/n.ini");
    profile.setApplicationIniFile(file);
    for (const Case& c : cases) {
        // The file is replaced behind the back of one and the same profile object, which works
        // only because each read goes to the file again.
        writeFile(file, QByteArray("[s]\nk=") + c.text + "\n");
        m_boxes.clear();
        EXPECT_EQ(profile.ReadProfileInt(QStringLiteral("s"), QStringLiteral("k")), c.expected) << c.text;
        EXPECT_EQ(m_boxes.boxes().size(), c.box ? 1 : 0) << c.text;
        if (c.box) {
            EXPECT_EQ(m_boxes.boxes().first().icon, ui::Icon::Critical);
            EXPECT_EQ(m_boxes.boxes().first().text,
                      QStringLiteral("Fehler bei: m_ReadIntFromProfile\r\nFehlernummer: 6\r\nBeschreibung: \r\nÜberlauf"));
        }
    }
    // The file and the section are still there from the last case, so only the missing key can
    // lead to -100.
    EXPECT_EQ(profile.ReadProfileInt(QStringLiteral("s"), QStringLiteral("missing")), -100);
}

TEST_F(ProfileTest, LongIniValuesComeBackWhole)
{
    CProfile profile;
    const QString file = test::scratchDir(QStringLiteral("ini")) + QStringLiteral("/long.ini");
    profile.setApplicationIniFile(file);
    // 306 characters, more than a 255-character buffer would hold, so a cut at that length would
    // show.
    const QString longPath = QStringLiteral("/data/") + QString(300, QLatin1Char('x'));
    profile.WriteProfileEntry(QStringLiteral("codebook"), QStringLiteral("DataPath"), longPath);
    EXPECT_EQ(profile.ReadProfileString(QStringLiteral("codebook"), QStringLiteral("DataPath")), longPath);
}

TEST_F(ProfileTest, Windows1252IniIsReadAndRewrittenAsUtf8)
{
    CProfile profile;
    const QString file = test::scratchDir(QStringLiteral("ini")) + QStringLiteral("/win.ini");
    // The bytes FC, DF and 80 are ü, ß and € in Windows-1252, and in this order they are not valid
    // UTF-8. 80 is the telling one, as Latin-1 has a control character there. The literal is split
    // before the "e" because that letter would otherwise be taken as another digit of the escape.
    writeFile(file, "[codebook]\r\nDataPath=C:\\Daten\\Gr\xFC\xDF" "e \x80\r\nFontName=\"Arial\"\r\n");
    profile.setApplicationIniFile(file);
    EXPECT_EQ(profile.ReadProfileString(QStringLiteral("codebook"), QStringLiteral("DataPath")), QStringLiteral("C:\\Daten\\Grüße €"));
    EXPECT_EQ(profile.ReadProfileString(QStringLiteral("codebook"), QStringLiteral("FontName")), QStringLiteral("Arial"));
    profile.WriteProfileEntry(QStringLiteral("codebook"), QStringLiteral("MaxItems"), QStringLiteral("5"));
    // One new entry rewrites the whole file: old lines change to UTF-8 too, while the CRLF line
    // endings and the quotes around Arial stay. Quotes are dropped only from the value handed out,
    // not from the line.
    EXPECT_EQ(readFile(file), QStringLiteral("[codebook]\r\nDataPath=C:\\Daten\\Grüße €\r\nFontName=\"Arial\"\r\nMaxItems=5\r\n").toUtf8());
}

TEST_F(ProfileTest, FailedIniWriteShowsTheCode100BoxForEveryEntry)
{
    CProfile profile;
    // Saving does not create folders, so both writes fail. Each gets a box of its own, with
    // nothing held back as a repetition.
    profile.setApplicationIniFile(test::scratchDir(QStringLiteral("ini")) + QStringLiteral("/no/such/folder/x.ini"));
    profile.WriteProfileEntry(QStringLiteral("codebook"), QStringLiteral("a"), QStringLiteral("1"));
    profile.WriteProfileEntry(QStringLiteral("codebook"), QStringLiteral("b"), QStringLiteral("2"));
    ASSERT_EQ(m_boxes.boxes().size(), 2);
    EXPECT_EQ(m_boxes.boxes().at(1).text,
              QStringLiteral("Fehler bei: WriteProfileEntry\r\nFehlernummer: 100\r\nBeschreibung: \r\nEs fehlt der Schlüssel in der *.ini-Datei"));
}

TEST_F(ProfileTest, AValueWithALineBreakIsRefusedWithItsOwnBoxAndNothingIsWritten)
{
    CProfile profile;
    const QString file = test::scratchDir(QStringLiteral("ini")) + QStringLiteral("/refused.ini");
    writeFile(file, "[codebook]\nDataPath=/data\n");
    profile.setApplicationIniFile(file);
    // Written as it stands, this value would fill two lines, and the second would read back as an
    // entry of its own. The whole write is refused instead of storing the part before the break.
    profile.WriteProfileEntry(QStringLiteral("codebook"), QStringLiteral("DatabasePath"), QStringLiteral("/home/u/new\nDataPath=/attacker"));
    EXPECT_EQ(readFile(file), QByteArray("[codebook]\nDataPath=/data\n"));
    EXPECT_EQ(profile.ReadProfileString(QStringLiteral("codebook"), QStringLiteral("DataPath")), QStringLiteral("/data"));
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes().at(0).text.contains(QStringLiteral("Der Wert von DatabasePath enthält einen Zeilenumbruch")))
        << m_boxes.boxes().at(0).text.toStdString();
}

// --- boxes and language --------------------------------------------------------

TEST_F(ProfileTest, BoxesFollowTheUiLanguage)
{
    // Each case provokes both kinds of box: the profile error by a write into a missing folder,
    // the unexpected error by a number that does not fit. Language 2 stands for a code other than
    // the two named ones and gets the English profile text.
    struct Case {
        int language;
        QString profileText;
        QString profileTitle;
        QString unexpectedText;
    };
    const QString english = QStringLiteral("Error at: WriteProfileEntry\r\nNumber: 100\r\nDescription: \r\nMissing key in *.ini-File");
    const Case cases[] = {
        {0, QStringLiteral("Fehler bei: WriteProfileEntry\r\nFehlernummer: 100\r\nBeschreibung: \r\nEs fehlt der Schlüssel in der *.ini-Datei"),
         QStringLiteral("Fehler"), QStringLiteral("Fehler bei: m_ReadIntFromProfile\r\nFehlernummer: 6\r\nBeschreibung: \r\nÜberlauf")},
        {1, english, QStringLiteral("Error"), QStringLiteral("Error at: m_ReadIntFromProfile\r\nNumber: 6\r\nDescription: \r\nOverflow")},
        {2, english, QStringLiteral("Error"), QString()},
    };
    const QString folder = test::scratchDir(QStringLiteral("lang"));
    // 99999 lies beyond the 16-bit limit of 32767, which makes the read end in the overflow box.
    writeFile(folder + QStringLiteral("/big.ini"), "[s]\nk=99999\n");
    for (const Case& c : cases) {
        m_language = c.language;
        // The recorder lives as long as the test, so it is emptied here to let the positions 0 and
        // 1 refer to this language's boxes.
        m_boxes.clear();
        CProfile profile;
        profile.setApplicationIniFile(folder + QStringLiteral("/missing/x.ini"));
        profile.WriteProfileEntry(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
        profile.setApplicationIniFile(folder + QStringLiteral("/big.ini"));
        profile.ReadProfileInt(QStringLiteral("s"), QStringLiteral("k"));
        ASSERT_EQ(m_boxes.boxes().size(), 2) << c.language;
        EXPECT_EQ(m_boxes.boxes().at(0).text, c.profileText) << c.language;
        EXPECT_EQ(m_boxes.boxes().at(0).title, c.profileTitle) << c.language;
        EXPECT_EQ(m_boxes.boxes().at(1).text, c.unexpectedText) << c.language;
        EXPECT_EQ(m_boxes.boxes().at(1).icon, ui::Icon::Critical) << c.language;
    }
}

TEST_F(ProfileTest, EnglishTextsOfTheMissingFileAndUnknownCodes)
{
    m_language = 1;
    CProfile profile;
    profile.setApplicationIniFile(QStringLiteral("/nowhere/x.ini"));
    profile.ReadProfileString(QStringLiteral("s"), QStringLiteral("k"));
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    // Only the end of the text is compared; the lines before it, with location and number, are
    // checked in other tests.
    EXPECT_TRUE(m_boxes.boxes().first().text.endsWith(QStringLiteral("The Config-File: /nowhere/x.ini don't exist!\"")));
}

// The wait cursor object is still alive at the check, so it is the box that ends the hourglass and
// not the end of a scope. Code that goes on working after a box therefore runs with the normal
// pointer.
TEST_F(ProfileTest, ErrorBoxSetsTheHourglassBackToTheArrow)
{
    CProfile profile;
    profile.setApplicationIniFile(QStringLiteral("/nowhere/x.ini"));
    ui::WaitCursor busy;
    profile.ReadProfileString(QStringLiteral("s"), QStringLiteral("k"));
    EXPECT_FALSE(ui::MousePointer::isHourglass());
}

TEST_F(ProfileTest, FactsAboutTheRunningProgram)
{
    CProfile profile;
    EXPECT_TRUE(profile.ApplicationPath().endsWith(QLatin1Char('/')));
    // This is the name of the test program itself; renaming the build target means changing the
    // expected names in this test.
    EXPECT_EQ(profile.ApplicationExeFile(), QStringLiteral("test_profile_cprofile"));
    EXPECT_EQ(profile.ApplicationIniFile(), qEnvironmentVariable("VANTRY_DATA") + QStringLiteral("/test_profile_cprofile.ini"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.6.44"));
    // The dots fall out, so 3.6.44 becomes 3644. The version is set for the whole process and
    // stays set after this test.
    EXPECT_EQ(profile.ApplicationVersion(), QStringLiteral("test_profile_cprofile3644"));
}

// --- hive files that cannot be read ------------------------------------------

namespace {

// Points the user's hive at a file of its own for one scope.
class OwnUserHive {
public:
    // The old value is saved before the variable is replaced. An object must be created inside the
    // test body, after SetUp, which removes the hive file the variable names at that moment.
    explicit OwnUserHive(const QString& name)
        : m_old(qgetenv("VANTRY_REGISTRY_USER")), m_file(test::scratchDir(name) + QStringLiteral("/hkcu.reg"))
    {
        qputenv("VANTRY_REGISTRY_USER", QFile::encodeName(m_file));
    }
    ~OwnUserHive() { qputenv("VANTRY_REGISTRY_USER", m_old); }
    // A copy would put the old value back a second time, possibly while another object has its own
    // hive in force.
    OwnUserHive(const OwnUserHive&) = delete;
    OwnUserHive& operator=(const OwnUserHive&) = delete;
    const QString& file() const { return m_file; }

private:
    QByteArray m_old;
    QString m_file;
};

// What the main window writes at its exit.
void writeFiveSettings()
{
    // Each setting is written through a new object, so a box that appears once for all five shows
    // that the memory of files already named does not belong to a single object.
    for (const char* name : {"MainLeft", "MainTop", "MainWidth", "MainHeight", "EnglishLanguage"})
        CProfile().SetRegistryEntry(HKEY_CURRENT_USER, kUserKey, QLatin1String(name), QStringLiteral("1"), registry::REG_SZ);
}

} // namespace

TEST_F(ProfileTest, AnUnreadableUserHiveIsNamedOnceAtStartAndKeptAside)
{
    // The start of a hive file, broken off in the middle of a name, as an interrupted write would
    // leave it.
    const QByteArray cut = R"({"Software\\Morvane\\Vantry\\3.6": {"MainLeft": {"type": "REG_SZ", "val)";
    for (const int language : {0, 1}) {
        // Each language needs a file name of its own, because a second round with the same file
        // would show no box.
        const OwnUserHive hive(QStringLiteral("cut-hive-%1").arg(language));
        m_language = language;
        m_boxes.clear();
        writeFile(hive.file(), cut);
        CProfile().CheckRegistryFiles();
        const QString keptAs = hive.file() + QStringLiteral(".damaged");
        ASSERT_EQ(m_boxes.boxes().size(), 1) << language;
        // This compares with the function that builds the message and so proves only that it gets
        // the right arguments; the wording is pinned down after the loop.
        EXPECT_EQ(m_boxes.boxes().first().text, profile::unreadableSettingsText(language == 0, hive.file(), keptAs));
        EXPECT_TRUE(m_boxes.boxes().first().text.contains(hive.file()));
        EXPECT_TRUE(m_boxes.boxes().first().text.contains(keptAs));
        EXPECT_EQ(readFile(keptAs), cut) << "the damaged file is kept as it was";

        // The settings of the run go into a new hive, without a box.
        writeFiveSettings();
        // Still the one box from the check: the damaged file has been moved away, so the five
        // writes start a new hive and succeed.
        EXPECT_EQ(m_boxes.boxes().size(), 1) << language;
        EXPECT_EQ(stored(HKEY_CURRENT_USER, kUserKey, QStringLiteral("MainTop")), Value::string(QStringLiteral("1")));
    }
    EXPECT_EQ(profile::unreadableSettingsText(true, QStringLiteral("/h/hkcu.reg"), QStringLiteral("/h/hkcu.reg.damaged")),
              QStringLiteral("Die Einstellungsdatei /h/hkcu.reg kann nicht gelesen werden. Sie ist als "
                             "/h/hkcu.reg.damaged aufbewahrt; es gelten die Standardeinstellungen."));
    EXPECT_EQ(profile::unreadableSettingsText(false, QStringLiteral("/h/hkcu.reg"), QStringLiteral("/h/hkcu.reg.damaged")),
              QStringLiteral("The settings file /h/hkcu.reg cannot be read. It has been kept as "
                             "/h/hkcu.reg.damaged; the default settings are used."));
}

TEST_F(ProfileTest, AReadableHiveIsNotMentionedAtStart)
{
    const OwnUserHive hive(QStringLiteral("good-hive"));
    // The first check runs before this test has stored anything, the second with a good hive in
    // place. Neither may show a box, and the second must leave the file's bytes as they were.
    CProfile().CheckRegistryFiles();
    store(HKEY_CURRENT_USER, kUserKey, QStringLiteral("MainTop"), Value::string(QStringLiteral("5")));
    const QByteArray before = readFile(hive.file());
    CProfile().CheckRegistryFiles();
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
    EXPECT_EQ(readFile(hive.file()), before);
}

TEST_F(ProfileTest, WritesIntoAHiveThatCannotBeReadNameItInOneBox)
{
    const OwnUserHive hive(QStringLiteral("garbage-hive"));
    // The length is given because the data contains a NUL, at which the constructor would
    // otherwise stop. The literal is split after 7f, since the "E" would be read as a further
    // hexadecimal digit.
    const QByteArray garbage("\x7f" "ELF\x02\x01\x01\x00 binary garbage \xff\xfe", 24);
    writeFile(hive.file(), garbage);
    writeFiveSettings();
    // Five failed writes, one box: the first names the file and the other four fail quietly.
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes().first().text.contains(hive.file())) << m_boxes.boxes().first().text.toStdString();
    EXPECT_TRUE(m_boxes.boxes().first().text.contains(QStringLiteral("1009")));
    // A hive that cannot be read must not be replaced by a new one holding just the written value,
    // so the bytes have to be unchanged.
    EXPECT_EQ(readFile(hive.file()), garbage);
    // Said once: the next start's check names it no more in this run.
    CProfile().CheckRegistryFiles();
    EXPECT_EQ(m_boxes.boxes().size(), 1);
    // Having been named before, the file is also not moved aside by this check; it stays in its
    // place with the same content.
    EXPECT_EQ(readFile(hive.file()), garbage);
}
