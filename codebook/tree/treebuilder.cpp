/*
 * Turns flat tree rows into nodes, in an order where a node's parent has already been added.
 * buildTree puts the root first and hands the rows to one of two placers: buildCategory groups
 * them by parent and walks down from the root, while buildStudy goes through them once and parks
 * those whose parent is not in yet. Both take "0" as the root's id, keep a set of placed ids and
 * let the first row placed with an id win. A row that finds no place ends as a text in the
 * result's problems, worded by Problems.
 */
#include "treebuilder.h"

#include "nodekey.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace vty::tree {

namespace {

TreeNode makeRoot(int t, const QString& rootText)
{
    TreeNode root;
    root.key = rootKey(t);
    root.text = rootText;
    root.image = plainImage(t);
    root.selectedImage = plainSelectedImage(t);
    root.expandedImage = root.image + 1;
    root.expanded = true;
    return root;
}

QString effectiveParent(const TreeRow& row)
{
    // An empty parent id means the root. A Null one is a different case: both placers leave such a
    // row out before they ask for its parent.
    return row.parentId.isEmpty() ? QStringLiteral("0") : row.parentId;
}

TreeNode makeNode(int t, const TreeRow& row)
{
    TreeNode node;
    node.key = nodeKey(t, row.id);
    node.parentKey = nodeKey(t, effectiveParent(row));
    node.described = hasDescription(row.description);
    if (node.described) {
        node.text = row.name;
        node.image = describedImage(t);
        node.selectedImage = describedSelectedImage(t);
    } else {
        // The id stands in for an empty name only in this branch; a described row shows its name
        // as it is.
        node.text = row.name.isEmpty() ? row.id : row.name;
        node.image = plainImage(t);
        node.selectedImage = plainSelectedImage(t);
    }
    node.expandedImage = node.image + 1;
    return node;
}

QString rowLabel(const TreeRow& row)
{
    return row.name.isEmpty() ? QStringLiteral("'%1'").arg(row.id)
                              : QStringLiteral("'%1' (%2)").arg(row.id, row.name);
}

// The rows left out, in words of the UI language.
struct Problems {
    // Held by reference, so the function must outlive this object; buildTree keeps both as locals
    // of the same call.
    const std::function<QString(const QString&)>& getText;

    QString nullRow(const TreeRow& row) const
    {
        // A row with both ids Null gets the first message, because idNull is asked first.
        return row.idNull ? getText(QStringLiteral("Eintrag ohne Nummer unter '%1' wird nicht angezeigt.")).arg(row.parentId)
                          : getText(QStringLiteral("Eintrag %1 ohne übergeordneten Eintrag wird nicht angezeigt."))
                                .arg(rowLabel(row));
    }
    QString orphan(const TreeRow& row) const
    {
        // Both texts go in with one arg() call, so a "%2" inside a name is not taken for a
        // placeholder.
        return getText(QStringLiteral("Eintrag %1: übergeordneter Eintrag '%2' nicht gefunden; nicht angezeigt."))
            .arg(rowLabel(row), effectiveParent(row));
    }
    QString duplicate(const TreeRow& row) const
    {
        return getText(QStringLiteral("Eintrag %1 ist doppelt vorhanden; nur der erste wird angezeigt.")).arg(rowLabel(row));
    }
};

// Category tree: depth first from the root, siblings in the rows' order.
void buildCategory(const std::vector<TreeRow>& rows, int t, const Problems& problems, TreeBuildResult& result)
{
    QHash<QString, std::vector<int>> children;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TreeRow& row = rows[static_cast<size_t>(i)];
        if (row.idNull || row.parentNull) {
            result.problems << problems.nullRow(row);
            continue;
        }
        children[effectiveParent(row)].push_back(i);
    }
    QSet<QString> placed;
    // Marks the rows taken off the stack, placed or not, so that the last loop does not report a
    // duplicate a second time.
    std::vector<bool> reached(rows.size(), false);
    std::vector<int> stack;
    auto pushChildren = [&](const QString& parentId) {
        auto it = children.find(parentId);
        if (it == children.end())
            return;
        // Pushed backwards because the stack hands out the last one first: for children 4 and 7 it
        // takes 7, then 4, and pops 4 before 7.
        for (auto c = it->rbegin(); c != it->rend(); ++c)
            stack.push_back(*c);
    };
    // With the root's id already placed, a row that calls itself "0" is reported as a duplicate
    // and does not push the root's children again.
    placed.insert(QStringLiteral("0"));
    pushChildren(QStringLiteral("0"));
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const TreeRow& row = rows[static_cast<size_t>(i)];
        reached[static_cast<size_t>(i)] = true;
        if (placed.contains(row.id)) {
            result.problems << problems.duplicate(row);
            continue;
        }
        placed.insert(row.id);
        result.nodes.push_back(makeNode(t, row));
        pushChildren(row.id);
    }
    // What the walk never reached hangs below a missing parent or in a ring, such as 5 under 6 and
    // 6 under 5. If the row's id was placed elsewhere it is told as a duplicate, otherwise as an
    // orphan.
    for (size_t i = 0; i < rows.size(); ++i) {
        const TreeRow& row = rows[i];
        if (!reached[i] && !row.idNull && !row.parentNull)
            result.problems << (placed.contains(row.id) ? problems.duplicate(row) : problems.orphan(row));
    }
}

// Study tree: (parent, order) order; a row whose parent is not placed yet
// waits for it. Study numbers compare without regard to case.
void buildStudy(const std::vector<TreeRow>& rows, int t, const Problems& problems, TreeBuildResult& result)
{
    // Holds case-folded ids, as do the keys of waiting. With rows Z9 (under 0), X (under A1) and
    // A1 (under Z9), X waits under "a1" until A1 is placed and then follows it at once: Z9, A1, X.
    QSet<QString> placed;
    QHash<QString, std::vector<int>> waiting;
    placed.insert(QStringLiteral("0"));

    // An explicit stack instead of recursion, so a long chain of waiting rows does not deepen the
    // call stack.
    std::vector<int> toPlace;
    auto place = [&](int first) {
        toPlace.push_back(first);
        while (!toPlace.empty()) {
            const int i = toPlace.back();
            toPlace.pop_back();
            const TreeRow& row = rows[static_cast<size_t>(i)];
            const QString folded = row.id.toCaseFolded();
            if (placed.contains(folded)) {
                result.problems << problems.duplicate(row);
                continue;
            }
            placed.insert(folded);
            result.nodes.push_back(makeNode(t, row));
            auto it = waiting.find(folded);
            if (it != waiting.end()) {
                const std::vector<int> kids = std::move(it.value());
                // The entry must go once its rows are on the stack, because whatever is still in
                // waiting at the end is reported as an orphan.
                waiting.erase(it);
                for (auto k = kids.rbegin(); k != kids.rend(); ++k)
                    toPlace.push_back(*k);
            }
        }
    };
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TreeRow& row = rows[static_cast<size_t>(i)];
        if (row.idNull || row.parentNull) {
            result.problems << problems.nullRow(row);
            continue;
        }
        const QString parent = effectiveParent(row).toCaseFolded();
        if (placed.contains(parent))
            place(i);
        else
            waiting[parent].push_back(i);
    }
    std::vector<int> orphans;
    for (const std::vector<int>& kids : std::as_const(waiting))
        orphans.insert(orphans.end(), kids.begin(), kids.end());
    // QHash gives its entries in no fixed order; sorting the indexes puts the messages back into
    // the rows' order.
    std::sort(orphans.begin(), orphans.end());
    for (int i : orphans)
        result.problems << problems.orphan(rows[static_cast<size_t>(i)]);
}

} // namespace

TreeBuildResult buildTree(const std::vector<TreeRow>& rows, int treeType, bool isStudy, const QString& rootText,
                          const std::function<QString(const QString&)>& lookup)
{
    // Without a text table the German texts stand as they are.
    const std::function<QString(const QString&)> getText =
        lookup ? lookup : std::function<QString(const QString&)>([](const QString& german) { return german; });
    const Problems problems{getText};
    TreeBuildResult result;
    result.nodes.reserve(rows.size() + 1);
    result.nodes.push_back(makeRoot(treeType, rootText));
    if (isStudy)
        buildStudy(rows, treeType, problems, result);
    else
        buildCategory(rows, treeType, problems, result);
    return result;
}

TreeNode treeNodeFor(int treeType, const TreeRow& row)
{
    return makeNode(treeType, row);
}

} // namespace vty::tree
