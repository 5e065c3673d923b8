#pragma once
// The lines a box sets its text in, worked out without a window: where each
// line begins and ends in the text, so that the text itself stays exactly
// as it was said (a copy of it, or of a part of it, is that text) and only
// the layout decides where its lines end.
#include <QFontMetricsF>
#include <QString>

#include <vector>

namespace vty::ui {

// A part of a text: where it begins and how many code units it holds.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    bool isEmpty() const { return length == 0; }
    bool operator==(const TextSpan&) const = default;
};

// The lines of ‹text›, each at most ‹width› wide in the font of ‹metrics›
// (its blanks at a line's end aside). A line ends where the text ends one
// (CR LF, LF, CR, a line or paragraph separator; the line's span holds it
// not), else at the last place that lets a line end (after a blank, after
// a hyphen inside a word) where the line still fits. Never after a hyphen
// that begins a word ("-journal"), and never inside ‹kept› (a file's path):
// it stands on one line, wherever it fits a line. A word (or ‹kept›) wider
// than a line is broken after its last "/" or "\" that fits, else after its
// last character that fits, never inside a character as a reader sees it;
// blanks before it at a line's start share its line rather than stand on
// one of their own.
std::vector<TextSpan> boxLines(const QString& text, const QFontMetricsF& metrics, qreal width, TextSpan kept = {});

// The width the text takes where no line ends but its own: its widest
// paragraph.
qreal unbrokenWidth(const QString& text, const QFontMetricsF& metrics);

} // namespace vty::ui
