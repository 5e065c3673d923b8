/*
 * Runs a new options dialog for each call, setting its tab before the modal loop starts, and
 * registers that function as opener.
 */
#include "optionsdialogs.h"

#include "focusreturn.h"
#include "frmoptions.h"
#include "windowopeners.h"

namespace vty::options {

void showOptionsDialog(QWidget* opener)
{
    // Declared before the dialog, so it is destroyed after it.
    const ui::FocusReturn keysBack;
    frmOptions dialog(opener);
    dialog.setCurrentTab(firstTabFor(opener));
    dialog.exec();
}

void installOptionsDialog()
{
    windows::windowOpeners().showOptionsDialog = showOptionsDialog;
}

} // namespace vty::options
