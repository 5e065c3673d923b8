/*
 * Fills and drives the two variable panes of a browser window. The selected list row gives node,
 * study and variable; showVariable looks that row up in the pane's record set, which is read from
 * the database when neither pane holds the node yet, and then shows texts, font and attachments.
 * Clicks on a status bar step through the rows or toggle language, font and assignment list, and a
 * double click on an assignment jumps to its tree node, in another window if need be. Fills,
 * status clicks and jumps run as steps in runSteps, where the user can retry, skip or abort a step
 * that throws.
 */
#include "variablepanes.h"

#include "attachmentarea.h"
#include "browsericons.h"
#include "browserenvironment.h"
#include "browserwindows.h"
#include "controldrag.h"
#include "dao.h"
#include "dragrules.h"
#include "errhandler.h"
#include "frmexplorer.h"
#include "graphstring.h"
#include "messagebox.h"
#include "nodekey.h"
#include "panecommands.h"
#include "paneicons.h"
#include "panestatusbar.h"
#include "panetexts.h"
#include "runtimeerror.h"
#include "showcardfile.h"
#include "storedtabledisplay.h"
#include "tableproblem.h"
#include "variablepanebox.h"
#include "waitcursor.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>

namespace vty::browser {

namespace {

// Holds the entry's key on each assignment row: fillAttachments writes it and jumpToAssignment
// reads it.
constexpr int kKeyRole = Qt::UserRole;
// runSteps ends a pane 1 action on this number with a message of its own, without offering a
// retry.
constexpr int kRecordDeleted = 3167;
constexpr int kInvalidPicture = 481;
// The attachment area's tag tells what it holds: one of these two words, or the file path for a
// show card.
const QString kTable = QStringLiteral("Table");
const QString kGraph = QStringLiteral("Graph");

} // namespace

VariablePanes::VariablePanes(frmExplorer& window, vty::tree::BrowserEnvironment& env)
    : QObject(&window), m_window(window), m_env(env)
{
    // The two font families are read once here; every later font toggle compares with these copies
    // and switches between them.
    const vty::tree::BrowserOptions options = env.options();
    m_fixedFont = options.fixedFont;
    m_propFont = options.propFont;
    for (int pane : {1, 2}) {
        auto* box = new VariablePaneBox(pane, &window);
        auto* area = new AttachmentArea(pane, &window);
        m_boxes[index(pane)] = box;
        m_areas[index(pane)] = area;
        area->setTabCaptions(env.getText(QStringLiteral("Liste")), env.getText(QStringLiteral("Tabelle")),
                             env.getText(QStringLiteral("Grafik")));
        PaneStatusBar* bar = box->statusBar();
        bar->setBevel(panel::English, bevelFor(options.englishLanguage));
        bar->setBevel(panel::List, kBevelInset);
        // A raised Fixed panel stands for the proportional font, so this bevel and the font set
        // below belong together; applyFixedPanelFont later reads the state back from the bevel.
        bar->setBevel(panel::Fixed, kBevelRaised);
        if (!options.showVarGroupInfo)
            bar->removePanel(panel::Group);
        box->setQuestionFont(m_propFont);

        connect(bar, &PaneStatusBar::panelClicked, this, [this, pane](const QString& key) { statusPanelClicked(pane, key); });
        // A tab click reads the attachments of the pane's current row again. Before the first row
        // or after the last there is no current row to take the study and variable from, hence the
        // checks.
        connect(area, &AttachmentArea::tabClicked, this, [this, pane](int) {
            const PaneRecordSet& records = m_records[index(pane)];
            if (records.hasSource() && !records.eof() && !records.bof())
                fillAttachments(pane, records.current().studyNo, records.current().variable);
        });
        connect(box->assignments(), &QTreeWidget::itemDoubleClicked, this, [this, pane] { jumpToAssignment(pane); });
        // Variables dragged from a list cannot be dropped on a pane.
        const DropHandlers noDrop{[](QWidget*, QPoint) {
                                      if (iconOverNoDropArea(vty::windows::dragState()) == IconNoDrop)
                                          ControlDrag::instance().setCursor(QCursor(Qt::ForbiddenCursor));
                                  },
                                  {}};
        ControlDrag::instance().registerTarget(box->assignments(), noDrop);
        ControlDrag::instance().registerTarget(box->question(), noDrop);
    }
}

// ---- pane fill ---------------------------------------------------------------

QTreeWidgetItem* VariablePanes::selectedListItem() const
{
    // Qt can have a current row that is not selected, so the current row counts only while it is
    // selected. Otherwise the first selected row from the top is taken, or null when there is
    // none.
    QTreeWidget* list = m_window.m_list;
    QTreeWidgetItem* current = list->currentItem();
    if (current && current->isSelected())
        return current;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            return list->topLevelItem(i);
    return nullptr;
}

bool VariablePanes::english(int pane) const
{
    return pane == 1 ? m_window.bEL() : m_window.bELVV();
}

void VariablePanes::fillFirstPane()
{
    fillPane(1);
}

void VariablePanes::fillSecondPane()
{
    // switchToOnePane sets the value to 1, so the switch is not repeated on the next fill unless
    // something sets it back to 0.
    if (m_window.lVarWindow() == 0)
        switchToOnePane();
    fillPane(2);
}

void VariablePanes::switchToOnePane()
{
    m_window.setLVarWindow(1);
    m_window.Form_Activate();
    m_window.setPaneLeft(1, 0);
    m_window.setPaneLeft(2, kOffScreen);
    // 40 units come off the width before it is halved: a scale width of 10040 gives x = 5000. The
    // height is halved as it is.
    double x = (m_window.scaleWidth() - 40) / 2;
    m_window.SizeControls(x, 2);
    double y = m_window.scaleHeight() / 2;
    m_window.SizeControls(y, 3);
    m_window.ensureCurrentListItemVisible();
}

bool VariablePanes::fillPane(int pane)
{
    // Without a selected row the pane stays as it is and the result is false.
    QTreeWidgetItem* item = selectedListItem();
    if (!item)
        return false;
    // With no node selected in the tree, the node whose list is on show is used.
    const QString nodeKey = m_window.selectedNodeKey().value_or(m_window.shownNodeKey());
    // The study column is found by its key, so its place in the list may change. indexOf gives -1
    // when the column is missing, and the search then runs with an empty study number. The
    // variable name, in contrast, must stay in column 0.
    const int studyColumn = static_cast<int>(m_window.columnKeys().indexOf(QStringLiteral("SN")));
    const QString studyNo = studyColumn >= 0 ? item->text(studyColumn) : QString();
    if (pane == 2)
        m_window.m_list->scrollToItem(item);
    return showVariable(pane, vty::tree::nodeIdOfKey(nodeKey), studyNo, item->text(0), NotListed::ShowFirst);
}

void VariablePanes::readSecondPaneAgain()
{
    PaneRecordSet& records = m_records[index(2)];
    if (!records.hasSource())
        return;
    // The node and row are noted before clearPane, which clears the record set. Without the
    // clearing, showVariable would find the same node in place and reuse the old rows.
    const bool onRecord = !records.bof() && !records.eof();
    const QString nodeId = records.nodeId();
    const QString studyNo = onRecord ? records.current().studyNo : QString();
    const QString variable = onRecord ? records.current().variable : QString();
    clearPane(2);
    // NotListed::Empty keeps this quiet: a variable that is gone from the node leaves an empty
    // pane, with no message and no other variable in its place. A fill that the user aborts
    // halfway is cleared as well.
    if (onRecord && !showVariable(2, nodeId, studyNo, variable, NotListed::Empty))
        clearPane(2);
}

bool VariablePanes::showVariable(int pane, const QString& nodeId, const QString& studyNo, const QString& variable,
                                 NotListed notListed)
{
    // The fill is cut into steps so that a retry repeats just the one that failed. The result is
    // false when a step ended the fill: no rows, a variable not listed under NotListed::Empty, or
    // an abort. A step the user chose to skip does not make it false.
    PaneRecordSet& records = m_records[index(pane)];
    return runSteps(pane, {
        // The node's variables, queried again only when the node changed.
        [&] {
            if (records.hasSource() && records.nodeId() == nodeId)
                return true;
            // The other pane may hold the node's variables already.
            const PaneRecordSet& other = m_records[index(pane == 1 ? 2 : 1)];
            if (other.hasSource() && other.nodeId() == nodeId) {
                records.assign(nodeId, other.rows());
                return true;
            }
            const auto db = m_env.database();
            const auto def = m_env.treeType(m_window.ltreetype());
            // In a study window both tables come from the window's own tree type; in the others
            // tree type 1 supplies the study table.
            const auto studyDef = m_window.bIsStudy() ? def : m_env.treeType(1);
            // Thrown rather than returned, so that a missing database or tree type reaches the
            // same retry box as a failed query.
            if (!db || !def || !studyDef)
                throw vty::ui::RuntimeError(vty::ui::err::ObjectNotSet);
            vty::tree::ListReadResult read =
                vty::tree::readListRows(*db, m_window.bIsStudy(), def->table, studyDef->table, nodeId);
            // A failed read throws before the assignment below: the pane keeps its former rows,
            // and a retry sees that the node still differs and queries again.
            if (read.error)
                throw vty::ui::RuntimeError(read.error->number, read.error->description);
            records.assign(nodeId, std::move(read.rows));
            return true;
        },
        [&] {
            // A fill from the list tells the user that the node has no variables; a repeated read
            // of pane 2 ends silently.
            if (records.recordCount() == 0) {
                if (notListed == NotListed::ShowFirst)
                    vty::ui::msgBox(m_env.getText(QStringLiteral("Keine Variablen gefunden!")));
                return false;
            }
            records.moveLast();
            if (records.findFirst(studyNo, variable))
                return true;
            // The variable was not found, so the set goes to its first row. ShowFirst goes on to
            // show that row, Empty ends the fill here.
            records.moveFirst();
            return notListed == NotListed::ShowFirst;
        },
        [&] {
            showTexts(pane, paneTexts(records.current(), records.absolutePosition(), records.recordCount(), pane,
                                      english(pane), m_env));
            return true;
        },
        [&] {
            // Comes after the texts, so that the font is merged over the new question as well.
            applyFixedPanelFont(pane);
            return true;
        },
        [&] {
            // Pane 1 takes pane 2 along when the second pane serves the other language. Pane 2
            // finds the rows just read for pane 1 and needs no query, and the test on the pane
            // number stops the calls from going round. Errors in there are handled by its own
            // runSteps, and its result does not end the fill of pane 1.
            if (pane == 1 && m_window.bVarWindowForEnglishLanguage())
                fillSecondPane();
            return true;
        },
        [&] {
            fillAttachments(pane, records.current().studyNo, records.current().variable);
            return true;
        },
    });
}

void VariablePanes::showTexts(int pane, const PaneTexts& t)
{
    VariablePaneBox* box = m_boxes[index(pane)];
    PaneStatusBar* bar = box->statusBar();
    box->setQuestion(t.question);
    bar->setPanelText(panel::Label, t.label);
    bar->setPanelToolTip(panel::Label, t.labelTip);
    // Without a group text the Group panel is left untouched.
    if (t.group) {
        bar->setPanelText(panel::Group, *t.group);
        bar->setPanelToolTip(panel::Group, t.groupTip.value_or(QString()));
    }
    bar->setPanelText(panel::Position, t.position);
    bar->setPanelText(panel::Variable, t.variable);
    bar->setPanelToolTip(panel::Variable, t.variableTip);
    bar->setPanelText(panel::Study, t.study);
    bar->setPanelToolTip(panel::Study, t.studyTip);
    bar->setPanelText(panel::Year, t.year);
    bar->setPanelToolTip(panel::Year, t.yearTip);
}

bool VariablePanes::fixedPanelOn(int pane) const
{
    // The bevel itself is the stored state, with inset meaning on; no separate flag is kept here.
    return m_boxes[index(pane)]->statusBar()->bevel(panel::Fixed) == kBevelInset;
}

void VariablePanes::applyFixedPanelFont(int pane)
{
    VariablePaneBox* box = m_boxes[index(pane)];
    // Reads the bevel, not the font in use, so a fill brings the question back to the family that
    // the panel shows.
    const bool fixed = box->statusBar()->bevel(panel::Fixed) == kBevelInset;
    box->setQuestionFont(fixed ? m_fixedFont : m_propFont);
}

void VariablePanes::clearPane(int pane)
{
    VariablePaneBox* box = m_boxes[index(pane)];
    // Text, status bar, assignments, record set and attachments are emptied together, so that
    // nothing of the former variable stays on show beside an empty pane.
    box->setQuestion({});
    box->statusBar()->clearInformation();
    box->assignments()->clear();
    m_records[index(pane)].clear();
    AttachmentArea* area = m_areas[index(pane)];
    area->resetTab(area->selectedTab());
    for (AttachmentTab tab : {AttachmentTab::ShowCard, AttachmentTab::Table, AttachmentTab::Graph})
        area->setAvailable(tab, false);
}

// Hands a pane rows that were read elsewhere. Nothing is redrawn, but the next showVariable for
// this node finds them and skips the query.
void VariablePanes::takeNodeRows(int pane, const QString& nodeId, std::vector<vty::tree::ListRow> rows)
{
    m_records[index(pane)].assign(nodeId, std::move(rows));
}

// ---- attachments (Fill) ------------------------------------------------------

void VariablePanes::fillAttachments(int pane, const QString& studyNo, const QString& variable)
{
    const QString fillTag = QStringLiteral("[frmExplorer.Fill]");
    const auto db = m_env.database();
    // Without a database the old attachments stay on show and no error is reported.
    if (!db)
        return;
    AttachmentArea* area = m_areas[index(pane)];
    AttachmentRequest request;
    request.studyNo = studyNo;
    request.variable = variable;
    request.englishContents = english(pane);
    request.englishTree = m_window.bELTree();
    // The chosen tab is a request: the read answers with the tab to show, and that one is used
    // from here on.
    request.selected = area->chosenTab();
    const AttachmentRead read = readAttachments(*db, categoryTrees(m_env), request);
    area->showTab(read.shown);

    // The assignments are listed before the error check, so entries read before a failure still
    // appear. The tabs below are then left without new contents.
    QTreeWidget* list = m_boxes[index(pane)]->assignments();
    list->clear();
    list->setHeaderHidden(true);
    QList<QTreeWidgetItem*> items;
    for (const AssignmentEntry& entry : read.assignments) {
        auto* item = new QTreeWidgetItem();
        item->setText(0, entry.text);
        item->setIcon(0, treeImage(entry.image));
        item->setData(0, kKeyRole, entry.key);
        items << item;
    }
    list->addTopLevelItems(items);
    if (read.error) {
        report(fillTag, read.error->number, read.error->description);
        return;
    }

    // Every tab learns whether the variable has such an attachment, but only the shown one is
    // reset and filled. The others are filled when their tab is clicked, which calls this method
    // again.
    for (AttachmentTab tab : {AttachmentTab::ShowCard, AttachmentTab::Table, AttachmentTab::Graph}) {
        const bool selected = read.shown == tab;
        if (selected)
            area->resetTab(tab);
        area->setAvailable(tab, read.available[static_cast<size_t>(tab)]);
        // A shown tab without an attachment stays as resetTab left it.
        if (!selected || !area->isAvailable(tab))
            continue;
        switch (tab) {
        case AttachmentTab::ShowCard:
            showShowCard(pane, studyNo, read.showCardName);
            break;
        case AttachmentTab::Table:
            area->grid()->show();
            area->titleLabel()->show();
            area->valuesLabel()->show();
            area->setTag(kTable);
            showTable(pane, studyNo, variable, read.tableContent, read.tableLayout);
            break;
        case AttachmentTab::Graph:
            showGraph(pane, read.graph, read.graphLayout);
            break;
        }
    }
}

void VariablePanes::refillAttachmentsOf(const QString& studyNo, const QString& variable)
{
    // Both panes can show the same variable, so the loop does not stop at the first match. Case is
    // ignored: "v12" matches "V12". Panes without a current row are passed over.
    for (int pane : {1, 2}) {
        const PaneRecordSet& records = m_records[index(pane)];
        if (!records.hasSource() || records.eof() || records.bof())
            continue;
        const auto& shown = records.current();
        if (shown.studyNo.compare(studyNo, Qt::CaseInsensitive) == 0
            && shown.variable.compare(variable, Qt::CaseInsensitive) == 0)
            fillAttachments(pane, shown.studyNo, shown.variable);
    }
}

void VariablePanes::showShowCard(int pane, const QString& studyNo, const QString& storedName)
{
    AttachmentArea* area = m_areas[index(pane)];
    const auto db = m_env.database();
    // Without a database the search runs with an empty database name.
    const vty::showcards::ShowCardFile file = vty::showcards::findShowCard(db ? db->name() : QString(), studyNo, storedName);
    // The path is tagged before the file is known to exist, so the tag is set even when the
    // placeholder is shown.
    area->setTag(file.path);
    // FillSC: the picture, or the placeholder when the file is not there.
    area->setPicture({});
    if (!file.found) {
        area->setPicture(missingShowCardPicture());
        return;
    }
    const vty::showcards::ShowCardPicture picture = vty::showcards::loadShowCard(*file.found);
    switch (picture.status) {
    case vty::showcards::ShowCardPicture::Status::Loaded:
        area->setPicture(picture.image);
        break;
    // The file was found a moment ago but could not be found for loading; it gets the same
    // placeholder as one that was never there.
    case vty::showcards::ShowCardPicture::Status::Missing:
        area->setPicture(missingShowCardPicture());
        break;
    // The picture was cleared above, so a file that is no picture leaves the area blank, and the
    // error names the file.
    case vty::showcards::ShowCardPicture::Status::NotAPicture:
        report(tag("FillSC", pane), kInvalidPicture, vty::ui::standardErrorDescription(kInvalidPicture) + QStringLiteral(": ")
                                                         + *file.found);
        break;
    }
}

void VariablePanes::showTable(int pane, const QString& studyNo, const QString& variable, const QString& content,
                              const QString& layout)
{
    AttachmentArea* area = m_areas[index(pane)];
    // There are three outcomes: a rejected string gives a message and no values caption, a field
    // that fails to read gives a partial table plus an error report, and otherwise the table is
    // simply shown.
    const StoredTableDisplay display = storedTableDisplay(content, layout);
    if (display.rejected) {
        // No table string at all (the mark of a failed analysis among them).
        area->showTable(display, {});
        vty::ui::msgBox(m_env.getText(QStringLiteral("Fehler")));
        return;
    }
    area->showTable(display, display.valuesVisible ? valuesCaption(display.valuesMode, std::bind_front(
                                                                   &vty::tree::BrowserEnvironment::getText, &m_env))
                                                   : QString());
    // A field that cannot be read stops the display where it stands and
    // reaches the fill's error handler, after the grid shows what could be
    // read; its description says whose table it is and why, as every reader
    // of stored tables says it.
    if (display.failure) {
        const vty::ui::Language language = m_env.uiLanguage();
        const int number = failureNumber(*display.failure);
        // Not every failure has a text of its own; the standard description of its number then
        // stands in.
        const QString why = failureText(display, language).value_or(vty::ui::standardErrorDescription(number));
        report(QStringLiteral("[frmExplorer.Fill]"), number,
               vty::resultstrings::unreadableTableText(variable, studyNo, why, language));
    }
}

void VariablePanes::showGraph(int pane, const QVariant& graph, const std::optional<QString>& layout)
{
    AttachmentArea* area = m_areas[index(pane)];
    const auto bytes = vty::resultstrings::graphBytes(graph);
    // Contents without graph bytes and bytes that do not decode both end as a null image, so one
    // check covers them. The area keeps no graph tag in that case.
    const QImage picture = bytes ? vty::resultstrings::decodeGraphPicture(*bytes) : QImage();
    if (picture.isNull()) {
        report(QStringLiteral("[frmExplorer.Fill]"), kInvalidPicture, vty::ui::standardErrorDescription(kInvalidPicture));
        return;
    }
    area->setPicture(picture);
    area->setTag(kGraph);
    // Hidden before the layout is looked at: without a layout, or with one that holds no title,
    // the picture stands alone.
    area->explanationLabel()->hide();
    if (!layout)
        return;
    const vty::resultstrings::GraphLayoutRead read = vty::resultstrings::readGraphLayoutString(*layout);
    if (read.titleFound)
        area->showGraphTexts(read.title, read.explanation);
}

// ---- status bars -------------------------------------------------------------

void VariablePanes::statusPanelClicked(int pane, const QString& key)
{
    // The two panes move in different ways. Pane 1 follows the list, so a move selects another
    // list row and fills the pane from it; pane 2 steps through its own record set and leaves the
    // list selection alone.
    if (pane == 1) {
        QTreeWidgetItem* item = selectedListItem();
        if (!item)
            return;
        QTreeWidget* list = m_window.m_list;
        runSteps(pane, {[&] {
            const int current = list->indexOfTopLevelItem(item);
            // listTarget gives a row for the keys that move and nothing for the others, which then
            // go to toggle. Of the toggles only the language needs a new fill, as the font and the
            // list are switched on the spot.
            if (const auto target = listTarget(key, current, list->topLevelItemCount())) {
                QTreeWidgetItem* next = list->topLevelItem(*target);
                // The selection and the current row both move, because fillFirstPane goes through
                // selectedListItem, which takes the current row only while it is selected.
                item->setSelected(false);
                next->setSelected(true);
                list->setCurrentItem(next);
                list->scrollToItem(next);
                fillFirstPane();
            } else if (toggle(1, key) && key == panel::English) {
                fillFirstPane(); // the pane in its new language
            }
            return true;
        }});
        return;
    }

    // The array counts from 0, so position 1 is pane 2; pane 1 has returned above.
    PaneRecordSet& records = m_records[1];
    if (!records.hasSource())
        return;
    runSteps(pane, {
        [&] {
            // Toggled before the texts are built, since the next step reads the language flag that
            // this may change.
            toggle(2, key);
            // Every click redraws the pane from its record set: the moves
            // come back from either end; an empty set shows nothing.
            return moveSecondPane(records, key);
        },
        [&] {
            showTexts(2, paneTexts(records.current(), records.absolutePosition(), records.recordCount(), 2,
                                   m_window.bELVV(), m_env));
            return true;
        },
        [&] {
            fillAttachments(2, records.current().studyNo, records.current().variable);
            return true;
        },
    });
}

bool VariablePanes::toggle(int pane, const QString& key)
{
    // Returns true when the key belongs to one of the three toggle panels and false for any other,
    // so the caller can tell a toggle from a click without effect.
    PaneStatusBar* bar = m_boxes[index(pane)]->statusBar();
    if (key == panel::English) {
        // A reference to the window's own flag, so the flip takes effect there and the bevel is
        // drawn from the new value.
        bool& english = pane == 1 ? m_window.m_english : m_window.m_englishPane2;
        english = !english;
        bar->setBevel(panel::English, bevelFor(english));
    } else if (key == panel::Fixed) {
        toggleFont(pane);
    } else if (key == panel::List) {
        bool& shown = m_window.m_showAssignList[index(pane)];
        shown = !shown;
        bar->setBevel(panel::List, bevelFor(shown));
        // The panes are laid out again, with or without the assignment list.
        m_window.Form_Resize();
    } else {
        return false;
    }
    return true;
}

void VariablePanes::toggleFont(int pane)
{
    VariablePaneBox* box = m_boxes[index(pane)];
    // The font in use decides which way to switch. Family and bevel are then set together, because
    // applyFixedPanelFont picks the font from the bevel at the next fill.
    const FontToggle toggle = toggledFont(box->questionFont(), m_fixedFont, m_propFont);
    box->setQuestionFont(toggle.family);
    box->statusBar()->setBevel(panel::Fixed, bevelFor(toggle.fixedOn));
}

void VariablePanes::setQuestionFont(const QString& family)
{
    // Sets both question texts and leaves the Fixed panels' bevels alone.
    for (VariablePaneBox* box : m_boxes)
        box->setQuestionFont(family);
}

QString VariablePanes::questionFont() const
{
    // Pane 1 answers for both, though a font click in one pane can make them differ.
    return m_boxes[0]->questionFont();
}

// ---- assignment jump ---------------------------------------------------------

void VariablePanes::jumpToAssignment(int pane)
{
    QTreeWidget* list = m_boxes[index(pane)]->assignments();
    QTreeWidgetItem* row = list->currentItem();
    // A current row that is not selected starts no jump.
    if (!row || !row->isSelected())
        return;
    const QString key = row->data(0, kKeyRole).toString();
    // The first character is read next, so the key must not be empty.
    if (key.isEmpty())
        return;
    const QChar letter = key[0];
    const auto notFound = [this] { vty::ui::msgBox(m_env.getText(QStringLiteral("Zuordnung nicht gefunden"))); };
    runSteps(pane, {[&] {
        // The letter names the tree the node belongs to. A node of this window's own tree is
        // selected here, without looking for another window.
        if (letter == vty::tree::treeLetter(m_window.ltreetype())) {
            if (!m_window.selectNode(key)) {
                notFound();
                return false;
            }
            m_window.focusTree();
            // The node is selected first; a key the tree does not have ends the jump above, before
            // the list is changed.
            m_window.Update_Listview(key, false);
            return true;
        }
        // The letters count from "A", code 65: "A" gives 1, "C" gives 3 and "I", code 73, gives 9,
        // the last type opened below.
        const int treeType = letter.unicode() - 64;
        // A function, because the search runs twice: before a window is opened and again after it.
        const auto firstOfType = [treeType]() -> frmExplorer* {
            const std::vector<frmExplorer*> windows = browserWindowsOfType(treeType);
            return windows.empty() ? nullptr : windows.front();
        };
        frmExplorer* target = firstOfType();
        // A window of the tree type is opened once; when none appears the
        // jump ends without a change.
        if (!target && treeType >= 1 && treeType <= 9) {
            OpenBrowserWindow(treeType);
            target = firstOfType();
        }
        if (!target)
            return false;
        // The node is looked up before the window is brought forward, so a failed jump leaves the
        // window order as it was, apart from a window just opened.
        if (!target->selectNode(key)) {
            notFound();
            return false;
        }
        // A browser window may sit in an MDI area or stand alone. Inside one, its frame is what
        // must be restored and made active; otherwise the window itself is restored.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(target->parentWidget())) {
            if (sub->isMinimized())
                sub->showNormal();
            if (QMdiArea* mdi = sub->mdiArea())
                mdi->setActiveSubWindow(sub);
        } else if (target->isMinimized()) {
            target->showNormal();
        }
        target->activateWindow();
        target->setFocus();
        target->Update_Listview(key, false);
        return true;
    }});
}

// ---- layout and errors -------------------------------------------------------

void VariablePanes::applyLayout(const BrowserLayout& layout)
{
    for (int pane : {1, 2}) {
        // The box and the attachment area take their places from the same PaneLayout, so both must
        // be given it for the pane to fit together.
        const PaneLayout& p = layout.panes[index(pane)];
        m_boxes[index(pane)]->applyLayout(p);
        m_areas[index(pane)]->applyLayout(p);
    }
}

void VariablePanes::report(const QString& procedureTag, int number, const QString& description)
{
    m_env.reportError(procedureTag, number, description);
}

QString VariablePanes::tag(const char* procedure, int pane) const
{
    // For "FillSC" pane 1 gives "[frmExplorer.FillSC]" and pane 2 "[frmExplorer.FillSC2]".
    return QStringLiteral("[frmExplorer.%1%2]").arg(QLatin1String(procedure), pane == 2 ? QStringLiteral("2") : QString());
}

bool VariablePanes::runSteps(int pane, const std::vector<std::function<bool()>>& steps)
{
    // Runs the steps in order, each until it returns without throwing. A step that returns false
    // ends the run with false. Steps are called before this method returns, so they may capture
    // the caller's locals by reference.
    for (size_t i = 0; i < steps.size(); ++i) {
        for (;;) {
            try {
                if (!steps[i]())
                    return false;
                break;
            } catch (...) {
                // Must stay inside the catch block, where std::current_exception still gives the
                // failure.
                const vty::services::CaughtError error = vty::services::describeFailure(std::current_exception());
                // A deleted record would fail again on a retry, so pane 1 gets a plain message,
                // the mouse pointer is set back and the run ends.
                if (pane == 1 && error.number == kRecordDeleted) {
                    vty::ui::msgBox(m_env.getText(QStringLiteral("Datensatz wurde gelöscht")));
                    vty::ui::MousePointer::setDefault();
                    return false;
                }
                // The window's error box: number, a blank, the description.
                const vty::services::ErrorChoice choice = vty::services::chooseAfterFailure(vty::services::NumberJoin::Blank);
                // Goes round the inner loop and starts the same step from its beginning, so a step
                // should bear being run twice.
                if (choice == vty::services::ErrorChoice::Retry)
                    continue;
                if (choice == vty::services::ErrorChoice::Abort)
                    return false;
                // Leaves the inner loop just as a success does, so the run can still return true
                // after a skipped step.
                break; // Ignore: the next step
            }
        }
    }
    return true;
}

} // namespace vty::browser
