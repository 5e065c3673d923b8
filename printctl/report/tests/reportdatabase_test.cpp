// The report's reader of a codebook: result codes, the table check, the
// missing-table message and the error box, bound values, and the file that
// it never changes.

#include "reportdatabase.h"
#include "tablechoices.h"
#include "reporttestsupport.h"

#include "dao.h"
#include "runtimeerror.h"
#include "statementcount.h"
#include "testenv.h"

#include <QFileInfo>

#include <functional>

using namespace vty;
using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

// Gives the reader tests a codebook with a few more tables. It is written on the first call and
// then shared, so a test that has to change a codebook writes one of its own, as the one for the
// dialog's tables does.
class ReaderTest : public ReportTest {
protected:
    static const ReportFixture& extended()
    {
        // The fixture with an empty study table and a category table that
        // has no assignment table.
        static const ReportFixture written = [] {
            ReportFixture copy = writeReportFixture(QStringLiteral("readerfixture"));
            auto db = dao::DBEngine::instance().openDatabase(copy.codebook);
            db->execute(QStringLiteral("CREATE TABLE tkey_Empty (id_StudyNo TEXT, fid TEXT, [order] INTEGER, "
                                       "dt_StudyTitle TEXT, dt_EnStudyTitle TEXT)"));
            db->execute(QStringLiteral("CREATE TABLE tkey_Lonely (id INTEGER PRIMARY KEY, fid INTEGER, [order] INTEGER, "
                                       "dt_IndicatorName TEXT, dt_EnIndicatorName TEXT)"));
            db->execute(QStringLiteral("INSERT INTO tkey_Lonely VALUES (1, 0, 1, 'Allein', 'Alone')"));
            // The query keeps the studies whose fid is '1', three of the four; with it a stored
            // query can stand in for a study table.
            db->createQueryDef(QStringLiteral("tkey_StudyView"), QStringLiteral("SELECT * FROM tkey_Study WHERE fid = '1'"));
            db->close();
            return copy;
        }();
        return written;
    }
};

QStringList column(dao::Recordset& rows, const QString& field)
{
    QStringList values;
    // Starts again at the first row each time, so several columns can be read from one recordset
    // in turn; afterwards it stands at its end.
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        values << Tcf(rows, field);
    return values;
}

TEST_F(ReaderTest, OpensTheCodebookReadOnly)
{
    // The file's bytes are kept for a comparison after the reader is closed, which would show even
    // a change that leaves the rows alike.
    const QByteArray before = vty::test::readFile(extended().codebook);
    CVTYDBase reader;
    ASSERT_EQ(reader.OpenDataBase(extended().codebook), readresult::Ok);
    RecordsetPtr rows;
    EXPECT_EQ(reader.ReadStudies(QStringLiteral("Study"), rows), readresult::Ok);
    rows.reset();
    reader.CloseDataBase();
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(vty::test::readFile(extended().codebook), before);
    EXPECT_TRUE(m_boxes.boxes().isEmpty());

    CVTYDBase missing;
    // The failed open is reported in two ways: as a result code and as one error box that names
    // the procedure.
    EXPECT_EQ(missing.OpenDataBase(vty::test::scratchDir(QStringLiteral("nofile")) + QStringLiteral("/x.trvx")),
              readresult::Failed);
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes().front().text.startsWith(QStringLiteral("Error at: OpenDataBase.CVTYDBase\r\n")));
    // A wrong path creates nothing.
    EXPECT_FALSE(QFileInfo::exists(vty::test::scratchDir(QStringLiteral("nofile")) + QStringLiteral("/x.trvx")));
}

TEST_F(ReaderTest, StudiesInTableOrderAndTheTableCheckIgnoresCase)
{
    CVTYDBase reader;
    ASSERT_EQ(reader.OpenDataBase(extended().codebook), readresult::Ok);
    RecordsetPtr rows;
    // The reader puts tkey_ before the name it is given and finds the table whatever the letter
    // case, so "STUDY" reaches tkey_Study.
    ASSERT_EQ(reader.ReadStudies(QStringLiteral("STUDY"), rows), readresult::Ok);
    EXPECT_EQ(column(*rows, QStringLiteral("id_StudyNo")),
              (QStringList{QStringLiteral("1"), QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
    EXPECT_EQ(column(*rows, QStringLiteral("dt_EnStudyTitle")).at(2), QString()); // Null reads as empty
    EXPECT_EQ(column(*rows, QStringLiteral("order")).at(3), QStringLiteral("3"));

    // A stored query serves as a study table too.
    RecordsetPtr view;
    ASSERT_EQ(reader.ReadStudies(QStringLiteral("StudyView"), view), readresult::Ok);
    EXPECT_EQ(view->recordCount(), 3);

    RecordsetPtr empty;
    // An empty table is not an error. The caller still gets a recordset, one that stands at both
    // its beginning and its end, and no box is shown.
    EXPECT_EQ(reader.ReadStudies(QStringLiteral("Empty"), empty), readresult::NoRecords);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->bof() && empty->eof());
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(ReaderTest, AMissingTableIsToldAndGivesMinusOne)
{
    CVTYDBase reader;
    ASSERT_EQ(reader.OpenDataBase(extended().codebook), readresult::Ok);
    RecordsetPtr rows;
    EXPECT_EQ(reader.ReadStudies(QStringLiteral("Nothing"), rows), readresult::Failed);
    EXPECT_FALSE(rows);
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    const ui::MessageBoxRequest& box = m_boxes.boxes().front();
    // The text is compared whole, so spacing and line ends count. This notice is not the error box
    // that begins with "Error at:": it has a milder icon and carries the procedure's name in its
    // title.
    EXPECT_EQ(box.text, QStringLiteral("Table tkey_Nothingdoes not exist in database \r\n") + extended().codebook
                            + QStringLiteral("\r\n"));
    EXPECT_EQ(box.title, QStringLiteral("ReadStudies.CVTYDBase"));
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);

    // A name that is no plain identifier is no table of the codebook.
    m_boxes.clear();
    // ReadNodes fails with a single box too. Put into a query unchecked, the part after the
    // semicolon would be a second SQL statement.
    EXPECT_EQ(reader.ReadNodes(QStringLiteral("Topic; DROP TABLE x"), rows), readresult::Failed);
    EXPECT_EQ(m_boxes.boxes().size(), 1);
}

TEST_F(ReaderTest, NodesWithTheirVariableCounts)
{
    CVTYDBase reader;
    ASSERT_EQ(reader.OpenDataBase(extended().codebook), readresult::Ok);
    RecordsetPtr rows;
    ASSERT_EQ(reader.ReadNodes(QStringLiteral("Topic"), rows), readresult::Ok);
    // By parent, then id; a node without assignments counts 0.
    EXPECT_EQ(column(*rows, QStringLiteral("id")),
              (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("3")}));
    // Read against the ids above, node 1 has one variable, 4 has none, 2 has two and 3 has one. Id
    // 4 stands before 2 because the parent is compared first.
    EXPECT_EQ(column(*rows, QStringLiteral("CountOf")),
              (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1")}));
    // The count is the first field of the result, so code that reads fields by position depends on
    // this order.
    EXPECT_EQ(rows->fields()[0].name(), QStringLiteral("CountOf"));

    // The node table is there, its assignment table is not: an error.
    RecordsetPtr lonely;
    // The check for the node table passes and the query itself fails, so the box is the "Error
    // at:" one and not the message about a missing table.
    EXPECT_EQ(reader.ReadNodes(QStringLiteral("Lonely"), lonely), readresult::Failed);
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes().front().text.startsWith(QStringLiteral("Error at: ReadNodes.CVTYDBase\r\n")));
}

TEST_F(ReaderTest, VariableLinksBindTheirValues)
{
    CVTYDBase reader;
    ASSERT_EQ(reader.OpenDataBase(extended().codebook), readresult::Ok);
    RecordsetPtr rows;
    // The links come with the title of the study each refers to; S2 has no English title, which
    // reads as empty.
    ASSERT_EQ(reader.ReadVarLinks(QStringLiteral("S1"), QStringLiteral("b"), QStringLiteral("trel_VariableTopic"), rows),
              readresult::Ok);
    EXPECT_EQ(column(*rows, QStringLiteral("fi_StudyNo")), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
    EXPECT_EQ(column(*rows, QStringLiteral("dt_EnStudyTitle")), (QStringList{QStringLiteral("Study One"), QString()}));
    // A quote in a value is a quote, not SQL.
    EXPECT_EQ(reader.ReadVarLinks(QStringLiteral("S1"), QStringLiteral("b' OR 'x'='x"),
                                  QStringLiteral("trel_VariableTopic"), rows),
              readresult::NoRecords);
    // A stored query counts as a table, whatever its letter case.
    EXPECT_EQ(reader.ReadVarLinks(QStringLiteral("S1"), QStringLiteral("c"), QStringLiteral("QRY_topicvariable"), rows),
              readresult::Ok);
    EXPECT_EQ(column(*rows, QStringLiteral("fid")), QStringList{QStringLiteral("3")});
    RecordsetPtr options;
    EXPECT_EQ(reader.ReadOptions(options), readresult::Ok);
    EXPECT_EQ(options->recordCount(), 12);
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(ReaderTest, AClosedReaderShowsTheErrorBoxOfTheProcedure)
{
    // The reader is never opened. Reading and closing each show a box of their own, so closing a
    // reader that is not open is not silent.
    CVTYDBase reader;
    RecordsetPtr rows;
    EXPECT_EQ(reader.ReadStudies(QStringLiteral("Study"), rows), readresult::Failed);
    reader.CloseDataBase();
    ASSERT_EQ(m_boxes.boxes().size(), 2);
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith(QStringLiteral("Error at: ReadStudies.CVTYDBase\r\n")));
    EXPECT_TRUE(m_boxes.boxes()[1].text.startsWith(QStringLiteral("Error at: CloseDataBase.CVTYDBase\r\n")));
}

TEST_F(ReaderTest, TheErrorBoxAndFieldTexts)
{
    // In the dialog language, the number's description too.
    const struct {
        // 2 is German and 1 English, for the labels as well as for the description of error 94.
        qint32 language;
        QString text;
    } cases[] = {
        {2, QStringLiteral("Fehler bei: CreateReport.frmReport\r\nFehlernummer: 94\r\nBeschreibung: Unzulässige Verwendung von "
                           "Null\r\nLogtext: log")},
        {1, QStringLiteral("Error at: CreateReport.frmReport\r\nNumber: 94\r\nDescription: Invalid use of Null\r\nLog text: "
                           "log")},
    };
    for (const auto& c : cases) {
        // Without clearing, front() would still be the German box in the second round.
        m_boxes.clear();
        setDialogLanguage(c.language);
        ShowErrorBox(QStringLiteral("CreateReport.frmReport"), 94, QStringLiteral("log"));
        ASSERT_EQ(m_boxes.boxes().size(), 1);
        const ui::MessageBoxRequest& box = m_boxes.boxes().front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.title, QStringLiteral("Folivo13"));
        EXPECT_EQ(box.icon, ui::Icon::Critical);
        EXPECT_EQ(box.buttons, ui::Buttons::OK);
    }

    // A missing value reads as empty, but zero is a value and reads as "0".
    EXPECT_EQ(Tcf(QVariant()), QString());
    EXPECT_EQ(Tcf(QVariant(0)), QStringLiteral("0"));
    EXPECT_EQ(Tcf(QVariant(2001)), QStringLiteral("2001"));
    EXPECT_EQ(Tcf(QVariant(QStringLiteral("Text"))), QStringLiteral("Text"));
}

TEST_F(ReaderTest, TheTablesTheDialogOffers)
{
    auto db = dao::DBEngine::instance().openDatabase(extended().codebook, false, true);
    // Names come without their tkey_ prefix. tkey_Empty, tkey_Lonely and the query tkey_StudyView
    // are in the codebook too, yet neither list offers them.
    EXPECT_EQ(studyViews(*db), QStringList{QStringLiteral("Study")});
    EXPECT_EQ(categoryTables(*db), QStringList{QStringLiteral("Topic")});
    db->close();
    // A third tree type of study type (its type written with blanks), and a
    // fourth without a table row; then without options the one view "Study".
    const ReportFixture bare = writeReportFixture(QStringLiteral("nooptions"));
    auto writable = dao::DBEngine::instance().openDatabase(bare.codebook);
    writable->execute(QStringLiteral("UPDATE tsys_Options SET dt_OptionValue = '4' WHERE dt_OptionName = 'NumberOfFrmExplorers'"));
    writable->execute(QStringLiteral("INSERT INTO tsys_Options VALUES ('frmExplorer3Type', ' 1 '), ('frmExplorer3Table', 'Waves'), "
                                     "('frmExplorer4Type', '1')"));
    // The type ' 1 ' is read as 1, so Waves joins the list; explorer 4 has a type but no table
    // name and adds nothing.
    EXPECT_EQ(studyViews(*writable), (QStringList{QStringLiteral("Study"), QStringLiteral("Waves")}));
    writable->execute(QStringLiteral("DROP TABLE tsys_Options"));
    EXPECT_EQ(studyViews(*writable), QStringList{QStringLiteral("Study")});
    writable->close();
    // With &&, all four kinds have to use study views; with || below, a single one of the other
    // three would fail the check.
    EXPECT_TRUE(usesStudyViews(ReportKind::SingleStudy) && usesStudyViews(ReportKind::SeveralStudies)
                && usesStudyViews(ReportKind::StudyDescription) && usesStudyViews(ReportKind::StudyStructure));
    EXPECT_FALSE(usesStudyViews(ReportKind::SingleNode) || usesStudyViews(ReportKind::DatabaseDescription)
                 || usesStudyViews(ReportKind::CategoryStructure));
}

// The table lists a report asks for, and the names it looks up, read the
// codebook's list of tables once while it stays as it is, however many
// tables it holds and however many names are looked up.
TEST_F(ReaderTest, TheTableListsReadTheCatalogueOnce)
{
    // reads is the number of table listings expected from the open to the end of the lookup; holds
    // runs the lookup and checks its result.
    struct Case {
        const char* name;
        int reads;
        std::function<bool(dao::Database&)> holds;
    };
    const Case cases[] = {
        {"category tables", 1, [](dao::Database& db) { return categoryTables(db) == QStringList{QStringLiteral("Topic")}; }},
        {"study views", 1, [](dao::Database& db) { return studyViews(db) == QStringList{QStringLiteral("Study")}; }},
        {"a table's stored name", 1,
         [](dao::Database& db) { return existingObjectName(db, QStringLiteral("TKEY_TOPIC")) == QStringLiteral("tkey_Topic"); }},
        {"a query's stored name", 1,
         [](dao::Database& db) { return existingObjectName(db, QStringLiteral("tkey_studyview")) == QStringLiteral("tkey_StudyView"); }},
    };
    for (const Case& c : cases) {
        // Each case gets a new counter and opens the codebook anew, so the reads of one case are
        // not counted in another.
        vty::test::StatementCount reads{QByteArray(vty::test::kTableListing)};
        // Counted from the open on, which reads the catalogue.
        auto db = dao::DBEngine::instance().openDatabase(extended().codebook, false, true);
        // At least ten tables make the difference visible: one read per table would count ten or
        // more instead of 1.
        ASSERT_GE(db->tableDefs().names().size(), 10);
        EXPECT_TRUE(c.holds(*db)) << c.name;
        // The open already accounts for one read, so a count of 1 means the lookup added none.
        EXPECT_EQ(reads.count(), c.reads) << c.name;
        db->close();
    }
}

} // namespace
