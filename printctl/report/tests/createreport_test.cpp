// CreateReport on the fixture codebook: the selection check and the early
// exits with their messages, the Escape abort and the error path (the result
// False and the codebook unchanged byte for byte), the variable range, the
// order of several studies, show cards inline and side by side, and the
// contents with the pages their entries fall on.

#include "reporttestsupport.h"

#include "document/itemtags.h"
#include "document/textlayout.h"
#include "pagechecks.h"
#include "pagination/paginator.h"
#include "rendering/pdfexport.h"

#include "craftedsample.h"
#include "dao.h"
#include "decodinglimit.h"
#include "statementcount.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

using namespace vty;
using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

QByteArray fileBytes(const QString& path)
{
    return vty::test::readFile(path);
}

// The tables of the document whose second row begins with ‹name›: the
// record tables of that variable.
qint32 recordTablesOf(const QString& nameCell)
{
    const clsPrint& d = PrintDocument();
    qint32 count = 0;
    for (qint32 i = 1; i <= d.Tables.count(); ++i) {
        const clsTableAttributes& t = d.Tables.Item(i);
        if (t.TextArray.rows() >= 2 && t.TextArray.at(1, 2) == nameCell)
            ++count;
    }
    return count;
}

QStringList markCaptions()
{
    QStringList captions;
    for (qint32 i = 1; i <= PrintDocument().PageMarks.count(); ++i)
        captions << PrintDocument().PageMarks.Item(i).Caption;
    return captions;
}

// A copy of the fixture codebook in a folder of its own, for changes.
ReportFixture changedFixture(const QString& name, const std::function<void(dao::Database&)>& change)
{
    ReportFixture copy = writeReportFixture(name);
    auto db = dao::DBEngine::instance().openDatabase(copy.codebook);
    change(*db);
    db->close();
    return copy;
}

class CreateReportTest : public ReportTest {};

TEST_F(CreateReportTest, SelectionIsNeededForStudyNodeAndDescriptionTypes)
{
    for (ReportKind kind : {ReportKind::SingleStudy, ReportKind::SeveralStudies, ReportKind::SingleNode,
                            ReportKind::SeveralNodes, ReportKind::StudyDescription, ReportKind::CategoryDescription}) {
        m_boxes.clear();
        ReportParameters p = parameters(kind);
        p.databaseFile = QStringLiteral("/no/such/codebook.trvx"); // never opened
        EXPECT_FALSE(CreateReport(p)) << reportKindCode(kind);
        ASSERT_EQ(m_boxes.boxes().size(), 1) << reportKindCode(kind);
        EXPECT_EQ(m_boxes.boxes().front().text, QStringLiteral("Please Select an Item!"));
    }
    setDialogLanguage(2);
    m_boxes.clear();
    ReportParameters german = parameters(ReportKind::SingleStudy);
    german.dialogLanguage = 2;
    EXPECT_FALSE(CreateReport(german));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Bitte einen Eintrag auswählen!")});
}

TEST_F(CreateReportTest, DescriptionRawStringAndStructureTypesRunWithoutSelection)
{
    ReportParameters database = parameters(ReportKind::DatabaseDescription);
    EXPECT_TRUE(CreateReport(database));
    ReportParameters structure = parameters(ReportKind::CategoryStructure, {}, QStringLiteral("Topic"));
    EXPECT_TRUE(CreateReport(structure));
    ReportParameters studies = parameters(ReportKind::StudyStructure, QStringLiteral("@"));
    EXPECT_TRUE(CreateReport(studies));
    // The whole study tree from "0": the group and its three studies.
    EXPECT_EQ(PrintDocument().LabelsEx.count(), 4 + 1); // four nodes and the contents' "2222"
    EXPECT_TRUE(m_boxes.boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}

// A report opens the codebook once: the checks, the selection, the report's
// own queries and a structure all read the file it judged.
TEST_F(CreateReportTest, TheCodebookIsOpenedOnceAReport)
{
    for (const ReportParameters& p : {parameters(ReportKind::SeveralStudies, QStringLiteral("@S1@S2@")),
                                      parameters(ReportKind::CategoryStructure, {}, QStringLiteral("Topic")),
                                      parameters(ReportKind::StudyStructure, QStringLiteral("@"))}) {
        const vty::test::OpenCount opens(p.databaseFile);
        EXPECT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(opens.count(), 1) << reportKindCode(p.kind);
    }
}

// The report's document holds the codebook it was made from for as long as
// it lives (the report program has closed the codebook by then): no print of
// it to a file, under the codebook's name or a link to it, writes over it.
TEST_F(CreateReportTest, TheDocumentHoldsTheCodebookItWasMadeFrom)
{
    const ReportFixture copy = writeReportFixture(QStringLiteral("heldsource"));
    const QString link = QFileInfo(copy.codebook).absolutePath() + QStringLiteral("/report.pdf");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(copy.codebook, link));
    ReportParameters p = parameters(ReportKind::DatabaseDescription);
    p.databaseFile = copy.codebook;
    ASSERT_TRUE(CreateReport(p));
    const files::WriteError held{files::WriteError::Kind::HeldFile, 0, copy.codebook};
    EXPECT_EQ(files::writeTargetProblem(link), held);
    files::WriteError failure;
    EXPECT_FALSE(WriteDocumentPdf(PrintDocument(), link, {}, nullptr, &failure));
    EXPECT_EQ(failure, held);
    EXPECT_TRUE(fileBytes(copy.codebook).startsWith("SQLite format 3"));
    // Held no longer, it is still a database file: refused as such.
    NewPrintJob();
    EXPECT_EQ(files::writeTargetProblem(link), (files::WriteError{files::WriteError::Kind::Database, 0, {}}));
}

TEST_F(CreateReportTest, EarlyExitsShowTheirMessageAndReturnFalse)
{
    struct Case {
        ReportKind kind;
        QString studies;
        QString table;
        QString database;
        QString message;
    };
    const QString surveyData = vty::test::scratchDir(QStringLiteral("surveydata")) + QStringLiteral("/S1.mdb");
    dao::DBEngine::instance().createDatabase(surveyData)->execute(QStringLiteral("CREATE TABLE S1_1 (v1 INTEGER)"));
    // A codebook whose variables are an endless view of its own.
    const QString endless = writeReportFixture(QStringLiteral("endless")).codebook;
    vty::test::craft(endless, QStringLiteral("ALTER TABLE tkey_Variable RENAME TO tkey_Variable_x; CREATE VIEW tkey_Variable AS WITH "
                                             "RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT x.* FROM r, tkey_Variable_x x;"));
    const Case cases[] = {
        {ReportKind::SingleStudy, QStringLiteral("@S1@"), QStringLiteral("Study"), QDir::tempPath() + QStringLiteral("/no-such-file.trvx"),
         QStringLiteral("Could not open database")},
        // A folder that does not exist is named.
        {ReportKind::SingleStudy, QStringLiteral("@S1@"), QStringLiteral("Study"), QStringLiteral("/no/such/file.trvx"),
         QStringLiteral("The file /no/such/file.trvx cannot be opened: its folder /no/such does not exist.")},
        // A database that is no codebook (a survey data file) is said as such.
        {ReportKind::SingleStudy, QStringLiteral("@S1@"), QStringLiteral("Study"), surveyData,
         QStringLiteral("The file %1 is not a codebook database and is not opened.").arg(surveyData)},
        // A table the report reads that the codebook holds as what may never end is refused before it is read.
        {ReportKind::SingleStudy, QStringLiteral("@S1@"), QStringLiteral("Study"), endless,
         QStringLiteral("The codebook database %1 holds tkey_Variable as a view, not as a table, and is not opened.").arg(endless)},
        {ReportKind::SingleStudy, QStringLiteral("@S1@"), QStringLiteral("Nothing"), {}, QStringLiteral("No studies in database")},
        {ReportKind::SeveralNodes, QStringLiteral("@1@"), QStringLiteral("Study"), {},
         QStringLiteral("No nodes in database or incorrect table name")},
        // The group "1" has no variables of its own.
        {ReportKind::SingleStudy, QStringLiteral("@1@"), QStringLiteral("Study"), {}, QStringLiteral("No records found")},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        ReportParameters p = parameters(c.kind, c.studies, c.table);
        if (!c.database.isEmpty())
            p.databaseFile = c.database;
        EXPECT_FALSE(CreateReport(p)) << c.message.toStdString();
        ASSERT_FALSE(m_boxes.boxes().isEmpty()) << c.message.toStdString();
        EXPECT_EQ(m_boxes.boxes().last().text, c.message);
        EXPECT_EQ(m_boxes.boxes().last().title, QStringLiteral("Folivo13"));
    }
}

TEST_F(CreateReportTest, ACategoryTreeWithoutNodesIsSaidAsTheNodeReportsSayIt)
{
    // The category structure, like the node reports, says that there are no
    // nodes and builds nothing, in the dialog's language.
    const ReportFixture copy =
        changedFixture(QStringLiteral("notopics"), [](dao::Database& db) { db.execute(QStringLiteral("DELETE FROM tkey_Topic")); });
    struct Case {
        ReportKind kind;
        QString studies;
    };
    const Case cases[] = {
        {ReportKind::SingleNode, QStringLiteral("@1 Politik@")},
        {ReportKind::SeveralNodes, QStringLiteral("@1 Politik@")},
        {ReportKind::CategoryStructure, QString()},
        {ReportKind::CategoryStructure, QStringLiteral("@1 Politik@")},
    };
    for (const qint32 language : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("type %1 %2, language %3").arg(reportKindCode(c.kind)).arg(c.studies).arg(language).toStdString());
            m_boxes.clear();
            ReportParameters p = parameters(c.kind, c.studies, QStringLiteral("Topic"));
            p.databaseFile = copy.codebook;
            p.dialogLanguage = language;
            EXPECT_FALSE(CreateReport(p));
            EXPECT_EQ(boxTexts(), QStringList{language == 1 ? QStringLiteral("No nodes in database or incorrect table name")
                                                            : QStringLiteral("Keine Knoten in Datenbank oder falscher Tabellenname")});
        }
    }
}

// A tree's stored query that cannot give the node reports their rows (here
// one reading a table the codebook does not hold) is said in one plain box
// naming the query and why, in the dialog's language, never as the error
// box of CreateReport.
TEST_F(CreateReportTest, ATreesStoredQueryThatCannotBeReadIsSaidPlainlyNamingIt)
{
    const ReportFixture copy = changedFixture(QStringLiteral("brokenquery"), [](dao::Database& db) {
        db.execute(QStringLiteral("UPDATE MSysVtyQueries SET SQL = 'SELECT * FROM tkey_Nowhere' WHERE Name = 'qry_TopicVariable'"));
    });
    for (const qint32 language : {1, 2}) {
        for (const ReportKind kind : {ReportKind::SingleNode, ReportKind::SeveralNodes}) {
            SCOPED_TRACE(QStringLiteral("type %1, language %2").arg(reportKindCode(kind)).arg(language).toStdString());
            m_boxes.clear();
            ReportParameters p = parameters(kind, QStringLiteral("@1 Politik@"), QStringLiteral("Topic"));
            p.databaseFile = copy.codebook;
            p.dialogLanguage = language;
            EXPECT_FALSE(CreateReport(p));
            ASSERT_EQ(m_boxes.boxes().size(), 1);
            const ui::MessageBoxRequest& box = m_boxes.boxes().front();
            EXPECT_EQ(box.text.toStdString(),
                      (language == 1 ? QStringLiteral("The codebook database %1 holds the stored query qry_TopicVariable, which reads "
                                                      "tkey_Nowhere, a table or query that the codebook database does not hold, and the "
                                                      "report cannot be made.")
                                     : QStringLiteral("Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage qry_TopicVariable, die "
                                                      "tkey_Nowhere liest, eine Tabelle oder Abfrage, die die Codebook-Datenbank nicht "
                                                      "enthält, und der Bericht kann nicht erstellt werden."))
                          .arg(copy.codebook)
                          .toStdString());
            EXPECT_EQ(box.title, QStringLiteral("Folivo13"));
            EXPECT_EQ(box.icon, ui::Icon::Exclamation);
        }
    }
}

TEST_F(CreateReportTest, EscapeStopsTheReportWithoutAMessageAndLeavesTheCodebookAsItWas)
{
    const QByteArray before = fileBytes(fixture().codebook);
    for (ReportKind kind : {ReportKind::SingleStudy, ReportKind::SeveralStudies, ReportKind::SeveralNodes}) {
        const QString selection = kind == ReportKind::SeveralNodes ? QStringLiteral("@1@2@") : QStringLiteral("@S1@S2@S3@");
        ReportParameters p = parameters(kind, selection, kind == ReportKind::SeveralNodes ? QStringLiteral("Topic")
                                                                                         : QStringLiteral("Study"));
        EscapeAfter escape(2);
        EXPECT_FALSE(CreateReport(p, escape)) << reportKindCode(kind);
        EXPECT_TRUE(m_boxes.boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
        // The first record is in, the second never started.
        EXPECT_GT(PrintDocument().Tables.count(), 0);
        ASSERT_FALSE(escape.bar.isEmpty());
        EXPECT_TRUE(escape.bar.last().isEmpty()) << "the status bar is cleared on every way out";
    }
    EXPECT_EQ(fileBytes(fixture().codebook), before);
}

// Memory that runs out while the report is built stops it: told to the
// progress, whose default is the error box of the run-time error 7; a
// caller that says it in its own words gets no box.
TEST_F(CreateReportTest, MemoryThatRunsOutIsToldToTheProgressWhoseDefaultIsTheErrorBoxOfError7)
{
    class RunsOut : public ReportProgress {
    public:
        explicit RunsOut(bool ownWords) : m_ownWords(ownWords) {}
        bool escapePressed() override { throw std::bad_alloc(); }
        void outOfMemory() override
        {
            ++told;
            if (!m_ownWords)
                ReportProgress::outOfMemory();
        }
        int told = 0;

    private:
        bool m_ownWords;
    };
    const ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
    RunsOut ownWords(true);
    EXPECT_FALSE(CreateReport(p, ownWords));
    EXPECT_EQ(ownWords.told, 1);
    EXPECT_TRUE(m_boxes.boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    RunsOut box(false);
    EXPECT_FALSE(CreateReport(p, box));
    EXPECT_EQ(box.told, 1);
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes().front().text.startsWith(QStringLiteral("Error at: CreateReport.frmReport\r\nNumber: 7\r\n")))
        << m_boxes.boxes().front().text.toStdString();
}

TEST_F(CreateReportTest, AnErrorShowsTheErrorBoxOfCreateReportAndLeavesTheCodebookAsItWas)
{
    const ReportFixture broken = changedFixture(QStringLiteral("brokencard"), [](dao::Database&) {});
    vty::test::writeFile(broken.folder + QStringLiteral("/S1/card.png"), QByteArray("no picture"));
    const QByteArray before = fileBytes(broken.codebook);
    ReportParameters p = parameters(ReportKind::SeveralStudies, QStringLiteral("@S1@S2@"));
    p.databaseFile = broken.codebook;
    EXPECT_FALSE(CreateReport(p));
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    const ui::MessageBoxRequest& box = m_boxes.boxes().front();
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error at: CreateReport.frmReport\r\nNumber: 481\r\n")))
        << box.text.toStdString();
    EXPECT_EQ(box.icon, ui::Icon::Critical);
    EXPECT_EQ(fileBytes(broken.codebook), before);
    // The work table lived only in the report's connection.
    auto db = dao::DBEngine::instance().openDatabase(broken.codebook, false, true);
    EXPECT_FALSE(db->tableDefs().contains(QStringLiteral("tmp")));
}

TEST_F(CreateReportTest, AUserTableNamedTmpIsNeverTouched)
{
    const ReportFixture withTmp = changedFixture(QStringLiteral("usertmp"), [](dao::Database& db) {
        db.execute(QStringLiteral("CREATE TABLE tmp (note TEXT)"));
        db.execute(QStringLiteral("INSERT INTO tmp VALUES ('mine')"));
    });
    const QByteArray before = fileBytes(withTmp.codebook);
    ReportParameters p = parameters(ReportKind::SeveralStudies, QStringLiteral("@S1@S2@S3@"));
    p.databaseFile = withTmp.codebook;
    EXPECT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fileBytes(withTmp.codebook), before);
    auto db = dao::DBEngine::instance().openDatabase(withTmp.codebook, false, true);
    auto rows = db->openRecordset(QStringLiteral("SELECT note FROM tmp"), dao::dbOpenSnapshot);
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->value(0).toString(), QStringLiteral("mine"));
}

TEST_F(CreateReportTest, SeveralStudiesPrintEachVariableOnceInTheFirstStudysOrder)
{
    ReportParameters p = parameters(ReportKind::SeveralStudies, QStringLiteral("@S1@S2@S3@"));
    p.repeatHeader = false;
    ASSERT_TRUE(CreateReport(p));
    // Name cells in print order: S1's order (a, b, c) with the same names of
    // S2 before S1 (study numbers descending, "A" counting as "a"), then the
    // names S1 lacks, study by study descending.
    QStringList names;
    const clsPrint& d = PrintDocument();
    for (qint32 i = 1; i <= d.Tables.count(); ++i) {
        const CellArray& cells = d.Tables.Item(i).TextArray;
        if (cells.rows() == 2 && cells.at(1, 2).contains(QLatin1String("\r\n")))
            names << QString(cells.at(1, 2)).replace(QLatin1String("\r\n"), QLatin1String("/"));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("A/S2"), QStringLiteral("a/S1"), QStringLiteral("b/S2"),
                                  QStringLiteral("b/S1"), QStringLiteral("c/S1"), QStringLiteral("x/S3"),
                                  QStringLiteral("y/S3"), QStringLiteral("x/S2")}));
}

TEST_F(CreateReportTest, TheVariableRangeOfASingleStudy)
{
    struct Case {
        QString start, end;
        bool complete;
        QStringList printed;
    };
    const Case cases[] = {
        {QStringLiteral("b"), QStringLiteral("c"), false, {QStringLiteral("b")}},
        {QString(), QStringLiteral("c"), false, {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("b"), QStringLiteral("b"), false, {}},
        {QStringLiteral("nosuch"), QString(), false, {}},
        {QStringLiteral("b"), QStringLiteral("c"), true, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const Case& c : cases) {
        ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
        p.startVar = c.start;
        p.endVar = c.end;
        p.tocComplete = c.complete;
        ASSERT_TRUE(CreateReport(p));
        QStringList printed;
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            if (recordTablesOf(name) > 0)
                printed << name;
        EXPECT_EQ(printed, c.printed) << c.start.toStdString() << "-" << c.end.toStdString();
        const bool hidden = markCaptions().contains(QStringLiteral("Hide3"));
        EXPECT_EQ(hidden, c.complete);
    }
}

TEST_F(CreateReportTest, AStartVariableLeftInTheDialogDoesNotEmptyOtherReportTypes)
{
    ReportParameters p = parameters(ReportKind::SeveralStudies, QStringLiteral("@S1@"));
    p.startVar = QStringLiteral("b");
    p.endVar = QStringLiteral("c");
    ASSERT_TRUE(CreateReport(p));
    EXPECT_EQ(recordTablesOf(QStringLiteral("a\r\nS1")), 1);
    EXPECT_EQ(recordTablesOf(QStringLiteral("c\r\nS1")), 1);
}

TEST_F(CreateReportTest, ShowCardsSideBySideAreShrunkIntoHalfTheTextColumn)
{
    // Landscape A4 with margins that leave a text width of 190 mm: each
    // card may be (190 - 25) / 2 = 82.5 mm wide.
    ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
    p.contentLanguage = ContentLanguage::Both;
    p.orientation = 1;
    p.marginLeft = 53;
    p.marginRight = 54;
    p.variable = QStringLiteral("a");
    ASSERT_TRUE(CreateReport(p));
    const clsPrint& d = PrintDocument();
    ASSERT_EQ(d.Images.count(), 2);
    const clsImageAttributes& english = d.Images.Item(1);
    const clsImageAttributes& main = d.Images.Item(2);
    // The English card, 300 x 150 pixels at zoom 0.6 and 15 twips a pixel.
    EXPECT_FLOAT_EQ(english.Left, 25);
    EXPECT_FLOAT_EQ(english.Top, 0);
    EXPECT_NEAR(*english.Width, 300 * 0.6 * 15 / 56.7, 1e-3);
    EXPECT_NEAR(*english.Height, 150 * 0.6 * 15 / 56.7, 1e-3);
    // The main card, 600 x 400 pixels = 95.238 mm, shrunk by 82.5 / 95.238 x 0.98.
    EXPECT_FLOAT_EQ(main.Left, 82.5f + 25);
    EXPECT_NEAR(main.Top, -*english.Height, 1e-4);
    EXPECT_NEAR(*main.Width, 80.85, 1e-3);
    EXPECT_NEAR(*main.Height, 53.9, 1e-3);
    EXPECT_TRUE(main.Line);
}

// On the pages, a variable's stored graph stands without a frame and its
// show cards in their black one, in one language and in both (side by side).
TEST_F(CreateReportTest, PrintedChartsHaveNoFrameAndShowCardsTheirBlackOne)
{
    for (const ContentLanguage language : {ContentLanguage::Original, ContentLanguage::Both}) {
        SCOPED_TRACE(static_cast<int>(language));
        ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
        p.contentLanguage = language;
        p.orientation = language == ContentLanguage::Both ? 1 : 0;
        ASSERT_TRUE(CreateReport(p));
        const PageArray pages = Paginate(PrintDocument(), PaginationContext{});
        ASSERT_TRUE(pages.succeeded);
        qint32 charts = 0;
        qint32 cards = 0;
        for (const Page& page : pages.pages) {
            for (const PageItem& item : page) {
                const auto* picture = std::get_if<clsImageAttributes>(&item);
                if (!picture)
                    continue;
                // The stored graph of c is 200 pixels wide, the cards 600 and 300.
                if (picture->Image->width() == 200) {
                    ++charts;
                    EXPECT_FALSE(picture->Line);
                } else {
                    ++cards;
                    EXPECT_TRUE(picture->Line);
                    EXPECT_EQ(picture->LineColor, 0);
                }
            }
        }
        EXPECT_EQ(charts, 1);
        EXPECT_EQ(cards, PrintDocument().Images.count() - 1);
        EXPECT_GE(cards, language == ContentLanguage::Both ? 4 : 2);
    }
}

TEST_F(CreateReportTest, AShowCardTooLargeToDecodeWholeIsPrintedNotRefused)
{
    // With Qt's decoding limit at 2 MB, the fixture's card made 1,800 x 1,200
    // pixels stands for a photograph of 7,000 x 7,000 at the default limit.
    const ReportFixture large = changedFixture(QStringLiteral("largecard"), [](dao::Database&) {});
    const QString card = large.folder + QStringLiteral("/S1/card.png");
    ASSERT_TRUE(QImage(card).scaled(1800, 1200).save(card, "PNG"));
    const vty::test::DecodingLimit limit(2);
    ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
    p.databaseFile = large.codebook;
    p.variable = QStringLiteral("a");
    ASSERT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
    const clsPrint& d = PrintDocument();
    ASSERT_EQ(d.Images.count(), 1);
    const clsImageAttributes& shown = d.Images.Item(1);
    ASSERT_TRUE(shown.Image && shown.Width && shown.Height);
    EXPECT_LE(qint64(shown.Image->width()) * shown.Image->height(), 2 * 1024 * 1024 / 4 / 2);
    // Laid out by the file's pixels, shrunk into the text column as any card.
    EXPECT_NEAR(*shown.Height / *shown.Width, 1200.0 / 1800.0, 1e-3);
}

TEST_F(CreateReportTest, ShowCardsInTheAppendixOncePerPairWithContentsLines)
{
    ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
    p.showCardsAppendix = true;
    ASSERT_TRUE(CreateReport(p));
    const clsPrint& d = PrintDocument();
    // a and b share their card (one language: the main card only): one
    // entry, one picture; the other image is the stored graph of c.
    ASSERT_EQ(d.Images.count(), 2);
    EXPECT_TRUE(markCaptions().contains(QStringLiteral("PMSC")));
    EXPECT_TRUE(markCaptions().contains(QStringLiteral("PMSC2")));
    EXPECT_FALSE(markCaptions().contains(QStringLiteral("PMSC3")));
    bool titled = false;
    for (qint32 i = 1; i <= d.Tables.count(); ++i)
        titled = titled || d.Tables.Item(i).TextArray.at(2, 1) == QStringLiteral("ShowCard for a, b");
    EXPECT_TRUE(titled);
}

TEST_F(CreateReportTest, ShowCardNamesCannotLeaveTheCodebooksFolder)
{
    const ReportFixture outside = changedFixture(QStringLiteral("outsidecard"), [](dao::Database& db) {
        db.execute(QStringLiteral("UPDATE tkey_Variable SET dt_FileNameShowCard = '../../secret.png' WHERE id_VarName = 'a'"));
    });
    vty::test::writeFile(QFileInfo(outside.folder).absolutePath() + QStringLiteral("/secret.png"),
                         fileBytes(outside.folder + QStringLiteral("/S1/card.png")));
    ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
    p.databaseFile = outside.codebook;
    p.variable = QStringLiteral("a");
    ASSERT_TRUE(CreateReport(p));
    EXPECT_EQ(PrintDocument().Images.count(), 0);
}

// A category's name wider than the text area wraps at its blanks in its
// heading, a word wider than the line breaking where the line ends; the
// heading grows a line (half the font size) for each further line, and
// nothing of the name is cut off on the pages.
TEST_F(CreateReportTest, ANodeNameWiderThanTheTextAreaWrapsInItsGrowingHeading)
{
    const QString name = QStringLiteral("Familienbeziehungsgeschlechterrolleneinstellungen und Politikverdrossenheit");
    const ReportFixture longName = changedFixture(QStringLiteral("longnodename"), [&](dao::Database& db) {
        db.execute(QStringLiteral("UPDATE tkey_Topic SET dt_IndicatorName = ? WHERE id = 1"), {name});
    });
    ReportParameters p = parameters(ReportKind::SingleNode, QStringLiteral("@1 Politik@"), QStringLiteral("Topic"));
    p.databaseFile = longName.codebook;
    p.contentLanguage = ContentLanguage::Original;
    p.paperSize = 11; // A5: 88 mm between side margins of 30 mm
    p.marginLeft = 30;
    p.marginRight = 30;
    ASSERT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('\n')).toStdString();
    const clsPrint& d = PrintDocument();
    const clsLabelAttributes* heading = nullptr;
    for (qint32 i = 1; i <= d.Labels.count(); ++i)
        if (d.Labels.Item(i).Tag == itemtag::Heading && d.Labels.Item(i).Caption.startsWith(name.left(10)))
            heading = &d.Labels.Item(i);
    ASSERT_NE(heading, nullptr);
    const QStringList lines = splitLines(heading->Caption);
    // The long word breaks at the line's end, its first piece ending in a
    // hyphen; the rest of it and the words after it fill the second line.
    ASSERT_EQ(lines.size(), 2) << heading->Caption.toStdString();
    EXPECT_FALSE(lines.first().contains(QLatin1Char(' ')));
    EXPECT_TRUE(lines.first().endsWith(QLatin1Char('-')));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" und Politikverdrossenheit")));
    EXPECT_EQ(lines.first().chopped(1) + lines.last(), name);
    EXPECT_FLOAT_EQ(heading->Bottom - heading->Top, 2 * static_cast<float>(p.reportFontSize) / 2);
    const PageArray pages = Paginate(d, PaginationContext{});
    ASSERT_TRUE(pages.succeeded);
    EXPECT_EQ(textsCutOff(pages, defaultTextMeasurer()), QStringList());
    EXPECT_EQ(linesCutOff(pages, defaultTextMeasurer()), QStringList());
}

TEST_F(CreateReportTest, TheContentsShowThePagesTheirEntriesFallOn)
{
    ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
    ASSERT_TRUE(CreateReport(p));
    PaginationContext context;
    const PageArray pages = Paginate(PrintDocument(), context);
    ASSERT_TRUE(pages.succeeded);
    // A page break before every variable: a on page 1, b on 2, c on 3 (its
    // stored table and graph fit there); the contents on page 4.
    EXPECT_EQ(pages.count(), 4);
    EXPECT_EQ(pages.marks.resolve(QStringLiteral("&[PM1]"), PrintDocument().PageNumber()), QStringLiteral("1"));
    EXPECT_EQ(pages.marks.resolve(QStringLiteral("&[PM2]"), PrintDocument().PageNumber()), QStringLiteral("2"));
    EXPECT_EQ(pages.marks.resolve(QStringLiteral("&[PM3]"), PrintDocument().PageNumber()), QStringLiteral("3"));

    // Counting from 5: the marks print the numbers the pages bear.
    p.startPageNo = QStringLiteral("5");
    ASSERT_TRUE(CreateReport(p));
    const PageArray numbered = Paginate(PrintDocument(), context);
    EXPECT_EQ(numbered.marks.resolve(QStringLiteral("&[PM3]"), PrintDocument().PageNumber()), QStringLiteral("7"));
}

TEST_F(CreateReportTest, ProgressTextsAndTheirLanguage)
{
    EscapeAfter never(1000);
    ReportParameters p = parameters(ReportKind::SeveralNodes, QStringLiteral("@2@3@"), QStringLiteral("Topic"));
    ASSERT_TRUE(CreateReport(p, never));
    EXPECT_TRUE(never.labels.contains(QStringLiteral("2 of 2")));
    EXPECT_TRUE(never.bar.contains(QStringLiteral("Making 1 of 2")));
    EXPECT_TRUE(never.bar.contains(QStringLiteral("Making 1 / 2")));
    EXPECT_TRUE(never.labels.contains(QStringLiteral("2 / 1")));
    EXPECT_EQ(never.bar.last(), QString());

    EscapeAfter german(1000);
    ReportParameters structure = parameters(ReportKind::CategoryStructure, {}, QStringLiteral("Topic"));
    structure.dialogLanguage = 2;
    ASSERT_TRUE(CreateReport(structure, german));
    EXPECT_TRUE(german.labels.contains(QStringLiteral(" Struktur")));
    EXPECT_TRUE(german.bar.contains(QStringLiteral("Erstelle Struktur")));
}

TEST_F(CreateReportTest, ACategoryIdThatIsNoNumberIsATypeMismatch)
{
    ReportParameters p = parameters(ReportKind::CategoryStructure, QStringLiteral("@x1 Politik@"), QStringLiteral("Topic"));
    EXPECT_FALSE(CreateReport(p));
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes().front().text.contains(QStringLiteral("Number: 13")));
}

TEST_F(CreateReportTest, TableNamesFromTheDialogMustExistInTheCodebook)
{
    const QByteArray before = fileBytes(fixture().codebook);
    ReportParameters p = parameters(ReportKind::StudyDescription, QStringLiteral("@S1@"),
                                    QStringLiteral("Study WHERE 1=1; DROP TABLE tkey_Variable"));
    EXPECT_FALSE(CreateReport(p));
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes().front().text.contains(QStringLiteral("CreateReport.frmReport")));
    ReportParameters quoted = parameters(ReportKind::SingleStudy, QStringLiteral("@S1' OR '1'='1@"));
    m_boxes.clear();
    EXPECT_FALSE(CreateReport(quoted));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("No records found")});
    EXPECT_EQ(fileBytes(fixture().codebook), before);
}

// A node report reads the codebook's list of tables for the report, not
// again for each node it covers: as often for three nodes as for one.
TEST_F(CreateReportTest, ANodeReportReadsTheTableListAsOftenForSeveralNodesAsForOne)
{
    std::vector<int> reads;
    for (const char* selection : {"@1@", "@2@3@", "@1@2@3@"}) {
        vty::test::StatementCount count{QByteArray(vty::test::kTableListing)};
        ASSERT_TRUE(CreateReport(parameters(ReportKind::SeveralNodes, QLatin1String(selection), QStringLiteral("Topic"))))
            << selection;
        reads.push_back(count.count());
    }
    EXPECT_EQ(reads, std::vector<int>(reads.size(), reads.front()));
}

} // namespace
