/*
 * Gives the program its name, version and paths, reads and writes the entries of its INI file and
 * of the registry, and shows boxes for failures. INI calls load the file afresh each time and a
 * write saves it at once, so no parsed copy can go stale. Registry reads go through a
 * registry::Reading, either the one handed to the constructor or one made for the call, and can
 * fall back to a second key. The language source and the list of settings files already named in a
 * box are shared by the CProfile objects of the process. The source should be set before a box can
 * appear, since the texts are German without it.
 */
#include "cprofile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <limits>

#include "folders.h"
#include "inifile.h"
#include "messagebox.h"
#include "programfile.h"
#include "registry.h"
#include "runtimeerror.h"
#include "waitcursor.h"

namespace vty::profile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The function is created at the first call, so it is ready however early a caller needs it.
std::function<int()>& languageSource()
{
    static std::function<int()> source;
    return source;
}

// The hive files named in a box of this run.
QStringList& namedUnreadableFiles()
{
    // CheckRegistryFiles and m_ShowRegistryError share this list, so a file named by one is not
    // named again by the other.
    static QStringList files;
    return files;
}

// True the first time a file is named.
bool nameOnce(const QString& file)
{
    // Asking also marks the file as named, so call this only when the box is about to be shown.
    if (namedUnreadableFiles().contains(file))
        return false;
    namedUnreadableFiles().append(file);
    return true;
}

// Only the space counts as blank, not a tab. An empty text is blank too.
bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

// The text of a value as it is written to the registry.
QString settingText(const QVariant& value)
{
    // Written as these English words whatever the UI language; QVariant's own text would be "true"
    // or "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

// A value turned into a 32-bit integer, rounding halves to even; throws the
// run-time errors Type mismatch and Overflow.
qint32 toLong(const QVariant& value)
{
    // True is -1, which as a DWORD is 0xFFFFFFFF; m_QueryValueEx reads that back as -1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    bool ok = false;
    // Text is read with a decimal point whatever the system's locale, so a setting means the same
    // on each machine.
    const double number = value.typeId() == QMetaType::QString
        ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
        : value.toDouble(&ok);
    if (!ok || std::isnan(number))
        throw ui::RuntimeError(ui::err::TypeMismatch);
    // The range is tested after rounding: 2147483647.4 still fits, while 2147483647.5 rounds to
    // 2147483648 and overflows. Infinity passes the NaN test and ends as Overflow.
    const double rounded = std::nearbyint(number);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        throw ui::RuntimeError(ui::err::Overflow);
    return static_cast<qint32>(rounded);
}

// The leading whole number of an INI value, as the profile functions read
// one: optional sign and digits; anything else gives 0.
qint64 leadingNumber(const QString& text)
{
    // "42 px" gives 42, " -7" gives -7, and "abc" or a lone "-" gives 0.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    const qsizetype digitsFrom = end;
    // Eighteen digits always fit in 64 bits. Without this bound a longer number would make
    // toLongLong fail and return 0, and ReadProfileInt would take it for a valid 0 instead of an
    // overflow.
    while (end < trimmed.size() && trimmed.at(end).isDigit() && end - digitsFrom < 18)
        ++end;
    return end == digitsFrom ? 0 : trimmed.left(end).toLongLong();
}

} // namespace

QString unstorableEntryText(bool german, const QString& keyName)
{
    return german ? QStringLiteral("Der Wert von ") + keyName
               + QStringLiteral(" enthält einen Zeilenumbruch oder ein Zeichen, das eine *.ini-Datei nicht aufnehmen "
                                "kann, und wird nicht geschrieben.")
                  : QStringLiteral("The value of ") + keyName
               + QStringLiteral(" holds a line break or a character that an *.ini file cannot hold, and is not "
                                "written.");
}

QString oversizedFileText(bool german, const QString& file)
{
    return german ? QStringLiteral("Die Datei ") + file + QStringLiteral(" ist größer als 1 MB und damit keine Optionsdatei.")
                  : QStringLiteral("The file ") + file + QStringLiteral(" is larger than 1 MB and so no option file.");
}

// An empty keptAs means that the file was not put aside. The text then has to warn that changes
// are not saved, which it does not say when the file was kept under another name.
QString unreadableSettingsText(bool german, const QString& file, const QString& keptAs)
{
    if (german) {
        return QStringLiteral("Die Einstellungsdatei ") + file + QStringLiteral(" kann nicht gelesen werden. ")
            + (keptAs.isEmpty() ? QStringLiteral("Sie bleibt unverändert; in dieser Sitzung gelten die "
                                                 "Standardeinstellungen, und Änderungen werden nicht gespeichert.")
                                : QStringLiteral("Sie ist als ") + keptAs
                      + QStringLiteral(" aufbewahrt; es gelten die Standardeinstellungen."));
    }
    return QStringLiteral("The settings file ") + file + QStringLiteral(" cannot be read. ")
        + (keptAs.isEmpty() ? QStringLiteral("It is left unchanged; this session uses the default settings, and "
                                             "changes are not saved.")
                            : QStringLiteral("It has been kept as ") + keptAs
                  + QStringLiteral("; the default settings are used."));
}

namespace {

// One switch serves both sources: registry results arrive through m_ShowRegistryError, while -2,
// 100 and kUnstorableEntry come from the INI methods. A code without a case gets the default text.
QString germanDescription(long code, const QString& iniFile, const QString& keyName)
{
    // Without a key name the texts leave the name out instead of ending in a gap.
    const bool named = !keyName.isEmpty();
    switch (code) {
    case -2: return QStringLiteral("Die Konfigurationsdatei: ") + iniFile + QStringLiteral(" existiert nicht!");
    case 1: return QStringLiteral("Fehlerhafte Registrierdatenbank");
    case 2: return named ? QStringLiteral("Falscher Schlüsselname: ") + keyName : QStringLiteral("Falscher Schlüsselname");
    case 3: return named ? QStringLiteral("Schlüssel: ") + keyName + QStringLiteral(" kann nicht geöffnet werden")
                         : QStringLiteral("Schlüssel kann nicht geöffnet werden");
    case 4: return QStringLiteral("Schlüssel kann nicht gelesen werden");
    case 5: return named ? QStringLiteral("Schlüssel: ") + keyName + QStringLiteral(" kann nicht geschrieben werden")
                         : QStringLiteral("Schlüssel kann nicht geschrieben werden");
    case 8: return QStringLiteral("Zugriff auf die Regstrierdatenbank verweigert");
    case 100: return QStringLiteral("Es fehlt der Schlüssel in der *.ini-Datei");
    case kUnstorableEntry: return unstorableEntryText(true, keyName);
    default: return QStringLiteral("Unbekannter Registrierungsfehler-Code");
    }
}

// Keep its cases in step with germanDescription, or a new code is explained in one language only.
QString englishDescription(long code, const QString& iniFile, const QString& keyName)
{
    const bool named = !keyName.isEmpty();
    switch (code) {
    case -2: return QStringLiteral("The Config-File: ") + iniFile + QStringLiteral(" don't exist!\"");
    case 1: return QStringLiteral("The Registry is corrupted");
    case 2: return named ? QStringLiteral("Wrong Keyname: ") + keyName : QStringLiteral("Wrong Keyname");
    case 3: return named ? QStringLiteral("Key: ") + keyName + QStringLiteral(" cannot be opened")
                         : QStringLiteral("Key cannot be opened");
    case 4: return named ? QStringLiteral("Key: ") + keyName + QStringLiteral(" cannot be read")
                         : QStringLiteral("Key cannot be read");
    case 5: return named ? QStringLiteral("Key: ") + keyName + QStringLiteral(" cannot be written")
                         : QStringLiteral("Key cannot be written");
    case 8: return QStringLiteral("Registry Access denied");
    case 100: return QStringLiteral("Missing key in *.ini-File");
    case kUnstorableEntry: return unstorableEntryText(false, keyName);
    default: return QStringLiteral("Unknown Error!\"");
    }
}

QString errorMessage(bool german, const QString& location, long number, const QString& description)
{
    return ui::errorReportText(german ? ui::Language::German : ui::Language::English, location, number, description,
                               ui::DescriptionPlace::BelowLabel);
}

// Called before a box is shown, so that the user does not answer it under an hourglass. The
// hourglass is not put back afterwards.
void pointerToArrow()
{
    if (ui::MousePointer::isHourglass())
        ui::MousePointer::setDefault();
}

} // namespace

CProfile::CProfile() = default;

// Only the address is kept, so the reading must outlive this object. It serves GetRegistryEntry
// alone; SetRegistryEntry goes to the registry directly.
CProfile::CProfile(const registry::Reading& reading) : m_reading(&reading) {}

// The new source replaces the earlier one for every CProfile object. An empty function brings back
// the default language.
void CProfile::setUiLanguageSource(std::function<int()> source)
{
    languageSource() = std::move(source);
}

// The source is asked at each call, so a change of language shows in the next box. 0 stands for
// German.
int CProfile::uiLanguage()
{
    return languageSource() ? languageSource()() : 0;
}

// --- the running program -----------------------------------------------------

QString CProfile::ApplicationPath() const
{
    QString path = files::executableFolder();
    // Callers can append a file name directly. The test avoids a double slash where the folder
    // already ends in one, as a drive's root does.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString CProfile::ApplicationVersion() const
{
    QString version = QCoreApplication::applicationVersion();
    // The version built into the program serves only when the application object was given none.
    if (version.isEmpty())
        version = QStringLiteral(VTY_PROGRAM_VERSION);
    const QStringList parts = version.split(QLatin1Char('.'));
    QString digits;
    for (int i = 0; i < 3; ++i)
        digits += QString::number(parts.value(i).toInt());
    return QCoreApplication::applicationName() + digits;
}

QString CProfile::ApplicationIniFile() const
{
    // Worked out at the first call and then kept. A path given to setApplicationIniFile before or
    // after that takes its place.
    if (m_iniFile.isEmpty())
        m_iniFile = folders::userFile(ApplicationExeFile() + QStringLiteral(".ini"));
    return m_iniFile;
}

void CProfile::setApplicationIniFile(const QString& sFile)
{
    // An empty path makes ApplicationIniFile work out the default again at its next call.
    m_iniFile = sFile;
}

QString CProfile::ApplicationExeFile() const
{
    return files::executableBaseName();
}

// --- option (INI) files ------------------------------------------------------

bool CProfile::iniFileExists() const
{
    // A folder of that name does not count as the file.
    return QFileInfo(ApplicationIniFile()).isFile();
}

// Only a missing file brings a box. A file that cannot be loaded and an entry that is not there
// give an empty text silently, so the caller cannot tell them from an empty entry.
QString CProfile::ReadProfileString(const QString& sProfileSection, const QString& sProfileKey)
{
    if (!iniFileExists()) {
        m_ShowProfileError(-2, QStringLiteral("GetPrivateProfileString"));
        return {};
    }
    const std::optional<IniFile> ini = IniFile::load(ApplicationIniFile());
    if (!ini)
        return {};
    // No length limit: long folder paths come back whole.
    return m_StripTerminator(ini->value(sProfileSection, sProfileKey).value_or(QString()));
}

// Three results double as signals: -2 for a missing file, -100 for a missing entry or a file that
// cannot be loaded, and 0 after an overflow box. An option that may hold -2 or -100 itself is
// better read with ReadProfileString.
qint16 CProfile::ReadProfileInt(const QString& sSection, const QString& sKey)
{
    if (!iniFileExists()) {
        m_ShowProfileError(-2, QStringLiteral("GetPrivateProfileInt"));
        return -2;
    }
    const std::optional<IniFile> ini = IniFile::load(ApplicationIniFile());
    const std::optional<QString> text = ini ? ini->value(sSection, sKey) : std::nullopt;
    if (!text)
        return -100;
    const qint64 number = leadingNumber(*text);
    // The number is held in 64 bits so that it can be tested before it is narrowed: "70000" brings
    // the overflow box and gives 0, where a bare cast would give 4464.
    if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max()) {
        m_ShowUnexpectedError(ui::err::Overflow, QStringLiteral("m_ReadIntFromProfile"));
        return 0;
    }
    return static_cast<qint16>(number);
}

void CProfile::WriteProfileEntry(const QString& sSection, const QString& sKey, const QString& sValue)
{
    const QString file = ApplicationIniFile();
    // Tested before the file is loaded, so an entry the format cannot hold leaves the file
    // untouched and gets a text that names its key.
    if (!IniFile::canStore(sSection, sKey, sValue)) {
        m_ShowProfileError(kUnstorableEntry, QStringLiteral("WriteProfileEntry"), sKey);
        return;
    }
    // A missing file starts as an empty one, which save then writes. A file that exists but cannot
    // be loaded gives no value, so it is not overwritten with a single entry.
    std::optional<IniFile> ini = QFileInfo::exists(file) ? IniFile::load(file) : IniFile();
    // The chain stops at the first failure, so nothing is saved when the value was not set. All
    // three failures are reported with the same code 100.
    const bool written = ini.has_value() && ini->setValue(sSection, sKey, sValue) && ini->save(file);
    if (!written)
        m_ShowProfileError(100, QStringLiteral("WriteProfileEntry"));
}

// --- registry ----------------------------------------------------------------

QString CProfile::m_StripTerminator(const QString& text)
{
    // Text is cut at the first NUL character, so what lies behind a terminator is lost; text
    // without one comes back whole.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// Status -1 means that the value could not be read and makes GetRegistryEntry try its second key;
// status 0 ends the search. The default travels with -1, so it is already in place when there is
// no second key.
CProfile::Query CProfile::m_QueryValueEx(const registry::Reading& reading, RootKey root, const QString& keyName,
                                         const QString& valueName, const QVariant& defValue) const
{
    registry::Value stored;
    const registry::Result result = reading.queryValue(root, keyName, valueName, &stored);
    if (result != registry::rc::Success)
        return {-1, defValue};
    switch (stored.type) {
    case registry::ValueType::String: {
        const QString text = m_StripTerminator(stored.text);
        // A blank text counts as found: it gives the default, but with status 0, so the second key
        // is not tried.
        return {0, isBlank(text) ? defValue : QVariant(text)};
    }
    case registry::ValueType::DWord:
        // A DWORD is read into a signed 32-bit number, so 0xFFFFFFFF is -1 (true).
        return {0, QVariant(static_cast<qint32>(static_cast<quint32>(stored.number)))};
    // A value of another type counts as found but carries nothing, so GetRegistryEntry returns an
    // empty result and not the default.
    default:
        return {0, QVariant()};
    }
}

// Looks under the first key, then under the second when the first key or its value cannot be read,
// and settles for DefValue last. A stored value comes back as text, so a DWORD 5 gives "5";
// DefValue keeps its own type only where it is returned directly.
QVariant CProfile::GetRegistryEntry(RootKey lKey, const QString& sKeyName, const QString& sValueName,
                                    const QVariant& DefValue, std::optional<RootKey> lKeyDef,
                                    const QString& sKeyNameDef)
{
    const registry::Reading ownReading;
    const registry::Reading& reading = m_reading ? *m_reading : ownReading;
    // A lambda, so that the second key is opened only when it is needed. Without lKeyDef it
    // answers false and the registry is not touched.
    const auto secondOpens = [&] {
        return lKeyDef && reading.openKey(*lKeyDef, sKeyNameDef) == registry::rc::Success;
    };
    Query query;
    if (reading.openKey(lKey, sKeyName) == registry::rc::Success) {
        query = m_QueryValueEx(reading, lKey, sKeyName, sValueName, DefValue);
        if (query.status == -1 && lKeyDef) {
            if (!secondOpens())
                return DefValue;
            query = m_QueryValueEx(reading, *lKeyDef, sKeyNameDef, sValueName, DefValue);
        }
    } else {
        if (!secondOpens())
            return DefValue;
        query = m_QueryValueEx(reading, *lKeyDef, sKeyNameDef, sValueName, DefValue);
    }
    if (query.status != 0 && query.status != -1) {
        m_ShowUnexpectedError(query.status, QStringLiteral("m_QueryValueEx"));
        return {};
    }
    const QString text = m_StripTerminator(query.value.toString());
    // An empty text, even one that came from the default, is returned as an invalid QVariant, so
    // callers can test isValid.
    if (text.isEmpty())
        return {};
    return text;
}

// Shows its own box on failure and reduces the registry's result to -1 for the caller.
int CProfile::m_CreateNewKey(RootKey root, const QString& keyName) const
{
    const registry::Result result = registry::createKey(root, keyName);
    if (result != registry::rc::Success) {
        m_ShowRegistryError(result, QStringLiteral("RegOpenKeyEx"), root);
        return -1;
    }
    return 0;
}

// Returns 0 when no step failed, -1 after a box, or the number of a run-time error, without a box,
// when the value cannot become a 32-bit integer.
qint16 CProfile::SetRegistryEntry(RootKey lKey, const QString& sKeyName, const QString& sValueName,
                                  const QVariant& vValueSetting, quint32 lValueType)
{
    QString text = settingText(vValueSetting);
    // An empty text is stored as one blank, which m_QueryValueEx later reads as not set, so the
    // reader's default applies.
    if (text.isEmpty())
        text = QStringLiteral(" ");
    // A failure here does not end the call, since the key may simply not exist yet. The result is
    // kept for the box shown when the key cannot be created.
    const registry::Result opened = registry::openKey(lKey, sKeyName);
    if (m_CreateNewKey(lKey, sKeyName) != 0) {
        m_ShowRegistryError(opened, QStringLiteral("SetValueEx"), lKey);
        return -1;
    }
    // Opened again after the creation, so that a value is written only under a key that is known
    // to open.
    if (const registry::Result reopened = registry::openKey(lKey, sKeyName); reopened != registry::rc::Success) {
        m_ShowRegistryError(reopened, QStringLiteral("SetValueEx"), lKey);
        return -1;
    }
    registry::Result written = registry::rc::Success;
    if (lValueType == registry::REG_SZ) {
        written = registry::setValue(lKey, sKeyName, sValueName, registry::Value::string(text));
    } else if (lValueType == registry::REG_DWORD) {
        try {
            // The caller's value is converted here, not the text prepared above, so an empty text
            // ends as a type mismatch and is not taken for a blank.
            const qint32 number = toLong(vValueSetting);
            written = registry::setValue(lKey, sKeyName, sValueName,
                                         registry::Value::dword(static_cast<quint32>(number)));
        } catch (const ui::RuntimeError& error) {
            return static_cast<qint16>(error.number());
        }
    }
    if (written != registry::rc::Success) {
        m_ShowRegistryError(written, QStringLiteral("SetValueEx"), lKey);
        return -1;
    }
    return 0;
}

void CProfile::CheckRegistryFiles() const
{
    for (const RootKey root : {RootKey::CurrentUser, RootKey::LocalMachine}) {
        // A file named before stays where it is, as the box said.
        if (namedUnreadableFiles().contains(registry::hiveFilePath(root)))
            continue;
        const std::optional<registry::UnreadableHive> unreadable =
            registry::checkHive(root, root == RootKey::CurrentUser);
        // The name is marked only when the file proved unreadable; a readable one stays off the
        // list and can still be reported later.
        if (!unreadable || !nameOnce(unreadable->file))
            continue;
        pointerToArrow();
        const bool german = uiLanguage() == 0;
        ui::msgBox(unreadableSettingsText(german, unreadable->file, unreadable->keptAs),
                   ui::vbExclamation | ui::vbOKOnly, QCoreApplication::applicationName());
    }
}

// --- boxes -------------------------------------------------------------------

void CProfile::m_ShowProfileError(long code, const QString& location, const QString& keyName) const
{
    pointerToArrow();
    const bool german = uiLanguage() == 0;
    const QString description = german ? germanDescription(code, ApplicationIniFile(), keyName)
                                       : englishDescription(code, ApplicationIniFile(), keyName);
    ui::msgBox(errorMessage(german, location, code, description), ui::vbInformation | ui::vbOKOnly,
               german ? QStringLiteral("Fehler") : QStringLiteral("Error"));
}

void CProfile::m_ShowRegistryError(long code, const QString& location, RootKey root) const
{
    // Only a damaged settings file gets the text that names it, and only once in a run. The caller
    // still gets its failure result when the box is left out. Other codes show a box each time.
    if (code != registry::rc::BadDatabase) {
        m_ShowProfileError(code, location);
        return;
    }
    const QString file = registry::hiveFilePath(root);
    if (!nameOnce(file))
        return;
    pointerToArrow();
    const bool german = uiLanguage() == 0;
    // No kept copy is passed, because nothing has been put aside here; the text then says that the
    // file is left unchanged.
    ui::msgBox(errorMessage(german, location, code, unreadableSettingsText(german, file, QString())),
               ui::vbInformation | ui::vbOKOnly, german ? QStringLiteral("Fehler") : QStringLiteral("Error"));
}

void CProfile::m_ShowUnexpectedError(int number, const QString& location) const
{
    pointerToArrow();
    const QString description = ui::standardErrorDescription(number, ui::fromUiCode(uiLanguage()));
    QString message;
    if (uiLanguage() == 0)
        message = errorMessage(true, location, number, description);
    else if (uiLanguage() == 1)
        message = errorMessage(false, location, number, description);
    // Number 0 stands for no error and shows no box.
    if (number != 0)
        ui::msgBox(message, ui::vbCritical | ui::vbOKOnly, QCoreApplication::applicationName());
}

} // namespace vty::profile
