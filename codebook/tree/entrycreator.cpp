/*
 * Asks for the details of a new tree entry, writes its row and then puts the node into the
 * windows. The command collects the answers in one NewEntry, which add passes to insert inside an
 * edit step; the windows change only after that step has committed. The returned status steers the
 * questions: a taken study number goes back to the number, a lock held by another program goes
 * back to the name, and any other result ends the command.
 */
#include "entrycreator.h"

#include "daoerror.h"
#include "editcontext.h"
#include "entrykey.h"
#include "entrystore.h"
#include "messagebox.h"
#include "treeprogress.h"
#include "treetransaction.h"
#include "studynumber.h"

#include <optional>

namespace vty::tree {

EntryCreator::EntryCreator(const EditContext& context, TreeWindows* windows) : m_context(context), m_windows(windows) {}

// Writes one row and returns its id as text: the cleaned number for a study, the id from
// insertCategory for a category. It reports problems only by throwing, so it must run inside the
// edit step of add.
QString EntryCreator::insert(const NewEntry& entry)
{
    const EntryStore store(m_context);
    const services::ViewRow& info = m_context.types().at(entry.treeType);
    const QString table = m_context.entryTable(entry.treeType);
    const EntryKey parent = parseKeyOrThrow(entry.parentKey);
    if (info.isStudyTree()) {
        const QString number = codebookdb::cleanStudyNumber(entry.studyNumber);
        if (number.isEmpty())
            throw dao::DaoError({dao::err::InvalidArgument, studyNumberRuleMessage(m_context), QString::fromLatin1(dao::source::Database)});
        // Raising the duplicate-key error here gives a taken number the same path through add as a
        // duplicate the database itself reports.
        if (store.studyExists(entry.treeType, number))
            dao::raiseStandard(dao::err::DuplicateKey, dao::source::Recordset);
        const qint64 order = store.nextStudyOrder(entry.treeType, parent.id);
        const QString nameField = entry.english ? QStringLiteral("dt_EnStudyTitle") : QStringLiteral("dt_StudyTitle");
        const QString descField = entry.english ? QStringLiteral("dt_EnStudyDescription") : QStringLiteral("dt_StudyDescription");
        // 7 is the message box answer No, so only that answer sets dt_IsGroup; any other value,
        // the initial 0 included, leaves the column out.
        if (entry.studyAnswer == 7) {
            store.execute(QStringLiteral("INSERT INTO %1 (id_StudyNo, fid, %2, %3, [order], dt_IsGroup) VALUES (?, ?, ?, ?, ?, True)")
                              .arg(table, nameField, descField),
                          {number, parent.id, entry.name, entry.description, order});
        } else {
            store.execute(QStringLiteral("INSERT INTO %1 (id_StudyNo, fid, %2, %3, [order]) VALUES (?, ?, ?, ?, ?)")
                              .arg(table, nameField, descField),
                          {number, parent.id, entry.name, entry.description, order});
        }
        return number;
    }
    // Study ids stay text, but a category's parent id must be a whole number, else the insert ends
    // in a type mismatch.
    const qint64 parentId = categoryId(parent.id);
    CategoryRow texts;
    (entry.english ? texts.nameEnglish : texts.name) = entry.name;
    (entry.english ? texts.descriptionEnglish : texts.description) = entry.description;
    return QString::number(store.insertCategory(entry.treeType, parentId, store.nextCategoryOrder(entry.treeType, parentId), texts));
}

AddEntryResult EntryCreator::add(const NewEntry& entry)
{
    QString newId;
    bool duplicate = false;
    const EditOutcome outcome = runEditStep([&] {
        // A duplicate is caught inside the step, so runEditStep sees no error and the step can
        // count as committed although no row was written. That is why the flag is looked at only
        // after the outcome.
        try {
            newId = insert(entry);
        } catch (const dao::DaoError& e) {
            if (e.number() != dao::err::DuplicateKey)
                throw;
            duplicate = true;
        }
    });
    if (outcome == EditOutcome::Waited)
        return {AddStatus::Waited, {}};
    if (outcome != EditOutcome::Committed)
        return {AddStatus::Failed, {}};
    if (duplicate) {
        if (m_context.types().at(entry.treeType).isStudyTree()) {
            ui::msgBox(m_context.getText(QStringLiteral("Die Studiennummer ist bereits vergeben.")));
            return {AddStatus::Duplicate, {}};
        }
        ui::msgBox(m_context.getText(QStringLiteral("Der Eintrag kann nicht angelegt werden: ein gleicher Eintrag ist bereits vorhanden.")));
        // A category has no number to ask for again, so its duplicate ends as Failed and not as
        // Duplicate.
        return {AddStatus::Failed, {}};
    }
    // The key is built from the id that insert returned, not from the number as typed, so it
    // matches the stored row after cleaning. Tree type 2 with id 15 gives B15.
    const QString key = EntryKey::make(entry.treeType, newId);
    PlacedNode node{entry.treeType, entry.parentKey, key, entry.name, {}, {}, true, entry.english};
    (entry.english ? node.descriptionEnglish : node.description) = entry.description;
    PendingWindowChanges changes;
    changes.placeNode(node);
    changes.applyTo(m_windows);
    return {AddStatus::Added, key};
}

namespace {
QString askDescription(const EditContext& context, DescriptionEditor& editor, const QString& name, const QString& typed)
{
    // Cancel in the dialog still creates the entry, with an empty description;
    // the entry is written with its description afterwards.
    return editor.edit(context.getText(QStringLiteral("Beschreibung eingeben für")) + QStringLiteral(" '") + name + QLatin1Char('\''), typed, {})
        .value_or(QString());
}

// The study tree's questions after the name: the number (again after one
// that is taken), the kind and the description; the entry added. Nothing
// when the number is cancelled. A number typed before is offered and the
// kind chosen before kept when `again` (another program's lock kept the
// entry out).
std::optional<AddEntryResult> addStudy(const EditContext& context, DescriptionEditor& editor, EntryCreator& creator, NewEntry& entry,
                                       QString& typedNumber, bool again)
{
    const Progress progress(context.progress);
    for (;;) {
        const QString typed = ui::inputBox(context.getText(QStringLiteral("Welche Studiennummer soll diese Studie haben?")),
                                           context.getText(QStringLiteral("Neue Studie")), again ? typedNumber : QStringLiteral("G001"));
        // A blank answer counts as Cancel; nothing has been written by then.
        if (typed.trimmed().isEmpty()) {
            progress.hide();
            return std::nullopt;
        }
        // The raw text is kept in the caller's variable, so that a later round after a lock can
        // offer exactly what was typed.
        typedNumber = typed;
        entry.studyNumber = codebookdb::cleanStudyNumber(typed);
        if (entry.studyNumber.isEmpty()) {
            ui::msgBox(studyNumberRuleMessage(context));
            // `again` is left as it was, so a kind chosen in an earlier round survives an invalid
            // number.
            continue;
        }
        if (!again)
            entry.studyAnswer = ui::msgBox(context.getText(QStringLiteral("Wählen Sie 'ja', wenn es eine Studie und keine Gruppe ist:")),
                                           ui::vbYesNo, context.getText(QStringLiteral("Neue Studie")));
        // From here a repeat means a taken number: G001 is offered, the kind is asked anew, and
        // the description is cleared below.
        again = false;
        entry.description = askDescription(context, editor, entry.name, entry.description);
        progress.show();
        const AddEntryResult result = creator.add(entry);
        if (result.status != AddStatus::Duplicate)
            return result;
        entry.description.clear();
    }
}
} // namespace

QString runNewEntryCommand(const EditContext& context, const BrowserWindowState& window, DescriptionEditor& editor,
                           TreeWindows* windows)
{
    if (window.treeType == 0 || window.selectedKey.isEmpty())
        return {};
    const Progress progress(context.progress);
    EntryCreator creator(context, windows);
    NewEntry entry{window.treeType, window.selectedKey, window.english, {}, {}, 0, {}};
    QString prompt = context.getText(QStringLiteral("Bitte geben Sie einen Namen ein:")) + QStringLiteral("\n'") + window.selectedText
        + QLatin1Char('\'');
    QString title = context.getText(QStringLiteral("Neuer Eintrag"));
    QString name = title;
    if (window.isStudy) {
        prompt = context.language == ui::Language::English
            ? context.getText(QStringLiteral("Bitte geben Sie den Namen für die neue Sudie oder Gruppe ein")) + QLatin1Char(' ')
                + window.selectedText
            : QStringLiteral("Bitte geben Sie den Namen für die neue Studie oder Gruppe in '") + window.selectedText
                + QStringLiteral("' ein:");
        title = context.getText(QStringLiteral("Neue Studie"));
        name = context.getText(QStringLiteral("Neue Studie/Gruppe"));
    }
    QString typedNumber;
    for (bool again = false;; again = true) {
        // An entry that another program's lock kept out is asked for again,
        // with what the user typed.
        entry.name = ui::inputBox(prompt, title, name);
        if (entry.name.isEmpty())
            return {};
        // The next round's question then starts with this name instead of the default one.
        name = entry.name;
        AddEntryResult result;
        if (window.isStudy) {
            const std::optional<AddEntryResult> added = addStudy(context, editor, creator, entry, typedNumber, again);
            if (!added)
                return {};
            result = *added;
        } else {
            entry.description = askDescription(context, editor, entry.name, entry.description);
            progress.show();
            result = creator.add(entry);
        }
        progress.hide();
        // Only Waited repeats the loop. A failed entry ends the command with an empty key, so the
        // caller can tell that no node was added.
        if (result.status != AddStatus::Waited)
            return result.status == AddStatus::Added ? result.key : QString();
    }
}

} // namespace vty::tree
