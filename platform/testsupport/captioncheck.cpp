/*
 * Works out, from the style and font metrics a widget itself uses, where its text would stand if
 * drawn in full, and reports texts that overrun their room. captionRect lets that rectangle stick
 * out of the widget; cutCaptions compares it with the room and hands a caption that fits to
 * coveringWidget, in window coordinates. cutEntries makes a similar comparison for the entries of
 * a combo box without choosing them. The sums follow QRect, whose right edge is the last pixel
 * inside.
 */
#include "captioncheck.h"

#include "userclick.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

namespace vty::test {

namespace {

// One line of text of `height` in the middle of `inside`, from `left`.
QRect lineIn(const QRect& inside, int left, int width, int height)
{
    // A text higher than `inside` is taken as high as `inside`, so the line stays within it
    // vertically; the width is not limited. With `inside` from y 4, 20 high, and a text 15 high,
    // the line starts at 4 + 5 / 2 = 6.
    const int h = std::min(height, inside.height());
    return QRect(left, inside.top() + (inside.height() - h) / 2, width, h);
}

// Where a caption's text stands, in the widget's coordinates; nothing for a
// widget without a caption the check knows.
std::optional<QRect> captionRect(const QWidget& w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(&w)) {
        if (b->text().isEmpty())
            return std::nullopt;
        // A button that is neither a push button, an option box nor a check box, such as a
        // QToolButton, gives no rectangle, and cutCaptions passes it over.
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QRadioButton*>(b))
            contents = QStyle::SE_RadioButtonContents;
        else if (qobject_cast<const QCheckBox*>(b))
            contents = QStyle::SE_CheckBoxContents;
        else if (!qobject_cast<const QPushButton*>(b))
            return std::nullopt;
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect inside = b->style()->subElementRect(contents, &option, b);
        const int width = b->fontMetrics().horizontalAdvance(b->text());
        // Centring puts a text that is too wide left of the widget: with contents from 0 to 59 and
        // a text of 80, left is 29 - 40 = -11, which cutCaptions takes as cut.
        const int left = qobject_cast<const QPushButton*>(b) ? inside.center().x() - width / 2 : inside.left(); // a button centres it
        return lineIn(inside, left, width, b->fontMetrics().height());
    }
    if (const auto* l = qobject_cast<const QLabel*>(&w)) {
        // A wrapped or rich text has no single line width to compare with the room.
        if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText)
            return std::nullopt;
        // A text of several lines: its widest line, all lines high.
        const QStringList lines = l->text().split(QLatin1Char('\n'));
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, l->fontMetrics().horizontalAdvance(line));
        const QRect inside = l->contentsRect();
        const Qt::Alignment a = l->alignment();
        // The + 1 is there because right() is the last pixel inside: contents from 0 to 99 and a
        // text of 30 give left 70, so the text ends on pixel 99.
        const int left = a & Qt::AlignRight ? inside.right() + 1 - width : a & Qt::AlignHCenter ? inside.center().x() - width / 2 : inside.left();
        const int height = lines.size() == 1 ? l->fontMetrics().height() : int(lines.size()) * l->fontMetrics().lineSpacing();
        if (a & Qt::AlignTop)
            return QRect(left, inside.top(), width, std::min(height, inside.height()));
        return lineIn(inside, left, width, height);
    }
    if (const auto* g = qobject_cast<const QGroupBox*>(&w)) {
        if (g->title().isEmpty())
            return std::nullopt;
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = g->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        // The style gives the title's place, but the width is the text's own, so a title longer
        // than the label rectangle still shows as too wide.
        return QRect(label.left(), label.top(), g->fontMetrics().horizontalAdvance(g->title()), label.height());
    }
    return std::nullopt;
}

QString textOf(const QWidget& w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(&w))
        return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(&w))
        return l->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(&w))
        return g->title();
    return {};
}

// A widget that lies over `area` (window coordinates): a visible sibling of
// the caption's widget or of one of its parents that stands above it (later
// among the parent's children; the children of such a sibling lie within it).
const QWidget* coveringWidget(const QWidget& window, const QWidget& caption, const QRect& area)
{
    // Climbs from the caption's widget towards the window, because a sibling of a parent can hide
    // the caption too. Qt keeps child widgets in stacking order, the topmost last, so the search
    // at each level starts just after `level`.
    for (const QWidget* level = &caption; level && level != &window; level = level->parentWidget()) {
        const QWidget* parent = level->parentWidget();
        if (!parent)
            break;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
            const auto* other = qobject_cast<const QWidget*>(siblings[i]);
            // Children that are no widgets (layouts, actions) and child windows such as dialogs
            // are not part of the window's surface.
            if (!other || other->isWindow() || !other->isVisibleTo(&window))
                continue;
            const QRect onWindow(other->mapTo(&window, QPoint(0, 0)), other->size());
            if (onWindow.intersects(area))
                return other;
        }
    }
    return nullptr;
}

} // namespace

QStringList cutCaptions(const QWidget& window, const QStringList& contents)
{
    QStringList cut;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget shows once the window does, so the window itself
        // need not be on screen.
        if (!w->isVisibleTo(&window))
            continue;
        std::optional<QRect> text = captionRect(*w);
        if (!text)
            continue;
        const QString label = controlName(w) + QStringLiteral(": ") + textOf(*w).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Within the widget and within its parent.
        const int room = std::min(w->width(), w->parentWidget()->width() - w->x());
        if (contents.contains(w->objectName())) {
            // Shortened to the part that shows, so that a widget beyond the visible end does not
            // count as lying over the text.
            text->setRight(std::min(text->right(), room - 1));
        } else if (text->left() < 0 || text->right() >= room) {
            cut << label + QStringLiteral(" (needs %1 px, has %2)").arg(text->right() + 1).arg(room);
            continue;
        }
        const QRect onWindow(w->mapTo(&window, text->topLeft()), text->size());
        if (const QWidget* other = coveringWidget(window, *w, onWindow))
            cut << label + QStringLiteral(" (under %1)").arg(controlName(other));
    }
    return cut;
}

QStringList cutEntries(const QComboBox& choices)
{
    QStyleOptionComboBox option;
    option.initFrom(&choices);
    option.editable = choices.isEditable();
    option.subControls = QStyle::SC_All;
    // The style draws the chosen entry in the edit field, a pixel in from
    // either side.
    const QRect field = choices.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &choices);
    // A field 102 wide leaves 100: an entry of 100 fits, one of 101 is listed.
    const int room = field.width() - 2;
    QStringList cut;
    for (int i = 0; i < choices.count(); ++i) {
        const int needed = choices.fontMetrics().horizontalAdvance(choices.itemText(i));
        if (needed > room)
            cut << controlName(&choices) + QStringLiteral(": ") + choices.itemText(i)
                       + QStringLiteral(" (needs %1 px, has %2)").arg(needed).arg(room);
    }
    return cut;
}

} // namespace vty::test
