// Recordsets: navigation, the edit cycle, finds, and the workspace's nested
// transactions.
#include "fixture.h"

#include <gtest/gtest.h>

using namespace vty::dao;
using fixture::errorOf;

namespace {

// Runs recordsets and workspace transactions against a codebook database that the fixture supplies
// for the test, and compares values, positions, row counts and error numbers. Tests reach the
// database through `db` and the engine's workspace through `ws`; the expected rows come from the
// codebook's content, so changing that content shifts the numbers here. The navigation cases run
// once per recordset type, the others once. The workspace belongs to the engine singleton and
// outlives a test, so its transaction depth must be back at zero before the next one starts.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The suite and test names together name the codebook, so that tests do not share one, as
        // in RecordsetTest_SortedCopyAndRequery. Parameterised tests have slashes in both parts
        // (Types/Navigation_EmptyRecordset/Dynaset), so the name can contain path separators.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        db = fixture::codebook(QString::fromLatin1(info->test_suite_name()) + QLatin1Char('_') + QString::fromLatin1(info->name()));
    }
    void TearDown() override
    {
        // A failed ASSERT or an exception can leave a test with levels still open. One rollback
        // ends one level only, hence the loop.
        while (DBEngine::instance().workspace().transactionDepth() > 0)
            DBEngine::instance().workspace().rollback();
    }
    // Held until the fixture object is destroyed, which comes after TearDown, so the rollbacks
    // there run while the database still exists.
    std::shared_ptr<Database> db;
    Workspace& ws = DBEngine::instance().workspace();
};

} // namespace

// ------------------------------------------------------------------ navigation

class Navigation : public RecordsetTest, public ::testing::WithParamInterface<RecordsetType> {};

TEST_P(Navigation, EmptyRecordset)
{
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tsys_Comparison"), GetParam());
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->recordCount(), 0);
    // With no rows even moveFirst and moveLast raise; they are not silent no-ops.
    EXPECT_EQ(errorOf([&] { rs->moveLast(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->moveFirst(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->value(0); }), err::NoCurrentRecord);
    // Only the dynaset is asked. A snapshot is read-only, so there the refusal of an edit has
    // another reason than the missing row.
    if (GetParam() == dbOpenDynaset) {
        EXPECT_EQ(errorOf([&] { rs->edit(); }), err::NoCurrentRecord);
    }
}

TEST_P(Navigation, ThreeRows)
{
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tkey_Study ORDER BY id_StudyNo"), GetParam());
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_FALSE(rs->bof());
    // The field is called id_StudyNo in the query; names are found whatever their case.
    EXPECT_EQ(rs->value(QStringLiteral("ID_STUDYNO")).toString(), QStringLiteral("QK1919"));
    rs->moveNext();
    rs->moveNext();
    // From position 0 the three moves lead to 1, 2 and past the end. Stepping off the last row is
    // allowed; only a further move from there raises.
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);
    rs->moveLast();
    // Positions count from zero, so the last of three rows is 2. moveLast also works from past the
    // end.
    EXPECT_EQ(rs->absolutePosition(), 2);
    rs->moveFirst();
    // One step before the first row sets bof alone; eof stays false because there are rows.
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_FALSE(rs->eof());
    EXPECT_EQ(errorOf([&] { rs->movePrevious(); }), err::NoCurrentRecord);
    // The move is relative and starts before the first row, at -1: two steps lead to position 1,
    // QK2000. Counted from row 0 it would have been the third row.
    rs->move(2);
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("QK2000"));
    // A move that overshoots stops past the end without an error.
    rs->move(5);
    EXPECT_TRUE(rs->eof());
}

TEST_P(Navigation, FieldsByNameAndIndex)
{
    // The bound value is lower case and the key is not, so reading a row below also shows that the
    // comparison ignores case.
    auto rs = db->openRecordset(QStringLiteral("SELECT [order], id_StudyNo AS Nr FROM tkey_Study WHERE id_StudyNo = ?"), {QStringLiteral("qk2000")}, GetParam());
    ASSERT_EQ(rs->fields().count(), 2);
    // The brackets that quote the reserved word are not part of the field's name, and an alias
    // replaces the column's own name.
    EXPECT_EQ(rs->field(0).name(), QStringLiteral("order"));
    EXPECT_EQ(rs->field(1).name(), QStringLiteral("Nr"));
    EXPECT_EQ(rs->value(QStringLiteral("Order")).toInt(), 1);
    EXPECT_EQ(errorOf([&] { rs->field(QStringLiteral("ST")); }), err::ItemNotFound);
    // Two fields have the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(errorOf([&] { rs->field(2); }), err::ItemNotFound);
}

TEST_P(Navigation, FindOnDynasetsAndSnapshots)
{
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tkey_Variable ORDER BY fi_StudyNo, dt_Position"), GetParam());
    // Starting on the last row shows that findFirst searches from the top and not from the current
    // row.
    rs->moveLast();
    EXPECT_TRUE(rs->findFirst(QStringLiteral("[fi_StudyNo] = 'qk1919'")));
    EXPECT_EQ(rs->value(QStringLiteral("id_VarName")).toString(), QStringLiteral("V5"));
    EXPECT_FALSE(rs->noMatch());
    EXPECT_TRUE(rs->findNext(QStringLiteral("fi_StudyNo='QK1919'")));
    EXPECT_EQ(rs->value(QStringLiteral("id_VarName")).toString(), QStringLiteral("W"));
    // findNext looks only behind the current row, and W is the last row of this study.
    EXPECT_FALSE(rs->findNext(QStringLiteral("fi_StudyNo='QK1919'")));
    EXPECT_TRUE(rs->noMatch());
    EXPECT_EQ(rs->value(QStringLiteral("id_VarName")).toString(), QStringLiteral("W")); // a miss stays put
    EXPECT_TRUE(rs->findLast(QStringLiteral("fi_StudyNo like 'QK*'")));
    EXPECT_EQ(rs->value(QStringLiteral("id_VarName")).toString(), QStringLiteral("V1"));
    // `#` stands for one digit, so the pattern fits QK1919. Searching backwards from V1 meets W
    // before V5.
    EXPECT_TRUE(rs->findPrevious(QStringLiteral("fi_StudyNo like 'QK19#9'")));
    EXPECT_EQ(rs->value(QStringLiteral("id_VarName")).toString(), QStringLiteral("W"));
    // `[p-r]` is a range of letters, matched without regard to case: the Q of QK1919 falls into
    // it.
    EXPECT_TRUE(rs->findFirst(QStringLiteral("id_VarName = 'v5' AND fi_StudyNo like '[p-r]K1919'")));
    EXPECT_TRUE(rs->findFirst(QStringLiteral("dt_VarGroup = 1")));
    EXPECT_TRUE(rs->findFirst(QStringLiteral("dt_Position like '2'")));
    EXPECT_EQ(rs->value(QStringLiteral("id_VarName")).toString(), QStringLiteral("W"));
}

// The returned text becomes the end of each test's name, as in EmptyRecordset/Dynaset, and through
// SetUp part of the codebook's name. It must therefore differ for each type.
INSTANTIATE_TEST_SUITE_P(Types, Navigation, ::testing::Values(dbOpenDynaset, dbOpenSnapshot),
                         [](const ::testing::TestParamInfo<RecordsetType>& p) { return p.param == dbOpenDynaset ? "Dynaset" : "Snapshot"; });

// ------------------------------------------------------------------------ find

TEST_F(RecordsetTest, FindTypedCriteriaAndValueLabels)
{
    db->execute(QStringLiteral("INSERT INTO tsys_Comparison(dt_CompName, dt_order) VALUES(?, 1)"), {QStringLiteral("O'Brien")});
    auto comparisons = db->openRecordset(QStringLiteral("tsys_Comparison"));
    // A typed condition carries its value as it is, so the apostrophe needs no quoting, unlike in
    // the criteria text further down.
    EXPECT_TRUE(comparisons->findFirst(Criteria{{QStringLiteral("dt_CompName"), FindCondition::Op::Equal, QStringLiteral("o'brien")}}));

    auto labels = db->openRecordset(QStringLiteral("SELECT * FROM tkey_Value ORDER BY dt_Value"), dbOpenSnapshot);
    labels->moveLast();
    EXPECT_TRUE(labels->findFirst(QStringLiteral("dt_Value like ''")));
    EXPECT_EQ(labels->value(QStringLiteral("dt_Label")).toString(), QStringLiteral("missing"));
    EXPECT_TRUE(labels->findFirst(QStringLiteral("dt_Value = 1.5 AND fi_Varname = 'v5'")));
    EXPECT_EQ(labels->value(QStringLiteral("dt_Label")).toString(), QStringLiteral("eins komma fünf"));
    // The lowest double is passed as a number. Its 15-digit text, -1.79769313486232E+308, is
    // rounded beyond the range of a double and would not lead back to the same value.
    EXPECT_TRUE(labels->findFirst(Criteria{{QStringLiteral("dt_Value"), FindCondition::Op::Equal, -1.7976931348623157E308}}));
    EXPECT_EQ(labels->value(QStringLiteral("dt_Label")).toString(), QStringLiteral("sysmis"));
    // Bad criteria raise and are not reported as a miss: a number compared with a text field, an
    // unknown field and unreadable syntax each have their own error.
    EXPECT_EQ(errorOf([&] { labels->findFirst(QStringLiteral("dt_Label = 5")); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([&] { labels->findFirst(QStringLiteral("dt_Nothing = 5")); }), err::UnknownName);
    // The second apostrophe ends the literal after the O, and the rest cannot be parsed.
    EXPECT_EQ(errorOf([&] { labels->findFirst(QStringLiteral("dt_Label = 'O'Brien'")); }), err::CriteriaSyntax);
    EXPECT_EQ(errorOf([&] { labels->findFirst(QStringLiteral("dt_Label > 'a'")); }), err::CriteriaSyntax);
}

// ------------------------------------------------------------------ edit cycle

TEST_F(RecordsetTest, AddNewTakesDefaultsAndLastModifiedIsTheNewRow)
{
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tkey_Topic WHERE fid = 1 ORDER BY  [order];"));
    ASSERT_EQ(rs->recordCount(), 2);
    rs->moveLast();
    // The new row takes the highest order plus one, so that it also belongs at the end by the
    // query's own sorting.
    const int lastOrder = rs->value(QStringLiteral("order")).toInt();
    rs->addNew();
    rs->setValue(QStringLiteral("fid"), 1);
    rs->setValue(QStringLiteral("Order"), lastOrder + 1);
    rs->setValue(QStringLiteral("dt_Name"), QStringLiteral("Neu"));
    rs->update();
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(rs->value(QStringLiteral("dt_Name")).toString(), QStringLiteral("Parteien")); // the current row stays
    // addNew and update leave the current row where it was; the bookmark of the last modified row
    // is the way to the new one.
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 4);
    EXPECT_EQ(rs->value(QStringLiteral("dt_IsGroup")), QVariant(false)); // the table's default
    // The new row joined the open recordset behind the two it had, without a requery.
    EXPECT_EQ(rs->absolutePosition(), 2);
}

TEST_F(RecordsetTest, FailedUpdateKeepsTheBufferForRetry)
{
    auto rs = db->openRecordset(QStringLiteral("tkey_Study"));
    rs->addNew();
    // Differs from the existing QK1919 only in case, which the key treats as the same value.
    rs->setValue(QStringLiteral("id_StudyNo"), QStringLiteral("qk1919"));
    rs->setValue(QStringLiteral("dt_StudyTitle"), QStringLiteral("Kopie"));
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::DuplicateKey);
    EXPECT_TRUE(rs->editing());
    // Only the key is set again. The title found after the second update comes from the buffer
    // that the failed one left in place.
    rs->setValue(QStringLiteral("id_StudyNo"), QStringLiteral("QK3000"));
    rs->update();
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->value(QStringLiteral("dt_StudyTitle")).toString(), QStringLiteral("Kopie"));
    EXPECT_EQ(rs->recordCount(), 4);
}

TEST_F(RecordsetTest, DeleteLeavesTheRowUnusableUntilAMove)
{
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tkey_Study ORDER BY id_StudyNo"));
    rs->deleteRecord();
    // The position stays on the deleted row, which can no longer be read, while the count drops at
    // once.
    EXPECT_EQ(errorOf([&] { rs->value(0); }), err::RecordDeleted);
    EXPECT_EQ(rs->recordCount(), 2);
    rs->moveNext();
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("QK2000"));
    // Delete and move on, to the end.
    while (!rs->eof()) {
        rs->deleteRecord();
        // Moving off the deleted last row reaches the end, which stops the loop.
        rs->moveNext();
    }
    EXPECT_EQ(db->openRecordset(QStringLiteral("tkey_Study"))->recordCount(), 0);
}

TEST_F(RecordsetTest, RowDeletedElsewhereRaises3167)
{
    auto pane = db->openRecordset(QStringLiteral("SELECT * FROM tkey_Variable ORDER BY dt_Position"));
    auto other = db->openRecordset(QStringLiteral("SELECT * FROM tkey_Variable"));
    // This recordset has no ORDER BY, so its first row need not be the pane's; the row is looked
    // up by name.
    ASSERT_TRUE(other->findFirst(QStringLiteral("id_VarName = '%1'").arg(pane->value(QStringLiteral("id_VarName")).toString())));
    other->deleteRecord();
    // The pane read this row before the deletion and still stands on it. Reading raises all the
    // same: the row is not served from what was read earlier.
    EXPECT_EQ(errorOf([&] { pane->value(0); }), err::RecordDeleted);
    EXPECT_EQ(errorOf([&] { pane->edit(); }), err::RecordDeleted);
}

TEST_F(RecordsetTest, EditsAreSeenByOtherRecordsets)
{
    auto editor = db->openRecordset(QStringLiteral("select * from [tkey_Variable] where [fi_StudyNo] = ? order by dt_Position;"), {QStringLiteral("QK1919")});
    auto reader = db->openRecordset(QStringLiteral("SELECT * FROM tkey_Variable WHERE id_VarName = 'V5'"));
    ASSERT_EQ(reader->value(QStringLiteral("dt_VarLabel")).toString(), QStringLiteral("Geschlecht"));
    editor->edit();
    // An invalid QVariant writes Null, and Null is read back as an invalid QVariant.
    editor->setValue(QStringLiteral("dt_VarLabel"), QVariant());
    editor->update();
    // Editing an existing row makes the current row the last modified one, so no jump is needed as
    // after addNew.
    EXPECT_EQ(editor->lastModified(), editor->bookmark());
    // The reader neither moved nor was requeried, yet it sees the other recordset's update.
    EXPECT_FALSE(reader->value(QStringLiteral("dt_VarLabel")).isValid());
    editor->edit();
    editor->setValue(QStringLiteral("dt_VarLabel"), QStringLiteral(""));
    editor->update();
    const QVariant empty = reader->value(QStringLiteral("dt_VarLabel"));
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(empty.toString(), QString());
}

TEST_F(RecordsetTest, ReadOnlySourcesRefuseEdits)
{
    auto join = db->openRecordset(QStringLiteral("Select * from trel_VariableTopic INNER JOIN tkey_Topic ON trel_VariableTopic.fid = tkey_Topic.id"));
    EXPECT_FALSE(join->updatable());
    EXPECT_EQ(errorOf([&] { join->edit(); }), err::ReadOnly);
    auto aggregate = db->openRecordset(QStringLiteral("Select Max(dt_order) as Maximum from tsys_Comparison"));
    // An aggregate over the empty table still yields one row, whose value is Null; reading it does
    // not raise.
    EXPECT_FALSE(aggregate->value(QStringLiteral("Maximum")).isValid());
    auto snapshot = db->openRecordset(QStringLiteral("tkey_Study"), dbOpenSnapshot);
    EXPECT_EQ(errorOf([&] { snapshot->addNew(); }), err::ReadOnly);
    auto table = db->openRecordset(QStringLiteral("tkey_Study"));
    // A dynaset on a table can be written, but only between edit or addNew and update.
    EXPECT_EQ(errorOf([&] { table->setValue(0, 1); }), err::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { table->update(); }), err::UpdateWithoutEdit);
}

TEST_F(RecordsetTest, CreatedTablesKeepJetFieldRules)
{
    auto def = db->createTableDef(QStringLiteral("tsys_VariableComparison"));
    auto id = def->createField(QStringLiteral("ID"), dbLong);
    def->fields().append(id);
    def->fields().append(def->createField(QStringLiteral("fi_VarName"), dbText, 8));
    def->fields().append(def->createField(QStringLiteral("dt_Note"), dbMemo));
    // Set after the field was appended to the definition but before the definition goes to the
    // database. The collection holds the same field object, so the attribute still counts when the
    // table is made.
    id->setAttributes(dbAutoIncrField);
    db->tableDefs().append(def);

    auto rs = db->openRecordset(QStringLiteral("tsys_VariableComparison"));
    rs->addNew();
    // Nine characters for a field of eight. setValue accepts them; the size is checked at update.
    rs->setValue(QStringLiteral("fi_VarName"), QStringLiteral("ABCDEFGHI"));
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::FieldTooSmall);
    rs->setValue(QStringLiteral("fi_VarName"), QStringLiteral(""));
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::ZeroLengthString);
    // The failed updates left the addNew pending, so it has to be dropped before the loop begins
    // new rows. They also used up no number: the loop's rows get the IDs 1 to 3.
    rs->cancelUpdate();
    for (int i = 0; i < 3; ++i) {
        rs->addNew();
        rs->setValue(QStringLiteral("fi_VarName"), QStringLiteral("V%1").arg(i));
        rs->update();
    }
    rs->moveLast();
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 3);
    // Removes the row with the highest ID, the case in which a plain maximum plus one would hand
    // out 3 again.
    rs->deleteRecord();
    rs->addNew();
    rs->setValue(QStringLiteral("fi_VarName"), QStringLiteral("V9"));
    rs->update();
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 4); // never reused
    EXPECT_EQ(rs->field(QStringLiteral("ID")).type(), dbLong);
    EXPECT_TRUE(rs->field(QStringLiteral("ID")).attributes() & dbAutoIncrField);
    EXPECT_EQ(rs->field(QStringLiteral("dt_Note")).type(), dbMemo);
    EXPECT_EQ(rs->field(QStringLiteral("fi_VarName")).size(), 8);
}

TEST_F(RecordsetTest, SortedCopyAndRequery)
{
    auto rs = db->openRecordset(QStringLiteral("SELECT dt_Value AS VAR FROM tkey_Value"), dbOpenSnapshot);
    // The sort takes effect in the recordset opened from this one in the next step.
    rs->setSort(QStringLiteral("VAR ASC"));
    auto sorted = rs->openRecordset();
    // Null comes first, then the values by number: the lowest double before 1.5.
    EXPECT_EQ(fixture::rowsOf(*sorted), (std::vector<QStringList>{{QStringLiteral("NULL")}, {QStringLiteral("-1.79769313486232E+308")}, {QStringLiteral("1.5")}}));
    EXPECT_EQ(rs->sort(), QStringLiteral("VAR ASC"));

    auto study = db->openRecordset(QStringLiteral("tkey_Study"));
    study->moveLast();
    db->execute(QStringLiteral("INSERT INTO tkey_Study(id_StudyNo) VALUES('QK4000')"));
    EXPECT_EQ(study->recordCount(), 3); // membership is kept
    // Requery builds the membership anew and goes to the first row, although the recordset stood
    // on its last one.
    study->requery();
    EXPECT_EQ(study->recordCount(), 4);
    EXPECT_EQ(study->absolutePosition(), 0);
}

TEST_F(RecordsetTest, ClosedRecordsetAndDatabaseAreUnusable)
{
    auto rs = db->openRecordset(QStringLiteral("tkey_Study"));
    auto other = db->openRecordset(QStringLiteral("tkey_Study"), dbOpenSnapshot);
    rs->close();
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::ObjectInvalid);
    db->close();
    // This recordset was never closed itself; closing its database is enough to make it unusable.
    EXPECT_EQ(errorOf([&] { other->value(0); }), err::ObjectInvalid);
    EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("tkey_Study")); }), err::ObjectInvalid);
}

// ---------------------------------------------------------------- transactions

TEST_F(RecordsetTest, InnerCommitLastsOnlyWithTheOuter)
{
    ws.beginTrans();
    db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(2, 'outer')"));
    ws.beginTrans();
    // The levels are begun on the workspace, and the database's own depth follows them.
    EXPECT_EQ(db->transactionDepth(), 2);
    db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(3, 'inner')"));
    ws.commitTrans();
    // The inner commit only folded row 3 into the outer level, so this one rollback removes rows 2
    // and 3 and leaves the codebook's single group.
    ws.rollback();
    EXPECT_EQ(ws.transactionDepth(), 0);
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(db->openRecordset(QStringLiteral("tkey_VarGroups"))->recordCount(), 1);
}

TEST_F(RecordsetTest, RollbackEndsOnlyTheInnermostLevel)
{
    ws.beginTrans();
    auto groups = db->openRecordset(QStringLiteral("tkey_VarGroups"));
    // A row added through a recordset belongs to the open level just as one inserted by execute
    // does.
    groups->addNew();
    groups->setValue(QStringLiteral("id_VarGroup"), 2);
    groups->update();
    ws.beginTrans();
    db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(3, 'inner')"));
    // Reads inside see the open transaction's rows.
    EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT * FROM tkey_VarGroups"))->recordCount(), 3);
    // Takes back row 3 alone. Row 2 belongs to the outer level and is kept by the commit that
    // follows.
    ws.rollback();
    ws.commitTrans();
    auto after = db->openRecordset(QStringLiteral("SELECT id_VarGroup FROM tkey_VarGroups ORDER BY id_VarGroup"));
    EXPECT_EQ(fixture::rowsOf(*after), (std::vector<QStringList>{{QStringLiteral("1")}, {QStringLiteral("2")}}));
    EXPECT_EQ(errorOf([&] { ws.commitTrans(); }), err::NoTransaction);
    EXPECT_EQ(errorOf([&] { ws.rollback(); }), err::NoTransaction);
}

TEST_F(RecordsetTest, ScopedTransactionLastsOnlyWhenCommitted)
{
    // Opens a new recordset for each count, since one that stays open keeps its membership and
    // would miss rows inserted by execute.
    const auto groups = [&] { return db->openRecordset(QStringLiteral("tkey_VarGroups"))->recordCount(); };
    try {
        Transaction outer(ws);
        db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(2, 'outer')"));
        {
            Transaction inner(ws);
            db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(3, 'inner')"));
            inner.commit();
            // Once committed the object holds no level, so its destructor must not roll back the
            // outer one.
            EXPECT_FALSE(inner.open());
        }
        {
            // Leaves its scope without a commit, so row 4 goes. The codebook's group and rows 2
            // and 3 make the three counted below.
            Transaction left(ws);
            db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(4, 'left')"));
        }
        EXPECT_EQ(ws.transactionDepth(), 1);
        EXPECT_EQ(groups(), 3);
        throw std::runtime_error("a later step fails");
    } catch (const std::runtime_error&) {
    }
    // Leaving the scope rolled back the outer level with the inner one it held.
    EXPECT_EQ(ws.transactionDepth(), 0);
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(groups(), 1);
    {
        Transaction kept(ws);
        db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(5, 'kept')"));
        kept.commit();
        // Zero means that nothing was raised: after a commit the object's rollback does nothing,
        // and row 5 stays.
        EXPECT_EQ(errorOf([&] { kept.rollback(); }), 0);
    }
    EXPECT_EQ(groups(), 2);
    {
        Transaction aborted(ws);
        db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(6, 'aborted')"));
        // The error box's Abort rolls back every open level; the scope then
        // finds nothing left to undo.
        while (ws.transactionDepth() > 0)
            ws.rollback();
        // With no level open the workspace's own rollback raises NoTransaction; the scoped
        // object's does not, so it can follow an abort made elsewhere.
        EXPECT_EQ(errorOf([&] { aborted.rollback(); }), 0);
    }
    EXPECT_EQ(ws.transactionDepth(), 0);
    EXPECT_EQ(groups(), 2);
}

TEST_F(RecordsetTest, RollbackOfCatalogueChanges)
{
    ws.beginTrans();
    db->createQueryDef(QStringLiteral("temporary"), QStringLiteral("SELECT * FROM tkey_Study"));
    EXPECT_EQ(db->openRecordset(QStringLiteral("temporary"))->recordCount(), 3);
    ws.rollback();
    // The rollback has to reach the collection of query definitions as well as the file. Otherwise
    // the name would still be listed here and could not be created again below.
    EXPECT_FALSE(db->queryDefs().contains(QStringLiteral("temporary")));
    EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("temporary")); }), err::InputTableNotFound);
    db->createQueryDef(QStringLiteral("temporary"), QStringLiteral("SELECT * FROM tkey_Topic"));
    EXPECT_EQ(db->openRecordset(QStringLiteral("temporary"))->recordCount(), 3);
}

TEST_F(RecordsetTest, TransactionOverTwoConnectionsOfOneFileCommits)
{
    auto reader = DBEngine::instance().openDatabase(db->name());
    // A commit blocked by the other connection should fail after a tenth of a second instead of
    // holding up the test.
    DBEngine::instance().setLockWaitMilliseconds(100);
    ws.beginTrans();
    db->execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(5, 'five')"));
    EXPECT_EQ(reader->openRecordset(QStringLiteral("tkey_VarGroups"))->recordCount(), 1); // not yet committed
    // The reader's connection has just read the same file inside the workspace's transaction, and
    // that must not block the commit.
    EXPECT_NO_THROW(ws.commitTrans());
    // The wait is a setting of the engine singleton, so a short one would carry over into the
    // tests that follow.
    DBEngine::instance().setLockWaitMilliseconds(5000);
    EXPECT_EQ(reader->openRecordset(QStringLiteral("tkey_VarGroups"))->recordCount(), 2);
}

TEST_F(RecordsetTest, JoinDynasetRaises3167ForARowDeletedElsewhere)
{
    // Column 0 is the constant '0' and not a stored value. That matters below, where reading even
    // this column must raise once the row is gone.
    const QString pane = QStringLiteral(
        "SELECT '0' AS fid, tkey_Variable.id_VarName AS fi_VariableNo, tkey_Variable.dt_VarLabel, tkey_VarGroups.dt_VarGroupName "
        "FROM (tkey_Variable LEFT JOIN tkey_Study ON tkey_Variable.fi_StudyNo = tkey_Study.id_StudyNo) "
        "LEFT JOIN tkey_VarGroups ON tkey_Variable.dt_VarGroup = tkey_VarGroups.id_VarGroup ORDER BY tkey_Variable.dt_Position, tkey_Variable.id_VarName");
    auto dynaset = db->openRecordset(pane);
    auto snapshot = db->openRecordset(pane, dbOpenSnapshot);
    // The join cannot be written, yet it is still a dynaset that notices deleted rows.
    EXPECT_FALSE(dynaset->updatable());
    ASSERT_EQ(dynaset->fields().count(), 4);
    EXPECT_EQ(dynaset->value(QStringLiteral("fi_VariableNo")).toString(), QStringLiteral("V1"));
    auto variables = db->openRecordset(QStringLiteral("tkey_Variable"));
    ASSERT_TRUE(variables->findFirst(QStringLiteral("id_VarName = 'V1'")));
    variables->deleteRecord();
    EXPECT_EQ(errorOf([&] { dynaset->value(0); }), err::RecordDeleted);
    EXPECT_EQ(snapshot->value(QStringLiteral("fi_VariableNo")).toString(), QStringLiteral("V1")); // a fixed copy
    // The deleted row keeps its place until the move, which then leads to the next row in order.
    dynaset->moveNext();
    EXPECT_EQ(dynaset->value(QStringLiteral("fi_VariableNo")).toString(), QStringLiteral("V5"));
    dynaset->moveNext();
    EXPECT_FALSE(dynaset->value(QStringLiteral("dt_VarGroupName")).isValid()); // W has no group: the outer side is empty
}
