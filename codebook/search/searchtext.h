#pragma once
// Texts of the search: the clean-up of a hit's row text, and where a search
// term occurs in a text (for colouring and selecting it).
#include <QList>
#include <QString>
#include <optional>

namespace vty::search {

// CleanSearchText: a carriage return gives nothing, a line feed one blank,
// a run of blanks one blank; a blank beside a line break's blank stays;
// tabs stay and nothing is trimmed.
QString CleanSearchText(const QString& text);

struct TextRange {
    qsizetype start = 0; // 0-based
    qsizetype length = 0;
    bool operator==(const TextRange&) const = default;
};

// Every occurrence of the term in the text, without regard to case, from the
// start and never overlapping (the next search begins right after a find).
// Letters are compared one by one, so positions stay those of the text
// (a "ß" is not widened to "SS"). None for an empty term.
QList<TextRange> termOccurrences(const QString& text, const QString& term);
// The first occurrence, or nothing.
std::optional<TextRange> firstOccurrence(const QString& text, const QString& term);

} // namespace vty::search
