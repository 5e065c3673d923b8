/*
 * Opens Qt's file and colour dialogs behind the ChoiceDialogs interface and keeps which
 * implementation is in force. Callers get it from choiceDialogs(); a ScopedChoiceDialogs swaps the
 * pointer inside inForce() and puts the earlier one back when it ends.
 */
#include "dialogchoices.h"

#include "document/printdocument.h"
#include "filedialogtexts.h"

#include <QColorDialog>
#include <QFileDialog>

namespace vty::printctl {

namespace {

class QtChoiceDialogs final : public ChoiceDialogs {
public:
    std::optional<QString> openFile(QWidget* owner, const FileChoice& choice) override
    {
        const ui::FileDialogStart start = ui::fileDialogStart(choice.folder);
        QFileDialog dialog(owner, QString(), start.folder, choice.filter);
        ui::setUpFileDialog(dialog, ui::fromDialogCode(DialogLanguage()));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.selectNameFilter(choice.selectedFilter);
        if (!start.file.isEmpty())
            dialog.selectFile(start.file);
        // An accepted dialog without a file counts as cancelled, so constFirst below has an entry
        // to read.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }

    std::optional<QColor> color(QWidget* owner, const QColor& initial) override
    {
        // Custom colours are not kept from one opening to the next.
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, Qt::black);
        const QColor chosen = QColorDialog::getColor(initial, owner);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    }
};

ChoiceDialogs*& inForce()
{
    static QtChoiceDialogs qtDialogs;
    static ChoiceDialogs* dialogs = &qtDialogs;
    return dialogs;
}

} // namespace

ChoiceDialogs& choiceDialogs() { return *inForce(); }

// Scopes must end in the reverse order of their start, and the dialogs given must outlive the
// scope: just a pointer is kept.
ScopedChoiceDialogs::ScopedChoiceDialogs(ChoiceDialogs& dialogs) : m_previous(inForce()) { inForce() = &dialogs; }

ScopedChoiceDialogs::~ScopedChoiceDialogs() { inForce() = m_previous; }

} // namespace vty::printctl
