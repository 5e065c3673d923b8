#pragma once
// The options record: the user's settings of the main program, one member
// per option, named exactly as its registry value. It is read once at
// start-up (user hive, then machine defaults, then the built-in default),
// written back by the options dialog and moved to and from option files.
#include <QString>
#include <QVariant>
#include <optional>
#include <span>
#include <variant>

namespace vty::services {

struct OptionsRecord {
    bool EditStudiesMode = false;
    QString DatabaseName;
    QString DatabasePath;
    QString DataPath;
    QString QuestionnairePath;
    bool SortByPosition = false;
    bool TakeSameVarWindow = false;
    bool AlignSBVTop = false;
    bool DataOnCD = false;
    bool EnglishLanguage = false;
    bool AutomaticVariableColumnWidth = false;
    QString SPSSPath;
    QString SkinPath;
    bool Skin = false;
    bool ShowCards = false;
    QString FixedFont;
    QString PropFont;
    qint32 AssignListHeight = 0;
    bool IncludeMissing = false;
    bool IncludeMissingXTab = false;
    bool IncludeMissingDesc = false;
    QString FontName;
    bool TakeAbsolutValues = false;
    bool GraphColor = false;
    bool Landscape = false;
    bool TrendGraphLine = false;
    bool HeaderStudy = false;
    bool HeaderVar = false;
    bool HeaderYear = false;
    bool HeaderGroup = false;
    bool HeaderValFirst = false;
    bool HeaderValAddVar = false;
    qint32 MaxItems = 0;
    bool IncludeMissingInPercentXTab = false;
    bool IncludeNinXTab = false;
    bool IncludeNinXTabPercentNFirst = false;
    bool NoColumnLabels = false;
    bool NoRowLabels = false;
    bool IncludeNinXTabPercent = false;
    bool ShowValidSums = false;
    qint32 StartItem = 0;
    qint32 ComparisonWeight = 0;
    bool HeaderAddWeight = false;
    bool HeaderAddFilter = false;
    bool CumulatedPercent = false;
    bool AutoColWidth = false;
    bool SeparateValidCases = false;
    bool ShowPercentSign = false;
    bool CommaInPercent = false;
    qint32 PrintPageCount = 0;
    qint32 PrintStartPage = 0;
    qint32 PrintStartPageNumber = 0;
    qint32 PrintMaxLevels = 0;
    QString PrintDatePosition;
    QString PrintPageNumberPosition;
    bool ReportIncludeQuestionText = false;
    bool ReportIncludeTables = false;
    bool ReportIncludeGraphs = false;
    bool ReportIncludeShowCards = false;
    qint32 ZoomFactor = 0;
    qint32 FontSize = 0;
    bool AskMissing = false;
    qint32 Descriptives = 0;
    QString DescriptivesDigits;
};

// The record of the session in force.
OptionsRecord& options();

enum class OptionKind { Boolean, Long, String };
using OptionMember = std::variant<bool OptionsRecord::*, qint32 OptionsRecord::*, QString OptionsRecord::*>;

struct OptionDescriptor {
    const char* name;
    OptionKind kind;
    OptionMember member;
    QVariant registryDefault; // bool, int or QString
};

// The 64 options in reader order.
std::span<const OptionDescriptor> optionDescriptors();
const OptionDescriptor* findOption(const QString& name);

// The option's value in a record, and setting it.
QVariant optionValue(const OptionsRecord& record, const OptionDescriptor& option);
void setOptionValue(OptionsRecord& record, const OptionDescriptor& option, const QVariant& value);

// The option's value as the registry stores it ("1"/"0", decimal, text).
QString optionRegistryText(const OptionsRecord& record, const OptionDescriptor& option);

// Conversions of a stored text: nullopt when the text does not convert.
// Boolean: a number (0 false, else true), True or False, empty false.
std::optional<bool> toBooleanOption(const QString& text);
// Long: a number rounded half to even; empty 0; outside 32 bits fails.
std::optional<qint32> toLongOption(const QString& text);

// The converters of option files: the default for an empty value; a value
// that does not convert is reported through the error handler and gives the
// default.
bool CBool_me(const QVariant& value, bool defaultValue);
qint32 CLng_me(const QVariant& value, qint32 defaultValue);

// Where the options reader gets a value: the current user's key with the
// machine-wide defaults as second location (GetRegistryEntry). An empty
// result (an invalid QVariant) stands for a value of another registry type.
class OptionStore {
public:
    virtual ~OptionStore() = default;
    virtual QVariant read(const QString& valueName, const QVariant& defaultValue) = 0;
};

// Reads all options into the record; switches error trapping on. Never
// fails: a stored value that does not convert is logged and the option takes
// its default.
void ReadOptionsFromRegistry(OptionStore& store, OptionsRecord& record = options());

// Descriptives: statistic i (0..13) chosen when bit i + 1 is set.
bool descriptiveChosen(qint32 descriptives, int statistic);
qint32 withDescriptive(qint32 descriptives, int statistic, bool chosen);
// DescriptivesDigits: the places of statistic i ("" for an empty entry).
QString descriptiveDigits(const QString& digits, int statistic);
QString withDescriptiveDigits(const QString& digits, int statistic, const QString& places);

} // namespace vty::services
