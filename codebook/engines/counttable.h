// What the frequency and comparison tables share: the records of a count
// query, the ordering of value rows, and the display text of a value.
#pragma once

#include "enginetypes.h"

#include <QLocale>
#include <QString>

#include <optional>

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

constexpr int kMaxValueRows = 25000;
extern const QString kRowLimitMessage;   // "25000 Zeilen erreicht, Abbruch"
extern const QString kWeightWarning;     // "Warnung: unbekannte Anzahl fehlender Werte in Gewichtungsvariable."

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

// Column width in twips of a measured text: px × twips per pixel × 1.2 + addend,
// rounded to whole twips.
int measuredTwips(const TextMeasure& measure, double twipsPerPixel, const QString& text, double addend);

} // namespace vty::engines
