/*
 * Holds the table that ties an option's name to its record member and default, and the conversions
 * between stored text and typed values. Reading walks the table in order: the store gives a value,
 * its text is converted according to the option's kind, and the result is set through the member
 * pointer. The text converters return nothing on failure and leave the choice of a default to
 * their caller. The last functions pick single statistics out of two packed options, a bit mask
 * and a list separated by semicolons.
 */
#include "options.h"

#include "codebooksession.h"

#include "errhandler.h"
#include "texttable.h"

#include <QLocale>
#include <QtGlobal>
#include <cmath>
#include <limits>

namespace vty::services {

namespace {

// A row's kind must agree with the type of its member, since nothing compares the two:
// setOptionValue goes by the member, while the reader and optionRegistryText go by the kind. The
// order counts as well, because ReadOptionsFromRegistry fills in both fonts when it reaches
// PropFont, so FixedFont has to stand before it.
const OptionDescriptor kOptions[] = {

    {"EditStudiesMode", OptionKind::Boolean, &OptionsRecord::EditStudiesMode, QVariant(false)},
    {"DatabaseName", OptionKind::String, &OptionsRecord::DatabaseName, QVariant(QString())},
    {"DatabasePath", OptionKind::String, &OptionsRecord::DatabasePath, QVariant(QString())},
    {"DataPath", OptionKind::String, &OptionsRecord::DataPath, QVariant(QString())},
    {"QuestionnairePath", OptionKind::String, &OptionsRecord::QuestionnairePath, QVariant(QString())},
    {"SortByPosition", OptionKind::Boolean, &OptionsRecord::SortByPosition, QVariant(true)},
    {"TakeSameVarWindow", OptionKind::Boolean, &OptionsRecord::TakeSameVarWindow, QVariant(false)},
    {"AlignSBVTop", OptionKind::Boolean, &OptionsRecord::AlignSBVTop, QVariant(true)},
    {"DataOnCD", OptionKind::Boolean, &OptionsRecord::DataOnCD, QVariant(false)},
    {"EnglishLanguage", OptionKind::Boolean, &OptionsRecord::EnglishLanguage, QVariant(false)},
    {"AutomaticVariableColumnWidth", OptionKind::Boolean, &OptionsRecord::AutomaticVariableColumnWidth, QVariant(false)},
    {"SPSSPath", OptionKind::String, &OptionsRecord::SPSSPath, QVariant(QString())},
    {"SkinPath", OptionKind::String, &OptionsRecord::SkinPath, QVariant(QString())},
    {"Skin", OptionKind::Boolean, &OptionsRecord::Skin, QVariant(true)},
    {"ShowCards", OptionKind::Boolean, &OptionsRecord::ShowCards, QVariant(true)},
    {"FixedFont", OptionKind::String, &OptionsRecord::FixedFont, QVariant(QString())},
    {"PropFont", OptionKind::String, &OptionsRecord::PropFont, QVariant(QString())},
    {"AssignListHeight", OptionKind::Long, &OptionsRecord::AssignListHeight, QVariant(850)},
    {"IncludeMissing", OptionKind::Boolean, &OptionsRecord::IncludeMissing, QVariant(false)},
    {"IncludeMissingXTab", OptionKind::Boolean, &OptionsRecord::IncludeMissingXTab, QVariant(false)},
    {"IncludeMissingDesc", OptionKind::Boolean, &OptionsRecord::IncludeMissingDesc, QVariant(false)},
    {"FontName", OptionKind::String, &OptionsRecord::FontName, QVariant(QStringLiteral("ARIAL"))},
    {"TakeAbsolutValues", OptionKind::Boolean, &OptionsRecord::TakeAbsolutValues, QVariant(true)},
    {"GraphColor", OptionKind::Boolean, &OptionsRecord::GraphColor, QVariant(true)},
    {"Landscape", OptionKind::Boolean, &OptionsRecord::Landscape, QVariant(true)},
    {"TrendGraphLine", OptionKind::Boolean, &OptionsRecord::TrendGraphLine, QVariant(true)},
    {"HeaderStudy", OptionKind::Boolean, &OptionsRecord::HeaderStudy, QVariant(true)},
    {"HeaderVar", OptionKind::Boolean, &OptionsRecord::HeaderVar, QVariant(true)},
    {"HeaderYear", OptionKind::Boolean, &OptionsRecord::HeaderYear, QVariant(true)},
    {"HeaderGroup", OptionKind::Boolean, &OptionsRecord::HeaderGroup, QVariant(true)},
    {"HeaderValFirst", OptionKind::Boolean, &OptionsRecord::HeaderValFirst, QVariant(true)},
    {"HeaderValAddVar", OptionKind::Boolean, &OptionsRecord::HeaderValAddVar, QVariant(true)},
    {"MaxItems", OptionKind::Long, &OptionsRecord::MaxItems, QVariant(20)},
    {"IncludeMissingInPercentXTab", OptionKind::Boolean, &OptionsRecord::IncludeMissingInPercentXTab, QVariant(false)},
    {"IncludeNinXTab", OptionKind::Boolean, &OptionsRecord::IncludeNinXTab, QVariant(false)},
    {"IncludeNinXTabPercentNFirst", OptionKind::Boolean, &OptionsRecord::IncludeNinXTabPercentNFirst, QVariant(false)},
    {"NoColumnLabels", OptionKind::Boolean, &OptionsRecord::NoColumnLabels, QVariant(false)},
    {"NoRowLabels", OptionKind::Boolean, &OptionsRecord::NoRowLabels, QVariant(false)},
    {"IncludeNinXTabPercent", OptionKind::Boolean, &OptionsRecord::IncludeNinXTabPercent, QVariant(false)},
    {"ShowValidSums", OptionKind::Boolean, &OptionsRecord::ShowValidSums, QVariant(true)},
    {"StartItem", OptionKind::Long, &OptionsRecord::StartItem, QVariant(1)},
    {"ComparisonWeight", OptionKind::Long, &OptionsRecord::ComparisonWeight, QVariant(0)},
    {"HeaderAddWeight", OptionKind::Boolean, &OptionsRecord::HeaderAddWeight, QVariant(true)},
    {"HeaderAddFilter", OptionKind::Boolean, &OptionsRecord::HeaderAddFilter, QVariant(true)},
    {"CumulatedPercent", OptionKind::Boolean, &OptionsRecord::CumulatedPercent, QVariant(true)},
    {"AutoColWidth", OptionKind::Boolean, &OptionsRecord::AutoColWidth, QVariant(true)},
    {"SeparateValidCases", OptionKind::Boolean, &OptionsRecord::SeparateValidCases, QVariant(true)},
    {"ShowPercentSign", OptionKind::Boolean, &OptionsRecord::ShowPercentSign, QVariant(true)},
    {"CommaInPercent", OptionKind::Boolean, &OptionsRecord::CommaInPercent, QVariant(true)},
    {"PrintPageCount", OptionKind::Long, &OptionsRecord::PrintPageCount, QVariant(99999)},
    {"PrintStartPage", OptionKind::Long, &OptionsRecord::PrintStartPage, QVariant(1)},
    {"PrintStartPageNumber", OptionKind::Long, &OptionsRecord::PrintStartPageNumber, QVariant(1)},
    {"PrintMaxLevels", OptionKind::Long, &OptionsRecord::PrintMaxLevels, QVariant(0)},
    {"PrintDatePosition", OptionKind::String, &OptionsRecord::PrintDatePosition, QVariant(QStringLiteral("topmiddle"))},
    {"PrintPageNumberPosition", OptionKind::String, &OptionsRecord::PrintPageNumberPosition, QVariant(QStringLiteral("botmiddle"))},
    {"ReportIncludeQuestionText", OptionKind::Boolean, &OptionsRecord::ReportIncludeQuestionText, QVariant(true)},
    {"ReportIncludeTables", OptionKind::Boolean, &OptionsRecord::ReportIncludeTables, QVariant(true)},
    {"ReportIncludeGraphs", OptionKind::Boolean, &OptionsRecord::ReportIncludeGraphs, QVariant(true)},
    {"ReportIncludeShowCards", OptionKind::Boolean, &OptionsRecord::ReportIncludeShowCards, QVariant(true)},
    {"ZoomFactor", OptionKind::Long, &OptionsRecord::ZoomFactor, QVariant(100)},
    {"FontSize", OptionKind::Long, &OptionsRecord::FontSize, QVariant(11)},
    {"AskMissing", OptionKind::Boolean, &OptionsRecord::AskMissing, QVariant(true)},
    {"Descriptives", OptionKind::Long, &OptionsRecord::Descriptives, QVariant(126)},
    {"DescriptivesDigits", OptionKind::String, &OptionsRecord::DescriptivesDigits, QVariant(QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;"))},
};

// The table's defaults for the two fonts are empty, so these names take effect when the store
// holds no font.
const QString kFixedFontFallback = QStringLiteral("Courier New");
const QString kPropFontFallback = QStringLiteral("Arial");

// Tries the C locale first, so a text with a decimal point reads the same on any machine, and then
// the system's locale, which lets "1,5" through where the comma is the decimal sign. Blank text
// gives no number.
std::optional<double> toNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::system().toDouble(trimmed, &ok);
    // The C locale also reads "inf" and "nan". They must stop here: a NaN would compare false in
    // both range tests of toLongOption and reach its cast.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A failed conversion inside a converter is reported as a type mismatch.
constexpr int kTypeMismatch = 13;

} // namespace

// The record belongs to the session; callers get a reference and change it in place.
OptionsRecord& options()
{
    return session().options();
}

std::span<const OptionDescriptor> optionDescriptors() { return kOptions; }

// The comparison is exact, including upper and lower case. The pointer leads into the constant
// table, so it may be kept; an unknown name gives nullptr.
const OptionDescriptor* findOption(const QString& name)
{
    for (const OptionDescriptor& option : kOptions)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

// The variant holds one of three member pointer types; the generic lambda is instantiated for
// each, so the QVariant carries bool, qint32 or QString to match.
QVariant optionValue(const OptionsRecord& record, const OptionDescriptor& option)
{
    return std::visit([&record](auto member) { return QVariant(record.*member); }, option.member);
}

// get_if returns a pointer to the member pointer, hence the two stars: the first fetches the
// member pointer, the second belongs to the access through it. QVariant converts the value to the
// member's type, and an invalid one gives false, 0 or an empty text.
void setOptionValue(OptionsRecord& record, const OptionDescriptor& option, const QVariant& value)
{
    if (auto m = std::get_if<bool OptionsRecord::*>(&option.member))
        record.**m = value.toBool();
    else if (auto l = std::get_if<qint32 OptionsRecord::*>(&option.member))
        record.**l = value.toInt();
    else if (auto s = std::get_if<QString OptionsRecord::*>(&option.member))
        record.**s = value.toString();
}

// Booleans are written as "1" and "0", which toBooleanOption reads back as numbers.
QString optionRegistryText(const OptionsRecord& record, const OptionDescriptor& option)
{
    const QVariant value = optionValue(record, option);
    switch (option.kind) {
    case OptionKind::Boolean: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case OptionKind::Long: return QString::number(value.toInt());
    case OptionKind::String: break;
    }
    return value.toString();
}

std::optional<bool> toBooleanOption(const QString& text)
{
    // Tested before trimming, so the two cases differ: "" is false, but a text of blanks reaches
    // toNumber and does not convert.
    if (text.isEmpty())
        return false;
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    const auto number = toNumber(trimmed);
    if (!number)
        return std::nullopt;
    // Any number but zero is true, so "-1" and "0.5" both count as true.
    return *number != 0.0;
}

// Works on the number, not on the digits, so a text with decimals is accepted: "2.5" gives 2 and
// "3.5" gives 4. As with the Boolean, "" converts but a text of blanks does not.
std::optional<qint32> toLongOption(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const auto number = toNumber(text);
    if (!number)
        return std::nullopt;
    const double rounded = std::nearbyint(*number); // halves to the even neighbour
    // The range is tested after rounding, because rounding can leave it: "2147483647.4" still
    // fits, "2147483647.5" becomes 2147483648 and fails. The test must come before the cast, which
    // is undefined for a value outside the range.
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

// An empty value has to be caught before toBooleanOption sees it, which would call it false: with
// a default of true, "" gives true here. A value that is already a bool skips the text altogether.
bool CBool_me(const QVariant& value, bool defaultValue)
{
    ErrTag tag(QStringLiteral("[Module1.CBool_me]"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString();
    if (!value.isValid() || text.isEmpty())
        return defaultValue;
    const auto converted = toBooleanOption(text);
    if (!converted) {
        ErrHandler().HandleError(kTypeMismatch, errorDescription(kTypeMismatch));
        return defaultValue;
    }
    return *converted;
}

// Every value goes through its text, a typed one too: the int 850 becomes "850" and then 850
// again. A bool becomes "true" or "false", which is no number, and so ends in the error report and
// the default.
qint32 CLng_me(const QVariant& value, qint32 defaultValue)
{
    ErrTag tag(QStringLiteral("[Module1.CLng_me]"));
    const QString text = value.toString();
    if (!value.isValid() || text.isEmpty())
        return defaultValue;
    const auto converted = toLongOption(text);
    if (!converted) {
        ErrHandler().HandleError(kTypeMismatch, errorDescription(kTypeMismatch));
        return defaultValue;
    }
    return *converted;
}

// Overwrites each option named in the table, whatever the record held before. A bad value costs
// only its own option: the loop logs it, sets the default and goes on to the next.
void ReadOptionsFromRegistry(OptionStore& store, OptionsRecord& record)
{
    session().setErrorTrapping(true);
    for (const OptionDescriptor& option : kOptions) {
        // The default is also handed to the store, which can return it when it finds nothing. An
        // invalid result is turned into "" below and converts without a warning to false, 0 or an
        // empty text, not to the table's default. For ZoomFactor, "abc" is logged and gives 100,
        // while an invalid result gives 0.
        const QVariant stored = store.read(QLatin1String(option.name), option.registryDefault);
        // A value of another registry type comes back empty.
        const QString text = stored.isValid() ? stored.toString() : QString();
        switch (option.kind) {
        case OptionKind::Boolean: {
            // A real bool is taken as it is; anything else is judged by its text. The explicit
            // optional gives both branches of the condition the same type.
            const auto value = stored.typeId() == QMetaType::Bool ? std::optional<bool>(stored.toBool())
                                                                  : toBooleanOption(text);
            if (!value)
                qWarning("Option %s: the stored value \"%s\" is not a Boolean; the default is used.", option.name,
                         qPrintable(text));
            setOptionValue(record, option, value ? QVariant(*value) : option.registryDefault);
            break;
        }
        case OptionKind::Long: {
            const auto value = toLongOption(text);
            if (!value)
                qWarning("Option %s: the stored value \"%s\" is not a whole number; the default is used.",
                         option.name, qPrintable(text));
            setOptionValue(record, option, value ? QVariant(*value) : option.registryDefault);
            break;
        }
        case OptionKind::String: setOptionValue(record, option, text); break;
        }
        // By now both fonts have been read, FixedFont in the row before. Were it read later, an
        // empty stored value would overwrite the fallback set here.
        if (qstrcmp(option.name, "PropFont") == 0) {
            if (record.FixedFont.isEmpty())
                record.FixedFont = kFixedFontFallback;
            if (record.PropFont.isEmpty())
                record.PropFont = kPropFontFallback;
        }
    }
}

// Statistic i sits in bit i + 1, and bit 0 belongs to none. The default 126 is binary 1111110,
// bits 1 to 6, so statistics 0 to 5 are chosen. The range test keeps the shift between 1 and 14.
bool descriptiveChosen(qint32 descriptives, int statistic)
{
    if (statistic < 0 || statistic > 13)
        return false;
    return (descriptives >> (statistic + 1)) & 1;
}

// Changes one bit and keeps the others: from 126, choosing statistic 6 adds 128 and gives 254, and
// dropping statistic 0 takes away 2 and gives 124. A statistic out of range leaves the mask as it
// was.
qint32 withDescriptive(qint32 descriptives, int statistic, bool chosen)
{
    if (statistic < 0 || statistic > 13)
        return descriptives;
    const qint32 bit = qint32(1) << (statistic + 1);
    return chosen ? (descriptives | bit) : (descriptives & ~bit);
}

namespace {
// Gives at least 14 entries, so statistics 0 to 13 can be indexed without a further test. "2;3;"
// splits into "2", "3" and an empty rest; the rest is dropped and 12 empty entries are added. An
// empty text gives 14 empty entries.
QStringList digitEntries(const QString& digits)
{
    QStringList entries = digits.split(QLatin1Char(';'));
    // Only one empty entry is taken off: in "2;;" the second entry is a real one that happens to
    // be empty.
    if (!entries.isEmpty() && entries.last().isEmpty())
        entries.removeLast(); // the ";" after the last entry
    while (entries.size() < 14)
        entries << QString();
    return entries;
}
} // namespace

QString descriptiveDigits(const QString& digits, int statistic)
{
    if (statistic < 0 || statistic > 13)
        return {};
    return digitEntries(digits).at(statistic);
}

// Splits the list, replaces one entry and joins it again with a ";" after each. A statistic out of
// range replaces nothing, but the list still comes back in its normal form of at least 13 entries.
QString withDescriptiveDigits(const QString& digits, int statistic, const QString& places)
{
    QStringList entries = digitEntries(digits);
    if (statistic >= 0 && statistic < entries.size())
        entries[statistic] = places;
    // Takes off the empty entries digitEntries added beyond the thirteenth. The default list has
    // 13 entries, is padded to 14 and so comes out again with 13; setting statistic 13 to "3"
    // makes it 14. Empty entries further forward stay, since the position tells the statistic.
    while (entries.size() > 13 && entries.last().isEmpty())
        entries.removeLast();
    QString result;
    for (const QString& entry : entries)
        result += entry + QLatin1Char(';');
    return result;
}

} // namespace vty::services
