#pragma once
// The file pickers of the options dialog's application page, without their
// dialogs: which file a picker offers, whether a chosen file is taken, and
// what it writes into which box.
#include <QString>
#include <optional>

namespace vty::options {

// The double-click pickers, by the box that opens them.
enum class Picker { Database, Data, Questionnaire, Spss, Skin };

struct PickerSetup {
    const char* startOption;     // the option whose folder the dialog opens in
    const char* preset;          // the preset file name
    const char* filter;          // description and pattern, "|"-separated
    const char* const* suffixes; // the names the picker takes (any letter case)
};
const PickerSetup& pickerSetup(Picker picker);

// Whether a picker takes the chosen file: its name ends in one of the
// picker's extensions, compared without regard to letter case.
bool pickerTakes(Picker picker, const QString& chosenFile);

// A chosen file split at its last separator ("/" or "\"): the folder without
// the separator (a root keeps it: "/" or "C:\") and the name. Nothing when
// the path has no separator.
struct SplitPath {
    QString folder;
    QString name;
};
std::optional<SplitPath> splitChosenPath(const QString& path);

// What a picker writes after the user chose a file: the database picker
// both boxes, the folder pickers their own box, the skin picker the whole
// path. Nothing when the file is not taken.
struct PickedText {
    std::optional<QString> databaseName; // txtDatabaseName
    std::optional<QString> folder;       // the picker's own folder box (txtDatabasePath for the database)
};
std::optional<PickedText> pickedText(Picker picker, const QString& chosenFile);

// The folder a folder chooser starts in: the folder the setting names where
// it exists, else the user's home folder, so that the chooser opens on a
// folder it can choose.
QString folderChooserStart(const QString& setting);

} // namespace vty::options
