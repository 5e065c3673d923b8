#pragma once
// What the options dialog shows, without its window: the value of every
// control as a plain struct, filled from the options record and read back
// into a record. The window only copies this struct into its controls and
// out of them, so every rule of filling and applying is tested here.
#include "language.h"
#include "options.h"

#include <QString>
#include <array>
#include <optional>

namespace vty::options {

// The positions of page numbers and dates, as the options store them.
inline constexpr std::array<const char*, 7> kPositionCodes{"topleft", "topmiddle", "topright", "botleft",
                                                          "botmiddle", "botright", "none"};

// The caption of a position code in the UI language; codes compare
// exactly, and any other code shows "none".
QString positionCaption(const QString& code, ui::Language uiLanguage);
// The seven captions in the order of the codes.
QStringList positionCaptions(ui::Language uiLanguage);
// The code of a caption of either language, compared exactly; nothing for
// any other text.
std::optional<QString> positionCode(const QString& caption);

// The controls of the dialog, named as the controls are.
struct OptionsFormState {
    // Page "Anwendung".
    QString txtDatabaseName, txtDatabasePath, txtQuestionnairePath, txtDataPath, txtSPSSPath, txtSkinPath;
    bool chkArrangeTwoWindows = false, chkbAlignSBVTop = false, chkbAutoVarWidth = false, chkbSys = false,
         chkbShowCards = false, chkbSkin = false, chkDataOnCD = false, chkTakeSameVarWindow = false;
    QString txtAssignListHeight;
    QString cmbFixedFont, cmbPropFont;
    // Page "Auswertung".
    bool chkCumulatedPercent = false, chkAutoColWidth = false, chkSeparateValidCases = false;
    bool chkIncludeMissingXtab = false, chkIncludeMissingInPercentXtab = false, chkIncludeNinXTab = false,
         chkShowPercentSign = false, chkCommaInPercent = false, chkNoColumnLabels = false, chkNoRowLabels = false,
         chkIncludeNinXTabPercent = false, chkIncludeNinXTabPercentNFirst = false, chkShowValidSums = false;
    bool chkAskMissing = false, chkIncludeMissingDesc = false;
    bool chkIncludeMissing = false, chkTakeAbsolutValues = false, chkGraphColor = false, chkTrendGraphLine = false;
    QString txtMaxItems, txtStartItem, txtFontName;
    std::array<bool, 8> chkHeader{};
    std::optional<int> optWeight; // the selected option button, none when nothing is selected
    // Page "Drucken".
    QString cmbPageNumber, cmbDate, cmbFontSize;
    bool chkIncludeVars = false, chkIncludeShowCards = false, chkIncludeTables = false, chkIncludeGraphs = false,
         chkLandscape = false;
    QString maxlevel, zoomfactor;

    // The dependent boxes: "Variablenbeschriftung hinzufügen" is usable only
    // under "von erster verfügbaren Variable"; the crosstab pairs likewise,
    // but they keep their tick when they are not usable.
    bool headerValAddVarEnabled() const { return chkHeader[4]; }
    bool missingInPercentEnabled() const { return chkIncludeMissingXtab; }
    bool nFirstEnabled() const { return chkIncludeNinXTabPercent; }
    // Unticking box 4 unticks box 5.
    void applyHeaderRule()
    {
        if (!chkHeader[4])
            chkHeader[5] = false;
    }
};

// The dialog's controls for a record; welcome is the welcome-dialog flag of
// the system database (1 shown at start).
OptionsFormState fillFormState(const services::OptionsRecord& record, int welcome, ui::Language uiLanguage);

// Applying the dialog: the record that results and the texts the boxes show
// afterwards (normalised and clamped). Nothing is refused: numbers out of
// range are corrected, as the boxes then show.
struct AppliedOptions {
    services::OptionsRecord record;
    OptionsFormState shown;
    int welcome = 1;
};
// base holds what the dialog has no control for (the descriptive statistics,
// the print page settings, the editing mode, the contents language).
AppliedOptions applyFormState(const OptionsFormState& state, const services::OptionsRecord& base);

// The rules of single boxes, used by applyFormState.
// The number a text starts with (blanks skipped, "." as decimal point, 0
// when it starts with none), rounded half to even.
qint32 roundedNumberOfText(const QString& text);
double numberOfText(const QString& text);
// A number box clamped: below the lower bound it gets the replacement, above
// the upper bound the upper bound. The box's new text and its number.
struct ClampedBox {
    QString text;
    qint32 value = 0;
};
ClampedBox clampBox(const QString& text, double lower, bool lowerInclusive, const QString& replacement, double upper);
// A database file name: an empty name stays empty; a name without one of
// the codebook extensions (.mdb, .trvx, any case) gets ".mdb".
QString normaliseDatabaseName(const QString& name);
// A folder without its trailing separators; a root ("/", "C:\") stays.
QString normaliseFolder(const QString& folder);

// The whole number as the number boxes show it: digits with a leading "-"
// and no group separators, in every locale.
QString numberText(qint32 value);

} // namespace vty::options
