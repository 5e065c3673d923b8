/*
 * Picks which run of consecutive entries a chart shows when a dimension has more than fit.
 * chooseWindow() is the entry point: it settles the start from the option or, failing that, builds
 * a prompt with startValuePrompt(), hands it to the caller's question function and reads the reply
 * with leadingNumber(). Unusable replies lead to the first entry and not to an error, so a window
 * always comes back. The code keeps no state; texts and dialog are passed in as functions.
 */
#include "chartvaluewindow.h"

#include "language.h"
#include "numbertext.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace vty::analysis {

namespace {

// The two looked-up parts of the question of a dimension; they keep their
// blanks as the German interface shows them.
std::pair<QString, QString> questionTexts(WindowDimension dimension, const vty::engines::TextLookup& getText)
{
    using vty::engines::lookUp;
    // The keys differ in their outer blanks from case to case and are looked up exactly as written
    // here, so trimming one would change the key.
    switch (dimension) {
    case WindowDimension::FrequencyValues:
        return {lookUp(getText, QStringLiteral("Es sind mehr als")), lookUp(getText, QStringLiteral("Ausprägungen vorhanden. "))};
    case WindowDimension::CrosstabRows:
        return {lookUp(getText, QStringLiteral("Es sind mehr als")), lookUp(getText, QStringLiteral("Zeilen vorhanden. "))};
    case WindowDimension::CrosstabColumns:
        return {lookUp(getText, QStringLiteral("Es sind mehr als ")), lookUp(getText, QStringLiteral(" Spalten vorhanden. "))};
    case WindowDimension::ComparisonValues:
        return {lookUp(getText, QStringLiteral("Es sind mehr als ")), lookUp(getText, QStringLiteral(" Zeilen vorhanden. "))};
    case WindowDimension::ComparisonEntries:
        // Leaves the switch for the return below, which thus also ends the function for a value
        // outside the enumeration.
        break;
    }
    return {lookUp(getText, QStringLiteral("Es sind mehr als ")), lookUp(getText, QStringLiteral(" Spalten vorhanden. "))};
}

bool ignoredInNumber(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

} // namespace

// Copies the accepted characters into a clean number text and converts that. As blanks are dropped
// first, "1 2,5" becomes "12,5" and reads as 12: the comma ends the number.
double leadingNumber(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!ignoredInNumber(c))
            kept.append(c);
    qsizetype i = 0;
    QString number;
    if (i < kept.size() && (kept[i] == u'+' || kept[i] == u'-'))
        number.append(kept[i++]);
    bool digits = false;
    // isDigit() also accepts the digits of other scripts; the limit of 128 keeps to 0 to 9.
    while (i < kept.size() && kept[i].isDigit() && kept[i].unicode() < 128) {
        number.append(kept[i++]);
        digits = true;
    }
    if (i < kept.size() && kept[i] == u'.') {
        number.append(kept[i++]);
        while (i < kept.size() && kept[i].isDigit() && kept[i].unicode() < 128) {
            number.append(kept[i++]);
            digits = true;
        }
    }
    // A lone sign or point is no number.
    if (!digits)
        return 0.0;
    if (i < kept.size() && (kept[i] == u'E' || kept[i] == u'e' || kept[i] == u'D' || kept[i] == u'd')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < kept.size() && (kept[j] == u'+' || kept[j] == u'-'))
            exponent.append(kept[j++]);
        bool expDigits = false;
        while (j < kept.size() && kept[j].isDigit() && kept[j].unicode() < 128) {
            exponent.append(kept[j++]);
            expDigits = true;
        }
        if (expDigits)
            number.append(exponent);
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number too large for a double, such as "1e999", counts as 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

// The range in brackets ends at the number of eligible entries, not at maxItems, since each of
// them may be the start.
QString startValuePrompt(WindowDimension dimension, int maxItems, int eligible, ui::Language uiLanguage,
                         const vty::engines::TextLookup& getText)
{
    const auto [first, second] = questionTexts(dimension, getText);
    const QString max = QString::number(maxItems);
    const QString limit = ui::byLanguage(uiLanguage,
                                           QStringLiteral(" This graphic will show ") + max
                                               + QStringLiteral(" items maximum. Please enter the start value:"),
                                           QStringLiteral(" Die Grafik wird maximal ") + max
                                               + QStringLiteral(" Werte darstellen. Bitte geben Sie den ersten Wert ein:"));
    return first + u' ' + max + u' ' + second + limit + QStringLiteral(" (1-") + QString::number(eligible) + u')';
}

DimensionWindow chooseWindow(WindowDimension dimension, int eligible, int maxItems, int startItem, ui::Language uiLanguage,
                             const vty::engines::TextLookup& getText, const StartValueQuestion& ask)
{
    DimensionWindow window;
    window.eligible = std::max(eligible, 0);
    const int n = window.eligible;
    // When everything fits, startItem is ignored and nobody is asked; with no entries the count is
    // 0 while first stays 1.
    if (n <= maxItems) {
        window.first = 1;
        window.count = n;
        return window;
    }
    if (startItem > 0) {
        // A start beyond the last entry would leave nothing to show.
        window.first = startItem <= n ? startItem : 1;
    } else {
        window.asked = true;
        // Without a question function the answer stays empty, which reads as 0 and so selects the
        // first entry.
        std::optional<QString> answer;
        if (ask)
            answer = ask(startValuePrompt(dimension, maxItems, n, uiLanguage, getText),
                         vty::engines::lookUp(getText, QStringLiteral("Achtung")), QStringLiteral("1"));
        const double v = answer ? leadingNumber(*answer) : 0.0;
        // The range is tested before rounding: 0.6 is refused although it would round to 1, while
        // 2.5 is accepted and becomes 2. The test also keeps the conversion to int within bounds.
        window.first = (v >= 1.0 && v <= n) ? static_cast<int>(vty::engines::roundHalfEven(v)) : 1;
    }
    // Near the end the window gets shorter instead of moving back: with 35 entries, a maximum of
    // 20 and a start at 30, it holds 35 - 30 + 1 = 6.
    window.count = std::min(n - window.first + 1, maxItems);
    return window;
}

// An option of 0 becomes 1 and one of 80 becomes 50; chooseWindow() itself takes its maximum as
// given.
int chartMaxItems(int option)
{
    return std::clamp(option, 1, 50);
}

} // namespace vty::analysis
