/*
 * Converts a chart picture and its layout to and from the strings they are stored as. The picture
 * is JPEG bytes, the layout is text such as "T";100;50;"E"; and a raw string joins the two with
 * the kGraphEnd marker between them. The layout and raw writers refuse input that the readers
 * would cut in the wrong place. Pictures may also arrive as text with one character for each byte,
 * which is turned back into bytes first.
 */
#include "graphstring.h"

#include "numberfield.h"
#include "scaleddecoding.h"

#include <QBuffer>
#include <QImageWriter>
#include <array>

namespace vty::resultstrings {

namespace {

constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kSemicolon = QLatin1Char(';');
constexpr qsizetype kGraphEndLength = sizeof(kGraphEnd) - 1;

// The characters of the Windows-1252 code page for the bytes 0x80..0x9F.
// The five bytes the code page leaves undefined keep their own code, as
// Windows converts them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The table is searched first, so U+20AC, at index 0, gives 0x80. U+0080 is not in the table and
// falls through to 0x80 as well, so two characters can share a byte.
std::optional<char> byteOfCp1252(char16_t c)
{
    for (size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == c)
            return static_cast<char>(0x80 + i);
    // Everything else below 0x100 is the byte itself (texts converted as
    // Latin-1 keep 0x80..0x9F as they are).
    if (c < 0x100)
        return static_cast<char>(c);
    return std::nullopt;
}

// One character without a byte rejects the whole text, because dropping or replacing it would
// damage the picture. Empty text gives empty bytes, not nullopt.
std::optional<QByteArray> bytesOfLegacyText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const auto byte = byteOfCp1252(c.unicode());
        if (!byte)
            return std::nullopt;
        bytes.append(*byte);
    }
    return bytes;
}

template <typename T>
Written<T> refused(WriteProblem problem)
{
    Written<T> result;
    result.problem = problem;
    return result;
}

// Both positions are those of separators, and neither separator is part of the result: 3 and 7
// give the three characters at 4 to 6.
QString fieldBetween(const QString& text, qsizetype afterSeparator, qsizetype separator)
{
    if (afterSeparator < 0 || separator < 0 || separator <= afterSeparator)
        return {};
    return text.mid(afterSeparator + 1, separator - afterSeparator - 1);
}

} // namespace

Written<QByteArray> writeGraphString(const QImage& chart)
{
    if (chart.isNull())
        return refused<QByteArray>(WriteProblem::NoPicture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    if (!writer.write(chart) || bytes.isEmpty())
        return refused<QByteArray>(WriteProblem::NoPicture);
    return {bytes};
}

std::optional<QByteArray> graphBytes(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    switch (stored.typeId()) {
    case QMetaType::QByteArray: return stored.toByteArray();
    case QMetaType::QString: return bytesOfLegacyText(stored.toString());
    default: return std::nullopt;
    }
}

// Inverse of bytesOfLegacyText: each byte becomes one character, and the result converts back to
// the same bytes.
QString legacyGraphText(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        text.append(QChar(u >= 0x80 && u <= 0x9F ? kCp1252High[u - 0x80] : char16_t(u)));
    }
    return text;
}

QImage decodeGraphPicture(const QByteArray& bytes) { return pictures::decodeScaled(bytes); }

Written<QString> writeGraphLayoutString(const GraphLayout& layout)
{
    // The reader ends the title at the next quote. A semicolon in the title is harmless, as the
    // search for separators starts after that quote.
    if (layout.title.contains(kQuote))
        return refused<QString>(WriteProblem::QuoteInTitle);
    if (layout.explanation.contains(kSemicolon))
        return refused<QString>(WriteProblem::SemicolonInExplanation);
    QString out;
    out += kQuote + layout.title + kQuote + kSemicolon;
    out += QString::number(layout.width) + kSemicolon;
    out += QString::number(layout.height) + kSemicolon;
    out += kQuote + layout.explanation + kQuote + kSemicolon;
    // Reading the result back catches what the two checks above do not, such as a size that
    // toWholeTwips does not return unchanged.
    const GraphLayoutRead back = readGraphLayoutString(out);
    if (!back.titleFound || back.title != layout.title || back.explanation != layout.explanation
        || back.width != layout.width || back.height != layout.height)
        return refused<QString>(WriteProblem::NotReadable);
    return {out};
}

GraphLayoutRead readGraphLayoutString(const QString& text)
{
    GraphLayoutRead read;
    const qsizetype titleEnd = text.indexOf(kQuote, 1);
    if (titleEnd < 0)
        return read;
    read.titleFound = true;
    read.title = text.mid(1, titleEnd - 1);
    // Four searches for ";", each one character after the previous result;
    // a failed search starts the next one at the beginning of the text.
    std::array<qsizetype, 4> found{};
    qsizetype from = titleEnd + 1;
    for (qsizetype& result : found) {
        result = text.indexOf(kSemicolon, from);
        from = result < 0 ? 0 : result + 1;
    }
    const auto [afterTitle, afterWidth, afterHeight, afterExplanation] = found;
    if (afterTitle >= 0 && afterWidth > afterTitle)
        read.width = toWholeTwips(fieldBetween(text, afterTitle, afterWidth));
    if (afterWidth >= 0 && afterHeight > afterWidth)
        read.height = toWholeTwips(fieldBetween(text, afterWidth, afterHeight));
    if (afterHeight >= 0 && afterExplanation >= 0) {
        // Between the two semicolons lie afterExplanation - afterHeight - 1 characters, two of
        // them the quotes. For "T";100;50;"E"; the semicolons are at 3, 7, 10 and 14, so the
        // length is 1 and the explanation starts at 12.
        const qsizetype length = afterExplanation - afterHeight - 3;
        if (length > 0)
            read.explanation = text.mid(afterHeight + 2, length);
    }
    return read;
}

Written<QByteArray> graphRawString(const QByteArray& picture, const QString& layout)
{
    // splitGraphRawString cuts at the first marker, so one inside the picture would end it early;
    // one inside the layout does no harm.
    if (picture.contains(kGraphEnd))
        return refused<QByteArray>(WriteProblem::MarkerInPicture);
    return {picture + QByteArray(kGraphEnd) + layout.toUtf8()};
}

std::optional<GraphRaw> splitGraphRawString(const QByteArray& raw)
{
    const qsizetype marker = raw.indexOf(kGraphEnd);
    if (marker < 0)
        return std::nullopt;
    return GraphRaw{raw.left(marker), QString::fromUtf8(raw.mid(marker + kGraphEndLength))};
}

// Here the layout is already text and is taken as it stands, while the picture has to go back to
// bytes; a picture character with no byte form fails the whole split.
std::optional<GraphRaw> splitGraphRawString(const QString& legacyRaw)
{
    const qsizetype marker = legacyRaw.indexOf(QLatin1String(kGraphEnd));
    if (marker < 0)
        return std::nullopt;
    const auto picture = bytesOfLegacyText(legacyRaw.left(marker));
    if (!picture)
        return std::nullopt;
    return GraphRaw{*picture, legacyRaw.mid(marker + kGraphEndLength)};
}

} // namespace vty::resultstrings
