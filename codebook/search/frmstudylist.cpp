/*
 * Lists the studies of the open codebook and opens the questionnaire or data-set document of the
 * chosen one; the kind given to the constructor decides the titles, the folder option and the
 * messages. Form_Load fills the list at the end of construction and stores the file name with each
 * row. OK, a double click and Enter in the list all end in cmd_OK_Click, which looks for the file
 * in the folder from the options and hands it to the document opener. The window closes after a
 * successful open or a bad folder, and stays for another choice otherwise.
 */
#include "frmstudylist.h"

#include "browserenvironment.h"
#include "dao.h"
#include "documentopener.h"
#include "errhandler.h"
#include "formnames.h"
#include "mainframe.h"
#include "messagebox.h"
#include "openwindows.h"
#include "searchicons.h"
#include "searchmessages.h"
#include "browsertwips.h"
#include "waitcursor.h"
#include "windowlayouts.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace vty::search {

namespace {

using vty::browser::pixelsToTwips;
using vty::browser::toPixels;
using vty::browser::twipsToPixels;

// The file name travels with the list item, so a row's text can be worded freely without affecting
// which document opens.
constexpr int kFileRole = Qt::UserRole;

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

frmStudyList::frmStudyList(StudyDocument kind, QWidget* owner) : QDialog(owner), m_kind(kind)
{
    const bool questionnaire = kind == StudyDocument::Questionnaire;
    setObjectName(questionnaire ? vty::windows::kFrmFragebogen : vty::windows::kFrmDatensatz);
    // Closing also destroys the window, so a pointer to it must not be used after showModal()
    // returns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    setWindowTitle(questionnaire ? QStringLiteral("Fragebogen auswählen") : QStringLiteral("Datensatz auswählen"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list gets key presses before the dialog does, so Enter on a row has to be caught by
    // eventFilter.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { cmd_OK_Click(); });
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmd_OK"));
    m_cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    // Neither button answers Enter or Escape for the whole window.
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    setTabOrder(m_list, m_ok);
    setTabOrder(m_ok, m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &frmStudyList::cmd_OK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmStudyList::cmd_Cancel_Click);
    resize(twipsToPixels(9675), twipsToPixels(5970));
    vty::windows::OpenWindows::instance().add(this);
    // Comes last because loading fills m_list and then localises the window, which needs the
    // controls and their German texts in place.
    Form_Load();
}

frmStudyList::~frmStudyList()
{
    vty::windows::OpenWindows::instance().remove(this);
}

QString frmStudyList::folderOption() const
{
    // Read anew on each call, not kept from loading, so OK works with the options as they are at
    // that moment.
    const vty::tree::BrowserOptions options = vty::tree::browserEnvironment().options();
    return m_kind == StudyDocument::Questionnaire ? options.questionnairePath : options.spssPath;
}

QString frmStudyList::badFolderMessage() const
{
    return vty::tree::browserEnvironment().getText(
        m_kind == StudyDocument::Questionnaire
            ? QStringLiteral("Die Einstellungen für den Pfad zu den Fragebogen-Dateien sind nicht korrekt. Überprüfen Sie die Optionen!")
            : QStringLiteral("Die Einstellungen für den Pfad zu den SPSS-Dateien sind nicht korrekt. Überprüfen Sie die Optionen!"));
}

// Without an open database the list stays empty, but the window is still localised.
void frmStudyList::Form_Load()
{
    setWindowIcon(m_kind == StudyDocument::Questionnaire ? questionnaireWindowIcon() : dataSetWindowIcon());
    m_list->clear();
    auto& env = vty::tree::browserEnvironment();
    const auto db = env.database();
    const bool englishTitles = m_kind == StudyDocument::DataSet && env.options().englishLanguage;
    bool ended = false;
    // Once one step reports failure, ended stays true: later steps are skipped, the loop over the
    // tree types stops and the texts are not localised. Rows added before that remain.
    auto step = [&](const std::function<void()>& work) {
        if (!ended)
            ended = !runWindowStep(work);
    };
    if (db) {
        vty::ui::WaitCursor wait;
        std::vector<PartRecord> parts;
        // Only the questionnaire list uses the dataset parts; for data sets the vector stays
        // empty. They are read once, before the loop, and serve each study tree.
        if (m_kind == StudyDocument::Questionnaire)
            step([&] { parts = vty::codebookdb::readParts(*db); });
        for (int t = 1; t <= 9 && !ended; ++t) {
            const auto row = env.treeType(t);
            // The first tree type without a row ends the search, whereas one that is no study tree
            // is merely passed over.
            if (!row)
                break;
            if (!row->isStudyTree())
                continue;
            step([&] {
                for (const StudyDocumentRow& document :
                     studyDocumentRows(m_kind, vty::codebookdb::readStudies(*db, {row->table}), parts, englishTitles)) {
                    auto* item = new QListWidgetItem(document.text, m_list);
                    item->setData(kFileRole, document.fileName);
                }
            });
        }
    }
    if (!ended)
        vty::tree::browserEnvironment().localise(this);
    vty::ui::MousePointer::setDefault();
}

QString frmStudyList::fileNameOf(int row) const
{
    // item() gives null for a row outside the list, which yields an empty file name here.
    const QListWidgetItem* item = m_list->item(row);
    return item ? item->data(kFileRole).toString() : QString();
}

void frmStudyList::showModal(QWidget* owner)
{
    // The flags are passed again because setParent() with the parent alone would clear them and
    // turn the dialog into an embedded child widget.
    if (owner && owner != parentWidget())
        setParent(owner, windowFlags());
    if (owner) {
        const QRect area = owner->frameGeometry();
        // Centres the window on its owner. An owner at 100,100 with 800 x 600 pixels has its
        // centre at 499,399; a 400 x 300 dialog subtracts 199,149 and lands at 300,250.
        move(area.center() - rect().center());
    }
    // With WA_DeleteOnClose set, exec() deletes the dialog before it returns, so no member may be
    // touched after this line.
    exec();
}

void frmStudyList::cmd_OK_Click()
{
    auto& env = vty::tree::browserEnvironment();
    const int row = m_list->currentRow();
    // A current row need not be a selected one, so both are checked; the first test also keeps
    // item() from being asked for row -1.
    if (row < 0 || !m_list->item(row)->isSelected()) {
        vty::ui::msgBox(env.getText(QStringLiteral("Bitte einen Eintrag aus der Liste auswählen")));
        return;
    }
    const DocumentLocation location = locateDocument(folderOption(), fileNameOf(row));
    switch (location.status) {
    case DocumentLocation::Status::BadFolder:
        vty::ui::msgBox(badFolderMessage());
        // No entry in the list could be opened from a bad folder, so the window closes, unlike for
        // a single missing file.
        cmd_Cancel_Click();
        return;
    case DocumentLocation::Status::Missing:
        vty::ui::msgBox(fileNotFoundMessage(env, location.shownPath));
        return;
    case DocumentLocation::Status::Found:
        break;
    }
    vty::ui::MousePointer::setDefault();
    switch (vty::windows::documentOpener().open(location.file)) {
    case vty::windows::DocumentOpener::Result::Opened:
        close();
        break;
    case vty::windows::DocumentOpener::Result::NotFound:
        // The file can vanish between locateDocument() and the opening, so the same message is
        // needed here too.
        vty::ui::msgBox(fileNotFoundMessage(env, location.shownPath));
        break;
    case vty::windows::DocumentOpener::Result::Failed:
        // The window stays, so the user can try another entry.
        vty::ui::msgBox(cannotOpenMessage(env, location.shownPath), vty::ui::vbExclamation);
        break;
    }
}

void frmStudyList::cmd_Cancel_Click()
{
    close();
    if (QWidget* main = vty::windows::OpenWindows::instance().first(vty::windows::kFrmMain))
        main->setFocus();
}

// The layout is calculated in twips: the window size is converted on the way in, the three
// rectangles back to pixels on the way out.
void frmStudyList::Form_Resize()
{
    const StudyListLayout layout = studyListLayout(pixelsToTwips(width()), pixelsToTwips(height()));
    m_list->setGeometry(toPixels(layout.list));
    m_cancel->setGeometry(toPixels(layout.cancel));
    m_ok->setGeometry(toPixels(layout.ok));
}

void frmStudyList::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmStudyList::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape mean nothing to the window itself.
    if (isEnter(event) || event->key() == Qt::Key_Escape) {
        // Accepted and not passed on, since QDialog would close the window on Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmStudyList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        cmd_OK_Click();
        // Returning true keeps the key from the list itself, so one press runs OK only once.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vty::search
