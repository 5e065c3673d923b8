/*
 * Works out how wide texts and how tall lines print. GetTextWidth and GetFittingLength pass the
 * question to a TextMeasurer; FontTextMeasurer answers it by adding up character advances from one
 * table per font, filled as characters turn up. The fonts measured here all come from printFont.
 * Const calls write the tables and the memory of the last font without a lock, so calls on one
 * measurer, the shared default included, must not overlap.
 */
#include "textmeasurer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <vector>

namespace vty::printctl {

QString printFontFamily(const QString& name)
{
    // Keys must be lower case, because the look-up lowers the name first: " Courier " becomes
    // "courier" and gives Liberation Mono.
    static const QHash<QString, QString> families = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
    };
    const QString key = name.trimmed().toLower();
    if (key.isEmpty())
        return QStringLiteral("Liberation Sans");
    // A name without an entry keeps its own spelling and loses only the blanks around it.
    return families.value(key, name.trimmed());
}

QFont printFont(const QString& name, double pointSize, bool bold, bool italic, bool underline, bool strikeOut)
{
    QFont font(printFontFamily(name));
    // A size of 0 or less is not passed on, as Qt rejects it; the font then keeps its default
    // size.
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    // With kerning on, a text's width would depend on neighbouring characters and no longer equal
    // the sum of advances that FontTextMeasurer adds up.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Relies on a longer prefix never being narrower. With 10 characters of which 6 fit, it tries 1,
// 2, 4 and 8, then 6 and 7 between 4 and 8, and returns 6.
qsizetype TextMeasurer::fittingLength(QStringView text, const MeasureFont& font, float width, float factor) const
{
    const auto fits = [&](qsizetype length) {
        // Rounded to float before comparing, as GetTextWidth rounds, so a text whose reported
        // width equals the limit still fits.
        return static_cast<float>(factor * textWidth(text.left(length), font)) <= width;
    };
    // The prefixes measured double in length until one does not fit, then
    // the search closes in between: the cost follows the fitting part, not
    // the whole text.
    qsizetype low = 0;
    qsizetype high = std::min<qsizetype>(1, text.size());
    while (fits(high)) {
        if (high == text.size())
            return high;
        low = high;
        high = std::min(text.size(), 2 * high);
    }
    while (low + 1 < high) { // fits(low) or low == 0; !fits(high)
        const qsizetype mid = low + (high - low) / 2;
        (fits(mid) ? low : high) = mid;
    }
    return low;
}

// Fonts are measured at this many times their size and the advances scaled
// back, so that the font engine's whole-pixel sizes do not bend the widths.
constexpr double kMeasureScale = 64;

// The advances of one font, measured on first use. Characters of the basic plane index a flat
// table where -1 means not measured yet; this takes 512 KB per font but spares a hash look-up per
// character. Surrogate pairs go into the hash.
struct FontTextMeasurer::Metrics {
    explicit Metrics(const QFont& font, const QPaintDevice* device) : metrics(font, device), basic(0x10000, -1.0) {}

    // Returns the advance of the character at i. For a surrogate pair it moves i on to the second
    // half, so the caller's own ++i steps past the whole pair.
    double advance(QStringView text, qsizetype& i)
    {
        const QChar c = text[i];
        if (c.unicode() < 0x20)
            return 0; // line breaks and tabs take no room
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
            auto found = supplementary.constFind(code);
            // i already stands on the low surrogate here, hence the i - 1 to fetch both halves.
            if (found == supplementary.cend())
                found = supplementary.insert(code, metrics.horizontalAdvance(text.mid(i - 1, 2).toString())
                                                           / kMeasureScale);
            return *found;
        }
        double& cached = basic[c.unicode()];
        if (cached < 0)
            cached = metrics.horizontalAdvance(c) / kMeasureScale;
        return cached;
    }

    QFontMetricsF metrics;
    std::vector<double> basic;
    QHash<char32_t, double> supplementary;
};

namespace {

// A one-pixel image that exists only to give the font metrics a resolution independent of the
// screen: 96 / 0.0254 rounds to 3780 dots per metre.
const QPaintDevice* measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kMeasureDotsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// The name is lowered, so "Arial" and "ARIAL" share one table.
std::size_t fontKey(const MeasureFont& font)
{
    return qHashMulti(0, font.name.toLower(), font.pointSize, font.bold, font.italic);
}

} // namespace

// Constructor and destructor are defined here because unique_ptr needs the complete Metrics to
// destroy it, and the header only declares that type.
FontTextMeasurer::FontTextMeasurer() = default;
FontTextMeasurer::~FontTextMeasurer() = default;

FontTextMeasurer::Metrics& FontTextMeasurer::metricsFor(const MeasureFont& font) const
{
    if (m_lastMetrics && font == m_lastFont)
        return *m_lastMetrics;
    // The tables live behind unique_ptr and are not erased, so m_lastMetrics stays valid when the
    // map grows.
    std::unique_ptr<Metrics>& slot = m_fonts[fontKey(font)];
    if (!slot)
        slot = std::make_unique<Metrics>(
            printFont(font.name, font.pointSize * kMeasureScale, font.bold, font.italic), measuringDevice());
    m_lastFont = font;
    m_lastMetrics = slot.get();
    return *slot;
}

// Line breaks add nothing, so a text of several lines gives the sum of its lines, not the widest
// one.
double FontTextMeasurer::textWidth(QStringView text, const MeasureFont& font) const
{
    Metrics& metrics = metricsFor(font);
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        width += metrics.advance(text, i);
    return width;
}

qsizetype FontTextMeasurer::fittingLength(QStringView text, const MeasureFont& font, float width,
                                          float factor) const
{
    // Adds the characters up to the first one that no longer fits, so the
    // cost follows the fitting part, not the whole text.
    Metrics& metrics = metricsFor(font);
    double sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Kept before advance moves i, so a surrogate pair that does not fit is left out whole.
        const qsizetype start = i;
        sum += metrics.advance(text, i);
        if (static_cast<float>(factor * sum) > width)
            return start;
    }
    return text.size();
}

const TextMeasurer& defaultTextMeasurer()
{
    static const FontTextMeasurer measurer;
    return measurer;
}

LineMetrics lineMetricsMm(const MeasureFont& font)
{
    // Measured at a large pixel size and scaled to the font's size, so that
    // whole-pixel rounding bends nothing.
    constexpr double kPixels = 1000;
    // The 10 points are replaced at once by the pixel size, which makes the result independent of
    // any device's resolution.
    QFont sized = printFont(font.name, 10, font.bold, font.italic);
    sized.setPixelSize(static_cast<int>(kPixels));
    const QFontMetricsF metrics(sized);
    // The size in mm, a point being 1/72 inch: 10 points give about 3.53 mm. An ascent and descent
    // of 1100 pixels together would then make a height of about 3.88 mm.
    const double em = static_cast<double>(font.pointSize) * 25.4 / 72;
    const double height = (metrics.ascent() + metrics.descent()) / kPixels * em;
    // A negative leading counts as none, so the pitch is never below the height.
    const double leading = std::max(metrics.leading(), 0.0) / kPixels * em;
    return {static_cast<float>(height), static_cast<float>(height + leading)};
}

double GetTextWidth(const TextMeasurer& measurer, QStringView text, const MeasureFont& font, float factor)
{
    return static_cast<float>(factor * measurer.textWidth(text, font));
}

qsizetype GetFittingLength(const TextMeasurer& measurer, QStringView text, const MeasureFont& font, float width,
                           float factor)
{
    // An empty text is answered here and does not reach the measurer.
    if (text.isEmpty())
        return 0;
    return measurer.fittingLength(text, font, width, factor);
}

} // namespace vty::printctl
