/*
 * Lets the user reorder a list of entries and hands the new order to a callback on OK. The dialog
 * works on its own copy, m_list; the list widget only displays it and reports the selected row
 * back. An arrow button changes m_list first, and showList then fills the widget anew from it.
 */
#include "frmposition.h"

#include "ctrlprops.h"
#include "twipunits.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

namespace vty::tree {

namespace {
using ui::pixelsToTwips;
using ui::twipsRect;
using ui::twipsToPixels;
} // namespace

frmPosition::frmPosition(QWidget* parent)
    : QDialog(parent), m_listWidget(new QListWidget(this)), m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Abbrechen"), this)), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    setObjectName(QStringLiteral("frmPosition"));
    setWindowTitle(QStringLiteral("Position"));
    m_listWidget->setObjectName(QStringLiteral("lstList"));
    m_ok->setObjectName(QStringLiteral("cmd_OK"));
    m_cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    m_up->setObjectName(QStringLiteral("cmdUp"));
    m_down->setObjectName(QStringLiteral("cmdDown"));
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        // While an arrow is held down, clicked comes again every 100 ms after the first delay, and
        // each one moves the entry by one place.
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(kRepeatDelayMs);
        button->setAutoRepeatInterval(100);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { move(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { move(false); });
    // Keeps the selection in m_list in step with the widget, since moveUp and moveDown take no
    // row.
    connect(m_listWidget, &QListWidget::currentRowChanged, this, [this](int row) { m_list.select(row); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_apply && !m_apply(m_list))
            return; // not saved: the order stays to be saved again
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(twipsToPixels(5655), twipsToPixels(6210));
    services::SetCtrlProps(this);
}

void frmPosition::setEntries(const PositionList& list)
{
    m_list = list;
    showList();
}

void frmPosition::showList()
{
    // Without the block, clear() would report a lost current row, and the connected select() would
    // overwrite the selection that is read back below.
    const QSignalBlocker block(m_listWidget);
    m_listWidget->clear();
    for (const PositionEntry& entry : m_list.entries())
        m_listWidget->addItem(entry.text);
    m_listWidget->setCurrentRow(m_list.selected());
}

void frmPosition::move(bool up)
{
    // The list is redrawn only when the move reports success.
    if (up ? m_list.moveUp() : m_list.moveDown())
        showList();
}

void frmPosition::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const double w = pixelsToTwips(width());
    const double h = pixelsToTwips(height());
    // The list needs more than 700 twips each way; below that it keeps its last place. At 5655 ×
    // 6210 it measures 4955 × 5510, and the arrows meet at half the height, 3105.
    if (w > 700 && h > 700)
        m_listWidget->setGeometry(twipsRect(100, 100, w - 700, h - 700));
    m_up->setGeometry(twipsRect(w - 550, h / 2 - 500, 500, 500));
    m_down->setGeometry(twipsRect(w - 550, h / 2, 500, 500));
    m_cancel->setGeometry(twipsRect(w - 3350, h - 550, 1350, 375));
    m_ok->setGeometry(twipsRect(w - 1950, h - 550, 1350, 375));
}

void frmPosition::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focused = focusWidget();
        // Enter presses the focused push button only. The arrows are QToolButtons, so Enter does
        // nothing on them, and Esc is swallowed everywhere so that it cannot close the dialog.
        if (auto* button = qobject_cast<QPushButton*>(focused); button && event->key() != Qt::Key_Escape)
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vty::tree
