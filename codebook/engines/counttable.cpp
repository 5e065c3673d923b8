#include "counttable.h"

#include "numbertext.h"

namespace vty::engines {

const QString kRowLimitMessage = QStringLiteral("25000 Zeilen erreicht, Abbruch");
const QString kWeightWarning = QStringLiteral("Warnung: unbekannte Anzahl fehlender Werte in Gewichtungsvariable.");

bool CaseCounter::usable(std::optional<double> weight)
{
    if (weight && !isUsableWeight(*weight)) {
        ++m_unusable;
        return false;
    }
    return true;
}

void CaseCounter::addTo(Sum& sum, std::optional<double> weight)
{
    if (!weight)
        return;
    sum.total += *weight;
    sum.counted = true;
}

CaseCounter::Sum* CaseCounter::entry(const Value& value)
{
    std::size_t index = m_sums.size();
    bool added = false;
    switch (value.kind()) {
    case Value::Kind::Number: {
        const auto [it, inserted] = m_numbers.try_emplace(value.numberValue(), index);
        index = it->second;
        added = inserted;
        break;
    }
    case Value::Kind::Text: {
        const QString key = value.textValue().toCaseFolded();
        const auto it = m_texts.constFind(key);
        if (it != m_texts.constEnd()) {
            index = *it;
        } else {
            m_texts.insert(key, index);
            added = true;
        }
        break;
    }
    case Value::Kind::Null:
        if (m_null) {
            index = *m_null;
        } else {
            m_null = index;
            added = true;
        }
        break;
    }
    if (added) {
        m_values.push_back(value);
        m_sums.emplace_back();
    }
    return &m_sums[index];
}

void CaseCounter::addNumber(double x, std::optional<double> weight)
{
    if (isSystemMissingNumber(x)) {
        addNull(weight);
        return;
    }
    if (!isUsableNumber(x)) {
        ++m_unusable;
        return;
    }
    if (!usable(weight))
        return;
    // Most cases meet a value already known: find it without building a Value.
    if (const auto it = m_numbers.find(x); it != m_numbers.end()) {
        addTo(m_sums[it->second], weight);
        return;
    }
    addTo(*entry(Value::number(x)), weight);
}

void CaseCounter::addNull(std::optional<double> weight)
{
    if (usable(weight))
        addTo(*entry(Value::null()), weight);
}

void CaseCounter::addText(const QString& text, std::optional<double> weight)
{
    if (usable(weight))
        addTo(*entry(Value::text(text)), weight);
}

void CaseCounter::add(const Value& value, std::optional<double> weight)
{
    switch (value.kind()) {
    case Value::Kind::Number:
        addNumber(value.numberValue(), weight);
        break;
    case Value::Kind::Text:
        addText(value.textValue(), weight);
        break;
    case Value::Kind::Null:
        addNull(weight);
        break;
    }
}

std::vector<CountRecord> CaseCounter::records() const
{
    std::vector<CountRecord> out;
    out.reserve(m_values.size());
    for (std::size_t i = 0; i < m_values.size(); ++i)
        out.push_back({m_values[i], m_sums[i].counted ? std::optional<double>(m_sums[i].total) : std::nullopt});
    return out;
}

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

} // namespace vty::engines
