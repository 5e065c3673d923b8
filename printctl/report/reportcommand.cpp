/*
 * Turns the texts and switches of the report dialog into report parameters and starts the report
 * with them. readReportCommand converts each box by its own rule: some values are clamped, some
 * fall back to a default, and two also hand back a corrected text for their box. The parameters
 * are put into the command only when a report kind was chosen. runReportCommand then either
 * creates the report or, without parameters, just starts a new print job. The name tables serve
 * both directions, from name to code and back.
 */
#include "reportcommand.h"

#include "createreport.h"
#include "document/printdocument.h"
#include "language.h"
#include "reportprogress.h"

#include "jetdialect.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <limits>

namespace vty::printctl {

namespace {

// A text as the locale reads a number; nothing when it is none.
std::optional<double> localeNumber(const QString& text)
{
    return dao::jetCDbl(text.trimmed());
}

// A whole number rounded half to even, or nothing when the value does not
// fit the range of the target type.
template <class Int>
std::optional<Int> roundedTo(double value)
{
    // Rounding comes before the range test, so for a qint16 32767.4 still fits as 32767 while
    // 32767.5 becomes 32768 and gives nothing. In the default rounding mode 2.5 gives 2 and 3.5
    // gives 4.
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < static_cast<double>(std::numeric_limits<Int>::min())
        || rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

// A box converted without a test of its own: the number it holds, or the
// default when it holds none or one that does not fit.
template <class Int>
Int wholeNumberOr(const QString& text, Int fallback)
{
    const std::optional<double> number = localeNumber(text);
    if (!number)
        return fallback;
    return roundedTo<Int>(*number).value_or(fallback);
}

float floatOr(const QString& text, float fallback)
{
    const std::optional<double> number = localeNumber(text);
    return number && std::isfinite(*number) ? static_cast<float>(*number) : fallback;
}

struct PositionName {
    const char* english;
    const char* german;
};
// The place in this table is the code: positionCode returns the index plus one, so "top, left" is
// 1 and "none" is 7. Reordering or inserting entries changes the codes.
constexpr std::array<PositionName, 7> kPositions{{
    {"top, left", "oben, links"},
    {"top, middle", "oben, mitte"},
    {"top, right", "oben, rechts"},
    {"bottom, left", "unten, links"},
    {"bottom, middle", "unten, mitte"},
    {"bottom, right", "unten, rechts"},
    {"none", "keine"},
}};

struct PaperName {
    const char* name;
    qint16 code;
};
// The codes are stored explicitly because the entries do not run in code order: EnvC5 with 28
// stands after EnvC4 with 30. paperNames lists them in this order.
constexpr std::array<PaperName, 41> kPapers{{
    {"Letter", 1},      {"LetterSmall", 2},  {"Tabloid", 3},     {"Ledger", 4},          {"Legal", 5},
    {"Statement", 6},   {"Executive", 7},    {"A3", 8},          {"A4", 9},              {"A4Small", 10},
    {"A5", 11},         {"B4", 12},          {"B5", 13},         {"Folio", 14},          {"Quarto", 15},
    {"10x14", 16},      {"11x17", 17},       {"Note", 18},       {"Env9", 19},           {"Env10", 20},
    {"Env11", 21},      {"Env12", 22},       {"Env14", 23},      {"CSheet", 24},         {"DSheet", 25},
    {"ESheet", 26},     {"EnvDL", 27},       {"EnvC3", 29},      {"EnvC4", 30},          {"EnvC5", 28},
    {"EnvC6", 31},      {"EnvC65", 32},      {"EnvB4", 33},      {"EnvB5", 34},          {"EnvB6", 35},
    {"EnvItaly", 36},   {"EnvMonarch", 37},  {"EnvPersonal", 38}, {"FanfoldUS", 39},     {"FanfoldStdGerman", 40},
    {"FanfoldLglGerman", 41},
}};

// Options 0, 1 and 2 become 1, 2 and 3; a value outside that range counts as the first option.
qint16 picHandlingOf(int option)
{
    return option >= 0 && option <= 2 ? static_cast<qint16>(option + 1) : qint16(1);
}

} // namespace

qint16 positionCode(const QString& name, qint16 defaultCode)
{
    // Both languages are compared whatever the dialog language is, so a name from either list of
    // positionNames gives the same code. The match is exact, including case and the space after
    // the comma.
    for (std::size_t i = 0; i < kPositions.size(); ++i) {
        if (name == QLatin1String(kPositions[i].english) || name == QString::fromUtf8(kPositions[i].german))
            return static_cast<qint16>(i + 1);
    }
    return defaultCode;
}

qint16 paperCode(const QString& name)
{
    for (const PaperName& paper : kPapers) {
        if (name == QLatin1String(paper.name))
            return paper.code;
    }
    // An unknown or empty name gives the code of A4, matching the fallback of paperName.
    return 9;
}

QStringList positionNames(qint32 language)
{
    QStringList names;
    for (const PositionName& position : kPositions)
        names << ui::byDialogLanguage(language, QString::fromLatin1(position.english), QString::fromUtf8(position.german));
    return names;
}

QStringList paperNames()
{
    QStringList names;
    for (const PaperName& paper : kPapers)
        names << QLatin1String(paper.name);
    return names;
}

QString paperName(int code)
{
    for (const PaperName& paper : kPapers) {
        if (paper.code == code)
            return QLatin1String(paper.name);
    }
    return QStringLiteral("A4");
}

qint32 leadingWholeNumber(const QString& text, qint32 low, qint32 high, qint32 emptyValue)
{
    if (text.isEmpty())
        return emptyValue;
    const double rounded = std::nearbyint(dao::jetVal(text));
    // Written as a negation so that a NaN, which fails every comparison, also ends at the lower
    // limit. After both tests the cast is within range.
    if (!(rounded >= low))
        return low;
    if (rounded > high)
        return high;
    return static_cast<qint32>(rounded);
}

QString fixedNumberText(double value)
{
    // Up to seven significant digits, without the zero before the point and with a blank in the
    // place of a plus sign: 0.6 becomes " .6", 1.0 becomes " 1" and -0.25 becomes "-.25".
    QString digits = QString::number(std::fabs(value), 'g', 7);
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

ReportCommand readReportCommand(const ReportDialogValues& values)
{
    ReportCommand command;
    ReportParameters p;

    // The picture zoom must lie within 0.01 to 4; the box shows a correction.
    const std::optional<double> zoom = localeNumber(values.picZoom);
    // A text that is no number takes the same way as one out of range: zoom 0.6 and a corrected
    // text for the box.
    if (zoom && static_cast<float>(*zoom) >= 0.01f && static_cast<float>(*zoom) <= 4.0f) {
        p.picZoom = static_cast<float>(*zoom);
    } else {
        p.picZoom = 0.6f;
        command.picZoomText = fixedNumberText(0.6);
    }
    p.picHandling = picHandlingOf(values.picHandlingOption);
    p.orientation = values.landscape ? 1 : 0;
    p.contentLanguage = contentLanguageOfBoxes(values.originalLanguage, values.englishLanguage);
    // The defaults are codes from kPositions: 6 is "bottom, right" for the page number, and 4 in
    // the next line is "bottom, left" for the date.
    p.pageNumberLocation = positionCode(values.pageNumberLocation, 6);
    p.dateLocation = positionCode(values.dateLocation, 4);
    p.maxLevels = static_cast<qint16>(leadingWholeNumber(values.maxLevels, 0, 99, 0));
    p.graphZoom = values.graphZoom.isEmpty() ? 1.0f : floatOr(values.graphZoom, 1.0f);
    p.tableZoom = values.tableZoom.isEmpty() ? 1.0f : floatOr(values.tableZoom, 1.0f);
    p.paperSize = paperCode(values.paperSize);
    // The margin boxes come in the order top, left, right, bottom. An empty box means 10, while a
    // typed 0 stays 0.
    p.marginTop = leadingWholeNumber(values.margins[0], 0, 999, 10);
    p.marginLeft = leadingWholeNumber(values.margins[1], 0, 999, 10);
    p.marginRight = leadingWholeNumber(values.margins[2], 0, 999, 10);
    p.marginBottom = leadingWholeNumber(values.margins[3], 0, 999, 10);
    p.alternateRowColors = values.alternateRowColors;
    p.showCardsAlwaysOrg = values.showCardsAlwaysOrg;
    p.titleVarname = values.titleVarname;
    p.tableHeaderColor = wholeNumberOr<qint32>(values.tableHeaderColor, 0);
    p.tableBodyColor = wholeNumberOr<qint32>(values.tableBodyColor, 0);
    p.tableAlternateBodyColor = wholeNumberOr<qint32>(values.tableAlternateBodyColor, 0);
    p.missingSymbol = values.missingSymbol;
    p.addCont = values.addCont;
    p.databaseUser = values.databaseUser;
    p.studyTitleUser = values.studyTitleUser;
    p.reportLabelUser = values.reportLabelUser;
    p.columnBreakFix = wholeNumberOr<qint32>(values.columnBreakFix, 0);
    // The line-break factor must lie within 0.1 to 10; a text that is no
    // number gives 0, which the engine wraps like 1.
    if (const std::optional<double> factor = localeNumber(values.linebreakFactor)) {
        // Narrowed before the comparison so that a typed 0.1 passes: as a double it lies slightly
        // below 0.1f and would be turned down.
        const float value = static_cast<float>(*factor);
        if (value >= 0.1f && value <= 10.0f) {
            p.linebreakFactor = value;
        } else {
            p.linebreakFactor = 1.0f;
            command.linebreakFactorText = fixedNumberText(1.0);
        }
    } else {
        p.linebreakFactor = 0.0f;
    }
    // The corrected box texts set above still reach the caller, but parameters stays empty, which
    // runReportCommand takes as no report to make.
    if (!values.kind)
        return command; // nothing further is read

    p.kind = *values.kind;
    p.databaseFile = values.selectedDatabase;
    p.variable = values.variable;
    p.noEmpty = values.noEmpty;
    p.noEmptyEn = values.noEmptyEn;
    p.pictureSequence = values.pictureSequence;
    p.studies = values.studies;
    p.table = values.table;
    p.completeQuestionText = values.completeQuestionText;
    p.showCards = values.showCards;
    p.analysisTable = values.tables;
    p.analysisGraph = values.graphs;
    // Text that is no number and a value beyond qint16, such as 40000, both give 10; there is no
    // clamping to the nearest limit here.
    p.reportFontSize = wholeNumberOr<qint16>(values.fontSize, 10);
    p.tableFontName = values.tableFontName;
    p.sortNodes = values.sortNodes;
    p.analysisTableKeepTitleOnSamePage = values.keepTableWithTitle;
    p.analysisGraphKeepTitleOnSamePage = values.keepGraphWithTitle;
    p.analysisTableMinRows = wholeNumberOr<qint16>(values.minRows, 3);
    p.englishLogo = values.englishLogo;
    p.showTableTitle = values.showTableTitle;
    p.firstColumnWidthDefault = values.firstColumnWidthDefault;
    p.firstColumnWidth = wholeNumberOr<qint32>(values.firstColumnWidth, 25);
    p.nameAndLabelInOneColumn = values.oneColumn;
    p.tableOfContents = values.tableOfContents;
    p.repeatHeader = values.repeatHeader;
    p.minRowsQT = wholeNumberOr<qint16>(values.minRowsQT, 3);
    p.startVar = values.startVar;
    p.endVar = values.endVar;
    // Passed on as text: the report run converts it itself, taking 1 for anything that is no whole
    // number and for values below 1.
    p.startPageNo = values.startPage;
    p.tocComplete = values.tocComplete;
    p.showCardsAppendix = values.showCardsAppendix;
    p.pageBreaksForVars = values.pageBreaksForVars;
    p.noLogo = values.noLogo;
    p.varCount = values.varCount;
    p.customLogo = values.customLogo;
    p.tableRawString = values.rawString;
    p.graphRawString = values.graphRawString;
    p.dialogLanguage = values.dialogLanguage;
    command.parameters = std::move(p);
    return command;
}

// The result has three states: no value when no report was asked for, false when one was begun but
// not finished, true when it was built to its end.
std::optional<bool> runReportCommand(const ReportCommand& command, ReportProgress& progress)
{
    progress.statusLabel(QStringLiteral("Report"));
    if (!command.parameters) {
        NewPrintJob();
        return std::nullopt;
    }
    // No open codebook is handed over, so the report opens the selected database itself and closes
    // it afterwards.
    return CreateReport(*command.parameters, progress);
}

} // namespace vty::printctl
