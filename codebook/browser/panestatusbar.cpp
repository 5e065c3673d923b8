/*
 * Keeps the panels in one ordered list, finds them by key and works out their places only when
 * needed. panelRects turns the list into adjoining rectangles that painting, hit testing and tool
 * tips share, so that a click lands on the panel drawn there. A mouse release goes through panelAt
 * to the panelClicked signal; what the key then does is left to the receiver.
 */
#include "panestatusbar.h"

#include "panecommands.h"
#include "paneicons.h"
#include "browsertwips.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <qdrawutil.h>

namespace vty::browser {

namespace {

constexpr int kTextPadding = 4; // pixels left and right of a panel's text

} // namespace

PaneStatusBar::PaneStatusBar(QWidget* parent) : QWidget(parent)
{
    const auto toggle = [](const QString& key, int picture) {
        Panel p;
        p.key = key;
        p.picture = picture;
        p.alignment = Qt::AlignHCenter;
        p.widthTwips = 300;
        return p;
    };
    const auto command = [](const QString& key, const char* text) {
        Panel p;
        p.key = key;
        p.text = QString::fromLatin1(text);
        p.alignment = Qt::AlignHCenter;
        p.widthTwips = 300;
        return p;
    };
    const auto info = [](const QString& key, Qt::Alignment alignment, int widthTwips) {
        Panel p;
        p.key = key;
        p.alignment = alignment;
        p.widthTwips = widthTwips;
        // Marks the panel as information, which clearInformation empties; the width calculation
        // does not look at this flag.
        p.sizedToText = true;
        return p;
    };
    m_panels = {toggle(panel::English, 1), toggle(panel::Fixed, 2), toggle(panel::List, 3),
                command(panel::First, "<<"), command(panel::Back, "<-"), command(panel::Next, "->"),
                command(panel::Last, ">>"),
                info(panel::Position, Qt::AlignLeft, 135), info(panel::Variable, Qt::AlignRight, 600),
                info(panel::Study, Qt::AlignRight, 135), info(panel::Group, Qt::AlignLeft, 135),
                info(panel::Year, Qt::AlignRight, 135), info(panel::Label, Qt::AlignLeft, 7900)};
    // The label panel takes the rest of the bar instead. It stays an information panel, because
    // clearInformation also accepts spring.
    m_panels.back().sizedToText = false;
    m_panels.back().spring = true;
    setMouseTracking(true);
}

// The pointer leads into m_panels, so it must not be kept across removePanel. An unknown or
// removed key gives null, which the setters ignore and the getters answer with an empty value.
PaneStatusBar::Panel* PaneStatusBar::find(const QString& key)
{
    for (Panel& p : m_panels)
        if (p.key == key)
            return &p;
    return nullptr;
}

const PaneStatusBar::Panel* PaneStatusBar::find(const QString& key) const
{
    for (const Panel& p : m_panels)
        if (p.key == key)
            return &p;
    return nullptr;
}

void PaneStatusBar::setPanelText(const QString& key, const QString& text)
{
    if (Panel* p = find(key); p && p->text != text) {
        p->text = text;
        update();
    }
}

void PaneStatusBar::setPanelToolTip(const QString& key, const QString& tip)
{
    // No repaint is needed, as the tip is not painted but read when it is about to show.
    if (Panel* p = find(key))
        p->toolTip = tip;
}

void PaneStatusBar::setBevel(const QString& key, int bevel)
{
    if (Panel* p = find(key); p && p->bevel != bevel) {
        p->bevel = bevel;
        update();
    }
}

QString PaneStatusBar::panelText(const QString& key) const
{
    const Panel* p = find(key);
    return p ? p->text : QString();
}

QString PaneStatusBar::panelToolTip(const QString& key) const
{
    const Panel* p = find(key);
    return p ? p->toolTip : QString();
}

int PaneStatusBar::bevel(const QString& key) const
{
    const Panel* p = find(key);
    // 0 stands for a missing panel; it is neither of the two bevel constants.
    return p ? p->bevel : 0;
}

bool PaneStatusBar::hasPanel(const QString& key) const
{
    return find(key) != nullptr;
}

void PaneStatusBar::removePanel(const QString& key)
{
    // The panels after it move left, since places are worked out anew from what is left in the
    // list.
    std::erase_if(m_panels, [&](const Panel& p) { return p.key == key; });
    update();
}

void PaneStatusBar::clearInformation()
{
    for (Panel& p : m_panels)
        if (p.sizedToText || p.spring) {
            p.text.clear();
            p.toolTip.clear();
        }
    update();
}

// The rectangles come in the order of m_panels, one for each panel, so callers may use one index
// for both. They depend on the font, the texts and the size of the bar, so they must be fetched
// again after a change of these.
std::vector<QRect> PaneStatusBar::panelRects() const
{
    std::vector<QRect> rects;
    rects.reserve(m_panels.size());
    const QFontMetrics metrics = fontMetrics();
    int x = 0;
    for (const Panel& p : m_panels) {
        // A panel is at least as wide as its text (commands keep their arrows).
        int w = std::max(twipsToPixels(p.widthTwips), metrics.horizontalAdvance(p.text) + 2 * kTextPadding + 4);
        // The spring panel reaches the right edge: starting at 500 in a bar 800 wide it gets at
        // least 300. Its own minimum still holds, so with a long text it can run past the edge.
        if (p.spring)
            w = std::max(w, width() - x);
        rects.emplace_back(x, 0, w, height());
        x += w;
    }
    return rects;
}

QRect PaneStatusBar::panelRect(const QString& key) const
{
    const std::vector<QRect> rects = panelRects();
    for (size_t i = 0; i < m_panels.size(); ++i)
        if (m_panels[i].key == key)
            return rects[i];
    return {};
}

QString PaneStatusBar::panelAt(const QPoint& position) const
{
    // The rectangles do not overlap, so at most one matches; a point beyond the last panel gives
    // an empty key.
    const std::vector<QRect> rects = panelRects();
    for (size_t i = 0; i < m_panels.size(); ++i)
        if (rects[i].contains(position))
            return m_panels[i].key;
    return {};
}

QSize PaneStatusBar::sizeHint() const
{
    return {400, twipsToPixels(330)};
}

void PaneStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const std::vector<QRect> rects = panelRects();
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const Panel& p = m_panels[i];
        const QRect r = rects[i].adjusted(1, 1, -1, -1);
        qDrawShadePanel(&painter, r, palette(), p.bevel == kBevelInset, 1);
        // Frame and padding take 10 pixels of the width, while panelRects adds 12 to the text's: a
        // text of 30 pixels gets a panel of at least 42 and has 32 inside.
        const QRect inner = r.adjusted(kTextPadding, 1, -kTextPadding, -1);
        if (p.picture > 0) {
            const QPixmap picture = statusPanelPicture(p.picture);
            // The center of an even width is rounded down, which the 1 added makes up for: in
            // pixels 0 to 19 the center is 9, and a picture 16 wide starts at 2, with 2 pixels
            // free on both sides.
            painter.drawPixmap(QPoint(r.center().x() - picture.width() / 2 + 1, r.center().y() - picture.height() / 2 + 1),
                               picture);
        }
        if (!p.text.isEmpty()) {
            // The width can be negative in a very narrow panel, hence the lower limit of 0.
            const QString shown = fontMetrics().elidedText(p.text, Qt::ElideRight, std::max(inner.width(), 0));
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(inner, static_cast<int>(p.alignment | Qt::AlignVCenter), shown);
        }
    }
}

void PaneStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    const QString key = panelAt(event->position().toPoint());
    // The place of the release decides, not that of the press. Qt also delivers a release outside
    // the widget after a press inside it, and a panel may run past the right edge, so the bar's
    // own area is checked too. Information panels emit the signal as well.
    if (!key.isEmpty() && rect().contains(event->position().toPoint()))
        emit panelClicked(key);
    QWidget::mouseReleaseEvent(event);
}

bool PaneStatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Outside the panels the key is empty and no panel is found, so a tip still showing is
        // hidden.
        const Panel* p = find(panelAt(help->pos()));
        // With the panel's rectangle given, Qt hides the tip once the mouse leaves that panel, so
        // it does not linger over the next one.
        if (p && !p->toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), p->toolTip, this, panelRect(p->key));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace vty::browser
