#pragma once
// The main window's placement as stored in the registry: MainLeft, MainTop,
// MainWidth and MainHeight in twips (15 per pixel), as decimal text. Left
// and top are the window's outer corner, the corner of the frame the window
// manager draws around it; width and height are the size of the window
// inside that frame, which the frame's own size follows.
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include "twipunits.h"

namespace vty::mainwindow {

using ui::pixelsToTwips;

struct Placement {
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
    // Values that were stored but are not numbers (their defaults are used).
    QStringList badValues;

    QRect pixels() const;
    static Placement fromPixels(const QRect& bounds);
};

// The four value names in reading order.
QStringList placementValueNames();

// What the registry gave for each name (an empty variant: nothing stored).
using PlacementInputs = QHash<QString, QVariant>;

// The placement from the stored values: a value that is missing gives its
// default (0, 0, 90 % of the screen's width and height); one that is not a
// number gives its default too and is listed in badValues.
Placement readPlacement(const PlacementInputs& stored, const QSize& screenPixels);

// How much of a title bar's width must lie on a screen for a user to take
// hold of it and drag the window (all of a narrower one).
inline constexpr int kTitleBarHold = 100;

// Where the window's frame goes, in pixels: `frame` is the frame at its
// stored place, `screens` are the screens' available areas, the primary
// first. The frame stays where it is stored while its title bar (its top
// `titleBarHeight` pixels) lies on a screen where a user can take hold of
// it: its whole height and kTitleBarHold pixels of its width. Else it goes
// onto the screen it overlaps most (the primary when it overlaps none),
// moved as little as needed to lie on it.
QPoint framePosition(const QRect& frame, const QList<QRect>& screens, int titleBarHeight);

} // namespace vty::mainwindow
