#pragma once
// The letters of a box's buttons. As in a standard message box, each button
// answers a letter of its caption, underlined there: its own where the
// caption has one ("&Ja"), else the first letter of it that no other button
// of the box has ("&Abbrechen"). The letter alone presses the button, as
// Alt with it does, wherever the keys are in the box but in an entry, which
// takes a letter as text.
#include <QList>
#include <QStringList>

class QKeyEvent;
class QPushButton;

namespace vty::ui {

// The captions, each with its letter marked ("&"); an empty caption stays
// empty, and one whose every letter another caption has keeps none.
QStringList captionsWithLetters(const QStringList& captions);

// Gives each button its letter (captionsWithLetters).
void giveLetters(const QList<QPushButton*>& buttons);

// The shown and enabled button whose letter was pressed, without Alt, Ctrl
// or Meta; none where the key is no button's letter.
QPushButton* buttonOfLetter(const QList<QPushButton*>& buttons, const QKeyEvent& event);

} // namespace vty::ui
