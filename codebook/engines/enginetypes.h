// Plain types shared by the analysis engines: field values as the count and
// case queries deliver them, missing marks, status and messages, and the
// services they are handed (text lookup, abort test; text measuring only
// where a grid is laid out).
#pragma once

#include <QString>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace vty::engines {

// Looks a German text up in the text table (identity when none is given).
using TextLookup = std::function<QString(const QString&)>;
// Returns true once the user has cancelled the analysis.
using AbortCheck = std::function<bool()>;
// Width of a text in pixels in the analysis window's font.
using TextMeasure = std::function<double(const QString&)>;

QString lookUp(const TextLookup& getText, const QString& german);
bool aborted(const AbortCheck& abort);

// How the layout steps turn a text into a column width: the text's width in
// pixels in the analysis window's font (a rough 7 px per character when no
// measure is given) in twips of the screen.
struct TextMetrics {
    TextMeasure measure;

    // px × twips per pixel × 1.2 + addend, rounded to whole twips (halves to even).
    int twips(const QString& text, double addend) const;
};

// One field value: Null (system-missing), a number or a text.
// The data's own system-missing number, the most negative double, and NaN
// are stored as Null: every engine treats them exactly like an empty field.
class Value {
public:
    enum class Kind { Null, Number, Text };

    Value() = default;
    static Value null() { return {}; }
    static Value number(double x);
    static Value text(const QString& s);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isText() const { return m_kind == Kind::Text; }
    double numberValue() const { return m_number; }
    const QString& textValue() const { return m_text; }
    // The value as a number: a number, or a text that reads as one
    // (either "." or "," as decimal mark). Null and other texts give none.
    std::optional<double> numeric() const;

    bool operator==(const Value& other) const;

private:
    Kind m_kind = Kind::Null;
    double m_number = 0.0;
    QString m_text;
};

// True for the data's system-missing number (−1.7976931348623157E308 or below)
// and for NaN.
inline bool isSystemMissingNumber(double x) { return x != x || x <= -std::numeric_limits<double>::max(); }

// Missing mark of a row or column as the table shows it: "X", a blank left
// by a hand toggle, or none.
enum class Mark { None, Missing, Cleared };
// What the variable's definition says of a value, whatever the shown mark:
// valid, one of its user-missing values, or the system-missing value (Null).
enum class MissingKind { None, User, System };
QString markText(Mark mark);
Mark markFromText(const QString& text);

// Value labels of one variable (rows of tkey_Value): a Null code is the
// empty code, the label of the system-missing value.
struct ValueLabel {
    Value code;
    std::optional<QString> label;
};

// A label table looked up by value.
class LabelMap {
public:
    explicit LabelMap(const std::vector<ValueLabel>& labels);
    // The label record for v: the empty code for Null, the record whose code
    // equals the number for a number or a text that reads as one. nullopt
    // when none exists (always for a text that is no number); an empty text
    // when the record has no label text.
    std::optional<QString> find(const Value& v) const;

private:
    std::vector<std::pair<double, QString>> m_byNumber; // sorted
    std::optional<QString> m_emptyCode;
};

enum class EngineStatus {
    Complete,  // the table is finished
    Empty,     // nothing to show (no count records)
    RowLimit,  // stopped at 25,000 rows
    Aborted,   // the user cancelled; the caller empties its query cache key
    Failed     // an input could not be read; see the messages
};

// A message for the user, shown by the window in a message box.
struct EngineMessage {
    QString title; // empty: the program's title
    QString text;
};

// Told once per run when cases were left out because a weight is NaN or
// infinite or a value is infinite: such a case has no place in any count.
extern const QString kUnusableCasesMessage;
// A weight a case can be counted with, and a number that can be described.
inline bool isUsableWeight(double w) { return std::isfinite(w); }
inline bool isUsableNumber(double x) { return !std::isinf(x); }

} // namespace vty::engines
