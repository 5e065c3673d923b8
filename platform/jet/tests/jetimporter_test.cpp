/*
 * Converts sample Jet databases, whole or deliberately altered, and compares the outcome with
 * known contents. The content tests run JetImporter into a scratch folder, open the result through
 * Converted and compare SQL results with fixed strings, so tables, field records, stored queries
 * and values are read by plain SQLite. The failure tests alter a fixture's bytes in memory, write
 * them to a scratch source and check the error, the file named in its message and what the folder
 * holds afterwards. The last two tests set file times to find out when a conversion is repeated.
 */
#include "codebookconversion.h"
#include "dao.h"
#include "jetheader.h"
#include "jetimporter.h"
#include "jetqueries.h"
#include "surveycache.h"

#include "cataloguerecord.h"
#include "qstringprint.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

using namespace vty::jet;

namespace {

QString fixture(const char* name)
{
    return vty::test::fixture(QStringLiteral("jet/") + QLatin1String(name));
}

// A small read-only view of a converted file.
class Converted {
public:
    explicit Converted(const QString& path)
    {
        // Opened read-only and without the create flag, so a missing file is not made up as an
        // empty database and looking at a copy cannot change it.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Converted() { sqlite3_close(m_db); }

    // The first column of every row of `sql`, as text ("NULL" for Null).
    QStringList column(const char* sql) const
    {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        // A statement that does not compile fails the test here and yields an empty list, so the
        // caller's comparison still runs.
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << " in " << sql;
            return values;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            values << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        sqlite3_finalize(statement);
        return values;
    }
    // Gives an empty string when the query has no rows, whereas a row holding Null gives "NULL".
    QString value(const char* sql) const { return column(sql).value(0); }

    QByteArray blob(const char* sql) const
    {
        QByteArray bytes;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        // The bytes are copied before finalize, which ends the life of SQLite's buffer. No row
        // leaves the result empty.
        if (sqlite3_step(statement) == SQLITE_ROW)
            bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                               sqlite3_column_bytes(statement, 0));
        sqlite3_finalize(statement);
        return bytes;
    }

private:
    sqlite3* m_db = nullptr;
};

// Keeps the latest state and counts the calls. With cancelAfterFirst set, cancelled() stays false
// until one progress report has come in, so the conversion is already under way when it is
// stopped.
class RecordingProgress : public ProgressSink {
public:
    void progress(const ConversionProgress& state) override
    {
        last = state;
        ++calls;
    }
    bool cancelled() const override { return cancelAfterFirst && calls > 0; }

    ConversionProgress last;
    int calls = 0;
    bool cancelAfterFirst = false;
};

// Converts a fixture into a scratch folder and returns the path of the copy. The target keeps the
// full fixture name, so nwind.mdb becomes nwind.mdb.trvx. A JetError is not caught here and fails
// the calling test.
QString convertFixture(const char* name, ConversionReport* report = nullptr)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("convert"));
    const QString target = dir + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".trvx");
    SilentProgress silent;
    const ConversionReport made = JetImporter().convert(fixture(name), target, silent);
    if (report)
        *report = made;
    return target;
}

// Uses EXPECT, not ASSERT, because a fatal assertion needs a function that returns void. A file
// that will not open is reported and gives no bytes.
QByteArray fixtureBytes(const char* name)
{
    QFile file(fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Lists hidden files too, so a leftover temporary file with a leading dot would show up in the
// comparisons.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

TEST(JetImporter, CarriesEveryTableWithItsRowsInFileOrder)
{
    // Tables stand in catalogue order, not by name, and the counts follow the same order: Order
    // Details has 2155 rows, Orders 830.
    const struct {
        const char* file;
        const char* tables;
        const char* counts;
    } cases[] = {
        {"nwind.mdb",
         "Order Details,Orders,Products,Shippers,Categories,Customers,Employees,Suppliers,Umsätze",
         "2155,830,77,3,8,91,9,29,830"},
        {"DateTestDatabase.mdb", "DateTest", "6"},
        {"ASampleDatabase.accdb", "Asset Items", "65"},
    };
    for (const auto& c : cases) {
        const Converted db(convertFixture(c.file));
        const QStringList tables = db.column("SELECT Name FROM MSysVtyTables ORDER BY Seq");
        EXPECT_EQ(tables.join(QLatin1Char(',')), QString::fromUtf8(c.tables)) << c.file;
        QStringList counts;
        for (const QString& table : tables) {
            // Quoted because names such as Order Details contain a space.
            const QByteArray sql = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table).toUtf8();
            counts << db.value(sql.constData());
        }
        EXPECT_EQ(counts.join(QLatin1Char(',')), QLatin1String(c.counts)) << c.file;
    }
}

TEST(JetImporter, KeepsJetFieldTypesAndValues)
{
    ConversionReport report;
    const Converted db(convertFixture("nwind.mdb", &report));
    EXPECT_EQ(report.tables, 9);
    // The sum of the nine counts in the test above: 2155 + 830 + 77 + 3 + 8 + 91 + 9 + 29 + 830.
    EXPECT_EQ(report.rows, 4032);

    // Jet field types in the catalogue, SQLite declarations in the schema.
    EXPECT_EQ(db.column("SELECT Name || ':' || Type || ':' || Size FROM MSysVtyFields "
                        "WHERE TableName = 'Order Details' ORDER BY Ordinal")
                  .join(QLatin1Char(',')),
              QStringLiteral("OrderID:4:4,ProductID:4:4,UnitPrice:5:8,Quantity:3:2,Discount:6:4"));
    // Each entry reads name, type, required: LastName is type 10 and required, while EmployeeID is
    // not flagged as required although it is the key.
    EXPECT_EQ(db.column("SELECT Name || ':' || Type || ':' || Required FROM MSysVtyFields "
                        "WHERE TableName = 'Employees' AND Name IN ('LastName', 'Photo', 'Notes', "
                        "'BirthDate', 'EmployeeID') ORDER BY Ordinal")
                  .join(QLatin1Char(',')),
              QStringLiteral("EmployeeID:4:0,LastName:10:1,BirthDate:8:0,Photo:11:0,Notes:12:0"));
    EXPECT_EQ(db.value("SELECT Type FROM MSysVtyFields WHERE TableName = 'Products' AND Name = 'Discontinued'"),
              QStringLiteral("1"));
    // The catalogue check above does not cover the declaration itself: the counter field has to
    // become SQLite's own autoincrement key.
    EXPECT_TRUE(db.value("SELECT sql FROM sqlite_master WHERE name = 'Employees'")
                    .contains(QStringLiteral("\"EmployeeID\" INTEGER PRIMARY KEY AUTOINCREMENT")));
    EXPECT_TRUE(db.value("SELECT sql FROM sqlite_master WHERE name = 'Employees'")
                    .contains(QStringLiteral("\"LastName\" TEXT COLLATE NOCASE")));

    // yes/no as -1/0
    EXPECT_EQ(db.column("SELECT Discontinued || '=' || count(*) FROM Products GROUP BY Discontinued ORDER BY 1")
                  .join(QLatin1Char(',')),
              QStringLiteral("-1=8,0=69"));
    // dates, currency, single, non-ASCII text, Null apart from ""
    EXPECT_EQ(db.value("SELECT BirthDate FROM Employees WHERE EmployeeID = 1"), QStringLiteral("1948-12-08 00:00:00"));
    EXPECT_EQ(db.value("SELECT Freight FROM \"Umsätze\" WHERE OrderID = 10248"), QStringLiteral("32.38"));
    // The storage class is joined to the value, so one string checks both. 0.25 is exact in
    // binary, so single precision adds no stray digits.
    EXPECT_EQ(db.value("SELECT typeof(Discount) || Discount FROM \"Order Details\" WHERE OrderID = 10260 AND ProductID = 41"),
              QStringLiteral("real0.25"));
    EXPECT_EQ(db.value("SELECT CompanyName FROM Customers WHERE CustomerID = 'KOENE'"), QStringLiteral("Königlich Essen"));
    // The same row as above, found with a lower-case key. A case-sensitive comparison would find
    // no row, and value() would return an empty string.
    EXPECT_EQ(db.value("SELECT CompanyName FROM Customers WHERE CustomerID = 'koene'"), QStringLiteral("Königlich Essen"));
    // Nulls turned into empty strings would lower this count.
    EXPECT_EQ(db.value("SELECT count(*) FROM Customers WHERE Region IS NULL"), QStringLiteral("60"));

    // memo text and OLE bytes, byte for byte
    EXPECT_EQ(db.value("SELECT typeof(Notes) || length(Notes) FROM Employees WHERE EmployeeID = 1"), QStringLiteral("text175"));
    EXPECT_TRUE(db.value("SELECT Notes FROM Employees WHERE EmployeeID = 1").endsWith(QStringLiteral("Toastmasters International.")));
    const QByteArray photo = db.blob("SELECT Photo FROM Employees WHERE EmployeeID = 1");
    // Checked apart from the hash so that a failure tells a cut or padded value from one with
    // changed bytes.
    EXPECT_EQ(photo.size(), 21626);
    EXPECT_EQ(QCryptographicHash::hash(photo, QCryptographicHash::Sha1).toHex(),
              QByteArray("ef55194ede193c83e022ee211e35098434199d70"));
    // DISTINCT leaves a single entry only if all eight pictures have the same length; one cut
    // short would add a second.
    EXPECT_EQ(db.column("SELECT DISTINCT length(Picture) FROM Categories").join(QLatin1Char(',')), QStringLiteral("10746"));

    // indexes: Jet's own and the key fields
    EXPECT_EQ(db.column("SELECT name || ':' || \"unique\" FROM pragma_index_list('Customers') ORDER BY name")
                  .join(QLatin1Char(',')),
              QStringLiteral("Customers.City:0,Customers.CompanyName:0,Customers.PostalCode:0,"
                             "Customers.PrimaryKey:1,Customers.Region:0"));
}

TEST(JetImporter, AnImportedTableRecordsItsFieldsAsTheLayerRecordsTheSameFields)
{
    // The fields of an imported table, read back through the layer and made
    // again through it, are recorded alike: type, size, attributes, rules.
    auto db = vty::dao::DBEngine::instance().openDatabase(convertFixture("nwind.mdb"));
    auto employees = db->tableDefs().item(QStringLiteral("Employees"));
    const auto lastName = employees->fields().item(QStringLiteral("LastName"));
    EXPECT_TRUE(lastName->required());
    // Attributes are compared as a whole set of flags, so an extra flag fails as well as a missing
    // one.
    EXPECT_EQ(lastName->attributes(), vty::dao::dbVariableField | vty::dao::dbUpdatableField);
    const auto id = employees->fields().item(QStringLiteral("EmployeeID"));
    EXPECT_FALSE(id->required());
    EXPECT_EQ(id->attributes(), vty::dao::dbFixedField | vty::dao::dbAutoIncrField);

    vty::test::remakeThroughLayer(*db, QStringLiteral("Employees"), QStringLiteral("EmployeesCopy"));
    // Two empty lists would also compare equal in the next line, so the number of fields is pinned
    // first.
    EXPECT_EQ(vty::test::recordedFields(*db, QStringLiteral("Employees")).size(), 17);
    EXPECT_EQ(vty::test::recordedFields(*db, QStringLiteral("Employees")), vty::test::recordedFields(*db, QStringLiteral("EmployeesCopy")));
    db->close();
}

TEST(JetImporter, ReadsJet4DatesAcrossTheRange)
{
    const Converted db(convertFixture("DateTestDatabase.mdb"));
    // IDCol fixes the row order. The years 1898 and 0632 lie before day zero of Jet dates, 30
    // December 1899, so they test negative day numbers; the year is padded to four digits.
    EXPECT_EQ(db.column("SELECT DateTimeCol FROM DateTest ORDER BY IDCol").join(QLatin1Char(',')),
              QStringLiteral("2021-12-02 00:00:00,9999-01-01 00:00:00,1898-01-01 00:00:00,"
                             "0632-01-01 00:00:00,2021-12-02 00:00:00,2021-12-02 00:00:00"));
    // The line break inside the text stays a carriage return plus line feed and is not reduced to
    // a single line feed.
    EXPECT_EQ(db.value("SELECT LongTextCol FROM DateTest WHERE IDCol = 6"), QStringLiteral("New line\r\nin field"));
    EXPECT_EQ(db.value("SELECT Size FROM MSysVtyFields WHERE Name = 'ShortTextCol'"), QStringLiteral("255"));
}

TEST(JetImporter, CarriesStoredQueriesAsJetSql)
{
    ConversionReport report;
    const Converted ace(convertFixture("ASampleDatabase.accdb", &report));
    EXPECT_EQ(ace.column("SELECT Name FROM MSysVtyQueries ORDER BY Seq").join(QLatin1Char(',')),
              QStringLiteral("qryComputerHardwareInOwnerOrder,qryCostsSummedByOwner,qryGSTCalculations"));
    EXPECT_EQ(ace.value("SELECT SQL FROM MSysVtyQueries WHERE Name = 'qryCostsSummedByOwner'"),
              QStringLiteral("SELECT [Asset Items].[Owner], [Asset Items].[Asset Category], "
                             "Sum([Asset Items].[Cost]) AS [SumOfCost]\nFROM [Asset Items]\n"
                             "GROUP BY [Asset Items].[Owner], [Asset Items].[Asset Category];"));
    EXPECT_EQ(report.recreatedQueries.size(), 3);  // the hidden record sources of forms and reports

    // The same report is used again: convertFixture assigns it as a whole, so nothing from the
    // first database remains in it.
    const Converted nwind(convertFixture("nwind.mdb", &report));
    EXPECT_EQ(report.queries.size(), 22);
    // The names are printed on failure, since the bare check would say only that the list is not
    // empty.
    EXPECT_TRUE(report.droppedQueries.isEmpty()) << report.droppedQueries.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(nwind.value("SELECT SQL FROM MSysVtyQueries WHERE Name = 'Employee Sales by Country'"),
              QStringLiteral("PARAMETERS [Beginning Date] DateTime, [Ending Date] DateTime;\n"
                             "SELECT DISTINCTROW Employees.Country, Employees.LastName, Employees.FirstName, "
                             "Orders.ShippedDate, Orders.OrderID, [Order Subtotals].Subtotal AS [SaleAmount]\n"
                             "FROM [Employees] INNER JOIN ([Orders] INNER JOIN [Order Subtotals] ON "
                             "Orders.OrderID = [Order Subtotals].OrderID) ON Employees.EmployeeID = Orders.EmployeeID\n"
                             "WHERE (((Orders.ShippedDate) Between [Beginning Date] And [Ending Date]));"));
    // Checks one branch of the union: it starts on its own line and keeps its double-quoted
    // literal.
    EXPECT_TRUE(nwind.value("SELECT SQL FROM MSysVtyQueries WHERE Name = 'Customers and Suppliers by City'")
                    .contains(QStringLiteral("\nUNION SELECT City, CompanyName, ContactName, \"Suppliers\"\n")));
    EXPECT_TRUE(nwind.value("SELECT SQL FROM MSysVtyQueries WHERE Name = 'Quarterly Orders by Product'")
                    .startsWith(QStringLiteral("TRANSFORM Sum(")));
}

TEST(JetImporter, KeepsTheVariableQueryOfEachTreeType)
{
    // A Jet codebook's qry_<T>Variable is carried over (the reports read it);
    // the sample database with one query renamed (to a name of the same
    // length) stands in for one.
    const QString dir = vty::test::scratchDir(QStringLiteral("variablequery"));
    const QString source = dir + QStringLiteral("/Studien.mdb");
    // Both names are 13 characters long, so the replacement leaves every offset in the file as it
    // was. A name of another length would shift all that follows.
    vty::test::writeFile(source, fixtureBytes("nwind.mdb").replace("Sales by Year", "qry_XVariable"));
    SilentProgress silent;
    const ConversionReport report = JetImporter().convert(source, dir + QStringLiteral("/Studien.trvx"), silent);
    EXPECT_TRUE(report.queries.contains(QStringLiteral("qry_XVariable")));
    EXPECT_FALSE(report.recreatedQueries.contains(QStringLiteral("qry_XVariable")));
    const Converted converted(dir + QStringLiteral("/Studien.trvx"));
    // Only the name was changed, so the body must still begin with the parameters of the original
    // query.
    EXPECT_TRUE(converted.value("SELECT SQL FROM MSysVtyQueries WHERE Name = 'qry_XVariable'").startsWith(QStringLiteral("PARAMETERS")));
    // The rule asked directly, once for each side: a variable query does not count as recreated,
    // stat2 does.
    EXPECT_FALSE(isRecreatedQuery(QStringLiteral("qry_TopicVariable")));
    EXPECT_TRUE(isRecreatedQuery(QStringLiteral("stat2")));
}

TEST(JetImporter, KeepsBinaryMemoContentByteForByte)
{
    // A stored graph is JPEG bytes in a memo field: put such bytes in place
    // of the start of a memo and see them come back unchanged, as a BLOB.
    QByteArray bytes = fixtureBytes("nwind.mdb");
    const qsizetype at = bytes.indexOf("Education includes a BA in psychology");
    // indexOf gives -1 when the memo text is not found, and the replacement below would then have
    // no valid place to go.
    ASSERT_GT(at, 0);
    // The length is given because the fifth byte is zero; without it the array would end after
    // four bytes.
    const QByteArray jpegStart("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x81\x9D", 13);
    // Puts 13 bytes in place of 13, so the memo keeps its length of 175 and nothing else in the
    // file moves.
    bytes.replace(at, jpegStart.size(), jpegStart);
    const QString dir = vty::test::scratchDir(QStringLiteral("graph"));
    QFile patched(dir + QStringLiteral("/graph.mdb"));
    ASSERT_TRUE(patched.open(QIODevice::WriteOnly));
    patched.write(bytes);
    patched.close();

    SilentProgress silent;
    JetImporter().convert(patched.fileName(), dir + QStringLiteral("/graph.trvx"), silent);
    const Converted db(dir + QStringLiteral("/graph.trvx"));
    EXPECT_EQ(db.value("SELECT typeof(Notes) FROM Employees WHERE EmployeeID = 1"), QStringLiteral("blob"));
    const QByteArray notes = db.blob("SELECT Notes FROM Employees WHERE EmployeeID = 1");
    EXPECT_EQ(notes.size(), 175);
    EXPECT_TRUE(notes.startsWith(jpegStart));
    // The tail shows that the text after the replaced start still belongs to the same value.
    EXPECT_TRUE(notes.endsWith("Toastmasters International."));
    // SQLite keeps a type per value, not per column, so an untouched memo in the same field is
    // still text.
    EXPECT_EQ(db.value("SELECT typeof(Notes) FROM Employees WHERE EmployeeID = 2"), QStringLiteral("text"));
}

TEST(JetImporter, ReportsProgressAndStopsWhenCancelled)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("cancel"));
    const QString target = dir + QStringLiteral("/nwind.trvx");
    RecordingProgress progress;
    JetImporter().convert(fixture("nwind.mdb"), target, progress);
    // Looks at the final report, where the rows done must have reached the total.
    EXPECT_EQ(progress.last.rowsDone, 4032);
    EXPECT_EQ(progress.last.rowsTotal, 4032);
    EXPECT_EQ(progress.last.tablesDone, 9);
    // Removed so that whatever the folder holds at the end comes from the cancelled run.
    QFile::remove(target);

    RecordingProgress cancelling;
    cancelling.cancelAfterFirst = true;
    try {
        JetImporter().convert(fixture("nwind.mdb"), target, cancelling);
        ADD_FAILURE() << "a cancelled conversion finished";
    } catch (const JetError& error) {
        EXPECT_EQ(error.kind(), JetErrorKind::Cancelled);
        EXPECT_TRUE(error.message().contains(QStringLiteral("nwind.mdb")));
    }
    // The first report makes cancelled() true and no second may follow, so the conversion has to
    // ask between two reports.
    EXPECT_EQ(cancelling.calls, 1);
    EXPECT_TRUE(filesIn(dir).isEmpty()) << filesIn(dir).join(QLatin1Char(',')).toStdString();
}

TEST(JetImporter, RefusesBadFilesCleanly)
{
    const QByteArray bytes = fixtureBytes("nwind.mdb");
    const QByteArray ace = fixtureBytes("ASampleDatabase.accdb");
    // Counts pages of 2048 bytes; the ACE cases below work with 4096.
    const qsizetype pages = bytes.size() / 2048;
    // Takes the bytes by value, so the fixture stays intact for the other cases. XOR with a
    // nonzero constant changes the byte whatever it held.
    auto flipped = [](QByteArray copy, qsizetype at) {
        copy[at] = static_cast<char>(copy[at] ^ 0x5A);
        return copy;
    };
    // Overwrites a stretch with a pattern that is the same on every run: byte 4096 becomes 0x00
    // and byte 4097 becomes 0xEF.
    auto garbled = [&](qsizetype from, qsizetype length) {
        QByteArray copy = bytes;
        for (qsizetype i = from; i < from + length; ++i)
            copy[i] = static_cast<char>((i * 7919) & 0xFF);
        return copy;
    };
    // The cuts show where Truncated ends and Corrupt begins: a length off a page boundary gives
    // Truncated, half the file in whole pages gives Corrupt, and a lone first page is Truncated
    // again. pages / 2 * 2048 divides first, so an odd page count rounds down and the cut stays on
    // a boundary. The garbled case overwrites bytes 4096 to 12287, which are pages 2 to 5 counted
    // from zero.
    const struct {
        const char* label;
        QByteArray content;
        JetErrorKind kind;
    } cases[] = {
        {"cut mid-page", bytes.left(bytes.size() / 2 + 100), JetErrorKind::Truncated},
        {"cut at a page boundary", bytes.left(pages / 2 * 2048), JetErrorKind::Corrupt},
        {"only the first page", bytes.left(2048), JetErrorKind::Truncated},
        {"empty", QByteArray(), JetErrorKind::NotJet},
        {"not a database", QByteArray(4096, 'x'), JetErrorKind::NotJet},
        {"unknown version", [&] { QByteArray c = bytes; c[0x14] = 9; return c; }(), JetErrorKind::UnknownVersion},
        {"encoded", flipped(bytes, 0x3e), JetErrorKind::Encrypted},
        {"password", flipped(bytes, 0x43), JetErrorKind::Password},
        {"ACE encoded", flipped(ace, 0x3f), JetErrorKind::Encrypted},
        {"ACE password", flipped(ace, 0x50), JetErrorKind::Password},
        {"ACE cut mid-page", ace.left(ace.size() - 1000), JetErrorKind::Truncated},
        {"ACE cut at a page boundary", ace.left(ace.size() / 4096 / 2 * 4096), JetErrorKind::Corrupt},
        {"catalogue garbled", garbled(2 * 2048, 4 * 2048), JetErrorKind::Corrupt},
    };
    const QString dir = vty::test::scratchDir(QStringLiteral("bad"));
    const QString target = dir + QStringLiteral("/out.trvx");
    // Stands for an earlier conversion at the target. Every case must fail without touching it,
    // which the end of the loop checks by content.
    QFile previous(target);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous state");
    previous.close();
    for (const auto& c : cases) {
        const QString source = dir + QStringLiteral("/bad.mdb");
        QFile file(source);
        // Truncate drops the content of the previous case, which may be longer than this one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        SilentProgress silent;
        try {
            JetImporter().convert(source, target, silent);
            // Reached when nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.label << ": converted";
        } catch (const JetError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.label << ": " << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("bad.mdb"))) << c.label;
            if (c.kind == JetErrorKind::Password) { // says where the password can be removed
                EXPECT_TRUE(error.message().contains(QStringLiteral("remove the password in the program that wrote the file")))
                    << c.label << ": " << error.what();
            }
        }
        // Exactly the source and the old target; a temporary file left behind would be a third
        // name.
        EXPECT_EQ(filesIn(dir).join(QLatin1Char(',')), QStringLiteral("bad.mdb,out.trvx")) << c.label;
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("previous state")) << c.label;
    }
}

TEST(JetImporter, StopsAReaderThatNeverEnds)
{
    // One changed byte in the properties of a stored object sends libmdb's
    // catalogue reading (as of mdbtools 1.0) into an endless loop.
    QByteArray bytes = fixtureBytes("nwind.mdb");
    // Makes sure the offset still points at the expected byte. In a different fixture the change
    // would hit something else and the test would prove nothing.
    ASSERT_EQ(bytes.at(1525443), 1);
    bytes[1525443] = 19;
    const QString dir = vty::test::scratchDir(QStringLiteral("endless"));
    QFile source(dir + QStringLiteral("/endless.mdb"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(bytes);
    source.close();

    JetImporter importer;
    // Keeps the test short, since an endless loop in the reader lasts until this limit ends it.
    importer.setStallLimit(std::chrono::milliseconds(1500));
    SilentProgress silent;
    // Either outcome passes. After a success the test deletes the copy, so the folder check at the
    // end holds for both; after a failure the importer itself must have left nothing behind.
    try {
        // A libmdb that reads the file after all may convert it.
        importer.convert(source.fileName(), dir + QStringLiteral("/out.trvx"), silent);
        QFile::remove(dir + QStringLiteral("/out.trvx"));
    } catch (const JetError& error) {
        // A reader that had to be stopped is reported as a damaged file, not as a cancellation.
        EXPECT_EQ(error.kind(), JetErrorKind::Corrupt);
        EXPECT_TRUE(error.message().contains(QStringLiteral("endless.mdb")));
    }
    EXPECT_EQ(filesIn(dir).join(QLatin1Char(',')), QStringLiteral("endless.mdb"));
}

TEST(JetHeader, TellsJetFilesFromConvertedOnes)
{
    EXPECT_TRUE(hasJetSignature(fixture("nwind.mdb")));
    EXPECT_TRUE(hasJetSignature(fixture("ASampleDatabase.accdb")));
    EXPECT_FALSE(hasJetSignature(convertFixture("DateTestDatabase.mdb")));
    // A file that does not exist is answered with false, not with an exception.
    EXPECT_FALSE(hasJetSignature(vty::test::fixturesDir() + QStringLiteral("/jet/missing.mdb")));
    EXPECT_EQ(inspectJetFile(fixture("DateTestDatabase.mdb")).version, JetVersion::Jet4);
    EXPECT_EQ(inspectJetFile(fixture("ASampleDatabase.accdb")).pageSize, 4096);
}

TEST(JetImporter, SurvivesDamagedPagesWithoutCrashing)
{
    const QByteArray bytes = fixtureBytes("nwind.mdb");
    const QString dir = vty::test::scratchDir(QStringLiteral("damaged"));
    const QString target = dir + QStringLiteral("/out.trvx");
    // Scribble over stretches of data pages: each conversion either succeeds
    // or reports the damage; it never brings the caller down.
    for (qsizetype page : {20, 80, 200, 600, 1000, 1400}) {
        // A fresh copy each round, so the damage does not add up from one page to the next.
        QByteArray copy = bytes;
        // Overwrites three pages: for page 20 these are bytes 40960 to 47103. The second condition
        // stops the loop at the end of the file.
        for (qsizetype i = page * 2048; i < (page + 3) * 2048 && i < copy.size(); ++i)
            copy[i] = static_cast<char>((i * 2654435761u) >> 13);
        const QString source = dir + QStringLiteral("/damaged.mdb");
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(copy);
        file.close();
        SilentProgress silent;
        try {
            JetImporter().convert(source, target, silent);
        } catch (const JetError& error) {
            // The error kind is left open here. What must hold is that the message names the file
            // and that no target appears.
            EXPECT_TRUE(error.message().contains(QStringLiteral("damaged.mdb")));
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        // Clears the copy after a success and has nothing to do after a failure. Either way the
        // folder should then hold the source alone, and the next round starts without a target.
        QFile::remove(target);
        EXPECT_EQ(filesIn(dir).join(QLatin1Char(',')), QStringLiteral("damaged.mdb")) << page;
    }
}

TEST(SurveyCache, ReusesTheCopyUntilTheSourceChanges)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("survey"));
    const QString source = dir + QStringLiteral("/S100.mdb");
    ASSERT_TRUE(QFile::copy(fixture("DateTestDatabase.mdb"), source));
    // QFile::copy takes over the permissions, so a read-only fixture would make opening the source
    // for writing fail further down.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);

    // Built without a folder, so it uses the default one. The next check relies on VANTRY_DATA
    // being set in the test's environment.
    const SurveyCache cache;
    EXPECT_TRUE(cache.cachePathFor(source).startsWith(qEnvironmentVariable("VANTRY_DATA") + QStringLiteral("/cache/")));
    const QString first = cache.resolve(source);
    ASSERT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(Converted(first).value("SELECT count(*) FROM DateTest"), QStringLiteral("6"));

    // The copy is reused as it stands: mark it to see that it is not rewritten.
    {
        Converted marker(first);
    }
    // An equal path would not prove reuse, because the name is derived from the source alone. The
    // unchanged modification time of the copy does.
    const QDateTime made = QFileInfo(first).lastModified();
    EXPECT_EQ(cache.resolve(source), first);
    EXPECT_EQ(QFileInfo(first).lastModified(), made);

    // A touched source converts again and the old copy goes.
    QFile touched(source);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // Moves only the time, to a minute from now. Path and size stay the same, so the new cache
    // name differs in its last part alone.
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touched.close();
    const QString second = cache.resolve(source);
    EXPECT_NE(second, first);
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(first));
}

namespace {

// Answers the question about a newer Jet file with a preset choice and records what it is told.
// asked keeps counting until a test resets it, while openedCopy and justConverted hold the latest
// report.
class ScriptedAsker : public CodebookAsker {
public:
    NewerJetChoice jetFileIsNewer(const QString&, const QString&) override
    {
        ++asked;
        return answer;
    }
    void copyOpened(const QString&, const QString& copy, bool converted) override
    {
        openedCopy = copy;
        justConverted = converted;
    }

    NewerJetChoice answer = NewerJetChoice::OpenCopy;
    int asked = 0;
    QString openedCopy;
    bool justConverted = false;
};

// Returns void because the fatal assertions need it. A failed one leaves only this helper: the
// calling test goes on, with the file time unchanged. The file is opened first because setFileTime
// works on an open file.
void setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

TEST(CodebookConversion, ConvertsOnceAndAsksWhenTheJetFileIsNewer)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("codebook"));
    const QString jet = dir + QStringLiteral("/Studien.mdb");
    ASSERT_TRUE(QFile::copy(fixture("DateTestDatabase.mdb"), jet));
    QFile::setPermissions(jet, QFile::ReadOwner | QFile::WriteOwner);
    const QString copy = dir + QStringLiteral("/Studien-vantry.trvx");
    // The copy goes beside the source, under its base name with -vantry added.
    EXPECT_EQ(CodebookConversion::copyPathFor(jet), copy);

    ScriptedAsker asker;
    // With no copy yet there is nothing to choose between, so the conversion runs without a
    // question.
    EXPECT_EQ(CodebookConversion::resolve(jet, asker), copy);
    EXPECT_EQ(asker.asked, 0);
    EXPECT_TRUE(asker.justConverted);
    EXPECT_EQ(asker.openedCopy, copy);

    // Copy newer than the Jet file: opened without a question.
    const QDateTime now = QDateTime::currentDateTime();
    // Times are set outright instead of waiting for the clock: here the copy is 3540 seconds newer
    // than the Jet file.
    setModified(jet, now.addSecs(-3600));
    setModified(copy, now.addSecs(-60));
    EXPECT_EQ(CodebookConversion::resolve(jet, asker), copy);
    EXPECT_EQ(asker.asked, 0);
    EXPECT_FALSE(asker.justConverted);

    // Jet file newer: the user decides.
    setModified(jet, now);
    const struct {
        NewerJetChoice answer;
        bool converts;
    } cases[] = {{NewerJetChoice::OpenCopy, false}, {NewerJetChoice::ConvertAgain, true}};
    for (const auto& c : cases) {
        // Set back in each round, so that the Jet file is 60 seconds newer whatever the round
        // before did to the copy.
        setModified(copy, now.addSecs(-60));
        asker.answer = c.answer;
        asker.asked = 0;
        EXPECT_EQ(CodebookConversion::resolve(jet, asker), copy);
        EXPECT_EQ(asker.asked, 1);
        EXPECT_EQ(asker.justConverted, c.converts);
        // The copy's own time shows whether it was rewritten: opened as it is, it stays a minute
        // in the past.
        EXPECT_EQ(QFileInfo(copy).lastModified() > now.addSecs(-60), c.converts);
    }
    // The last round converted again, which made the copy newer than the Jet file. Without setting
    // it back no question would come up and Cancel would go unused.
    setModified(copy, now.addSecs(-60));
    asker.answer = NewerJetChoice::Cancel;
    // Cancelling comes out as an exception, so the caller gets no path to open.
    EXPECT_THROW(CodebookConversion::resolve(jet, asker), JetError);
    // Cancelling deletes neither file, and none of the conversions above left a temporary one.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).join(QLatin1Char(',')),
              QStringLiteral("Studien-vantry.trvx,Studien.mdb"));
}
