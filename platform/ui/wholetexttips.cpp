/*
 * Answers tool tip events over cut texts in item views. showWholeTextsInTips gives the view a
 * delegate for its cells and puts an event filter on the viewport of its headers; both compare the
 * room a text needs with the room it has on screen and show the display text when that falls
 * short. A cell or title with a tip of its own is left to Qt.
 */
#include "wholetexttips.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>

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
        // A cell whose hint is 120 wide in a column of 80 gets the tip; at 80 in 80 it gets none.
        // The width decides, not the height.
        if (!text.isEmpty() && sizeHint(option, index).width() > shown.width()) {
            QToolTip::showText(event->globalPos(), text, view->viewport(), shown);
            return true;
        }
        // A tip still open from a neighbouring cell would otherwise stay over a cell that needs
        // none.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
};

// The same for the titles of a header: the header shows a title's own tip
// by itself, this one the whole text of a title it shows cut.
class WholeTitleTips final : public QObject {
public:
    explicit WholeTitleTips(QHeaderView& header) : QObject(&header), m_header(header)
    {
        header.viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The model is looked up as the event comes, so it may be set or changed after the filter
        // is installed.
        if (event->type() != QEvent::ToolTip || watched != m_header.viewport() || !m_header.model())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const int section = m_header.logicalIndexAt(help->pos());
        const Qt::Orientation orientation = m_header.orientation();
        const QAbstractItemModel& model = *m_header.model();
        // Past the last title logicalIndexAt gives -1.
        if (section < 0 || !model.headerData(section, orientation, Qt::ToolTipRole).toString().isEmpty())
            return false;
        const QString text = model.headerData(section, orientation, Qt::DisplayRole).toString();
        const int start = m_header.sectionViewportPosition(section);
        const QRect shown = orientation == Qt::Horizontal
                                ? QRect(start, 0, m_header.sectionSize(section), m_header.height())
                                : QRect(0, start, m_header.width(), m_header.sectionSize(section));
        if (text.isEmpty() || !cut(section, text, shown))
            return false;
        QToolTip::showText(help->globalPos(), text, m_header.viewport(), shown);
        return true;
    }

private:
    // What the title needs (its text, margins and sort mark) against what it has.
    bool cut(int section, const QString& text, const QRect& shown) const
    {
        QStyleOptionHeader option;
        option.initFrom(&m_header);
        option.section = section;
        option.text = text;
        option.orientation = m_header.orientation();
        // Room for the sort mark is counted for whichever title is asked about, sorted or not, so
        // a title that just fits without the mark counts as cut.
        if (m_header.isSortIndicatorShown())
            option.sortIndicator = QStyleOptionHeader::SortDown;
        const QSize needed = m_header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &m_header);
        return m_header.orientation() == Qt::Horizontal ? needed.width() > shown.width()
                                                         : needed.height() > shown.height();
    }

    QHeaderView& m_header;
};

} // namespace

void showWholeTextsInTips(QAbstractItemView* view)
{
    // The view does not own its delegate; as its child the delegate is deleted with it. A header
    // put in place after this call gets no tips.
    view->setItemDelegate(new WholeTextTipDelegate(view));
    QList<QHeaderView*> headers;
    if (auto* tree = qobject_cast<QTreeView*>(view))
        headers << tree->header();
    if (auto* table = qobject_cast<QTableView*>(view))
        headers << table->horizontalHeader() << table->verticalHeader();
    for (QHeaderView* header : headers)
        new WholeTitleTips(*header);
}

} // namespace vty::ui
