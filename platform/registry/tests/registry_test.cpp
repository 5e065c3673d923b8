/*
 * Runs the registry store against real hive files and checks both the result codes and what is
 * left on disk. The hives are found through VANTRY_REGISTRY_USER and VANTRY_REGISTRY_MACHINE; the
 * fixture removes both files before a test, and some tests point a variable at a folder of their
 * own. Damaged, oversized and unwritable hives are written by hand, and after a refused call the
 * file is compared with its earlier bytes. The environment is shared by the whole process, so a
 * redirected hive variable has to be put back before the next test.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failingdisk.h"
#include "hivefile.h"
#include "registry.h"
#include "testenv.h"

using namespace vty::registry;

namespace {

// Ends in a backslash, so calls that use it also depend on trailing separators being dropped; the
// file format test expects the key stored without it.
const QString kVantryKey = QStringLiteral("Software\\Morvane\\Vantry\\3.6\\");

// Looks the variable up at each call, so a path asked for after a ScopedEnv was made is the
// redirected one.
QString userHive() { return qEnvironmentVariable("VANTRY_REGISTRY_USER"); }
QString machineHive() { return qEnvironmentVariable("VANTRY_REGISTRY_MACHINE"); }

// Points an environment variable elsewhere for one scope and puts the
// original value back, whatever the test does in between.
class ScopedEnv {
public:
    // The old value is fetched in the initializer list, before the body overwrites it; fetched any
    // later, the destructor would restore the redirected path.
    ScopedEnv(const char* name, const QString& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv() { qputenv(m_name, m_old); }
    // A copy would restore the variable a second time, at the end of its own scope, and could undo
    // a redirection still in use.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    QByteArray m_old;
};

using vty::test::readFile;
using vty::test::writeFile;

class RegistryStore : public testing::Test {
protected:
    // Clearing before a test rather than after it means that one which stops half-way at an ASSERT
    // cannot hand its hive to the next. Removing a file that is not there merely returns false,
    // which is ignored.
    void SetUp() override
    {
        QFile::remove(userHive());
        QFile::remove(machineHive());
    }
};

} // namespace

TEST_F(RegistryStore, ValueKindsRoundTripThroughTheFile)
{
    struct Case {
        const char* name;
        Value value;
    };
    // The rows hold what a text format loses easily: letters outside ASCII, backslashes that JSON
    // must escape, an empty text, a NUL inside a text, and 4294967295, which does not fit a signed
    // 32-bit number.
    const Case cases[] = {
        {"Text", Value::string(QStringLiteral("Grüße, C:\\Daten"))},
        {"Empty", Value::string(QString())},
        {"WithNul", Value::string(QStringLiteral("abc") + QChar(0) + QStringLiteral("def"))},
        {"Number", Value::dword(5)},
        {"Largest", Value::dword(0xFFFFFFFFu)},
        {"Expandable", Value::ofType(ValueType::ExpandString, QStringLiteral("%HOME%"))},
        {"Bytes", Value::ofType(ValueType::Binary, QStringLiteral("00ff10"))},
    };
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, kVantryKey), rc::Success);
    for (const Case& c : cases)
        ASSERT_EQ(setValue(HKEY_CURRENT_USER, kVantryKey, QString::fromLatin1(c.name), c.value), rc::Success);
    // Reading starts only after the last write, so a write that dropped or altered an earlier
    // value shows up too.
    for (const Case& c : cases) {
        Value read;
        ASSERT_EQ(queryValue(HKEY_CURRENT_USER, kVantryKey, QString::fromLatin1(c.name), &read), rc::Success) << c.name;
        // Compares kind, text and number together. QString counts a null and an empty string as
        // equal, so the Empty row passes whichever of the two comes back.
        EXPECT_EQ(read, c.value) << c.name;
    }
}

TEST_F(RegistryStore, FileFormatIsOneJsonObjectOfKeyPaths)
{
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, kVantryKey), rc::Success);
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("MaxItems"), Value::string(QStringLiteral("20"))), rc::Success);
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("ZoomFactor"), Value::dword(100)), rc::Success);
    const QJsonObject hive = QJsonDocument::fromJson(readFile(userHive())).object();
    // Comparing parsed objects leaves out blanks and member order, but an extra member would fail.
    // The key is one entry under its full path, without entries for Software or Software\Morvane,
    // and the REG_DWORD is a JSON number, not a text.
    const QJsonObject expected{
        {QStringLiteral("Software\\Morvane\\Vantry\\3.6"),
         QJsonObject{{QStringLiteral("MaxItems"), QJsonObject{{QStringLiteral("type"), QStringLiteral("REG_SZ")},
                                                              {QStringLiteral("value"), QStringLiteral("20")}}},
                     {QStringLiteral("ZoomFactor"), QJsonObject{{QStringLiteral("type"), QStringLiteral("REG_DWORD")},
                                                                {QStringLiteral("value"), 100}}}}}};
    EXPECT_EQ(hive, expected);
}

TEST_F(RegistryStore, ReadsAMachineFileWrittenByHand)
{
    // In a raw string the doubled backslashes reach the file as they stand, where JSON reads each
    // pair as one. The path ends in a separator and is spelled unlike the queries below, so paths
    // from a file must match by the same loose rules as paths from callers.
    writeFile(machineHive(), R"({
      "Software\\Morvane\\Vantry\\3.6\\Default\\": {
        "DatabasePath": {"type": "REG_SZ", "value": "/srv/sample"},
        "MaxItems": {"type": "REG_DWORD", "value": 30}
      }
    })");
    Value value;
    ASSERT_EQ(queryValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\morvane\\VANTRY\\3.6\\default"),
                         QStringLiteral("databasepath"), &value), rc::Success);
    EXPECT_EQ(value, Value::string(QStringLiteral("/srv/sample")));
    ASSERT_EQ(queryValue(HKEY_LOCAL_MACHINE, kVantryKey + QStringLiteral("Default"), QStringLiteral("MAXITEMS"), &value), rc::Success);
    EXPECT_EQ(value, Value::dword(30));
    // The keys on the way to a member exist.
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Morvane")), rc::Success);
    // Morv is the beginning of Morvane as text but not a whole part of the path, so a plain prefix
    // comparison would wrongly find this key.
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Morv")), rc::FileNotFound);
}

TEST_F(RegistryStore, KeyPathsAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Morvane\\Vantry")), rc::Success);
    // Creating a key that exists succeeds and must neither add a second entry nor change the
    // spelling; the last check of the test looks for that in the file.
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\MORVANE\\VANTRY")), rc::Success);
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, QStringLiteral("software\\morvane\\vantry\\"), QStringLiteral("FontSize"), Value::string(QStringLiteral("11"))), rc::Success);
    // Replaces the value written just before: 11 becomes 12, while the name stays FontSize as
    // first written.
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Morvane\\Vantry"), QStringLiteral("FONTSIZE"), Value::string(QStringLiteral("12"))), rc::Success);
    QStringList names;
    // A leading separator and a doubled one are ignored as well, so this names the same key.
    ASSERT_EQ(enumValueNames(HKEY_CURRENT_USER, QStringLiteral("\\Software\\\\Morvane\\Vantry"), &names), rc::Success);
    EXPECT_EQ(names, QStringList{QStringLiteral("FontSize")});
    Value value;
    ASSERT_EQ(queryValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Morvane\\Vantry"), QStringLiteral("fontsize"), &value), rc::Success);
    EXPECT_EQ(value.text, QStringLiteral("12"));
    EXPECT_EQ(QJsonDocument::fromJson(readFile(userHive())).object().keys(),
              QStringList{QStringLiteral("Software\\Morvane\\Vantry")});
}

TEST_F(RegistryStore, MissingMachineFileIsAnEmptyHive)
{
    Value value;
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, kVantryKey), rc::FileNotFound);
    EXPECT_EQ(queryValue(HKEY_LOCAL_MACHINE, kVantryKey, QStringLiteral("MaxItems"), &value), rc::FileNotFound);
    // The empty path is the root of the hive itself, which exists even when there is no file.
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, QString()), rc::Success);
    // The old entry proves that the enumeration replaces the list's content instead of appending
    // to it, even when it finds nothing.
    QStringList keys{QStringLiteral("stale")};
    EXPECT_EQ(enumSubKeyNames(HKEY_LOCAL_MACHINE, QString(), &keys), rc::Success);
    EXPECT_TRUE(keys.isEmpty());
    // None of the reads above may create the file as a side effect.
    EXPECT_FALSE(QFileInfo::exists(machineHive()));
}

TEST_F(RegistryStore, ResultCodes)
{
    Value value;
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, kVantryKey), rc::Success);
    EXPECT_EQ(queryValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("missing"), &value), rc::FileNotFound);
    // setValue does not create its key, unlike setValues, so a caller must call createKey first.
    EXPECT_EQ(setValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Other"), QStringLiteral("x"), Value::dword(1)), rc::FileNotFound);
    EXPECT_EQ(deleteValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("missing")), rc::FileNotFound);
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Other")), rc::FileNotFound);
    // For a root the store does not keep the answer is InvalidHandle rather than FileNotFound, so
    // a caller can tell a wrong root from a missing key.
    EXPECT_EQ(openKey(HKEY_CLASSES_ROOT, QStringLiteral("Ricordo.CRCFiles")), rc::InvalidHandle);
    EXPECT_EQ(createKey(HKEY_USERS, QStringLiteral("x")), rc::InvalidHandle);
}

TEST_F(RegistryStore, EnumeratesValuesAndDirectSubkeys)
{
    // Two exists only because Two\Deep does, and a\one\Deeper lands under the A\One made earlier.
    // Below Software\A the names must therefore be One and Two, each listed once, without the
    // deeper ones.
    for (const char* key : {"Software\\A\\One", "Software\\A\\Two\\Deep", "Software\\a\\one\\Deeper", "Software\\B"})
        ASSERT_EQ(createKey(HKEY_CURRENT_USER, QString::fromLatin1(key)), rc::Success);
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, QStringLiteral("Software\\A"), QStringLiteral("v1"), Value::dword(1)), rc::Success);
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, QStringLiteral("Software\\A"), QStringLiteral("v2"), Value::string(QStringLiteral("x"))), rc::Success);
    QStringList names;
    ASSERT_EQ(enumSubKeyNames(HKEY_CURRENT_USER, QStringLiteral("software\\a"), &names), rc::Success);
    // Sorted because the test makes no demand on the order in which names are returned.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    ASSERT_EQ(enumSubKeyNames(HKEY_CURRENT_USER, QStringLiteral("Software"), &names), rc::Success);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_EQ(enumValueNames(HKEY_CURRENT_USER, QStringLiteral("Software\\A"), &names), rc::Success);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("v1"), QStringLiteral("v2")}));
    EXPECT_EQ(enumValueNames(HKEY_CURRENT_USER, QStringLiteral("Software\\C"), &names), rc::FileNotFound);
}

TEST_F(RegistryStore, DeletesValuesAndKeysWithoutSubkeys)
{
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Ricordo\\Inner")), rc::Success);
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Ricordo\\Inner"), QStringLiteral("v"), Value::dword(1)), rc::Success);
    // Ricordo was never created by itself, yet its subkey Inner makes it a key that exists, so the
    // refusal is AccessDenied and not FileNotFound.
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Ricordo")), rc::AccessDenied);
    EXPECT_EQ(deleteValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Ricordo\\Inner"), QStringLiteral("V")), rc::Success);
    // Only the result code matters here, so no place for the value is passed.
    EXPECT_EQ(queryValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Ricordo\\Inner"), QStringLiteral("v"), nullptr), rc::FileNotFound);
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, QStringLiteral("software\\ricordo\\inner")), rc::Success);
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Ricordo\\Inner")), rc::FileNotFound);
    // The parent must survive the removal of its last subkey, though until then it existed only as
    // part of the path to Inner. A delete that merely dropped Inner's entry would make Ricordo
    // vanish with it.
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Ricordo")), rc::Success);
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Ricordo")), rc::Success);
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Ricordo")), rc::FileNotFound);
}

TEST_F(RegistryStore, UnwritableHiveRefusesWritesAndKeepsTheOldFile)
{
    // Root may write regardless of the permission bits, so the refusals expected below would not
    // come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: folder permissions do not apply";
    const QString folder = vty::test::scratchDir(QStringLiteral("readonly"));
    const QString file = folder + QStringLiteral("/hklm.reg");
    writeFile(file, R"({"Software\\X": {"a": {"type": "REG_SZ", "value": "1"}}})");
    const QByteArray before = readFile(file);
    // The folder loses its write permission, not the file: nothing new can be created in it or
    // renamed over hklm.reg, while the hive itself stays readable.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const ScopedEnv hive("VANTRY_REGISTRY_MACHINE", file);
    const Result written = setValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\X"), QStringLiteral("a"), Value::string(QStringLiteral("2")));
    const Result created = createKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Y"));
    // Succeeds in the read-only folder because the key is already there and nothing has to be
    // written.
    const Result existing = createKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\X"));
    // Permissions come back before the first check, and the results were kept in variables for
    // that reason: whatever the checks find, the folder can be cleaned up.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(written, rc::AccessDenied);
    EXPECT_EQ(created, rc::AccessDenied);
    EXPECT_EQ(existing, rc::Success);
    EXPECT_EQ(readFile(file), before);
    // A refused write must not leave a half-made file beside the hive either.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("hklm.reg")});
}

TEST_F(RegistryStore, DamagedHiveIsNeitherReadNorOverwritten)
{
    writeFile(userHive(), "{ not json");
    // The damage has to be reported and not taken for an empty hive; otherwise the createKey below
    // would write a fresh file over data that might still be rescued.
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, kVantryKey), rc::BadDatabase);
    EXPECT_EQ(createKey(HKEY_CURRENT_USER, kVantryKey), rc::BadDatabase);
    EXPECT_EQ(readFile(userHive()), QByteArray("{ not json"));
}

TEST_F(RegistryStore, OutOfRangeNumbersAreDamagedValues)
{
    // A number the value kind cannot hold (or a fraction, or a text that is
    // no number) makes the hive damaged like any other bad value; a double
    // far beyond 64 bits was once cast to an integer.
    struct Case {
        const char* value;
        bool damaged;
    };
    // A REG_DWORD ends at 4294967295, so 4294967296 is the first number too large; a text such as
    // "17" counts when all of it is a number in range. A REG_QWORD is held to the signed 64-bit
    // range: its lowest number, -9223372036854775808, passes, while 1e19 fails although an
    // unsigned 64-bit number could hold it.
    const std::vector<std::pair<const char*, Case>> cases{
        {"REG_DWORD", {"4294967295", false}},      {"REG_DWORD", {"0", false}},
        {"REG_DWORD", {"\"17\"", false}},          {"REG_DWORD", {"4294967296", true}},
        {"REG_DWORD", {"-1", true}},               {"REG_DWORD", {"1e300", true}},
        {"REG_DWORD", {"2.5", true}},              {"REG_DWORD", {"\"12abc\"", true}},
        {"REG_DWORD", {"\"99999999999\"", true}},  {"REG_DWORD", {"true", true}},
        {"REG_QWORD", {"-9223372036854775808", false}}, {"REG_QWORD", {"1e19", true}},
        {"REG_QWORD", {"-1e300", true}},           {"REG_DWORD", {"null", true}},
    };
    for (const auto& [type, c] : cases) {
        // The value goes in as raw JSON, so the row for -1 gives {"Software\\Morvane": {"N":
        // {"type": "REG_DWORD", "value": -1}}}.
        const QByteArray hive = QByteArray(R"({"Software\\Morvane": {"N": {"type": ")") + type + R"(", "value": )" + c.value
            + "}}}";
        writeFile(userHive(), hive);
        // openKey never asks for N, yet one bad value makes the whole hive unreadable, not just
        // that value.
        EXPECT_EQ(openKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Morvane")), c.damaged ? rc::BadDatabase : rc::Success)
            << type << " " << c.value;
        // Holds for the good rows as well: opening a key must not rewrite a "17" as a plain 17.
        EXPECT_EQ(readFile(userHive()), hive);
    }
    HiveFile entry(userHive());
    // N is well formed by itself; the member M, which is no object, is enough to refuse the file.
    writeFile(userHive(), R"({"K": {"N": {"type": "REG_DWORD", "value": "17"}, "M": "not an object"}})");
    EXPECT_EQ(entry.load(), rc::BadDatabase);
}

TEST_F(RegistryStore, HiveThatIsNoRegularFileIsDamagedAndNotWaitedFor)
{
    QFile::remove(userHive());
    // Opening a pipe for reading normally blocks until someone opens it for writing, and here
    // nobody does. A store that simply opened the path would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(userHive()).constData(), 0600), 0);
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, kVantryKey), rc::BadDatabase);
    QFile::remove(userHive());
}

TEST(HiveFiles, DefaultLocationsFollowXdg)
{
    const QByteArray user = qgetenv("VANTRY_REGISTRY_USER");
    const QByteArray machine = qgetenv("VANTRY_REGISTRY_MACHINE");
    // The two variables take precedence over the XDG locations, so they must be gone before the
    // default paths can be seen.
    qunsetenv("VANTRY_REGISTRY_USER");
    qunsetenv("VANTRY_REGISTRY_MACHINE");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    qputenv("XDG_CONFIG_DIRS", "/opt/xdg:/etc/xdg");
    EXPECT_EQ(hiveFilePath(HKEY_CURRENT_USER), QStringLiteral("/tmp/cfg/Vantry/hkcu.reg"));
    // XDG_CONFIG_DIRS is a list separated by colons, and the machine hive comes from its first
    // folder, here /opt/xdg.
    EXPECT_EQ(hiveFilePath(HKEY_LOCAL_MACHINE), QStringLiteral("/opt/xdg/Vantry/hklm.reg"));
    qunsetenv("XDG_CONFIG_DIRS");
    // With the list unset, the standard's default of /etc/xdg applies.
    EXPECT_EQ(hiveFilePath(HKEY_LOCAL_MACHINE), QStringLiteral("/etc/xdg/Vantry/hklm.reg"));
    qputenv("VANTRY_REGISTRY_USER", user);
    qputenv("VANTRY_REGISTRY_MACHINE", machine);
    EXPECT_EQ(hiveFilePath(HKEY_CURRENT_USER), QString::fromLocal8Bit(user));
    EXPECT_TRUE(hiveFilePath(HKEY_CLASSES_ROOT).isEmpty());
}

TEST_F(RegistryStore, HiveThatCannotBeWrittenReportsAccessDenied)
{
    // A plain file stands where the hive's folder would have to be. No user can create a folder
    // there, so this refusal can be tested as root too, unlike the one that relies on permissions.
    const QString blocker = vty::test::scratchDir(QStringLiteral("blocked")) + QStringLiteral("/file");
    writeFile(blocker, "a file where the hive's folder should be");
    const ScopedEnv hive("VANTRY_REGISTRY_MACHINE", blocker + QStringLiteral("/hklm.reg"));
    const Result created = createKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Ricordo"));
    const Result opened = openKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Ricordo"));
    EXPECT_EQ(created, rc::AccessDenied);
    // Reading a path that leads through a plain file counts as a missing hive, hence FileNotFound
    // and not BadDatabase.
    EXPECT_EQ(opened, rc::FileNotFound);
}

TEST_F(RegistryStore, WritesLeaveNoTemporaryFilesBehind)
{
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, kVantryKey), rc::Success);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(setValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("v%1").arg(i), Value::dword(quint32(i))), rc::Success);
    // Only names beginning with hkcu are listed, as the folder may hold other files such as the
    // machine hive.
    EXPECT_EQ(QDir(QFileInfo(userHive()).absolutePath()).entryList({QStringLiteral("hkcu*")}, QDir::Files),
              QStringList{QStringLiteral("hkcu.reg")});
    QStringList names;
    ASSERT_EQ(enumValueNames(HKEY_CURRENT_USER, kVantryKey, &names), rc::Success);
    // Each round writes the hive again, so finding v0 to v19 shows that no write lost the values
    // before it.
    EXPECT_EQ(names.size(), 20);
}

TEST_F(RegistryStore, SetValuesCreatesTheKeyAndStoresAllOrNothing)
{
    // The key does not exist yet, and no createKey precedes the call. The blank in front of 20
    // must come back too: a text is neither trimmed nor turned into a number.
    const QList<QPair<QString, Value>> values{{QStringLiteral("MaxItems"), Value::string(QStringLiteral(" 20"))},
                                              {QStringLiteral("DataPath"), Value::string(QStringLiteral("/data"))}};
    ASSERT_EQ(setValues(HKEY_CURRENT_USER, kVantryKey, values), rc::Success);
    Value read;
    ASSERT_EQ(queryValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("DataPath"), &read), rc::Success);
    EXPECT_EQ(read, Value::string(QStringLiteral("/data")));
    ASSERT_EQ(queryValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("MaxItems"), &read), rc::Success);
    EXPECT_EQ(read, Value::string(QStringLiteral(" 20")));

    // A damaged hive takes none of the values and stays as it was.
    writeFile(userHive(), "{ not json");
    EXPECT_EQ(setValues(HKEY_CURRENT_USER, kVantryKey, values), rc::BadDatabase);
    EXPECT_EQ(readFile(userHive()), QByteArray("{ not json"));
}

TEST_F(RegistryStore, AFullDiskRefusesTheWriteAndKeepsEveryValue)
{
    // A hive of about 6 KB, as the program's settings make it.
    QList<QPair<QString, Value>> values;
    for (int i = 0; i < 64; ++i)
        values.append({QStringLiteral("Option%1").arg(i), Value::string(QStringLiteral("/a/path/of/some/length/%1").arg(i))});
    ASSERT_EQ(setValues(HKEY_CURRENT_USER, kVantryKey, values), rc::Success);
    const QByteArray saved = readFile(userHive());
    // Guards the premise: with a hive of only a few bytes, the comparison after the failed writes
    // would show little.
    ASSERT_GT(saved.size(), 4000);
    // Makes the new content differ from the stored one, so a write that went through in spite of
    // the full disk would be noticed.
    values[0].second = Value::string(QStringLiteral("changed"));
    {
        // The disk counts as full only while this object lives, so the block must close before the
        // last write, which has to succeed.
        vty::test::FullDiskForFiles full;
        EXPECT_EQ(setValues(HKEY_CURRENT_USER, kVantryKey, values), rc::AccessDenied);
        EXPECT_EQ(setValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("Option1"), Value::dword(1)), rc::AccessDenied);
    }
    EXPECT_EQ(readFile(userHive()), saved);
    Value read;
    ASSERT_EQ(queryValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("Option63"), &read), rc::Success);
    EXPECT_EQ(read, Value::string(QStringLiteral("/a/path/of/some/length/63")));
    // With room again, the next write succeeds.
    EXPECT_EQ(setValues(HKEY_CURRENT_USER, kVantryKey, values), rc::Success);
}

TEST_F(RegistryStore, AReadingAnswersFromTheHivesAsTheyWereWhenItFirstReadThem)
{
    ASSERT_EQ(setValues(RootKey::CurrentUser, kVantryKey, {{QStringLiteral("MaxItems"), Value::dword(7)}}), rc::Success);
    // The object is reused on purpose: its first query of each root settles what it answers from
    // then on, and a caller who wants newer content needs a new Reading.
    const Reading reading;
    Value value;
    ASSERT_EQ(reading.queryValue(RootKey::CurrentUser, kVantryKey, QStringLiteral("maxitems"), &value), rc::Success);
    EXPECT_EQ(value, Value::dword(7));
    EXPECT_EQ(reading.openKey(RootKey::LocalMachine, kVantryKey), rc::FileNotFound); // no machine file
    EXPECT_EQ(reading.openKey(RootKey::Users, kVantryKey), rc::InvalidHandle);

    // Later changes of the files reach the free functions, not this reading.
    ASSERT_EQ(setValues(RootKey::CurrentUser, kVantryKey, {{QStringLiteral("MaxItems"), Value::dword(9)},
                                                          {QStringLiteral("ZoomFactor"), Value::dword(120)}}),
              rc::Success);
    // This reading has already found the machine hive missing. That answer is kept like any
    // content, so the damaged file written now must not reach it.
    writeFile(machineHive(), "{ damaged");
    ASSERT_EQ(reading.queryValue(RootKey::CurrentUser, kVantryKey, QStringLiteral("MaxItems"), &value), rc::Success);
    EXPECT_EQ(value, Value::dword(7));
    // ZoomFactor was added after the first read, so for this reading it does not exist.
    EXPECT_EQ(reading.queryValue(RootKey::CurrentUser, kVantryKey, QStringLiteral("ZoomFactor"), nullptr), rc::FileNotFound);
    EXPECT_EQ(reading.openKey(RootKey::LocalMachine, kVantryKey), rc::FileNotFound);
    ASSERT_EQ(queryValue(RootKey::CurrentUser, kVantryKey, QStringLiteral("MaxItems"), &value), rc::Success);
    EXPECT_EQ(value, Value::dword(9));
    EXPECT_EQ(openKey(RootKey::LocalMachine, kVantryKey), rc::BadDatabase);
    // A reading made now starts from the present files and meets the damage.
    EXPECT_EQ(Reading().openKey(RootKey::LocalMachine, kVantryKey), rc::BadDatabase);
}

TEST_F(RegistryStore, AHiveLargerThanTheBoundIsNeitherReadNorOverwritten)
{
    // A well-formed hive padded with blanks: only its size is wrong.
    const QByteArray hive = R"({"Software\\Morvane\\Vantry\\3.6": {"MaxItems": {"type": "REG_DWORD", "value": 7}}})";
    // The blanks fill up exactly what the JSON leaves of kMaxHiveBytes. JSON allows blanks after
    // the object, so the content stays valid.
    QByteArray padded = hive + QByteArray(kMaxHiveBytes - hive.size(), ' ');
    writeFile(userHive(), padded);
    Value value;
    EXPECT_EQ(queryValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("MaxItems"), &value), rc::Success)
        << "a hive at the bound is read";
    EXPECT_EQ(value, Value::dword(7));

    // One byte more than the bound: the limit itself is still allowed, the next size is not.
    padded += ' ';
    writeFile(userHive(), padded);
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, kVantryKey), rc::BadDatabase);
    EXPECT_EQ(setValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("MaxItems"), Value::dword(8)), rc::BadDatabase);
    EXPECT_EQ(readFile(userHive()), padded);
}

TEST_F(RegistryStore, AWriteThatWouldMakeTheHiveLargerThanTheBoundIsRefused)
{
    ASSERT_EQ(setValues(HKEY_CURRENT_USER, kVantryKey, {{QStringLiteral("MaxItems"), Value::dword(7)}}), rc::Success);
    const QByteArray before = readFile(userHive());
    // The text alone takes kMaxHiveBytes bytes, one for each x, so with its quotes, name and key
    // path the hive must exceed the bound.
    const Value huge = Value::string(QString(kMaxHiveBytes, QLatin1Char('x')));
    // AccessDenied says that the write was refused, while BadDatabase would mean that the stored
    // hive is bad, and that one is still good.
    EXPECT_EQ(setValue(HKEY_CURRENT_USER, kVantryKey, QStringLiteral("Huge"), huge), rc::AccessDenied);
    EXPECT_EQ(readFile(userHive()), before);
    // Had the write gone through, the store could no longer read its own file.
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, kVantryKey), rc::Success);
}

TEST_F(RegistryStore, AnUnreadableHiveIsMovedAsideWholeAndTheStoreStartsAnew)
{
    // A folder of its own is needed because the loop below deletes every file beside the hive.
    const ScopedEnv ownHive("VANTRY_REGISTRY_USER",
                            vty::test::scratchDir(QStringLiteral("moved-aside")) + QStringLiteral("/hkcu.reg"));
    const QByteArray hive = R"({"Software\\Morvane\\Vantry\\3.6": {"MaxItems": {"type": "REG_DWORD", "value": 7}}})";
    const QByteArray tooLarge = hive + QByteArray(kMaxHiveBytes, ' ');
    // Each row fails for another reason: unclosed braces, bytes that are no JSON, and valid JSON
    // that exceeds the bound by its own length. The garbage needs its explicit length of 6, as its
    // first byte is a NUL that would otherwise end the text.
    const std::pair<const char*, QByteArray> cases[] = {
        {"cut in the middle", hive.left(hive.size() / 2)},
        {"binary garbage", QByteArray("\x00\xff\xfe\x01{\x80", 6)},
        {"too large", tooLarge},
    };
    for (const auto& [name, content] : cases) {
        const QDir folder = QFileInfo(userHive()).absoluteDir();
        // Files left by the previous row would take the .damaged name and shift the names expected
        // below.
        for (const QString& file : folder.entryList(QDir::Files))
            QFile::remove(folder.filePath(file));
        writeFile(userHive(), content);
        // With false the damage is only reported: file names the hive, and keptAs stays empty
        // because nothing was moved.
        const std::optional<UnreadableHive> kept = checkHive(HKEY_CURRENT_USER, false);
        ASSERT_TRUE(kept) << name;
        EXPECT_EQ(kept->file, userHive()) << name;
        EXPECT_TRUE(kept->keptAs.isEmpty()) << name;
        EXPECT_EQ(readFile(userHive()), content) << name << ": not moved without being asked";

        // Moved aside twice: the second damaged file does not replace the first.
        const std::optional<UnreadableHive> moved = checkHive(HKEY_CURRENT_USER, true);
        ASSERT_TRUE(moved) << name;
        EXPECT_EQ(moved->keptAs, userHive() + QStringLiteral(".damaged")) << name;
        EXPECT_EQ(readFile(moved->keptAs), content) << name;
        EXPECT_FALSE(QFileInfo::exists(userHive())) << name;
        // With the damaged file out of the way the hive counts as missing, which is the same as
        // empty, so the write starts a new one.
        EXPECT_EQ(setValues(HKEY_CURRENT_USER, kVantryKey, {{QStringLiteral("MaxItems"), Value::dword(9)}}), rc::Success)
            << name;
        // No result means that the hive can be read; then nothing is moved, even though moving was
        // allowed.
        EXPECT_FALSE(checkHive(HKEY_CURRENT_USER, true)) << name << ": the new hive is read";
        writeFile(userHive(), "{ damaged again");
        const std::optional<UnreadableHive> again = checkHive(HKEY_CURRENT_USER, true);
        ASSERT_TRUE(again) << name;
        // The name .damaged is taken by the first file, so the second gets a number, starting at
        // 2.
        EXPECT_EQ(again->keptAs, userHive() + QStringLiteral(".damaged-2")) << name;
        EXPECT_EQ(readFile(moved->keptAs), content) << name;
    }
    QFile::remove(userHive());
    EXPECT_FALSE(checkHive(HKEY_CURRENT_USER, true)) << "a missing hive is an empty one";
    EXPECT_FALSE(checkHive(HKEY_LOCAL_MACHINE, true));
}
