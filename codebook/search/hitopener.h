#pragma once
// Opening a search hit (a double click on the search window's result
// list): the entry in a browser window of its tree type, the description in
// a description window, or the variable in the first pane of a browser
// window of its study tree, in the contents language chosen in the search
// window, with the search terms marked. An open window of the right kind is
// reused (the first one opened); else one is opened. Afterwards, when the
// option SortByPosition is set, the other child windows are minimised and
// the window of the hit and the search window are tiled side by side.
#include <QString>
#include <optional>

class QTextEdit;
class QWidget;

namespace vty::search {

struct HitTerms {
    QString first;          // sFind
    QString second;         // sFind2
    int languagePosition = 1; // 0 English, 1 original language
};

// key: the selected row's search hit key; nothing when no row is selected
// (only the arrangement runs).
void openSearchHit(const std::optional<QString>& key, const HitTerms& terms, QWidget* searchWindow);

// Colours every occurrence of the term blue (no overlaps, without regard to
// case); nothing for an empty term.
void colourTerm(QTextEdit* text, const QString& term);
// Selects the first occurrence of the term, when there is one.
void selectFirstTerm(QTextEdit* text, const QString& term);

} // namespace vty::search
