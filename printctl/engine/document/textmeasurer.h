#pragma once
// Measuring text for pagination. Widths are pixels at a fixed 96 dots per
// inch in the font the text is printed in, so that pages never depend on the
// screen; the fonts are the bundled metric-compatible ones (Liberation Sans,
// Serif and Mono stand in for Arial, Times New Roman and Courier New).

#include <QFont>
#include <QString>
#include <QStringView>
#include <memory>
#include <unordered_map>

#include "twipunits.h"

namespace vty::printctl {

// Resolution at which pagination measures text.
inline constexpr int kMeasureDotsPerInch = 96;
// Twips per millimetre; a pixel at that resolution is ui::kTwipsPerPixel twips.
inline constexpr float kTwipsPerMm = 56.7f;
// Pixels as measured at that resolution and millimetres on the page.
inline constexpr float measurePixelsToMm(float pixels) { return pixels * ui::kTwipsPerPixel / kTwipsPerMm; }
inline constexpr float mmToMeasurePixels(float mm) { return mm * kTwipsPerMm / ui::kTwipsPerPixel; }

struct MeasureFont {
    QString name = QStringLiteral("Arial");
    float pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool operator==(const MeasureFont&) const = default;
};

// The font family that prints a font name of the documents.
QString printFontFamily(const QString& name);
// A font for printing and measuring: the family above, no kerning and no
// hinting, so that a text is as wide on paper as it was measured.
QFont printFont(const QString& name, double pointSize, bool bold = false, bool italic = false,
                bool underline = false, bool strikeOut = false);

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The width of a text in pixels at the measuring resolution.
    virtual double textWidth(QStringView text, const MeasureFont& font) const = 0;
    // The number of leading characters whose width times the factor is not
    // greater than the width (compared in single precision); 0 when not even
    // the first character fits. Measures prefixes of up to about twice the
    // fitting part, never the whole of a longer text.
    virtual qsizetype fittingLength(QStringView text, const MeasureFont& font, float width, float factor) const;
};

// The measurer of the printed fonts: a text is as wide as the sum of the
// advances of its characters (no kerning), each looked up once per font.
class FontTextMeasurer final : public TextMeasurer {
public:
    FontTextMeasurer();
    ~FontTextMeasurer() override;
    double textWidth(QStringView text, const MeasureFont& font) const override;
    qsizetype fittingLength(QStringView text, const MeasureFont& font, float width, float factor) const override;

private:
    struct Metrics;
    Metrics& metricsFor(const MeasureFont& font) const;
    mutable std::unordered_map<std::size_t, std::unique_ptr<Metrics>> m_fonts;
    // The font measured last, found again without its key: a text is
    // measured piece by piece, line by line, in one font.
    mutable MeasureFont m_lastFont;
    mutable Metrics* m_lastMetrics = nullptr;
};

// The measurer pagination uses unless told otherwise.
const TextMeasurer& defaultTextMeasurer();

// How a font sets the lines of a text of several lines, in mm: the height of
// a line (ascent and descent) and the room from the top of one line to the
// top of the next (the height and the font's leading). Fonts of the same
// family, style and size give the same values.
struct LineMetrics {
    float height = 0;
    float pitch = 0;
};
LineMetrics lineMetricsMm(const MeasureFont& font);

// The width of a text times a factor (1.0 when left out).
double GetTextWidth(const TextMeasurer& measurer, QStringView text, const MeasureFont& font, float factor = 1.0f);
// The number of leading characters that fit the width (factor 1.0 when left
// out); 0 for an empty text or when nothing fits.
qsizetype GetFittingLength(const TextMeasurer& measurer, QStringView text, const MeasureFont& font, float width,
                           float factor = 1.0f);

} // namespace vty::printctl
