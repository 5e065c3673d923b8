/*
 * Converts a missing-values definition to dialog choices and back. Reading parses the text and
 * spreads its numbers over three boxes; deciding checks the boxes and joins them into a definition
 * again. Both directions share one layout: with a range, the first two boxes are its ends and the
 * third an extra value, otherwise the boxes are separate values. Deciding changes nothing in the
 * form, so it can be repeated after a message.
 */
#include "missingvaluesform.h"

#include "dao.h"
#include "missingvalues.h"

namespace vty::analysis {

// Compares the text with its own value written in the invariant form, so a spelling that this
// writing would not produce is refused, and so is an empty text.
bool MissingValuesForm::isValidNumber(const QString& text)
{
    return !text.isEmpty() && dao::jetNumberTextInvariant(dao::jetVal(text)) == text;
}

MissingValuesForm MissingValuesForm::fromDefinition(const QString& definition, const QLocale& locale,
                                                    const engines::TextLookup& getText)
{
    MissingValuesForm form;
    if (definition.isEmpty()) {
        // No missing values: that is the calculation without them.
        form.treatment = Treatment::Without;
        return form;
    }
    const engines::MissingDefinition parsed = engines::MissingDefinition::parse(definition);
    form.treatment = Treatment::With;
    // The early return leaves the boxes empty, while the single or range choice still follows what
    // the parser recognised.
    if (const auto& error = parsed.error()) {
        form.unreadable = Unreadable{error->errorNumber(), error->description(definition, getText)};
        form.form = parsed.hasRange() ? Form::Range : Form::Single;
        return form;
    }
    const auto write = [&locale](double x) { return dao::jetNumberText(x, locale); };
    switch (parsed.form()) {
    case engines::MissingDefinition::Form::Range:
    case engines::MissingDefinition::Form::RangeAndValue:
        form.form = Form::Range;
        form.boxes[0] = write(parsed.rangeFirst());
        form.boxes[1] = write(parsed.rangeSecond());
        if (parsed.form() == engines::MissingDefinition::Form::RangeAndValue)
            form.boxes[2] = write(parsed.values().front());
        break;
    default:
        form.form = Form::Single;
        // The limit of 3 is the size of the box array; further values are not shown.
        for (std::size_t i = 0; i < parsed.values().size() && i < 3; ++i)
            form.boxes[i] = write(parsed.values()[i]);
        break;
    }
    return form;
}

MissingValuesForm::Decision MissingValuesForm::decide(const QLocale& locale, const engines::TextLookup& getText) const
{
    Decision d;
    const QString choose = engines::lookUp(getText, QStringLiteral("Bitte auswählen!"));
    const QString invalid = engines::lookUp(getText, QStringLiteral("Bitte einen gültigen Wert eingeben!"));
    switch (treatment) {
    case Treatment::Unchosen:
        // Nothing chosen: no definition from empty boxes.
        d.message = choose;
        return d;
    case Treatment::Without:
        d.userMissing = false;
        return d;
    case Treatment::With:
        break;
    }
    d.userMissing = true;
    // For optional boxes: empty passes, and only text that is no number is reported.
    const auto filledButInvalid = [this](int i) { return !boxes[i].isEmpty() && !isValidNumber(boxes[i]); };
    // The first failing box decides the message, and the suffix counts boxes from 1. The first box
    // may not be empty.
    if (form == Form::Single) {
        if (!isValidNumber(boxes[0]))
            { d.message = invalid; d.messageSuffix = QStringLiteral(" 1"); }
        else if (filledButInvalid(1))
            { d.message = invalid; d.messageSuffix = QStringLiteral(" 2"); }
        else if (filledButInvalid(2))
            { d.message = invalid; d.messageSuffix = QStringLiteral(" 3"); }
    } else if (form == Form::Range) {
        // Both ends of a range are needed.
        if (!isValidNumber(boxes[0]) || !isValidNumber(boxes[1]))
            { d.message = invalid; d.messageSuffix = QStringLiteral(" 1, 2"); }
        else if (filledButInvalid(2))
            { d.message = invalid; d.messageSuffix = QStringLiteral(" 3"); }
    } else {
        d.message = choose;
    }
    if (d.message)
        return d;
    const auto number = [&](int i) { return dao::jetNumberText(dao::jetVal(boxes[i]), locale); };
    if (form == Form::Range) {
        // Boxes 1, 5 and 9 give "1 thru 5, 9".
        d.definition = number(0) + QStringLiteral(" thru ") + number(1);
        if (!boxes[2].isEmpty())
            d.definition += QStringLiteral(", ") + number(2);
    } else {
        d.definition = number(0);
        // An empty box is skipped without a gap: 7, empty, 9 gives "7, 9".
        for (int i : {1, 2})
            if (!boxes[i].isEmpty())
                d.definition += QStringLiteral(", ") + number(i);
    }
    return d;
}

} // namespace vty::analysis
