// The commands of the main window: databases and the recent-files menu,
// views, panes, study lists, languages and fonts, clipboard, analysis
// windows, menu states and help.
#include "frmmain.h"

#include "codebookfiles.h"
#include "helpcommands.h"
#include "menuitems.h"
#include "statuspanels.h"
#include "taggedstep.h"

#include "language.h"

#include "formnames.h"
#include "messagebox.h"
#include "openwindows.h"
#include "dragstate.h"
#include "sharedstate.h"
#include "waitcursor.h"
#include "windowopeners.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

namespace vty::mainwindow {

using windows::AnalysisWindow;
using windows::BrowserWindow;
using windows::DescriptionWindow;
using windows::formAs;
using windows::OpenWindows;
using windows::windowOpeners;
namespace ui = vty::ui;

namespace {

// ChangeFont switches between this family and the one below. Any family other than this one counts
// as not fixed, so the first switch from, say, Arial leads here.
const QString kFixedFont = QStringLiteral("Courier New");
const QString kProportionalFont = QStringLiteral("MS Sans Serif");

// The child window as a browser window, when it is one (exact form name).
BrowserWindow* asBrowser(QWidget* child)
{
    // A null child gives nullptr, so callers can pass activeChild() straight in and test only the
    // result.
    return child && child->objectName() == windows::kFrmExplorer ? formAs<BrowserWindow>(child) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- databases

void frmMain::OpenDB()
{
    m_files->open();
}

void frmMain::mnuFileMRU_Click(int index)
{
    m_files->openRecent(index);
}

void frmMain::mnFileClose_Click()
{
    m_files->close();
}

void frmMain::mnFile_Click()
{
    m_files->menuShows();
}

void frmMain::CloseForms()
{
    m_files->closeForms();
}

// ---------------------------------------------------------------- the parts' host

QWidget& frmMain::frameWidget()
{
    return *this;
}

QAction* frmMain::menuItem(const QString& name, int index) const
{
    return item(name, index);
}

void frmMain::followViewTable()
{
    BuildToolbar();
}

// The toolbar is rebuilt first, so that the state and the pane buttons set afterwards land on the
// new toolbar. Without an active browser window the pane buttons are left as InitFormState leaves
// them.
bool frmMain::readCodebookAgain()
{
    followViewTable();
    InitFormState(1);
    // The pane buttons show the active browser window's panes again.
    if (const BrowserWindow* browser = asBrowser(activeChild()))
        setPaneButtons(browser->lVarWindow());
    return true;
}

void frmMain::showCodebookState(int state)
{
    InitFormState(state);
}

// Goes through the menu command, so a view number coming from the host interface passes the same
// range check as a click.
void frmMain::openBrowserWindow(int view)
{
    mnuViewExplorers_Click(view);
}

// ---------------------------------------------------------------- views

void frmMain::mnuViewExplorers_Click(int index)
{
    // View numbers start at 1 here: with three views, 1 to 3 pass, while 0 and 4 are ignored.
    if (index < 1 || index > m_services.views().size())
        return; // only tree types of the view table
    // The openers are function slots that may be unset. Calling an empty std::function throws, so
    // each command tests its slot first and does nothing when it is empty.
    if (windowOpeners().openBrowserWindow)
        windowOpeners().openBrowserWindow(index);
}

void frmMain::mnuViewDescriptions_Click(int index)
{
    // Unlike the browser command, 0 is valid here: mnuDBBeschreibung_Click passes it for the
    // database description. With three views, 0 to 3 pass.
    if (index < 0 || index > m_services.views().size())
        return;
    if (windowOpeners().showDescription)
        windowOpeners().showDescription(index, activeChild());
}

void frmMain::mnuErweiterteSuche_Click()
{
    if (windowOpeners().showSearchWindow)
        windowOpeners().showSearchWindow();
}

void frmMain::mnuFilePrint_Click()
{
    if (windowOpeners().showPrintDialog)
        windowOpeners().showPrintDialog(this, activeChild());
}

void frmMain::mnuViewOptions_Click()
{
    if (windowOpeners().showOptionsDialog)
        windowOpeners().showOptionsDialog(this);
}

void frmMain::mnuViewGraphicOptions_Click()
{
    if (windowOpeners().showGraphicOptionsDialog)
        windowOpeners().showGraphicOptionsDialog(this);
}

// ---------------------------------------------------------------- panes

void frmMain::mnu1VarWindow_Click()
{
    // The pane commands act on an active browser window only; with another child, or none, they do
    // nothing.
    if (BrowserWindow* browser = asBrowser(activeChild()))
        toggleOnePane(*browser, *this);
}

void frmMain::mnu2VarWindow_Click()
{
    if (BrowserWindow* browser = asBrowser(activeChild()))
        toggleTwoPanes(*browser, *this);
}

void frmMain::mnuVVEL_Click()
{
    if (BrowserWindow* browser = asBrowser(activeChild()))
        toggleEnglishTwin(*browser, *this);
}

// ---------------------------------------------------------------- questionnaire, data set

void frmMain::mnuFragebogenansicht_Click()
{
    openStudyList(true);
}

void frmMain::mnuSPSSAnsicht_Click()
{
    openStudyList(false);
}

// Opens the questionnaire or the data set list and, when the active browser window has a study in
// view, selects that study in it beforehand. Each lookup may come up empty; the window is then
// shown without a preselected row.
void frmMain::openStudyList(bool questionnaire)
{
    const auto& create = questionnaire ? windowOpeners().createQuestionnaireWindow : windowOpeners().createDataSetWindow;
    if (!create)
        return;
    windows::StudyListWindow* window = create(this);
    if (!window)
        return;
    if (const BrowserWindow* browser = asBrowser(activeChild())) {
        if (const auto study = studyInView(*browser)) {
            QListWidget* list = window->lstList();
            QStringList entries;
            // The texts are gathered in row order, so an index into entries is also the row number
            // in the list.
            for (int i = 0; i < list->count(); ++i)
                entries.append(list->item(i)->text());
            if (const auto row = studyEntryIndex(entries, *study)) {
                list->setCurrentRow(*row);
                list->scrollToItem(list->item(*row), QAbstractItemView::PositionAtTop);
            }
        }
    }
    window->showModal(this);
}

// ---------------------------------------------------------------- languages and fonts

void frmMain::switchLanguage(ui::Language language)
{
    // The language has to change before the steps below, because the forms, toolbar and states are
    // renewed under the language then in force.
    m_services.setLanguage(language);
    m_services.refreshForms();
    BuildToolbar();
    // Both items follow the language now in force, so a failed switch can be
    // tried again.
    setLanguageItems();
    // Only state 1 is carried over; any other database state, for example 2, is set up as 0.
    InitFormState(m_services.databaseState() == 1 ? 1 : 0);
    m_status->showDateAndTime();
}

void frmMain::mnuEnglishLanguage_Click()
{
    // Flips the stored option and shows the new value on the toolbar button. It does not touch the
    // program's own language, which switchLanguage sets.
    const bool on = !boolOption(QStringLiteral("EnglishLanguage"));
    m_services.setOption(QStringLiteral("EnglishLanguage"), on);
    setButtonPressed(QStringLiteral("EL"), on);
}

void frmMain::ChangeFont()
{
    runTagged(m_services, QStringLiteral("[frmMain.ChangeFont]"), [&] {
        QWidget* child = activeChild();
        if (BrowserWindow* browser = asBrowser(child)) {
            // The question pane's font decides the direction, and the new family is then set for
            // the panes through one call.
            browser->setPaneFontName(browser->questionFontName() == kFixedFont ? kProportionalFont : kFixedFont);
        } else if (child && child->objectName() == windows::kFrmDocument) {
            if (auto* document = formAs<DescriptionWindow>(child)) {
                QTextEdit* text = document->txtText();
                // Either source is enough: if the cursor stands in MS Sans Serif text but the
                // widget's font is Courier New, the text counts as fixed and changes to MS Sans
                // Serif.
                const bool wasFixed = text->fontFamily() == kFixedFont || text->font().family() == kFixedFont;
                const QString family = wasFixed ? kProportionalFont : kFixedFont;
                const QTextCursor kept = text->textCursor();
                // A separate cursor selects the whole document, so the user's own cursor and
                // selection are not used for the change.
                QTextCursor all(text->document());
                all.select(QTextCursor::Document);
                QTextCharFormat format;
                format.setFontFamilies({family});
                // Merging replaces just the family; sizes, bold type and colours already in the
                // text stay as they are.
                all.mergeCharFormat(format);
                QFont font = text->font();
                font.setFamily(family);
                // The merge covers text already present. The widget's font and its current
                // character format are set as well, because the test for wasFixed reads both on
                // the next switch.
                text->setFont(font);
                text->setFontFamily(family);
                text->setTextCursor(kept);
                // The button takes the new state: true when the text has just become fixed.
                document->setFixedFontButton(!wasFixed);
            }
        }
        // Reached after either branch, and also when the active child has no font to switch.
        ui::MousePointer::setDefault();
    });
}

// ---------------------------------------------------------------- clipboard

void frmMain::mnuEditCopy_Click()
{
    QWidget* child = activeChild();
    if (!child)
        return;
    // In a browser window, copying records the node and its window in the shared drag state and
    // leaves the system clipboard alone.
    if (BrowserWindow* browser = asBrowser(child)) {
        const QString control = browser->activeControlName();
        windows::DragState& drag = windows::dragState();
        if (control == QLatin1String("tvTreeView")) {
            // Without a selected tree node an empty key is recorded, whereas the list branch
            // leaves the earlier drag state untouched when it has no node.
            drag.dragNode = browser->selectedNodeKey().value_or(QString());
            drag.window = child;
            drag.dragMode = windows::DragMode::Copy;
        } else if (control == QLatin1String("lvListView")) {
            if (const auto node = browser->listNodeKey()) {
                drag.dragNode = *node;
                drag.window = child;
                drag.dragMode = windows::DragMode::Copy;
            }
        }
        // Browser windows end here even if neither the tree nor the list is the active control, so
        // the clipboard code below serves analysis windows only.
        return;
    }
    if (child->objectName() != windows::kFrmAuswertung)
        return;
    auto* analysis = formAs<AnalysisWindow>(child);
    if (!analysis)
        return;
    QClipboard* clipboard = QApplication::clipboard();
    switch (analysis->currentTab()) {
    case AnalysisWindow::Tab::Table:
        clipboard->clear();
        clipboard->setText(tableClipboardText(*analysis));
        ui::msgBox(getText(QStringLiteral("Tabelle in Zwischenablage kopiert.")), ui::vbOKOnly, QStringLiteral("Vantry"));
        break;
    case AnalysisWindow::Tab::Chart:
        // The clipboard is cleared only once there is a chart to put in it; without one, its
        // content stays and no message appears. The Selection tab treats a missing focused text
        // box the same way.
        if (QWidget* chart = analysis->picChart()) {
            clipboard->clear();
            clipboard->setPixmap(chart->grab());
            ui::msgBox(getText(QStringLiteral("Grafik in die Zwischenablage kopiert.")), ui::vbOKOnly,
                       QStringLiteral("Vantry"));
        }
        break;
    case AnalysisWindow::Tab::Selection:
        if (const auto focused = analysis->focusedTextBoxText()) {
            clipboard->clear();
            clipboard->setText(*focused);
        }
        break;
    }
}

// The Position command: the entries of a tree's node, or the rows or
// columns of an analysis window's result table.
void frmMain::mnuEditShowPosition_Click()
{
    QWidget* child = activeChild();
    if (child && child->objectName() == windows::kFrmAuswertung) {
        if (auto* analysis = formAs<AnalysisWindow>(child))
            analysis->orderTable(this);
        // An analysis window never goes on to the general opener, not even when the cast fails.
        return;
    }
    // The child can be null here and is passed on as it is.
    if (const auto& order = windowOpeners().showPosition)
        order(child);
}

// ---------------------------------------------------------------- analysis

void frmMain::mnuAuswertungsansicht_Click()
{
    const auto& create = windowOpeners().createAnalysisWindow;
    if (!create)
        return;
    AnalysisWindow* analysis = create();
    // The opener returns the AnalysisWindow interface, while the MDI area needs a widget. The cast
    // gives null for a null pointer too, so one test covers both failures.
    auto* form = dynamic_cast<QWidget*>(analysis);
    if (!analysis || !form)
        return;
    // The active child is read before the new window is added, so the presets come from the
    // browser window the user was working in.
    if (const BrowserWindow* browser = asBrowser(activeChild())) {
        const QList<ViewRow> views = m_services.views();
        const int type = browser->ltreetype();
        AnalysisPresetInputs inputs;
        // Tree types count from 1 and the list from 0, so type 3 reads views[2]. The range tests
        // come first and keep type 0, or one past the end, from indexing the list; the result is
        // then false.
        inputs.comparisonView = type >= 1 && type <= views.size() && views[type - 1].compAnalysis == QLatin1String("1");
        inputs.comparisonWeight = m_services.option(QStringLiteral("ComparisonWeight")).toInt();
        inputs.getText = std::bind_front(&MainServices::getText, &m_services);
        presetAnalysisWindow(*analysis, browser, inputs);
    }
    const int number = OpenWindows::instance().nextTag(
        windows::kFrmAuswertung,
        [](QWidget* w) {
            const auto* other = formAs<AnalysisWindow>(w);
            return other ? other->Tag().toInt() : 0;
        },
        [form](QWidget* w) { return w != form; });
    // Tag and caption carry the same number; later windows read the tag when they look for theirs.
    analysis->setTag(QString::number(number));
    form->setWindowTitle(analysisCaption(number, std::bind_front(&MainServices::getText, &m_services)));
    addChildWindow(form);
    // Laid out last, when the window has its number and has been added to the frame.
    analysis->Form_Resize();
}

// ---------------------------------------------------------------- menu states

void frmMain::mnuEdit_Click()
{
    EditMenuInputs inputs;
    inputs.kind = activeKind();
    inputs.editStudiesMode = boolOption(QStringLiteral("EditStudiesMode"));
    inputs.haveLastSearch = !windows::LastSearchText().isEmpty();
    inputs.analysisTab = analysisTabOf(activeChild());
    // The rules may return no states; the menu items then keep the ones they have.
    if (const auto states = editMenuState(inputs))
        m_menus->apply(*states);
}

void frmMain::mnuView_Click()
{
    QWidget* child = activeChild();
    ViewMenuInputs inputs;
    inputs.haveActiveChild = child != nullptr;
    inputs.printableChild = printCommandServes(activeKind());
    inputs.dataPathEmpty = m_services.option(QStringLiteral("DataPath")).toString().isEmpty();
    m_menus->apply(viewMenuState(inputs));
}

void frmMain::mnuOptions_Click()
{
    OptionsMenuInputs inputs;
    inputs.kind = activeKind();
    // Qt reports a bar as not visible while the main window itself is hidden, even if the bar was
    // not switched off.
    inputs.statusBarVisible = statusBar()->isVisible();
    inputs.toolBarVisible = m_toolBar->isVisible();
    inputs.englishLanguage = boolOption(QStringLiteral("EnglishLanguage"));
    // The pane values are filled in from a browser window only; otherwise the inputs keep their
    // defaults.
    if (const BrowserWindow* browser = asBrowser(activeChild())) {
        inputs.lVarWindow = browser->lVarWindow();
        inputs.englishTwin = browser->bVarWindowForEnglishLanguage();
    }
    inputs.analysisTab = analysisTabOf(activeChild());
    const OptionsMenuState state = optionsMenuState(inputs);
    m_menus->apply(state.enabled, state.checked);
}

void frmMain::mnuViewToolBar_Click()
{
    // The toggle follows the tick, which the Options menu brings in line
    // with the bar each time it opens.
    QAction* tick = item(QStringLiteral("mnuViewToolBar"));
    const bool show = !tick->isChecked();
    m_toolBar->setVisible(show);
    tick->setChecked(show);
}

void frmMain::mnuViewStatusBar_Click()
{
    QAction* tick = item(QStringLiteral("mnuViewStatusBar"));
    // Works like the toolbar command: a ticked item gives show = false, which hides the bar and
    // clears the tick, so the two change together.
    const bool show = !tick->isChecked();
    statusBar()->setVisible(show);
    tick->setChecked(show);
}

// ---------------------------------------------------------------- help

void frmMain::mnuHelpContents_Click()
{
    m_help->showContents();
}

void frmMain::mnuHelpLicense_Click()
{
    m_help->showLicense();
}

void frmMain::mnuHelpAbout_Click()
{
    m_help->showAbout();
}

} // namespace vty::mainwindow
