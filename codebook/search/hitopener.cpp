#include "hitopener.h"

#include "browserenvironment.h"
#include "browserwindows.h"
#include "frmexplorer.h"
#include "dao.h"
#include "descriptions.h"
#include "descriptionwindows.h"
#include "formnames.h"
#include "framewindows.h"
#include "frmdocument.h"
#include "hitkey.h"
#include "mainframe.h"
#include "messagebox.h"
#include "openwindows.h"
#include "runtimeerror.h"
#include "searchtext.h"
#include "waitcursor.h"
#include "browsertwips.h"
#include "windowbook.h"
#include "windowkinds.h"

#include <QTextCursor>
#include <QTextEdit>

namespace vty::search {

namespace {

const QString kTag = QStringLiteral("[frmFind.lvListView_DblClick]");
// The frame's arrangement of its children side by side.
constexpr int kTileSideBySide = 2;

int tagNumber(const QString& tag)
{
    return tag.trimmed().toInt(); // an empty tag counts as 0
}

using vty::windows::BrowserWindow;

QWidget* firstBrowserWindow(int treeType)
{
    const auto windows = vty::browser::browserWindowsOfType(treeType);
    return windows.empty() ? nullptr : windows.front();
}

// Opens a browser window of the tree type and finds it again by its number
// (the count of open windows of the type); null when it is not there.
QWidget* openBrowserWindowOfType(int treeType)
{
    vty::browser::OpenBrowserWindow(treeType);
    const int number = vty::tree::browserWindowCount().count(treeType);
    for (vty::browser::frmExplorer* window : vty::browser::browserWindowsOfType(treeType))
        if (tagNumber(window->Tag()) == number)
            return window;
    return nullptr;
}

// One pane turned on, as the main window's one-pane command does for the
// active window, split at half the window's outer width.
void showOnePane(QWidget* form, BrowserWindow& browser)
{
    auto* frame = vty::windows::mainFrame();
    if (frame && frame->activeChild() == form) {
        frame->mnu1VarWindow_Click();
    } else {
        browser.setLVarWindow(1);
        if (frame)
            frame->setPaneButtons(1);
    }
    browser.setPaneLeft(1, 0);
    browser.setPaneLeft(2, vty::browser::kOffScreen);
    const QWidget* outer = form->parentWidget() ? form->parentWidget() : form;
    double half = vty::browser::pixelsToTwips(outer->width()) / 2.0;
    browser.SizeControls(half, 2);
}

frmDocument* firstDescriptionWindow(int treeType)
{
    for (frmDocument* d : openDescriptionWindows())
        if (d->ltreetype() == treeType)
            return d;
    return nullptr;
}

frmDocument* openDescriptionWindowOfType(int treeType)
{
    ShowDescription(treeType, nullptr);
    const int number = vty::tree::descriptionWindowCount().count(treeType);
    for (frmDocument* d : openDescriptionWindows())
        if (d->ltreetype() == treeType && tagNumber(d->Tag()) == number)
            return d;
    return nullptr;
}

// The contents language the search window chose: position 1 the original
// language, 0 English; anything else leaves the window as it is.
std::optional<bool> chosenEnglish(int languagePosition)
{
    if (languagePosition == 1)
        return false;
    if (languagePosition == 0)
        return true;
    return std::nullopt;
}

void markTerms(const std::vector<QTextEdit*>& coloured, const std::vector<QTextEdit*>& selected, const HitTerms& terms)
{
    for (QTextEdit* text : coloured) {
        colourTerm(text, terms.first);
        if (!terms.second.isEmpty())
            colourTerm(text, terms.second);
    }
    for (QTextEdit* text : selected) {
        if (!terms.second.isEmpty())
            selectFirstTerm(text, terms.second);
        selectFirstTerm(text, terms.first);
    }
}

// Steps D1..D8: a description hit. False when the handler ends at once.
bool openDescriptionHit(frmDocument& window, const SearchHitKey& key, const HitTerms& terms)
{
    auto& env = vty::tree::browserEnvironment();
    if (const auto english = chosenEnglish(terms.languagePosition); english && *english != window.bEL())
        window.setBEL(*english);
    const auto row = env.treeType(key.treeType);
    const auto db = env.database();
    if (!row || !db)
        return false;
    std::optional<int> before;
    try {
        before = describedEntriesBefore(*db, *row, key.id, window.bEL());
    } catch (const vty::dao::DaoError& error) {
        env.reportError(kTag, error.number(), error.description());
        return false;
    } catch (const vty::ui::RuntimeError& error) {
        env.reportError(kTag, error.number(), error.description());
        return false;
    }
    if (!before) {
        vty::ui::msgBox(env.getText(QStringLiteral("Nicht gefunden!")));
        return true;
    }
    restoreIfMinimised(&window);
    window.FillDescriptionForm(DescriptionPosition::at(*before), true);
    markTerms({window.txtText()}, {window.txtText()}, terms);
    window.txtText()->setFocus();
    return true;
}

// Steps E1..E12: a name or variable hit. False when the node is gone (the
// message is shown and nothing is arranged).
bool openBrowserHit(QWidget* form, BrowserWindow& browser, const SearchHitKey& key, const HitTerms& terms)
{
    auto& env = vty::tree::browserEnvironment();
    const QString nodeKey = key.nodeKey();
    if (!browser.hasNode(nodeKey)) {
        vty::ui::msgBox(env.getText(
            QStringLiteral("Element nicht gefunden. Vielleicht wurde es in der Zwischenzeit gelöscht oder verschoben.")));
        vty::ui::MousePointer::setDefault();
        return false;
    }
    browser.selectNode(nodeKey);
    browser.focusTree();
    activateWindow(form);
    restoreIfMinimised(form);
    browser.Update_Listview(nodeKey, false);
    if (key.kind == HitKind::Name)
        return true;

    browser.clearListSelection();
    const QList<vty::windows::VariableListItem> items = browser.listItems();
    int found = -1;
    for (int row = 0; row < items.size() && found < 0; ++row)
        if (items[row].variable.compare(key.variable, Qt::CaseInsensitive) == 0)
            found = row;
    if (found < 0)
        return true;
    browser.selectListItem(found);
    if (browser.lVarWindow() == 0)
        showOnePane(form, browser);
    if (const auto english = chosenEnglish(terms.languagePosition); english && *english != browser.bEL())
        browser.setBEL(*english);
    browser.showSelectedListItem();
    browser.ensureCurrentListItemVisible();
    browser.focusList();
    // Both panes' question texts get the colours (the second pane may be
    // out of sight); both get the selection.
    QTextEdit* first = browser.questionText(1);
    QTextEdit* second = browser.questionText(2);
    markTerms({second, first}, {first, second}, terms);
    first->setFocus();
    return true;
}

void arrangeSideBySide(QWidget* hitWindow, QWidget* searchWindow)
{
    if (!vty::tree::browserEnvironment().options().sortByPosition)
        return;
    // The side-by-side tiling shows the windows it lays out restored in any
    // case; restored first, the others can be minimised (the frame turns a
    // minimise into a maximise while one of its windows is maximised).
    restoreMaximisedWindows();
    for (QWidget* form : vty::windows::OpenWindows::instance().forms()) {
        if (form == hitWindow || form == searchWindow || form->objectName() == vty::windows::kFrmMain)
            continue;
        if (isHiddenWindow(form) || isMinimised(form)) // closed from sight, or minimised already
            continue;
        minimiseWindow(form);
    }
    // The window of the hit stays the active one, whichever the frame
    // activated while the others went down.
    if (hitWindow)
        activateWindow(hitWindow);
    if (auto* frame = vty::windows::mainFrame())
        frame->Arrange(kTileSideBySide);
}

} // namespace

void colourTerm(QTextEdit* text, const QString& term)
{
    QTextCharFormat blue;
    blue.setForeground(QColor(0, 0, 255));
    for (const TextRange& range : termOccurrences(text->toPlainText(), term)) {
        QTextCursor cursor(text->document());
        cursor.setPosition(static_cast<int>(range.start));
        cursor.setPosition(static_cast<int>(range.start + range.length), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(blue);
    }
}

void selectFirstTerm(QTextEdit* text, const QString& term)
{
    const auto range = firstOccurrence(text->toPlainText(), term);
    if (!range)
        return;
    QTextCursor cursor(text->document());
    cursor.setPosition(static_cast<int>(range->start));
    cursor.setPosition(static_cast<int>(range->start + range->length), QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
}

void openSearchHit(const std::optional<QString>& key, const HitTerms& terms, QWidget* searchWindow)
{
    const auto decoded = key ? decodeHitKey(*key) : std::nullopt;
    QWidget* hitWindow = nullptr;
    if (decoded) {
        const int t = decoded->treeType;
        if (decoded->kind == HitKind::Description) {
            frmDocument* window = firstDescriptionWindow(t);
            if (!window)
                window = openDescriptionWindowOfType(t);
            if (!window || !openDescriptionHit(*window, *decoded, terms)) {
                vty::ui::MousePointer::setDefault();
                return;
            }
            hitWindow = window;
        } else {
            QWidget* form = firstBrowserWindow(t);
            if (!form)
                form = openBrowserWindowOfType(t);
            auto* browser = vty::windows::formAs<BrowserWindow>(form);
            if (!browser || !openBrowserHit(form, *browser, *decoded, terms)) {
                vty::ui::MousePointer::setDefault();
                return;
            }
            hitWindow = form;
        }
    }
    arrangeSideBySide(hitWindow, searchWindow);
    vty::ui::MousePointer::setDefault();
}

} // namespace vty::search
