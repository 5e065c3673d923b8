// The missing-values dialog without its window: the opened definition read
// into the dialog's choices and boxes, the boxes checked, and the definition
// built from them.
#pragma once

#include "enginetypes.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace vty::analysis {

class MissingValuesForm {
public:
    enum class Treatment { Unchosen, Without, With };  // Option1: none, "ohne", "mit folgenden Einstellungen"
    enum class Form { Unchosen, Single, Range };        // Option2: none, single values, a range

    Treatment treatment = Treatment::Unchosen;
    Form form = Form::Unchosen;
    std::array<QString, 3> boxes; // EinzelWert, Rangevon, Rangebis

    // Why a definition could not be read, the run-time error the dialog
    // shows; the form then chooses "with" and the definition's form and
    // leaves the boxes empty.
    struct Unreadable {
        int number = 0;
        QString description;
    };
    std::optional<Unreadable> unreadable;

    // FillFromMissingDefinition: the form and the boxes of a definition, its
    // numbers written in the locale's form. An empty definition chooses the
    // calculation without missing values.
    // Why it cannot be read is told in the language of `getText`.
    static MissingValuesForm fromDefinition(const QString& definition, const QLocale& locale,
                                            const engines::TextLookup& getText = {});

    // The boxes and the single/range choice are enabled while "with" is chosen (or nothing is).
    bool boxesEnabled() const { return treatment != Treatment::Without; }

    struct Decision {
        std::optional<QString> message; // the check's message in the UI language (the dialog stays open)
        QString messageSuffix;          // after the looked-up message: " 1", " 1, 2", ...
        bool userMissing = false;       // the window's bUserMissing
        QString definition;             // the window's sMissing
    };
    // OK: checks the boxes and builds the definition (numbers in the locale's
    // form); the message is looked up with getText (German without one).
    Decision decide(const QLocale& locale, const engines::TextLookup& getText = {}) const;

    // A box's text is a valid number when writing its value gives it back.
    static bool isValidNumber(const QString& text);
};

} // namespace vty::analysis
