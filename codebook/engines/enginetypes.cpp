/*
 * Represents field values as empty, number or text, finds their labels, and wraps callbacks that
 * may be unset. A Value made from a number is normalised on creation, so later code can rely on
 * its kind. LabelMap goes through Value::numeric for both its codes and the values it looks up,
 * which lets a number and a text that reads as the same number reach one label record.
 */
#include "enginetypes.h"

#include "numbertext.h"
#include "twipunits.h"

#include <algorithm>
#include <cmath>

namespace vty::engines {

QString lookUp(const TextLookup& getText, const QString& german)
{
    return getText ? getText(german) : german;
}

bool aborted(const AbortCheck& abort)
{
    return abort && abort();
}

// This German text is also what lookUp hands to the text table, so rewording it changes the entry
// that is asked for.
const QString kUnusableCasesMessage =
    QStringLiteral("Fälle mit unbrauchbarem Gewicht oder Wert (unendlich oder keine Zahl) wurden nicht berücksichtigt.");

int TextMetrics::twips(const QString& text, double addend) const
{
    // Without a measure, ten characters count as 70 px. The factor 1.2 applies to the text only,
    // not to the addend.
    const double px = measure ? measure(text) : 7.0 * static_cast<double>(text.size());
    return static_cast<int>(roundHalfEven(ui::pixelsToTwips(px) * 1.2 + addend));
}

Value Value::number(double x)
{
    Value v;
    // Negative infinity passes this test too and becomes Null, while positive infinity stays a
    // number.
    if (isSystemMissingNumber(x))
        return v;
    v.m_kind = Kind::Number;
    v.m_number = x;
    return v;
}

Value Value::text(const QString& s)
{
    Value v;
    v.m_kind = Kind::Text;
    v.m_text = s;
    return v;
}

std::optional<double> Value::numeric() const
{
    switch (m_kind) {
    case Kind::Number:
        return m_number;
    case Kind::Text:
        return parseNumber(m_text);
    case Kind::Null:
        break;
    }
    return std::nullopt;
}

bool Value::operator==(const Value& other) const
{
    // Kinds must agree first, so the number 1 and the text "1" differ here although numeric()
    // reads both as 1. Two Nulls are equal.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Number:
        return m_number == other.m_number;
    case Kind::Text:
        return m_text == other.m_text;
    case Kind::Null:
        break;
    }
    return true;
}

QString markText(Mark mark)
{
    switch (mark) {
    case Mark::Missing:
        return QStringLiteral("X");
    case Mark::Cleared:
        return QStringLiteral(" ");
    case Mark::None:
        break;
    }
    return {};
}

Mark markFromText(const QString& text)
{
    if (text == QLatin1String("X"))
        return Mark::Missing;
    if (text == QLatin1String(" "))
        return Mark::Cleared;
    return Mark::None;
}

LabelMap::LabelMap(const std::vector<ValueLabel>& labels)
{
    for (const ValueLabel& l : labels) {
        const QString text = l.label.value_or(QString());
        const std::optional<double> n = l.code.numeric();
        // Null and empty text share one slot, where the first record wins. A text code that is no
        // number falls through both branches and is dropped.
        if (l.code.isNull() || (l.code.isText() && l.code.textValue().isEmpty())) {
            if (!m_emptyCode)
                m_emptyCode = text;
        } else if (n) {
            m_byNumber.emplace_back(*n, text);
        }
    }
    // Keep the first record of a code, as a find-first would.
    std::stable_sort(m_byNumber.begin(), m_byNumber.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::optional<QString> LabelMap::find(const Value& v) const
{
    if (v.isNull())
        return m_emptyCode;
    const std::optional<double> n = v.numeric();
    if (!n)
        return std::nullopt;
    // lower_bound lands on the first of several equal codes, which the stable sort left in record
    // order: with 1 labelled "yes" and then "no", "yes" is found.
    const auto it = std::lower_bound(m_byNumber.begin(), m_byNumber.end(), *n,
                                     [](const auto& e, double x) { return e.first < x; });
    if (it != m_byNumber.end() && it->first == *n)
        return it->second;
    return std::nullopt;
}

} // namespace vty::engines
