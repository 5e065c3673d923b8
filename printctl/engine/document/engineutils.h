#pragma once
// Small tools the engine and report generation share: a sort over a
// two-column table, the size of a picture read from its file header, a
// picture from stored bytes, and the Escape key that stops long work.

#include "pageitems.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <variant>
#include <vector>

namespace vty::printctl {

// A value of the sort table: numbers sort numerically and before texts,
// texts by their character codes.
using SortValue = std::variant<double, QString>;
using SortRow = std::array<SortValue, 2>;

// Sorts rows ‹first› to ‹last› (0-based, both included) in ascending order
// of the key column (0 or 1); both columns of a row travel together. Rows
// with equal keys may change their order.
void QuickSort(std::vector<SortRow>& table, qint32 first, qint32 last, qint32 keyColumn);

// What a picture file's header says about it.
struct PictureInfo {
    enum Format : quint8 { Png = 1, Gif = 2, Jpeg = 3, Bmp = 4, Unknown = 255 };
    quint8 format = Unknown;
    qint32 width = 0;  // pixels
    qint32 height = 0; // pixels
    quint8 bitsPerPixel = 0;
    bool operator==(const PictureInfo&) const = default;
};

// Reads the format, size and colour depth from the first bytes of a picture
// (PNG, GIF, BMP, or JPEG found anywhere in the bytes). Reading stops at the
// end of the bytes and keeps what was read; unrecognised bytes give format
// 255 with size 0.
PictureInfo GetImageSize(const QByteArray& bytes);
PictureInfo GetImageSize(const QString& fileName);

// The picture that stored bytes describe, decoded in memory (a picture too
// large to decode whole scaled down, scaleddecoding.h). Bytes that are no
// picture raise run-time error 481 ("Invalid picture").
Picture PictureFromField(const QByteArray& bytes);
// The same for bytes kept in a text, one character per byte.
Picture PictureFromField(const QString& bytes);

// The number a text begins with (leading blanks skipped, an optional sign,
// digits and a decimal point), 0 when it begins with none.
double LeadingNumber(QStringView text);

// Whether a cell's text is a number, whatever the machine's locale: digits
// with a sign, a decimal point or decimal comma, groups of three digits
// separated by the other sign, and an exponent, blanks around it allowed
// ("12", "-0,5", "12.5", "1.234,5", "1,234.5", "1,2E-05"). Stored results
// keep the separator of the machine that wrote them, so a number is told by
// its form, not by the locale that reads it.
bool isNumberText(QStringView text);

// True when the Escape key is down, or was pressed in one of the program's
// windows since the last call or since ResetEscapeKey.
bool EscapePressed();
// Forgets earlier Escape presses (called when long work starts).
void ResetEscapeKey();

} // namespace vty::printctl
