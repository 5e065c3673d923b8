// Storing, reading back and deleting a variable's table and chart: byte-exact
// round trips of every kind, the questions, the refusals, and a failing disk
// that leaves the earlier result as it was.
#include "dao.h"
#include "failingdisk.h"
#include "graphstring.h"
#include "resultfixtures.h"
#include "results/shownresult.h"
#include "stores/resultgridtable.h"
#include "stores/storecommands.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace vty::analysis;
using fixtures::S;
namespace rs = vty::resultstrings;
using vty::engines::ResultGrid;

namespace {

// A codebook with the variable rows S1/v1 (nothing stored) and S1/v2.
std::shared_ptr<vty::dao::Database> codebook(const QString& name)
{
    vty::test::FailingDisk::instance(); // the layer is in place before the file opens
    // Each test passes a name of its own, which keeps the codebook files of the tests apart.
    const QString dir = vty::test::scratchDir(name);
    auto db = vty::dao::DBEngine::instance().createDatabase(dir + QStringLiteral("/codebook.trvx"));
    // The key columns compare without regard to case. The picture column is declared BLOB, which
    // in SQLite still accepts text and keeps it as text; the test with an older picture depends on
    // that.
    db->execute(S("CREATE TABLE tkey_Variable(fi_StudyNo TEXT COLLATE NOCASE, id_Varname TEXT COLLATE NOCASE,"
                  " dt_Position INTEGER, dt_Table TEXT, dt_TableLayout TEXT, dt_Graph BLOB, dt_GraphLayout TEXT)"));
    db->execute(S("INSERT INTO tkey_Variable(fi_StudyNo, id_Varname, dt_Position) VALUES('S1','v1',1)"));
    db->execute(S("INSERT INTO tkey_Variable(fi_StudyNo, id_Varname, dt_Position) VALUES('S1','v2',2)"));
    return db;
}

// Records the dialogs and answers every question the same way.
struct Dialogs {
    QStringList messages;
    QStringList questions;
    bool answer = true;
    // The callbacks hold a pointer to this object, so it must outlive them. The answer is read
    // when a question comes up, not when the callbacks are made.
    StoreDialogs callbacks()
    {
        return {[this](const QString& t) { messages << t; },
                [this](const QString& q) {
                    questions << q;
                    return answer;
                }};
    }
};

// Reads a field directly from the database, past the store under test. The column name is put into
// the statement because SQL cannot bind a name as a parameter; the variable's name is bound.
QVariant field(vty::dao::Database& db, const char* column, const char* variable = "v1")
{
    auto rs = db.openRecordset(S("SELECT %1 FROM tkey_Variable WHERE id_Varname = ?").arg(S(column)), {S(variable)});
    return rs->value(0);
}

// White, with two bars in plain colours. The second covers x 120 to 169 and y 20 to 179, so that a
// pixel inside it can be checked after the round trip.
QImage chartPicture(QSize size = {300, 200})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(40, 60, 50, 120, QColor(31, 78, 156));
    p.fillRect(120, 20, 50, 160, QColor(214, 58, 47));
    return image;
}

const VariableKey kV1{S("S1"), S("v1")};

} // namespace

TEST(TableStore, EveryKindRoundTripsByteForByte)
{
    auto db = codebook(S("roundtrip"));
    ResultStore store(*db);
    // The cases below hold pointers into these results, so they have to live until the loop is
    // done.
    const auto f = fixtures::frequency();
    const auto x = fixtures::crosstab(true);
    const auto c = fixtures::comparison();
    // Built by hand, with some cells left empty, so empty cells go through the round trip as well.
    ResultGrid descriptives(3, 3);
    descriptives.tag = S("Descriptives");
    descriptives.setText(0, 1, S("Statistik"));
    descriptives.setText(1, 0, S("Count"));
    descriptives.setText(1, 1, S("10,00"));
    struct Case {
        const ResultGrid* grid;
        rs::TableKind kind;
        int variant;
        const char* kindWord;
    };
    // The number is the position in the variant chooser, the last text the kind's word in the
    // stored string. A comparison is stored with the same word as a frequency table, "Freq".
    const Case cases[] = {{&f.grid, rs::TableKind::Frequency, 0, "Freq"},
                          {&x.absolute, rs::TableKind::Crosstab, 0, "Xtab"},
                          {&x.columnPercent, rs::TableKind::Crosstab, 1, "Xtab"},
                          {&x.rowPercent, rs::TableKind::Crosstab, 2, "Xtab"},
                          {&x.totalPercent, rs::TableKind::Crosstab, 3, "Xtab"},
                          {&c.grid(), rs::TableKind::Comparison, 0, "Freq"},
                          {&descriptives, rs::TableKind::Descriptives, 0, "Desc"}};
    for (const Case& k : cases) {
        rs::TableHeader header{S("Wahlabsicht \"2021\""), k.kind, rs::displayModeLetter(k.variant),
                               rs::countFlag(true, false), S("wgt_re")};
        Dialogs dialogs;
        // A title with a double quote would read back cut: refused, nothing written.
        const QVariant before = field(*db, "dt_Table");
        EXPECT_EQ(saveTable(store, kV1, {header, k.grid}, false, dialogs.callbacks()), StoreOutcome::Refused);
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(field(*db, "dt_Table"), before);

        // A semicolon in the title is allowed, because the title is written in quotes; the double
        // quote is what was refused.
        header.title = S("Wahlabsicht 2021; gewichtet");
        const ResultGridTable table(*k.grid);
        // The expected strings come straight from the writers, so the fields can be compared with
        // something the store had no part in.
        const QString content = rs::writeTableString(header, table).value;
        const QString layout = rs::writeTableLayoutString(table).value;
        dialogs.answer = true;
        // With true nothing is asked, although from the second pass on a table is already there.
        ASSERT_EQ(saveTable(store, kV1, {header, k.grid}, true, dialogs.callbacks()), StoreOutcome::Done);
        EXPECT_EQ(field(*db, "dt_Table").toString(), content);
        EXPECT_EQ(field(*db, "dt_TableLayout").toString(), layout);

        const auto loaded = loadTable(*store.table(kV1), S("Frequency"));
        ASSERT_TRUE(loaded.has_value()) << k.kindWord;
        EXPECT_EQ(loaded->title, header.title);
        EXPECT_EQ(loaded->kind, S(k.kindWord));
        EXPECT_EQ(loaded->showVariant, k.kind == rs::TableKind::Crosstab);
        EXPECT_EQ(loaded->variant, k.variant);
        // The number of fixed rows depends on the kind: two header rows for a crosstab, one for
        // the others.
        EXPECT_EQ(loaded->grid.fixedRows, k.kind == rs::TableKind::Crosstab ? 2 : 1);
        EXPECT_EQ(loaded->grid.tag, S("Frequency")); // the window's kind stays
        EXPECT_EQ(fixtures::gridRows(loaded->grid), fixtures::gridRows(*k.grid));
        // Written again from what was read: the same two strings.
        const ResultGridTable again(loaded->grid);
        EXPECT_EQ(rs::writeTableString(header, again).value, content);
        EXPECT_EQ(rs::writeTableLayoutString(again).value, layout);
    }
}

TEST(TableStore, OverwriteAsksAndCancelKeepsBothFields)
{
    auto db = codebook(S("overwrite"));
    ResultStore store(*db);
    const auto f = fixtures::frequency();
    const rs::TableHeader header{S("Alter"), rs::TableKind::Frequency, {}, {}, {}};
    Dialogs dialogs;
    // With false the user is asked before something is overwritten.
    ASSERT_EQ(saveTable(store, kV1, {header, &f.grid}, false, dialogs.callbacks()), StoreOutcome::Done);
    EXPECT_TRUE(dialogs.questions.isEmpty()); // nothing stored yet: no question
    const QVariant content = field(*db, "dt_Table");
    const QVariant layout = field(*db, "dt_TableLayout");

    const auto x = fixtures::crosstab();
    dialogs.answer = false;
    // The question comes before any writing, so after a No both content and layout must still be
    // those of the frequency table; a change in one of them alone would leave a layout that
    // belongs to another table.
    EXPECT_EQ(saveTable(store, kV1, {header, &x.absolute}, false, dialogs.callbacks()), StoreOutcome::Cancelled);
    EXPECT_EQ(dialogs.questions, QStringList({S("Möchten Sie die gespeicherte Tabelle überschreiben?")}));
    EXPECT_EQ(field(*db, "dt_Table"), content);
    EXPECT_EQ(field(*db, "dt_TableLayout"), layout);
    // A batch run overwrites without asking.
    EXPECT_EQ(saveTable(store, kV1, {header, &x.absolute}, true, dialogs.callbacks()), StoreOutcome::Done);
    // Still the one question from before.
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_NE(field(*db, "dt_Table"), content);
}

TEST(TableStore, NothingEmptyOrUnknownIsStored)
{
    auto db = codebook(S("refusals"));
    ResultStore store(*db);
    const auto f = fixtures::frequency();
    const rs::TableHeader header{S("Alter"), rs::TableKind::Frequency, {}, {}, {}};
    Dialogs dialogs;
    ASSERT_EQ(saveTable(store, kV1, {header, &f.grid}, true, dialogs.callbacks()), StoreOutcome::Done);
    const QVariant good = field(*db, "dt_Table");

    // A grid without rows or columns is refused even when overwriting is allowed without asking.
    const ResultGrid empty;
    EXPECT_EQ(saveTable(store, kV1, {header, &empty}, true, dialogs.callbacks()), StoreOutcome::Refused);
    ResultGrid broken = f.grid;
    // A quote followed by a semicolon is what ends a quoted cell. This text would be read back as
    // the cell "ja", and everything after it would shift.
    broken.setText(1, 1, S("ja\";nein"));
    EXPECT_EQ(saveTable(store, kV1, {header, &broken}, true, dialogs.callbacks()), StoreOutcome::Refused);
    // The table has no row for this variable; the save must say so by a refusal and not pass as
    // done.
    EXPECT_EQ(saveTable(store, {S("S1"), S("gibtsnicht")}, {header, &f.grid}, true, dialogs.callbacks()),
              StoreOutcome::Refused);
    EXPECT_EQ(dialogs.messages.size(), 3);
    // The first and third refusals give the general message. The second has a cause in the cell's
    // text, and here it is just counted.
    EXPECT_EQ(dialogs.messages[0], S("Fehler"));
    EXPECT_EQ(dialogs.messages[2], S("Fehler"));
    // Three refusals later, the table stored at the start is unchanged.
    EXPECT_EQ(field(*db, "dt_Table"), good);
}

TEST(TableStore, DeleteSetsNullAndAsks)
{
    auto db = codebook(S("delete"));
    ResultStore store(*db);
    Dialogs dialogs;
    // With nothing stored there is nothing to confirm: the outcome is Nothing and no question is
    // asked.
    EXPECT_EQ(deleteTable(store, kV1, false, dialogs.callbacks()), StoreOutcome::Nothing);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    const auto f = fixtures::frequency();
    saveTable(store, kV1, {{S("Alter"), rs::TableKind::Frequency, {}, {}, {}}, &f.grid}, true, dialogs.callbacks());
    dialogs.answer = false;
    EXPECT_EQ(deleteTable(store, kV1, false, dialogs.callbacks()), StoreOutcome::Cancelled);
    EXPECT_FALSE(field(*db, "dt_Table").isNull());
    dialogs.answer = true;
    EXPECT_EQ(deleteTable(store, kV1, false, dialogs.callbacks()), StoreOutcome::Done);
    EXPECT_EQ(dialogs.questions.last(), S("Möchten Sie die gespeicherte Tabelle löschen?"));
    // Both fields are set to NULL, not to an empty text, and they go together.
    EXPECT_TRUE(field(*db, "dt_Table").isNull());
    EXPECT_TRUE(field(*db, "dt_TableLayout").isNull());
}

TEST(TableStore, AFailingDiskLeavesTheEarlierTable)
{
    auto db = codebook(S("failingtable"));
    ResultStore store(*db);
    const auto f = fixtures::frequency();
    const auto x = fixtures::crosstab();
    const rs::TableHeader header{S("Alter"), rs::TableKind::Frequency, {}, {}, {}};
    Dialogs dialogs;
    ASSERT_EQ(saveTable(store, kV1, {header, &f.grid}, true, dialogs.callbacks()), StoreOutcome::Done);
    const QVariant content = field(*db, "dt_Table");
    const QVariant layout = field(*db, "dt_TableLayout");
    {
        // The disk fails from here to the closing brace, so the reads below go to a working disk
        // again. A failed write comes out as an exception, not as one of the outcomes.
        vty::test::FailingDiskScope full(0);
        EXPECT_THROW(saveTable(store, kV1, {header, &x.absolute}, true, dialogs.callbacks()), vty::dao::DaoError);
    }
    // Content and layout are two fields of one row; both must still be the earlier ones, as a new
    // content with the old layout would not fit together.
    EXPECT_EQ(field(*db, "dt_Table"), content);
    EXPECT_EQ(field(*db, "dt_TableLayout"), layout);
}

TEST(TableLoad, LayoutAppliesOnlyToItsOwnSize)
{
    ResultGrid grid(2, 2);
    grid.setAlignment(1, 1, 4);
    // After the size 2;2 come the widths 1200 and 2000, the heights 240 and 300, four cell
    // alignments by column and two column alignments. The cells read 0;7;1;0, so cell (1, 0) gets
    // 7 and cell (1, 1) has a 0.
    EXPECT_TRUE(applyTableLayout(grid, S("2;2;1200;2000;240;300;0;7;1;0;7;1;")));
    EXPECT_EQ(grid.colWidth(1), 2000);
    EXPECT_EQ(grid.rowHeight(1), 300);
    EXPECT_EQ(grid.cell(1, 0).alignment, 7);
    EXPECT_EQ(grid.cell(1, 1).alignment, 4); // a stored 0 leaves the cell's own
    EXPECT_EQ(grid.colAlignment(1), 1);
    ResultGrid wider(2, 3);
    // The layout is for two columns and the grid has three: nothing of it is applied, and the
    // widths stay at the default.
    EXPECT_FALSE(applyTableLayout(wider, S("2;2;1200;2000;240;300;0;7;1;0;7;1;")));
    EXPECT_EQ(wider.colWidth(0), ResultGrid::DefaultColWidth);
    EXPECT_FALSE(applyTableLayout(grid, QString()));
    // A size that is no number is refused in the same way as an empty layout.
    EXPECT_FALSE(applyTableLayout(grid, S("2;x;")));

    // Texts that do not have the form of a stored table, and an empty one, give no table at all.
    EXPECT_FALSE(loadTable({S("Fehler"), {}}, S("Frequency")).has_value());
    EXPECT_FALSE(loadTable({S("kein Text"), {}}, S("Frequency")).has_value());
    EXPECT_FALSE(loadTable({QString(), {}}, S("Frequency")).has_value());
    // A shown crosstab with the display letter of another variant; an unknown letter: absolute values.
    EXPECT_EQ(loadTable({S("\"T\";Xtab;Z;;2;2;\"a\";\"b\";\"c\";\"d\";;"), {}}, S("Crosstab"))->variant, 2);
    EXPECT_EQ(loadTable({S("\"T\";Xtab;Q;;2;2;\"a\";\"b\";\"c\";\"d\";;"), {}}, S("Crosstab"))->variant, 0);
}

TEST(GraphStore, ThePictureIsAJpegInABlobAndReadsBack)
{
    auto db = codebook(S("graph"));
    ResultStore store(*db);
    Dialogs dialogs;
    // 4500 × 3000 twips is the size of the 300 × 200 picture at 15 twips to the pixel.
    GraphToStore graph{true, chartPicture(), S("Beruf nach Geschlecht"), 4500, 3000, S("1 = ja\r\n2 = nein\r\n")};
    ASSERT_EQ(saveGraph(store, kV1, graph, false, dialogs.callbacks()), StoreOutcome::Done);
    const QVariant picture = field(*db, "dt_Graph");
    // The picture must arrive as bytes, not as text, and begin with the two bytes that open a
    // JPEG.
    ASSERT_EQ(picture.typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(picture.toByteArray().startsWith("\xFF\xD8"));
    // Title and explanation are in quotes, width and height between them; the line breaks of the
    // explanation are kept as they are.
    EXPECT_EQ(field(*db, "dt_GraphLayout").toString(), S("\"Beruf nach Geschlecht\";4500;3000;\"1 = ja\r\n2 = nein\r\n\";"));
    const auto loaded = loadGraph(*store.graph(kV1));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->picture.size(), QSize(300, 200));
    EXPECT_EQ(loaded->title, graph.title);
    EXPECT_EQ(loaded->widthTwips, 4500);
    EXPECT_EQ(loaded->explanation, graph.explanation);
    // The bars are where they were drawn (JPEG at the highest quality).
    EXPECT_LT(std::abs(qRed(loaded->picture.pixel(140, 100)) - 214), 8);

    // Older codebooks hold the picture as text.
    db->execute(S("UPDATE tkey_Variable SET dt_Graph = ? WHERE id_Varname = 'v2'"),
                {rs::legacyGraphText(picture.toByteArray())});
    db->execute(S("UPDATE tkey_Variable SET dt_GraphLayout = ? WHERE id_Varname = 'v2'"), {S("\"T\";100;50;\"\";")});
    const auto legacy = loadGraph(*store.graph({S("S1"), S("v2")}));
    ASSERT_TRUE(legacy.has_value());
    EXPECT_EQ(legacy->picture.size(), QSize(300, 200));
    // Qt treats an empty and a null string as equal, so this accepts both.
    EXPECT_EQ(legacy->explanation, QString());
}

TEST(GraphStore, RefusalsQuestionsAndDelete)
{
    auto db = codebook(S("graphrefusals"));
    ResultStore store(*db);
    Dialogs dialogs;
    const GraphToStore good{true, chartPicture(), S("Alter"), 4500, 3000, {}};
    ASSERT_EQ(saveGraph(store, kV1, good, false, dialogs.callbacks()), StoreOutcome::Done);
    const QVariant picture = field(*db, "dt_Graph");

    // Each refused chart is a copy of the good one with a single change, so the refusal can have
    // no other cause. Overwriting without asking is switched on throughout: it skips the question,
    // not the checks.
    GraphToStore hidden = good;
    hidden.shown = false;
    EXPECT_EQ(saveGraph(store, kV1, hidden, true, dialogs.callbacks()), StoreOutcome::Refused);
    GraphToStore noPicture = good;
    noPicture.picture = QImage();
    EXPECT_EQ(saveGraph(store, kV1, noPicture, true, dialogs.callbacks()), StoreOutcome::Refused);
    GraphToStore semicolon = good;
    // A semicolon is refused in a chart's explanation, unlike in a table's title.
    semicolon.explanation = S("1 = ja; eher\r\n");
    EXPECT_EQ(saveGraph(store, kV1, semicolon, true, dialogs.callbacks()), StoreOutcome::Refused);
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(field(*db, "dt_Graph"), picture);

    dialogs.answer = false;
    GraphToStore other = good;
    // Another size gives different bytes, so an overwritten picture would be noticed.
    other.picture = chartPicture({200, 100});
    EXPECT_EQ(saveGraph(store, kV1, other, false, dialogs.callbacks()), StoreOutcome::Cancelled);
    EXPECT_EQ(dialogs.questions.last(), S("Möchten Sie die gespeicherte Grafik überschreiben?"));
    EXPECT_EQ(field(*db, "dt_Graph"), picture);
    {
        vty::test::FailingDiskScope full(0);
        EXPECT_THROW(saveGraph(store, kV1, other, true, dialogs.callbacks()), vty::dao::DaoError);
    }
    EXPECT_EQ(field(*db, "dt_Graph"), picture);

    // The answer is still No from the overwrite question above.
    EXPECT_EQ(deleteGraph(store, kV1, false, dialogs.callbacks()), StoreOutcome::Cancelled);
    dialogs.answer = true;
    EXPECT_EQ(deleteGraph(store, kV1, false, dialogs.callbacks()), StoreOutcome::Done);
    EXPECT_EQ(dialogs.questions.last(), S("Möchten Sie die gespeicherte Grafik löschen?"));
    EXPECT_TRUE(field(*db, "dt_Graph").isNull());
    EXPECT_TRUE(field(*db, "dt_GraphLayout").isNull());
    const int asked = dialogs.questions.size();
    // A second delete finds both fields empty and asks nothing.
    EXPECT_EQ(deleteGraph(store, kV1, false, dialogs.callbacks()), StoreOutcome::Nothing);
    EXPECT_EQ(dialogs.questions.size(), asked);
}

TEST(GraphStore, LoadRefusesWhatCannotBeShown)
{
    const QByteArray jpeg = rs::writeGraphString(chartPicture()).value;
    // The flag tells two cases apart: it stays false when picture or layout is simply not there,
    // and becomes true when something is stored that cannot be read.
    bool broken = false;
    EXPECT_FALSE(loadGraph({QVariant(), S("\"T\";1;1;\"\";")}, &broken).has_value());
    EXPECT_FALSE(loadGraph({jpeg, QString()}, &broken).has_value());
    EXPECT_FALSE(broken);
    // The title's closing quote is absent, so the layout cannot be taken apart even though the
    // picture is good.
    EXPECT_FALSE(loadGraph({jpeg, S("\"ohne Ende;1;1;")}, &broken).has_value());
    EXPECT_TRUE(broken);
    // Bytes that are no picture are refused although the layout is good. The flag is already true
    // from the step before, so just the empty result is checked.
    EXPECT_FALSE(loadGraph({QByteArray("Fehler"), S("\"T\";1;1;\"\";")}, &broken).has_value());
    EXPECT_FALSE(loadGraph({QByteArray("no picture at all"), S("\"T\";1;1;\"\";")}, &broken).has_value());
}
