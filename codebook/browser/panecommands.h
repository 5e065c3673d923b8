#pragma once
// The commands of a pane's status bar as rules without windows: the keys of
// its thirteen panels, where the first pane's navigation moves the list's
// selection, how the second pane moves its record set, and the font toggle.
#include "panerecords.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vty::browser {

// The panels in their order. The first seven are commands.
namespace panel {
inline const QString English = QStringLiteral("english");
inline const QString Fixed = QStringLiteral("fixed");
inline const QString List = QStringLiteral("list");
inline const QString First = QStringLiteral("first");
inline const QString Back = QStringLiteral("back");
inline const QString Next = QStringLiteral("next");
inline const QString Last = QStringLiteral("last");
inline const QString Position = QStringLiteral("Position");
inline const QString Variable = QStringLiteral("Variable");
inline const QString Study = QStringLiteral("Studie");
inline const QString Group = QStringLiteral("Welle");
inline const QString Year = QStringLiteral("Jahr");
inline const QString Label = QStringLiteral("Label");
QStringList keys();
} // namespace panel

// A bevel shows a toggle panel's state: inset for on, raised for off.
inline constexpr int kBevelInset = 1;
inline constexpr int kBevelRaised = 2;
inline int bevelFor(bool on) { return on ? kBevelInset : kBevelRaised; }

// First pane: the list row (counted from 0) a navigation panel selects, for
// the selected row `current` of `count` rows; nothing for "back" on the
// first row, "next" on the last and every other key.
std::optional<int> listTarget(const QString& key, int current, int count);

// Second pane: moves the record set for a navigation panel (other keys move
// nothing), then brings it back from either end. False when the set is
// empty, so that there is nothing to show.
bool moveSecondPane(PaneRecordSet& records, const QString& key);

// The font toggle: the proportional font when the question text has the
// fixed font, else (also for any third font) the fixed font.
struct FontToggle {
    QString family;
    bool fixedOn = false; // the "fixed" panel is inset
};
FontToggle toggledFont(const QString& current, const QString& fixedFont, const QString& proportionalFont);

} // namespace vty::browser
