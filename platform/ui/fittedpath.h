#pragma once
// A text that names a file, fitted to the room of the label that shows it:
// where the whole path does not stand in the room, the file's folder is
// shortened in the middle with "…" and its name kept whole; where not even
// the name stands beside the rest of the text, the name is shortened in the
// middle too. The rest of the text always stands whole. Measured as the
// label draws its text (its font's metrics, its alignment and wrapping), so
// no window is needed to compute it.
#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <Qt>

namespace vty::ui {

// The room of a label: its font's metrics, the size of its contents and
// how it sets its text (alignment, and Qt::TextWordWrap where it wraps).
struct TextRoom {
    QFontMetrics metrics;
    QSize size;
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

    // Whether the text stands whole in the room: no line wider than the
    // room, no more lines than its height holds.
    bool holds(const QString& text) const;
};

// ‹text› with its "%1" replaced by ‹path›, shortened as said above where
// the room needs it. Cuts fall between whole characters as a reader sees
// them (never inside a character of two code units or before a combining
// mark). Where even "…" in place of the whole path does not make the text
// fit, that is what is returned.
QString textWithFittedPath(const QString& text, const QString& path, const TextRoom& room);

} // namespace vty::ui
