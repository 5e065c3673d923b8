#include "frmmain.h"

#include "childwindows.h"
#include "codebookfiles.h"
#include "helpcommands.h"
#include "maintoolbar.h"
#include "menuitems.h"
#include "statuspanels.h"

#include "formnames.h"
#include "messagebox.h"
#include "openwindows.h"
#include "placement.h"
#include "runtimeerror.h"
#include "toolbaricons.h"
#include "waitcursor.h"
#include "windowopeners.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>


namespace vty::mainwindow {

using windows::AnalysisWindow;
using windows::BrowserWindow;
using windows::formAs;
using windows::OpenWindows;
using windows::windowOpeners;
namespace ui = vty::ui;

// ---------------------------------------------------------------- load

frmMain::frmMain(MainServices& services, QWidget* parent) : QMainWindow(parent), m_services(services)
{
    setObjectName(windows::kFrmMain);
    setWindowTitle(QStringLiteral("Vantry"));
    OpenWindows::instance().add(this);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    m_children = std::make_unique<ChildWindows>(*m_mdiArea);
    // A child that becomes the active one inside the frame (a click into
    // it, the Window menu, Ctrl+Tab, a new window) runs its activation: the
    // pane buttons follow a browser window.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (auto* browser = sub ? formAs<BrowserWindow>(sub->widget()) : nullptr)
            guarded([browser] { browser->Form_Activate(); });
    });
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setMovable(false);
    addToolBar(m_toolBar);
    m_toolBarButtons = std::make_unique<MainToolBar>(*m_toolBar);
    connect(m_toolBar, &QToolBar::actionTriggered, this, [this](QAction* action) {
        if (const QString key = action->data().toString(); !key.isEmpty()) {
            // The pressed look is the commands' to set.
            if (action->isCheckable())
                action->setChecked(!action->isChecked());
            guarded([&] { toolbarButtonClick(key); });
        }
    });
    m_menus = std::make_unique<MenuItems>(*menuBar());
    createMenus();
    m_children->leaveKeysToFrame(m_menus->shortcuts());
    m_status = std::make_unique<StatusPanels>(*statusBar(), m_services);
    MainPartsHost& host = *this;
    m_files = std::make_unique<CodebookFiles>(host, m_services, *m_status);
    m_help = std::make_unique<HelpCommands>(host, m_services);

    m_services.localise(this);
    InitializeForm();
    setLanguageItems();
    // Every key pressed in the window passes the Edit menu's states (eventFilter).
    qApp->installEventFilter(this);
    ui::MousePointer::setDefault();
}

frmMain::~frmMain()
{
    OpenWindows::instance().remove(this);
}

void frmMain::guarded(const std::function<void()>& step)
{
    // A failure never reaches the event loop: it is shown in the standard
    // error box, and Abort leaves the command.
    m_services.runStep(step);
}

void frmMain::InitializeForm()
{
    setWindowIcon(toolbarIcon(0));
    m_toolBarButtons->loadPictures();
    BuildToolbar();
    m_files->loadRecentFiles();
    m_status->showVersion();
    m_toolBar->setVisible(true);
    applyPlacement();
    // The top menus follow the state from the first state change on.
    m_topMenus = {topMenu(QStringLiteral("mnuView")), topMenu(QStringLiteral("mnuEdit")),
                  topMenu(QStringLiteral("mnuOptions")), topMenu(QStringLiteral("mnuWindow"))};
    InitFormState(0);
    m_files->openDefault();
    m_help->setFile(QDir(m_services.resourceFolder()).filePath(QStringLiteral("Codebook.html")));
}

void frmMain::applyPlacement()
{
    const QSize screen = this->screen() ? this->screen()->availableGeometry().size() : QSize(1024, 768);
    PlacementInputs stored;
    for (const QString& name : placementValueNames())
        stored.insert(name, m_services.registryValue(name, QVariant()));
    const Placement placement = readPlacement(stored, screen);
    for (const QString& name : placement.badValues)
        m_services.handleError(QStringLiteral("[frmMain.InitializeForm]"), vty::ui::err::TypeMismatch,
                               vty::ui::standardErrorDescription(vty::ui::err::TypeMismatch) + QStringLiteral(": ") + name);
    // The stored left and top are the frame's outer corner, which a move
    // places (the window manager puts its title bar there), inside a screen
    // where a user can take hold of the title bar.
    const QRect place = placement.pixels();
    resize(place.size());
    move(framePosition(QRect(place.topLeft(), expectedFrameSize()), availableScreens(), titleBarHeight()));
}

QSize frmMain::expectedFrameSize() const
{
    // Before the window manager has framed the window its frame is not
    // known: a title bar above it is.
    const QSize frame = frameGeometry().size();
    return frame != size() ? frame : size() + QSize(0, titleBarHeight());
}

int frmMain::titleBarHeight() const
{
    const QRect frame = frameGeometry();
    const int framed = geometry().top() - frame.top();
    return framed > 0 ? framed : style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

QList<QRect> frmMain::availableScreens() const
{
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    return screens;
}

void frmMain::setLanguageItems()
{
    const bool german = m_services.uiLanguage() == ui::Language::German;
    item(QStringLiteral("mnLngG"))->setEnabled(!german);
    item(QStringLiteral("mnLngE"))->setEnabled(german);
}

void frmMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_services.closeStatusWindow();
    QMainWindow::changeEvent(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Before Qt looks for a shortcut it offers the key to the focus control
    // as a shortcut override. The Edit and View menus' items take the states
    // of the active window then, as the menus would show them now: a
    // shortcut acts for the window, focus and search text of the moment
    // (Ctrl+W hides the window active now), not for those of the last time
    // the menu opened. (Text boxes claim Delete for themselves in the same
    // event, after this.)
    if (event->type() == QEvent::ShortcutOverride && watched == keyReceiver())
        guarded([this] {
            mnuEdit_Click();
            mnuView_Click();
        });
    return QMainWindow::eventFilter(watched, event);
}

const QObject* frmMain::keyReceiver() const
{
    if (!isActiveWindow())
        return nullptr;
    const QWidget* focus = focusWidget();
    return focus ? focus : this;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!isMinimized())
        writePlacement();
    m_services.closeDatabase();
    OpenWindows::instance().unloadAllExcept({windows::kFrmMain});
    // The wait window of the start goes too: it closes when the window is
    // first activated, which never happens where no window manager hands
    // out the activation, and a window left open keeps the program running.
    m_services.closeStatusWindow();
    event->accept();
}

void frmMain::writePlacement()
{
    // The frame's outer corner and the size inside it, as the start reads them.
    const Placement placement = Placement::fromPixels(QRect(frameGeometry().topLeft(), size()));
    const auto write = [&](const QString& name, const QString& value) { m_services.setRegistryValue(name, value); };
    write(QStringLiteral("MainLeft"), QString::number(placement.left));
    write(QStringLiteral("MainTop"), QString::number(placement.top));
    write(QStringLiteral("MainWidth"), QString::number(placement.width));
    write(QStringLiteral("MainHeight"), QString::number(placement.height));
    write(QStringLiteral("EnglishLanguage"), boolOption(QStringLiteral("EnglishLanguage")) ? QStringLiteral("1")
                                                                                           : QStringLiteral("0"));
}

void frmMain::mnuFileExit_Click()
{
    m_services.closeDatabase();
    close();
}

// ---------------------------------------------------------------- state

void frmMain::InitFormState(int state)
{
    if (state != 0 && state != 1) {
        ui::MousePointer::setDefault();
        return;
    }
    for (QMenu* menu : m_topMenus)
        if (menu)
            menu->menuAction()->setEnabled(state == 1);
    if (state == 0 && m_topMenus.size() > 2 && m_topMenus[2])
        m_topMenus[2]->menuAction()->setEnabled(true); // Options stays usable
    m_toolBarButtons->enableFor(state);
    m_status->showDatabase(state == 1);
    ui::MousePointer::setDefault();
}

QString frmMain::statusPanel1() const
{
    return m_status->text(1);
}

void frmMain::setStatusPanel1(const QString& text)
{
    m_status->setText(1, text);
}

QString frmMain::statusPanel2() const
{
    return m_status->text(2);
}

QString frmMain::helpFile() const
{
    return m_help->file();
}

void frmMain::setHelpFile(const QString& path)
{
    m_help->setFile(path);
}

QAction* frmMain::item(const QString& name, int index) const
{
    return m_menus->item(name, index);
}

QMenu* frmMain::topMenu(const QString& name) const
{
    return m_menus->menu(name);
}

QAction* frmMain::button(const QString& key) const
{
    return m_toolBarButtons->button(key);
}

// ---------------------------------------------------------------- toolbar

void frmMain::BuildToolbar()
{
    ui::MousePointer::setHourglass();
    ToolbarInputs inputs;
    inputs.views = m_services.views();
    inputs.uiLanguage = m_services.uiLanguage();
    inputs.showCards = boolOption(QStringLiteral("ShowCards"));
    inputs.englishLanguage = boolOption(QStringLiteral("EnglishLanguage"));
    inputs.getText = std::bind_front(&MainServices::getText, &m_services);
    m_toolBarButtons->build(inputs);
    DrawViewMenu();
    ui::MousePointer::setDefault();
}

void frmMain::DrawViewMenu()
{
    const QList<ViewRow> views = m_services.views();
    const ui::Language language = m_services.uiLanguage();
    for (int n = 1; n <= 9; ++n) {
        QAction* explorer = item(QStringLiteral("mnuViewExplorers"), n);
        QAction* description = item(QStringLiteral("mnuViewDescriptions"), n);
        if (n <= views.size()) {
            const ViewRow& row = views[n - 1];
            explorer->setText(row.caption(language));
            explorer->setVisible(true);
            description->setText(row.hasDescription() ? row.descCaption(language) : QString());
            description->setVisible(row.hasDescription());
        } else {
            explorer->setVisible(false);
            description->setVisible(false);
        }
    }
    ui::MousePointer::setDefault();
}

void frmMain::toolbarButtonClick(const QString& key)
{
    if (key == QLatin1String("ODB"))
        OpenDB();
    else if (key == QLatin1String("DBD"))
        mnuViewDescriptions_Click(0);
    else if (const int n = viewKeyNumber(key, QStringLiteral("EXPL")))
        mnuViewExplorers_Click(n);
    else if (const int d = viewKeyNumber(key, QStringLiteral("DESC")))
        mnuViewDescriptions_Click(d);
    else if (key == QLatin1String("A"))
        mnuAuswertungsansicht_Click();
    else if (key == QLatin1String("F"))
        mnuFragebogenansicht_Click();
    else if (key == QLatin1String("SPSS"))
        mnuSPSSAnsicht_Click();
    else if (key == QLatin1String("D"))
        mnuFilePrint_Click();
    else if (key == QLatin1String("E"))
        mnuErweiterteSuche_Click();
    else if (key == QLatin1String("V"))
        mnu1VarWindow_Click();
    else if (key == QLatin1String("VV"))
        mnu2VarWindow_Click();
    else if (key == QLatin1String("EL"))
        mnuEnglishLanguage_Click();
    else if (key == QLatin1String("O"))
        mnuViewOptions_Click();
    else if (key == QLatin1String("H"))
        mnuHelpContents_Click();
    else if (key == QLatin1String("FO"))
        ChangeFont();
    else if (key == QLatin1String("VVEL"))
        mnuVVEL_Click();
    else if (key == QLatin1String("SCON")) {
        const bool on = !boolOption(QStringLiteral("ShowCards"));
        m_services.setOption(QStringLiteral("ShowCards"), on);
        setButtonPressed(QStringLiteral("SCON"), on);
        if (auto* browser = formAs<BrowserWindow>(activeChild()); browser && activeChild()->objectName() == windows::kFrmExplorer)
            browser->Form_Resize();
    }
}

void frmMain::setButtonPressed(const QString& key, bool pressed)
{
    m_toolBarButtons->setPressed(key, pressed);
}

const ToolbarLayout& frmMain::toolbarLayout() const
{
    return m_toolBarButtons->layout();
}

void frmMain::setMenuTick(const QString& name, bool ticked)
{
    if (QAction* action = item(name))
        action->setChecked(ticked);
}

void frmMain::setPaneButtons(int lVarWindow)
{
    setButtonPressed(QStringLiteral("V"), lVarWindow == 1);
    setButtonPressed(QStringLiteral("VV"), lVarWindow == 2);
}

// ---------------------------------------------------------------- child windows

QWidget* frmMain::activeChild() const
{
    return m_children->active();
}

void frmMain::addChildWindow(QWidget* form)
{
    m_children->add(form);
}

ChildKind frmMain::activeKind() const
{
    QWidget* child = activeChild();
    if (!child)
        return ChildKind::None;
    const QString name = child->objectName();
    if (name == windows::kFrmExplorer) {
        const auto* browser = formAs<BrowserWindow>(child);
        const QList<ViewRow> views = m_services.views();
        const int type = browser ? browser->ltreetype() : 0;
        const bool study = type >= 1 && type <= views.size() && views[type - 1].isStudyTree();
        return study ? ChildKind::BrowserStudyTree : ChildKind::BrowserCategoryTree;
    }
    if (name == windows::kFrmDocument)
        return ChildKind::Description;
    if (name == windows::kFrmAuswertung)
        return ChildKind::Analysis;
    if (name == windows::kFrmFind)
        return ChildKind::Search;
    return ChildKind::Other;
}

int frmMain::analysisTabOf(QWidget* form) const
{
    const auto* analysis = formAs<AnalysisWindow>(form);
    return analysis ? static_cast<int>(analysis->currentTab()) : 0;
}

void frmMain::mnuFileClose_Click()
{
    m_children->hideActive();
}

void frmMain::Arrange(int arrangement)
{
    m_children->arrange(arrangement);
}

void frmMain::mnuWindowCascade_Click()
{
    m_children->cascade();
}

void frmMain::mnuWindowTileVertical_Click()
{
    // Every child as wide as the frame, one above the other.
    m_children->tile(Qt::Vertical);
}

void frmMain::mnuWindowTileHorizontal_Click()
{
    // The children side by side, each as high as the frame.
    m_children->tile(Qt::Horizontal);
}

void frmMain::mnuWindowArrangeIcons_Click()
{
    m_children->arrangeIcons();
}

} // namespace vty::mainwindow
