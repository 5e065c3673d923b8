/*
 * Moves the options record to and from an option file, in the section named after the program. An
 * import passes its checks first (size, existence, section), converts the values into a copy of
 * the record and assigns the copy at the end, so a refused file leaves the record alone. An export
 * checks the target, loads what the file already holds, sets the options in it and saves once.
 * Both walk the same option list, built from the table in options.cpp with defaults of its own for
 * the import. Failures are reported to the user here, and the caller gets false.
 */
#include "optionsini.h"

#include "codebooksession.h"
#include "cprofile.h"

#include "errhandler.h"
#include "inifile.h"
#include "messagebox.h"
#include "waitcursor.h"
#include "programinfo.h"
#include "texttable.h"

#include "runtimeerror.h"
#include "wholefile.h"

#include <QFileInfo>

namespace vty::services {

using vty::profile::IniFile;

namespace {

// The names must match the option table exactly, because buildIniOptions looks them up there. The
// order is not the table's: ShowValidSums comes before NoColumnLabels here, and AskMissing before
// PrintPageCount. Descriptives and DescriptivesDigits are not listed, so an export does not write
// them and an import keeps the record's values.
const char* const kFileOrder[] = {
    "EditStudiesMode", "DatabaseName", "DatabasePath", "DataPath", "QuestionnairePath", "SortByPosition",
    "TakeSameVarWindow", "AlignSBVTop", "DataOnCD", "EnglishLanguage", "AutomaticVariableColumnWidth", "SPSSPath",
    "SkinPath", "Skin", "ShowCards", "FixedFont", "PropFont", "AssignListHeight", "IncludeMissing",
    "IncludeMissingXTab", "IncludeMissingDesc", "FontName", "TakeAbsolutValues", "GraphColor", "Landscape",
    "TrendGraphLine", "HeaderStudy", "HeaderVar", "HeaderYear", "HeaderGroup", "HeaderValFirst", "HeaderValAddVar",
    "MaxItems", "IncludeMissingInPercentXTab", "IncludeNinXTab", "IncludeNinXTabPercentNFirst", "ShowValidSums",
    "NoColumnLabels", "NoRowLabels", "IncludeNinXTabPercent", "StartItem", "ComparisonWeight", "HeaderAddWeight",
    "HeaderAddFilter", "CumulatedPercent", "AutoColWidth", "SeparateValidCases", "ShowPercentSign",
    "CommaInPercent", "AskMissing", "PrintPageCount", "PrintStartPage", "PrintStartPageNumber", "PrintMaxLevels",
    "PrintDatePosition", "PrintPageNumberPosition", "ReportIncludeQuestionText", "ReportIncludeTables",
    "ReportIncludeGraphs", "ReportIncludeShowCards", "ZoomFactor", "FontSize"};

// Import defaults that differ from the registry defaults.
QVariant importDefaultOf(const OptionDescriptor& option)
{
    // The four Booleans are false by registry default and true here, and FontName is empty instead
    // of "ARIAL". A file without EnglishLanguage therefore switches it on, while a registry
    // without it leaves it off.
    const QString name = QLatin1String(option.name);
    if (name == QLatin1String("TakeSameVarWindow") || name == QLatin1String("DataOnCD")
        || name == QLatin1String("EnglishLanguage") || name == QLatin1String("AutomaticVariableColumnWidth"))
        return true;
    if (name == QLatin1String("FontName"))
        return QString();
    return option.registryDefault;
}

std::vector<IniOption> buildIniOptions()
{
    std::vector<IniOption> list;
    for (const char* name : kFileOrder) {
        const OptionDescriptor* option = findOption(QLatin1String(name));
        // The next line dereferences the result, and the assertion is gone in a release build, so
        // a name added to the list needs its row in the option table first.
        Q_ASSERT(option);
        list.push_back(IniOption{option, importDefaultOf(*option)});
    }
    return list;
}

// Writes Booleans as words where the registry has "1" and "0"; toBooleanOption reads both forms.
QString iniText(const OptionsRecord& record, const OptionDescriptor& option)
{
    const QVariant value = optionValue(record, option);
    switch (option.kind) {
    case OptionKind::Boolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case OptionKind::Long: return QString::number(value.toInt());
    case OptionKind::String: break;
    }
    return value.toString();
}

void showProfileError(int code, const QString& location, const QString& description)
{
    const bool german = session().language() == ui::Language::German;
    const QString text =
        ui::errorReportText(session().language(), location, code, description, ui::DescriptionPlace::BelowLabel);
    // The box waits for the user, so an hourglass left by the running work is taken off first.
    if (vty::ui::MousePointer::isHourglass())
        vty::ui::MousePointer::setDefault();
    vty::ui::msgBox(text, vty::ui::vbInformation, german ? QStringLiteral("Fehler") : QStringLiteral("Error"));
}

constexpr int kTypeMismatch = 13;
// The longest text an option takes from a file: the longest path the system
// accepts. Anything longer is no path or font name but damage.
constexpr qsizetype kMaxOptionText = 4096;

// The value a file's text gives an option; nothing when the text does not
// convert or is too long.
std::optional<QVariant> importedValue(const OptionDescriptor& option, const QString& text)
{
    // An empty text does convert, to false, 0 or "". The caller has to look for it separately if
    // it wants the import default instead.
    switch (option.kind) {
    case OptionKind::Boolean:
        if (const auto value = toBooleanOption(text))
            return QVariant(*value);
        return std::nullopt;
    case OptionKind::Long:
        if (const auto value = toLongOption(text))
            return QVariant(*value);
        return std::nullopt;
    case OptionKind::String: break;
    }
    // Counted in UTF-16 units: 4096 are accepted, 4097 are not.
    if (text.size() > kMaxOptionText)
        return std::nullopt;
    return QVariant(text);
}

// True (and the user told) when the file is too large to be an option file.
bool refusedAsOversized(const QString& path, const QString& location)
{
    // QFileInfo gives size 0 for a missing file, which therefore passes here and is left to the
    // caller. A file of exactly the limit passes too.
    if (QFileInfo(path).size() <= vty::profile::kMaxOptionFileBytes)
        return false;
    const bool german = session().language() == ui::Language::German;
    showProfileError(vty::profile::kOversizedFile, location, vty::profile::oversizedFileText(german, path));
    return true;
}

// The box of a file that holds no section of the program: nothing is read.
void showNoProgramSection(const QString& path, const QString& section)
{
    const QString description = ui::byLanguage(
        session().language(),
        QStringLiteral("The file ") + path + QStringLiteral(" holds no [") + section
            + QStringLiteral("] section and so no options of this program. Nothing was changed."),
        QStringLiteral("Die Datei ") + path + QStringLiteral(" enthält keinen Abschnitt [") + section
            + QStringLiteral("] und damit keine Optionen dieses Programms. Es wurde nichts geändert."));
    showProfileError(100, QStringLiteral("GetPrivateProfileString"), description);
}

// The box of an option file that could not be written, with the reason.
void showWriteFailure(const QString& path, const vty::files::WriteError& error)
{
    // This code stands for problems found without a system error and for system errors of no
    // special kind; the switch replaces it where the cause is known.
    int code = ui::err::PathFileAccess;
    if (error.kind == vty::files::WriteError::Kind::System) {
        switch (vty::files::writeFailureOf(error.error)) {
        case vty::files::WriteFailure::DiskFull: code = ui::err::DiskFull; break;
        case vty::files::WriteFailure::NoPermission: code = ui::err::PermissionDenied; break;
        case vty::files::WriteFailure::NoFolder: code = 76; break; // Path not found
        case vty::files::WriteFailure::Other: break;
        }
    }
    showProfileError(code, QStringLiteral("WriteProfileEntry"), fileNotWrittenText(path, error));
}

void applyFallback(QString& value, const QString& fallback)
{
    if (value.isEmpty())
        value = fallback;
}

} // namespace

// Builds the sentence in the session's language. The reason follows after a colon; without one the
// sentence ends right after "written", with no stray colon.
QString fileNotWrittenText(const QString& path, const vty::files::WriteError& error)
{
    const ui::Language language = session().language();
    const QString reason = vty::files::writeErrorReason(error, language);
    const QString because = reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
    return ui::byLanguage(language, QStringLiteral("The file ") + path + QStringLiteral(" could not be written") + because + u'.',
                          QStringLiteral("Die Datei ") + path + QStringLiteral(" konnte nicht geschrieben werden") + because
                              + u'.');
}

std::optional<QString> optionFileRefusal(const QString& path)
{
    const vty::files::WriteError problem = vty::files::writeTargetProblem(path);
    // A folder gives no refusal here, although OptionsToIniFile runs the same check and does
    // refuse it. No value therefore does not mean that the export will succeed.
    if (!problem || problem.kind == vty::files::WriteError::Kind::IsFolder)
        return std::nullopt;
    return fileNotWrittenText(path, problem);
}

std::span<const IniOption> iniOptions()
{
    // Built once, at the first call and not at program start: the defaults are copied from a table
    // in another source file, and the order in which two files initialise their globals is not
    // fixed. The span stays valid because the list is static and never changed.
    static const std::vector<IniOption> list = buildIniOptions();
    return list;
}

// Returns true once the file has been applied, even if single values were rejected; those take
// their import default and are named in one report. On false the record is unchanged.
bool OptionsFromIniFile(const QString& path, OptionsRecord& record)
{
    ErrTag tag(QStringLiteral("[Module1.OptionsFromIniFile]"));
    if (refusedAsOversized(path, QStringLiteral("GetPrivateProfileString")))
        return false;
    // isFile keeps a folder from being opened as an option file. The size limit is passed on to
    // the load, so it does not rest on the earlier check alone.
    const auto loaded = QFileInfo(path).isFile() ? IniFile::load(path, vty::profile::kMaxOptionFileBytes) : std::nullopt;
    if (!loaded) {
        const QString description
            = ui::byLanguage(session().language(), QStringLiteral("The Config-File: ") + path + QStringLiteral(" don't exist!\""),
                             QStringLiteral("Die Konfigurationsdatei: ") + path + QStringLiteral(" existiert nicht!"));
        showProfileError(-2, QStringLiteral("GetPrivateProfileString"), description);
        return false;
    }
    const QString section = programExeName();
    // A file without the program's section (another program's, or text in an
    // encoding it does not name) would set every option to its default.
    if (!loaded->hasSection(section)) {
        showNoProgramSection(path, section);
        return false;
    }
    // Starting from the present record, not an empty one, keeps the options that have no entry in
    // the list.
    OptionsRecord imported = record; // applied as a whole at the end
    QStringList rejected;
    for (const IniOption& entry : iniOptions()) {
        const OptionDescriptor& option = *entry.option;
        // A missing key and a key with no value look the same from here on: both are the empty
        // text.
        const QString text = loaded->value(section, QLatin1String(option.name)).value_or(QString());
        const std::optional<QVariant> value = importedValue(option, text);
        if (!value)
            rejected << QLatin1String(option.name);
        // The empty text is tested first because it converts without failure: an empty ZoomFactor
        // would become 0 but gets 100 this way. A text such as "abc" also gives 100, but its name
        // goes into the report.
        setOptionValue(imported, option, text.isEmpty() || !value ? entry.importDefault : *value);
    }
    // One report names every value the file could not give.
    if (!rejected.isEmpty())
        ErrHandler().HandleError(kTypeMismatch,
                                 errorDescription(kTypeMismatch) + QStringLiteral(": ") + rejected.join(u", "));
    // The import defaults of the two fonts are empty, so a file that names no font gets one here.
    applyFallback(imported.FixedFont, QStringLiteral("Courier New"));
    applyFallback(imported.PropFont, QStringLiteral("Arial"));
    applyFallback(imported.PrintDatePosition, QStringLiteral("topmiddle"));
    applyFallback(imported.PrintPageNumberPosition, QStringLiteral("botmiddle"));
    record = imported;
    return true;
}

// Nothing reaches the disk before the save at the end, so a return from an earlier step leaves the
// file as it was.
bool OptionsToIniFile(const QString& path, const OptionsRecord& record)
{
    ErrTag tag(QStringLiteral("[Module1.OptionsToIniFile]"));
    // A target that cannot be written (the open codebook, a folder, a pipe)
    // is refused before its old content is read, in a plain message: a
    // refusal, not a fault.
    if (const vty::files::WriteError problem = vty::files::writeTargetProblem(path)) {
        ui::MousePointer::setDefault();
        ui::msgBox(fileNotWrittenText(path, problem), ui::vbOKOnly, programTitle());
        return false;
    }
    if (refusedAsOversized(path, QStringLiteral("WriteProfileEntry")))
        return false;
    // The options are set into the content already there; a file that does not exist yet starts
    // empty.
    IniFile file = QFileInfo::exists(path) ? IniFile::load(path, vty::profile::kMaxOptionFileBytes).value_or(IniFile())
                                           : IniFile();
    // The import looks for this same section name and refuses a file without it.
    const QString section = programExeName();
    for (const IniOption& entry : iniOptions()) {
        const QString name = QLatin1String(entry.option->name);
        if (!file.setValue(section, name, iniText(record, *entry.option))) {
            // Written as it stands, the value would read back as other keys.
            showProfileError(vty::profile::kUnstorableEntry, QStringLiteral("WriteProfileEntry"),
                             vty::profile::unstorableEntryText(session().language() == ui::Language::German, name));
            return false;
        }
    }
    // The save fills in the error, from which showWriteFailure picks the code and the reason.
    if (vty::files::WriteError error; !file.save(path, &error)) {
        showWriteFailure(path, error);
        return false;
    }
    return true;
}

} // namespace vty::services
