/*
 * Sums case weights per distinct value and supplies the order, identity and text of value rows. A
 * case enters CaseCounter through an add method, which turns away unusable input, takes the
 * value's position from ValueIndex and adds the weight to the sum at the same position. Values and
 * sums therefore run in parallel until records() pairs them in the order of first meeting. The
 * functions for order, identity and text keep no state.
 */
#include "counttable.h"

#include "numbertext.h"

namespace vty::engines {

const QString kRowLimitMessage = QStringLiteral("25000 Zeilen erreicht, Abbruch");
const QString kWeightWarning = QStringLiteral("Warnung: unbekannte Anzahl fehlender Werte in Gewichtungsvariable.");

std::size_t ValueIndex::indexOf(const Value& value)
{
    // A new value gets this position. Each lookup below either returns a known index or stores
    // this one and goes on to the push_back, so stored indexes and positions in m_values agree.
    const std::size_t next = m_values.size();
    switch (value.kind()) {
    case Value::Kind::Number: {
        const double x = value.numberValue();
        if (isSystemMissingNumber(x))
            return indexOf(Value::null());
        if (isSmall(x)) {
            // Code 5 lies in slot 5 + 1024 = 1029. The slot holds the index plus 1, so the 0 left
            // by resize means not met.
            const auto index = static_cast<std::size_t>(static_cast<int>(x) - kSmallLowest);
            if (index >= m_small.size())
                m_small.resize(index + 1);
            std::uint32_t& slot = m_small[index];
            if (slot != 0)
                return slot - 1;
            slot = static_cast<std::uint32_t>(next + 1);
            break;
        }
        if (const std::uint32_t index = m_numbers.findOrAdd(keyOf(x), static_cast<std::uint32_t>(next)); index != next)
            return index;
        break;
    }
    case Value::Kind::Text:
    case Value::Kind::Null:
        if (const std::size_t known = m_keys.findOrAdd(value, next); known != next)
            return known;
        break;
    }
    m_values.push_back(value);
    return next;
}

std::size_t ValueIndex::indexOfNewNumber(double x)
{
    return isSystemMissingNumber(x) ? indexOf(Value::null()) : indexOf(Value::number(x));
}

bool CaseCounter::usable(std::optional<double> weight)
{
    if (weight && !isUsableWeight(*weight)) {
        ++m_unusable;
        return false;
    }
    return true;
}

CaseCounter::Sum* CaseCounter::entry(const Value& value)
{
    const std::size_t index = m_index.indexOf(value);
    // The index of a new value equals the number of sums so far, so one append keeps both lists
    // equally long. The returned pointer holds only until the next append.
    if (index == m_sums.size())
        m_sums.emplace_back();
    return &m_sums[index];
}

void CaseCounter::addNumber(double x, std::optional<double> weight)
{
    // This test comes first so that NaN counts as the empty field and not as an unusable number.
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
    if (const auto known = m_index.findNumber(x)) {
        m_sums[*known].add(weight);
        return;
    }
    entry(Value::number(x))->add(weight);
}

void CaseCounter::addNull(std::optional<double> weight)
{
    if (usable(weight))
        entry(Value::null())->add(weight);
}

void CaseCounter::addText(const QString& text, std::optional<double> weight)
{
    if (usable(weight))
        entry(Value::text(text))->add(weight);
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
    out.reserve(m_sums.size());
    for (std::size_t i = 0; i < m_sums.size(); ++i)
        out.push_back({m_index.at(i), m_sums[i].value()});
    return out;
}

ValueOrderKey ValueOrderKey::of(const Value& v)
{
    ValueOrderKey k;
    // Null keeps the default key, rank 0 and number 0, so it ties with the value 0 and a stable
    // sort leaves the two in their incoming order.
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
        // 17 significant digits tell any two different doubles apart. The prefix keeps the number
        // 5 and the text "5" distinct.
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
