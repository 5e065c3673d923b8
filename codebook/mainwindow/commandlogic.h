#pragma once
// The logic of the main window's commands that act on other windows, apart
// from the main window itself: the variable-pane commands, the preselection
// of the questionnaire and data-set windows, the preset of a new analysis
// window and the text of a copied result table.
#include "windowkinds.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vty::mainwindow {

// The main window's indicators of the pane state: the ticks of
// mnu1VarWindow / mnu2VarWindow and the pressed look of "V", "VV", "VVEL".
class PaneIndicators {
public:
    virtual ~PaneIndicators() = default;
    virtual void setMenuTick(const QString& item, bool ticked) = 0;
    virtual void setButtonPressed(const QString& key, bool pressed) = 0;
};

// Left edge that keeps a pane out of view, and the width of the splitter
// between the two panes (twips).
inline constexpr double kPaneOutOfView = -20000;
inline constexpr double kPaneSplitter = 40;

// "V": one pane on (from none or two), or off again (from one).
void toggleOnePane(windows::BrowserWindow& browser, PaneIndicators& indicators);
// "VV": two panes on (from none or one), or off again (from two).
void toggleTwoPanes(windows::BrowserWindow& browser, PaneIndicators& indicators);
// "VVEL": pane 2 follows pane 1 in English, on or off.
void toggleEnglishTwin(windows::BrowserWindow& browser, PaneIndicators& indicators);

// The study number to preselect from a browser window: the study of the
// current list entry when the list has the focus, or the id of the selected
// node of a study tree when the tree has it; nullopt otherwise (also for an
// empty number).
std::optional<QString> studyInView(const windows::BrowserWindow& browser);
// The entry of a study list ("<study>: ...") whose study number is exactly
// the given one; nullopt when none is.
std::optional<int> studyEntryIndex(const QStringList& entries, const QString& study);

// Presets a new analysis window from a browser window (null: nothing).
struct AnalysisPresetInputs {
    bool comparisonView = false; // CompAnalysis "1" for the browser's tree type
    int comparisonWeight = 0;    // 0 none, 1 representative, 2 household
    std::function<QString(const QString&)> getText;
};
void presetAnalysisWindow(windows::AnalysisWindow& analysis, const windows::BrowserWindow* browser,
                          const AnalysisPresetInputs& inputs);
// The caption of analysis window n: GetText("Auswertung ") + " " + n.
QString analysisCaption(int number, const std::function<QString(const QString&)>& getText);

// The clipboard text of a result table: the title, CR LF, for a crosstab or
// a comparison the display variant and CR LF, then the cells with TAB
// between cells and CR LF between rows (a cell's own line breaks and tabs
// become blanks), so that every line ends alike.
QString tableClipboardText(const windows::AnalysisWindow& analysis);

} // namespace vty::mainwindow
