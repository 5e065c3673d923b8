#include "wholetexttips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace vty::ui {

namespace {

class WholeTextTipDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        // What the cell needs (text, icon and margins) against what it has.
        const QRect shown = view->visualRect(index);
        if (!text.isEmpty() && sizeHint(option, index).width() > shown.width()) {
            QToolTip::showText(event->globalPos(), text, view->viewport(), shown);
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return false;
    }
};

} // namespace

void showWholeTextsInTips(QAbstractItemView* view)
{
    view->setItemDelegate(new WholeTextTipDelegate(view));
}

} // namespace vty::ui
