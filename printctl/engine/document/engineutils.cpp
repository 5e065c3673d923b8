/*
 * Helpers that report generation and the engine call on their own: sorting, recognising pictures,
 * reading numbers out of text, and polling for Escape. The picture code picks a header reader by
 * the leading signature and falls back to a search for JPEG data, taking a reader's result only if
 * it still names a format. The Escape part is the one with lasting state: an application-wide
 * event filter sets two flags, EscapePressed reads them and clears one, and ResetEscapeKey clears
 * both before long work.
 */
#include "engineutils.h"

#include "regularfile.h"
#include "runtimeerror.h"
#include "scaleddecoding.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

namespace vty::printctl {

// ------------------------------------------------------------------- sort

namespace {

bool lessThan(const SortValue& a, const SortValue& b)
{
    // The variant's index is 0 for a number and 1 for a text, so mixed pairs are settled here and
    // both std::get calls below meet the type they ask for.
    if (a.index() != b.index())
        return a.index() < b.index(); // numbers before texts
    if (const auto* number = std::get_if<double>(&a))
        return *number < std::get<double>(b);
    return std::get<QString>(a) < std::get<QString>(b);
}

} // namespace

void QuickSort(std::vector<SortRow>& table, qint32 first, qint32 last, qint32 keyColumn)
{
    // The range is clamped to the table, so an empty table gives last = -1 and returns at once. A
    // key column other than 0 counts as column 1.
    const qint32 size = static_cast<qint32>(table.size());
    first = std::max(first, 0);
    last = std::min(last, size - 1);
    if (first >= last)
        return;
    const std::size_t key = keyColumn == 0 ? 0 : 1;
    // The rows' order is worked out on their positions, then the rows move
    // once into it.
    std::vector<qint32> order(static_cast<std::size_t>(last - first + 1));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = first + static_cast<qint32>(i);
    // The comparison reads the table through positions, so no row may move until the sort has
    // ended. With first = 1 and keys 5, 2, 9 in rows 1 to 3, order goes from 1, 2, 3 to 2, 1, 3.
    std::sort(order.begin(), order.end(), [&table, key](qint32 a, qint32 b) {
        return lessThan(table[static_cast<std::size_t>(a)][key], table[static_cast<std::size_t>(b)][key]);
    });
    std::vector<SortRow> sorted;
    sorted.reserve(order.size());
    for (qint32 row : order)
        sorted.push_back(std::move(table[static_cast<std::size_t>(row)]));
    std::move(sorted.begin(), sorted.end(), table.begin() + first);
}

// --------------------------------------------------------- picture headers

namespace {

// Bounds-checked reads; a read past the end stops the reader.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool has(qsizetype position, qsizetype count = 1) const
    {
        return position >= 0 && count >= 0 && position + count <= m_bytes.size();
    }
    // Neither this nor the multi-byte reads below check the range: ask has() for all the bytes
    // first. The cast to quint8 keeps a byte such as 0xFF from being sign-extended where char is
    // signed.
    quint32 byte(qsizetype position) const { return static_cast<quint8>(m_bytes[position]); }
    quint32 bigEndian16(qsizetype p) const { return byte(p) << 8 | byte(p + 1); }
    quint32 littleEndian16(qsizetype p) const { return byte(p) | byte(p + 1) << 8; }
    quint32 bigEndian32(qsizetype p) const { return bigEndian16(p) << 16 | bigEndian16(p + 2); }
    quint32 littleEndian32(qsizetype p) const { return littleEndian16(p) | littleEndian16(p + 2) << 16; }
    bool startsWith(const char* signature, qsizetype length) const
    {
        return has(0, length) && std::equal(signature, signature + length, m_bytes.constData());
    }
    qsizetype size() const { return m_bytes.size(); }
    qsizetype find(const QByteArray& pattern) const { return m_bytes.indexOf(pattern); }

private:
    // Only a reference is held, so the bytes must outlive the reader.
    const QByteArray& m_bytes;
};

// A value above 0x7FFFFFFF would turn negative as a qint32; it is held at that limit instead.
qint32 clampedSize(quint32 value) { return static_cast<qint32>(std::min<quint32>(value, 0x7FFFFFFF)); }

PictureInfo readPng(const ByteReader& r)
{
    PictureInfo info;
    info.format = PictureInfo::Png;
    // Bytes that end here still count as a PNG, with size 0. The same holds for a short GIF or
    // BMP.
    if (!r.has(16, 8))
        return info;
    info.width = clampedSize(r.bigEndian32(16));
    info.height = clampedSize(r.bigEndian32(20));
    if (!r.has(24, 2))
        return info;
    const quint32 depth = r.byte(24);
    // The colour type gives the samples per pixel, which multiply the depth: type 6 at depth 8
    // gives 32. Type 3 is reported as 8 whatever its depth. An unlisted type sets Unknown, which
    // makes the caller drop the whole result.
    switch (r.byte(25)) {
    case 0: info.bitsPerPixel = static_cast<quint8>(depth); break;
    case 2: info.bitsPerPixel = static_cast<quint8>(depth * 3); break;
    case 3: info.bitsPerPixel = 8; break;
    case 4: info.bitsPerPixel = static_cast<quint8>(depth * 2); break;
    case 6: info.bitsPerPixel = static_cast<quint8>(depth * 4); break;
    default: info.format = PictureInfo::Unknown; break;
    }
    return info;
}

PictureInfo readGif(const ByteReader& r)
{
    PictureInfo info;
    info.format = PictureInfo::Gif;
    if (!r.has(6, 4))
        return info;
    info.width = static_cast<qint32>(r.littleEndian16(6));
    info.height = static_cast<qint32>(r.littleEndian16(8));
    // The low three bits hold the colour depth less one, so 7 means 8 bits per pixel.
    if (r.has(10))
        info.bitsPerPixel = static_cast<quint8>((r.byte(10) & 7) + 1);
    return info;
}

PictureInfo readBmp(const ByteReader& r)
{
    PictureInfo info;
    info.format = PictureInfo::Bmp;
    if (!r.has(18, 8))
        return info;
    // Height is negative for a bitmap stored top-down.
    info.width = std::abs(static_cast<qint32>(r.littleEndian32(18)));
    info.height = std::abs(static_cast<qint32>(r.littleEndian32(22)));
    if (r.has(28))
        info.bitsPerPixel = static_cast<quint8>(r.byte(28));
    return info;
}

// Walks from marker to marker until a start of frame gives the size. Unlike the other readers it
// reports Unknown when the bytes end first, so a partial JPEG yields nothing.
PictureInfo readJpeg(const ByteReader& r, qsizetype start)
{
    PictureInfo info;
    info.format = PictureInfo::Jpeg;
    qsizetype p = start + 2; // the byte after the start-of-image marker
    while (r.has(p)) {
        const quint32 b = r.byte(p);
        if (b == 0xFF) {
            ++p;
        } else if (b >= 0xC0 && b <= 0xC3) { // start of frame
            if (!r.has(p + 4, 5))
                break;
            info.height = static_cast<qint32>(r.bigEndian16(p + 4));
            info.width = static_cast<qint32>(r.bigEndian16(p + 6));
            // Eight bits are assumed for each component: three components give 24.
            info.bitsPerPixel = static_cast<quint8>(r.byte(p + 8) * 8);
            return info;
        } else {
            if (!r.has(p + 1, 2))
                break;
            // The segment length counts its own two bytes but not the marker byte, hence the 1. A
            // marker at 3 with length 16 leads to 20, the next 0xFF. The step is at least 1, so
            // the loop ends.
            p += static_cast<qsizetype>(r.bigEndian16(p + 1)) + 1;
        }
    }
    info.format = PictureInfo::Unknown;
    return info;
}

} // namespace

PictureInfo GetImageSize(const QByteArray& bytes)
{
    const ByteReader r(bytes);
    PictureInfo result;
    const auto take = [&result](const PictureInfo& info) {
        if (info.format != PictureInfo::Unknown)
            result = info;
    };
    if (r.startsWith("\x89PN", 3))
        take(readPng(r));
    if (r.startsWith("GIF", 3))
        take(readGif(r));
    if (r.startsWith("BM", 2))
        take(readBmp(r));
    // Also reached when a signature matched but its reader gave Unknown, as for a PNG with an
    // unlisted colour type.
    if (result.format == PictureInfo::Unknown) {
        const qsizetype start = r.find(QByteArray("\xFF\xD8\xFF", 3));
        if (start >= 0)
            take(readJpeg(r, start));
    }
    return result;
}

PictureInfo GetImageSize(const QString& fileName)
{
    // Any file may be named, also a database the process holds open.
    const std::optional<QByteArray> bytes = vty::files::readRegularFile(fileName);
    // A file that can't be read looks the same to the caller as unrecognised bytes.
    if (!bytes)
        return {};
    return GetImageSize(*bytes);
}

// ---------------------------------------------------------------- pictures

Picture PictureFromField(const QByteArray& bytes)
{
    QImage image = pictures::decodeScaled(bytes); // a very large picture scaled down
    if (image.isNull())
        throw ui::RuntimeError(481, QStringLiteral("Invalid picture"));
    return std::make_shared<const QImage>(std::move(image));
}

// Latin-1 maps characters up to U+00FF to the byte of the same value, so the text must hold no
// higher ones.
Picture PictureFromField(const QString& bytes) { return PictureFromField(bytes.toLatin1()); }

// ------------------------------------------------------------------ numbers

double LeadingNumber(QStringView text)
{
    // Finds the longest plain number at the start, then converts just that part: "  -12.5 mm"
    // gives -12.5. A comma or an exponent ends it, so "1,5" and "1e5" both give 1.
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toString().toDouble(&ok);
    // A lone sign, a lone point or an empty part doesn't convert and ends up here as 0.
    return ok ? value : 0;
}

bool isNumberText(QStringView text)
{
    // Static, so the pattern is compiled once. It is anchored at both ends: "12 mm" and an empty
    // text don't match. In "1.234,5" the point opens a group of three digits and the comma the
    // decimals.
    static const QRegularExpression number(QRegularExpression::anchoredPattern(
        QStringLiteral("\\s*[+-]?(\\d+(?:[.,]\\d{3})*(?:[.,]\\d*)?|[.,]\\d+)(?:[eE][+-]?\\d+)?\\s*")));
    return number.match(text).hasMatch();
}

// ------------------------------------------------------------------ Escape

namespace {

// Keeps two views of the key: down follows its present state, while pressed stays set after the
// release, so a short tap between two polls isn't lost.
class EscapeKeyMonitor : public QObject {
public:
    bool down = false;
    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat is left out so that a key still held after ResetEscapeKey doesn't count
            // as a new press.
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
                down = event->type() == QEvent::KeyPress;
                pressed = pressed || down;
            }
        }
        // The base class returns false, so the key event still reaches its receiver.
        return QObject::eventFilter(watched, event);
    }
};

// Creates the filter on first use, so presses before the first call go unseen. The application
// owns it; the QPointer turns null when the application deletes it, and a later application object
// gets a new one. Without an application the result is null.
EscapeKeyMonitor* escapeMonitor()
{
    static QPointer<EscapeKeyMonitor> monitor;
    if (!monitor && QCoreApplication::instance()) {
        monitor = new EscapeKeyMonitor;
        monitor->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(monitor);
    }
    return monitor;
}

} // namespace

bool EscapePressed()
{
    EscapeKeyMonitor* monitor = escapeMonitor();
    if (!monitor)
        return false;
    // A held key answers true at each poll, a tap only at the next one, since the latch is cleared
    // below. The flags change only while events are being delivered, so long work must let them
    // through between polls.
    const bool result = monitor->down || monitor->pressed;
    monitor->pressed = false;
    return result;
}

void ResetEscapeKey()
{
    if (EscapeKeyMonitor* monitor = escapeMonitor()) {
        monitor->pressed = false;
        monitor->down = false;
    }
}

} // namespace vty::printctl
