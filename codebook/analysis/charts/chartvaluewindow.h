#pragma once
// The value window of a chart: a chart shows at most MaxItems entries along
// each dimension. When a result has more, it shows a run of consecutive
// entries that begins at the option StartItem, or, when that is 0, at the
// entry the user names in an input box.
#include "enginetypes.h"
#include "language.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace vty::analysis {

// The dimensions a value window is chosen for; each has its own question.
enum class WindowDimension { FrequencyValues, CrosstabRows, CrosstabColumns, ComparisonValues, ComparisonEntries };

// The question for the first entry shown: its prompt, title and default answer.
// Nothing comes back when the user cancels.
using StartValueQuestion =
    std::function<std::optional<QString>(const QString& prompt, const QString& title, const QString& defaultAnswer)>;

// The window of one dimension: the eligible entries first .. first + count - 1,
// counted from 1 among the eligible entries in grid order.
struct DimensionWindow {
    int eligible = 0; // n
    int first = 1;    // f
    int count = 0;    // k
    bool asked = false;
};

// The number at the start of a text as the forms run time reads it:
// blanks, tabs and line feeds are ignored wherever they stand; an optional
// sign, digits, a point as decimal separator and an optional exponent; the
// reading stops at the first other character. 0 when the text begins with
// no number.
double leadingNumber(QStringView text);

// The prompt of the question, e.g. "Es sind mehr als 20 Ausprägungen
// vorhanden.  Die Grafik wird maximal 20 Werte darstellen. Bitte geben Sie
// den ersten Wert ein: (1-35)". The closing sentence follows the interface
// language and is not looked up.
QString startValuePrompt(WindowDimension dimension, int maxItems, int eligible, ui::Language uiLanguage,
                         const vty::engines::TextLookup& getText);

// Chooses the window of a dimension with n eligible entries. With more than
// maxItems entries the start is startItem when above 0 (the first entry
// when it lies beyond the last), else the answer to the question (the first
// entry for an answer that is empty, cancelled, no number or out of range;
// a fraction rounds to the nearest whole number, halves to even).
DimensionWindow chooseWindow(WindowDimension dimension, int eligible, int maxItems, int startItem, ui::Language uiLanguage,
                             const vty::engines::TextLookup& getText, const StartValueQuestion& ask);

// MaxItems as a chart uses it: 1 to 50 (the options dialog keeps it there).
int chartMaxItems(int option);

} // namespace vty::analysis
