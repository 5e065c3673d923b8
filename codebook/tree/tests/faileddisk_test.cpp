// Tree edits on a disk that fills up, at every write and sync in turn: the
// edit is rolled back as a whole with Jet's disk-full error in the error
// box, no exception leaves the edit, the transaction depths match SQLite's,
// and the next edit works.
#include "treefixture.h"

#include "entrydeleter.h"
#include "failingdisk.h"
#include "subtreecopier.h"
#include "treetransaction.h"


#include "treefixture.cpp.inc"

using namespace vty;
using namespace vty::tree;
using vty::test::FailingDisk;

namespace {

SubtreeNode politics()
{
    return {QStringLiteral("B1"), QStringLiteral("Politik"),
            {{QStringLiteral("B2"), QStringLiteral("Wahlen"), {{QStringLiteral("B4"), QStringLiteral("Parteien"), {}}}},
             {QStringLiteral("B3"), QStringLiteral("Vertrauen"), {}}}};
}

// Answers the error boxes: Abort, or at the first box Retry after space was
// freed (the disk works again), then Abort.
class DiskUser final : public ui::MessageService {
public:
    bool freeSpaceAndRetry = false;
    QStringList errorTexts;

    ui::MsgBoxResult showMessage(const ui::MessageBoxRequest& request) override
    {
        if (request.buttons != ui::Buttons::AbortRetryIgnore)
            return ui::vbOK;
        errorTexts << request.text;
        if (freeSpaceAndRetry && errorTexts.size() == 1) {
            FailingDisk::instance().disarm();
            return ui::vbRetry;
        }
        return ui::vbAbort;
    }
    std::optional<QString> askText(const ui::InputBoxRequest&) override { return std::nullopt; }
};

class FullDiskTree : public vty::tree::testing::TreeFixture {
protected:
    void SetUp() override
    {
        FailingDisk::instance(); // before the fixture opens its database
        TreeFixture::SetUp();
    }
    void TearDown() override
    {
        FailingDisk::instance().disarm();
        TreeFixture::TearDown();
    }

    struct Runs {
        int rolledBack = 0;
        int committed = 0;
        int refusedAfterRetry = 0; // the retried step went through, the edit could not commit
        QStringList errorTexts;
    };

    // Runs the edit with the disk failing after 0, 1, 2, ... calls until it
    // goes through without a failure. Every run ends complete or not at all.
    Runs runUntilDone(const std::function<EditOutcome()>& edit, bool freeSpaceAndRetry)
    {
        Runs runs;
        QStringList before = snapshot();
        for (int calls = 0; calls < 300; ++calls) {
            DiskUser user;
            user.freeSpaceAndRetry = freeSpaceAndRetry;
            const ui::ScopedMessageService answering(user);
            EditOutcome outcome = EditOutcome::RolledBack;
            FailingDisk::instance().arm(calls);
            EXPECT_NO_THROW(outcome = edit()) << "after " << calls << " calls";
            const bool failed = FailingDisk::instance().failed();
            FailingDisk::instance().disarm();
            runs.errorTexts << user.errorTexts;
            EXPECT_EQ(context.ws().transactionDepth(), 0) << calls;
            EXPECT_EQ(db->transactionDepth(), 0) << calls;
            const QStringList after = snapshot();
            if (outcome == EditOutcome::Committed) {
                ++runs.committed;
                EXPECT_NE(after, before) << calls;
                if (!failed)
                    return runs;
                before = after; // went through after Retry, with space freed
                continue;
            }
            EXPECT_EQ(outcome, EditOutcome::RolledBack) << calls;
            EXPECT_TRUE(after == before) << "after " << calls << " calls";
            EXPECT_FALSE(user.errorTexts.isEmpty()) << calls;
            ++runs.rolledBack;
            if (user.errorTexts.size() >= 2)
                ++runs.refusedAfterRetry;
        }
        ADD_FAILURE() << "the edit never went through";
        return runs;
    }
};

bool anyDiskFull(const QStringList& texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [](const QString& text) { return text == QStringLiteral("3026\nNot enough space on disk."); });
}

} // namespace

TEST_F(FullDiskTree, DeletingASubtreeIsRolledBackWholeAndTheProgramGoesOn)
{
    const Runs runs = runUntilDone([&] { return EntryDeleter(context, &windows).deleteSubtree(politics(), 2); }, false);
    EXPECT_GT(runs.rolledBack, 3);
    EXPECT_TRUE(anyDiskFull(runs.errorTexts)) << runs.errorTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dump(QStringLiteral("SELECT id FROM tkey_Topic")), QStringList{QStringLiteral("5")});
}

TEST_F(FullDiskTree, MovingASubtreeIsRolledBackWholeAndTheProgramGoesOn)
{
    const Runs runs = runUntilDone(
        [&] { return SubtreeCopier(context, &windows).run(politics(), 2, 3, QStringLiteral("C1"), DragMode::Move).outcome; }, false);
    EXPECT_GT(runs.rolledBack, 3);
    EXPECT_TRUE(anyDiskFull(runs.errorTexts));
    EXPECT_EQ(dump(QStringLiteral("SELECT id FROM tkey_Topic")), QStringList{QStringLiteral("5")});
}

TEST_F(FullDiskTree, RetryAfterFreeingSpaceNeverCommitsHalfAnEdit)
{
    // When SQLite gave up the whole transaction at the failed write, the
    // retried step succeeds but the edit as a whole can no longer commit: it
    // is refused with the error box, never written in part.
    const Runs runs = runUntilDone(
        [&] { return SubtreeCopier(context, &windows).run(politics(), 2, 2, QStringLiteral("B5"), DragMode::Copy).outcome; }, true);
    EXPECT_TRUE(anyDiskFull(runs.errorTexts));
    EXPECT_GT(runs.refusedAfterRetry, 0);
    // Every copy that went through brought all four entries along.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic WHERE id > 5")).toInt(), 4 * runs.committed);
}
