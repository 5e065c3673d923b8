#include "counttable.h"

#include "numbertext.h"

namespace vty::engines {

const QString kRowLimitMessage = QStringLiteral("25000 Zeilen erreicht, Abbruch");
const QString kWeightWarning = QStringLiteral("Warnung: unbekannte Anzahl fehlender Werte in Gewichtungsvariable.");

ValueOrderKey ValueOrderKey::of(const Value& v)
{
    ValueOrderKey k;
    if (v.isNull())
        return k;
    if (const std::optional<double> n = v.numeric()) {
        k.number = *n;
        return k;
    }
    k.rank = 1;
    k.text = v.textValue();
    return k;
}

bool ValueOrderKey::operator<(const ValueOrderKey& other) const
{
    if (rank != other.rank)
        return rank < other.rank;
    if (rank == 0)
        return number < other.number;
    return text < other.text;
}

QString valueIdentity(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Number:
        return u'#' + QString::number(v.numberValue(), 'g', 17);
    case Value::Kind::Text:
        return u'T' + v.textValue();
    case Value::Kind::Null:
        break;
    }
    return QStringLiteral("N");
}

QString valueText(const Value& v, const QLocale& locale)
{
    if (v.isNumber())
        return codeText(v.numberValue(), locale);
    if (v.isText())
        return v.textValue();
    return {};
}

int measuredTwips(const TextMeasure& measure, double twipsPerPixel, const QString& text, double addend)
{
    const double px = measure ? measure(text) : defaultTextWidth(text);
    return static_cast<int>(roundHalfEven(px * twipsPerPixel * 1.2 + addend));
}

} // namespace vty::engines
