#pragma once
// Whether a window shows every caption whole: the text of a button, check
// or option box, label or frame title needs its width beside its mark or
// inside its margins, within the widget and within its parent, and no other
// widget of the window may lie over it.
#include <QStringList>

class QComboBox;
class QWidget;

namespace vty::test {

// The visible captions of `window` (its own controls and those of the
// widgets in it) that are cut or covered, each named "control: text (why)".
// The labels named in `contents` show what the window holds (a result's
// title): they may run past their end, but nothing may lie over them.
QStringList cutCaptions(const QWidget& window, const QStringList& contents = {});

// The entries of a choice list of the program's own texts that would not
// show whole in the box once chosen, each named "control: text (why)".
QStringList cutEntries(const QComboBox& choices);

} // namespace vty::test
