#pragma once
// What a study number (id_StudyNo) may contain: the one rule for every
// program. A study number names files and folders: the survey data files
// <S>.mdb and <S>-<k>.mdb in the data folder and the show-card folder <S>
// beside the codebook. A stored number is used as it stands wherever it may
// name one of them; a number the user types is held to a narrower set of
// characters as well.
#include <QString>

namespace vty::codebookdb {

inline constexpr int kMaxStudyNumberLength = 50;

// Whether a study number may name a file or a folder inside a folder: it is
// not empty, not only dots ("." and ".." name folders) and holds none of
// "/", "\", ":" and the control characters. Dots inside it are harmless
// ("S1..2" names the file "S1..2.mdb"). A dataset part's number, the other
// half of a part file's name, is held to the same rule.
bool isPlainStudyNumber(const QString& number);

// A study number the user types: trimmed, at most 50 characters, only
// letters, digits, "-", "_" and ".", and plain; an empty text when it may
// not be one.
QString cleanStudyNumber(const QString& typed);

} // namespace vty::codebookdb
