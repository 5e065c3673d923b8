#pragma once
// The two-list picker of studies or category nodes (frmMultiStudies): the
// entries not chosen on the left, the chosen ones on the right, ">>" and
// "<<" (or a double-click) move the selected entries to the end of the
// other list, OK returns the right list as an item list, Cancel or closing
// the window returns nothing.

#include "itemlist.h"

#include <QDialog>
#include <optional>

class QListWidget;
class QPushButton;

namespace vty::printctl {

class frmMultiStudies final : public QDialog {
    Q_OBJECT
public:
    // ‹language›: 1 English, 2 German (the buttons' captions).
    frmMultiStudies(const QString& caption, const PickerLists& lists, qint32 language, QWidget* parent = nullptr);

    // Shows the picker modally; the new item list, or nothing when the user
    // cancelled or closed the window.
    std::optional<QString> pick();

    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QStringList availableEntries() const;
    QStringList chosenEntries() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetCaptions(qint32 language);
    static void moveSelected(QListWidget& from, QListWidget& to);

    QListWidget* m_available;
    QListWidget* m_chosen;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::optional<QString> m_result;
};

} // namespace vty::printctl
