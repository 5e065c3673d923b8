/*
 * Turns the main window's stored twip values into a placement and finds where its frame can go on
 * the screens. Registry values pass through readPlacement into a Placement, whose pixels() gives
 * the rectangle in pixels; fromPixels goes the other way. framePosition then works in pixels
 * alone. Nothing here keeps state between calls.
 */
#include "placement.h"

#include "windowplacement.h"

#include <algorithm>
#include <cmath>

namespace vty::mainwindow {

QRect Placement::pixels() const
{
    return ui::twipsRect(static_cast<double>(left), static_cast<double>(top), static_cast<double>(width),
                         static_cast<double>(height));
}

Placement Placement::fromPixels(const QRect& bounds)
{
    Placement p;
    p.left = pixelsToTwips(qint64(bounds.x()));
    p.top = pixelsToTwips(qint64(bounds.y()));
    p.width = pixelsToTwips(qint64(bounds.width()));
    p.height = pixelsToTwips(qint64(bounds.height()));
    return p;
}

QStringList placementValueNames()
{
    return {QStringLiteral("MainLeft"), QStringLiteral("MainTop"), QStringLiteral("MainWidth"),
            QStringLiteral("MainHeight")};
}

Placement readPlacement(const PlacementInputs& stored, const QSize& screenPixels)
{
    // The defaults are in twips like the stored values: a screen 1920 pixels wide gives 0.9 * 1920
    // = 1728 pixels, so 25920 twips.
    const qint64 defaults[4] = {0, 0, std::llround(pixelsToTwips(0.9 * screenPixels.width())),
                                std::llround(pixelsToTwips(0.9 * screenPixels.height()))};
    Placement p;
    qint64* fields[4] = {&p.left, &p.top, &p.width, &p.height};
    const QStringList names = placementValueNames();
    for (int i = 0; i < 4; ++i) {
        *fields[i] = defaults[i];
        const QVariant value = stored.value(names[i]);
        const QString text = value.toString().trimmed();
        if (!value.isValid() || text.isEmpty())
            continue;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok || !std::isfinite(number) || std::abs(number) > 1e9) {
            p.badValues.append(names[i]);
            continue;
        }
        *fields[i] = std::llround(number);
    }
    // A window needs some size to be usable.
    if (p.width <= 0)
        p.width = defaults[2];
    // A stored size of zero or less is a number, so it takes the default without being listed in
    // badValues.
    if (p.height <= 0)
        p.height = defaults[3];
    return p;
}

namespace {

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    // Widened before the multiplication so that the area cannot overflow int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QPoint framePosition(const QRect& frame, const QList<QRect>& screens, int titleBarHeight)
{
    if (screens.isEmpty())
        return frame.topLeft();
    const QRect titleBar(frame.left(), frame.top(), frame.width(), titleBarHeight);
    const int hold = std::min(kTitleBarHold, frame.width());
    for (const QRect& screen : screens) {
        const QRect onScreen = titleBar.intersected(screen);
        // A frame 800 pixels wide at left -720 shows 80 pixels on a screen starting at 0, fewer
        // than 100, so it does not stay.
        if (onScreen.height() == titleBar.height() && onScreen.width() >= hold)
            return frame.topLeft();
    }
    // The strict comparison keeps the earlier screen on a tie, and so the first one when no screen
    // overlaps the frame.
    const QRect* target = &screens.first();
    for (const QRect& screen : screens)
        if (overlap(frame, screen) > overlap(frame, *target))
            target = &screen;
    return ui::placedInside(frame, *target);
}

} // namespace vty::mainwindow
