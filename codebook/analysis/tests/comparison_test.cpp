// The comparison list apart from the window: entry texts on add and on load,
// what a click on an entry restores, when a change of weight or filter
// rewrites the clicked entry; and saved comparisons in a codebook: the
// tables the first save creates, order, names with apostrophes and umlauts,
// duplicates without regard to case, reload, delete, and saves and deletes
// that fail half way leaving nothing half written.
#include "dao.h"
#include "failingdisk.h"
#include "sqlpeer.h"
#include "stores/comparisonentry.h"
#include "stores/savedcomparisons.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace vty::analysis;

namespace {

// The names under test hold umlauts and ß, which only come out as single characters when the
// literals are read as UTF-8.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// English texts of the lookups, so that the tests see which pieces are looked up.
QString english(const QString& german)
{
    // The pieces are matched whole, the filter ones with their bracket and colon. Code that looked
    // up a phrase cut differently would get German back, and the English texts expected below
    // would not match.
    if (german == S("gewichtet nach"))
        return S("weighted by");
    if (german == S("(ausgewählte Fälle:"))
        return S("(selected cases:");
    if (german == S("(Fälle aus"))
        return S("(cases from");
    return german;
}

// The plain entry the tests start from: no weight, no filter and no part. The picker text begins
// with the variable name, so entry texts show lz_allg twice.
ComparisonItem lifeSatisfaction()
{
    ComparisonItem item;
    item.study = S("ZA1001");
    item.variable = S("lz_allg");
    item.table = S("ZA1001_Daten");
    item.field = S("lz_allg");
    item.missing = S("-1;99");
    item.year = S("1998");
    item.group = S("Lebenszufriedenheit");
    item.pickerText = S("lz_allg: Allgemeine Lebenszufriedenheit");
    return item;
}

// Weight is 0 none, 1 representative, 2 household, 3 user; filter is 0 none, 1 dataset part, 2
// user. Both fixed weight names are filled in whatever the choice, so the code under test must go
// by the number and not by which name is present.
WeightFilterChoice study(int weight, int filter)
{
    WeightFilterChoice c;
    c.weight = weight;
    c.weightRE = S("w_re");
    c.weightHH = S("w_hh");
    c.filter = filter;
    return c;
}

} // namespace

TEST(ComparisonEntry, TextsOnAdd)
{
    struct Case {
        const char* name;
        // Applied to a fresh choice without weight and filter, so a case states just what differs
        // from that.
        std::function<void(WeightFilterChoice&)> change;
        const char* text;
    };
    const char* head = "ZA1001, lz_allg: lz_allg: Allgemeine Lebenszufriedenheit";
    // The weight piece comes before the filter piece. A part is shown by its name and not by its
    // condition, so region = 1 appears nowhere in the text for Ost.
    const Case cases[] = {
        {"no weight, no filter", [](WeightFilterChoice&) {}, ""},
        {"representative weight", [](WeightFilterChoice& c) { c.weight = 1; }, " (weighted by w_re)"},
        {"household weight", [](WeightFilterChoice& c) { c.weight = 2; }, " (weighted by w_hh)"},
        {"user weight shows name and label",
         [](WeightFilterChoice& c) {
             // The name is what the item stores; the text with the label is what the entry shows
             // on add.
             c.weight = 3;
             c.userWeight = S("gew");
             c.userWeightText = S("gew: Gewicht");
         },
         " (weighted by gew: Gewicht)"},
        {"user filter", [](WeightFilterChoice& c) { c.filter = 2; c.filterText = S("alter > 30"); },
         " (selected cases: alter > 30)"},
        {"empty user filter still shows", [](WeightFilterChoice& c) { c.filter = 2; }, " (selected cases: )"},
        {"dataset part",
         [](WeightFilterChoice& c) {
             c.filter = 1;
             c.partName = S("Ost");
             c.filterText = S("region = 1");
             c.part = 4;
         },
         " (cases from Ost)"},
        {"part filter without a part", [](WeightFilterChoice& c) { c.filter = 1; }, ""},
        {"weight and part",
         [](WeightFilterChoice& c) {
             c.weight = 2;
             c.filter = 1;
             c.partName = S("Ost");
         },
         " (weighted by w_hh) (cases from Ost)"},
    };
    for (const Case& c : cases) {
        WeightFilterChoice choice = study(0, 0);
        c.change(choice);
        ComparisonItem item = lifeSatisfaction();
        // The text needs both arguments: the item gives study, variable and picker text, while the
        // label of a user weight is found only in the choice.
        setWeightAndFilter(item, choice);
        EXPECT_EQ(entryTextOnAdd(item, choice, english), S(head) + S(c.text)) << c.name;
    }
}

TEST(ComparisonEntry, SubItemsOfWeightAndFilter)
{
    ComparisonItem item = lifeSatisfaction();
    WeightFilterChoice c = study(3, 1);
    c.userWeight = S("gew");
    c.userWeightText = S("gew: Gewicht");
    c.partName = S("Ost");
    c.filterText = S("region = 1");
    c.part = 7;
    setWeightAndFilter(item, c);
    EXPECT_EQ(item.weight, S("gew"));
    EXPECT_EQ(item.weightKind, S("user"));
    EXPECT_EQ(item.filterText, S("region = 1"));
    // filterKind does double duty: it holds the word user for a typed filter and the part's name
    // for a dataset part.
    EXPECT_EQ(item.filterKind, S("Ost"));
    EXPECT_EQ(item.part, std::optional<qint64>(7));

    // The same item is set a second time, so gew, region = 1, Ost and part 7 from before must all
    // be cleared and not merely left alone.
    setWeightAndFilter(item, study(0, 1)); // a part filter without a part filters nothing
    EXPECT_TRUE(item.weight.isEmpty() && item.weightKind.isEmpty());
    EXPECT_TRUE(item.filterText.isEmpty() && item.filterKind.isEmpty());
    EXPECT_FALSE(item.part);

    // Filter 2 with no text. Unlike a part filter without a part, it still leaves its mark in
    // filterKind.
    WeightFilterChoice user = study(2, 2);
    setWeightAndFilter(item, user);
    EXPECT_EQ(item.weight, S("w_hh"));
    EXPECT_EQ(item.weightKind, S("HH"));
    EXPECT_EQ(item.filterKind, S("user")) << "a user filter keeps its kind with an empty text";
}

// On load only the stored item is at hand, so a user weight appears as gew and not as gew:
// Gewicht.
TEST(ComparisonEntry, TextsOnLoadShowTheWeightByName)
{
    ComparisonItem item = lifeSatisfaction();
    const QString head = S("ZA1001, lz_allg: lz_allg: Allgemeine Lebenszufriedenheit");
    EXPECT_EQ(entryTextOnLoad(item, english), head);
    item.weight = S("gew");
    item.weightKind = S("user");
    item.filterText = S("alter > 30");
    item.filterKind = S("user");
    EXPECT_EQ(entryTextOnLoad(item, english), head + S(" (weighted by gew) (selected cases: alter > 30)"));
    // The filter text stays alter > 30, but with a part's name as kind the entry shows that name
    // instead of the condition.
    item.filterKind = S("Ost");
    EXPECT_EQ(entryTextOnLoad(item, english), head + S(" (weighted by gew) (cases from Ost)"));
    item.filterText.clear(); // no filter text: no filter part whatever the kind
    EXPECT_EQ(entryTextOnLoad(item, english), head + S(" (weighted by gew)"));
    EXPECT_EQ(entryTextOnLoad(item, {}), head + S(" (gewichtet nach gew)")) << "German without a lookup";
}

// The weight is found by comparing the stored name with the study's two fixed weights, household
// first in the argument list, then representative. A name that equals neither is taken as a user
// weight, and an empty one as none.
TEST(ComparisonEntry, ClickRestoresWeightByNameAndFilterByKind)
{
    ComparisonItem item = lifeSatisfaction();
    item.weight = S("w_hh");
    item.weightKind = S("user"); // the kind is not consulted
    RestoredChoice r = restoredChoice(item, S("w_hh"), S("w_re"));
    EXPECT_EQ(r.weight, 2);
    item.weight = S("w_re");
    EXPECT_EQ(restoredChoice(item, S("w_hh"), S("w_re")).weight, 1);
    item.weight = S("gew");
    r = restoredChoice(item, S("w_hh"), S("w_re"));
    EXPECT_EQ(r.weight, 3);
    EXPECT_EQ(r.userWeight, S("gew"));
    item.weight.clear();
    EXPECT_EQ(restoredChoice(item, S("w_hh"), S("w_re")).weight, 0);

    item.filterText = S("region = 1");
    item.filterKind = S("Ost");
    r = restoredChoice(item, {}, {});
    EXPECT_EQ(r.filter, 1);
    EXPECT_EQ(r.partName, S("Ost"));
    EXPECT_EQ(r.filterText, S("region = 1"));
    // The kind alone decides between the filters while the text stays region = 1: user gives 2,
    // any other name such as Ost gives 1, and no kind gives 0 in spite of the text.
    item.filterKind = S("user");
    EXPECT_EQ(restoredChoice(item, {}, {}).filter, 2);
    item.filterKind.clear();
    EXPECT_EQ(restoredChoice(item, {}, {}).filter, 0);
}

// entryUpdate compares the choice now on the controls with what the clicked entry holds and says
// whether to leave the entry, to ask the user, or to demand a weight variable first.
TEST(ComparisonEntry, WhenAChangeRewritesTheClickedEntry)
{
    ComparisonItem item = lifeSatisfaction();
    setWeightAndFilter(item, study(1, 0)); // representative weight, no filter
    struct Case {
        const char* name;
        std::function<void(WeightFilterChoice&)> change;
        EntryUpdate expected;
    };
    // Two cases choose a user weight without its variable. With a user filter that has no text yet
    // the answer is Nothing, so the incomplete filter is looked at before the missing variable;
    // without a filter the answer is NeedsWeightVariable.
    const Case cases[] = {
        {"back to the entry's own weight", [](WeightFilterChoice& c) { c.weight = 1; }, EntryUpdate::Nothing},
        {"another weight", [](WeightFilterChoice& c) { c.weight = 2; }, EntryUpdate::Ask},
        {"no weight", [](WeightFilterChoice& c) { c.weight = 0; }, EntryUpdate::Ask},
        {"a filter", [](WeightFilterChoice& c) { c.weight = 1; c.filter = 2; c.filterText = S("a = 1"); },
         EntryUpdate::Ask},
        {"user weight without variable, filter incomplete",
         [](WeightFilterChoice& c) { c.weight = 3; c.filter = 2; }, EntryUpdate::Nothing},
        {"user weight without variable is refused before any change",
         [](WeightFilterChoice& c) { c.weight = 3; }, EntryUpdate::NeedsWeightVariable},
        {"user weight with variable",
         [](WeightFilterChoice& c) {
             c.weight = 3;
             c.userWeight = S("gew");
             c.userWeightText = S("gew: Gewicht");
         },
         EntryUpdate::Ask},
    };
    for (const Case& c : cases) {
        // Starts from the entry's own choice, so a case that changes nothing of substance has to
        // come out as Nothing.
        WeightFilterChoice choice = study(1, 0);
        c.change(choice);
        EXPECT_EQ(entryUpdate(item, choice), c.expected) << c.name;
    }
}

// ------------------------------------------------------------------ saved comparisons

namespace {

std::shared_ptr<vty::dao::Database> codebook(const QString& name)
{
    vty::test::FailingDisk::instance(); // the layer is in place before the file opens
    // The name picks the folder, and the tests and their loops pass different names, so none works
    // on the codebook of another.
    const QString dir = vty::test::scratchDir(name);
    return vty::dao::DBEngine::instance().createDatabase(dir + S("/codebook.trvx"));
}

// Entry i has study ZA100i and year 1998 + i: entries(3) gives ZA1000, ZA1001 and ZA1002 with the
// years 1998 to 2000. The studies tell the entries apart, so a change of order on reload would be
// noticed.
std::vector<ComparisonItem> entries(int count)
{
    std::vector<ComparisonItem> result;
    for (int i = 0; i < count; ++i) {
        ComparisonItem item = lifeSatisfaction();
        item.study = S("ZA100%1").arg(i);
        item.year = QString::number(1998 + i);
        result.push_back(item);
    }
    return result;
}

// The argument is put into the statement as it stands, so a WHERE clause may follow the table
// name, as one of the tests below does. Other values belong in bound parameters.
int rows(vty::dao::Database& db, const char* table)
{
    return db.openRecordset(S("SELECT Count(*) FROM %1").arg(S(table)))->value(0).toInt();
}

} // namespace

TEST(SavedComparisons, FirstSaveCreatesTheTablesAsJetWould)
{
    auto db = codebook(S("create"));
    SavedComparisons saved(*db);
    EXPECT_FALSE(saved.tablesExist());
    // Without tables the list is empty rather than an error, so a codebook that never held a
    // comparison can be opened and listed without being changed.
    EXPECT_TRUE(saved.list().empty());
    saved.createMissingTables();
    ASSERT_TRUE(saved.tablesExist());
    struct Field {
        const char* name;
        int type;
        int size;
    };
    // The fields are compared by position, so their order counts as much as their names. Size 0 is
    // expected for numbers and memos.
    const Field comparison[] = {{"ID", vty::dao::dbLong, 0},       {"dt_CompName", vty::dao::dbText, 255},
                                {"dt_CompNameEn", vty::dao::dbText, 255}, {"dt_CompDesc", vty::dao::dbMemo, 0},
                                {"dt_CompDescEn", vty::dao::dbMemo, 0},   {"dt_order", vty::dao::dbLong, 0}};
    const Field entry[] = {{"ID", vty::dao::dbLong, 0},           {"fi_StudyNo", vty::dao::dbText, 50},
                           {"fi_VariableNo", vty::dao::dbText, 8}, {"fid", vty::dao::dbLong, 0},
                           {"dt_Table", vty::dao::dbText, 50},    {"dt_Field", vty::dao::dbText, 50},
                           {"dt_Missing", vty::dao::dbText, 50},  {"dt_Year", vty::dao::dbText, 50},
                           {"dt_VarGroup", vty::dao::dbText, 50}, {"dt_Weight", vty::dao::dbText, 255},
                           {"dt_Filter", vty::dao::dbText, 255},  {"dt_order", vty::dao::dbLong, 0},
                           {"dt_WeightInfo", vty::dao::dbText, 255}, {"dt_FilterInfo", vty::dao::dbText, 255},
                           {"dt_VarLabel", vty::dao::dbText, 255}};
    auto check = [&](const char* table, const Field* fields, int count) {
        auto def = db->tableDefs().item(S(table));
        // Ends the lambda when the number of fields is wrong, so item(i) is not asked for a field
        // that is not there.
        ASSERT_EQ(def->fields().count(), count) << table;
        for (int i = 0; i < count; ++i) {
            auto f = def->fields().item(i);
            EXPECT_EQ(f->name(), S(fields[i].name)) << table;
            EXPECT_EQ(f->type(), fields[i].type) << fields[i].name;
            EXPECT_EQ(f->size(), fields[i].size) << fields[i].name;
        }
        // The attributes are flags that may be set together, so the one for automatic numbering is
        // masked out before it is compared.
        EXPECT_EQ(def->fields().item(0)->attributes() & vty::dao::dbAutoIncrField, vty::dao::dbAutoIncrField);
    };
    check("tsys_Comparison", comparison, 6);
    check("tsys_VariableComparison", entry, 15);
    // No comparison is stored yet, so the first one gets place 0.
    EXPECT_EQ(saved.nextOrder(), 0);
}

TEST(SavedComparisons, AMissingEntryTableIsCreatedAloneAndTheListStaysEmptyTillThen)
{
    auto db = codebook(S("halfmissing"));
    db->execute(S("CREATE TABLE tsys_Comparison(ID INTEGER PRIMARY KEY AUTOINCREMENT, dt_CompName TEXT COLLATE NOCASE, "
                  "dt_CompNameEn TEXT, dt_CompDesc TEXT, dt_CompDescEn TEXT, dt_order INTEGER)"));
    // This row shows that the existing table is kept: it is hidden while the entry table is
    // missing and appears in the list once that is created.
    db->execute(S("INSERT INTO tsys_Comparison(dt_CompName, dt_order) VALUES('alt', 4)"));
    SavedComparisons saved(*db);
    EXPECT_TRUE(saved.list().empty());
    EXPECT_FALSE(saved.load(1));
    EXPECT_FALSE(saved.remove(1));
    saved.createMissingTables();
    ASSERT_EQ(saved.list().size(), 1u);
    // 4 is the largest place stored, so the next is 5. Counting the rows would give 1 and put the
    // new comparison before the old one.
    EXPECT_EQ(saved.nextOrder(), 5) << "the largest stored place plus one";
}

TEST(SavedComparisons, SaveReloadAndListInOrder)
{
    auto db = codebook(S("roundtrip"));
    SavedComparisons saved(*db);
    saved.createMissingTables();
    std::vector<ComparisonItem> three = entries(3);
    // Of the four entries this test saves, three[1] has a weight and three[2] a filter. That
    // leaves three[0] and the single entry of the second comparison without either, the two rows
    // counted as Null below.
    three[1].weight = S("w_hh");
    three[1].weightKind = S("HH");
    three[2].filterText = S("region = 1");
    three[2].filterKind = S("Ost");
    three[2].part = 4; // never saved
    // dt_VarGroup is declared with 50 characters, so 60 go beyond it; the comparison with the
    // reloaded list would show a cut.
    three[0].group = QString(60, QLatin1Char('g')); // kept whole
    const qint64 first = saved.save(S("Lebenszufriedenheit im Zeitverlauf"), three);
    const qint64 second = saved.save(S("O'Brien's Größe"), entries(1));
    // A comparison may be saved without entries. Loading it gives an empty list, while an unknown
    // number such as 99 gives no value at all, and callers can tell the two apart.
    const qint64 third = saved.save(S("Leer"), {});

    const auto list = saved.list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, first);
    EXPECT_EQ(list[1].name, S("O'Brien's Größe"));
    EXPECT_EQ(list[2].id, third);
    // The places follow the order of saving: 0, 1, 2. The description is stored as a bare line
    // break, not as Null or an empty text.
    auto orders = db->openRecordset(S("SELECT dt_order, dt_CompDesc FROM tsys_Comparison ORDER BY ID"));
    for (int i = 0; i < 3; ++i, orders->moveNext()) {
        EXPECT_EQ(orders->value(0).toInt(), i);
        EXPECT_EQ(orders->value(1).toString(), S("\r\n"));
    }

    auto loaded = saved.load(first);
    ASSERT_TRUE(loaded);
    three[2].part.reset();
    EXPECT_EQ(*loaded, three);
    EXPECT_EQ(saved.load(second)->size(), 1u);
    ASSERT_TRUE(saved.load(third));
    EXPECT_TRUE(saved.load(third)->empty());
    EXPECT_FALSE(saved.load(99));

    // Empty sub-items are stored as Null.
    EXPECT_EQ(rows(*db, "tsys_VariableComparison WHERE dt_Weight IS NULL AND dt_Filter IS NULL"), 2);
    // The places of the entries begin at 0 within their comparison, in the order of the saved
    // list.
    auto order = db->openRecordset(S("SELECT dt_order FROM tsys_VariableComparison WHERE fid = ? ORDER BY ID"), QVariantList{first});
    for (int i = 0; i < 3; ++i, order->moveNext())
        EXPECT_EQ(order->value(0).toInt(), i);
}

TEST(SavedComparisons, NamesAreFoundWithoutRegardToCase)
{
    auto db = codebook(S("names"));
    SavedComparisons saved(*db);
    saved.createMissingTables();
    saved.save(S("Größe über Zeit"), entries(1));
    saved.save(S("O'Brien"), entries(1));
    struct Case {
        const char* name;
        bool exists;
    };
    // SQLite's NOCASE folds only ASCII letters, so the rows with Ö and Ü in another case need a
    // comparison that knows them. O'Brie shows that the whole name must match. The last name would
    // be found if it were pasted into the statement instead of being passed as a value.
    const Case cases[] = {{"Größe über Zeit", true}, {"GRÖßE ÜBER ZEIT", true},
                          {"größe über zeit", true}, {"o'brien", true},          {"O'Brie", false},
                          {"' OR 1=1 --", false}};
    for (const Case& c : cases)
        EXPECT_EQ(saved.nameExists(S(c.name)), c.exists) << c.name;
}

TEST(SavedComparisons, DeleteRemovesTheComparisonWithItsEntriesOnly)
{
    auto db = codebook(S("delete"));
    SavedComparisons saved(*db);
    saved.createMissingTables();
    const qint64 keep = saved.save(S("eins"), entries(2));
    // The comparison deleted is the one with the larger number and three entries, so the two rows
    // that must remain belong to keep.
    const qint64 gone = saved.save(S("zwei"), entries(3));
    EXPECT_TRUE(saved.remove(gone));
    EXPECT_FALSE(saved.remove(gone)) << "a second delete finds nothing";
    EXPECT_EQ(rows(*db, "tsys_Comparison"), 1);
    EXPECT_EQ(rows(*db, "tsys_VariableComparison"), 2);
    EXPECT_EQ(saved.load(keep)->size(), 2u);
    // A number once given is never given again, so a stale list entry finds nothing.
    const qint64 next = saved.save(S("drei"), entries(1));
    // gone was the largest number given out. SQLite would hand it out again after the delete if
    // the column did not count automatically; then an old list entry would open drei.
    EXPECT_GT(next, gone);
    EXPECT_FALSE(saved.load(gone));
}

TEST(SavedComparisons, AnEntryRefusedHalfWayLeavesNothingOfTheSave)
{
    auto db = codebook(S("refused"));
    // An existing table is used as it is: this one refuses one study.
    db->execute(S("CREATE TABLE tsys_Comparison(ID INTEGER PRIMARY KEY AUTOINCREMENT, dt_CompName TEXT COLLATE NOCASE, "
                  "dt_CompNameEn TEXT, dt_CompDesc TEXT, dt_CompDescEn TEXT, dt_order INTEGER)"));
    // The CHECK refuses ZA1002, the third of the four entries. By then the comparison's row and
    // two entries have been written inside the transaction, so the rollback has something to take
    // back.
    db->execute(S("CREATE TABLE tsys_VariableComparison(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                  "fi_StudyNo TEXT CHECK(fi_StudyNo <> 'ZA1002'), fi_VariableNo TEXT, fid INTEGER, dt_Table TEXT, "
                  "dt_Field TEXT, dt_Missing TEXT, dt_Year TEXT, dt_VarGroup TEXT, dt_Weight TEXT, dt_Filter TEXT, "
                  "dt_order INTEGER, dt_WeightInfo TEXT, dt_FilterInfo TEXT, dt_VarLabel TEXT)"));
    SavedComparisons saved(*db);
    EXPECT_THROW(saved.save(S("kaputt"), entries(4)), vty::dao::DaoError);
    EXPECT_EQ(rows(*db, "tsys_Comparison"), 0);
    EXPECT_EQ(rows(*db, "tsys_VariableComparison"), 0);
    // A transaction left open would swallow the next save, which would then be nested in it and
    // not yet be on disk.
    EXPECT_EQ(db->transactionDepth(), 0);
    // Number 1 shows that the rollback also took back SQLite's counter of given numbers, not just
    // the rows.
    EXPECT_EQ(saved.save(S("gut"), entries(2)), 1) << "nothing of the refused save was kept";
}

TEST(SavedComparisons, AFullDiskAtAnyWriteLeavesAllOrNothing)
{
    // The allowance of writes grows by one each round, so the failure moves on through the save
    // and then the delete until both go through.
    for (int writes = 0; writes < 40; ++writes) {
        auto db = codebook(S("disk%1").arg(writes));
        SavedComparisons saved(*db);
        saved.createMissingTables();
        // Saved while the disk still works, so each round starts from one comparison with two
        // entries.
        const qint64 before = saved.save(S("vorher"), entries(2));
        bool failed = false;
        {
            // The scope ends with this block, so the counts below are read and checked on a
            // working disk.
            vty::test::FailingDiskScope full(writes);
            try {
                saved.save(S("neu"), entries(5));
            } catch (const vty::dao::DaoError&) {
                failed = true;
            }
            // The delete is tried even when the save has failed. They are separate transactions,
            // so either may last without the other.
            try {
                saved.remove(before);
            } catch (const vty::dao::DaoError&) {
                failed = true;
            }
        }
        const int comparisons = rows(*db, "tsys_Comparison");
        const int entryRows = rows(*db, "tsys_VariableComparison");
        const bool saveStayed = saved.nameExists(S("neu"));
        const bool deleteStayed = !saved.nameExists(S("vorher"));
        // If the save failed and the delete went through, 1 + 0 - 1 = 0 comparisons and 2 + 0 - 2
        // = 0 entries remain; with the save alone it is 2 and 7. Any other number means that one
        // of them was written in part.
        EXPECT_EQ(comparisons, 1 + (saveStayed ? 1 : 0) - (deleteStayed ? 1 : 0)) << writes;
        EXPECT_EQ(entryRows, 2 + (saveStayed ? 5 : 0) - (deleteStayed ? 2 : 0)) << writes;
        if (!failed) {
            // The first round without a failure must show both results; more writes would add
            // nothing, so the loop ends.
            EXPECT_TRUE(saveStayed && deleteStayed) << writes;
            break;
        }
    }
}

// Another program writes the codebook while a comparison is saved: it is
// about to write (its transaction has written, so reads still go through)
// or writing (its lock keeps reads out too). Either way the save waits for
// it as reads do: once the other program commits, the comparison is saved
// at the end of the list as it stands then; Cancel saves nothing.
TEST(SavedComparisons, ASaveWaitsForAnotherProgramWritingTheCodebook)
{
    struct Case {
        const char* what;
        const char* begin; // how the other program's transaction takes its lock
        bool commit;       // the other program commits when the save has waited, else the user cancels
    };
    const Case cases[] = {
        {"about to write, commits", "BEGIN IMMEDIATE", true},
        {"about to write, the user cancels", "BEGIN IMMEDIATE", false},
        {"writing, commits", "BEGIN EXCLUSIVE", true},
        {"writing, the user cancels", "BEGIN EXCLUSIVE", false},
    };
    vty::dao::DBEngine& engine = vty::dao::DBEngine::instance();
    // Each reading of the clock moves it on by 500, so a waiting statement soon counts as long
    // without the test having to wait that time.
    engine.setStatementClock([now = qint64(0)]() mutable { return now += 500; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index of the case, 0 to 3, gives it a codebook of its own.
        auto db = codebook(S("waits-%1").arg(&c - cases));
        SavedComparisons saved(*db);
        saved.createMissingTables();
        saved.save(S("eigen"), entries(1));
        vty::test::SqlPeer other(db->name());
        // The other program's row takes place 7 and is not yet committed. The save must therefore
        // read the next place after its wait: 8, where reading it before would give 1.
        other.sql(S("%1; INSERT INTO tsys_Comparison(dt_CompName, dt_order) VALUES('fremd', 7);").arg(S(c.begin)));
        int asked = 0;
        // Called while the save is held up. Returning true keeps it waiting, and returning false
        // cancels it, which reaches the caller as the error Cancelled.
        engine.setLongStatementHandler([&](qint64) {
            // Counts every call but commits only on the first, since a second COMMIT would find no
            // open transaction.
            if (++asked == 1 && c.commit)
                other.sql(S("COMMIT"));
            return c.commit;
        });
        int error = 0;
        try {
            saved.save(S("neu"), entries(2));
        } catch (const vty::dao::DaoError& e) {
            error = e.number();
        }
        // The handler refers to asked, other and c of this round, so it has to go before they do.
        engine.setLongStatementHandler({});
        // After a cancelled save this frees the lock, which the reads below need. After a commit
        // there is nothing left to roll back, so a failure of this statement is put up with.
        other.tryOut(S("ROLLBACK"));
        EXPECT_GE(asked, 1) << "the save waited";
        EXPECT_EQ(error, c.commit ? 0 : vty::dao::err::Cancelled);
        // Columns are parted by tabs and rows by bars. After a cancel neither neu nor the other
        // program's row remains.
        EXPECT_EQ(other.sql(S("SELECT dt_CompName, dt_order FROM tsys_Comparison ORDER BY ID")).join(u'|').toStdString(),
                  c.commit ? "eigen\t0|fremd\t7|neu\t8" : "eigen\t0");
        // One entry belongs to eigen and two to neu; the other program's comparison has none. That
        // makes 3 after a commit and 1 after a cancel.
        EXPECT_EQ(rows(*db, "tsys_VariableComparison"), c.commit ? 3 : 1);
        EXPECT_EQ(db->transactionDepth(), 0);
    }
    // The engine is shared by the whole process, so the made-up clock must not stay behind for
    // tests that run later.
    engine.setStatementClock({});
}
