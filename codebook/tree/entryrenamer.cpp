/*
 * Changes the name or the description of one tree entry in the codebook and carries a committed
 * change into the windows. Both commands first check the window's state and refuse the root; one
 * then asks for a name before it opens the description dialog, the other opens the dialog at once.
 * EntryRenamer turns the entry's key into a table, columns and a row condition and sends the
 * UPDATE through write(). The EditOutcome that comes back steers the rest: Committed updates the
 * windows, Waited offers the typed text again, RolledBack ends the attempt.
 */
#include "entryrenamer.h"

#include "editcontext.h"
#include "entrykey.h"
#include "entrystore.h"
#include "messagebox.h"
#include "treeprogress.h"

#include "codebookwindows.h"

namespace vty::tree {

namespace {
// Where one entry's texts are stored. ‹where› holds a single ? that stands for ‹id›, so the two
// must be used together, with ‹id› bound last in the UPDATE statements. The column names become
// part of the SQL text, because a column cannot be a bound parameter.
struct Fields {
    QString name;
    QString description;
    QString where;
    QVariant id;
};

// Study trees find their row by the study number as it stands in the key, the other trees by the
// numeric id that categoryId makes of it. For a study with ‹english› set, the name column is
// dt_EnStudyTitle and the condition id_StudyNo = ?; for a category without it they are
// dt_IndicatorName and id = ?.
Fields fieldsFor(const EditContext& context, const EntryKey& key, bool english)
{
    if (context.types().at(key.treeType).isStudyTree())
        return {english ? QStringLiteral("dt_EnStudyTitle") : QStringLiteral("dt_StudyTitle"),
                english ? QStringLiteral("dt_EnStudyDescription") : QStringLiteral("dt_StudyDescription"),
                QStringLiteral("id_StudyNo = ?"), key.id};
    return {english ? QStringLiteral("dt_EnIndicatorName") : QStringLiteral("dt_IndicatorName"),
            english ? QStringLiteral("dt_EnIndicatorDescription") : QStringLiteral("dt_IndicatorDescription"),
            QStringLiteral("id = ?"), categoryId(key.id)};
}

// Thrown inside an edit step when the UPDATE met no row; write() catches it and tells the user.
struct NotFound : EditExit {};
} // namespace

// Keeps a reference to the context and the bare windows pointer, so both must outlive the renamer.
EntryRenamer::EntryRenamer(const EditContext& context, TreeWindows* windows) : m_context(context), m_windows(windows) {}

bool EntryRenamer::refuseRoot(const QString& key) const
{
    const auto parsed = EntryKey::parse(key);
    // A key that cannot be parsed is refused like the root, so the user gets the message here and
    // parseKeyOrThrow is not reached with it.
    if (parsed && !parsed->isRoot())
        return false;
    ui::msgBox(m_context.getText(QStringLiteral("Oberster Eintrag kann nicht umbenannt werden")));
    return true;
}

std::optional<StoredDescription> EntryRenamer::read(const QString& key, bool english) const
{
    const EntryKey parsed = parseKeyOrThrow(key);
    const Fields f = fieldsFor(m_context, parsed, english);
    const auto rows = EntryStore(m_context).rows(QStringLiteral("SELECT %1, dt_IsGroup FROM %2 WHERE %3")
                                                     .arg(f.description, m_context.entryTable(parsed.treeType), f.where),
                                                 {f.id});
    // No row is a different answer from an empty description: nullopt here, a StoredDescription
    // with "" below.
    if (rows.empty())
        return std::nullopt;
    const QVariantList& r = rows.front();
    // Null in dt_IsGroup counts as no group and every value but 0 as a group, so the -1 that
    // rename() stores reads back as true.
    return StoredDescription{r[0].isNull() ? QString() : r[0].toString(), !r[1].isNull() && r[1].toLongLong() != 0};
}

// Both edits pass through here, so a missing row ends the same way for each: a message and
// RolledBack. Other outcomes of runEditStep go back to the caller unchanged, Waited among them, on
// which the commands build their second attempt.
EditOutcome EntryRenamer::write(const std::function<void()>& step)
{
    try {
        return runEditStep(step);
    } catch (const NotFound&) {
        ui::msgBox(m_context.getText(QStringLiteral("Nicht gefunden!")));
        return EditOutcome::RolledBack;
    }
}

EditOutcome EntryRenamer::rename(const QString& key, bool english, const QString& newName, int studyAnswer)
{
    if (refuseRoot(key))
        return EditOutcome::RolledBack;
    const EditOutcome written = write([&] {
        const EntryKey parsed = parseKeyOrThrow(key);
        const Fields f = fieldsFor(m_context, parsed, english);
        const QString table = m_context.entryTable(parsed.treeType);
        const EntryStore store(m_context);
        int changed = 0;
        // Only study rows get the kind along with the name. The values must stand in the order of
        // the question marks: name, kind, then the id of the condition. Answer 7 stores -1, any
        // other answer 0; in the other trees studyAnswer is ignored.
        if (m_context.types().at(parsed.treeType).isStudyTree())
            changed = store.execute(QStringLiteral("UPDATE %1 SET %2 = ?, dt_IsGroup = ? WHERE %3").arg(table, f.name, f.where),
                                    {newName, studyAnswer == 7 ? -1 : 0, f.id});
        else
            changed = store.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, f.name, f.where), {newName, f.id});
        // The entry was in the tree when the command began, but its row may have gone since;
        // throwing leaves the step before it can end as a success.
        if (changed == 0)
            throw NotFound{};
    });
    // The windows change only after the commit; earlier they could show a name that the codebook
    // does not hold.
    if (written == EditOutcome::Committed) {
        PendingWindowChanges changes;
        changes.setNodeText(parseKeyOrThrow(key).treeType, english, key, newName);
        changes.applyTo(m_windows);
    }
    return written;
}

EditOutcome EntryRenamer::writeDescription(const QString& key, bool english, const QString& description)
{
    if (refuseRoot(key))
        return EditOutcome::RolledBack;
    return write([&] {
        const EntryKey parsed = parseKeyOrThrow(key);
        const Fields f = fieldsFor(m_context, parsed, english);
        // An emptied description is bound as Null through nullWhenEmpty, and the name column is
        // not part of the statement.
        const int changed = EntryStore(m_context).execute(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(m_context.entryTable(parsed.treeType), f.description, f.where),
            {nullWhenEmpty(description), f.id});
        if (changed == 0)
            throw NotFound{};
    });
}

namespace {
// The entry conditions: a browser window whose tree has the focus and a selected node.
bool commandApplies(const BrowserWindowState& window)
{
    return window.treeType != 0 && window.treeHasFocus && !window.selectedKey.isEmpty();
}

QString captionFor(const EditContext& context, const QString& name)
{
    return context.getText(QStringLiteral("Beschreibung eingeben für")) + QStringLiteral(" '") + name + QLatin1Char('\'');
}

// The description dialog on the stored description; OK writes it, and a
// write that another program's lock kept out leaves the text in the
// dialog. Not where the file another program put in the codebook's place
// was opened meanwhile (nothing was written into it): the dialog shows the
// gone file's entry, so it ends, saying that nothing was saved, and the
// windows show the new file first. The issuing window's icons follow a
// description written.
void editDescription(const EditContext& context, EntryRenamer& renamer, const BrowserWindowState& window, DescriptionEditor& editor,
                     const QString& name, const QString& stored, CommandWindow* issuer)
{
    // Holds the result of the last save attempt for the code after the dialog. It starts as
    // RolledBack so that a dialog left without OK never counts as a write.
    EditOutcome written = EditOutcome::RolledBack;
    const auto edited = editor.edit(captionFor(context, name), stored, [&](const QString& text) {
        written = renamer.writeDescription(window.selectedKey, window.english, text);
        if (written == EditOutcome::Waited && windows::codebookToBeReadAgain()) {
            ui::msgBox(context.getText(QStringLiteral("Beschreibung nicht gespeichert!")));
            // True closes the dialog although nothing was written; ‹written› is still Waited, so
            // the icons below stay as they are.
            return true;
        }
        // Only Waited keeps the dialog open. A committed write closes it, and so does a rolled
        // back one.
        return written != EditOutcome::Waited;
    });
    // The icon follows the text that was saved, so a description that was cleared can take its
    // mark away again.
    if (edited && written == EditOutcome::Committed && issuer)
        issuer->setNodeDescribed(window.selectedKey, isDescribed(*edited));
}
} // namespace

void runRenameCommand(const EditContext& context, const BrowserWindowState& window, DescriptionEditor& editor, TreeWindows* windows,
                      CommandWindow* issuer)
{
    EntryRenamer renamer(context, windows);
    if (!commandApplies(window) || renamer.refuseRoot(window.selectedKey))
        return;
    // A study's current name follows the prompt on the same line, any other entry's name on a new
    // one.
    const QString prompt = context.getText(QStringLiteral("Bitte geben Sie den neuen Namen ein:"))
        + (window.isStudy ? QStringLiteral(" ") : QStringLiteral("\n ")) + window.selectedText;
    QString newName = window.selectedText;
    int answer = 0;
    bool kindAsked = false;
    // Starting with Waited makes the loop run at least once; after that, only another Waited
    // repeats it.
    EditOutcome renamed = EditOutcome::Waited;
    while (renamed == EditOutcome::Waited) {
        // A name that another program's lock kept out is offered again.
        newName = ui::inputBox(prompt, context.getText(QStringLiteral("Umbenennen")), newName);
        // An empty name is never written: it ends the whole command, so the description dialog
        // does not open either.
        if (newName.isEmpty()) {
            ui::msgBox(context.getText(QStringLiteral("nicht umbenannt!")));
            return;
        }
        // The question comes once per command. When a lock makes the name be asked for again, the
        // first answer is used for the next attempt too.
        if (window.isStudy && !kindAsked) {
            answer = ui::msgBox(context.getText(QStringLiteral("Wählen Sie 'ja', wenn es eine Studie und keine Gruppe ist:")), ui::vbYesNo,
                                context.getText(QStringLiteral("Umbenennen")));
            kindAsked = true;
        }
        renamed = renamer.rename(window.selectedKey, window.english, newName, answer);
        // Not where the file another program put in the codebook's place was
        // opened meanwhile (nothing was written into it): the windows show
        // that file first, and the user renames the entry found there.
        if (renamed == EditOutcome::Waited && windows::codebookToBeReadAgain()) {
            ui::msgBox(context.getText(QStringLiteral("nicht umbenannt!")));
            return;
        }
    }
    // After a rollback there is no new name to go on with, so the command stops before the
    // description.
    if (renamed != EditOutcome::Committed)
        return;
    if (issuer) {
        const Progress progress(context.progress);
        progress.show();
        progress.status(context.getText(QStringLiteral("Ansicht aktualisieren...")));
        progress.repaint();
        issuer->showNode(window.selectedKey);
        progress.status({});
        progress.hide();
    }
    // Read after the rename and not taken from the window. A row that has gone by now gives an
    // empty text here, while the description command stops with a message. The caption gets
    // newName because window.selectedText still holds the old one.
    const auto stored = renamer.read(window.selectedKey, window.english);
    editDescription(context, renamer, window, editor, newName, stored ? stored->description : QString(), issuer);
}

void runDescriptionCommand(const EditContext& context, const BrowserWindowState& window, DescriptionEditor& editor,
                           TreeWindows* windows, CommandWindow* issuer)
{
    EntryRenamer renamer(context, windows);
    if (!commandApplies(window) || renamer.refuseRoot(window.selectedKey))
        return;
    // The row is read before the dialog opens, so the user does not type a text for an entry that
    // is gone.
    const auto stored = renamer.read(window.selectedKey, window.english);
    if (!stored) {
        ui::msgBox(context.getText(QStringLiteral("Nicht gefunden!")));
        return;
    }
    editDescription(context, renamer, window, editor, window.selectedText, stored->description, issuer);
}

} // namespace vty::tree
