// The main window's menu bar: the Database, View, Edit, Options, Window and
// Help menus with their items, shortcuts and the commands they run.
#include "frmmain.h"

#include "codebookfiles.h"
#include "childwindows.h"
#include "menuitems.h"
#include "windowopeners.h"

#include <QAction>
#include <QMenu>

namespace vty::mainwindow {

// Menus appear on the bar in the order of these calls, because MenuItems::addTop appends. m_menus
// is used at once, so it must be set before this runs.
void frmMain::createMenus()
{
    createFileMenu();
    createViewMenu();
    createEditMenu();
    createOptionsMenu();
    createWindowMenu();
    createHelpMenu();
}

// Ties an item to a command of the window and hands the same item back, so that a caller can go on
// to make it checkable. The checkable test runs at the click, so it also holds for items made
// checkable after this call.
QAction* frmMain::on(QAction* action, void (frmMain::*command)())
{
    // The handler outlives this call, so action and command are copied into it. With this as the
    // context object, Qt drops the connection when the window is destroyed.
    connect(action, &QAction::triggered, this, [this, action, command] {
        // Ticks are the commands' to set: undo the toggle of the click.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        // By now the tick stands as it did before the click: an unticked item was ticked by Qt and
        // unticked again above. Setting a tick from code emits toggled but not triggered, so this
        // does not start the command a second time.
        guarded([&] { (this->*command)(); });
    });
    return action;
}

// Ties an item to one of the openers, named by a pointer to a member of WindowOpeners, for
// commands that are run on the active child window.
void frmMain::forward(QAction* action, std::function<void(QWidget*)> windows::WindowOpeners::*opener)
{
    connect(action, &QAction::triggered, this, [this, opener] {
        // The opener is looked up at the click, not when the menu is built, so one assigned later
        // still counts. While the function is empty, the click does nothing.
        if (const auto& run = windows::windowOpeners().*opener)
            guarded([&] { run(activeChild()); });
    });
}

void frmMain::createFileMenu()
{
    QMenu* file = m_menus->addTop(QStringLiteral("mnFile"), QStringLiteral("&Datenbank"));
    on(m_menus->add(file, QStringLiteral("mnFileOpen"), QStringLiteral("Öffnen ...")), &frmMain::OpenDB);
    on(m_menus->add(file, QStringLiteral("mnFileClose"), QStringLiteral("Schließen")), &frmMain::mnFileClose_Click);
    // The separator is element 0 of mnuFileMRU and the slots after it are 1 to kRecentItems. The
    // index gives each its own key, mnuFileMRU(0), mnuFileMRU(1) and so on; without it they would
    // replace one another in the item table.
    m_menus->add(file, QStringLiteral("mnuFileMRU"), QStringLiteral("-"), {}, 0);
    for (int i = 1; i <= CodebookFiles::kRecentItems; ++i) {
        QAction* recent = m_menus->add(file, QStringLiteral("mnuFileMRU"), QString(), {}, i);
        recent->setVisible(false);
        recent->setProperty("vtyNoLocalise", true);
        connect(recent, &QAction::triggered, this, [this, i] { guarded([&] { mnuFileMRU_Click(i); }); });
    }
    m_menus->add(file, QStringLiteral("mnuSep"), QStringLiteral("-"));
    on(m_menus->add(file, QStringLiteral("mnuFileExit"), QStringLiteral("Be&enden")), &frmMain::mnuFileExit_Click);
    // aboutToShow fires before the menu is drawn, so what mnFile_Click changes in it is in place
    // when the user sees it. The View, Edit and Options menus do the same with their own handlers.
    connect(file, &QMenu::aboutToShow, this, [this] { guarded([this] { mnFile_Click(); }); });
}

// Shortcuts must stay unique across the menus of this window: when two enabled items share a key,
// Qt treats it as ambiguous and triggers neither.
void frmMain::createViewMenu()
{
    QMenu* view = m_menus->addTop(QStringLiteral("mnuView"), QStringLiteral("&Ansicht"));
    on(m_menus->add(view, QStringLiteral("mnuDBBeschreibung"), QStringLiteral("&Datenbankbeschreibung"),
               QKeySequence(Qt::CTRL | Qt::Key_B)),
       &frmMain::mnuDBBeschreibung_Click);
    m_menus->add(view, QStringLiteral("mnuViewBar99"), QStringLiteral("-"));
    for (int i = 1; i <= 9; ++i) {
        // Qt numbers the function keys consecutively, so slot i gets Ctrl with F1 + i - 1: slot 1
        // is Ctrl+F1 and slot 9 is Ctrl+F9.
        QAction* explorer = m_menus->add(view, QStringLiteral("mnuViewExplorers"), QString(),
                                    QKeySequence(Qt::CTRL | (Qt::Key_F1 + i - 1)), i);
        explorer->setVisible(false);
        explorer->setProperty("vtyNoLocalise", true);
        connect(explorer, &QAction::triggered, this, [this, i] { guarded([&] { mnuViewExplorers_Click(i); }); });
    }
    m_menus->add(view, QStringLiteral("mnuViewBar11"), QStringLiteral("-"));
    for (int i = 1; i <= 9; ++i) {
        // The same key sum with Shift, so slot 3 is Shift+F3. The modifier keeps these apart from
        // the explorers' Ctrl keys and from the bare F1, F2, F3 and F5 of the Help and Edit menus.
        QAction* description = m_menus->add(view, QStringLiteral("mnuViewDescriptions"), QString(),
                                       QKeySequence(Qt::SHIFT | (Qt::Key_F1 + i - 1)), i);
        description->setVisible(false);
        description->setProperty("vtyNoLocalise", true);
        connect(description, &QAction::triggered, this,
                [this, i] { guarded([&] { mnuViewDescriptions_Click(i); }); });
    }
    m_menus->add(view, QStringLiteral("mnuViewBar0"), QStringLiteral("-"));
    on(m_menus->add(view, QStringLiteral("mnuAuswertungsansicht"), QStringLiteral("&Auswertung"),
               QKeySequence(Qt::CTRL | Qt::Key_A)),
       &frmMain::mnuAuswertungsansicht_Click);
    on(m_menus->add(view, QStringLiteral("mnuFragebogenansicht"), QStringLiteral("&Fragebogen"),
               QKeySequence(Qt::CTRL | Qt::Key_F)),
       &frmMain::mnuFragebogenansicht_Click);
    on(m_menus->add(view, QStringLiteral("mnuSPSSAnsicht"), QStringLiteral("&SPSS Datensatz"),
               QKeySequence(Qt::CTRL | Qt::Key_S)),
       &frmMain::mnuSPSSAnsicht_Click);
    m_menus->add(view, QStringLiteral("mnuViewBar1"), QStringLiteral("-"));
    on(m_menus->add(view, QStringLiteral("mnuFilePrint"),
                    QStringLiteral("&Drucken..."), QKeySequence(Qt::CTRL | Qt::Key_D)),
       &frmMain::mnuFilePrint_Click);
    m_menus->add(view, QStringLiteral("mnuViewBar3"), QStringLiteral("-"));
    // This name differs by one letter from mnFileClose in the Database menu; each has its own key
    // and its own handler. viewMenuState enables this one only while there is an active child
    // window.
    on(m_menus->add(view, QStringLiteral("mnuFileClose"),
                    QStringLiteral("S&chließen"), QKeySequence(Qt::CTRL | Qt::Key_W)),
       &frmMain::mnuFileClose_Click);
    connect(view, &QMenu::aboutToShow, this, [this] { guarded([this] { mnuView_Click(); }); });
}

// editMenuState gives its flags under these same item names, umlauts included, and
// MenuItems::apply passes over a name it cannot find. A name changed on one side only would leave
// its item in the old state without an error.
void frmMain::createEditMenu()
{
    QMenu* edit = m_menus->addTop(QStringLiteral("mnuEdit"), QStringLiteral("&Bearbeiten"));
    on(m_menus->add(edit, QStringLiteral("mnuEditCut"),
                    QStringLiteral("&Ausschneiden"), QKeySequence(Qt::CTRL | Qt::Key_X)),
       &frmMain::mnuEditCut_Click);
    on(m_menus->add(edit, QStringLiteral("mnuEditCopy"),
                    QStringLiteral("&Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C)),
       &frmMain::mnuEditCopy_Click);
    on(m_menus->add(edit, QStringLiteral("mnuEditPaste"),
                    QStringLiteral("&Einfügen"), QKeySequence(Qt::CTRL | Qt::Key_V)),
       &frmMain::mnuEditPaste_Click);
    forward(m_menus->add(edit, QStringLiteral("mnuLöschen"), QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete)),
            &windows::WindowOpeners::deleteEntry);
    m_menus->add(edit, QStringLiteral("mnuFileBar2"), QStringLiteral("-"));
    forward(m_menus->add(edit, QStringLiteral("mnuSuchen"),
                         QStringLiteral("&Suchen"), QKeySequence(Qt::CTRL | Qt::Key_U)),
            &windows::WindowOpeners::quickSearch);
    forward(m_menus->add(edit, QStringLiteral("mnuWeitersuchen"),
                         QStringLiteral("&Weitersuchen"), QKeySequence(Qt::Key_F3)),
            &windows::WindowOpeners::findNext);
    on(m_menus->add(edit, QStringLiteral("mnuErweiterteSuche"), QStringLiteral("E&rweiterte Suche"),
               QKeySequence(Qt::CTRL | Qt::Key_E)),
       &frmMain::mnuErweiterteSuche_Click);
    m_menus->add(edit, QStringLiteral("mnuFileBar3"), QStringLiteral("-"));
    forward(m_menus->add(edit, QStringLiteral("mnuNeueKategorie"), QStringLiteral("&Neuen Eintrag"),
                    QKeySequence(Qt::CTRL | Qt::Key_N)),
            &windows::WindowOpeners::newEntry);
    forward(m_menus->add(edit, QStringLiteral("mnuKategorieUmbenennen"), QStringLiteral("Eintrag &umbenennen"),
                    QKeySequence(Qt::Key_F2)),
            &windows::WindowOpeners::renameEntry);
    forward(m_menus->add(edit, QStringLiteral("mnuBeschreibungBearbeiten"), QStringLiteral("&Beschreibung bearbeiten"),
                    QKeySequence(Qt::Key_F5)),
            &windows::WindowOpeners::editDescription);
    on(m_menus->add(edit, QStringLiteral("mnuEditShowPosition"), QStringLiteral("&Position einstellen"),
               QKeySequence(Qt::CTRL | Qt::Key_P)),
       &frmMain::mnuEditShowPosition_Click);
    connect(edit, &QMenu::aboutToShow, this, [this] { guarded([this] { mnuEdit_Click(); }); });
}

void frmMain::createOptionsMenu()
{
    QMenu* options = m_menus->addTop(QStringLiteral("mnuOptions"), QStringLiteral("&Optionen"));
    on(m_menus->add(options, QStringLiteral("mnu1VarWindow"), QStringLiteral("&Variablenfenster")),
       &frmMain::mnu1VarWindow_Click)
        ->setCheckable(true);
    on(m_menus->add(options, QStringLiteral("mnu2VarWindow"), QStringLiteral("&Doppeltes Variablenfenster")),
       &frmMain::mnu2VarWindow_Click)
        ->setCheckable(true);
    QAction* twin = on(m_menus->add(options, QStringLiteral("mnuVVEL"),
                               QStringLiteral("Doppeltes Variablenfenster &für English Language")),
                       &frmMain::mnuVVEL_Click);
    // Checkable comes first, since only a checkable action can be checked. setChecked does not
    // emit triggered, so mnuVVEL_Click does not run while the menu is being built.
    twin->setCheckable(true);
    twin->setChecked(true);
    // optionsMenuState gives this item an enabled state and a tick but says nothing of visibility,
    // so applying that state does not bring it into view.
    twin->setVisible(false);
    m_menus->add(options, QStringLiteral("mnuOptionsBar0"), QStringLiteral("-"));
    QAction* english = on(m_menus->add(options, QStringLiteral("mnuEnglishLanguage"),
                                       QStringLiteral("&Englische Inhalte"),
                                  QKeySequence(Qt::CTRL | Qt::Key_L)),
                          &frmMain::mnuEnglishLanguage_Click);
    english->setCheckable(true);
    english->setChecked(true);
    m_menus->add(options, QStringLiteral("mnuOptionsBar1"), QStringLiteral("-"));
    QMenu* language = m_menus->addSub(*options, QStringLiteral("mnLanguage"), QStringLiteral("S&prache"));
    on(m_menus->add(language, QStringLiteral("mnLngG"), QStringLiteral("&Deutsch")), &frmMain::mnLngG_Click);
    on(m_menus->add(language, QStringLiteral("mnLngE"), QStringLiteral("En&glisch")), &frmMain::mnLngE_Click);
    on(m_menus->add(options, QStringLiteral("mnuViewToolBar"), QStringLiteral("&Symbolleiste")),
       &frmMain::mnuViewToolBar_Click)
        ->setCheckable(true);
    QAction* statusItem = on(m_menus->add(options, QStringLiteral("mnuViewStatusBar"), QStringLiteral("Status&leiste")),
                             &frmMain::mnuViewStatusBar_Click);
    statusItem->setCheckable(true);
    statusItem->setChecked(true);
    m_menus->add(options, QStringLiteral("mnuViewBar2"), QStringLiteral("-"));
    on(m_menus->add(options, QStringLiteral("mnuViewGraphicOptions"), QStringLiteral("Dia&gramm-Optionen")),
       &frmMain::mnuViewGraphicOptions_Click);
    on(m_menus->add(options, QStringLiteral("mnuViewOptions"), QStringLiteral("Weitere &Optionen..."),
               QKeySequence(Qt::CTRL | Qt::Key_O)),
       &frmMain::mnuViewOptions_Click);
    // Nothing is added after this separator here. QMenu by default hides a separator at the end of
    // a menu, so no line shows unless an item follows.
    m_menus->add(options, QStringLiteral("mnuViewBar4"), QStringLiteral("-"));
    connect(options, &QMenu::aboutToShow, this, [this] { guarded([this] { mnuOptions_Click(); }); });
}

void frmMain::createWindowMenu()
{
    QMenu* window = m_menus->addTop(QStringLiteral("mnuWindow"), QStringLiteral("&Fenster"));
    on(m_menus->add(window, QStringLiteral("mnuWindowCascade"), QStringLiteral("Über&lappend")),
       &frmMain::mnuWindowCascade_Click);
    on(m_menus->add(window, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("Ü&bereinander")),
       &frmMain::mnuWindowTileVertical_Click);
    on(m_menus->add(window, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("&Nebeneinander")),
       &frmMain::mnuWindowTileHorizontal_Click);
    on(m_menus->add(window, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("&Symbole anordnen")),
       &frmMain::mnuWindowArrangeIcons_Click);
    // The pointer is copied, since the local variable ends with this method while the connection
    // lives on. listIn gets the menu anew at each opening, so it can follow child windows opened
    // or closed since.
    connect(window, &QMenu::aboutToShow, this, [this, window] { m_children->listIn(*window); });
}

void frmMain::createHelpMenu()
{
    QMenu* help = m_menus->addTop(QStringLiteral("mnuHelp"), QStringLiteral("&?"));
    on(m_menus->add(help, QStringLiteral("mnuHelpContents"), QStringLiteral("&Inhalt"), QKeySequence(Qt::Key_F1)),
       &frmMain::mnuHelpContents_Click);
    on(m_menus->add(help, QStringLiteral("mnuHelpLicense"),
                    QStringLiteral("&License")), &frmMain::mnuHelpLicense_Click);
    m_menus->add(help, QStringLiteral("mnuHelpBar1"), QStringLiteral("-"));
    on(m_menus->add(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("In&fo")), &frmMain::mnuHelpAbout_Click);
}

} // namespace vty::mainwindow
