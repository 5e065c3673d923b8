#include "scaleddecoding.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace vty::pictures {

namespace {

// A reader of the bytes that tells their format by their content.
class BytesReader {
public:
    explicit BytesReader(const QByteArray& bytes)
    {
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        m_reader.setDecideFormatFromContent(true);
    }
    QImageReader& reader() { return m_reader; }

private:
    QBuffer m_buffer;
    QImageReader m_reader;
};

// A picture decoded smaller keeps its natural size: its resolution shrinks
// with its pixels. Qt's PNG reader does so itself; the others keep the
// file's resolution on a scaled picture.
void keepNaturalSize(QImage& image, const QSize& fileSize, const QByteArray& format)
{
    if (image.isNull() || image.size() == fileSize || fileSize.isEmpty() || format == "png")
        return;
    image.setDotsPerMeterX(std::max(1, int(std::lround(double(image.dotsPerMeterX()) * image.width() / fileSize.width()))));
    image.setDotsPerMeterY(std::max(1, int(std::lround(double(image.dotsPerMeterY()) * image.height() / fileSize.height()))));
}

} // namespace

// Half of what the limit lets a decoder allocate at 32 bits a pixel: with
// the default of 128 MB, 4096 x 4096 (more than a printed page's text column
// holds at 600 dpi, and more than a screen shows).
qint64 largestDecodedPixels()
{
    const qint64 limit = QImageReader::allocationLimit();
    return limit > 0 ? limit * 1024 * 1024 / 4 / 2 : -1;
}

QSize decodedSize(const QSize& size)
{
    const qint64 largest = largestDecodedPixels();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (largest < 0 || size.isEmpty() || pixels <= largest)
        return size;
    const double factor = std::sqrt(double(largest) / double(pixels));
    return {std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor))};
}

QByteArray pictureFormat(const QByteArray& bytes) { return BytesReader(bytes).reader().format(); }

QImage decodeScaled(const QByteArray& bytes)
{
    BytesReader bytesReader(bytes);
    QImageReader& reader = bytesReader.reader();
    const QByteArray format = reader.format();
    const QSize fileSize = reader.size();
    if (const QSize size = decodedSize(fileSize); size != fileSize)
        reader.setScaledSize(size);
    QImage image = reader.read();
    keepNaturalSize(image, fileSize, format);
    return image;
}

} // namespace vty::pictures
