#pragma once
// Qt's own file dialog sizes its places list and its detail columns for
// English texts (a type column as wide as "mp3Folder") and restores the
// widths a user once left; a longer translated text, "Verzeichnis" for a
// folder, is then cut in the middle.
class QFileDialog;

namespace vty::ui {

// Widens the places list and the detail columns of `dialog` (Qt's own
// dialog, not a native one) to their whole texts when it shows and each
// time it has read a folder; the name column gives up what the others
// take, down to its own texts. A native dialog is left alone.
void showWholeTextsIn(QFileDialog& dialog);

} // namespace vty::ui
