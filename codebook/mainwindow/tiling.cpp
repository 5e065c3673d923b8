#include "tiling.h"

#include <algorithm>

namespace vty::mainwindow {

QList<Strip> tileStrips(int extent, const QList<int>& leasts)
{
    const qsizetype count = leasts.size();
    QList<int> lengths(count, 0);
    QList<bool> held(count, false); // kept at its least length
    // A window whose equal share of what the others leave falls short of
    // its least length keeps that length; the share of the rest shrinks,
    // so the search goes on until no share falls short.
    int rest = extent;
    qsizetype sharing = count;
    for (bool changed = true; changed && sharing > 0;) {
        changed = false;
        for (qsizetype i = 0; i < count; ++i) {
            const int least = std::max(leasts[i], 1);
            if (held[i] || qint64(least) * sharing <= rest)
                continue;
            held[i] = true;
            lengths[i] = least;
            rest -= least;
            --sharing;
            changed = true;
        }
    }
    // The others share the rest equally, the odd pixels spread as the
    // system spreads them.
    qsizetype k = 0;
    for (qsizetype i = 0; i < count; ++i)
        if (!held[i]) {
            lengths[i] = static_cast<int>(qint64(rest) * (k + 1) / sharing - qint64(rest) * k / sharing);
            ++k;
        }
    QList<Strip> strips;
    int start = 0;
    for (const int length : lengths) {
        strips.append({start, length});
        start += length;
    }
    return strips;
}

} // namespace vty::mainwindow
