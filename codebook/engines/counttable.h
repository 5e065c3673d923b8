// What the frequency and comparison tables share: the records of a count
// query (or of a CaseCounter), the ordering of value rows, and the display
// text of a value.
#pragma once

#include "enginetypes.h"
#include "flatindex.h"
#include "groupkeys.h"

#include <bit>

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vty::engines {

// One record of a count query: a distinct value and the number of its cases
// or the sum of their weights (Null when every weight of the value is Null).
struct CountRecord {
    Value value;
    std::optional<double> count;
};

// A hand-set or previous missing mark of a value row (recalculation mode).
struct ValueMark {
    Value value;
    Mark mark = Mark::None;
};

// Numbers the distinct values of a column as they come: numbers by value,
// texts without regard to case (as the database groups them; the first
// spelling met is kept), and every empty field (Null, NaN, the data's
// system-missing number) one value.
class ValueIndex {
public:
    // The value's number, adding it when it is new.
    std::size_t indexOf(const Value& value);
    // The number of a number met before (cheap: builds no Value).
    std::optional<std::size_t> findNumber(double x) const
    {
        if (isSmall(x)) {
            const auto slot = static_cast<std::size_t>(static_cast<int>(x) - kSmallLowest);
            if (slot >= m_small.size() || m_small[slot] == 0)
                return std::nullopt;
            return m_small[slot] - 1;
        }
        if (const auto index = m_numbers.find(keyOf(x)))
            return *index;
        return std::nullopt;
    }
    // indexOf(Value::number(x)) without building a Value (NaN and the
    // system-missing number: the empty field).
    std::size_t indexOfNumber(double x)
    {
        if (!isSystemMissingNumber(x))
            if (const auto known = findNumber(x))
                return *known;
        return indexOfNewNumber(x);
    }
    std::size_t size() const { return m_values.size(); }
    const Value& at(std::size_t index) const { return m_values[index]; }

private:
    // Small whole numbers (the usual codes) are found by position.
    static constexpr int kSmallLowest = -1024;
    static constexpr int kSmallCount = 1 << 16;
    static bool isSmall(double x) { return x >= kSmallLowest && x < kSmallLowest + kSmallCount && x == static_cast<int>(x); }
    std::vector<Value> m_values;
    std::vector<std::uint32_t> m_small; // index + 1 of each small whole number, 0: not met
    static std::uint64_t keyOf(double x) { return std::bit_cast<std::uint64_t>(x == 0.0 ? 0.0 : x); } // -0 and 0 are one number
    std::size_t indexOfNewNumber(double x);
    FlatIndex m_numbers;
    GroupKeys m_keys; // texts and the empty field
};

// Counts cases into count records as they are read from the case query:
// one record per distinct value with the sum of its weights, as the count
// query would return them. Numbers are told apart by value, texts without
// regard to case (as the database groups them; the first spelling met is
// kept), and every empty field (Null, NaN, the data's system-missing
// number) is one value. A weight that is empty adds nothing; a value whose
// weights are all empty gets a record without a count. A case whose weight
// is NaN or infinite, or whose value is infinite, is left out and counted
// as unusable.
class CaseCounter {
public:
    void addNumber(double x, std::optional<double> weight);
    void addNull(std::optional<double> weight);
    void addText(const QString& text, std::optional<double> weight);
    void add(const Value& value, std::optional<double> weight);

    std::size_t unusable() const { return m_unusable; }
    // One record per value, in the order the values first came.
    std::vector<CountRecord> records() const;

    // A weight sum that knows whether any weight was added at all.
    struct Sum {
        double total = 0.0;
        bool counted = false; // some weight was not empty
        void add(std::optional<double> weight)
        {
            if (!weight)
                return;
            total += *weight;
            counted = true;
        }
        std::optional<double> value() const { return counted ? std::optional<double>(total) : std::nullopt; }
    };

private:
    Sum* entry(const Value& value);
    bool usable(std::optional<double> weight);

    ValueIndex m_index;
    std::vector<Sum> m_sums;
    std::size_t m_unusable = 0;
};


constexpr int kMaxValueRows = 25000;
extern const QString kRowLimitMessage;   // "25000 Zeilen erreicht, Abbruch"
extern const QString kWeightWarning;     // "Warnung: unbekannte Anzahl fehlender Werte in Gewichtungsvariable."

// Steps the records of a count in their order and hands each usable one to
// ‹take›, which returns false to stop the steps. A record without a count
// (every weight of its value Null) is left out with the weight warning,
// given once for each run of such records; a count that is no usable
// weight, or a value that is no usable number, is left out and counted.
// Returns the records left out and counted.
template <typename Take>
std::size_t takeUsableRecords(const std::vector<CountRecord>& records, const TextLookup& getText,
                              std::vector<EngineMessage>& messages, Take&& take)
{
    bool warned = false;
    std::size_t unusable = 0;
    for (const CountRecord& rec : records) {
        if (!rec.count) {
            if (!warned)
                messages.push_back({QString(), lookUp(getText, kWeightWarning)});
            warned = true;
            continue;
        }
        warned = false;
        if (!isUsableWeight(*rec.count) || (rec.value.isNumber() && !isUsableNumber(rec.value.numberValue()))) {
            ++unusable;
            continue;
        }
        if (!take(rec))
            break;
    }
    return unusable;
}

// Ascending order of value rows: numbers (and texts that read as numbers)
// by value, Null placed as 0, then other texts by character codes.
struct ValueOrderKey {
    int rank = 0;
    double number = 0.0;
    QString text;
    static ValueOrderKey of(const Value& v);
    bool operator<(const ValueOrderKey& other) const;
};

// A key that tells distinct values apart (Null has its own key).
QString valueIdentity(const Value& v);

// The value as the value column shows it: empty for Null.
QString valueText(const Value& v, const QLocale& locale);

} // namespace vty::engines
