#pragma once
// A file named by a codebook inside a folder the program trusts (the
// codebook's folder, the questionnaire or data-set folder). Names stored on
// other systems differ from the files in letter case; the lookup forgives
// that at each step, and never leaves the folder: a step may not climb out
// with "..", and a link is followed only as far as it stays inside.
#include <QString>
#include <QStringList>
#include <optional>

namespace vty::showcards {

// The ordinary file reached from the folder by the steps (one name each,
// no separators), or nothing when there is none, a step may not be taken or
// the file lies outside the folder.
std::optional<QString> findInsideFolder(const QString& folder, const QStringList& steps);

// True when a name may be one step below a folder: not empty, no "/" or
// "\", not "." or "..".
bool isPlainStep(const QString& name);

} // namespace vty::showcards
