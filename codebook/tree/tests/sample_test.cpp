// The tree edits on a copy of the generated sample codebook: its real tables
// take a subtree copy with its assignments, a study copy with its variables,
// a delete and a reordering.

#include "dao.h"
#include "editcontext.h"
#include "entrydeleter.h"
#include "entrykey.h"
#include "scriptedmessageservice.h"
#include "siblingorder.h"
#include "subtreecopier.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::tree;

namespace {

// Runs copy, delete and reorder on a private copy of the sample codebook and compares row counts
// before and after, as the sample's exact content is not fixed here. SetUp copies the file, opens
// it and hands the edit context the database and the view table. topic() turns the stored rows
// into the subtree that the edits take as input. The edits get no windows (nullptr), so the
// database alone shows their effect.
class SampleCodebook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample is looked for below the folder named in VANTRY_HOME. Where it does not exist
        // the tests are skipped rather than failed, and db stays empty.
        const QString sample = qEnvironmentVariable("VANTRY_HOME") + QStringLiteral("/sample/Sample.trvx");
        if (!QFile::exists(sample))
            GTEST_SKIP() << "no sample codebook";
        // The edits write, so they work on a copy in the temporary folder and leave the sample as
        // it was.
        ASSERT_TRUE(QFile::copy(sample, dir.filePath(QStringLiteral("Sample.trvx"))));
        db = dao::DBEngine::instance().openDatabase(dir.filePath(QStringLiteral("Sample.trvx")));
        // Studies come first and topics second, which matches the type numbers 1 and 2 passed to
        // the edits below and the key letters A and B.
        types.append({QStringLiteral("Studien"), QStringLiteral("Study"), QStringLiteral("1"), QStringLiteral("Studies")});
        types.append({QStringLiteral("Themen"), QStringLiteral("Topic"), QStringLiteral("2"), QStringLiteral("Topics")});
        // The context holds plain pointers into this fixture, so db and types have to live as long
        // as an edit uses it.
        context.database = db.get();
        context.views = &types;
    }
    void TearDown() override
    {
        // TearDown also runs after a skip or a failed copy, when no database was opened.
        if (db)
            db->close();
    }

    // Reads the first column of the first row, so the query must return a row; the Count(*)
    // queries passed here do.
    int count(const QString& sql, const QVariantList& values = {}) const
    {
        return db->openRecordset(sql, values, dao::dbOpenSnapshot)->value(0).toInt();
    }

    // The category with everything below it, read from the table.
    SubtreeNode topic(qint64 id) const
    {
        auto row = db->openRecordset(QStringLiteral("SELECT dt_IndicatorName FROM tkey_Topic WHERE id = ?"), {id}, dao::dbOpenSnapshot);
        SubtreeNode node{EntryKey::make(2, QString::number(id)), row->value(0).toString(), {}};
        auto children = db->openRecordset(QStringLiteral("SELECT id FROM tkey_Topic WHERE fid = ? ORDER BY [order]"), {id},
                                          dao::dbOpenSnapshot);
        // The ids are gathered first and the recursion starts afterwards, so this level has
        // finished walking its recordset before the next level opens its own.
        std::vector<qint64> ids;
        for (; !children->eof(); children->moveNext())
            ids.push_back(children->value(0).toLongLong());
        for (qint64 child : ids)
            node.children.push_back(topic(child));
        return node;
    }

    // Members are destroyed in reverse order: the database goes before the folder that holds its
    // file, and the scoped registration before the message service it refers to.
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    services::CViewTable types;
    EditContext context;
    ui::ScriptedMessageService messages;
    ui::ScopedMessageService scoped{messages};
};

} // namespace

TEST_F(SampleCodebook, ACopiedTopicSubtreeHasAsManyEntriesAndAssignmentsAsItsSource)
{
    // The category is read before the copy is made, so the subtree describes the source alone even
    // though the copy goes into the same table.
    const SubtreeNode politics = topic(1);
    int sourceAssignments = 0;
    politics.visitPreOrder([&](const SubtreeNode& n, int) {
        // The key is a letter followed by the id, so mid(1) turns B7 into 7. The sum over all
        // entries is the number of assignments the copy has to add.
        sourceAssignments += count(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic WHERE fid = ?"), {categoryId(n.key.mid(1))});
    });
    // Without these two checks a sample with a single entry or no assignments would let the
    // comparisons below pass while proving little.
    ASSERT_GT(politics.count(), 1);
    ASSERT_GT(sourceAssignments, 0);
    const int entriesBefore = count(QStringLiteral("SELECT Count(*) FROM tkey_Topic"));
    const int assignmentsBefore = count(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic"));
    const auto result = SubtreeCopier(context, nullptr).run(politics, 2, 2, QStringLiteral("B0"), DragMode::Copy);
    ASSERT_EQ(result.outcome, EditOutcome::Committed);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM tkey_Topic")), entriesBefore + politics.count());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic")), assignmentsBefore + sourceAssignments);

    // The copy can be deleted again as a whole.
    EXPECT_EQ(EntryDeleter(context, nullptr).deleteSubtree(topic(categoryId(result.newKeys.front().mid(1))), 2), EditOutcome::Committed);
    // Counts back at their old values show that the delete took the copied entries together with
    // their assignments.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM tkey_Topic")), entriesBefore);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic")), assignmentsBefore);
}

TEST_F(SampleCodebook, ACopiedStudyRepeatsItsVariablesUnderTheNewNumber)
{
    const int variables = count(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = 'S2014'"));
    ASSERT_GT(variables, 0);
    // A study number must be unique, so the copy asks for a new one; the answer is queued before
    // the run that asks.
    messages.queueInput(QStringLiteral("S2014-copy"));
    const auto result = SubtreeCopier(context, nullptr)
                            .run({QStringLiteral("AS2014"), QStringLiteral("2014"), {}}, 1, 1, QStringLiteral("A2"), DragMode::Copy);
    ASSERT_EQ(result.outcome, EditOutcome::Committed);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = 'S2014-copy'")), variables);
    // A study's parent is stored as text, hence '2' in quotes, unlike the numeric fid of the
    // topics.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM tkey_Study WHERE fid = '2' AND id_StudyNo = 'S2014-copy'")), 1);
}

TEST_F(SampleCodebook, ReorderingTheTopLevelWritesZeroToNMinusOne)
{
    // Reading in descending order makes the new order the reverse of the stored one. With at least
    // two entries the edit then really has something to change.
    auto rows = db->openRecordset(QStringLiteral("SELECT id, dt_IndicatorName FROM tkey_Topic WHERE fid = 0 ORDER BY [order] DESC"),
                                  dao::dbOpenSnapshot);
    std::vector<OrderEntry> entries;
    for (; !rows->eof(); rows->moveNext())
        entries.push_back({rows->value(1).toString(), rows->value(0).toString()});
    ASSERT_GT(entries.size(), 1u);
    EXPECT_EQ(applyTreeOrder(context, 2, entries, nullptr), EditOutcome::Committed);
    auto after = db->openRecordset(QStringLiteral("SELECT id, [order] FROM tkey_Topic WHERE fid = 0 ORDER BY [order]"), dao::dbOpenSnapshot);
    // The row at place i has to be entry i and carry the number i, which shows both the order and
    // a numbering from 0 without gaps.
    for (std::size_t i = 0; i < entries.size(); ++i, after->moveNext()) {
        EXPECT_EQ(after->value(0).toString(), entries[i].id);
        EXPECT_EQ(after->value(1).toInt(), int(i));
    }
}
