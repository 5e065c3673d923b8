/*
 * Converts between the options record and the plain values of the dialog's controls. fillFormState
 * turns a record into texts and ticks; applyFormState goes the other way, correcting the input on
 * a copy and returning the new record, the corrected control values and the welcome flag together.
 * The small helpers keep both directions consistent: captions and codes translate into each other,
 * and numbers, folders and database names are brought into range or shape. An option with a
 * control needs its line in both functions, or it is either not shown or not taken over.
 */
#include "optionsform.h"

#include "jetdialect.h"
#include "language.h"

#include <QDir>
#include <QStringList>
#include <cmath>
#include <limits>

namespace vty::options {

using services::OptionsRecord;

namespace {

// The captions of the positions, German and English, in the order of the codes.
const std::array<const char*, 7> kGermanCaptions{"oben, links",  "oben, mitte",  "oben, rechts", "unten, links",
                                                 "unten, mitte", "unten, rechts", "keine"};
const std::array<const char*, 7> kEnglishCaptions{"top, left",     "top, middle",    "top, right", "bottom, left",
                                                  "bottom, middle", "bottom, right", "none"};

const QStringList kCodebookExtensions{QStringLiteral(".mdb"), QStringLiteral(".trvx"), QStringLiteral(".accdb")};

// Zero levels show as an empty box; applyFormState clears the box for numbers below 1, which is
// the counterpart.
QString levelsText(qint32 value) { return value == 0 ? QString() : numberText(value); }

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// "/" or a drive root such as "C:\" or "C:/".
bool isRoot(const QString& folder)
{
    if (folder.size() == 1)
        return isSeparator(folder.at(0));
    // Exactly three characters, so "C:\" counts as a root but "C:\data" and a bare "C:" do not.
    return folder.size() == 3 && folder.at(0).isLetter() && folder.at(1) == QLatin1Char(':') && isSeparator(folder.at(2));
}

} // namespace

QString numberText(qint32 value) { return QString::number(value); }

QString positionCaption(const QString& code, ui::Language uiLanguage)
{
    // The index is shared by kPositionCodes and both caption arrays, so all three must keep the
    // same order and length.
    const auto& captions = uiLanguage == ui::Language::German ? kGermanCaptions : kEnglishCaptions;
    for (std::size_t i = 0; i < kPositionCodes.size(); ++i)
        if (code == QLatin1String(kPositionCodes[i]))
            return QString::fromUtf8(captions[i]);
    // An unknown code shows as the last caption, "keine" or "none".
    return QString::fromUtf8(captions.back());
}

QStringList positionCaptions(ui::Language uiLanguage)
{
    QStringList list;
    for (const char* code : kPositionCodes)
        list << positionCaption(QLatin1String(code), uiLanguage);
    return list;
}

// Accepts the captions of both languages, whatever the dialog's language is: "oben, rechts" and
// "top, right" give the same code. The comparison is exact, including letter case.
std::optional<QString> positionCode(const QString& caption)
{
    for (std::size_t i = 0; i < kPositionCodes.size(); ++i)
        if (caption == QString::fromUtf8(kGermanCaptions[i]) || caption == QString::fromUtf8(kEnglishCaptions[i]))
            return QLatin1String(kPositionCodes[i]);
    return std::nullopt;
}

double numberOfText(const QString& text) { return vty::dao::jetVal(text); }

qint32 roundedNumberOfText(const QString& text)
{
    const double rounded = std::nearbyint(numberOfText(text)); // halves to the even neighbour
    // Written as a negated comparison so that a NaN, for which every ordering comparison is false,
    // also ends here. Without the two limits the cast below would be undefined for numbers outside
    // the qint32 range.
    if (!(rounded >= std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (rounded > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(rounded);
}

// Returns the corrected text and the whole number for the record, which can differ: with the
// limits 1 to 50, "2.5" stays "2.5" in the box while the value is 2, "0" gives "1" and 1, and "60"
// gives "50" and 50.
ClampedBox clampBox(const QString& text, double lower, bool lowerInclusive, const QString& replacement, double upper)
{
    QString box = text;
    const double number = numberOfText(box);
    // With lowerInclusive the limit itself is replaced too, so it says that the bound belongs to
    // the rejected range, not to the permitted one.
    if (lowerInclusive ? number <= lower : number < lower)
        box = replacement;
    // Reads the box again, so the upper limit also holds for a replacement text.
    if (numberOfText(box) > upper)
        box = numberText(static_cast<qint32>(upper));
    const qint32 value = roundedNumberOfText(box);
    // The box shows the plain decimal text of its number.
    const double shown = numberOfText(box);
    // Whole numbers go through qint32 to avoid an exponent; the limits applied above keep the cast
    // in range. Fractions keep up to 15 significant digits.
    box = shown == std::floor(shown) ? numberText(static_cast<qint32>(shown)) : QString::number(shown, 'g', 15);
    return {box, value};
}

QString normaliseDatabaseName(const QString& name)
{
    if (name.isEmpty())
        return name;
    for (const QString& extension : kCodebookExtensions)
        if (name.endsWith(extension, Qt::CaseInsensitive))
            return name;
    // "Study" becomes "Study.mdb" and "study.TRVX" stays, but an extension outside the list is
    // treated as part of the name: "study.db" becomes "study.db.mdb".
    return name + QStringLiteral(".mdb");
}

QString normaliseFolder(const QString& folder)
{
    QString result = folder;
    // The root test runs before each cut, so "C:\data\\" ends as "C:\data", while "C:\\" stops at
    // "C:\" and "//" at "/".
    while (!result.isEmpty() && isSeparator(result.back()) && !isRoot(result))
        result.chop(1);
    return result;
}

// Shows the numbers as the record has them, without limits: a MaxItems of 80 appears as "80" and
// is cut to 50 only by applyFormState.
OptionsFormState fillFormState(const OptionsRecord& r, int welcome, ui::Language uiLanguage)
{
    OptionsFormState s;
    s.txtDatabaseName = r.DatabaseName;
    s.txtDataPath = r.DataPath;
    s.txtDatabasePath = r.DatabasePath;
    s.txtQuestionnairePath = r.QuestionnairePath;
    s.chkArrangeTwoWindows = r.SortByPosition;
    s.chkTakeSameVarWindow = r.TakeSameVarWindow;
    s.chkbAlignSBVTop = r.AlignSBVTop;
    s.chkDataOnCD = r.DataOnCD;
    // The welcome flag is not part of the record, so it comes in as a parameter; any value but 1
    // leaves the box unticked.
    s.chkbSys = welcome == 1;
    s.chkbAutoVarWidth = r.AutomaticVariableColumnWidth;
    s.txtSPSSPath = r.SPSSPath;
    s.chkbSkin = r.Skin;
    s.txtSkinPath = r.SkinPath;
    s.chkbShowCards = r.ShowCards;
    s.cmbFixedFont = r.FixedFont;
    s.cmbPropFont = r.PropFont;
    s.chkIncludeMissing = r.IncludeMissing;
    s.chkIncludeMissingXtab = r.IncludeMissingXTab;
    s.chkIncludeMissingDesc = r.IncludeMissingDesc;
    s.chkIncludeMissingInPercentXtab = r.IncludeMissingInPercentXTab;
    s.chkIncludeNinXTab = r.IncludeNinXTab;
    s.chkIncludeNinXTabPercentNFirst = r.IncludeNinXTabPercentNFirst;
    s.txtFontName = r.FontName;
    s.txtMaxItems = numberText(r.MaxItems);
    s.txtStartItem = numberText(r.StartItem);
    s.chkTakeAbsolutValues = r.TakeAbsolutValues;
    s.chkGraphColor = r.GraphColor;
    s.chkTrendGraphLine = r.TrendGraphLine;
    s.chkHeader = {r.HeaderStudy,    r.HeaderVar,       r.HeaderYear,      r.HeaderGroup,
                   r.HeaderValFirst, r.HeaderValAddVar, r.HeaderAddWeight, r.HeaderAddFilter};
    // Needs the header ticks set just above, so it must stay after that assignment.
    s.applyHeaderRule();
    s.chkNoColumnLabels = r.NoColumnLabels;
    s.chkNoRowLabels = r.NoRowLabels;
    s.chkIncludeNinXTabPercent = r.IncludeNinXTabPercent;
    s.chkShowValidSums = r.ShowValidSums;
    // A stored weight outside 0 to 2 has no radio button, and optWeight is then left as it was
    // constructed.
    if (r.ComparisonWeight >= 0 && r.ComparisonWeight <= 2)
        s.optWeight = r.ComparisonWeight;
    s.chkAskMissing = r.AskMissing;
    s.chkCumulatedPercent = r.CumulatedPercent;
    s.chkAutoColWidth = r.AutoColWidth;
    s.chkSeparateValidCases = r.SeparateValidCases;
    s.txtAssignListHeight = numberText(r.AssignListHeight);
    s.chkIncludeVars = r.ReportIncludeQuestionText;
    s.chkIncludeTables = r.ReportIncludeTables;
    s.chkIncludeGraphs = r.ReportIncludeGraphs;
    s.chkIncludeShowCards = r.ReportIncludeShowCards;
    s.maxlevel = levelsText(r.PrintMaxLevels);
    s.chkLandscape = r.Landscape;
    s.zoomfactor = numberText(r.ZoomFactor);
    s.cmbFontSize = numberText(r.FontSize);
    s.cmbPageNumber = positionCaption(r.PrintPageNumberPosition, uiLanguage);
    s.cmbDate = positionCaption(r.PrintDatePosition, uiLanguage);
    s.chkShowPercentSign = r.ShowPercentSign;
    s.chkCommaInPercent = r.CommaInPercent;
    return s;
}

AppliedOptions applyFormState(const OptionsFormState& state, const OptionsRecord& base)
{
    // The record starts as a copy of base, so options without a control here, such as
    // PrintPageCount or Descriptives, keep their values. The references s and r work on the result
    // itself, so corrections reach the returned control values too.
    AppliedOptions out{base, state, state.chkbSys ? 1 : 0};
    OptionsFormState& s = out.shown;
    OptionsRecord& r = out.record;
    // Runs before the header ticks are copied, so that the record and the shown boxes agree.
    s.applyHeaderRule();

    // Application page.
    s.txtDatabaseName = normaliseDatabaseName(s.txtDatabaseName);
    s.txtDatabasePath = normaliseFolder(s.txtDatabasePath);
    s.txtQuestionnairePath = normaliseFolder(s.txtQuestionnairePath);
    s.txtSPSSPath = normaliseFolder(s.txtSPSSPath);
    r.DatabaseName = s.txtDatabaseName;
    r.DataPath = s.txtDataPath;
    r.DatabasePath = s.txtDatabasePath;
    r.QuestionnairePath = s.txtQuestionnairePath;
    r.SortByPosition = s.chkArrangeTwoWindows;
    r.TakeSameVarWindow = s.chkTakeSameVarWindow;
    r.AlignSBVTop = s.chkbAlignSBVTop;
    r.DataOnCD = s.chkDataOnCD;
    r.AutomaticVariableColumnWidth = s.chkbAutoVarWidth;
    r.SPSSPath = s.txtSPSSPath;
    r.Skin = s.chkbSkin;
    r.SkinPath = s.txtSkinPath;
    r.ShowCards = s.chkbShowCards;
    r.ShowValidSums = s.chkShowValidSums;
    r.FixedFont = s.cmbFixedFont;
    r.PropFont = s.cmbPropFont;

    // Analysis page.
    r.IncludeMissing = s.chkIncludeMissing;
    r.IncludeMissingXTab = s.chkIncludeMissingXtab;
    r.IncludeMissingDesc = s.chkIncludeMissingDesc;
    r.IncludeMissingInPercentXTab = s.chkIncludeMissingInPercentXtab;
    r.IncludeNinXTab = s.chkIncludeNinXTab;
    r.IncludeNinXTabPercentNFirst = s.chkIncludeNinXTabPercentNFirst;
    r.TakeAbsolutValues = s.chkTakeAbsolutValues;
    r.FontName = s.txtFontName;
    r.GraphColor = s.chkGraphColor;
    r.Landscape = s.chkLandscape;
    r.TrendGraphLine = s.chkTrendGraphLine;
    // Without a selected button the weight from base stays in force.
    if (s.optWeight)
        r.ComparisonWeight = *s.optWeight;
    r.HeaderStudy = s.chkHeader[0];
    r.HeaderVar = s.chkHeader[1];
    r.HeaderYear = s.chkHeader[2];
    r.HeaderGroup = s.chkHeader[3];
    r.HeaderValFirst = s.chkHeader[4];
    r.HeaderValAddVar = s.chkHeader[5];
    r.HeaderAddWeight = s.chkHeader[6];
    r.HeaderAddFilter = s.chkHeader[7];
    const ClampedBox maxItems = clampBox(s.txtMaxItems, 1, false, QStringLiteral("1"), 50);
    s.txtMaxItems = maxItems.text;
    r.MaxItems = maxItems.value;
    const ClampedBox startItem = clampBox(s.txtStartItem, 0, false, QStringLiteral("0"), 999);
    s.txtStartItem = startItem.text;
    r.StartItem = startItem.value;
    r.CumulatedPercent = s.chkCumulatedPercent;
    r.AutoColWidth = s.chkAutoColWidth;
    r.SeparateValidCases = s.chkSeparateValidCases;
    // Here 0 is rejected as well: "0" and "-5" both become 850, "1" is kept and "6000" becomes
    // 5000.
    const ClampedBox listHeight = clampBox(s.txtAssignListHeight, 0, true, QStringLiteral("850"), 5000);
    s.txtAssignListHeight = listHeight.text;
    r.AssignListHeight = listHeight.value;
    r.ShowPercentSign = s.chkShowPercentSign;
    r.CommaInPercent = s.chkCommaInPercent;
    r.AskMissing = s.chkAskMissing;

    // Print page.
    s.maxlevel = s.maxlevel.left(5);
    const ClampedBox zoom = clampBox(s.zoomfactor, 25, false, QStringLiteral("25"), 250);
    s.zoomfactor = zoom.text;
    r.ZoomFactor = zoom.value;
    // "0" or "0.7" empties the box. This has to come before PrintMaxLevels is read from the same
    // text further down.
    if (numberOfText(s.maxlevel) < 1)
        s.maxlevel.clear();
    // A caption that matches neither language falls back to a fixed corner, a different one for
    // page number and date.
    r.PrintPageNumberPosition = positionCode(s.cmbPageNumber).value_or(QStringLiteral("botright"));
    r.PrintDatePosition = positionCode(s.cmbDate).value_or(QStringLiteral("botleft"));
    r.PrintMaxLevels = roundedNumberOfText(s.maxlevel);
    r.ReportIncludeQuestionText = s.chkIncludeVars;
    r.ReportIncludeTables = s.chkIncludeTables;
    r.ReportIncludeGraphs = s.chkIncludeGraphs;
    r.ReportIncludeShowCards = s.chkIncludeShowCards;
    r.NoColumnLabels = s.chkNoColumnLabels;
    r.NoRowLabels = s.chkNoRowLabels;
    r.IncludeNinXTabPercent = s.chkIncludeNinXTabPercent;
    const double fontSize = numberOfText(s.cmbFontSize);
    // Both limits are exclusive and tested before rounding: "12" gives 12, while "5" and "73" give
    // the default 11 instead of the nearest permitted size.
    r.FontSize = fontSize > 5 && fontSize < 73 ? roundedNumberOfText(s.cmbFontSize) : 11;
    return out;
}

} // namespace vty::options
