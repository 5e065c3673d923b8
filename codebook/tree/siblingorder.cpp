/*
 * Writes a new order of sibling entries to the database, and builds the list from which the
 * position dialog starts. siblingPositionList turns tree nodes into list entries and notes the
 * tree type in the list's tag; applyPositionList reads that tag back and passes the entries to
 * applyTreeOrder, which numbers them in one transaction and then refills the trees.
 */
#include "siblingorder.h"

#include "editcontext.h"
#include "entrykey.h"
#include "entrystore.h"
#include "messagebox.h"
#include "positionlist.h"
#include "treetransaction.h"

namespace vty::tree {

namespace {
// An entry whose row is gone: the whole reordering goes back.
struct Missing : EditExit {
    // Carries the entry's text out of the edit step, so that the message can name the entry.
    QString text;
};
} // namespace

EditOutcome applyTreeOrder(const EditContext& context, int treeType, const std::vector<OrderEntry>& entries, TreeWindows* windows)
{
    // Keeps this value when Missing is thrown, because the assignment from runEditStep is then
    // never reached.
    EditOutcome outcome = EditOutcome::RolledBack;
    try {
        outcome = runEditStep([&] {
            TreeTransaction transaction(context.ws());
            const EntryStore store(context);
            const bool study = context.types().at(treeType).isStudyTree();
            // Only the table and the key column are put into the text; order and id are bound as
            // parameters. Studies are keyed by their number as text, categories by a numeric id.
            const QString sql = QStringLiteral("UPDATE %1 SET [order] = ? WHERE %2")
                                    .arg(context.entryTable(treeType), study ? QStringLiteral("id_StudyNo = ?")
                                                                                      : QStringLiteral("id = ?"));
            for (std::size_t i = 0; i < entries.size(); ++i) {
                context.step(entries[i].id);
                const QVariant id = study ? QVariant(entries[i].id) : QVariant(categoryId(entries[i].id));
                // No row changed means that the entry is gone. The throw leaves before commit, so
                // orders already written for earlier entries are not kept. With ids 7, 3 and 9,
                // the rows get 0, 1 and 2.
                if (store.execute(sql, {qint64(i), id}) == 0)
                    throw Missing{{}, entries[i].text};
            }
            transaction.commit();
        });
    } catch (const Missing& missing) {
        ui::msgBox(context.getText(QStringLiteral("%1 nicht gefunden")).arg(missing.text));
    }
    // A wait that ended without the order changed nothing to show (and the
    // trees would only wait for the lock again).
    if (outcome == EditOutcome::Waited)
        return outcome;
    PendingWindowChanges changes;
    changes.refillTrees(treeType);
    changes.applyTo(windows);
    return outcome;
}

PositionList siblingPositionList(int treeType, const std::vector<SiblingNode>& siblings, const QString& selectedKey)
{
    PositionList list;
    const auto selected = EntryKey::parse(selectedKey);
    if (!selected || selected->isRoot())
        return list;
    for (const SiblingNode& sibling : siblings) {
        const QString id = EntryKey::parse(sibling.key).value_or(EntryKey{}).id;
        bool numeric = false;
        const qint64 data = id.toLongLong(&numeric);
        // Study numbers need not be numeric, so the entry's position stands in: id 12 gives 12,
        // but S1 as third entry gives 2. The id itself is passed as well, and saving relies on
        // that.
        list.add(sibling.text, numeric ? data : list.size(), id);
        // The entry was just added, so its index is the size less one.
        if (sibling.key == selectedKey)
            list.select(list.size() - 1);
    }
    list.tag = QString::number(treeType);
    return list;
}

EditOutcome applyPositionList(const EditContext& context, const PositionList& list, TreeWindows* windows)
{
    std::vector<OrderEntry> entries;
    for (const PositionEntry& entry : list.entries())
        entries.push_back({entry.text, entry.id});
    return applyTreeOrder(context, list.tag.toInt(), entries, windows);
}

} // namespace vty::tree
