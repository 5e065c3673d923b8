#pragma once
// The running program's own file: the folder it lies in and its name. The
// folders of the system are found from it (platform/folders), and this
// library names a program's temporary files after it.
#include <QString>

namespace vty::files {

// The folder of the running executable (also without a QCoreApplication).
QString executableFolder();

// The executable's file name without path and extension.
QString executableBaseName();

} // namespace vty::files
