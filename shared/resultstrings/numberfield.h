#pragma once
// Numbers inside the stored result strings, and the fields they stand in.
#include <QString>
#include <optional>

namespace vty::resultstrings {

// Run-time error numbers a reader reports for a field it cannot take.
namespace readerror {
inline constexpr int MissingField = 5;  // a field's closing ";" is missing
inline constexpr int Overflow = 6;      // a number outside -32768..32767
inline constexpr int NotANumber = 13;   // a field that is no whole number
inline constexpr int BadCount = 380;    // a negative count
} // namespace readerror

// A whole number field converted to 16 bits: blanks around it are allowed,
// a sign, then digits only. The error number when it cannot be taken.
struct Int16Field {
    int value = 0;
    int error = 0; // 0, readerror::NotANumber or readerror::Overflow
};
Int16Field toInt16(const QString& field);

// A size written by any writer of the graph layout: a whole number, or a
// number with a fraction after "." or "," (older writers used the
// regional settings' separator), rounded to whole twips.
std::optional<int> toWholeTwips(const QString& field);

// Whether a number fits the 16-bit fields of the table strings.
inline bool fitsInt16(long long v) { return v >= -32768 && v <= 32767; }

} // namespace vty::resultstrings
