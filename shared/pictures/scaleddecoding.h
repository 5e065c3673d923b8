#pragma once
// Pictures are decoded within Qt's decoding limit: a picture too large to
// decode whole (past half of the limit, 4096 x 4096 pixels with Qt's default
// of 128 MB) is decoded scaled down to that size and keeps its natural size
// (pixels over resolution), so that it prints as large as the file says. A
// picture within the limit is decoded whole. Show cards, stored graphs,
// pictures from fields and report logos are all read this way, from bytes
// in memory: a picture file is read through the files' one home for
// reading a user's file (files::readRegularFile), never opened by a
// reader of its own, whose close would drop the locks SQLite holds on the
// file when it is a database of this process.
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vty::pictures {

// The most pixels a picture is decoded with; -1 when Qt sets no limit.
qint64 largestDecodedPixels();

// The size to decode a picture of ‹size› with: itself, or the largest size
// of its proportions that keeps within largestDecodedPixels().
QSize decodedSize(const QSize& size);

// The format of the picture the bytes hold, told by their content ("png",
// "jpeg", "gif", "bmp", ...); empty when they hold none Qt can read.
QByteArray pictureFormat(const QByteArray& bytes);

// The picture the bytes hold, its format told by their content, decoded as
// described above; a null image when they hold no picture.
QImage decodeScaled(const QByteArray& bytes);

} // namespace vty::pictures
