/*
 * Holds the rules of the file pickers as tables: a picker maps to one setup with its start option,
 * preset name, filter and accepted suffixes. pickedText ties the steps together: it turns down an
 * empty or unaccepted file first, then splits the path and decides which boxes get the name and
 * the folder. The functions share no changing state, and only folderChooserStart looks at the file
 * system.
 */
#include "optionpickers.h"

#include <QDir>
#include <QFileInfo>

namespace vty::options {

namespace {

// Codebooks are SQLite files under the names of the Jet files they replace.
const char* const kDatabaseSuffixes[] = {".mdb", ".trvx", nullptr};
// A suffix list must end in nullptr, since pickerTakes walks it up to that entry and knows no
// length.
const char* const kPdfSuffixes[] = {".pdf", nullptr};
const char* const kSpssSuffixes[] = {".sav", ".por", nullptr};
const char* const kSkinSuffixes[] = {".urf", nullptr};

const char* const kFilterA = "Microsoft Access Database (*.mdb)|*.mdb|Vantry (*.trvx)|*.trvx|All Files (*.*)|*.*";
const char* const kFilterB = "Adobe Acrobat Files (*.pdf)|*.pdf|All Files (*.*)|*.*";
const char* const kFilterC = "SPSS Data File (*.sav)|*.sav|All Files (*.*)|*.*";
const char* const kFilterD = "Skin UI Resource File (*.urf)|*.urf|All Files (*.*)|*.*";

const PickerSetup kDatabase{"DatabasePath", "*.mdb", kFilterA, kDatabaseSuffixes};
const PickerSetup kData{"DataPath", "*.mdb", kFilterA, kDatabaseSuffixes};
const PickerSetup kQuestionnaire{"QuestionnairePath", "*.pdf", kFilterB, kPdfSuffixes};
const PickerSetup kSpss{"DataPath", "*.sav", kFilterC, kSpssSuffixes};
const PickerSetup kSkin{"SkinPath", "*.urf", kFilterD, kSkinSuffixes};

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

} // namespace

const PickerSetup& pickerSetup(Picker picker)
{
    switch (picker) {
    case Picker::Database: return kDatabase;
    case Picker::Data: return kData;
    case Picker::Questionnaire: return kQuestionnaire;
    case Picker::Spss: return kSpss;
    // Skin leaves the switch for the final return, so every path returns a setup without a default
    // label.
    case Picker::Skin: break;
    }
    return kSkin;
}

bool pickerTakes(Picker picker, const QString& chosenFile)
{
    for (const char* const* suffix = pickerSetup(picker).suffixes; *suffix; ++suffix)
        if (chosenFile.endsWith(QLatin1String(*suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<SplitPath> splitChosenPath(const QString& path)
{
    qsizetype last = path.size() - 1;
    while (last >= 0 && !isSeparator(path.at(last)))
        --last;
    if (last < 0)
        return std::nullopt;
    QString folder = path.left(last);
    // For "C:\data.mdb" the cut leaves "C:", which means the drive's current folder, not its root;
    // for "/a.mdb" it leaves an empty text. Both get their separator back, as "C:\" and "/".
    const bool root = folder.isEmpty() || (folder.size() == 2 && folder.at(1) == QLatin1Char(':'));
    if (root)
        folder += path.at(last);
    return SplitPath{folder, path.mid(last + 1)};
}

std::optional<PickedText> pickedText(Picker picker, const QString& chosenFile)
{
    if (chosenFile.isEmpty() || !pickerTakes(picker, chosenFile))
        return std::nullopt;
    // The skin box holds a file, so the whole path goes out in the folder field, unsplit.
    if (picker == Picker::Skin)
        return PickedText{std::nullopt, chosenFile};
    const auto split = splitChosenPath(chosenFile);
    if (!split)
        return std::nullopt;
    if (picker == Picker::Database)
        return PickedText{split->name, split->folder};
    return PickedText{std::nullopt, split->folder};
}

QString folderChooserStart(const QString& setting)
{
    return !setting.isEmpty() && QFileInfo(setting).isDir() ? setting : QDir::homePath();
}

} // namespace vty::options
