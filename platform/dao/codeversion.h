#pragma once
// The version of the program's own code, for what is remembered across runs
// as found by it (a proof in the user folder's cache): the version of the
// file the code at an address was loaded from (the program, or the library
// holding it), as it was when the process first asked. A program rebuilt
// or updated is another version, and so is any change of that file.
#include <QByteArray>

#include <optional>

namespace vty::dao {

// Nothing where the system does not tell the file.
std::optional<QByteArray> codeVersion(const void* code);

} // namespace vty::dao
