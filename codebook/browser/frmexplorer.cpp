/*
 * Runs a browser window: a tree, the list of the selected node's variables and two variable panes,
 * with splitters between them. A click in the tree goes through Update_Listview, which reads the
 * node's rows and then sets title, list and first pane together; a click in the list fills the
 * first pane, a double click the second. m_selId and m_shownKey name the node whose rows the list
 * holds and must change together with it. Sizes are worked out in twips in m_layout, and
 * applyLayout turns them into pixels. The tree type has to be set before refreshTexts or a list
 * update.
 */
#include "frmexplorer.h"

#include "explorerinput.h"
#include "explorerlist.h"
#include "explorertree.h"

#include "browserenvironment.h"
#include "dao.h"
#include "formnames.h"
#include "mainframe.h"
#include "nodekey.h"
#include "openwindows.h"
#include "panecommands.h"
#include "panestatusbar.h"
#include "runtimeerror.h"
#include "splitterdrags.h"
#include "treereader.h"
#include "browsertwips.h"
#include "variablepanebox.h"
#include "attachmentarea.h"
#include "variablepanes.h"
#include "waitcursor.h"
#include "wholetexttips.h"
#include "windowbook.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTreeWidget>

namespace vty::browser {

namespace {

// Read afresh for every layout run, so a changed option takes effect the next time the window is
// laid out.
LayoutOptions layoutOptions(const vty::tree::BrowserEnvironment& env)
{
    const auto o = env.options();
    LayoutOptions options;
    options.showCards = o.showCards;
    options.alignSBVTop = o.alignSBVTop;
    options.assignListHeight = o.assignListHeight;
    return options;
}

} // namespace

frmExplorer::frmExplorer(QWidget* parent)
    : QWidget(parent), m_env(vty::tree::browserEnvironment()), m_layout(BrowserLayout::designed())
{
    setObjectName(vty::windows::kFrmExplorer);
    setAttribute(Qt::WA_DeleteOnClose);
    // The three language flags start out equal but are separate: setBEL changes m_english alone.
    m_english = m_englishPane2 = m_englishTree = m_env.options().englishLanguage;
    // The controls have to exist before localise is given the window.
    buildControls();
    m_env.localise(this);
    setMinimumSize(twipsToPixels(kMinOuterWidth), twipsToPixels(kTitleHeight + kLeastTreeHeight));
    resize(twipsToPixels(11745), twipsToPixels(8580));
    vty::windows::OpenWindows::instance().add(this);
}

frmExplorer::~frmExplorer()
{
    vty::windows::OpenWindows::instance().remove(this);
    // Covers a window destroyed without a close event; after a normal close unload returns at
    // once.
    unload();
}

void frmExplorer::buildControls()
{
    m_titleStrip = new QWidget(this);
    m_titleStrip->setObjectName(QStringLiteral("picTitles"));
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(m_titleStrip);
        label->setObjectName(QStringLiteral("lblTitle"));
        label->setProperty("ctrlIndex", i);
        label->setProperty("vtyNoLocalise", true); // the window sets both titles itself
        label->setTextFormat(Qt::PlainText);
        m_titles[static_cast<size_t>(i)] = label;
    }

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvTreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    vty::ui::showWholeTextsInTips(m_tree);
    // Not forced, so a click on the node already shown doesn't read its rows again.
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Update_Listview(itemKey(item), false); });
    // Wraps the tree built just above, so it has to come after it; the same goes for m_listRows
    // and the list.
    m_treeNodes = new ExplorerTree(*m_tree, *this);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvListView"));
    m_list->setProperty("vtyNoLocalise", true); // its headers come from the code
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    vty::ui::showWholeTextsInTips(m_list);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listRows = new ExplorerList(*m_list, *this);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { lvListView_ItemClick(item); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*) { lvListView_DblClick(); });
    // Keys and presses on the tree and the list (a child of the window).
    new ExplorerInput(*this, *m_tree, *m_treeNodes, *m_list, *this);

    m_variablePanes = new VariablePanes(*this, m_env);

    m_splitters = new SplitterDrags(*this, m_layout, *this);
    m_layout.splitters[0].height = 0;
}

void frmExplorer::refreshTexts()
{
    const auto def = m_env.treeType(m_treeType);
    // A tree type the codebook doesn't define throws here, before any title has changed.
    if (!def)
        throw vty::ui::RuntimeError(vty::ui::err::SubscriptOutOfRange);
    // A tag that isn't a number counts as 0, as toInt gives for it.
    const auto titles = vty::tree::browserTitles(m_env, *def, m_tag.toInt(), m_englishTree);
    setWindowTitle(titles.caption);
    showTitle(0, titles.treeTitle);
    m_treeNodes->setRootText(def->caption(m_env.uiLanguage()));
    m_listRows->setColumnHeaders();
}

void frmExplorer::showTitle(int index, const QString& text)
{
    // A title strip narrower than its text (a tiled window) cuts it: the
    // tip shows it whole.
    QLabel* title = m_titles[static_cast<size_t>(index)];
    title->setText(text);
    title->setToolTip(text);
}

QString frmExplorer::treeTitle() const
{
    return m_titles[0]->text();
}

QString frmExplorer::listTitle() const
{
    return m_titles[1]->text();
}

// ---- tree ----------------------------------------------------------------

bool frmExplorer::setNodeText(const QString& key, const QString& text)
{
    // False means there is no such node; the list's title then stays as it is.
    if (!m_treeNodes->setNodeText(key, text))
        return false;
    // The list's title is the text of the node it shows, so a rename has to reach it as well.
    if (key == m_shownKey)
        showTitle(1, text);
    return true;
}

void frmExplorer::focusTree()
{
    m_tree->setFocus();
}

std::optional<QString> frmExplorer::listNodeKey() const
{
    // Turns the empty key, which stands for "no node shown", into nullopt.
    if (m_shownKey.isEmpty())
        return std::nullopt;
    return m_shownKey;
}

QString frmExplorer::activeControlName() const
{
    // This is the window's own focus widget, which Qt remembers even while another window is
    // active. The loop climbs from unnamed inner widgets to the nearest named one, so an unnamed
    // widget inside the list gives lvListView. No focus, or reaching the window itself, gives an
    // empty name.
    const QWidget* focus = focusWidget();
    while (focus && focus != this && focus->objectName().isEmpty())
        focus = focus->parentWidget();
    return focus && focus != this ? focus->objectName() : QString();
}

void frmExplorer::showSelectedListItem()
{
    lvListView_ItemClick(m_list->currentItem());
}

void frmExplorer::focusList()
{
    m_list->setFocus();
}

void frmExplorer::setBEL(bool english)
{
    m_english = english;
    // The button on pane 1's status bar shows the same language flag and has to follow it.
    m_variablePanes->box(1)->statusBar()->setBevel(panel::English, bevelFor(english));
}

QTextEdit* frmExplorer::questionText(int pane) const
{
    return m_variablePanes->box(pane)->question();
}

bool frmExplorer::fixedFontPanelOn() const
{
    return m_variablePanes->fixedPanelOn(1);
}

void frmExplorer::setPaneLeft(int pane, double leftTwips)
{
    // Panes are numbered from 1 and the array from 0, so pane 2 is panes[1]. Other numbers are
    // ignored.
    if (pane == 1 || pane == 2)
        m_layout.panes[static_cast<size_t>(pane - 1)].pane.left = leftTwips;
}

double frmExplorer::paneWidth(int pane) const
{
    return pane == 1 || pane == 2 ? m_layout.panes[static_cast<size_t>(pane - 1)].pane.width : 0;
}

// ---- list ----------------------------------------------------------------

void frmExplorer::clearPaneOne()
{
    m_variablePanes->clearPane(1);
}

void frmExplorer::fillAgain(bool tree, bool list)
{
    if (tree) {
        // Kept before the tree is filled, since filling replaces its nodes. If the node no longer
        // exists, selectNode finds nothing to select.
        const auto selected = selectedNodeKey();
        Update_TreeView();
        if (selected)
            selectNode(*selected);
    }
    const QString shown = shownNodeKey();
    // Forced, as the node is the one already shown and would otherwise be skipped.
    if (list && !shown.isEmpty())
        Update_Listview(shown, true);
}

bool frmExplorer::showsTreeTypeOfCodebook() const
{
    const auto def = m_env.treeType(m_treeType);
    const auto db = m_env.database();
    // A window on another tree also needs tree type 1, because Update_Listview takes the study
    // table from it.
    if (!def || !db || def->isStudyTree() != m_isStudy || (!m_isStudy && !m_env.treeType(1)))
        return false;
    // The list's columns follow the codebook's options (its question groups).
    QStringList columns;
    for (const auto& column : vty::tree::listColumns(m_env.options(), m_englishTree, m_env.uiLanguage()))
        columns << column.key;
    // The column keys must match in number and order. The codebook must also hold the key table of
    // this tree: for a table named abc that is tkey_abc.
    return columns == m_listRows->columnKeys() && db->tableDefs().contains(QStringLiteral("tkey_") + def->table);
}

bool frmExplorer::readCodebookAgain()
{
    // False tells the caller that this window can't go on showing the codebook; nothing in it has
    // changed by then.
    if (!showsTreeTypeOfCodebook())
        return false;
    // The chosen row is copied before fillAgain replaces the rows. The index is checked against
    // the list's size, and without a current row nothing is chosen.
    const std::optional<int> current = m_listRows->currentIndex();
    const QList<vty::windows::VariableListItem> before = m_listRows->items();
    const std::optional<vty::windows::VariableListItem> chosen =
        current && *current < before.size() ? std::optional(before[*current]) : std::nullopt;
    refreshTexts();
    fillAgain(true, true);
    // The variable chosen before stays chosen where the node still lists it.
    const QList<vty::windows::VariableListItem> after = m_listRows->items();
    // Looked for by variable and study, not by index, since rows may have shifted: a variable at
    // index 4 stands at 6 once two rows come in above it.
    for (int i = 0; chosen && i < after.size(); ++i)
        if (after[i].variable == chosen->variable && after[i].study == chosen->study) {
            // If the row is already the current one, the refill has filled the first pane from it
            // and nothing is left to do.
            if (m_listRows->currentIndex() != i) {
                m_listRows->clearSelection();
                m_listRows->select(i);
                lvListView_ItemClick(m_list->currentItem());
            }
            break;
        }
    // Refilling the list renews the first pane only, so the second is read again separately.
    m_variablePanes->readSecondPaneAgain();
    return true;
}

void frmExplorer::Update_Listview(const QString& nodeKey, bool force)
{
    const QString tag = QStringLiteral("[Module1.Update_Listview]");
    const QString nodeId = vty::tree::nodeIdOfKey(nodeKey);
    // Compares the id taken from the key with that of the last node read. Callers that know the
    // rows have changed pass force.
    if (!force && nodeId == m_selId)
        return;
    vty::ui::WaitCursor wait;
    QTreeWidgetItem* node = m_treeNodes->node(nodeKey);
    if (!node) {
        // The node is gone: the list shows nothing rather than another node's rows.
        m_selId.clear();
        m_shownKey.clear();
        showTitle(1, {});
        m_listRows->clear();
        clearPaneOne();
        return;
    }

    // The tree marks the node being read only once its rows show: while the
    // read waits (another program writing the codebook), the tree, the
    // list's title and the list all show the node shown before.
    m_treeNodes->markNode(m_shownKey);
    const auto def = m_env.treeType(m_treeType);
    // Rows name their study, so the study table is needed too: a study tree is its own, other
    // trees use type 1.
    const auto studyDef = m_isStudy ? def : m_env.treeType(1);
    const auto db = m_env.database();
    vty::tree::ListReadResult read;
    // Names the tree type that is missing: if the window's own is defined, it must be type 1 that
    // isn't.
    if (!def || !studyDef)
        read.error = vty::tree::ReadError{9, m_env.getText(QStringLiteral("Ansicht %1 ist nicht definiert.")).arg(def ? 1 : m_treeType)};
    else if (db)
        read = vty::tree::readListRows(*db, m_isStudy, def->table, studyDef->table, nodeId);
    // Without an open database the window also stays as it is, but no error is reported.
    if (read.error || !db) {
        // A read that failed (another program writing the codebook, the
        // user's Cancel, a damaged table) changes nothing the window shows:
        // the tree keeps the node whose rows the list holds, under its title.
        if (read.error)
            m_env.reportError(tag, read.error->number, read.error->description);
        return;
    }
    // From here on the read has succeeded, and id, title, key, tree and list change together. Put
    // nothing that can fail for lack of data between them.
    m_selId = nodeId;
    showTitle(1, node->text(0));
    m_shownKey = nodeKey;
    m_tree->setCurrentItem(node);
    m_listRows->show(read.rows);
    clearPaneOne();
    // Pane 1's record set is the same query of the same node: it takes the
    // rows just read instead of running the query again.
    m_variablePanes->takeNodeRows(1, m_selId, std::move(read.rows));
    // Fills the first pane for the row that is current after the refill.
    lvListView_ItemClick(m_list->currentItem());
}

// The item isn't used, so callers may pass a null current item, as happens when the list is empty.
void frmExplorer::lvListView_ItemClick(QTreeWidgetItem*)
{
    m_variablePanes->fillFirstPane();
}

void frmExplorer::lvListView_DblClick()
{
    m_variablePanes->fillSecondPane();
}

QString frmExplorer::questionFontName() const
{
    return m_variablePanes->questionFont();
}

void frmExplorer::setPaneFontName(const QString& family)
{
    m_variablePanes->setQuestionFont(family);
}

std::pair<int, int> frmExplorer::paneButtons(int varWindows)
{
    // Values other than 0, 1 and 2 share one result: 3 gives -1 for both buttons.
    switch (varWindows) {
    case 0: return {0, 0};
    case 1: return {1, 0};
    case 2: return {0, 1};
    default: return {-1, -1};
    }
}

// ---- layout and splitters ------------------------------------------------

QSize frmExplorer::sizeHint() const
{
    return {twipsToPixels(11745), twipsToPixels(8580)};
}

QSize frmExplorer::minimumSizeHint() const
{
    // The height is the one the constructor set through setMinimumSize, so the two stay equal.
    return {twipsToPixels(kTreeAndListWidth), minimumHeight()};
}

void frmExplorer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    double borderW = 0;
    double borderH = 0;
    // Inside an MDI frame the border is what the frame has beyond the window: a frame 410 pixels
    // wide around a window of 400 gives 10, converted to twips. Without such a frame both borders
    // are 0.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        borderW = pixelsToTwips(sub->width() - width());
        borderH = pixelsToTwips(sub->height() - height());
    }
    m_layout.resize(pixelsToTwips(width()), pixelsToTwips(height()), borderW, borderH);
    m_layout.minimized = window()->isMinimized() || (parentWidget() && parentWidget()->isMinimized());
    // Before the first show only the size is noted; showEvent then does the first layout. This
    // spares laying out a window still being set up.
    if (m_laidOut)
        Form_Resize();
}

void frmExplorer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_laidOut) {
        m_laidOut = true;
        Form_Resize();
    }
}

void frmExplorer::Form_Resize()
{
    // The calculation reads m_layout alone, so the window's own settings are copied into it before
    // each run. SizeControls needs the same copy.
    m_layout.varWindows = m_varWindows;
    m_layout.panes[0].showAssignList = m_showAssignList[0];
    m_layout.panes[1].showAssignList = m_showAssignList[1];
    formResize(m_layout, layoutOptions(m_env));
    applyLayout();
}

void frmExplorer::storedResultsChanged(const QString& studyNo, const QString& variable)
{
    m_variablePanes->refillAttachmentsOf(studyNo, variable);
}

void frmExplorer::SizeControls(double& x, int index)
{
    m_layout.varWindows = m_varWindows;
    m_layout.panes[0].showAssignList = m_showAssignList[0];
    m_layout.panes[1].showAssignList = m_showAssignList[1];
    // Works out the layout for one splitter at position x instead of for a new window size, and
    // then shares applyLayout with Form_Resize.
    sizeControls(m_layout, x, index, layoutOptions(m_env));
    applyLayout();
}

void frmExplorer::applyLayout()
{
    const BrowserLayout& l = m_layout;
    m_titleStrip->setGeometry(toPixels(l.titles));
    // The titles are children of the strip, so their positions count from its corner. They start
    // 40 twips down and are 40 lower in height, which keeps their bottom edge at kTitleHeight.
    m_titles[0]->setGeometry(toPixels({0, 40, l.treeTitle.width, kTitleHeight - 40}));
    m_titles[1]->setGeometry(toPixels({l.listTitle.left, 40, l.listTitle.width, kTitleHeight - 40}));
    m_tree->setGeometry(toPixels(l.tree));
    m_list->setGeometry(toPixels(l.list));
    for (int pane : {1, 2}) {
        const PaneLayout& p = l.panes[static_cast<size_t>(pane - 1)];
        QWidget* box = m_variablePanes->box(pane);
        QWidget* card = m_variablePanes->area(pane);
        box->setGeometry(toPixels(p.pane));
        // A pane that isn't in use lies off screen or has no width. Its card is hidden with it,
        // even if the card has a width of its own.
        box->setVisible(!offScreen(p.pane) && p.pane.width > 0);
        card->setGeometry(toPixels(p.card));
        card->setVisible(!offScreen(p.pane) && p.card.width > 0);
    }
    m_variablePanes->applyLayout(l);
    m_splitters->place();
}

// ---- activation and unload -----------------------------------------------

bool frmExplorer::event(QEvent* event)
{
    // The frame's own activation reaches every window inside it; only the
    // active child is the one that became active.
    if (event->type() == QEvent::WindowActivate) {
        const auto* frame = vty::windows::mainFrame();
        // Without a main frame there is no active child to ask, so the window takes the activation
        // as its own.
        if (!frame || frame->activeChild() == this)
            Form_Activate();
    }
    return QWidget::event(event);
}

void frmExplorer::Form_Activate()
{
    // The main frame's pane buttons are shared by the browser windows, so each sets them to its
    // own state when it becomes active.
    if (auto* frame = vty::windows::mainFrame())
        frame->setPaneButtons(m_varWindows);
    emit activated(m_varWindows);
}

void frmExplorer::closeEvent(QCloseEvent* event)
{
    unload();
    QWidget::closeEvent(event);
}

void frmExplorer::unload()
{
    if (m_unloaded)
        return;
    // Set before the work below, so that a slot of closing that leads back here finds the unload
    // already done.
    m_unloaded = true;
    // A failed count is reported, not thrown, so the mouse pointer is still reset and closing
    // still sent.
    if (!vty::tree::browserWindowCount().subtract(m_treeType))
        m_env.reportError(QStringLiteral("[frmExplorer.Form_Unload]"), 9,
                          m_env.getText(QStringLiteral("Index außerhalb des gültigen Bereichs (Ansicht %1)")).arg(m_treeType));
    vty::ui::MousePointer::setDefault();
    emit closing(this);
}

} // namespace vty::browser
