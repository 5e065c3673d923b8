#pragma once
// The main window's placement as stored in the registry: MainLeft, MainTop,
// MainWidth and MainHeight in twips (15 per pixel), as decimal text.
#include <QHash>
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

} // namespace vty::mainwindow
