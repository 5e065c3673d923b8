#pragma once
// The position dialog: a list of entries that the user puts into a new
// order with two arrow buttons (holding one repeats the move after 1.728 s).
// OK hands the list in its new order to the apply function, and closes the
// dialog unless the apply function says the order was not saved (another
// program's lock kept it out): the order stays to be saved again. Cancel
// does nothing. Esc and Enter close nothing.

#include "positionlist.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;
class QToolButton;

namespace vty::tree {

class frmPosition : public QDialog {
    Q_OBJECT
public:
    explicit frmPosition(QWidget* parent = nullptr);

    // Fills the list; the entry ‹list.selected()› is selected.
    void setEntries(const PositionList& list);
    const PositionList& entries() const { return m_list; }
    // True when the order was saved (or given up), false to keep the dialog.
    using Apply = std::function<bool(const PositionList&)>;
    void setApply(Apply apply) { m_apply = std::move(apply); }

    QListWidget* lstList() const { return m_listWidget; }
    QToolButton* cmdUp() const { return m_up; }
    QToolButton* cmdDown() const { return m_down; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

    static constexpr int kRepeatDelayMs = 1728;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showList();
    void move(bool up);

    PositionList m_list;
    Apply m_apply;
    QListWidget* m_listWidget;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace vty::tree
