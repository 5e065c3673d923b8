#pragma once
// A name typed into a file dialog is the file the system finds under it.
// Qt's own dialog makes a typed name absolute as text: "link/../x.trvx"
// becomes the x.trvx beside the link, where the system (and every other
// program) goes up from the folder the link leads to. It then checks,
// selects and hands back that other file.
class QFileDialog;

namespace vty::ui {

// Before `dialog` (Qt's own) takes what was typed into its name box, as
// Return is pressed there or its Open or Save button is clicked, a typed name
// with "." or ".." parts or repeated slashes is written there as the
// absolute name the system reads (files::cleanAbsoluteName, from the
// folder the dialog shows); any other typed text is left as typed.
void takeTypedNamesAsTheSystemReadsThem(QFileDialog& dialog);

} // namespace vty::ui
