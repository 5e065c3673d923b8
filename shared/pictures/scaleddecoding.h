#pragma once
// Pictures are decoded within Qt's decoding limit: a picture too large to
// decode whole (past half of the limit, 4096 x 4096 pixels with Qt's default
// of 128 MB) is decoded scaled down to that size and keeps its natural size
// (pixels over resolution), so that it prints as large as the file says. A
// picture within the limit is decoded whole. Show cards, stored graphs and
// report logos are all read this way.
#include <QImage>
#include <QSize>

class QImageReader;

namespace vty::pictures {

// The most pixels a picture is decoded with; -1 when Qt sets no limit.
qint64 largestDecodedPixels();

// The size to decode a picture of ‹size› with: itself, or the largest size
// of its proportions that keeps within largestDecodedPixels().
QSize decodedSize(const QSize& size);

// Reads the picture of ‹reader› (its device or file and format already set)
// as described above; a null image when it is no picture (the reader's
// error says why).
QImage readScaled(QImageReader& reader);

} // namespace vty::pictures
