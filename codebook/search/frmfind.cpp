/*
 * Runs the codebook search window: the inputs become a SearchRequest, SearchPasses works through
 * it, and hits and summary come back through Host. The search runs on the GUI thread and lets
 * pending events in from time to time, so Stop, closing or a replaced codebook can arrive in the
 * middle of it. Those paths therefore set flags such as bContinueSearch and
 * m_searchesReplacedFile, which the running search acts on. A double click hands the chosen hit to
 * openSearchHit with the terms of the last start.
 */
#include "frmfind.h"

#include "browserenvironment.h"
#include "errhandler.h"
#include "formnames.h"
#include "framewindows.h"
#include "hitlistmodel.h"
#include "hitopener.h"
#include "language.h"
#include "messagebox.h"
#include "openwindows.h"
#include "searchicons.h"
#include "searchmessages.h"
#include "browsertwips.h"
#include "waitcursor.h"
#include "windowlayouts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QLayout>
#include <QStatusBar>
#include <QTreeView>

#include <algorithm>

namespace vty::search {

namespace {

using vty::browser::pixelsToTwips;
using vty::browser::toPixels;
using vty::browser::twipsToPixels;

// Holds the one search window. QPointer turns null when the window is destroyed, so loaded() and
// showSearchWindow never see a dangling pointer.
QPointer<frmFind>& theWindow()
{
    static QPointer<frmFind> window;
    return window;
}

// The variable boxes stand a little right of their designed place (5,280
// twips), so that "Beschreibungen" has room in the fonts this system has.
constexpr double kVariableColumn = 5640;

// How long the search reads before it lets pending events run (and shows
// the hits found so far).
constexpr qint64 kPumpMilliseconds = 40;


QFont arial()
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Returns the widget with its own type, so creating and naming fit in one expression. The index
// tells apart controls that share a name, such as the 21 boxes called "chkSearch".
template <typename T> T* named(T* widget, const QString& name, std::optional<int> index = std::nullopt)
{
    widget->setObjectName(name);
    if (index)
        widget->setProperty("ctrlIndex", *index);
    return widget;
}

QLabel* plainLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// What the passes need of the window, for one search. Every call first
// checks that the window is still there: the database close unloads it,
// and that may happen while pending events run.
class frmFind::Host final : public SearchHost {
public:
    // The request is taken at once, so that request() has an answer even if the window goes before
    // it is first asked.
    explicit Host(frmFind& window) : m_window(&window), m_last(window.request()) { m_clock.start(); }

    bool gone() const { return m_window.isNull(); }

    SearchRequest request() const override
    {
        // Reads the controls afresh on each call and keeps the result; once the window is gone,
        // the last state read is returned.
        if (m_window)
            m_last = m_window->request();
        return m_last;
    }
    void addHit(const SearchHit& hit) override
    {
        if (m_window)
            m_window->m_model->append(hit);
    }
    void showSummary(const QString& text) override
    {
        if (!m_window)
            return;
        // Hits added so far are brought into the list before the summary appears.
        m_window->m_model->flush();
        m_window->m_summary->setText(text);
        m_window->layOut(); // the status bar takes the lines the summary needs
    }
    // Called by the running search to ask whether it may go on. At most about every 40 ms it lets
    // events run, and among them may be a click on Stop or the end of this window. That is why
    // m_window is tested again after processEvents, before bContinueSearch is read.
    bool keepGoing() override
    {
        if (m_window && m_clock.elapsed() >= kPumpMilliseconds) {
            m_window->m_model->flush();
            QCoreApplication::processEvents();
            // Restarted after the events, so the time they took does not count towards the next 40
            // ms of reading.
            m_clock.restart();
        }
        return m_window && m_window->bContinueSearch;
    }
    FailureChoice failed(const SearchFailure& failure) override
    {
        if (!m_window)
            return FailureChoice::Abort;
        m_window->m_model->flush();
        // An unreachable database leaves the user no choice: the path message is shown and the
        // search ends. For other failures the answer from the error box decides.
        if (isUnreachableDatabase(failure.number)) {
            showDatabasePathMessage(vty::tree::browserEnvironment());
            return FailureChoice::Abort;
        }
        return vty::services::showStandardErrorBox(failure);
    }

private:
    QPointer<frmFind> m_window;
    mutable SearchRequest m_last;
    QElapsedTimer m_clock;
};

frmFind::frmFind(QWidget* parent) : QWidget(parent)
{
    setObjectName(vty::windows::kFrmFind);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Suchen"));
    setFont(designFont());
    buildControls();
    resize(twipsToPixels(9375), twipsToPixels(6750));
    vty::windows::OpenWindows::instance().add(this);
    theWindow() = this;

    setWindowIcon(searchWindowIcon());
    vty::tree::browserEnvironment().localise(this);
    for (QCheckBox* box : m_boxes)
        box->setChecked(true);
    // The remembered choices are set by hand here, because setCurrentIndex does not emit
    // activated, the signal that otherwise updates them. -1 leaves the connector unchosen.
    m_connectorChoice = -1;
    m_connector->setCurrentIndex(-1);
    // Position 0 is English and 1 the original language, as request() reads them.
    m_languageChoice = vty::tree::browserEnvironment().options().englishLanguage ? 0 : 1;
    m_language->setCurrentIndex(m_languageChoice);
    SetVisibleStatus();
}

frmFind::~frmFind()
{
    bContinueSearch = false;
    vty::windows::OpenWindows::instance().remove(this);
}

frmFind* frmFind::loaded()
{
    return theWindow().data();
}

// A window hidden with the close button is still loaded, so it comes back with its terms and hits.
frmFind* frmFind::showSearchWindow()
{
    frmFind* window = theWindow().data();
    if (!window)
        window = new frmFind();
    presentWindow(window);
    return window;
}

void frmFind::buildControls()
{
    for (int i = 0; i < 2; ++i) {
        auto* term = named(new QLineEdit(this), i == 0 ? QStringLiteral("txtFind") : QStringLiteral("txtFind2"));
        term->setFont(arial());
        term->installEventFilter(this);
        m_terms[static_cast<size_t>(i)] = term;
    }
    m_connector = named(new QComboBox(this), QStringLiteral("cmbAndOr"));
    m_language = named(new QComboBox(this), QStringLiteral("cmbLanguage"));
    // The language switch refills both boxes; they keep the user's choice.
    rememberChoice(m_connector, m_connectorChoice);
    rememberChoice(m_language, m_languageChoice);

    m_find = named(new QPushButton(QStringLiteral("Suchen"), this), QStringLiteral("cmd_Find"));
    m_stop = named(new QPushButton(QStringLiteral("Stop"), this), QStringLiteral("cmd_Stop"));
    m_close = named(new QPushButton(QStringLiteral("Schließen"), this), QStringLiteral("cmd_Close"));
    for (QPushButton* button : {m_find, m_stop, m_close})
        button->setAutoDefault(false);
    connect(m_find, &QPushButton::clicked, this, &frmFind::cmd_Find_Click);
    connect(m_stop, &QPushButton::clicked, this, &frmFind::cmd_Stop_Click);
    connect(m_close, &QPushButton::clicked, this, &frmFind::cmd_Close_Click);

    m_frame = named(new QGroupBox(QStringLiteral("suchen in "), this), QStringLiteral("fraSuchenIn"));
    const struct {
        const char* name;
        const char* text;
        double left;
        double top;
    } heads[] = {{"lblName", "Namen", 3120, 240},
                 {"lblDesc", "Beschreibungen", 3960, 240},
                 {"lblVariables", "Variablen", kVariableColumn, 240},
                 {"lblVarNames", "Namen", kVariableColumn + 240, 480},
                 {"lblVarLabels", "Labels", kVariableColumn + 240, 720},
                 {"lblQuestText", "Fragetexte", kVariableColumn + 240, 960}};
    for (const auto& head : heads) {
        QLabel* label = plainLabel(m_frame, QLatin1String(head.name), QString::fromUtf8(head.text));
        label->setGeometry(toPixels({head.left, head.top, 1600, 240}));
    }
    for (int i = 0; i < 9; ++i) {
        // Filled from the view table, not from the control texts.
        QLabel* label = plainLabel(m_frame, QStringLiteral("lblSearchIn"), QStringLiteral("Studien"));
        label->setProperty("ctrlIndex", i);
        label->setProperty("vtyNoLocalise", true);
        label->setGeometry(toPixels({120, kScopeRowTop + kScopeRowStep * i, 2900, 240}));
        m_treeLabels[static_cast<size_t>(i)] = label;
    }
    for (int i = 0; i < 21; ++i) {
        auto* box = named(new QCheckBox(m_frame), QStringLiteral("chkSearch"), i);
        // Boxes 0 to 8 are the names column, 9 to 17 the descriptions and 18 to 20 the variable
        // options. Box 12, for example, stands at 4080 in row 3, beside the names box 3 of the
        // same tree type.
        const double left = i < 9 ? 3360 : i < 18 ? 4080 : kVariableColumn;
        const int row = i < 9 ? i : i < 18 ? i - 9 : i - 18;
        box->setGeometry(toPixels({left, kScopeRowTop + kScopeRowStep * row, kScopeBoxSize + 60, kScopeBoxSize}));
        m_boxes[static_cast<size_t>(i)] = box;
    }

    m_model = new HitListModel(this);
    m_list = named(new QTreeView(this), QStringLiteral("lvListView"));
    m_list->setModel(m_model);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A stretched last section would ignore the column width that layOut sets.
    m_list->header()->setStretchLastSection(false);
    connect(m_list, &QTreeView::doubleClicked, this, [this] { lvListView_DblClick(); });

    m_statusBar = named(new QStatusBar(this), QStringLiteral("sbStatusbar"));
    m_statusBar->setSizeGripEnabled(false);
    m_summary = new QLabel(m_statusBar);
    m_summary->setTextFormat(Qt::PlainText);
    // A summary longer than the window is wide goes on in a second line.
    m_summary->setWordWrap(true);
    m_summary->setProperty("vtyNoLocalise", true);
    m_statusBar->addWidget(m_summary, 1);

    // The term boxes, combo boxes and buttons are placed here once; layOut moves only the frame,
    // the list and the status bar.
    const double top = 120;
    m_terms[0]->setGeometry(toPixels({120, top, 2300, 315}));
    m_connector->setGeometry(toPixels({2520, top, 855, 315}));
    m_terms[1]->setGeometry(toPixels({3480, top, 2295, 315}));
    m_language->setGeometry(toPixels({5880, top, 2055, 315}));
    m_find->setGeometry(toPixels({7995, 120, 1335, 375}));
    m_stop->setGeometry(toPixels({7995, 600, 1335, 375}));
    m_close->setGeometry(toPixels({7995, 1320, 1335, 375}));
}

// Keeps the user's choice across a refill of the box by listening to its model. `remembered` is
// captured by reference and must live as long as the connections, so it has to be a member of this
// window.
void frmFind::rememberChoice(QComboBox* combo, int& remembered)
{
    // Refilling does not emit activated, so it cannot overwrite the remembered choice.
    connect(combo, &QComboBox::activated, this, [&remembered](int index) { remembered = index; });
    auto restore = [combo, &remembered] {
        const QSignalBlocker block(combo);
        // During a refill the items may come one at a time: with choice 1 and a single item the
        // index is -1, and once the second item is there it becomes 1 again.
        combo->setCurrentIndex(remembered < combo->count() ? remembered : -1);
    };
    connect(combo->model(), &QAbstractItemModel::rowsInserted, this, restore);
    connect(combo->model(), &QAbstractItemModel::rowsRemoved, this, restore);
    connect(combo->model(), &QAbstractItemModel::modelReset, this, restore);
}

SearchRequest frmFind::request() const
{
    SearchRequest r;
    r.term1 = m_terms[0]->text();
    r.term2 = m_terms[1]->text();
    switch (m_connector->currentIndex()) {
    case 0: r.connector = Connector::And; break;
    case 1: r.connector = Connector::Or; break;
    // Kept for lvListView_DblClick, so a hit is opened with the terms of this start even if the
    // boxes have been edited since.
    default: r.connector = Connector::None; break;
    }
    // Any position but 1, including -1 for no choice, means English.
    r.language = languagePosition() == 1 ? ContentLanguage::Original : ContentLanguage::English;
    for (int t = 0; t < 9; ++t) {
        r.scope.names[static_cast<size_t>(t)] = m_boxes[static_cast<size_t>(t)]->isChecked();
        // The descriptions box of a tree type lies 9 after its names box: for t = 2 these are
        // boxes 11 and 2. A hidden box still reports its check mark.
        r.scope.descriptions[static_cast<size_t>(t)] = m_boxes[static_cast<size_t>(t + 9)]->isChecked();
    }
    r.scope.variableNames = m_boxes[18]->isChecked();
    r.scope.variableLabels = m_boxes[19]->isChecked();
    r.scope.questionTexts = m_boxes[20]->isChecked();
    return r;
}

int frmFind::languagePosition() const
{
    return m_language->currentIndex();
}

QString frmFind::summary() const
{
    return m_summary->text();
}

int frmFind::visibleRows() const
{
    // Asks isHidden rather than isVisible, because isVisible is false for each box until the
    // window itself is shown. The result is the last shown row plus one.
    int rows = 0;
    for (int i = 0; i < 9; ++i)
        if (!m_boxes[static_cast<size_t>(i)]->isHidden())
            rows = i + 1;
    return rows;
}

void frmFind::SetVisibleStatus()
{
    const auto& env = vty::tree::browserEnvironment();
    const ViewRows views = viewRowsOf(env);
    for (int t = 1; t <= 9; ++t) {
        const bool defined = t <= static_cast<int>(views.size());
        m_boxes[static_cast<size_t>(t - 1)]->setVisible(defined);
        m_treeLabels[static_cast<size_t>(t - 1)]->setVisible(defined);
        // `defined` comes first so that views is not read past its end. Index t + 8 is the
        // descriptions box of tree type t: with t = 1 it is box 9.
        m_boxes[static_cast<size_t>(t + 8)]->setVisible(defined && !views[static_cast<size_t>(t - 1)].descName.isEmpty());
    }
    refreshTexts();
    layOut();
}

void frmFind::refreshTexts()
{
    const auto& env = vty::tree::browserEnvironment();
    const ViewRows views = viewRowsOf(env);
    for (int t = 1; t <= static_cast<int>(views.size()); ++t) {
        const ViewRow& row = views[static_cast<size_t>(t - 1)];
        m_treeLabels[static_cast<size_t>(t - 1)]->setText(row.caption(env.uiLanguage()));
    }
}

// Works in two passes, because the height of the status bar depends on how the summary wraps, and
// that depends on the width the bar's layout gives it. The bar is first laid out one line high,
// then the wrapped text is measured, and then everything is placed.
void frmFind::layOut()
{
    // A minimised window has no useful size to lay out by.
    if (isMinimised(this))
        return;
    // The status bar as high as the summary needs at the window's width:
    // one line's bar, and the lines beyond the first.
    const int oneLine = m_summary->fontMetrics().height();
    const int oneLineBar = std::max(m_statusBar->minimumSizeHint().height(), oneLine);
    m_statusBar->setGeometry(0, 0, width(), oneLineBar);
    m_statusBar->layout()->activate();
    const int lines = std::max(m_summary->heightForWidth(std::max(m_summary->width(), 1)), oneLine);
    // With a bar of 22 pixels, a line of 16 and a summary needing 32, the bar becomes 22 + 32 - 16
    // = 38 pixels high.
    const double statusHeight = pixelsToTwips(oneLineBar + lines - oneLine);
    const SearchWindowLayout layout =
        searchWindowLayout(pixelsToTwips(width()), pixelsToTwips(height()), visibleRows(), statusHeight);
    m_frame->setGeometry(toPixels(layout.frame));
    m_list->setGeometry(toPixels(layout.list));
    m_list->setColumnWidth(0, twipsToPixels(layout.columnWidth));
    m_statusBar->setGeometry(0, height() - twipsToPixels(statusHeight), width(), twipsToPixels(statusHeight));
}

void frmFind::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void frmFind::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window is never made smaller than 6,000 × 4,000 twips.
    QWidget* outer = this;
    // The limit is for the outer size, so it goes on the sub-window if there is one. That parent
    // exists only after the window was put into the frame, hence the work at show time and not in
    // the constructor.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        outer = sub;
    outer->setMinimumSize(twipsToPixels(kSearchMinOuterWidth), twipsToPixels(kSearchMinOuterHeight));
    layOut();
}

void frmFind::cmd_Find_Click()
{
    // One search at a time: a start while one runs is not taken.
    if (m_searching)
        return;
    auto& env = vty::tree::browserEnvironment();
    const SearchRequest start = request();
    // Stored before the check, so they name the terms of the latest start.
    sFind = start.term1;
    sFind2 = start.term2;
    switch (checkRequest(start)) {
    case RequestCheck::NoTerm:
        vty::ui::msgBox(env.getText(QStringLiteral("Bitte einen Suchbegriff eingeben")));
        m_terms[0]->setFocus();
        return;
    case RequestCheck::NoConnector:
        vty::ui::msgBox(env.getText(QStringLiteral("Bitte eine Verknüpfung (und bzw. oder) eingeben")));
        m_connector->setFocus();
        return;
    case RequestCheck::Ready:
        break;
    }
    // Set before the passes run, because keepGoing lets events in and Enter in a term box calls
    // this method without using the disabled button.
    m_searching = true;
    m_find->setEnabled(false);
    // Clears an earlier stop; without it the first keepGoing would end the new search.
    bContinueSearch = true;
    {
        vty::ui::WaitCursor wait;
        m_model->clear();
        m_summary->clear();
        Host host(*this);
        SearchPasses passes(env.database(), viewRowsOf(env), env.uiLanguage(),
                            {env.getText(QStringLiteral("Variablen")), env.getText(QStringLiteral("(abgebrochen)"))});
        passes.run(host);
        // The window may have been deleted while events ran. `this` is then gone, so the method
        // must leave without touching a member; host is a local and can still be asked.
        if (host.gone())
            return;
    }
    // Brings in the hits added since the last flush.
    m_model->flush();
    m_searching = false;
    m_find->setEnabled(true);
    // The file was replaced during this search, so its hits are removed now that nothing adds to
    // the list any more.
    if (m_searchesReplacedFile) {
        m_searchesReplacedFile = false;
        removeHitsOfReplacedFile();
    }
    vty::ui::MousePointer::setDefault();
}

// May be called from within a running search, while keepGoing handles events. The passes could
// then still add hits, so the search is only told to stop and cmd_Find_Click clears the list
// afterwards. Without a running search the hits go at once.
bool frmFind::readCodebookAgain()
{
    SetVisibleStatus();
    if (m_searching) {
        m_searchesReplacedFile = true;
        bContinueSearch = false;
    } else if (m_model->rowCount() > 0 || !m_summary->text().isEmpty()) {
        removeHitsOfReplacedFile();
    }
    return true;
}

void frmFind::removeHitsOfReplacedFile()
{
    m_model->clear();
    m_summary->setText(vty::tree::browserEnvironment().getText(
        QStringLiteral("Die Treffer stammten aus der ersetzten Datei und sind entfernt. Bitte suchen Sie erneut.")));
    // The message may need a second line, which changes the height of the status bar.
    layOut();
}

void frmFind::cmd_Stop_Click()
{
    // Takes effect when the search next calls keepGoing, which returns this flag.
    bContinueSearch = false;
}

void frmFind::cmd_Close_Click()
{
    // Hides instead of closing, since a close would delete the window together with its hits.
    hideWindow(this);
}

void frmFind::selectHit(int row)
{
    const QModelIndex index = m_model->index(row);
    // ClearAndSelect leaves this row as the only one selected, although the list allows several.
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void frmFind::lvListView_DblClick()
{
    std::optional<QString> key;
    // Several rows may be selected. The current row wins if it belongs to the selection, else the
    // first selected row is taken. With nothing selected the key stays empty and is passed on like
    // that.
    const QModelIndex current = m_list->currentIndex();
    if (current.isValid() && m_list->selectionModel()->isSelected(current)) {
        key = current.data(HitListModel::KeyRole).toString();
    } else {
        const QModelIndexList selected = m_list->selectionModel()->selectedRows();
        if (!selected.isEmpty())
            key = selected.front().data(HitListModel::KeyRole).toString();
    }
    openSearchHit(key, {sFind, sFind2, languagePosition()}, this);
}

void frmFind::closeEvent(QCloseEvent* event)
{
    // The window is deleted after the close, so a search still running has to be told to end.
    bContinueSearch = false;
    QWidget::closeEvent(event);
}

bool frmFind::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a term box starts the search and does not reach the box.
    if ((watched == m_terms[0] || watched == m_terms[1]) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returns only when the search has ended, as the passes run inside this call.
            cmd_Find_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vty::search
