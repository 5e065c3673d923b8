#pragma once
// Option files: the options record saved to and loaded from an INI file of
// the user's choice, one section named after the executable, one key per
// option (62 options; the descriptive-statistics choice stays out).
#include "options.h"
#include "wholefile.h"

#include <optional>
#include <span>

namespace vty::services {

struct IniOption {
    const OptionDescriptor* option;
    QVariant importDefault; // what a missing or empty key gives
};

// The 62 options in the order of the file.
std::span<const IniOption> iniOptions();

// Sets the options of the record from the file. A file that does not exist,
// cannot be read, is larger than an option file can be or holds no section
// of the program is reported once and leaves the record unchanged.
// Returns true when the file was read.
bool OptionsFromIniFile(const QString& path, OptionsRecord& record = options());
// Writes the options of the record into the file, keeping its other sections
// and keys. A file that cannot be written (the message says why: a full disk,
// no permission, no folder, the open codebook), or is larger than an option
// file can be, is reported once and left as it was.
bool OptionsToIniFile(const QString& path, const OptionsRecord& record = options());

// "The file … could not be written: <the reason>." in the interface language.
QString fileNotWrittenText(const QString& path, const vty::files::WriteError& error);

// Why no option file may be written at `path`, said before anything is
// asked or read: a file the program reads (the open codebook, its survey
// data), a pipe, a device or a socket (the check every whole-file write
// makes first, files::writeTargetProblem), as fileNotWrittenText says it.
// None when nothing stands against it, and for a folder, which a file
// dialog opens.
std::optional<QString> optionFileRefusal(const QString& path);

} // namespace vty::services
