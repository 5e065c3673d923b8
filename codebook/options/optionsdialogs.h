#pragma once
// How the program opens the options dialog.
class QWidget;

namespace vty::options {

// Shows the options dialog modally over the window that opens it, on the
// tab that window asks for (firstTabFor).
void showOptionsDialog(QWidget* opener);

// Sets the program's opener of the options dialog (windowOpeners()).
void installOptionsDialog();

} // namespace vty::options
