#pragma once
// CProfile: the one class through which both programs read and write their
// settings: values in option (INI) files, values in the registry under a key
// with a second key as fallback, and facts about the running program. It
// keeps no settings itself; every operation goes to the file or the
// registry at once. Failures are shown in the class's own boxes, in the UI
// language of the hosting program (0 German, any other code English).
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "regtypes.h"

namespace vty::registry {
class Reading;
}

namespace vty::profile {

using registry::RootKey;

// The profile error of an INI entry that the format cannot hold (a value
// with a line break would read back as other keys): nothing is written.
inline constexpr long kUnstorableEntry = 13;
QString unstorableEntryText(bool german, const QString& keyName);

// The profile error of a file too large to be an option file (damaged or
// crafted: millions of lines would hold the program for minutes): it is
// neither read nor rewritten. Room is left for every option's text at its
// longest and for the sections of other programs.
inline constexpr long kOversizedFile = 223; // the system's "file too large"
inline constexpr qint64 kMaxOptionFileBytes = 1024 * 1024;
QString oversizedFileText(bool german, const QString& file);

// The message about a settings (hive) file that cannot be read: its name,
// where it was kept (empty: left where it is) and that the defaults are used.
QString unreadableSettingsText(bool german, const QString& file, const QString& keptAs);

class CProfile {
public:
    CProfile();
    // A profile whose registry reads answer from the reading given (which
    // must outlive it): many values read with one read of each hive file.
    explicit CProfile(const registry::Reading& reading);

    // The UI language code (0 German, 1 English) of the hosting program;
    // without a source the class speaks German.
    static void setUiLanguageSource(std::function<int()> source);

    // --- option (INI) files -------------------------------------------------
    // The value of the key in section of ApplicationIniFile(); empty when the
    // key or section is missing. A missing file shows the code -2 box.
    QString ReadProfileString(const QString& sProfileSection, const QString& sProfileKey);
    // Writes key=value into the section (file, section and key made as
    // needed, an existing value replaced in place). A failed write shows the
    // code 100 box.
    void WriteProfileEntry(const QString& sSection, const QString& sKey, const QString& sValue);
    // The key's value as a whole number: -100 for a missing key, -2 (after
    // the box) for a missing file, 0 (after the box) beyond 16 bits.
    qint16 ReadProfileInt(const QString& sSection, const QString& sKey);

    // --- the running program ------------------------------------------------
    // The executable's folder, ending in "/".
    QString ApplicationPath() const;
    // The application's name followed by its major, minor and revision
    // numbers, without separators ("Vantry3644").
    QString ApplicationVersion() const;
    // The option file of the INI operations: "<exe name>.ini" in the user
    // folder unless replaced.
    QString ApplicationIniFile() const;
    void setApplicationIniFile(const QString& sFile);
    // The executable's file name without path and extension.
    QString ApplicationExeFile() const;

    // --- registry -----------------------------------------------------------
    // Reads sValueName under lKey\sKeyName, or, when that key or value is
    // missing, under lKeyDef\sKeyNameDef (each hive file read once per call,
    // or not at all with a reading given):
    //  - a non-blank REG_SZ: its text, cut at the first NUL;
    //  - a REG_DWORD: the number as decimal text;
    //  - an empty or blank REG_SZ, or no value anywhere looked: the default as
    //    text (an empty variant when that text is empty); a blank value in
    //    the first location does not consult the second;
    //  - the second location needed but its key missing: DefValue unchanged;
    //  - a value of another kind: an empty variant.
    QVariant GetRegistryEntry(RootKey lKey, const QString& sKeyName, const QString& sValueName,
                              const QVariant& DefValue, std::optional<RootKey> lKeyDef = std::nullopt,
                              const QString& sKeyNameDef = QString());

    // Writes a value (lValueType REG_SZ 1: text without a terminating NUL,
    // the empty text stored as " "; REG_DWORD 4: a 32-bit number; any other
    // type: nothing, and success), creating the key path. Returns 0, -1 after
    // a box, or the run-time error number when the value cannot be turned
    // into a number (no box).
    qint16 SetRegistryEntry(RootKey lKey, const QString& sKeyName, const QString& sValueName,
                            const QVariant& vValueSetting, quint32 lValueType);

    // At start: a hive file that cannot be read (cut, garbage, too large, no
    // regular file) is named in one box, which says that the defaults are
    // used. The user's hive is moved aside (see registry::checkHive), so that
    // the settings of this run are kept in a new one; the machine's stays.
    // A file named once this way, or in a box of SetRegistryEntry, is named
    // in no further box of the run: every write into it fails quietly.
    void CheckRegistryFiles() const;

private:
    struct Query {
        int status = 0; // 0 read, -1 missing or unreadable, else a failure number
        QVariant value;
    };

    Query m_QueryValueEx(const registry::Reading& reading, RootKey root, const QString& keyName,
                         const QString& valueName, const QVariant& defValue) const;
    int m_CreateNewKey(RootKey root, const QString& keyName) const;
    static QString m_StripTerminator(const QString& text);
    void m_ShowProfileError(long code, const QString& location, const QString& keyName = QString()) const;
    // A failure of the registry store: a hive file that cannot be read is
    // named once in the run, every other failure as m_ShowProfileError does.
    void m_ShowRegistryError(long code, const QString& location, RootKey root) const;
    void m_ShowUnexpectedError(int number, const QString& location) const;

    bool iniFileExists() const;
    static int uiLanguage();

    mutable QString m_iniFile;
    const registry::Reading* m_reading = nullptr;
};

} // namespace vty::profile
