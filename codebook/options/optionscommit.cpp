/*
 * Puts a finished options record into force, with the one step that can fail placed first.
 * commitOptions has registryTexts turn the record into name and text pairs, writes them, and only
 * after a successful write sets the welcome flag, replaces the global record and refreshes the
 * open windows. A failed write therefore returns before any running state has changed. The name
 * table fixes both which options are written and their order.
 */
#include "optionscommit.h"

#include "openwindows.h"
#include "optionsini.h"
#include "formnames.h"
#include "messagebox.h"
#include "registryoptions.h"
#include "syssettings.h"
#include "texttable.h"
#include "waitcursor.h"
#include "windowkinds.h"

namespace vty::options {

using services::OptionsRecord;

namespace {

// The values in the order the dialog writes them.
const char* const kWriteOrder[] = {
    "DatabaseName", "DatabasePath", "DataPath", "QuestionnairePath", "SortByPosition", "TakeSameVarWindow",
    "AlignSBVTop", "DataOnCD", "AutomaticVariableColumnWidth", "EditStudiesMode", "SPSSPath", "SkinPath", "Skin",
    "ShowCards", "FixedFont", "PropFont", "IncludeMissing", "IncludeMissingXTab", "IncludeMissingDesc",
    "IncludeMissingInPercentXTab", "IncludeNinXTab", "IncludeNinXTabPercentNFirst", "ShowValidSums", "FontName",
    "TakeAbsolutValues", "GraphColor", "Landscape", "TrendGraphLine", "HeaderStudy", "HeaderVar", "HeaderYear",
    "HeaderGroup", "HeaderValFirst", "HeaderValAddVar", "MaxItems", "ComparisonWeight", "HeaderAddWeight",
    "HeaderAddFilter", "StartItem", "CumulatedPercent", "AutoColWidth", "SeparateValidCases", "AssignListHeight",
    "ShowPercentSign", "CommaInPercent", "AskMissing", "NoColumnLabels", "NoRowLabels", "IncludeNinXTabPercent",
    "PrintPageCount", "PrintStartPage", "PrintStartPageNumber", "PrintMaxLevels", "PrintPageNumberPosition",
    "PrintDatePosition", "ReportIncludeQuestionText", "ZoomFactor", "FontSize", "ReportIncludeTables",
    "ReportIncludeGraphs", "ReportIncludeShowCards", "Descriptives", "DescriptivesDigits"};

// MaxItems 50 becomes " 50", a negative -1 stays "-1", and a ZoomFactor of 100 stays "100". Other
// kinds than Long pass through as optionRegistryText gives them.
QString registryText(const OptionsRecord& record, const services::OptionDescriptor& option)
{
    const QString text = services::optionRegistryText(record, option);
    if (option.kind != services::OptionKind::Long || qstrcmp(option.name, "ZoomFactor") == 0)
        return text;
    // The digits with one leading blank where a negative number has its sign.
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char(' ') + text;
}

// Finds the windows by object name and then asks for the matching interface; a form that does not
// provide it is passed over.
void refreshOpenWindows()
{
    auto& open = windows::OpenWindows::instance();
    for (QWidget* form : open.forms()) {
        if (form->objectName() == windows::kFrmExplorer) {
            if (auto* browser = windows::formAs<windows::BrowserWindow>(form))
                browser->Form_Resize();
        }
        if (form->objectName() == windows::kFrmAuswertung) {
            if (auto* analysis = windows::formAs<windows::AnalysisWindow>(form))
                analysis->optionsApplied();
        }
    }
}

} // namespace

QList<QPair<QString, QString>> registryTexts(const OptionsRecord& record)
{
    QList<QPair<QString, QString>> texts;
    for (const char* name : kWriteOrder) {
        // Each name in kWriteOrder has to match an option descriptor exactly. The assertion checks
        // this in debug builds only, and the pointer is dereferenced right after it, so add the
        // descriptor together with the name.
        const services::OptionDescriptor* option = services::findOption(QLatin1String(name));
        Q_ASSERT(option);
        texts.append({QLatin1String(name), registryText(record, *option)});
    }
    return texts;
}

bool commitOptions(const AppliedOptions& applied)
{
    ui::WaitCursor hourglass;
    if (vty::files::WriteError failure; !services::writeUserValues(registryTexts(applied.record), &failure)) {
        // The wait cursor object lives until the function returns, so the pointer is reset by hand
        // before the message box waits for the user.
        ui::MousePointer::setDefault();
        QString text = services::GetText(QStringLiteral("Die Optionen konnten nicht gespeichert werden."));
        // The file and why it could not be written (a hive that cannot be
        // read is kept and names no reason).
        if (failure)
            text += u'\n' + services::fileNotWrittenText(registry::hiveFilePath(registry::RootKey::CurrentUser), failure);
        ui::msgBox(text, ui::vbCritical, services::GetText(QStringLiteral("Fehler")));
        return false;
    }
    services::SetFormStatus(static_cast<qint16>(applied.welcome));
    // The record has to be replaced before the windows are refreshed, because they lay themselves
    // out and compute by the options in force.
    services::options() = applied.record;
    refreshOpenWindows();
    return true;
}

} // namespace vty::options
