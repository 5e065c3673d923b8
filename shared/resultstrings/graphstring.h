#pragma once
// The stored form of an analysis chart: the picture string GraphString
// (column dt_Graph of tkey_Variable: the bytes of a JPEG file), the layout
// string GraphLayoutString (dt_GraphLayout) and their join for the print
// component, GraphRawString.
//
// GraphLayoutString: "title";width;height;"explanation";
//   width and height of the chart in whole twips; an empty explanation is
//   two double quotes with nothing between them.
// GraphRawString: the picture bytes + "<GraphEnd>" + the layout (UTF-8).
//
// Pictures are stored as bytes. Graphs stored by older programs hold the
// picture as text, one character per byte in the Windows-1252 code page;
// the readers take both forms.
#include "writeproblem.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>

namespace vty::resultstrings {

inline constexpr char kGraphEnd[] = "<GraphEnd>";

// ---- the picture ----------------------------------------------------------

// The chart as the bytes of a JPEG file of the highest quality, encoded in
// memory; NoPicture when the image is empty or no JPEG encoder is there.
Written<QByteArray> writeGraphString(const QImage& chart);
// The picture bytes of a stored value: bytes as they are, text of the older
// form turned back into bytes. Nothing for a Null value or a text with a
// character that no byte stands for.
std::optional<QByteArray> graphBytes(const QVariant& stored);
// The older text form of picture bytes (one Windows-1252 character per byte).
QString legacyGraphText(const QByteArray& bytes);
// Decodes picture bytes in memory; a null image when they are no picture. A
// picture too large to decode whole is decoded scaled down, as show cards
// are (scaleddecoding.h).
QImage decodeGraphPicture(const QByteArray& bytes);

// ---- the layout -----------------------------------------------------------

struct GraphLayout {
    QString title;
    int width = 0;       // twips
    int height = 0;      // twips
    QString explanation; // empty: the chart had no explanation
};

// Refuses a title with a double quote and an explanation with a ";", which
// readers would cut.
Written<QString> writeGraphLayoutString(const GraphLayout& layout);

struct GraphLayoutRead {
    bool titleFound = false; // false: no closing quote after the title; nothing else is read
    QString title;
    std::optional<int> width;  // nothing when the field is missing or no number
    std::optional<int> height;
    QString explanation;       // empty when there is none
};
// Title: from the second character to the next double quote. Then the
// separators behind the title, the width and the height; the explanation
// stands between the quotes after the third and before the fourth ";".
// Width and height are read as whole numbers or with a fraction after "."
// or ",", and rounded.
GraphLayoutRead readGraphLayoutString(const QString& text);

// ---- the join for the print component ------------------------------------

// Refuses picture bytes that hold the marker (the join could not be split).
Written<QByteArray> graphRawString(const QByteArray& picture, const QString& layout);
struct GraphRaw {
    QByteArray picture;
    QString layout;
};
// Split at the first "<GraphEnd>"; nothing (a failed chart) without it.
std::optional<GraphRaw> splitGraphRawString(const QByteArray& raw);
// The same for a raw string of the older text form.
std::optional<GraphRaw> splitGraphRawString(const QString& legacyRaw);

} // namespace vty::resultstrings
