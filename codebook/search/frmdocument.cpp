/*
 * Shows one description at a time and reads the codebook anew at each fill, keeping only the key
 * of the entry between reads. Toolbar, chooser and constructor all lead to FillDescriptionForm,
 * which passes the rows from readEntries to showEntries; that picks a row by position and
 * remembered key and hands it to showRow. readCodebookAgain takes the same two steps but checks
 * the rows in between. Layout is done in twips and turned into pixels when the controls are
 * placed. Closing and destruction both end in unload, which acts once.
 */
#include "frmdocument.h"

#include "browserenvironment.h"
#include "dao.h"
#include "formnames.h"
#include "framewindows.h"
#include "mainframe.h"
#include "messagebox.h"
#include "openwindows.h"
#include "runtimeerror.h"
#include "searchicons.h"
#include "browsertwips.h"
#include "waitcursor.h"
#include "windowbook.h"
#include "windowlayouts.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolBar>

namespace vty::search {

namespace {

using vty::browser::pixelsToTwips;
using vty::browser::toPixels;
using vty::browser::twipsToPixels;

const QString kFillTag = QStringLiteral("[frmDocument.FillDescriptionForm]");
// The toolbar buttons' keys. Held as QString: the source is UTF-8, so a key
// with an umlaut compares right only as a string made from UTF-8.
const QString kBackKey = QStringLiteral("zurück");
const QString kForwardKey = QStringLiteral("weiter");
const QString kEnglishKey = QStringLiteral("english");
const QString kMonoKey = QStringLiteral("mono");
constexpr double kToolbarHeight = 425;
constexpr double kButtonHeight = 330;


} // namespace

// The order matters: the controls must exist before Form_Resize and InitToolbar use them, and
// InitToolbar must set the contents language before the first fill reads with it. `entry` goes
// straight into m_key, where the fill at position same() looks for the entry to show. Form_Resize
// is called by hand because a hidden widget gets its resize event only when it is shown.
frmDocument::frmDocument(int treeType, const QString& entry, QWidget* parent) : QWidget(parent), m_treeType(treeType), m_key(entry)
{
    setObjectName(vty::windows::kFrmDocument);
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    resize(twipsToPixels(5370), twipsToPixels(3945));
    vty::windows::OpenWindows::instance().add(this);
    Form_Resize();
    InitToolbar();
    vty::tree::browserEnvironment().localise(this);
    FillDescriptionForm(DescriptionPosition::same(), true);
}

// Also covers a window destroyed without a close event; after a normal close, unload returns at
// once.
frmDocument::~frmDocument()
{
    vty::windows::OpenWindows::instance().remove(this);
    unload();
}

void frmDocument::buildControls()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_back = m_toolBar->addAction(kBackKey);
    m_back->setToolTip(QStringLiteral("Zurück"));
    m_forward = m_toolBar->addAction(kForwardKey);
    m_forward->setToolTip(QStringLiteral("Weiter"));
    m_toolBar->addSeparator();
    m_englishButton = m_toolBar->addAction(kEnglishKey);
    m_englishButton->setToolTip(QStringLiteral("Englische Inhalte"));
    m_englishButton->setCheckable(true);
    m_toolBar->addSeparator();
    m_monoButton = m_toolBar->addAction(kMonoKey);
    m_monoButton->setToolTip(QStringLiteral("Fixed Font"));
    m_monoButton->setCheckable(true);
    connect(m_back, &QAction::triggered, this, [this] { tbToolBar_ButtonClick(kBackKey); });
    connect(m_forward, &QAction::triggered, this, [this] { tbToolBar_ButtonClick(kForwardKey); });
    // A toggle shows what the window sets, not what the click did.
    connect(m_englishButton, &QAction::triggered, this, [this] {
        // Qt has already toggled the checkable action when triggered arrives. With m_english
        // false, the click checks the button, this line unchecks it, and setBEL(true) then checks
        // it for good. setChecked does not emit triggered, so the handler is not entered again.
        m_englishButton->setChecked(m_english);
        tbToolBar_ButtonClick(kEnglishKey);
    });
    connect(m_monoButton, &QAction::triggered, this, [this] {
        // Takes back Qt's own toggle, so the button changes only when setFixedFontButton is
        // called, not through the click itself.
        m_monoButton->setChecked(!m_monoButton->isChecked());
        tbToolBar_ButtonClick(kMonoKey);
    });

    // Button 7 holds the chooser's room in the toolbar row; the chooser
    // itself stands over that room and takes the button's tool tip.
    m_room = m_toolBar->addAction(QStringLiteral("Kombo"));
    m_room->setToolTip(QStringLiteral("Auswahl"));
    // Hidden for good; the action still serves as the source of the chooser's tool tip in
    // eventFilter.
    m_room->setVisible(false);
    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("cmbAuswahl"));
    m_chooser->setProperty("Tag", QStringLiteral("user_defined")); // keeps its entries on a language switch
    m_chooser->setEditable(true);
    m_chooser->lineEdit()->setReadOnly(true);
    m_chooser->setInsertPolicy(QComboBox::NoInsert);
    // The chooser is used with the mouse only. Nor may it hold the focus: an
    // editable box that loses it takes its text as a choice, and shows that
    // entry again over the one a search hit has just marked.
    m_chooser->setFocusPolicy(Qt::NoFocus);
    m_chooser->lineEdit()->setFocusPolicy(Qt::NoFocus);
    // The line edit is a widget of its own with its own events, so the filter goes on both.
    m_chooser->installEventFilter(this);
    m_chooser->lineEdit()->installEventFilter(this);
    // activated comes from a choice by the user, not from setCurrentIndex, so showRow can move the
    // chooser without starting another fill.
    connect(m_chooser, &QComboBox::activated, this, &frmDocument::cmbAuswahl_Click);

    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtText"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setAcceptRichText(false);
    m_text->setFont(designFont());
}

void frmDocument::InitToolbar()
{
    vty::ui::WaitCursor wait;
    m_back->setIcon(descriptionToolbarIcon(1));
    m_forward->setIcon(descriptionToolbarIcon(2));
    m_englishButton->setIcon(descriptionToolbarIcon(3));
    m_monoButton->setIcon(descriptionToolbarIcon(4));
    // The database has a single description, so there is nothing to step to.
    if (m_treeType == 0) {
        m_back->setVisible(false);
        m_forward->setVisible(false);
    }
    m_monoButton->setChecked(false);
    setBEL(vty::tree::browserEnvironment().options().englishLanguage);
}

DescriptionKind frmDocument::kind() const
{
    const auto row = m_treeType == 0 ? std::nullopt : vty::tree::browserEnvironment().treeType(m_treeType);
    // The pointer refers to the local row and is good only during this call.
    return descriptionKind(m_treeType, row ? &*row : nullptr);
}

void frmDocument::setBEL(bool english)
{
    m_english = english;
    m_englishButton->setChecked(english);
}

// Must run after setTag, because the instance number comes from m_tag; an empty tag gives the
// number 0. Throws for a tree type the view table does not hold, which readCodebookAgain rules out
// before it calls this.
void frmDocument::refreshTexts()
{
    const auto& env = vty::tree::browserEnvironment();
    if (m_treeType == 0) {
        setWindowTitle(vty::tree::databaseDescriptionCaption(env.uiLanguage()));
        return;
    }
    const auto row = env.treeType(m_treeType);
    if (!row)
        throw vty::ui::RuntimeError(vty::ui::err::SubscriptOutOfRange);
    setWindowTitle(vty::tree::descriptionCaption(env.uiLanguage(), *row, m_tag.toInt()));
}

void frmDocument::setFixedFontButton(bool pressed)
{
    m_monoButton->setChecked(pressed);
}

bool frmDocument::fixedFontPressed() const
{
    return m_monoButton->isChecked();
}

QString frmDocument::chooserText() const
{
    return m_chooser->currentText();
}

void frmDocument::showRow(const DescriptionEntry& row, int chooserItem)
{
    // A new text takes none of the old one's colours (a search marks its
    // terms there); the font stays the window's.
    m_text->setCurrentCharFormat(QTextCharFormat());
    // A row without a description empties the box, so the text of the entry shown before cannot
    // remain under the new title.
    m_text->setPlainText(row.description.value_or(QString()));
    // The chooser's list opens on the entry shown; its text is the title.
    if (chooserItem < m_chooser->count())
        m_chooser->setCurrentIndex(chooserItem);
    // Comes after setCurrentIndex, which puts the item's text into the line edit and would
    // overwrite the title.
    m_chooser->setEditText(row.title.value_or(QString()));
    // A title longer than the box shows its beginning.
    m_chooser->lineEdit()->setCursorPosition(0);
}

// When the read fails, the text, the chooser and the key stay as they were.
void frmDocument::FillDescriptionForm(const DescriptionPosition& position, bool fillList)
{
    if (const auto rows = readEntries())
        showEntries(*rows, position, fillList);
}

std::optional<std::vector<DescriptionEntry>> frmDocument::readEntries()
{
    auto& env = vty::tree::browserEnvironment();
    // Without an open database the fill ends without a report.
    const auto db = env.database();
    if (!db)
        return std::nullopt;
    const auto row = m_treeType == 0 ? std::nullopt : env.treeType(m_treeType);
    if (m_treeType != 0 && !row) {
        env.reportError(kFillTag, vty::ui::err::SubscriptOutOfRange,
                        vty::ui::standardErrorDescription(vty::ui::err::SubscriptOutOfRange));
        return std::nullopt;
    }
    try {
        // The wait object lives inside the try block, so it is destroyed before a handler reports
        // the error.
        vty::ui::WaitCursor wait;
        return readDescriptions(*db, kind(), row ? row->table : QString(), m_english);
    } catch (const vty::dao::DaoError& error) {
        env.reportError(kFillTag, error.number(), error.description());
    } catch (const vty::ui::RuntimeError& error) {
        env.reportError(kFillTag, error.number(), error.description());
    }
    return std::nullopt;
}

// Chooser item i stands for row i: the row index found here is passed to showRow as the item
// index, and cmbAuswahl_Click uses the item index as a position. The rows must therefore keep the
// order in which the chooser was filled.
void frmDocument::showEntries(const std::vector<DescriptionEntry>& rows, const DescriptionPosition& position, bool fillList)
{
    // Copied before m_key can change; shownRow needs the key of the entry shown so far to work out
    // positions such as same, previous or next.
    const std::optional<QString> remembered = m_key;
    const DescriptionKind shownKind = kind();
    if (shownKind == DescriptionKind::Database)
        m_key.clear();
    if (rows.empty()) {
        // A category tree without descriptions stays silent.
        if (shownKind != DescriptionKind::Category)
            vty::ui::msgBox(vty::tree::browserEnvironment().getText(QStringLiteral("Beschreibung nicht gefunden!")));
        // The text, the chooser and, for a tree type, the key stay untouched.
        return;
    }
    if (fillList) {
        m_chooser->clear();
        m_chooser->addItems(chooserItems(shownKind, rows));
    }
    if (shownKind == DescriptionKind::Database) {
        showRow(rows.front(), 0);
        return;
    }
    // When no row fits the position, the entry shown so far stays, and so does its key.
    if (const auto at = shownRow(position, rows, shownKind, remembered, fillList)) {
        const DescriptionEntry& shown = rows[static_cast<size_t>(*at)];
        m_key = shown.key;
        showRow(shown, *at);
    }
}

// Checks everything before it changes the window: on false the caption, chooser, text and key are
// as before. The rows are read once and used both for the check and for the display.
bool frmDocument::readCodebookAgain()
{
    // The new file defines the window's tree type alike, with descriptions.
    if (m_treeType != 0) {
        const auto row = vty::tree::browserEnvironment().treeType(m_treeType);
        if (!row || !row->hasDescription() || row->isStudyTree() != m_isStudy)
            return false;
    }
    const auto rows = readEntries();
    // An empty key means no entry is being held, so there is none that the new file could lack.
    if (!rows || (!m_key.isEmpty() && !holdsEntry(*rows, kind(), m_key)))
        return false;
    refreshTexts();
    showEntries(*rows, DescriptionPosition::same(), true);
    return true;
}

void frmDocument::tbToolBar_ButtonClick(const QString& key)
{
    if (key == kBackKey) {
        // Stepping keeps the chooser's list, although the rows are read again.
        FillDescriptionForm(DescriptionPosition::previous(), false);
    } else if (key == kForwardKey) {
        FillDescriptionForm(DescriptionPosition::next(), false);
    } else if (key == kEnglishKey) {
        // Must come before the fill, since readEntries reads in the language m_english names. The
        // chooser is refilled because its entries were made from rows of the other language.
        setBEL(!m_english);
        FillDescriptionForm(DescriptionPosition::same(), true);
    } else if (key == kMonoKey) {
        if (auto* frame = vty::windows::mainFrame())
            frame->ChangeFont();
    }
    update();
    vty::ui::MousePointer::setDefault();
}

void frmDocument::cmbAuswahl_Click(int index)
{
    // A combo box reports -1 when it has no item.
    if (index < 0)
        return;
    if (kind() == DescriptionKind::Database)
        FillDescriptionForm(DescriptionPosition::first(), false);
    else
        FillDescriptionForm(DescriptionPosition::at(index), false);
}

// Places the toolbar first, then the text, then the chooser, whose left edge depends on where the
// toolbar has put its last button. It runs on each resize and again when the window is shown,
// because the buttons are not visible before that.
void frmDocument::Form_Resize()
{
    const double width = pixelsToTwips(this->width());
    const double height = pixelsToTwips(this->height());
    m_toolBar->setGeometry(0, 0, this->width(), twipsToPixels(kToolbarHeight));
    // Makes the toolbar place its buttons now; otherwise the button's geometry read below could be
    // from before the resize.
    m_toolBar->layout()->activate();
    const QWidget* button = m_toolBar->widgetForAction(m_monoButton);
    // Assumes 24 pixels while the button has no width yet.
    const double buttonWidth = pixelsToTwips(button && button->width() > 0 ? button->width() : 24);
    const DescriptionLayout layout =
        descriptionLayout(width, height, buttonWidth, pixelsToTwips(m_chooser->sizeHint().height()), m_treeType == 0);
    m_text->setGeometry(toPixels(layout.text));
    // The chooser begins right of the last button, wherever the toolbar put it.
    Rect chooser = layout.chooser;
    if (button && button->isVisible()) {
        // QRect::right() is the last pixel inside, hence + 1; 120 twips are left as a gap.
        const double afterButtons = pixelsToTwips(button->geometry().right() + 1) + 120;
        if (afterButtons > chooser.left) {
            // The right edge stays where it was: a chooser from 1700 to 4700 with afterButtons at
            // 1920 becomes 2780 wide. In a window too narrow for it the width stops at 0. The
            // width must be worked out before left changes, as right() depends on left.
            chooser.width = std::max(chooser.right() - afterButtons, 0.0);
            chooser.left = afterButtons;
        }
    }
    // Centres the chooser in the toolbar row: a height of 315 gives a top of 55.
    chooser.top = (kToolbarHeight - chooser.height) / 2;
    m_chooser->setGeometry(toPixels(chooser));
    // Chooser and toolbar are siblings that overlap, so the chooser has to lie on top to be seen
    // and clicked.
    m_chooser->raise();
}

void frmDocument::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

bool frmDocument::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        m_toolBar->setFixedHeight(twipsToPixels(kToolbarHeight));
        // The icon height is capped at 16 pixels; at 15 twips a pixel the button height of 330
        // would give 22.
        m_toolBar->setIconSize(QSize(16, std::min(16, twipsToPixels(kButtonHeight))));
    }
    // The base class handles the event first, and its answer is returned whatever is done
    // afterwards.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show)
        Form_Resize(); // the toolbar shows its buttons now
    return handled;
}

bool frmDocument::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed here: the tip is only set in time for the box's own handling to
    // show it.
    if (watched == m_chooser && event->type() == QEvent::ToolTip) {
        // A title the box shows cut is the tip, whole; else the button's tip.
        const QLineEdit* edit = m_chooser->lineEdit();
        // With 190 pixels of room the limit is 186, so a title 200 pixels wide counts as cut and
        // one 180 wide does not.
        const bool cut = edit->fontMetrics().horizontalAdvance(edit->text()) > edit->contentsRect().width() - 4;
        m_chooser->setToolTip(cut ? edit->text() : m_room->toolTip());
    }
    // The chooser is used with the mouse: its keys are swallowed.
    if ((watched == m_chooser || watched == m_chooser->lineEdit())
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return true;
    return QWidget::eventFilter(watched, event);
}

void frmDocument::closeEvent(QCloseEvent* event)
{
    unload();
    QWidget::closeEvent(event);
}

// Reached from closeEvent and again from the destructor, since WA_DeleteOnClose deletes the window
// after the close. m_unloaded keeps the count from being lowered twice.
void frmDocument::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Database windows are not added to the count in ShowDescription, so they are not taken off
    // either.
    if (m_treeType != 0)
        vty::tree::descriptionWindowCount().subtract(m_treeType);
    vty::ui::MousePointer::setDefault();
}

} // namespace vty::search
