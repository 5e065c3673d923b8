// Tree edits on a small codebook: the rows they write, their refusals and
// messages, and the rollback of a whole subtree edit.

#include "treefixture.h"

#include "entrycreator.h"
#include "entrydeleter.h"
#include "entrykey.h"
#include "entryrenamer.h"
#include "positionlist.h"
#include "siblingorder.h"
#include "studynumber.h"
#include "dboptions.h"
#include "treereader.h"
#include "subtreecopier.h"
#include "treetransaction.h"
#include "variableassigner.h"
#include "runtimeerror.h"
#include "sqlpeer.h"
#include "testenv.h"

#include <QDir>
#include <QtEndian>
#include <functional>

#include "treefixture.cpp.inc"

using namespace vty;
using namespace vty::tree;
using vty::tree::testing::TreeFixture;

namespace {

// Runs the tree edits on a small codebook and compares the rows, the message boxes and the calls
// to the windows with literal expectations. A test queues the user's answers first, because an
// edit runs through in one call and takes them in order. A snapshot before and after shows that a
// refused or rolled-back edit left the tables alone. The step hook of the context makes an edit
// fail at a chosen entry, and a second connection to the file plays another program holding its
// write lock.
QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// The copier returns its new keys as a vector, so this helper exists beside lines(), which builds
// the QStringList of dumps and calls.
std::vector<QString> keys(std::initializer_list<const char*> texts)
{
    std::vector<QString> list;
    for (const char* text : texts)
        list.push_back(QString::fromUtf8(text));
    return list;
}

// The subtree as a window would hand it over, matching rows 1 to 4 of the category table. In
// pre-order it reads B1, B2, B4, B3, and the ids of copies and the failure points below depend on
// that order. Category 5 stays outside it.
SubtreeNode politics()
{
    return {QStringLiteral("B1"), QStringLiteral("Politik"),
            {{QStringLiteral("B2"), QStringLiteral("Wahlen"), {{QStringLiteral("B4"), QStringLiteral("Parteien"), {}}}},
             {QStringLiteral("B3"), QStringLiteral("Vertrauen"), {}}}};
}

// A group with two studies, one level deep. The fixture's other study, S_2, stands beside the
// group at the top level.
SubtreeNode groupG1()
{
    return {QStringLiteral("AG1"), QStringLiteral("Gruppe"),
            {{QStringLiteral("AS1"), QStringLiteral("Welle 1"), {}}, {QStringLiteral("AS2"), QStringLiteral("Welle 2"), {}}}};
}

// The issuing window: what the rename and description commands show there.
class RecordingIssuer final : public CommandWindow {
public:
    // Calls are kept as text in the order they came, so one comparison also proves that nothing
    // else was called.
    QStringList calls;
    void showNode(const QString& key) override { calls << QStringLiteral("show %1").arg(key); }
    void setNodeDescribed(const QString& key, bool described) override
    {
        calls << QStringLiteral("icons %1 %2").arg(key).arg(described ? QStringLiteral("described") : QStringLiteral("plain"));
    }
};

// The description dialog answered at once: OK with `answer` (none:
// Cancel); a text its save could not write is then cancelled.
class StaticEditor final : public DescriptionEditor {
public:
    std::optional<QString> answer;
    QStringList captions;
    QStringList texts;
    int keptTexts = 0; // saves that kept the text in the dialog
    std::function<void()> whileOpen; // what happens while the user types
    // whileOpen runs before save, so a lock taken there is in the way of the save but not of the
    // reading that filled the dialog. A save that returns false counts as a kept text and ends as
    // Cancel. Without an answer save is not called at all.
    std::optional<QString> edit(const QString& caption, const QString& text, const Save& save) override
    {
        captions << caption;
        texts << text;
        if (whileOpen)
            whileOpen();
        if (answer && save && !save(*answer)) {
            ++keptTexts;
            return std::nullopt;
        }
        return answer;
    }
};

// Makes the step for one key raise a disk error the first `times` times it is reached. With the
// default of 1 a Retry therefore gets through.
void failAt(EditContext& context, const QString& key, int times = 1)
{
    // The count is shared because the hook is stored as a std::function, which may be copied; all
    // copies then count down the same number.
    auto remaining = std::make_shared<int>(times);
    context.stepHook = [key, remaining](const QString& k) {
        if (k == key && *remaining > 0) {
            --*remaining;
            dao::raise(dao::err::DiskError, QStringLiteral("injected"), dao::source::Database);
        }
    };
}

} // namespace

// --- copying and moving -----------------------------------------------------

TEST_F(TreeFixture, CopyingASubtreeWritesNewRowsUnderTheTargetInPreOrderWithTheirAssignments)
{
    // The target B5 lies in the same tree type and outside the copied subtree.
    SubtreeCopier copier(context, &windows);
    const auto result = copier.run(politics(), 2, 2, QStringLiteral("B5"), DragMode::Copy);
    ASSERT_EQ(result.outcome, EditOutcome::Committed);
    // The highest id is 5, so the copies get 6 to 9 in pre-order: B1 becomes B6, B2 becomes B7, B4
    // becomes B8 and B3 becomes B9.
    EXPECT_EQ(result.newKeys, keys({"B6", "B7", "B8", "B9"}));
    // The parents are translated to the new ids: the copy of 4 is row 8 and hangs under 7, the
    // copy of 2. The top entry gets position 1 because B5 had no children. A description of one
    // blank stays a blank and does not turn into NULL.
    EXPECT_EQ(dump(QStringLiteral("SELECT id, fid, [order], dt_IndicatorName, dt_EnIndicatorName, dt_IndicatorDescription, "
                                  "dt_EnIndicatorDescription FROM tkey_Topic WHERE id > 5")),
              lines({"6|5|1|Politik|Politics|Alles zur Politik|NULL", "7|6|1|Wahlen|Elections|NULL|Voting",
                           "8|7|1|Parteien|Parties|NULL|NULL", "9|6|2|Vertrauen|Trust| |NULL"}));
    // The five assignments keep their question number and print flag; the category id is what
    // changes.
    EXPECT_EQ(dump(QStringLiteral("SELECT * FROM trel_VariableTopic WHERE fid > 5 ORDER BY fid, fi_StudyNo, fi_VariableNo")),
              lines({"6|S1|v1|Q1|-1", "7|S1|v2|Q2|0", "7|S2|v1|NULL|0", "8|S2|v1|Q8|0", "8|S_2|v1|Q9|0"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic WHERE id <= 5")).toInt(), 5); // the source stays
    // A parent is placed before its children, since a window needs the parent node to hang them
    // under.
    EXPECT_EQ(windows.calls, lines({"place B6 under B5 'Politik' desc=Alles zur Politik", "place B7 under B6 'Wahlen' desc=",
                                          "place B8 under B7 'Parteien' desc=", "place B9 under B6 'Vertrauen' desc= "}));
    EXPECT_EQ(progress.val, progress.max);
    EXPECT_EQ(context.ws().transactionDepth(), 0);
}

TEST_F(TreeFixture, MovingASubtreeIntoAnotherTreeTypeTakesItsAssignmentsAlongAndRemovesTheSource)
{
    SubtreeCopier copier(context, &windows);
    // The letter C and the type number 3 belong together: the target is the instrument tree, whose
    // table has ids of its own.
    const auto result = copier.run(politics(), 2, 3, QStringLiteral("C1"), DragMode::Move);
    ASSERT_EQ(result.outcome, EditOutcome::Committed);
    // Numbering starts behind the one existing instrument, so the four entries become 2 to 5 with
    // parents 1, 2, 3 and 2.
    EXPECT_EQ(dump(QStringLiteral("SELECT id, fid, [order], dt_IndicatorName FROM tkey_Instrument")),
              lines({"1|0|1|Fragebogen", "2|1|1|Politik", "3|2|1|Wahlen", "4|3|1|Parteien", "5|2|2|Vertrauen"}));
    EXPECT_EQ(dump(QStringLiteral("SELECT id FROM tkey_Topic")), lines({"5"}));
    EXPECT_EQ(dump(QStringLiteral("SELECT fid, fi_StudyNo, fi_VariableNo FROM trel_VariableTopic")), lines({"5|S1|v1"}));
    // One assignment of category 1, two of category 2 and two of category 4 make five; category 3
    // has none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM trel_VariableInstrument")).toInt(), 5);
    // The windows first get all the new nodes, and the old subtree is removed in a single call at
    // the end.
    EXPECT_EQ(windows.calls.last(), QStringLiteral("remove 2 B1"));
    EXPECT_TRUE(windows.calls.first().startsWith(QStringLiteral("place C2 under C1")));
}

TEST_F(TreeFixture, AFailureInTheMiddleOfASubtreeRollsTheWholeMoveBackAndLeavesTheWindowsAlone)
{
    const QStringList before = snapshot();
    // B4 is third in pre-order, so B1 and B2 have been handled when the failure comes and there is
    // work to undo.
    failAt(context, QStringLiteral("B4"));
    messages.queueAnswer(ui::vbAbort);
    const auto result = SubtreeCopier(context, &windows).run(politics(), 2, 2, QStringLiteral("B5"), DragMode::Move);
    EXPECT_EQ(result.outcome, EditOutcome::RolledBack);
    EXPECT_EQ(snapshot(), before);
    // The windows hear of an edit only after it is committed, so a rolled-back one leaves no nodes
    // to take out again.
    EXPECT_TRUE(windows.calls.isEmpty());
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes()[0].buttons, ui::Buttons::AbortRetryIgnore);
    EXPECT_EQ(messages.boxes()[0].title, QStringLiteral("Fehler"));
    // The box shows the error number on its first line and the injected text on its second.
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("3043\ninjected"));
    EXPECT_EQ(context.ws().transactionDepth(), 0);
}

TEST_F(TreeFixture, IgnoreInTheErrorBoxOfASubtreeCopyAlsoRollsEverythingBack)
{
    const QStringList before = snapshot();
    // B3 is the last entry. Passing over it would leave a copy that lacks one entry, so Ignore
    // ends like Abort for a subtree.
    failAt(context, QStringLiteral("B3"));
    messages.queueAnswer(ui::vbIgnore);
    EXPECT_EQ(SubtreeCopier(context, &windows).run(politics(), 2, 2, QStringLiteral("B5"), DragMode::Copy).outcome,
              EditOutcome::RolledBack);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(TreeFixture, RetryRunsTheFailedEntryAgainWithoutWritingItTwice)
{
    // The hook fails once, so the second attempt at B2 succeeds.
    failAt(context, QStringLiteral("B2"));
    messages.queueAnswer(ui::vbRetry);
    const auto result = SubtreeCopier(context, &windows).run(politics(), 2, 2, QStringLiteral("B5"), DragMode::Copy);
    ASSERT_EQ(result.outcome, EditOutcome::Committed);
    // Four entries and five assignments are the numbers of an undisturbed copy: whatever the
    // failed attempt had written for B2 was taken back before the step ran again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Topic WHERE id > 5")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic WHERE fid > 5")).toInt(), 5);
    EXPECT_EQ(windows.calls.size(), 4);
}

TEST_F(TreeFixture, AnEntryWhoseRowIsGoneStopsTheCopyAndRollsItBack)
{
    // The subtree still names B3 while its row is gone, as happens when a window shows an older
    // state. The snapshot is taken after this delete, so it describes the state the rollback has
    // to restore.
    db->execute(QStringLiteral("DELETE FROM tkey_Topic WHERE id = 3"));
    const QStringList before = snapshot();
    const auto result = SubtreeCopier(context, &windows).run(politics(), 2, 2, QStringLiteral("B5"), DragMode::Copy);
    EXPECT_EQ(result.outcome, EditOutcome::RolledBack);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(messages.boxes().size(), 1);
    // This is a plain message naming the entry, not the error box with Abort, Retry and Ignore, so
    // no answer is queued for it.
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Kann nicht kopiert werden! (Vertrauen)"));
}

TEST_F(TreeFixture, CopyingAStudyAsksForANewNumberPerEntryAndCopiesItsVariables)
{
    messages.queueInput(QStringLiteral("  "));          // empty: asked again
    messages.queueInput(QStringLiteral("G1"));          // its own number: asked again
    messages.queueInput(QStringLiteral("S1"));          // taken
    messages.queueInput(QStringLiteral(" G9 "));        // for the group
    messages.queueInput(QStringLiteral("x' OR 'a'='a")); // not allowed
    messages.queueInput(QStringLiteral("N1"));          // for S1
    messages.queueInput(QStringLiteral("N2"));          // for S2
    const auto result = SubtreeCopier(context, &windows).run(groupG1(), 1, 1, QStringLiteral("A0"), DragMode::Copy);
    ASSERT_EQ(result.outcome, EditOutcome::Committed);
    // The answer " G9 " is trimmed before it becomes a key. The order is again pre-order: the
    // group first, then its two studies.
    EXPECT_EQ(result.newKeys, keys({"AG9", "AN1", "AN2"}));
    EXPECT_EQ(messages.inputBoxes()[0].prompt, QStringLiteral("Bitte geben Sie eine neue Studiennummer für Gruppe"));
    EXPECT_EQ(messages.inputBoxes()[0].title, QStringLiteral("Studie kopieren"));
    EXPECT_EQ(messages.inputBoxes()[0].defaultText, QStringLiteral("G1"));
    // The fifth question is the first one for S1. It offers the previous answer as it was typed,
    // blanks included, and not the trimmed number.
    EXPECT_EQ(messages.inputBoxes()[4].defaultText, QStringLiteral(" G9 ")); // the last answer
    // The copied studies hang under the new group number G9 and keep the positions 1 and 2, while
    // the group itself goes to the end of the top level as number 3. Title, year and weights come
    // along.
    EXPECT_EQ(dump(QStringLiteral("SELECT * FROM tkey_Study WHERE id_StudyNo IN ('G9', 'N1', 'N2') ORDER BY id_StudyNo")),
              lines({"G9|0|3|Gruppe|Group|NULL|NULL|NULL|NULL|NULL|NULL|0",
                           "N1|G9|1|Welle 1|Wave 1|Erste Welle|NULL|2014|wgt_hh|wgt_re|NULL|0",
                           "N2|G9|2|Welle 2|Wave 2|NULL|NULL|2016|NULL|NULL|NULL|0"}));
    EXPECT_EQ(dump(QStringLiteral("SELECT * FROM tkey_Variable WHERE fi_StudyNo = 'N1'")),
              lines({"N1|v1|Alter|NULL|Wie alt?|S1_1|v1|1|F2|9", "N1|v2|Geschlecht|NULL|NULL|S1_1|v2|2|NULL|NULL"}));
    QStringList texts;
    for (const auto& box : messages.boxes())
        texts << box.text;
    // Of the refused answers just two bring a message. An empty answer and the entry's own number
    // are asked again without a word.
    EXPECT_EQ(texts, lines({"Die Studiennummer ist bereits vergeben.",
                                  "Die Studiennummer darf nur Buchstaben, Ziffern und die Zeichen - _ . enthalten (höchstens 50 Zeichen)."}));
}

TEST_F(TreeFixture, CancelAtTheStudyNumberQuestionCancelsTheWholeCopy)
{
    const QStringList before = snapshot();
    // The group has its number already when the question for S1 is cancelled. The cancel still
    // covers the whole copy, so no group without its studies is left behind.
    messages.queueInput(QStringLiteral("G9"));
    messages.queueInput(std::nullopt);
    const auto result = SubtreeCopier(context, &windows).run(groupG1(), 1, 1, QStringLiteral("A0"), DragMode::Copy);
    EXPECT_EQ(result.outcome, EditOutcome::Cancelled);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(TreeFixture, MovingAStudyChangesOnlyItsParentAndPosition)
{
    // A move keeps the study numbers, so no question is queued. The rows of S1 and S2 still name
    // G1 as their parent and need no change.
    const auto result = SubtreeCopier(context, &windows).run(groupG1(), 1, 1, QStringLiteral("AS_2"), DragMode::Move);
    ASSERT_EQ(result.outcome, EditOutcome::Committed);
    EXPECT_EQ(dump(QStringLiteral("SELECT id_StudyNo, fid, [order] FROM tkey_Study ORDER BY id_StudyNo")),
              lines({"G1|S_2|1", "S1|G1|1", "S2|G1|2", "S_2|0|2"}));
    // The tree is filled again as a whole, in contrast to the category edits, which place and
    // remove single nodes.
    EXPECT_EQ(windows.calls, lines({"trees 1"}));
}

// --- new entries --------------------------------------------------------------

TEST_F(TreeFixture, ANewCategoryBecomesTheLastChildWithTheNameOfPaneOnesLanguage)
{
    // The true selects the English columns for name and description, so Work goes to
    // dt_EnIndicatorName and the German name stays NULL. The empty description is stored as '' in
    // the English column and the German one stays NULL. Position 3 follows the two top-level
    // categories.
    const auto added = EntryCreator(context, &windows).add({2, QStringLiteral("B0"), true, QStringLiteral("Work"), {}, 0, {}});
    ASSERT_EQ(added.status, AddStatus::Added);
    EXPECT_EQ(added.key, QStringLiteral("B6"));
    EXPECT_EQ(dump(QStringLiteral("SELECT id, fid, [order], dt_IndicatorName, dt_EnIndicatorName, dt_IndicatorDescription, "
                                  "dt_EnIndicatorDescription, dt_IsGroup FROM tkey_Topic WHERE id = 6")),
              lines({"6|0|3|NULL|Work|NULL||0"}));
    EXPECT_EQ(windows.calls, lines({"place B6 under B0 'Work' desc="}));
    // Without windows the entry is written all the same. This one takes the German columns and, as
    // the first child of category 5, position 1.
    EXPECT_EQ(EntryCreator(context, nullptr).add({2, QStringLiteral("B5"), false, QStringLiteral("Arzt"), {}, 0, QStringLiteral("d")}).key,
              QStringLiteral("B7"));
    EXPECT_EQ(dump(QStringLiteral("SELECT fid, [order], dt_IndicatorName, dt_IndicatorDescription FROM tkey_Topic WHERE id = 7")),
              lines({"5|1|Arzt|d"}));
}

TEST_F(TreeFixture, TheNewEntryCommandAsksForStudyNumberAndKindAndRepeatsOnATakenNumber)
{
    BrowserWindowState window{1, true, false, QStringLiteral("AG1"), QStringLiteral("Gruppe"), true, false};
    StaticEditor editor;
    editor.answer = QStringLiteral("Beschreibung");
    // The queue follows the order of the dialogue: name, number, kind. For S1 the kind is asked
    // before the number is found to be taken. For a*b the form of the number is refused at once,
    // so one OK is queued and no answer to the kind.
    messages.queueInput(QStringLiteral("Welle 3"));
    messages.queueInput(QStringLiteral("S1"));  // taken
    messages.queueAnswer(ui::vbNo);
    messages.queueAnswer(ui::vbOK);             // the message on the taken number
    messages.queueInput(QStringLiteral("a*b")); // not allowed
    messages.queueAnswer(ui::vbOK);
    messages.queueInput(QStringLiteral("S3"));
    messages.queueAnswer(ui::vbNo);
    const QString key = runNewEntryCommand(context, window, editor, &windows);
    EXPECT_EQ(key, QStringLiteral("AS3"));
    // No at the question for the kind means a group, stored as -1. Position 3 comes after S1 and
    // S2.
    EXPECT_EQ(dump(QStringLiteral("SELECT id_StudyNo, fid, [order], dt_StudyTitle, dt_StudyDescription, dt_IsGroup FROM tkey_Study "
                                  "WHERE id_StudyNo = 'S3'")),
              lines({"S3|G1|3|Welle 3|Beschreibung|-1"}));
    EXPECT_EQ(messages.inputBoxes()[0].prompt, QStringLiteral("Bitte geben Sie den Namen für die neue Studie oder Gruppe in 'Gruppe' ein:"));
    EXPECT_EQ(messages.inputBoxes()[1].defaultText, QStringLiteral("G001"));
    // Box 0 was the question for the kind, so the message on the taken number is box 1.
    EXPECT_EQ(messages.boxes()[1].text, QStringLiteral("Die Studiennummer ist bereits vergeben."));
    EXPECT_EQ(editor.captions.first(), QStringLiteral("Beschreibung eingeben für 'Welle 3'"));
}

TEST_F(TreeFixture, CancelAtTheNameWritesNothing)
{
    const QStringList before = snapshot();
    StaticEditor editor;
    // An empty optional is Cancel, unlike an empty text, which would be an answer.
    messages.queueInput(std::nullopt);
    EXPECT_TRUE(runNewEntryCommand(context, {2, false, false, QStringLiteral("B1"), QStringLiteral("Politik"), true, false}, editor, &windows)
                    .isEmpty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(messages.inputBoxes()[0].prompt, QStringLiteral("Bitte geben Sie einen Namen ein:\n'Politik'"));
}

TEST_F(TreeFixture, ADuplicateCategoryRowGetsACategoryMessageAndNoSelection)
{
    // The table is rebuilt by hand, so an SQL error here should be reported as a failed setup and
    // not as a failure of the edit.
    try {
        // A second unique key besides the id, as some codebooks have one.
        db->execute(QStringLiteral("DROP TABLE tkey_Topic"));
        db->execute(QStringLiteral("CREATE TABLE tkey_Topic(id INTEGER PRIMARY KEY AUTOINCREMENT, fid INTEGER NOT NULL DEFAULT 0, "
                                   "[order] INTEGER, dt_IndicatorName TEXT COLLATE NOCASE UNIQUE, dt_EnIndicatorName TEXT, "
                                   "dt_IndicatorDescription TEXT, dt_EnIndicatorDescription TEXT, dt_IsGroup INTEGER DEFAULT 0)"));
        db->execute(QStringLiteral("INSERT INTO tkey_Topic (id, fid, [order], dt_IndicatorName) VALUES (1, 0, 1, 'Politik')"));
    } catch (const dao::DaoError& e) {
        FAIL() << e.what();
    }
    // The name exists already, and the unique key on it refuses the insert although the new id
    // would be free.
    const auto added = EntryCreator(context, &windows).add({2, QStringLiteral("B0"), false, QStringLiteral("Politik"), {}, 0, {}});
    EXPECT_EQ(added.status, AddStatus::Failed);
    // The empty key tells the caller that there is no new node to select.
    EXPECT_TRUE(added.key.isEmpty());
    ASSERT_EQ(messages.boxes().size(), 1);
    // A refused row of a category must not be explained with a study number, which a category does
    // not have.
    EXPECT_NE(messages.boxes()[0].text, QStringLiteral("Die Studiennummer ist bereits vergeben."));
    EXPECT_TRUE(windows.calls.isEmpty());
}

// --- renames and descriptions ---------------------------------------------------

TEST_F(TreeFixture, RenameWritesTheNameOfPaneOnesLanguageAndAnEmptyDescriptionAsNull)
{
    StaticEditor editor;
    RecordingIssuer issuer;
    // An empty but present answer is OK with the text cleared; an unset one would be Cancel and
    // leave the description alone.
    editor.answer = QString();
    messages.queueInput(QStringLiteral("Wahl"));
    runRenameCommand(context, {2, false, false, QStringLiteral("B2"), QStringLiteral("Wahlen"), true, false}, editor, &windows, &issuer);
    // The German name and description changed, the first to Wahl and the second to NULL. The
    // English pair, Elections and Voting, is untouched, because pane 1 shows German.
    EXPECT_EQ(dump(QStringLiteral("SELECT dt_IndicatorName, dt_EnIndicatorName, dt_IndicatorDescription, dt_EnIndicatorDescription "
                                  "FROM tkey_Topic WHERE id = 2")),
              lines({"Wahl|Elections|NULL|Voting"}));
    EXPECT_EQ(messages.inputBoxes()[0].prompt, QStringLiteral("Bitte geben Sie den neuen Namen ein:\n Wahlen"));
    EXPECT_EQ(editor.texts, lines({""}));
    // Only what changed: the text in the windows of that language, the list
    // and the icons in the issuing window; no tree is filled again.
    EXPECT_EQ(windows.calls, lines({"text 2 0 B2 'Wahl'"}));
    EXPECT_EQ(issuer.calls, lines({"show B2", "icons B2 plain"}));
}

TEST_F(TreeFixture, ADescriptionEditNeverTouchesAStoredNameAndKeepsTheStudyKind)
{
    StaticEditor editor;
    RecordingIssuer issuer;
    editor.answer = QStringLiteral("Neu");
    // The node shows the id because its name in pane 1's language is empty.
    db->execute(QStringLiteral("UPDATE tkey_Study SET dt_EnStudyTitle = NULL WHERE id_StudyNo = 'G1'"));
    // The window shows G1, which is the study number standing in for a missing title. If the edit
    // wrote the shown text back as the name, G1 would end up as a title.
    runDescriptionCommand(context, {1, true, true, QStringLiteral("AG1"), QStringLiteral("G1"), true, false}, editor, &windows, &issuer);
    // Pane 1 is English, so the text goes to dt_EnStudyDescription. The group flag stays -1
    // although the user was not asked for the kind.
    EXPECT_EQ(dump(QStringLiteral("SELECT dt_StudyTitle, dt_EnStudyTitle, dt_StudyDescription, dt_EnStudyDescription, dt_IsGroup "
                                  "FROM tkey_Study WHERE id_StudyNo = 'G1'")),
              lines({"Gruppe|NULL|NULL|Neu|-1"}));
    EXPECT_EQ(issuer.calls, lines({"icons AG1 described"}));
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(TreeFixture, RenamingAStudyAsksForItsKindAndCancelInTheDialogKeepsTheDescription)
{
    StaticEditor editor; // Cancel
    RecordingIssuer issuer;
    messages.queueInput(QStringLiteral("Welle Eins"));
    // No turns the study into a group, so dt_IsGroup becomes -1.
    messages.queueAnswer(ui::vbNo);
    runRenameCommand(context, {1, true, false, QStringLiteral("AS1"), QStringLiteral("Welle 1"), true, false}, editor, &windows, &issuer);
    EXPECT_EQ(dump(QStringLiteral("SELECT dt_StudyTitle, dt_StudyDescription, dt_IsGroup FROM tkey_Study WHERE id_StudyNo = 'S1'")),
              lines({"Welle Eins|Erste Welle|-1"}));
    // The dialog opened with the stored description, and Cancel there concerns the description
    // alone: the new title is still written.
    EXPECT_EQ(editor.texts, lines({"Erste Welle"}));
    EXPECT_EQ(issuer.calls, lines({"show AS1"})); // the icons stay as they were
}

// Another program holds its write lock on the codebook while the user
// saves a rename or a description: the write waits as reads do (the
// long-statement handler asked), and a wait that ends without it (a lock
// that stays: a plain message that another program is writing the file;
// the user's Cancel: nothing said) writes nothing, shows no error box, and
// keeps the user's text: the description stays in its dialog, the name is
// asked for again with the typed name in the box.
TEST_F(TreeFixture, AnEditUnderAnotherProgramsWriteLockWaitsAndKeepsTheUsersText)
{
    struct Case {
        const char* what;
        bool rename;
        bool cancel;
    };
    const Case cases[] = {
        {"a description, the lock stays", false, false},
        {"a description, the user cancels", false, true},
        {"a rename, the lock stays", true, false},
        {"a rename, the user cancels", true, true},
    };
    const BrowserWindowState window{1, true, false, QStringLiteral("AS1"), QStringLiteral("Welle 1"), true, false};
    // The message names the file with the separators of the platform, so the expected text is
    // built from the open database's path.
    const QString writing =
        QStringLiteral("Ein anderes Programm schreibt gerade in die Datei %1. Bitte versuchen Sie es später noch einmal.")
            .arg(QDir::toNativeSeparators(db->name()));
    dao::DBEngine& engine = dao::DBEngine::instance();
    // The engine is a single shared instance. Its wait time, clock and handler outlast a test, so
    // the old wait is remembered here and all three are put back in each round.
    const int savedWait = engine.readLockWaitMilliseconds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = snapshot();
        messages.clear();
        engine.setReadLockWaitMilliseconds(5000);
        // A made-up clock that jumps 500 ms each time it is read. The wait of 5000 ms is used up
        // after about ten readings, without the test sitting through five real seconds.
        engine.setStatementClock([now = qint64(0)]() mutable { return now += 500; });
        int asked = 0;
        // The handler is asked during the wait. True means keep waiting, false stands for the
        // user's Cancel.
        engine.setLongStatementHandler([&](qint64) {
            ++asked;
            return !c.cancel;
        });
        vty::test::SqlPeer other(db->name());
        // The update sets the year to itself, so the other program holds a write lock without
        // changing a value, and the snapshots stay comparable.
        const auto lock = [&] { other.sql(QStringLiteral("BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_Year = dt_Year;")); };
        StaticEditor editor;
        RecordingIssuer issuer;
        editor.answer = QStringLiteral("Vom Nutzer geschrieben");
        // The other program takes its lock once the description is read, while the user types.
        if (c.rename)
            lock();
        else
            editor.whileOpen = lock;
        if (c.rename) {
            // Name, kind, then the repeated question for the name, which is cancelled so that the
            // command ends while the lock still stands.
            messages.queueInput(QStringLiteral("Welle Eins"));
            messages.queueAnswer(ui::vbYes);
            messages.queueInput(std::nullopt); // asked again: cancelled
            runRenameCommand(context, window, editor, &windows, &issuer);
        } else {
            runDescriptionCommand(context, window, editor, &windows, &issuer);
        }
        // The engine gets its normal settings back before the checks, and the other program gives
        // up its lock; otherwise the snapshot below would itself run into the lock.
        engine.setLongStatementHandler({});
        engine.setStatementClock({});
        engine.setReadLockWaitMilliseconds(savedWait);
        other.sql(QStringLiteral("ROLLBACK"));

        EXPECT_GE(asked, 1);
        QStringList said;
        for (const auto& box : messages.boxes())
            said << box.text;
        // The expected boxes in their order: a rename asks for the kind first, a lock that stays
        // adds the message about the other program, and the cancelled second question for the name
        // ends with "nicht umbenannt!".
        QStringList expected;
        if (c.rename)
            expected << QStringLiteral("Wählen Sie 'ja', wenn es eine Studie und keine Gruppe ist:");
        if (!c.cancel)
            expected << writing;
        if (c.rename)
            expected << QStringLiteral("nicht umbenannt!");
        EXPECT_EQ(said.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        if (c.rename) {
            ASSERT_EQ(messages.inputBoxes().size(), 2);
            // The second question offers the name typed before, so the user need not type it
            // again.
            EXPECT_EQ(messages.inputBoxes()[1].defaultText, QStringLiteral("Welle Eins"));
        } else {
            EXPECT_EQ(editor.keptTexts, 1);
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(windows.calls.isEmpty());
        EXPECT_TRUE(issuer.calls.isEmpty());
    }
}

// How another program's write lock ends while an edit waits for it.
enum class LockEnd { OtherCommits, UserCancels, LockStays };

// How another program holds its write lock on the codebook: writing (its
// lock keeps reads out) or about to write (its transaction has written:
// reads still go through, and an edit's transaction that reads before it
// writes must not hold its read meanwhile).
struct OtherProgram {
    const char* what;
    // The SQL that opens the other program's transaction; the test appends an update to it, so the
    // lock is held by a transaction that has written.
    const char* begin;
};

// googletest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const OtherProgram& other, std::ostream* out) { *out << other.what; }

// Joins the codebook fixture with a parameter, so the whole table of edits runs once for each way
// of holding the lock.
class EditUnderLockTest : public TreeFixture, public ::testing::WithParamInterface<OtherProgram> {};

// Every edit of a tree while another program holds its write lock on the
// codebook (taken before the edit, or for a description while the user
// types it), writing or about to write: the edit waits as reads do (the
// long-statement handler asked).
// A lock that ends meanwhile lets the edit write; the user's Cancel ends it
// without a word, a lock that stays with the plain message that another
// program is writing the file; neither shows an error box, writes anything
// or changes a window (no window reads the codebook again only to wait once
// more), and every level of the edit's transaction is rolled back. A name
// the user typed is offered again.
TEST_P(EditUnderLockTest, EveryEditWaitsForAnotherProgramsWriteLockAsAReadDoes)
{
    // One row of the table: how to run the edit with its answers queued, and a query with the rows
    // it must give once the edit went through.
    struct Edit {
        const char* what;
        std::function<void(StaticEditor&)> run; // answers queued, the edit run
        const char* written;                    // the query that shows the edit written
        const char* writtenRows;
        const char* typed = nullptr;            // a name offered again after a wait that ended
        bool lockWhileTyping = false;           // the lock comes while the dialog is open
    };
    // The delete command asks for confirmation first, so the OK is queued here for both uses,
    // variables and a subtree.
    const auto deleteCommand = [&](const BrowserWindowState& window, const SubtreeNode& selected,
                                   const DeleteCommandOptions& options) {
        messages.queueAnswer(ui::vbOK);
        runDeleteCommand(context, window, selected, options, &windows);
    };
    // All edits share one database and run in this order, and each is really written in its last
    // round. Later rows therefore build on earlier ones; moving a row or adding one in between can
    // change what the following ones find.
    const Edit edits[] = {
        {"a new category",
         [&](StaticEditor& editor) {
             messages.queueInput(QStringLiteral("Arbeit"));
             editor.answer = QStringLiteral("Neu");
             runNewEntryCommand(context, {2, false, false, QStringLiteral("B5"), QStringLiteral("Gesundheit"), true, false}, editor, &windows);
         },
         "SELECT fid, dt_IndicatorName, dt_IndicatorDescription FROM tkey_Topic WHERE dt_IndicatorName = 'Arbeit'", "5|Arbeit|Neu",
         "Arbeit"},
        {"a new study",
         [&](StaticEditor& editor) {
             messages.queueInput(QStringLiteral("Welle 3"));
             messages.queueInput(QStringLiteral("S3"));
             // Yes at the question for the kind means a study, hence the 0 for dt_IsGroup in the
             // expected row.
             messages.queueAnswer(ui::vbYes);
             editor.answer = QStringLiteral("Neu");
             runNewEntryCommand(context, {1, true, false, QStringLiteral("AG1"), QStringLiteral("Gruppe"), true, false}, editor, &windows);
         },
         "SELECT fid, dt_StudyTitle, dt_StudyDescription, dt_IsGroup FROM tkey_Study WHERE id_StudyNo = 'S3'", "G1|Welle 3|Neu|0",
         "Welle 3"},
        {"a rename",
         [&](StaticEditor& editor) {
             messages.queueInput(QStringLiteral("Zutrauen"));
             runRenameCommand(context, {2, false, false, QStringLiteral("B3"), QStringLiteral("Vertrauen"), true, false}, editor, &windows,
                              nullptr);
         },
         "SELECT dt_IndicatorName FROM tkey_Topic WHERE id = 3", "Zutrauen", "Zutrauen"},
        {"a description",
         [&](StaticEditor& editor) {
             // This edit has no name to ask for. It reads the old text before the dialog opens, so
             // its lock comes while the dialog is open and meets the save.
             editor.answer = QStringLiteral("Gesund");
             runDescriptionCommand(context, {2, false, false, QStringLiteral("B5"), QStringLiteral("Gesundheit"), true, false}, editor,
                                   &windows, nullptr);
         },
         "SELECT dt_IndicatorDescription FROM tkey_Topic WHERE id = 5", "Gesund", nullptr, true},
        {"copying variables",
         [&](StaticEditor&) {
             transferVariables(context, {QStringLiteral("B1"), false, QStringLiteral("C1"), DragMode::Copy,
                                         {{QStringLiteral("v1"), QStringLiteral("S1"), true}}, false},
                               &windows);
         },
         "SELECT * FROM trel_VariableInstrument", "1|S1|v1|Q1|-1"},
        {"moving variables",
         [&](StaticEditor&) {
             // Category 2 alone held v2, so a single 5 as the result shows both the new assignment
             // and the removal of the old one.
             transferVariables(context, {QStringLiteral("B2"), false, QStringLiteral("B5"), DragMode::Move,
                                         {{QStringLiteral("v2"), QStringLiteral("S1"), true}}, false},
                               &windows);
         },
         "SELECT fid FROM trel_VariableTopic WHERE fi_VariableNo = 'v2'", "5"},
        {"the variables of a study",
         [&](StaticEditor&) {
             transferVariables(context, {QStringLiteral("AS2"), true, QStringLiteral("B3"), DragMode::Copy,
                                         {{QStringLiteral("v1"), QStringLiteral("S2"), true}}, false},
                               &windows);
         },
         "SELECT fid, fi_StudyNo, fi_VariableNo FROM trel_VariableTopic WHERE fid = 3", "3|S2|v1"},
        {"deleting variables",
         [&](StaticEditor&) {
             // Deleting from the variable list needs the list's node and its selected items. No
             // subtree is passed, and the last two flags of the window state are the reverse of
             // those in the tree edits.
             DeleteCommandOptions options;
             options.listTitle = QStringLiteral("Parteien");
             options.listNodeKey = QStringLiteral("B4");
             options.items = {{QStringLiteral("v1"), QStringLiteral("S_2"), true}};
             deleteCommand({2, false, false, QStringLiteral("B4"), QStringLiteral("Parteien"), false, true}, {}, options);
         },
         "SELECT fi_StudyNo FROM trel_VariableTopic WHERE fid = 4", "S2"},
        {"copying a subtree",
         [&](StaticEditor&) {
             // The query leaves out id 1, the instrument that was there before. The two copies
             // then show their parents: 1 for Wahlen and 2 for Parteien.
             SubtreeCopier(context, &windows)
                 .run({QStringLiteral("B2"), QStringLiteral("Wahlen"), {{QStringLiteral("B4"), QStringLiteral("Parteien"), {}}}}, 2, 3,
                      QStringLiteral("C1"), DragMode::Copy);
         },
         "SELECT fid, dt_IndicatorName FROM tkey_Instrument WHERE id > 1 ORDER BY id", "1|Wahlen\n2|Parteien"},
        {"moving a subtree",
         [&](StaticEditor&) {
             SubtreeCopier(context, &windows)
                 .run({QStringLiteral("B4"), QStringLiteral("Parteien"), {}}, 2, 2, QStringLiteral("B5"), DragMode::Move);
         },
         "SELECT fid FROM tkey_Topic WHERE dt_IndicatorName = 'Parteien'", "5"},
        {"copying a study",
         [&](StaticEditor&) {
             // The number is asked for in each of the three rounds, so it is queued inside the
             // edit and not once for the table.
             messages.queueInput(QStringLiteral("N1"));
             SubtreeCopier(context, &windows).run({QStringLiteral("AS_2"), QStringLiteral("Andere"), {}}, 1, 1, QStringLiteral("AG1"), DragMode::Copy);
         },
         "SELECT fid, dt_StudyTitle FROM tkey_Study WHERE id_StudyNo = 'N1'", "G1|Andere"},
        {"moving a study",
         [&](StaticEditor&) {
             // S_2 is moved here after it served as the source of the copy above; turned around,
             // the copy would start from a study already in G1.
             SubtreeCopier(context, &windows).run({QStringLiteral("AS_2"), QStringLiteral("Andere"), {}}, 1, 1, QStringLiteral("AG1"), DragMode::Move);
         },
         "SELECT fid FROM tkey_Study WHERE id_StudyNo = 'S_2'", "G1"},
        {"reordering",
         [&](StaticEditor&) {
             applyTreeOrder(context, 2, {{QStringLiteral("Gesundheit"), QStringLiteral("5")}, {QStringLiteral("Politik"), QStringLiteral("1")}},
                            &windows);
         },
         "SELECT id FROM tkey_Topic WHERE fid = 0 ORDER BY [order]", "5\n1"},
        {"deleting a subtree",
         [&](StaticEditor&) {
             // Parteien is missing from this subtree because an earlier row of the table moved it
             // to B5. Vertrauen was renamed in the database by then, but the delete goes by the
             // keys.
             deleteCommand({2, false, false, QStringLiteral("B1"), QStringLiteral("Politik"), true, false},
                           {QStringLiteral("B1"), QStringLiteral("Politik"),
                            {{QStringLiteral("B2"), QStringLiteral("Wahlen"), {}}, {QStringLiteral("B3"), QStringLiteral("Vertrauen"), {}}}},
                           {});
         },
         "SELECT id FROM tkey_Topic WHERE id IN (1, 2, 3)", ""},
    };
    const QString writing =
        QStringLiteral("Ein anderes Programm schreibt gerade in die Datei %1. Bitte versuchen Sie es später noch einmal.")
            .arg(QDir::toNativeSeparators(db->name()));
    dao::DBEngine& engine = dao::DBEngine::instance();
    const int savedWait = engine.readLockWaitMilliseconds();
    // Each edit goes through three rounds on the same data. The two that write nothing come first,
    // so the last one finds the state the edit expects.
    for (const Edit& edit : edits) {
        // The edit's write is seen last, after the waits that wrote nothing.
        for (const LockEnd end : {LockEnd::UserCancels, LockEnd::LockStays, LockEnd::OtherCommits}) {
            SCOPED_TRACE(std::string(edit.what) + (end == LockEnd::OtherCommits  ? ", the other program commits"
                                                   : end == LockEnd::UserCancels ? ", the user cancels"
                                                                                 : ", the lock stays"));
            // Taken anew in each round, since the edits before this one have changed the tables.
            const QStringList before = snapshot();
            messages.clear();
            windows.calls.clear();
            vty::test::SqlPeer other(db->name());
            // The parameter supplies the start of the transaction. The update leaves each year as
            // it is, so even the round in which the other program commits changes no data.
            const auto lock = [&] { other.sql(QString::fromLatin1(GetParam().begin) + QStringLiteral("; UPDATE tkey_Study SET dt_Year = dt_Year;")); };
            engine.setReadLockWaitMilliseconds(5000);
            engine.setStatementClock([now = qint64(0)]() mutable { return now += 500; });
            int asked = 0;
            // In the round where the lock ends, the other program commits at the first question.
            // The edit is told to wait on and then gets the lock.
            engine.setLongStatementHandler([&](qint64) {
                if (++asked == 1 && end == LockEnd::OtherCommits)
                    other.sql(QStringLiteral("COMMIT"));
                return end != LockEnd::UserCancels;
            });
            // A new editor in each round lets keptTexts count from 0.
            StaticEditor editor;
            // Most edits meet the lock from their first access on; for the description it is
            // handed to the dialog and taken there.
            if (edit.lockWhileTyping)
                editor.whileOpen = lock;
            else
                lock();
            edit.run(editor);
            engine.setLongStatementHandler({});
            engine.setStatementClock({});
            engine.setReadLockWaitMilliseconds(savedWait);
            // After a commit there is no transaction left, and SQLite reports an error for a
            // ROLLBACK then. The round therefore uses tryOut here and not sql.
            other.tryOut(QStringLiteral("ROLLBACK"));

            EXPECT_GE(asked, 1) << "the edit waited";
            if (end == LockEnd::UserCancels) {
                // Once cancelled, nothing of the edit waits again (its
                // rollback included).
                EXPECT_EQ(asked, 1);
            }
            QStringList errorBoxes;
            int writingMessages = 0;
            // Two things are sorted out of the boxes: error boxes, known by their Abort, Retry and
            // Ignore buttons, and the message about the other program. Questions that belong to
            // the edit itself are passed over.
            for (const auto& box : messages.boxes()) {
                if (box.buttons == ui::Buttons::AbortRetryIgnore)
                    errorBoxes << box.text;
                if (box.text == writing)
                    ++writingMessages;
            }
            EXPECT_EQ(errorBoxes.join(u'\n').toStdString(), "");
            // The plain message belongs to the lock that stays, and it comes once, even for an
            // edit that writes in several steps.
            EXPECT_EQ(writingMessages, end == LockEnd::LockStays ? 1 : 0);
            EXPECT_EQ(context.ws().transactionDepth(), 0);
            if (end == LockEnd::OtherCommits) {
                EXPECT_EQ(dump(QString::fromUtf8(edit.written)).join(u'\n').toStdString(), edit.writtenRows);
                // What follows describes an edit that wrote nothing, so the round that did write
                // stops here.
                continue;
            }
            EXPECT_EQ(snapshot(), before);
            EXPECT_TRUE(windows.calls.isEmpty()) << windows.calls.join(u'\n').toStdString();
            if (edit.typed) {
                // Asked again, the typed name in the box.
                const auto& askedFor = messages.inputBoxes();
                // If there was no second question the comparison gets an empty text and fails,
                // instead of taking the first question for the repeated one.
                EXPECT_EQ(askedFor.size() > 1 ? askedFor.last().defaultText : QString(), QString::fromUtf8(edit.typed));
            }
            if (edit.lockWhileTyping) {
                EXPECT_EQ(editor.keptTexts, 1);
            }
        }
    }
}

// The name of the parameter becomes part of the test's name, where googletest allows no blanks,
// hence AboutToWrite in one word.
INSTANTIATE_TEST_SUITE_P(OtherPrograms, EditUnderLockTest,
                         ::testing::Values(OtherProgram{"Writing", "BEGIN EXCLUSIVE"}, OtherProgram{"AboutToWrite", "BEGIN IMMEDIATE"}),
                         [](const ::testing::TestParamInfo<OtherProgram>& param) { return std::string(param.param.what); });

TEST_F(TreeFixture, RenameRefusesTheRootAndAnEmptyName)
{
    const QStringList before = snapshot();
    StaticEditor editor;
    RecordingIssuer issuer;
    // No input is queued for the two commands on the root: they refuse before they ask for
    // anything. The description command uses the same message as the rename.
    runRenameCommand(context, {2, false, false, QStringLiteral("B0"), QStringLiteral("Themen"), true, false}, editor, &windows, &issuer);
    runDescriptionCommand(context, {2, false, false, QStringLiteral("B0"), QStringLiteral("Themen"), true, false}, editor, &windows, &issuer);
    // An empty name is an answer, but not a usable one, so it ends with "nicht umbenannt!" and the
    // description is not asked for.
    messages.queueInput(QString());
    runRenameCommand(context, {2, false, false, QStringLiteral("B1"), QStringLiteral("Politik"), true, false}, editor, &windows, &issuer);
    EXPECT_EQ(snapshot(), before);
    QStringList texts;
    for (const auto& box : messages.boxes())
        texts << box.text;
    EXPECT_EQ(texts, lines({"Oberster Eintrag kann nicht umbenannt werden", "Oberster Eintrag kann nicht umbenannt werden",
                                  "nicht umbenannt!"}));
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_TRUE(issuer.calls.isEmpty());
}

// --- deleting ------------------------------------------------------------------

TEST_F(TreeFixture, DeletingASubtreeRemovesEveryRowAndAssignmentBelowIt)
{
    messages.queueAnswer(ui::vbOK);
    runDeleteCommand(context, {2, false, false, QStringLiteral("B1"), QStringLiteral("Politik"), true, false}, politics(), {}, &windows);
    // Category 5 is all that is left, with its one assignment; B4, two levels down, went along
    // with the rest.
    EXPECT_EQ(dump(QStringLiteral("SELECT id FROM tkey_Topic")), lines({"5"}));
    EXPECT_EQ(dump(QStringLiteral("SELECT fid FROM trel_VariableTopic")), lines({"5"}));
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Möchten Sie löschen:\r\n 'Politik'\r\n(Achtung! Alle Unterkategorien und "
                                                       "Variablenzuordnungen werden mitgelöscht!)"));
    EXPECT_EQ(messages.boxes()[0].title, QStringLiteral("Löschen"));
    // The node is taken out of the trees first, then the variable lists of that type are told to
    // read again.
    EXPECT_EQ(windows.calls, lines({"remove 2 B1", "lists 2"}));
}

TEST_F(TreeFixture, AFailureWhileDeletingASubtreeRollsTheWholeDeleteBack)
{
    const QStringList before = snapshot();
    failAt(context, QStringLiteral("B3"));
    messages.queueAnswer(ui::vbAbort);
    // Called directly, the deleter asks for no confirmation, so the queued Abort answers the error
    // box.
    EXPECT_EQ(EntryDeleter(context, &windows).deleteSubtree(politics(), 2), EditOutcome::RolledBack);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_EQ(context.ws().transactionDepth(), 0);
}

TEST_F(TreeFixture, DeletingAStudyDeletesItsVariablesButNotItsAssignments)
{
    // Four variables are in the codebook and two belong to S1, so two remain.
    EXPECT_EQ(EntryDeleter(context, &windows).deleteSubtree({QStringLiteral("AS1"), QStringLiteral("Welle 1"), {}}, 1),
              EditOutcome::Committed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Study WHERE id_StudyNo = 'S1'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = 'S1'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Variable")).toInt(), 2);
    // The assignments of S1 in categories 1, 2 and 5 stay, although the study they name is gone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic WHERE fi_StudyNo = 'S1'")).toInt(), 3);
}

TEST_F(TreeFixture, DeleteRefusals)
{
    const QStringList before = snapshot();
    // The first two calls are refused by a message alone. The third gets as far as the
    // confirmation, which is why the queued Cancel comes just before it.
    runDeleteCommand(context, {1, true, false, QStringLiteral("AS1"), QStringLiteral("Welle 1"), true, false}, {}, {}, &windows);
    runDeleteCommand(context, {2, false, false, QStringLiteral("B0"), QStringLiteral("Themen"), true, false}, {}, {}, &windows);
    messages.queueAnswer(ui::vbCancel);
    runDeleteCommand(context, {2, false, false, QStringLiteral("B1"), QStringLiteral("Politik"), true, false}, politics(), {}, &windows);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(messages.boxes().size(), 3);
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Studien und deren Variablen können nicht gelöscht werden"));
    EXPECT_EQ(messages.boxes()[1].text, QStringLiteral("Oberster Eintrag kann nicht gelöscht werden"));
    EXPECT_TRUE(windows.calls.isEmpty());
}

// In B1, B2, B3 the selection goes to B3 after deleting B2, and back to B2 after deleting the last
// one. An only child hands it to the parent B0. The sibling list still contains the deleted key,
// whose place decides.
TEST(DeleteSelection, NextSiblingElsePreviousElseParent)
{
    const auto pick = [](std::initializer_list<const char*> siblings, const char* deleted) {
        std::vector<QString> keys;
        for (const char* k : siblings)
            keys.push_back(QString::fromLatin1(k));
        return nodeToSelectAfterDelete(keys, QString::fromLatin1(deleted), QStringLiteral("B0"));
    };
    EXPECT_EQ(pick({"B1", "B2", "B3"}, "B2"), QStringLiteral("B3"));
    EXPECT_EQ(pick({"B1", "B2", "B3"}, "B3"), QStringLiteral("B2"));
    EXPECT_EQ(pick({"B1"}, "B1"), QStringLiteral("B0"));
}

TEST_F(TreeFixture, DeletingVariablesMatchesTheStudyNumberExactlyNotAsAPattern)
{
    EntryDeleter deleter(context, &windows);
    // The second item would match both studies if S* were read as a pattern; as an exact number it
    // matches none and gives the message. The third is not selected and is passed over, so S2
    // stays and the count is 1.
    const int deleted = deleter.deleteVariables(QStringLiteral("B4"), {{QStringLiteral("v1"), QStringLiteral("S_2"), true},
                                                                         {QStringLiteral("v1"), QStringLiteral("S*"), true},
                                                                         {QStringLiteral("v1"), QStringLiteral("S2"), false}});
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(dump(QStringLiteral("SELECT fi_StudyNo FROM trel_VariableTopic WHERE fid = 4")), lines({"S2"}));
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Variable nicht gefunden!"));
    EXPECT_EQ(windows.calls, lines({"lists 2"}));
    // The same call with a study key deletes the variable itself from tkey_Variable, whereas a
    // category key removes just the assignment.
    EXPECT_EQ(deleter.deleteVariables(QStringLiteral("AS1"), {{QStringLiteral("v2"), QStringLiteral("S1"), true}}), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = 'S1'")).toInt(), 1);
}

// --- variable assignments --------------------------------------------------------

TEST_F(TreeFixture, CopyingAnAssignmentTakesItsQuestionNumberAndPrintFlag)
{
    // The second item is not selected and does not exist either; it is passed over without a
    // message, and the result counts the first alone.
    VariableTransfer transfer{QStringLiteral("B1"), false, QStringLiteral("C1"), DragMode::Copy,
                              {{QStringLiteral("v1"), QStringLiteral("S1"), true}, {QStringLiteral("x"), QStringLiteral("S1"), false}}, true};
    EXPECT_EQ(transferVariables(context, transfer, &windows), 1);
    EXPECT_EQ(dump(QStringLiteral("SELECT * FROM trel_VariableInstrument")), lines({"1|S1|v1|Q1|-1"}));
    EXPECT_EQ(dump(QStringLiteral("SELECT * FROM trel_VariableTopic WHERE fid = 1")), lines({"1|S1|v1|Q1|-1"}));
    // Unselected items count for the bar as well: two items plus one make the maximum 3.
    EXPECT_EQ(progress.max, 3.0f); // one more than the items on a drop on a list
    EXPECT_EQ(progress.highest, 2.0f);
    EXPECT_TRUE(progress.statuses.contains(QStringLiteral("Variable 'v1' aus Studie 'S1' kopieren...")));
    // Both the type of the source and that of the target have their lists read again.
    EXPECT_EQ(windows.calls, lines({"lists 2", "lists 3"}));
}

TEST_F(TreeFixture, ADuplicateIsSkippedAndAMoveStillRemovesTheSource)
{
    // Category 2 has v1 of S2 already, so that item is the duplicate, while v1 of S_2 is new
    // there.
    VariableTransfer transfer{QStringLiteral("B4"), false, QStringLiteral("B2"), DragMode::Move,
                              {{QStringLiteral("v1"), QStringLiteral("S2"), true}, {QStringLiteral("v1"), QStringLiteral("S_2"), true}}, false};
    messages.queueAnswer(ui::vbYes);
    EXPECT_EQ(transferVariables(context, transfer, &windows), 1);
    // Nothing is left in category 4: the duplicate's source went too, though it was not added. The
    // row already in category 2 keeps its NULL and does not take over Q8. The result of 1 counts
    // the added item alone.
    EXPECT_EQ(dump(QStringLiteral("SELECT fid, fi_StudyNo, dt_QuestionNo FROM trel_VariableTopic WHERE fid IN (2, 4) ORDER BY fid, "
                                  "fi_StudyNo, fi_VariableNo")),
              lines({"2|S1|Q2", "2|S2|NULL", "2|S_2|Q9"}));
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Variable v1 aus Studie S2 ist bereits in Kategorie vorhanden und wird "
                                                       "übersprungen!\r\nMöchten Sie für jede weitere doppelte Variable diese Meldung "
                                                       "bekommen?"));
}

TEST_F(TreeFixture, NoToTheDuplicateQuestionSilencesItForTheRestOfTheDrop)
{
    // One drop object serves the three calls because it holds the flag that the No clears and the
    // count of added items.
    AssignmentDrop drop(context);
    messages.queueAnswer(ui::vbNo);
    drop.addStudyVariable({QStringLiteral("v1"), QStringLiteral("S1"), true}, QStringLiteral("AS1"), QStringLiteral("B1"));
    drop.addStudyVariable({QStringLiteral("v1"), QStringLiteral("S1"), true}, QStringLiteral("AS1"), QStringLiteral("B5"));
    EXPECT_FALSE(drop.showDuplicateMessage());
    EXPECT_EQ(messages.boxes().size(), 1);
    // Silence covers the message and not the work: v2 is new in category 5 and is still written.
    // It is the one added item of three.
    drop.addStudyVariable({QStringLiteral("v2"), QStringLiteral("S1"), true}, QStringLiteral("AS1"), QStringLiteral("B5"));
    EXPECT_EQ(dump(QStringLiteral("SELECT * FROM trel_VariableTopic WHERE fid = 5 ORDER BY fi_VariableNo")),
              lines({"5|S1|v1|NULL|0", "5|S1|v2|NULL|0"}));
    EXPECT_EQ(drop.added(), 1);
}

namespace {

// The commits of a database kept with a rollback journal: SQLite counts each
// in the file's header.
quint32 commitsOf(const QString& file)
{
    // SQLite keeps its file change counter in the four bytes at offset 24 of the header, high byte
    // first. Reading the file directly sees what has really reached the disk.
    const QByteArray counter = vty::test::readFile(file).mid(24, 4);
    return qFromBigEndian<quint32>(counter.constData());
}

// `count` variables more of study S1 (m01, m02, ...), as the selected items
// of the study's list.
std::vector<VariableItem> moreVariables(dao::Database& db, int count)
{
    // The width of 2 with a leading zero makes the names sort in the order they were made, so the
    // queries ordered by name list them as they were dropped.
    std::vector<VariableItem> items;
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("INSERT INTO tkey_Variable (fi_StudyNo, id_VarName) VALUES ('S1', ?)"), {name});
        items.push_back({name, QStringLiteral("S1"), true});
    }
    return items;
}

// A message service that, as each box shows, reads which assignments of
// category 1 another connection to the file sees, and answers from a queue.
class WhatOthersSee final : public ui::MessageService {
public:
    explicit WhatOthersSee(QString file) : m_file(std::move(file)) {}
    ui::MsgBoxResult showMessage(const ui::MessageBoxRequest& request) override
    {
        // A connection of its own sees committed rows and nothing of a transaction still open, so
        // what it reads is what another program would find at that moment.
        auto other = dao::DBEngine::instance().openDatabase(m_file, false, true);
        QStringList rows;
        for (auto rs = other->openRecordset(QStringLiteral("SELECT fi_VariableNo FROM trel_VariableTopic WHERE fid = 1 ORDER BY 1"),
                                            dao::dbOpenForwardOnly);
             !rs->eof(); rs->moveNext())
            rows << rs->value(0).toString();
        other->close();
        seen << rows.join(QLatin1Char(' '));
        // With no answer queued, the box's own default is returned.
        return m_answers.isEmpty() ? request.defaultAnswer() : m_answers.takeFirst();
    }
    std::optional<QString> askText(const ui::InputBoxRequest&) override { return std::nullopt; }
    QStringList seen;
    QList<ui::MsgBoxResult> m_answers;

private:
    QString m_file;
};

} // namespace

// A drop of many variables is one commit (and in write-ahead-log mode one
// checkpoint): each item a step of its own inside one transaction.
TEST_F(TreeFixture, ADropOfManyVariablesIsOneCommit)
{
    const std::vector<VariableItem> items = moreVariables(*db, 30);
    // The counter is read after the thirty inserts, which have commits of their own. The
    // difference below then belongs to the drop alone.
    const quint32 before = commitsOf(db->name());
    VariableTransfer transfer{QStringLiteral("AS1"), true, QStringLiteral("B3"), DragMode::Copy, items, false};
    EXPECT_EQ(transferVariables(context, transfer, &windows), 30);
    EXPECT_EQ(commitsOf(db->name()) - before, 1u);
    // The asterisk is the wildcard of Jet's LIKE; the name's first letter keeps out variables that
    // the fixture brought along.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM trel_VariableTopic WHERE fid = 3 AND fi_VariableNo LIKE 'm*'")).toInt(), 30);
}

// An item given up in the error box (Abort) is that item alone: the items
// before it stay written, as each stood by itself, and the drop goes on with
// the next. The box asks only after what the drop did is committed, so that
// Abort, which rolls back every open level, takes nothing of it, and no
// other program waits for the file meanwhile.
TEST_F(TreeFixture, AnItemGivenUpInTheErrorBoxLeavesTheItemsBeforeAndAfterItWritten)
{
    const std::vector<VariableItem> items = moreVariables(*db, 5);
    WhatOthersSee boxes(db->name());
    const ui::ScopedMessageService scoped(boxes);
    boxes.m_answers << ui::vbAbort;
    // The hook fails at m03 each time, so the item can only be given up. m01 and m02 come before
    // it, m04 and m05 after it.
    context.stepHook = [](const QString& variable) {
        if (variable == QLatin1String("m03"))
            throw ui::RuntimeError(5);
    };
    VariableTransfer transfer{QStringLiteral("AS1"), true, QStringLiteral("B1"), DragMode::Copy, items, false};
    EXPECT_EQ(transferVariables(context, transfer, &windows), 4);
    // v1 was in category 1 from the start. m01 and m02 beside it show that the first two items
    // were committed before the box appeared.
    EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("m01 m02 v1")});
    EXPECT_EQ(dump(QStringLiteral("SELECT fi_VariableNo FROM trel_VariableTopic WHERE fid = 1 ORDER BY 1")),
              lines({"m01", "m02", "m04", "m05", "v1"}));
}

// While the drop asks the user (a duplicate), what it did before is in the
// file: another program reads it, and none waits for the drop's lock.
TEST_F(TreeFixture, WhileADropAsksTheItemsBeforeAreCommitted)
{
    std::vector<VariableItem> items = moreVariables(*db, 3);
    // Placed third, the duplicate has m01 and m02 before it and m03 behind it, so the drop must
    // both commit before the question and go on after it.
    items.insert(items.begin() + 2, VariableItem{QStringLiteral("v1"), QStringLiteral("S1"), true}); // in category 1 already
    WhatOthersSee boxes(db->name());
    const ui::ScopedMessageService scoped(boxes);
    boxes.m_answers << ui::vbYes;
    VariableTransfer transfer{QStringLiteral("AS1"), true, QStringLiteral("B1"), DragMode::Copy, items, false};
    // Three of the four items are added; the duplicate does not count.
    EXPECT_EQ(transferVariables(context, transfer, &windows), 3);
    EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("m01 m02 v1")});
    EXPECT_EQ(dump(QStringLiteral("SELECT fi_VariableNo FROM trel_VariableTopic WHERE fid = 1 ORDER BY 1")),
              lines({"m01", "m02", "m03", "v1"}));
}

TEST_F(TreeFixture, ADuplicateFromAStudyListIsReportedInOneLanguage)
{
    // The message of a study list's duplicate is the one of a category's, in
    // the UI language as a whole.
    context.language = ui::Language::English;
    // Yes means that the message should come again for later duplicates.
    messages.queueAnswer(ui::vbYes);
    AssignmentDrop(context).addStudyVariable({QStringLiteral("v1"), QStringLiteral("S1"), true}, QStringLiteral("AS1"),
                                             QStringLiteral("B5"));
    ASSERT_EQ(messages.boxes().size(), 1);
    // The two blanks before S1 belong to the English text and are part of the comparison.
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Variable v1 from study  S1 is already in Category and is skipped!\r\n"
                                                       "Do you want to get this message for each duplicate variable?"));
}

TEST_F(TreeFixture, VariablesFromAStudyListAreCopiedEvenOnTheRightButton)
{
    // A move is asked for, but the source is the list of a study, where the variable itself lives.
    // Moving would take it out of its study, so it is copied.
    VariableTransfer transfer{QStringLiteral("AS_2"), true, QStringLiteral("B3"), DragMode::Move,
                              {{QStringLiteral("v1"), QStringLiteral("S_2"), true}}, false};
    EXPECT_EQ(transferVariables(context, transfer, &windows), 1);
    // A study list has no question number or print flag to take along, so the new assignment
    // starts with NULL and 0.
    EXPECT_EQ(dump(QStringLiteral("SELECT * FROM trel_VariableTopic WHERE fid = 3")), lines({"3|S_2|v1|NULL|0"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = 'S_2'")).toInt(), 1);
    EXPECT_EQ(windows.calls, lines({"lists 1", "lists 2"}));
}

TEST_F(TreeFixture, AMissingSourceAssignmentIsReportedAndNothingChanges)
{
    const QStringList before = snapshot();
    // v9 is in no category. A move that cannot find its source must not write to the target
    // either, which the unchanged snapshot shows.
    AssignmentDrop(context).copyMoveVariable({QStringLiteral("v9"), QStringLiteral("S1"), true}, QStringLiteral("B1"),
                                             QStringLiteral("B5"), DragMode::Move);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Variable v9 nicht gefunden!"));
}

// --- ordering ------------------------------------------------------------------

TEST_F(TreeFixture, ReorderingWritesZeroToNMinusOneInListOrder)
{
    // Reordering numbers from 0, while the entries that the tests above add count from 1. What
    // matters to the tree is the order of the numbers, not where they begin.
    EXPECT_EQ(applyTreeOrder(context, 2, {{QStringLiteral("Gesundheit"), QStringLiteral("5")}, {QStringLiteral("Politik"), QStringLiteral("1")}},
                             &windows),
              EditOutcome::Committed);
    EXPECT_EQ(dump(QStringLiteral("SELECT id, [order] FROM tkey_Topic WHERE fid = 0 ORDER BY [order]")), lines({"5|0", "1|1"}));
    // For studies the id is the study number, a text, where the call above passes a category
    // number.
    EXPECT_EQ(applyTreeOrder(context, 1, {{QStringLiteral("Welle 2"), QStringLiteral("S2")}, {QStringLiteral("Welle 1"), QStringLiteral("S1")}},
                             &windows),
              EditOutcome::Committed);
    EXPECT_EQ(dump(QStringLiteral("SELECT id_StudyNo, [order] FROM tkey_Study WHERE fid = 'G1' ORDER BY [order]")),
              lines({"S2|0", "S1|1"}));
    EXPECT_EQ(windows.calls, lines({"trees 2", "trees 1"}));
}

TEST_F(TreeFixture, AMissingSiblingRollsTheReorderingBackAndTheTreesAreStillFilledAgain)
{
    const QStringList before = snapshot();
    // Entry 77 does not exist and stands second, so the first entry may have its new position
    // already when the failure comes.
    EXPECT_EQ(applyTreeOrder(context, 2, {{QStringLiteral("Vertrauen"), QStringLiteral("3")}, {QStringLiteral("Weg"), QStringLiteral("77")},
                                          {QStringLiteral("Wahlen"), QStringLiteral("2")}},
                             &windows),
              EditOutcome::RolledBack);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Weg nicht gefunden"));
    // Unlike the other edits, a failed reordering still has the trees filled again, so that they
    // show the order that is stored.
    EXPECT_EQ(windows.calls, lines({"trees 2"}));
}

TEST_F(TreeFixture, ThePositionDialogListsTheSiblingsAndOkWritesTheirNewOrder)
{
    const std::vector<SiblingNode> siblings{{QStringLiteral("AS1"), QStringLiteral("Welle 1")}, {QStringLiteral("AS2"), QStringLiteral("Welle 2")}};
    EXPECT_EQ(siblingPositionList(1, siblings, QStringLiteral("A0")).size(), 0); // the root has no siblings to order
    PositionList list = siblingPositionList(1, siblings, QStringLiteral("AS2"));
    // Both studies are listed, and the selection starts at index 1, the node that was given.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.selected(), 1);
    // The tag carries the tree type, because applyPositionList gets nothing but the list and has
    // to find the table from it.
    EXPECT_EQ(list.tag, QStringLiteral("1"));
    // Welle 2 moves to the top and takes the selection with it, and applying the list writes S2 as
    // 0 and S1 as 1.
    list.moveUp();
    EXPECT_EQ(applyPositionList(context, list, &windows), EditOutcome::Committed);
    EXPECT_EQ(dump(QStringLiteral("SELECT id_StudyNo, [order] FROM tkey_Study WHERE fid = 'G1' ORDER BY [order]")), lines({"S2|0", "S1|1"}));
    PositionList topics = siblingPositionList(2, {{QStringLiteral("B2"), QStringLiteral("Wahlen")}, {QStringLiteral("B3"), QStringLiteral("Vertrauen")}},
                                              QStringLiteral("B2"));
    EXPECT_EQ(topics.entries()[1].data, 3); // the category id as ItemData
}

// --- input checks ----------------------------------------------------------------

TEST(StudyNumber, IsTrimmedAndLimitedToLettersDigitsDashUnderscoreAndDot)
{
    // An empty result means the number cannot be used, whether it was blank or refused. Letters
    // beyond ASCII such as Ü pass. A dot is allowed within a number, as in 1.0, but a number made
    // of dots alone is refused.
    const std::vector<std::pair<const char*, const char*>> cases{
        {" S2014 ", "S2014"}, {"ZA-1_2.v", "ZA-1_2.v"}, {"Ü1", "Ü1"}, {"", ""}, {"   ", ""}, {"a b", ""},
        {"x'y", ""},          {"S*", ""},               {"S%", ""},   {"../x", ""},
        {"..", ""},           {".", ""},                {" ... ", ""}, {"1.0", "1.0"}};
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(codebookdb::cleanStudyNumber(QString::fromUtf8(typed)), QString::fromUtf8(expected)) << typed;
    // The limit is 50 characters, and 51 are refused as a whole rather than cut.
    EXPECT_EQ(codebookdb::cleanStudyNumber(QString(51, QLatin1Char('a'))), QString());
}

TEST(EntryKeys, IdsAreParsedBeforeTheyAreBound)
{
    // The letter gives the tree type, A for 1 and B for 2, and the rest is the id as text. A
    // letter without an id and an unknown letter give no key.
    EXPECT_EQ(EntryKey::parse(QStringLiteral("B12"))->treeType, 2);
    EXPECT_EQ(EntryKey::parse(QStringLiteral("B12"))->id, QStringLiteral("12"));
    EXPECT_FALSE(EntryKey::parse(QStringLiteral("B")));
    EXPECT_FALSE(EntryKey::parse(QStringLiteral("Z1")));
    EXPECT_EQ(categoryId(QStringLiteral("42")), 42);
    // The whole text must be a number. Taking the leading 1 and dropping the rest would edit a
    // category that nobody named.
    EXPECT_THROW(categoryId(QStringLiteral("1 OR 1=1")), ui::RuntimeError);
    services::CViewTable table;
    table.append({QStringLiteral("S"), QStringLiteral("Study"), QStringLiteral("1"), QStringLiteral("S")});
    // Table names cannot be bound as values and go into the SQL text, so the suffix is checked
    // before a name is built from it.
    table.append({QStringLiteral("T"), QStringLiteral("Topic; DROP TABLE x"), QStringLiteral("2"), QStringLiteral("T")});
    EditContext context;
    context.views = &table;
    EXPECT_EQ(context.entryTable(1), QStringLiteral("[tkey_Study]"));
    EXPECT_THROW(context.entryTable(2), dao::DaoError);
    EXPECT_THROW(context.assignmentTable(2), dao::DaoError);
    // A type number without a row in the view table is a RuntimeError, a suffix that makes no
    // table name a DaoError.
    EXPECT_THROW(context.entryTable(4), ui::RuntimeError);
}

// The cases ending in a line break matter because a pattern closed with $ can accept one trailing
// newline. Letters outside ASCII are refused here, although study numbers may contain them.
TEST(TableSuffix, OneRuleForTheReaderTheEditsAndTheViewTable)
{
    // Each suffix is either accepted everywhere or refused everywhere.
    const std::vector<std::pair<const char*, bool>> cases{
        {"Topic", true}, {"Topic_2", true}, {"2", true},        {"Topic\n", false}, {"Topic\r\n", false},
        {"Thema\xC3\xA4", false}, {"", false},   {"a b", false}, {"a]b", false},      {"x\n;DROP", false}};
    for (const auto& [suffix, plain] : cases) {
        const QString text = QString::fromUtf8(suffix);
        EXPECT_EQ(services::isPlainTableSuffix(text), plain) << suffix;
        EXPECT_EQ(quotedTableName(QStringLiteral("tkey_"), text).has_value(), plain) << suffix;
        services::CViewTable table;
        table.append({QStringLiteral("S"), QStringLiteral("Study"), QStringLiteral("1"), QStringLiteral("S")});
        table.append({QStringLiteral("T"), text, QStringLiteral("2"), QStringLiteral("T")});
        EditContext context;
        context.views = &table;
        // Turns the refusal into a bool for the comparison. It catches the error of a bad suffix
        // alone, so a different exception still fails the test.
        const auto accepted = [](const std::function<QString()>& name) {
            try {
                name();
                return true;
            } catch (const dao::DaoError&) {
                return false;
            }
        };
        EXPECT_EQ(accepted([&] { return context.entryTable(2); }), plain) << suffix;
        EXPECT_EQ(accepted([&] { return context.assignmentTable(2); }), plain) << suffix;
    }
}
