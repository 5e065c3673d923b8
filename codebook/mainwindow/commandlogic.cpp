/*
 * Carries out main window commands that read or change browser and analysis windows. The pane
 * toggles take the present state from the browser, set the menu ticks and buttons, and then move
 * the panes. presetAnalysisWindow() goes by the control that has the focus, list or tree, and
 * fills the analysis window in a fixed order: study, variable and, for a comparison, the weight. A
 * study or variable that is not found ends the work on that entry. Nothing is kept here between
 * calls; the state lives in the windows.
 */
#include "commandlogic.h"

namespace vty::mainwindow {

using windows::AnalysisWindow;
using windows::BrowserWindow;

namespace {

// Expects 1 or 2 for panes. Pane 1 is at the left edge in both cases.
void showPanes(BrowserWindow& browser, int panes)
{
    browser.setLVarWindow(panes); // before SizeControls, which places the panes by it
    browser.setPaneLeft(1, 0);
    // Pane 2 starts one splitter's width after pane 1: if that is 3000 twips wide, at 3040. When
    // only one pane is wanted, pane 2 is moved out of view.
    browser.setPaneLeft(2, panes == 2 ? browser.paneWidth(1) + kPaneSplitter : kPaneOutOfView);
    // The splitter's width is taken off before halving: a width of 10040 gives (10040 - 40) / 2 =
    // 5000.
    double divider = (browser.scaleWidth() - kPaneSplitter) / 2;
    browser.SizeControls(divider, 2);
    double top = browser.scaleHeight() / 2;
    browser.SizeControls(top, 3);
    browser.ensureCurrentListItemVisible();
}

void hidePanes(BrowserWindow& browser)
{
    // The 0 is stored first for the same reason as in showPanes(): SizeControls() places things by
    // it.
    browser.setLVarWindow(0);
    browser.setPaneLeft(1, kPaneOutOfView);
    browser.setPaneLeft(2, kPaneOutOfView);
    double divider = (browser.scaleWidth() - kPaneSplitter) / 2;
    browser.SizeControls(divider, 2);
}

const QString kOnePaneItem = QStringLiteral("mnu1VarWindow");
const QString kTwoPaneItem = QStringLiteral("mnu2VarWindow");

} // namespace

void toggleOnePane(BrowserWindow& browser, PaneIndicators& indicators)
{
    // The browser holds the state, not the menu. Coming from two panes, the command switches to
    // one, so the other item's tick and button must be cleared as well. A value outside 0 to 2
    // changes nothing.
    const int panes = browser.lVarWindow();
    if (panes == 0 || panes == 2) {
        indicators.setMenuTick(kOnePaneItem, true);
        indicators.setMenuTick(kTwoPaneItem, false);
        indicators.setButtonPressed(QStringLiteral("V"), true);
        indicators.setButtonPressed(QStringLiteral("VV"), false);
        showPanes(browser, 1);
    } else if (panes == 1) {
        indicators.setMenuTick(kOnePaneItem, false);
        indicators.setButtonPressed(QStringLiteral("V"), false);
        indicators.setButtonPressed(QStringLiteral("VV"), false);
        hidePanes(browser);
    }
}

void toggleTwoPanes(BrowserWindow& browser, PaneIndicators& indicators)
{
    // The mirror of toggleOnePane(): 0 or 1 leads to two panes, 2 leads to none.
    const int panes = browser.lVarWindow();
    if (panes == 0 || panes == 1) {
        indicators.setMenuTick(kOnePaneItem, false);
        indicators.setMenuTick(kTwoPaneItem, true);
        indicators.setButtonPressed(QStringLiteral("V"), false);
        indicators.setButtonPressed(QStringLiteral("VV"), true);
        showPanes(browser, 2);
    } else if (panes == 2) {
        indicators.setMenuTick(kTwoPaneItem, false);
        indicators.setButtonPressed(QStringLiteral("V"), false);
        indicators.setButtonPressed(QStringLiteral("VV"), false);
        hidePanes(browser);
    }
}

void toggleEnglishTwin(BrowserWindow& browser, PaneIndicators& indicators)
{
    // The new value is derived from the browser's flag, and the button's look follows it.
    const bool on = !browser.bVarWindowForEnglishLanguage();
    browser.setBVarWindowForEnglishLanguage(on);
    indicators.setButtonPressed(QStringLiteral("VVEL"), on);
}

std::optional<QString> studyInView(const BrowserWindow& browser)
{
    const QString control = browser.activeControlName();
    std::optional<QString> study;
    if (control == QLatin1String("lvListView")) {
        const auto current = browser.currentListItem();
        const QList<windows::VariableListItem> items = browser.listItems();
        // The index and the items are fetched by separate calls, so the index is checked against
        // the list before use.
        if (current && *current >= 0 && *current < items.size())
            study = items[*current].study;
    } else if (control == QLatin1String("tvTreeView") && browser.bIsStudy()) {
        // The key's first character is not part of the id: x4711 gives 4711. A key of one
        // character gives an empty text, which becomes nullopt below.
        if (const auto key = browser.selectedNodeKey())
            study = key->mid(1);
    }
    if (study && study->isEmpty())
        return std::nullopt;
    return study;
}

std::optional<int> studyEntryIndex(const QStringList& entries, const QString& study)
{
    // An empty number would match an entry that begins with the separator, so it is ruled out
    // first.
    if (study.isEmpty())
        return std::nullopt;
    for (int i = 0; i < entries.size(); ++i) {
        const qsizetype colon = entries[i].indexOf(QLatin1String(": "));
        // The whole number is compared, not its beginning: 12 does not match "123: Title". An
        // entry without the separator is compared as it stands, and the first match wins.
        const QString number = colon < 0 ? entries[i] : entries[i].left(colon);
        if (number == study)
            return i;
    }
    return std::nullopt;
}

namespace {

// False leaves the window's study unchanged; callers then skip the variable, which would be looked
// up under the wrong study.
bool takeOverStudy(AnalysisWindow& analysis, const QString& study)
{
    const auto found = analysis.findStudy(study);
    if (!found)
        return false;
    analysis.setStudy(*found);
    return true;
}

// To be called after takeOverStudy() has succeeded, so that the variable is looked up with the new
// study set.
bool takeOverVariable(AnalysisWindow& analysis, const QString& variable)
{
    const auto found = analysis.findVariable(variable);
    if (!found)
        return false;
    analysis.setVariable(*found);
    return true;
}

// Selects the weight first and then looks whether the window has a weight for it; if that is
// empty, the choice falls back to 0. A weight of 0 leaves the present choice alone.
void applyComparisonWeight(AnalysisWindow& analysis, int weight)
{
    if (weight == 1) {
        analysis.setWeightChoice(1);
        if (analysis.weightRE().isEmpty())
            analysis.setWeightChoice(0);
    } else if (weight == 2) {
        analysis.setWeightChoice(2);
        if (analysis.weightHH().isEmpty())
            analysis.setWeightChoice(0);
    }
}

// Started from the list, only the entries the user selected are compared;
// started from a tree node, every entry of the node is.
enum class Entries { Selected, All };

void addComparisonEntries(AnalysisWindow& analysis, const QList<windows::VariableListItem>& items, int weight,
                          Entries which)
{
    for (const windows::VariableListItem& item : items) {
        if (which == Entries::Selected && !item.selected)
            continue;
        if (!takeOverStudy(analysis, item.study))
            continue;
        if (!takeOverVariable(analysis, item.variable))
            continue;
        // Chosen anew for each entry, because the fallback to 0 for an entry without a weight must
        // not carry over to the next one.
        applyComparisonWeight(analysis, weight);
        // Adds what the window holds at this moment, so study, variable and weight must be set
        // before. Entries not found were skipped above and are not added.
        analysis.cmd_AddTrend_Click();
    }
}

QString comparisonTitle(const BrowserWindow& browser, const AnalysisPresetInputs& in)
{
    // No selected node gives an empty title rather than an error.
    QString title = browser.selectedNodeKey() ? browser.selectedNodeText() : QString();
    // Both kinds of weight get the same suffix: a node "Trust" with weight 1 or 2 becomes "Trust
    // (gewichtet)" when getText is not set.
    if (in.comparisonWeight >= 1)
        title += QStringLiteral(" (") + (in.getText ? in.getText(QStringLiteral("gewichtet")) : QStringLiteral("gewichtet")) +
                 QStringLiteral(")");
    return title;
}

void presetFromList(AnalysisWindow& analysis, const BrowserWindow& browser, const AnalysisPresetInputs& in)
{
    const QList<windows::VariableListItem> items = browser.listItems();
    if (in.comparisonView) {
        analysis.setAnalysisKind(AnalysisWindow::Kind::Comparison);
        addComparisonEntries(analysis, items, in.comparisonWeight, Entries::Selected);
        // Adding moves the window from entry to entry. Here it is put on the list's current entry,
        // selected or not, without adding that entry again.
        if (const auto current = browser.currentListItem(); current && *current >= 0 && *current < items.size()) {
            const windows::VariableListItem& item = items[*current];
            if (takeOverStudy(analysis, item.study) && takeOverVariable(analysis, item.variable))
                applyComparisonWeight(analysis, in.comparisonWeight);
        }
        analysis.setComparisonTitle(comparisonTitle(browser, in));
        return;
    }
    int k = 0;
    bool firstStudyFound = false;
    for (const windows::VariableListItem& item : items) {
        if (!item.selected)
            continue;
        // Counts the selected items: the first gives study and variable, the second makes a
        // crosstab. With a single one selected, the kind of analysis stays as it is.
        ++k;
        if (k == 1) {
            firstStudyFound = takeOverStudy(analysis, item.study);
            if (firstStudyFound)
                takeOverVariable(analysis, item.variable);
        } else if (k == 2) {
            // Both variables of a crosstab must come from one study. With items from studies A, B
            // and A selected, the second is passed over, k goes back to 1, and the third becomes
            // the second variable.
            if (item.study != analysis.currentStudy()) {
                k = 1; // try the next selected item as the second variable
                continue;
            }
            analysis.setAnalysisKind(AnalysisWindow::Kind::Crosstab);
            if (firstStudyFound) {
                if (const auto second = analysis.findVariable(item.variable)) {
                    analysis.setVariable2(*second);
                    return;
                }
            }
        }
    }
}

void presetFromTree(AnalysisWindow& analysis, const BrowserWindow& browser, const AnalysisPresetInputs& in)
{
    const auto key = browser.selectedNodeKey();
    if (!key)
        return;
    if (in.comparisonView) {
        analysis.setAnalysisKind(AnalysisWindow::Kind::Comparison);
        addComparisonEntries(analysis, browser.listItems(), in.comparisonWeight, Entries::All);
        analysis.setComparisonTitle(comparisonTitle(browser, in));
        return;
    }
    // The kind of tree is not checked here; a key whose rest is no known study ends the preset
    // without a change.
    if (!takeOverStudy(analysis, key->mid(1)))
        return;
    if (const auto first = analysis.firstVariable())
        analysis.setVariable(*first);
}

} // namespace

void presetAnalysisWindow(AnalysisWindow& analysis, const BrowserWindow* browser, const AnalysisPresetInputs& in)
{
    if (!browser)
        return;
    // The focus decides which selection counts. With another control active, the analysis window
    // stays as it was created.
    const QString control = browser->activeControlName();
    if (control == QLatin1String("lvListView"))
        presetFromList(analysis, *browser, in);
    else if (control == QLatin1String("tvTreeView"))
        presetFromTree(analysis, *browser, in);
}

QString analysisCaption(int number, const std::function<QString(const QString&)>& getText)
{
    const QString word = getText ? getText(QStringLiteral("Auswertung ")) : QStringLiteral("Auswertung ");
    return word + QLatin1Char(' ') + QString::number(number);
}

namespace {

// A cell keeps to its row and column: its own line breaks and tabs become blanks.
QString clipboardCell(QString text)
{
    // The pair goes first so that it becomes one blank; replaced singly, CR and LF would leave
    // two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar breaker : {QLatin1Char('\r'), QLatin1Char('\n'), QLatin1Char('\t')})
        text.replace(breaker, QLatin1Char(' '));
    return text;
}

} // namespace

QString tableClipboardText(const AnalysisWindow& analysis)
{
    // Every line ends in CR LF, the table's rows as the title and the variant.
    const QString lineEnd = QStringLiteral("\r\n");
    const AnalysisWindow::Kind kind = analysis.analysisKind();
    QString text = analysis.resultTitle() + lineEnd;
    if (kind == AnalysisWindow::Kind::Crosstab || kind == AnalysisWindow::Kind::Comparison)
        text += analysis.displayVariant() + lineEnd;
    QStringList rows;
    for (int r = 0; r < analysis.gridRows(); ++r) {
        QStringList cells;
        for (int c = 0; c < analysis.gridCols(); ++c)
            cells.append(clipboardCell(analysis.gridText(r, c)));
        rows.append(cells.join(QLatin1Char('\t')));
    }
    // join() puts line ends between the rows only, so the text stops after the last cell. Cells a,
    // b and c, d give a TAB b CR LF c TAB d.
    return text + rows.join(lineEnd);
}

} // namespace vty::mainwindow
