#include "frmmain.h"

#include "childwindows.h"
#include "codebookfiles.h"
#include "helpcommands.h"
#include "maintoolbar.h"
#include "statuspanels.h"

#include "formnames.h"
#include "messagebox.h"
#include "openwindows.h"
#include "placement.h"
#include "toolbaricons.h"
#include "waitcursor.h"
#include "windowopeners.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>


namespace vty::mainwindow {

using windows::AnalysisWindow;
using windows::BrowserWindow;
using windows::formAs;
using windows::OpenWindows;
using windows::windowOpeners;
namespace ui = vty::ui;

namespace {

QString itemKey(const QString& name, int index)
{
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

} // namespace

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
    createMenus();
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

QAction* frmMain::addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                          int index)
{
    // A caption of "-" makes a separator line; it carries no text, which
    // some styles would draw beside the line.
    const bool separator = caption == QLatin1String("-");
    auto* action = new QAction(separator ? QString() : caption, menu);
    action->setObjectName(name);
    if (index >= 0)
        action->setProperty("ctrlIndex", index);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->setSeparator(separator);
    menu->addAction(action);
    m_items.insert(itemKey(name, index), action);
    return action;
}

void frmMain::createMenus()
{
    const auto top = [this](const QString& name, const QString& caption) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        m_menus.insert(name, menu);
        return menu;
    };
    const auto on = [this](QAction* action, void (frmMain::*command)()) {
        connect(action, &QAction::triggered, this, [this, action, command] {
            // Ticks are the commands' to set: undo the toggle of the click.
            if (action->isCheckable())
                action->setChecked(!action->isChecked());
            guarded([&] { (this->*command)(); });
        });
        return action;
    };

    QMenu* file = top(QStringLiteral("mnFile"), QStringLiteral("&Datenbank"));
    on(addItem(file, QStringLiteral("mnFileOpen"), QStringLiteral("Öffnen ...")), &frmMain::OpenDB);
    on(addItem(file, QStringLiteral("mnFileClose"), QStringLiteral("Schließen")), &frmMain::mnFileClose_Click);
    addItem(file, QStringLiteral("mnuFileMRU"), QStringLiteral("-"), {}, 0);
    for (int i = 1; i <= CodebookFiles::kRecentItems; ++i) {
        QAction* recent = addItem(file, QStringLiteral("mnuFileMRU"), QString(), {}, i);
        recent->setVisible(false);
        recent->setProperty("vtyNoLocalise", true);
        connect(recent, &QAction::triggered, this, [this, i] { guarded([&] { mnuFileMRU_Click(i); }); });
    }
    addItem(file, QStringLiteral("mnuSep"), QStringLiteral("-"));
    on(addItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("Be&enden")), &frmMain::mnuFileExit_Click);
    connect(file, &QMenu::aboutToShow, this, [this] { guarded([this] { mnFile_Click(); }); });

    QMenu* view = top(QStringLiteral("mnuView"), QStringLiteral("&Ansicht"));
    on(addItem(view, QStringLiteral("mnuDBBeschreibung"), QStringLiteral("&Datenbankbeschreibung"),
               QKeySequence(Qt::CTRL | Qt::Key_B)),
       &frmMain::mnuDBBeschreibung_Click);
    addItem(view, QStringLiteral("mnuViewBar99"), QStringLiteral("-"));
    for (int i = 1; i <= 9; ++i) {
        QAction* explorer = addItem(view, QStringLiteral("mnuViewExplorers"), QString(),
                                    QKeySequence(Qt::CTRL | (Qt::Key_F1 + i - 1)), i);
        explorer->setVisible(false);
        explorer->setProperty("vtyNoLocalise", true);
        connect(explorer, &QAction::triggered, this, [this, i] { guarded([&] { mnuViewExplorers_Click(i); }); });
    }
    addItem(view, QStringLiteral("mnuViewBar11"), QStringLiteral("-"));
    for (int i = 1; i <= 9; ++i) {
        QAction* description = addItem(view, QStringLiteral("mnuViewDescriptions"), QString(),
                                       QKeySequence(Qt::SHIFT | (Qt::Key_F1 + i - 1)), i);
        description->setVisible(false);
        description->setProperty("vtyNoLocalise", true);
        connect(description, &QAction::triggered, this,
                [this, i] { guarded([&] { mnuViewDescriptions_Click(i); }); });
    }
    addItem(view, QStringLiteral("mnuViewBar0"), QStringLiteral("-"));
    on(addItem(view, QStringLiteral("mnuAuswertungsansicht"), QStringLiteral("&Auswertung"),
               QKeySequence(Qt::CTRL | Qt::Key_A)),
       &frmMain::mnuAuswertungsansicht_Click);
    on(addItem(view, QStringLiteral("mnuFragebogenansicht"), QStringLiteral("&Fragebogen"),
               QKeySequence(Qt::CTRL | Qt::Key_F)),
       &frmMain::mnuFragebogenansicht_Click);
    on(addItem(view, QStringLiteral("mnuSPSSAnsicht"), QStringLiteral("&SPSS Datensatz"),
               QKeySequence(Qt::CTRL | Qt::Key_S)),
       &frmMain::mnuSPSSAnsicht_Click);
    addItem(view, QStringLiteral("mnuViewBar1"), QStringLiteral("-"));
    on(addItem(view, QStringLiteral("mnuFilePrint"), QStringLiteral("&Drucken..."), QKeySequence(Qt::CTRL | Qt::Key_D)),
       &frmMain::mnuFilePrint_Click);
    addItem(view, QStringLiteral("mnuViewBar3"), QStringLiteral("-"));
    on(addItem(view, QStringLiteral("mnuFileClose"), QStringLiteral("S&chließen"), QKeySequence(Qt::CTRL | Qt::Key_W)),
       &frmMain::mnuFileClose_Click);
    connect(view, &QMenu::aboutToShow, this, [this] { guarded([this] { mnuView_Click(); }); });

    QMenu* edit = top(QStringLiteral("mnuEdit"), QStringLiteral("&Bearbeiten"));
    on(addItem(edit, QStringLiteral("mnuEditCut"), QStringLiteral("&Ausschneiden"), QKeySequence(Qt::CTRL | Qt::Key_X)),
       &frmMain::mnuEditCut_Click);
    on(addItem(edit, QStringLiteral("mnuEditCopy"), QStringLiteral("&Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C)),
       &frmMain::mnuEditCopy_Click);
    on(addItem(edit, QStringLiteral("mnuEditPaste"), QStringLiteral("&Einfügen"), QKeySequence(Qt::CTRL | Qt::Key_V)),
       &frmMain::mnuEditPaste_Click);
    const auto forward = [this](QAction* action, std::function<void(QWidget*)> windows::WindowOpeners::*opener) {
        connect(action, &QAction::triggered, this, [this, opener] {
            if (const auto& run = windowOpeners().*opener)
                guarded([&] { run(activeChild()); });
        });
    };
    forward(addItem(edit, QStringLiteral("mnuLöschen"), QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete)),
            &windows::WindowOpeners::deleteEntry);
    addItem(edit, QStringLiteral("mnuFileBar2"), QStringLiteral("-"));
    forward(addItem(edit, QStringLiteral("mnuSuchen"), QStringLiteral("&Suchen"), QKeySequence(Qt::CTRL | Qt::Key_U)),
            &windows::WindowOpeners::quickSearch);
    forward(addItem(edit, QStringLiteral("mnuWeitersuchen"), QStringLiteral("&Weitersuchen"), QKeySequence(Qt::Key_F3)),
            &windows::WindowOpeners::findNext);
    on(addItem(edit, QStringLiteral("mnuErweiterteSuche"), QStringLiteral("E&rweiterte Suche"),
               QKeySequence(Qt::CTRL | Qt::Key_E)),
       &frmMain::mnuErweiterteSuche_Click);
    addItem(edit, QStringLiteral("mnuFileBar3"), QStringLiteral("-"));
    forward(addItem(edit, QStringLiteral("mnuNeueKategorie"), QStringLiteral("&Neuen Eintrag"),
                    QKeySequence(Qt::CTRL | Qt::Key_N)),
            &windows::WindowOpeners::newEntry);
    forward(addItem(edit, QStringLiteral("mnuKategorieUmbenennen"), QStringLiteral("Eintrag &umbenennen"),
                    QKeySequence(Qt::Key_F2)),
            &windows::WindowOpeners::renameEntry);
    forward(addItem(edit, QStringLiteral("mnuBeschreibungBearbeiten"), QStringLiteral("&Beschreibung bearbeiten"),
                    QKeySequence(Qt::Key_F5)),
            &windows::WindowOpeners::editDescription);
    on(addItem(edit, QStringLiteral("mnuEditShowPosition"), QStringLiteral("&Position einstellen"),
               QKeySequence(Qt::CTRL | Qt::Key_P)),
       &frmMain::mnuEditShowPosition_Click);
    connect(edit, &QMenu::aboutToShow, this, [this] { guarded([this] { mnuEdit_Click(); }); });

    QMenu* options = top(QStringLiteral("mnuOptions"), QStringLiteral("&Optionen"));
    on(addItem(options, QStringLiteral("mnu1VarWindow"), QStringLiteral("&Variablenfenster")),
       &frmMain::mnu1VarWindow_Click)
        ->setCheckable(true);
    on(addItem(options, QStringLiteral("mnu2VarWindow"), QStringLiteral("&Doppeltes Variablenfenster")),
       &frmMain::mnu2VarWindow_Click)
        ->setCheckable(true);
    QAction* twin = on(addItem(options, QStringLiteral("mnuVVEL"),
                               QStringLiteral("Doppeltes Variablenfenster &für English Language")),
                       &frmMain::mnuVVEL_Click);
    twin->setCheckable(true);
    twin->setChecked(true);
    twin->setVisible(false);
    addItem(options, QStringLiteral("mnuOptionsBar0"), QStringLiteral("-"));
    QAction* english = on(addItem(options, QStringLiteral("mnuEnglishLanguage"), QStringLiteral("&Englische Inhalte"),
                                  QKeySequence(Qt::CTRL | Qt::Key_L)),
                          &frmMain::mnuEnglishLanguage_Click);
    english->setCheckable(true);
    english->setChecked(true);
    addItem(options, QStringLiteral("mnuOptionsBar1"), QStringLiteral("-"));
    QMenu* language = options->addMenu(QStringLiteral("S&prache"));
    language->setObjectName(QStringLiteral("mnLanguage"));
    language->menuAction()->setObjectName(QStringLiteral("mnLanguage"));
    m_menus.insert(QStringLiteral("mnLanguage"), language);
    on(addItem(language, QStringLiteral("mnLngG"), QStringLiteral("&Deutsch")), &frmMain::mnLngG_Click);
    on(addItem(language, QStringLiteral("mnLngE"), QStringLiteral("En&glisch")), &frmMain::mnLngE_Click);
    on(addItem(options, QStringLiteral("mnuViewToolBar"), QStringLiteral("&Symbolleiste")),
       &frmMain::mnuViewToolBar_Click)
        ->setCheckable(true);
    QAction* statusItem = on(addItem(options, QStringLiteral("mnuViewStatusBar"), QStringLiteral("Status&leiste")),
                             &frmMain::mnuViewStatusBar_Click);
    statusItem->setCheckable(true);
    statusItem->setChecked(true);
    addItem(options, QStringLiteral("mnuViewBar2"), QStringLiteral("-"));
    on(addItem(options, QStringLiteral("mnuViewGraphicOptions"), QStringLiteral("Dia&gramm-Optionen")),
       &frmMain::mnuViewGraphicOptions_Click);
    on(addItem(options, QStringLiteral("mnuViewOptions"), QStringLiteral("Weitere &Optionen..."),
               QKeySequence(Qt::CTRL | Qt::Key_O)),
       &frmMain::mnuViewOptions_Click);
    addItem(options, QStringLiteral("mnuViewBar4"), QStringLiteral("-"));
    connect(options, &QMenu::aboutToShow, this, [this] { guarded([this] { mnuOptions_Click(); }); });

    QMenu* window = top(QStringLiteral("mnuWindow"), QStringLiteral("&Fenster"));
    on(addItem(window, QStringLiteral("mnuWindowCascade"), QStringLiteral("Über&lappend")),
       &frmMain::mnuWindowCascade_Click);
    on(addItem(window, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("Ü&bereinander")),
       &frmMain::mnuWindowTileVertical_Click);
    on(addItem(window, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("&Nebeneinander")),
       &frmMain::mnuWindowTileHorizontal_Click);
    on(addItem(window, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("&Symbole anordnen")),
       &frmMain::mnuWindowArrangeIcons_Click);
    connect(window, &QMenu::aboutToShow, this, [this, window] { m_children->listIn(*window); });

    QMenu* help = top(QStringLiteral("mnuHelp"), QStringLiteral("&?"));
    on(addItem(help, QStringLiteral("mnuHelpContents"), QStringLiteral("&Inhalt"), QKeySequence(Qt::Key_F1)),
       &frmMain::mnuHelpContents_Click);
    on(addItem(help, QStringLiteral("mnuHelpLicense"), QStringLiteral("&License")), &frmMain::mnuHelpLicense_Click);
    addItem(help, QStringLiteral("mnuHelpBar1"), QStringLiteral("-"));
    on(addItem(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("In&fo")), &frmMain::mnuHelpAbout_Click);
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
    m_topMenus = {m_menus.value(QStringLiteral("mnuView")), m_menus.value(QStringLiteral("mnuEdit")),
                  m_menus.value(QStringLiteral("mnuOptions")), m_menus.value(QStringLiteral("mnuWindow"))};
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
        m_services.handleError(QStringLiteral("[frmMain.InitializeForm]"), 13,
                               QStringLiteral("Type mismatch: %1").arg(name));
    setGeometry(placement.pixels());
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
    // as a shortcut override. The Edit menu's items take the states of the
    // active window then, as the menu would show them now: a shortcut acts
    // for the window, focus and search text of the moment, not for those of
    // the last time the menu opened. (Text boxes claim Delete for themselves
    // in the same event, after this.)
    if (event->type() == QEvent::ShortcutOverride && watched == keyReceiver())
        guarded([this] { mnuEdit_Click(); });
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
    event->accept();
}

void frmMain::writePlacement()
{
    const QRect bounds = geometry();
    const Placement placement = Placement::fromPixels(bounds);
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
    if (QAction* action = m_items.value(itemKey(name, index)))
        return action;
    QMenu* menu = m_menus.value(name);
    return menu ? menu->menuAction() : nullptr;
}

QMenu* frmMain::topMenu(const QString& name) const
{
    return m_menus.value(name);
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
