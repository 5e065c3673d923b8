// Every file given as a codebook is said for what it is, by both tools, in
// the language asked: a file the user may not read, a folder, a database
// that is no codebook (a survey data file), a codebook in write-ahead-log
// mode in a read-only folder without its -wal and -shm, a codebook in a
// folder that does not exist, a damaged database; and crafted codebooks (a
// table the tools read that is an endless view of the file's own or a
// stored query, a survey data table that is such a view) are refused at
// once and said plainly.

#include "craftedsample.h"
#include "dao.h"
#include "filepermissions.h"
#include "hangguard.h"
#include "longpath.h"
#include "samplegenerator.h"
#include "sqlpeer.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

const vty::samplegen::SampleFiles& sample()
{
    static const vty::samplegen::SampleFiles files = [] {
        vty::samplegen::SampleOptions options;
        options.outDir = vty::test::scratchDir(QStringLiteral("codebookfiles-sample"));
        options.studies = 1;
        options.cases = 20;
        return vty::samplegen::generateSample(options);
    }();
    return files;
}

// A copy of the sample codebook in a folder of its own.
QString codebookCopy(const QString& name)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("codebookfiles-") + name);
    const QString codebook = folder + QStringLiteral("/Sample.trvx");
    EXPECT_TRUE(QFile::copy(sample().codebook, codebook));
    return codebook;
}

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

// Runs a tool; with `obeyPermissions` the file permissions bind it whoever
// runs the test (root too).
ToolRun runTool(const QString& program, const QStringList& arguments, bool obeyPermissions)
{
    QProcess process;
    process.setChildProcessModifier([obeyPermissions] {
        if (obeyPermissions)
            vty::test::dropFilePermissionOverride();
    });
    process.start(program, arguments);
    if (!vty::test::finishes(process))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

enum class Tool { Analyse, Report };

QStringList argumentsFor(Tool tool, const QString& codebook, const QString& language)
{
    if (tool == Tool::Analyse)
        return {codebook, QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"), QStringLiteral("gebiet"),
                QStringLiteral("--lang"), language};
    const QString pdf = vty::test::scratchDir(QStringLiteral("codebookfiles-out")) + QStringLiteral("/report.pdf");
    return {codebook, QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--items"), QStringLiteral("S2014"),
            QStringLiteral("--out"), pdf, QStringLiteral("--lang"), language};
}

struct Case {
    const char* what;
    std::function<QString()> make; // the codebook's name (an absolute path)
    bool obeyPermissions;
    // What each tool says in German and English, the file named by %1.
    QString german;
    QString english;
};

void expectSaid(const Case& c, Tool tool)
{
    const QString codebook = c.make();
    for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")}) {
        SCOPED_TRACE(std::string(c.what) + (tool == Tool::Analyse ? " by vty-analyse in " : " by vty-report in ") + language.toStdString());
        const ToolRun run = runTool(tool == Tool::Analyse ? QStringLiteral(VTY_ANALYSE_EXE) : QStringLiteral(VTY_REPORT_EXE),
                                    argumentsFor(tool, codebook, language), c.obeyPermissions);
        EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
        const bool english = language == QLatin1String("en");
        const QString said = (english ? c.english : c.german).arg(QDir::toNativeSeparators(codebook));
        EXPECT_EQ(run.errors.count(said), 1) << "said: " << run.errors.toStdString() << "\nasked: " << said.toStdString();
        const QString other = (english ? c.german : c.english).arg(QDir::toNativeSeparators(codebook));
        EXPECT_FALSE(run.errors.contains(other)) << run.errors.toStdString();
        // Never as the raw error box or the database layer's bare number.
        for (const char* raw : {"Error at:", "Fehler bei:", "3343", "3024", "3044", "3043", "3027", "3049", "3078", "3000", "3045"})
            EXPECT_FALSE(run.errors.contains(QString::fromLatin1(raw))) << raw << " in " << run.errors.toStdString();
    }
}

const QString kUnreadableDe = QStringLiteral("Die Datei %1 kann nicht gelesen werden: es fehlt die Berechtigung, sie zu lesen.");
const QString kUnreadableEn = QStringLiteral("The file %1 cannot be read: there is no permission to read it.");
const QString kFolderDe = QStringLiteral("%1 ist ein Ordner, keine Codebook-Datenbank.");
const QString kFolderEn = QStringLiteral("%1 is a folder, not a codebook database.");
const QString kNoCodebookDe = QStringLiteral("Die Datei %1 ist keine Codebook-Datenbank und wird nicht geöffnet.");
const QString kNoCodebookEn = QStringLiteral("The file %1 is not a codebook database and is not opened.");
const QString kWalDe = QStringLiteral("Die Datei %1 kann nicht gelesen werden: ihr Ort ist schreibgeschützt, und eine Datenbank im "
                                      "Write-Ahead-Log-Modus kann dort ohne ihre Dateien -wal und -shm nicht gelesen werden.");
const QString kWalEn = QStringLiteral("The file %1 cannot be read: its place is read-only, and a database in write-ahead-log mode "
                                      "cannot be read there without its -wal and -shm files.");

constexpr QFileDevice::Permissions kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

QString& readOnlyFolderPath()
{
    static QString path;
    return path;
}

// The folder made read-only for a case, in a scratch folder of its own.
QString readOnlyFolder()
{
    readOnlyFolderPath() = vty::test::scratchDir(QStringLiteral("codebookfiles-wal")) + QStringLiteral("/readonly");
    EXPECT_TRUE(QDir().mkpath(readOnlyFolderPath()));
    return readOnlyFolderPath();
}

std::vector<Case> fileCases()
{
    return {
        {"a file the user may not read",
         [] {
             const QString codebook = codebookCopy(QStringLiteral("unreadable"));
             EXPECT_TRUE(QFile::setPermissions(codebook, QFileDevice::WriteOwner));
             return codebook;
         },
         true, kUnreadableDe, kUnreadableEn},
        {"a folder",
         [] {
             const QString folder = vty::test::scratchDir(QStringLiteral("codebookfiles-folder")) + QStringLiteral("/Folder.trvx");
             EXPECT_TRUE(QDir().mkpath(folder));
             return folder;
         },
         false, kFolderDe, kFolderEn},
        {"a survey data file", [] { return QDir(sample().dataFolder).absoluteFilePath(QStringLiteral("S2014.mdb")); }, false,
         kNoCodebookDe, kNoCodebookEn},
        {"a codebook in write-ahead-log mode in a read-only folder without its -wal and -shm",
         [] {
             const QString folder = readOnlyFolder();
             const QString codebook = folder + QStringLiteral("/Sample.trvx");
             EXPECT_TRUE(QFile::copy(sample().codebook, codebook));
             vty::test::craft(codebook, QStringLiteral("PRAGMA journal_mode=WAL"));
             EXPECT_FALSE(QFile::exists(codebook + QStringLiteral("-wal")));
             EXPECT_FALSE(QFile::exists(codebook + QStringLiteral("-shm")));
             EXPECT_TRUE(QFile::setPermissions(folder, kReadOnlyFolder));
             return codebook;
         },
         true, kWalDe, kWalEn},
        {"a damaged codebook (its first 4 KiB)",
         [] {
             const QString codebook = codebookCopy(QStringLiteral("damaged"));
             vty::test::writeFile(codebook, vty::test::readFile(codebook).left(4096));
             return codebook;
         },
         false, QStringLiteral("Die Datei %1 kann nicht gelesen werden: sie ist eine beschädigte Datenbank, kürzer, als ihre erste Seite sagt."),
         QStringLiteral("The file %1 cannot be read: it is a damaged database, shorter than its first page says it is.")},
        {"a codebook in a folder that does not exist",
         [] { return vty::test::scratchDir(QStringLiteral("codebookfiles-nofolder")) + QStringLiteral("/Gone/Sample.trvx"); }, false,
         QStringLiteral("Die Datei %1 kann nicht geöffnet werden: ihr Ordner %2 existiert nicht."),
         QStringLiteral("The file %1 cannot be opened: its folder %2 does not exist.")},
    };
}

class CodebookFiles : public ::testing::TestWithParam<Tool> {};

TEST_P(CodebookFiles, EveryFileIsSaidForWhatItIs)
{
    // The read-only folder is made writable again, so that the next run can
    // remove it.
    const auto writable = qScopeGuard([] { QFile::setPermissions(readOnlyFolderPath(), kReadOnlyFolder | QFileDevice::WriteOwner); });
    for (Case c : fileCases()) {
        // The missing folder is named as well.
        const QString path = c.make();
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        if (c.german.contains(QStringLiteral("%2"))) {
            c.german = c.german.arg(QStringLiteral("%1"), folder);
            c.english = c.english.arg(QStringLiteral("%1"), folder);
        }
        c.make = [path] { return path; };
        expectSaid(c, GetParam());
    }
}

// A backup restored with its own log (the file and its -wal moved over the
// codebook's) while another program of the system holds the old file: the
// tool reads neither file and says so in the one plain sentence of the
// layer, naming what keeps it (the old file's shared memory beside the
// name, which does not index the backup's log) and what ends it, never that
// the file is in use. One use of the program that holds the old file ends
// it: the tool then reads the backup.
TEST_P(CodebookFiles, ABackupRestoredBesideAProgramThatHoldsTheOldFileIsSaidWithWhatEndsIt)
{
    const QString codebook = codebookCopy(QStringLiteral("restored"));
    vty::test::craft(codebook, QStringLiteral("PRAGMA journal_mode=WAL"));
    // The study's survey data beside it, where the analysis looks for them.
    const QString data = QFileInfo(codebook).absolutePath() + QStringLiteral("/S2014.mdb");
    QFile::remove(data);
    ASSERT_TRUE(QFile::copy(QDir(sample().dataFolder).absoluteFilePath(QStringLiteral("S2014.mdb")), data));
    const std::shared_ptr<vty::dao::Database> holder = vty::dao::DBEngine::instance().openDatabase(codebook);
    const auto closed = qScopeGuard([&] { holder->close(); });
    const auto studies = [&] { return holder->openRecordset(QStringLiteral("SELECT count(*) FROM tkey_Study"))->value(0).toInt(); };
    ASSERT_GT(studies(), 0);
    ASSERT_NO_FATAL_FAILURE(vty::test::restoreWithItsOwnLog(codebook, QStringLiteral("UPDATE tkey_Study SET dt_StudyDescription = 'Sicherung'")));

    const Case restored{
        "a backup restored with its own log beside a program that holds the old file", [&] { return codebook; }, false,
        QStringLiteral("Ein anderes Programm hat die Datei '%1' ersetzt oder entfernt, während sie geöffnet war, und ein Programm, das die "
                       "alte Datei noch geöffnet hat, hält deren gemeinsamen Speicher (-shm) neben ihrem Namen, bis es die Datei noch "
                       "einmal benutzt oder geschlossen wird. Sie wurde nicht gelesen."),
        QStringLiteral("Another program has replaced or removed the file '%1' while it was open, and a program that still has the old "
                       "file open keeps the old file's shared memory (-shm) beside its name until that program uses the file once more "
                       "or is closed. It was not read.")};
    expectSaid(restored, GetParam());
    for (const char* raw : {"3197", "bereits verwendet", "already in use"})
        EXPECT_FALSE(runTool(GetParam() == Tool::Analyse ? QStringLiteral(VTY_ANALYSE_EXE) : QStringLiteral(VTY_REPORT_EXE),
                             argumentsFor(GetParam(), codebook, QStringLiteral("de")), false)
                         .errors.contains(QString::fromLatin1(raw)))
            << raw;

    ASSERT_GT(studies(), 0); // one use: the program opens the backup in the old file's place
    const ToolRun run = runTool(GetParam() == Tool::Analyse ? QStringLiteral(VTY_ANALYSE_EXE) : QStringLiteral(VTY_REPORT_EXE),
                                argumentsFor(GetParam(), codebook, QStringLiteral("en")), false);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(holder->openRecordset(QStringLiteral("SELECT min(dt_StudyDescription) FROM tkey_Study"))->value(0).toString(),
              QStringLiteral("Sicherung"))
        << "the backup is read with its own commit";
}

// An endless recursive view in place of a table, as a crafted codebook or
// survey data file holds it.
QString endlessView(const QString& table)
{
    return QStringLiteral("ALTER TABLE %1 RENAME TO %1_x; CREATE VIEW %1 AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) "
                          "SELECT x.* FROM r, %1_x x;")
        .arg(table);
}

// A crafted codebook never holds a tool: every table the tools read (the
// codebook's own, its trees', a survey data table) that the file holds as
// an endless view of its own, or a stored query in place of the study
// table (a cross join), is refused at once, when the tool opens the
// codebook or, for the survey data, links the data file; a view that calls
// a function the database layer does not run is said plainly, never as the
// error box; a study table that is missing is said as the report's reader
// says it (English in either language). A table of the database layer's
// own catalogue without one of its columns, and a tree's stored query whose
// SQL cannot run, are said naming them, never with the SQL or the engine's
// number.
TEST_P(CodebookFiles, CraftedCodebooksAreRefusedAtOnce)
{
    const bool analyse = GetParam() == Tool::Analyse;
    const auto crafted = [](const QString& name, const QString& sql) {
        const QString codebook = codebookCopy(name);
        vty::test::craft(codebook, sql);
        return codebook;
    };
    const auto asView = [](const QString& table) {
        return std::pair{QStringLiteral("Die Codebook-Datenbank %1 enthält ") + table + QStringLiteral(" als Sicht, nicht als Tabelle, und wird nicht geöffnet."),
                         QStringLiteral("The codebook database %1 holds ") + table + QStringLiteral(" as a view, not as a table, and is not opened.")};
    };
    struct Crafted {
        const char* what;
        QString codebook;
        std::pair<QString, QString> said; // German, English; the codebook by %1
    };
    std::vector<Crafted> cases;
    for (const char* table : {"tkey_Study", "tkey_Variable", "tkey_Value", "tkey_Database", "tsys_Options", "tkey_Topic", "trel_VariableTopic"}) {
        const QString name = QString::fromLatin1(table);
        cases.push_back({table, crafted(name, endlessView(name)), asView(name)});
    }
    cases.push_back({"a stored query in place of the study table",
                     crafted(QStringLiteral("studyquery"),
                             QStringLiteral("ALTER TABLE tkey_Study RENAME TO tkey_Study_x; INSERT INTO MSysVtyQueries(Name, Seq, SQL) "
                                            "VALUES('tkey_Study', 99, 'SELECT a.* FROM tkey_Study_x a, tkey_Variable b, tkey_Value c, "
                                            "tkey_Variable d')")),
                     {QStringLiteral("Die Codebook-Datenbank %1 enthält tkey_Study als gespeicherte Abfrage, nicht als Tabelle, und wird nicht "
                                     "geöffnet."),
                      QStringLiteral("The codebook database %1 holds tkey_Study as a stored query, not as a table, and is not opened.")}});
    cases.push_back({"a view calling load_extension",
                     crafted(QStringLiteral("extension"),
                             QStringLiteral("ALTER TABLE tkey_Variable RENAME TO tkey_Variable_x; CREATE VIEW tkey_Variable AS "
                                            "SELECT v.* FROM tkey_Variable_x v WHERE load_extension('x') IS NULL OR 1;")),
                     asView(QStringLiteral("tkey_Variable"))});
    cases.push_back({"a study table that is missing",
                     crafted(QStringLiteral("missing"), QStringLiteral("UPDATE tsys_Options SET dt_OptionValue = 'Nowhere' "
                                                                       "WHERE dt_OptionName = 'frmExplorer1Table'")),
                     {QStringLiteral("Table tkey_Nowheredoes not exist in database \n%1"),
                      QStringLiteral("Table tkey_Nowheredoes not exist in database \n%1")}});
    // The database layer's own catalogue, read at every open, held as what
    // may run without end or fail: said as the layer says it.
    const QString endlessCatalogue = QStringLiteral("CREATE VIEW v_Endless AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 "
                                                    "FROM r) SELECT n, 'q' AS Name, n AS Seq, 'SELECT 1' AS SQL FROM r; ");
    cases.push_back({"the stored queries' list as a text index over an endless view",
                     crafted(QStringLiteral("catalogue-text"),
                             QStringLiteral("ALTER TABLE MSysVtyQueries RENAME TO MSysVtyQueries_x; ") + endlessCatalogue
                                 + QStringLiteral("CREATE VIRTUAL TABLE MSysVtyQueries USING fts5(Name, SQL, content='v_Endless', "
                                                  "content_rowid='n');")),
                     {QStringLiteral("Die Datei '%1' enthält 'MSysVtyQueries' als virtuelle Tabelle, nicht als Tabelle, und wird nicht "
                                     "gelesen."),
                      QStringLiteral("The file '%1' holds 'MSysVtyQueries' as a virtual table, not as a table, and is not read.")}});
    cases.push_back({"the tables' list as a table of a missing module",
                     crafted(QStringLiteral("catalogue-module"),
                             QStringLiteral("ALTER TABLE MSysVtyTables RENAME TO MSysVtyTables_x; PRAGMA writable_schema=ON; "
                                            "INSERT INTO sqlite_master(type, name, tbl_name, rootpage, sql) VALUES('table', "
                                            "'MSysVtyTables', 'MSysVtyTables', 0, 'CREATE VIRTUAL TABLE MSysVtyTables USING "
                                            "vty_nowhere(a)'); PRAGMA writable_schema=OFF;")),
                     {QStringLiteral("Die Datei '%1' enthält 'MSysVtyTables' als virtuelle Tabelle, nicht als Tabelle, und wird nicht "
                                     "gelesen."),
                      QStringLiteral("The file '%1' holds 'MSysVtyTables' as a virtual table, not as a table, and is not read.")}});
    cases.push_back({"the fields' list as an endless view",
                     crafted(QStringLiteral("catalogue-view"),
                             QStringLiteral("ALTER TABLE MSysVtyFields RENAME TO MSysVtyFields_x; ") + endlessCatalogue
                                 + QStringLiteral("CREATE VIEW MSysVtyFields AS SELECT v.*, x.* FROM v_Endless v, MSysVtyFields_x x;")),
                     {QStringLiteral("Die Datei '%1' enthält 'MSysVtyFields' als Sicht, nicht als Tabelle, und wird nicht gelesen."),
                      QStringLiteral("The file '%1' holds 'MSysVtyFields' as a view, not as a table, and is not read.")}});
    // The catalogue's tables each without each of its columns, said as the
    // layer says it; a tree's stored query that cannot run, named.
    for (const vty::test::CutColumn& cut : vty::test::catalogueTablesWithoutAColumn())
        cases.push_back({"a catalogue table without a column",
                         crafted(QStringLiteral("cut-") + cut.table + QLatin1Char('-') + cut.column, cut.sql),
                         {QStringLiteral("Die Datei '%1' enthält '%2' ohne ihre Spalte '%3' und wird nicht gelesen.")
                              .arg(QStringLiteral("%1"), cut.table, cut.column),
                          QStringLiteral("The file '%1' holds '%2' without its column '%3', and is not read.")
                              .arg(QStringLiteral("%1"), cut.table, cut.column)}});
    cases.push_back({"a tree's stored query of malformed SQL",
                     crafted(QStringLiteral("malformed-query"),
                             QStringLiteral("UPDATE MSysVtyQueries SET SQL = 'SELECT FROM WHERE ((' WHERE Name = 'qry_TopicVariable'")),
                     {QStringLiteral("Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage qry_TopicVariable, deren SQL nicht "
                                     "gültig ist, und wird nicht geöffnet."),
                      QStringLiteral("The codebook database %1 holds the stored query qry_TopicVariable, whose SQL is not valid, and "
                                     "is not opened.")}});
    cases.push_back({"a tree's stored query reading one of malformed SQL",
                     crafted(QStringLiteral("reads-malformed-query"),
                             QStringLiteral("UPDATE MSysVtyQueries SET SQL = 'SELECT * FROM qry_A' WHERE Name = 'qry_TopicVariable'; "
                                            "INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qry_A', 4001, 'SELECT FROM WHERE ((')")),
                     {QStringLiteral("Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage qry_TopicVariable, die die "
                                     "gespeicherte Abfrage qry_A, deren SQL nicht gültig ist, liest, und wird nicht geöffnet."),
                      QStringLiteral("The codebook database %1 holds the stored query qry_TopicVariable, which reads the stored query "
                                     "qry_A, whose SQL is not valid, and is not opened.")}});
    cases.push_back({"a tree's stored query reading one that names a field none of its tables has",
                     crafted(QStringLiteral("reads-field-query"),
                             QStringLiteral("UPDATE MSysVtyQueries SET SQL = 'SELECT * FROM qry_A' WHERE Name = 'qry_TopicVariable'; "
                                            "INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qry_A', 4001, 'SELECT dt_Gone FROM "
                                            "trel_VariableTopic')")),
                     {QStringLiteral("Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage qry_TopicVariable, die die "
                                     "gespeicherte Abfrage qry_A, die ein Feld nennt, das keine ihrer Tabellen hat, liest, und wird "
                                     "nicht geöffnet."),
                      QStringLiteral("The codebook database %1 holds the stored query qry_TopicVariable, which reads the stored query "
                                     "qry_A, which names a field that none of its tables has, and is not opened.")}});
    if (analyse) {
        // The survey data beside the codebook, their first table an endless view.
        const QString codebook = codebookCopy(QStringLiteral("data"));
        const QString data = QFileInfo(codebook).absolutePath() + QStringLiteral("/S2014.mdb");
        EXPECT_TRUE(QFile::copy(QDir(sample().dataFolder).filePath(QStringLiteral("S2014.mdb")), data));
        vty::test::craft(data, endlessView(QStringLiteral("S2014_1")));
        const QString file = QDir::toNativeSeparators(data);
        cases.push_back({"a survey data table", codebook,
                         {QStringLiteral("Die Datei '%1' enthält 'S2014_1' als Sicht, nicht als Tabelle, und wird nicht gelesen.").arg(file),
                          QStringLiteral("The file '%1' holds 'S2014_1' as a view, not as a table, and is not read.").arg(file)}});
    }
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.codebook.toStdString());
        for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")}) {
            SCOPED_TRACE(language.toStdString());
            const ToolRun run = runTool(analyse ? QStringLiteral(VTY_ANALYSE_EXE) : QStringLiteral(VTY_REPORT_EXE),
                                        argumentsFor(GetParam(), c.codebook, language), false);
            EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
            const QString said = (language == QLatin1String("en") ? c.said.second : c.said.first).arg(QDir::toNativeSeparators(c.codebook));
            EXPECT_EQ(run.errors.count(said), 1) << "said: " << run.errors.toStdString() << "\nasked: " << said.toStdString();
            for (const char* raw : {"Error at:", "Fehler bei:", "unsafe use", "3000", "3183", "3274", "3061", "3075", "SELECT"})
                EXPECT_FALSE(run.errors.contains(QString::fromLatin1(raw))) << raw << " in " << run.errors.toStdString();
        }
    }
}

// A tree's stored query that passes the check at open but cannot give the
// node reports their rows is said naming the query, the codebook and why, in
// the language asked, by both node reports (types 2 and 3): a query without
// a column the report reads (one column cut, a one-column recursive query;
// a column read of each row only, the variable's number, the study's year,
// the group name of the run's language), without SQL, whose SQL is no
// select query, that reads a table the codebook does not hold, that reads
// itself, or that reads a text as a date the regional settings do not read
// as one; never as the error box, with the engine's number, its words or
// with its SQL. Every other report type, and every kind of analysis,
// reads no tree query and is made as from any codebook.
TEST_P(CodebookFiles, ATreesStoredQueryThatCannotGiveTheReportItsRowsIsNamedWithWhy)
{
    const bool analyse = GetParam() == Tool::Analyse;
    // `sql` the tree's stored query's new text; `read` that of qry_A.
    const auto crafted = [](const QString& name, const QString& sql, const QString& read = QString()) {
        const QString codebook = codebookCopy(name);
        vty::test::craft(codebook, QStringLiteral("UPDATE MSysVtyQueries SET SQL = %1 WHERE Name = 'qry_TopicVariable'").arg(sql));
        if (!read.isNull())
            vty::test::craft(codebook, QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qry_A', 4001, %1)").arg(read));
        EXPECT_TRUE(QFile::copy(QDir(sample().dataFolder).filePath(QStringLiteral("S2014.mdb")),
                                QFileInfo(codebook).absolutePath() + QStringLiteral("/S2014.mdb")));
        return codebook;
    };
    const QString readsA = QStringLiteral("'SELECT * FROM qry_A'");
    struct Crafted {
        const char* what;
        QString codebook;
        QString english; // how the query fails, in the sentence; the German below
        QString german;
    };
    const Crafted cases[] = {
        {"a column cut", crafted(QStringLiteral("query-cut"), QStringLiteral("replace(SQL, 'tkey_Variable.dt_Position, ', '')")),
         QStringLiteral(" without the column dt_Position, which the report reads"), QStringLiteral(" ohne die Spalte dt_Position, die der Bericht liest")},
        {"a one-column recursive query",
         crafted(QStringLiteral("query-onecolumn"), QStringLiteral("'SELECT n AS fid FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
                                                                   "SELECT n + 1 FROM r WHERE n < 3) SELECT n FROM r)'")),
         QStringLiteral(" without the column fi_StudyNo, which the report reads"), QStringLiteral(" ohne die Spalte fi_StudyNo, die der Bericht liest")},
        {"no SQL", crafted(QStringLiteral("query-null"), QStringLiteral("NULL")), QStringLiteral(" without SQL"), QStringLiteral(" ohne SQL")},
        {"no select query",
         crafted(QStringLiteral("query-with"),
                 QStringLiteral("'WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) SELECT n AS fid FROM r'")),
         QStringLiteral(", whose SQL is no select query"), QStringLiteral(", deren SQL keine Auswahlabfrage ist")},
        {"a missing table", crafted(QStringLiteral("query-missing"), QStringLiteral("'SELECT * FROM tkey_Nowhere'")),
         QStringLiteral(", which reads tkey_Nowhere, a table or query that the codebook database does not hold"),
         QStringLiteral(", die tkey_Nowhere liest, eine Tabelle oder Abfrage, die die Codebook-Datenbank nicht enthält")},
        // Columns the query's own SQL does not name, read of each row.
        {"the variable's number cut",
         crafted(QStringLiteral("query-varno"), QStringLiteral("replace(SQL, 'trel_VariableTopic.fi_VariableNo, ', '')")),
         QStringLiteral(" without the column fi_VariableNo, which the report reads"),
         QStringLiteral(" ohne die Spalte fi_VariableNo, die der Bericht liest")},
        {"the study's year cut", crafted(QStringLiteral("query-year"), QStringLiteral("replace(SQL, 'tkey_Study.dt_Year, ', '')")),
         QStringLiteral(" without the column dt_Year, which the report reads"), QStringLiteral(" ohne die Spalte dt_Year, die der Bericht liest")},
        {"the group names cut (each run reads its language's)",
         crafted(QStringLiteral("query-groups"),
                 QStringLiteral("replace(SQL, 'tkey_VarGroups.dt_VarGroupName, tkey_VarGroups.dt_VarGroupNameEn, ', '')")),
         QStringLiteral(" without the column dt_VarGroupNameEn, which the report reads"),
         QStringLiteral(" ohne die Spalte dt_VarGroupName, die der Bericht liest")},
        {"a query that reads itself", crafted(QStringLiteral("query-itself"), QStringLiteral("'SELECT * FROM qry_TopicVariable'")),
         QStringLiteral(", which reads itself (directly or through another stored query)"),
         QStringLiteral(", die sich selbst liest (unmittelbar oder über eine andere gespeicherte Abfrage)")},
        {"a text that is no date under the run's regional settings read as a date",
         crafted(QStringLiteral("query-cdate"), QStringLiteral("replace(SQL, ' FROM ', ', CDate(''2.1.2020'') AS d FROM ')")),
         QStringLiteral(", which reads a value as what it is not (a text that is no date as a date, say)"),
         QStringLiteral(", die einen Wert als etwas liest, das er nicht ist (etwa einen Text, der kein Datum ist, als Datum)")},
        // A stored query it reads that fails of its own, named with its fault
        // (one whose SQL is not valid, or that names a field none of its
        // tables has, is refused at open).
        {"a query read that is an action query", crafted(QStringLiteral("reads-action"), readsA, QStringLiteral("'DELETE FROM tkey_Parts'")),
         QStringLiteral(", which reads the stored query qry_A, whose SQL is no select query"),
         QStringLiteral(", die die gespeicherte Abfrage qry_A, deren SQL keine Auswahlabfrage ist, liest")},
        {"a query read without SQL", crafted(QStringLiteral("reads-null"), readsA, QStringLiteral("NULL")),
         QStringLiteral(", which reads the stored query qry_A without SQL"), QStringLiteral(", die die gespeicherte Abfrage qry_A ohne SQL liest")},
        {"a query read that reads a missing table", crafted(QStringLiteral("reads-missing"), readsA, QStringLiteral("'SELECT * FROM tkey_Gone'")),
         QStringLiteral(", which reads the stored query qry_A, which reads tkey_Gone, a table or query that the codebook database does not hold"),
         QStringLiteral(", die die gespeicherte Abfrage qry_A, die tkey_Gone liest, eine Tabelle oder Abfrage, die die Codebook-Datenbank "
                        "nicht enthält, liest")},
    };
    // The regional settings of the United States, which read no "2.1.2020".
    const QByteArray regional = qgetenv("LC_ALL");
    qputenv("LC_ALL", "en_US.UTF-8");
    const auto restore = qScopeGuard([&regional] { regional.isNull() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", regional); });
    const QString pdf = vty::test::scratchDir(QStringLiteral("codebookfiles-query")) + QStringLiteral("/report.pdf");
    const QString program = analyse ? QStringLiteral(VTY_ANALYSE_EXE) : QStringLiteral(VTY_REPORT_EXE);
    const auto run = [&](const QString& codebook, const QStringList& arguments) {
        return runTool(program, QStringList{codebook} + arguments + (analyse ? QStringList{} : QStringList{QStringLiteral("--out"), pdf}),
                       false);
    };
    if (analyse) {
        for (const QString& kind : {QStringLiteral("frequency"), QStringLiteral("crosstab"), QStringLiteral("descriptives"),
                                    QStringLiteral("comparison")}) {
            SCOPED_TRACE(kind.toStdString());
            const ToolRun done = run(cases[2].codebook, {QStringLiteral("--study"), QStringLiteral("S2014"), QStringLiteral("--variable"),
                                                         QStringLiteral("polint"), QStringLiteral("--by"), QStringLiteral("gebiet"),
                                                         QStringLiteral("--kind"), kind});
            EXPECT_EQ(done.exitCode, 0) << done.errors.toStdString();
        }
        return;
    }
    for (const Crafted& c : cases) {
        for (const QString& type : {QStringLiteral("2"), QStringLiteral("3")}) {
            for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")}) {
                SCOPED_TRACE(std::string(c.what) + ", type " + type.toStdString() + " in " + language.toStdString());
                const ToolRun refused = run(c.codebook, {QStringLiteral("--type"), type, QStringLiteral("--items"), QStringLiteral("2"),
                                                         QStringLiteral("--table"), QStringLiteral("Topic"), QStringLiteral("--lang"), language});
                EXPECT_EQ(refused.exitCode, 1);
                const QString said = language == QLatin1String("de")
                    ? QStringLiteral("Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage qry_TopicVariable%2, und der Bericht kann nicht "
                                     "erstellt werden.")
                          .arg(c.codebook, c.german)
                    : QStringLiteral("The codebook database %1 holds the stored query qry_TopicVariable%2, and the report cannot be made.")
                          .arg(c.codebook, c.english);
                EXPECT_EQ(refused.errors.count(said), 1) << "said: " << refused.errors.toStdString() << "\nasked: " << said.toStdString();
                // A line of the program's own: never the print component's name.
                EXPECT_TRUE(refused.errors.split(QLatin1Char('\n')).contains(QStringLiteral("vty-report: ") + said))
                    << "said: " << refused.errors.toStdString() << "\nasked: " << said.toStdString();
                for (const char* raw : {"Error at:", "Fehler bei:", "Number:", "Fehlernummer:", "Nummer:", "3000", "3061", "3078", "3265",
                                        "3464", "SELECT", "RECURSIVE", "CDate", "circularly", "Application-defined", "Anwendungs",
                                        "Folivo13"})
                    EXPECT_FALSE(refused.errors.contains(QString::fromLatin1(raw))) << raw << " in " << refused.errors.toStdString();
            }
        }
    }
    // The report types that read no tree query.
    const QStringList study = {QStringLiteral("--items"), QStringLiteral("S2014")};
    const QStringList stored = {QStringLiteral("--items"), QStringLiteral("S2014,fam_1")};
    const std::pair<int, QStringList> others[] = {
        {0, study}, {1, study}, {4, {}}, {5, study}, {6, {QStringLiteral("--items"), QStringLiteral("1")}}, {7, stored}, {8, stored}, {9, {}}, {10, {}},
    };
    for (const auto& [type, items] : others) {
        SCOPED_TRACE("type " + std::to_string(type));
        const ToolRun made = run(cases[2].codebook, QStringList{QStringLiteral("--type"), QString::number(type)} + items);
        EXPECT_EQ(made.exitCode, 0) << made.errors.toStdString();
    }
}

// A codebook at a path longer than a database's may have (SQLite's limit,
// with the 8 bytes its journal's name adds), and at one longer than the
// system resolves at all, is said as a path too long, in the language asked,
// by name, through a short link and relatively from its folder: never as a
// file in use or one not found. The sentence names the long path with its
// own bytes, where a link leads there too. One of the longest path that is
// opened is read as any codebook is, however it is reached.
TEST_P(CodebookFiles, APathTooLongToOpenIsSaidAsALongPathHoweverItIsReached)
{
    const bool analyse = GetParam() == Tool::Analyse;
    const int longest = vty::dao::longestDatabasePath();
    const QString data = QDir(sample().dataFolder).filePath(QStringLiteral("S2014.mdb"));
    for (const int bytes : {longest, longest + 1, 4100}) {
        const QString base = vty::test::scratchDir(QStringLiteral("codebookfiles-long%1").arg(bytes));
        const QString codebook = vty::test::copyToPathOfBytes(base, bytes, {sample().codebook, data});
        // The analysis reads its data beside the name it was given.
        ASSERT_TRUE(QFile::copy(data, base + QStringLiteral("/S2014.mdb")));
        for (const vty::test::Reach reach : vty::test::kEveryReach) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes " + vty::test::reachName(reach));
            const QString name = vty::test::nameFor(reach, codebook, base, QStringLiteral("Link.trvx"));
            std::optional<vty::test::InFolderOf> inFolder;
            if (reach == vty::test::Reach::Relative)
                inFolder.emplace(codebook);
            for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")}) {
                SCOPED_TRACE(language.toStdString());
                const ToolRun run = runTool(analyse ? QStringLiteral(VTY_ANALYSE_EXE) : QStringLiteral(VTY_REPORT_EXE),
                                            argumentsFor(GetParam(), name, language), false);
                if (bytes == longest) {
                    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
                    continue;
                }
                const QString said = language == QLatin1String("de")
                    ? QStringLiteral("Die Datei %1 kann nicht geöffnet werden: ihr Pfad ist zu lang (%2 Bytes; der Pfad einer "
                                     "Datenbank darf höchstens %3 Bytes haben). Verschieben Sie sie in einen Ordner mit kürzerem Pfad.")
                    : QStringLiteral("The file %1 cannot be opened: its path is too long (%2 bytes; the path of a database may have "
                                     "at most %3 bytes). Move it to a folder with a shorter path.");
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.errors.count(said.arg(codebook, QString::number(bytes), QString::number(longest))), 1)
                    << run.errors.toStdString();
                for (const char* raw : {"Error at:", "Fehler bei:", "3024", "3045", "not found", "nicht gefunden", "in use"})
                    EXPECT_FALSE(run.errors.contains(QString::fromLatin1(raw))) << raw << " in " << run.errors.toStdString();
            }
        }
    }
}

// A codebook named with ".." after a symbolic link to a folder is the one
// the system finds there (".." goes up from where the link leads, at any
// number of ".." after it, through a link to a link and a link given
// absolutely), by an absolute and a relative name: both tools read it and
// its survey data beside it, never the file of that name beside the link
// (here a survey data file, which is no codebook). Through a link that
// leads nowhere the name leads to no file, said as that, in the language
// asked.
TEST_P(CodebookFiles, ANameWithDotDotAfterALinkIsTheCodebookTheSystemFinds)
{
    const bool analyse = GetParam() == Tool::Analyse;
    const QString base = QFileInfo(vty::test::scratchDir(QStringLiteral("codebookfiles-dotdot"))).canonicalFilePath();
    const QString data = QDir(sample().dataFolder).filePath(QStringLiteral("S2014.mdb"));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/real/sub/sub2")));
    ASSERT_TRUE(QFile::copy(sample().codebook, base + QStringLiteral("/real/Sample.trvx")));
    ASSERT_TRUE(QFile::copy(data, base + QStringLiteral("/real/S2014.mdb")));
    ASSERT_TRUE(QFile::copy(data, base + QStringLiteral("/Sample.trvx")));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/sub"), base + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(QStringLiteral("link"), base + QStringLiteral("/link2")));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/real/sub/sub2"), base + QStringLiteral("/deep")));
    ASSERT_TRUE(QFile::link(QStringLiteral("nowhere"), base + QStringLiteral("/gone")));
    const vty::test::InFolderOf inBase(base + QStringLiteral("/Sample.trvx"));
    const QString program = analyse ? QStringLiteral(VTY_ANALYSE_EXE) : QStringLiteral(VTY_REPORT_EXE);
    for (const QString& prefix : {base + QLatin1Char('/'), QString()}) {
        for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")}) {
            for (const char* name : {"link/../Sample.trvx", "link/sub2/../../Sample.trvx", "link2/sub2/../../Sample.trvx",
                                     "deep/../../Sample.trvx", "link/sub2/../sub2/../../Sample.trvx"}) {
                SCOPED_TRACE((prefix.isEmpty() ? "relative " : "absolute ") + std::string(name) + " in " + language.toStdString());
                const ToolRun run = runTool(program, argumentsFor(GetParam(), prefix + QLatin1String(name), language), false);
                EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
                if (analyse) {
                    EXPECT_TRUE(run.errors.endsWith(base + QStringLiteral("/real/S2014.mdb\n"))) << run.errors.toStdString();
                }
            }
            SCOPED_TRACE((prefix.isEmpty() ? "relative in " : "absolute in ") + language.toStdString());
            const QString gone = prefix + QStringLiteral("gone/../Sample.trvx");
            const ToolRun refused = runTool(program, argumentsFor(GetParam(), gone, language), false);
            EXPECT_EQ(refused.exitCode, 1);
            const QString said = language == QLatin1String("de") ? QStringLiteral("Die Datei %1 kann nicht geöffnet werden: ihr Ordner %2 existiert nicht.")
                                                                 : QStringLiteral("The file %1 cannot be opened: its folder %2 does not exist.");
            EXPECT_EQ(refused.errors.count(said.arg(base + QStringLiteral("/gone/../Sample.trvx"), base + QStringLiteral("/gone/.."))), 1)
                << refused.errors.toStdString();
        }
    }
}

// Tables of forms a program lacks a part of are read where they can be: a
// study table WITHOUT ROWID (its rows in the order of its key), a tree
// table whose names are compared by a collation no program has (and no
// index sorts by).
TEST_P(CodebookFiles, TablesOfUnusualFormsAreRead)
{
    const bool analyse = GetParam() == Tool::Analyse;
    const auto crafted = [](const QString& name, const QString& sql) {
        const QString codebook = codebookCopy(name);
        vty::test::craft(codebook, sql);
        return codebook;
    };
    const QString withoutRowid = crafted(
        QStringLiteral("withoutrowid"),
        QStringLiteral("ALTER TABLE tkey_Study RENAME TO tkey_Study_x; CREATE TABLE tkey_Study (\"id_StudyNo\" TEXT COLLATE NOCASE NOT NULL, "
                       "\"fid\" TEXT COLLATE NOCASE DEFAULT ('0' COLLATE NOCASE), \"order\" INTEGER, \"dt_StudyTitle\" TEXT COLLATE "
                       "NOCASE, \"dt_EnStudyTitle\" TEXT COLLATE NOCASE, \"dt_StudyDescription\" TEXT COLLATE NOCASE, "
                       "\"dt_EnStudyDescription\" TEXT COLLATE NOCASE, \"dt_Year\" INTEGER, \"dt_WeightHH\" TEXT COLLATE NOCASE, "
                       "\"dt_WeightRE\" TEXT COLLATE NOCASE, \"dt_query\" TEXT COLLATE NOCASE, \"dt_IsGroup\" INTEGER DEFAULT (0), "
                       "PRIMARY KEY(id_StudyNo)) WITHOUT ROWID; INSERT INTO tkey_Study SELECT * FROM tkey_Study_x; "
                       "DROP TABLE tkey_Study_x;"));
    const QString collation = crafted(
        QStringLiteral("collation"),
        QStringLiteral("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = replace(sql, '\"dt_IndicatorName\" TEXT COLLATE NOCASE', "
                       "'\"dt_IndicatorName\" TEXT COLLATE vty_elsewhere') WHERE name = 'tkey_Topic'; PRAGMA writable_schema=OFF;"));
    const QString pdf = vty::test::scratchDir(QStringLiteral("codebookfiles-forms")) + QStringLiteral("/report.pdf");
    std::vector<std::pair<QString, QStringList>> runs;
    if (analyse) {
        EXPECT_TRUE(QFile::copy(QDir(sample().dataFolder).filePath(QStringLiteral("S2014.mdb")),
                                QFileInfo(withoutRowid).absolutePath() + QStringLiteral("/S2014.mdb")));
        runs.emplace_back(withoutRowid, argumentsFor(Tool::Analyse, withoutRowid, QStringLiteral("de")));
    } else {
        for (const QStringList& type : {QStringList{QStringLiteral("0"), QStringLiteral("--items"), QStringLiteral("S2014")},
                                        QStringList{QStringLiteral("1"), QStringLiteral("--items"), QStringLiteral("S2014")},
                                        QStringList{QStringLiteral("10")}})
            runs.emplace_back(withoutRowid, QStringList{withoutRowid, QStringLiteral("--type")} + type
                                                 + QStringList{QStringLiteral("--out"), pdf, QStringLiteral("--lang"), QStringLiteral("de")});
        for (const QStringList& type : {QStringList{QStringLiteral("9"), QStringLiteral("--table"), QStringLiteral("Topic")},
                                        QStringList{QStringLiteral("2"), QStringLiteral("--items"), QStringLiteral("2"),
                                                    QStringLiteral("--table"), QStringLiteral("Topic")}})
            runs.emplace_back(collation, QStringList{collation, QStringLiteral("--type")} + type
                                              + QStringList{QStringLiteral("--out"), pdf, QStringLiteral("--lang"), QStringLiteral("de")});
    }
    for (const auto& [codebook, arguments] : runs) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = runTool(analyse ? QStringLiteral(VTY_ANALYSE_EXE) : QStringLiteral(VTY_REPORT_EXE), arguments, false);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        for (const char* raw : {"3061", "3000", "No studies", "Keine Studien", "Keine Knoten", "No nodes"})
            EXPECT_FALSE(run.errors.contains(QString::fromLatin1(raw))) << raw << " in " << run.errors.toStdString();
    }
}

// A table the tools sort (a tree's, the study table, the value labels) with
// an index that sorts by a collation no program has is said naming the
// table, in the language asked, by each report that sorts it and by the
// analysis, whether it opens the codebook or runs: never inside the error
// box or with the engine's number.
TEST_P(CodebookFiles, ATableSortedByACollationNoProgramHasIsSaidNamingIt)
{
    const bool analyse = GetParam() == Tool::Analyse;
    const auto sortedBy = [](const QString& name, const QString& table, const QString& column) {
        const QString codebook = codebookCopy(name);
        EXPECT_TRUE(QFile::copy(QDir(sample().dataFolder).filePath(QStringLiteral("S2014.mdb")),
                                QFileInfo(codebook).absolutePath() + QStringLiteral("/S2014.mdb")));
        vty::test::craft(codebook, QStringLiteral("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = replace(sql, '\"%2\" TEXT "
                                                  "COLLATE NOCASE', '\"%2\" TEXT COLLATE vty_elsewhere') WHERE name = '%1'; "
                                                  "PRAGMA writable_schema=OFF; CREATE INDEX i_elsewhere ON %1(%2);")
                                       .arg(table, column));
        return codebook;
    };
    const QString tree = sortedBy(QStringLiteral("sorted-tree"), QStringLiteral("tkey_Topic"), QStringLiteral("dt_IndicatorName"));
    const QString study = sortedBy(QStringLiteral("sorted-study"), QStringLiteral("tkey_Study"), QStringLiteral("id_StudyNo"));
    const QString pdf = vty::test::scratchDir(QStringLiteral("codebookfiles-sorted")) + QStringLiteral("/report.pdf");
    struct Run {
        QString table;
        QString codebook;
        QStringList arguments; // after the codebook, before --lang
    };
    std::vector<Run> runs;
    if (analyse) {
        runs.push_back({QStringLiteral("tkey_Study"), study, argumentsFor(Tool::Analyse, study, QStringLiteral("de")).mid(1, 4)});
        // The value labels, read while the analysis runs.
        const QString values = sortedBy(QStringLiteral("sorted-values"), QStringLiteral("tkey_Value"), QStringLiteral("fi_VarName"));
        runs.push_back({QStringLiteral("tkey_Value"), values, argumentsFor(Tool::Analyse, values, QStringLiteral("de")).mid(1, 4)});
    } else {
        const QStringList out = {QStringLiteral("--out"), pdf};
        const QStringList topic = {QStringLiteral("--type"), QStringLiteral("2"), QStringLiteral("--items"), QStringLiteral("2"),
                                   QStringLiteral("--table"), QStringLiteral("Topic")};
        const QStringList structure = {QStringLiteral("--type"), QStringLiteral("9"), QStringLiteral("--table"), QStringLiteral("Topic")};
        const QStringList studies = {QStringLiteral("--type"), QStringLiteral("1"), QStringLiteral("--items"), QStringLiteral("S2014")};
        runs.push_back({QStringLiteral("tkey_Topic"), tree, topic + out});
        runs.push_back({QStringLiteral("tkey_Topic"), tree, structure + out});
        runs.push_back({QStringLiteral("tkey_Study"), study, studies + out});
        runs.push_back({QStringLiteral("tkey_Study"), study, topic + out});
    }
    for (const Run& r : runs) {
        for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")}) {
            SCOPED_TRACE((r.codebook + QLatin1Char(' ') + r.arguments.join(QLatin1Char(' ')) + QLatin1Char(' ') + language).toStdString());
            const ToolRun run = runTool(analyse ? QStringLiteral(VTY_ANALYSE_EXE) : QStringLiteral(VTY_REPORT_EXE),
                                        QStringList{r.codebook} + r.arguments + QStringList{QStringLiteral("--lang"), language}, false);
            EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
            const QString said = language == QLatin1String("de")
                ? QStringLiteral("Die Tabelle %1 kann so nicht verwendet werden: sie sortiert nach der Sortierfolge 'vty_elsewhere', "
                                 "die dieses Programm nicht kennt.")
                : QStringLiteral("The table %1 cannot be used so: it sorts by the collation 'vty_elsewhere', which this program does "
                                 "not know.");
            EXPECT_EQ(run.errors.count(said.arg(r.table)), 1) << run.errors.toStdString();
            for (const char* raw : {"Error at:", "Fehler bei:", "Number:", "Fehlernummer:", "3000", "3430", "SELECT", "No nodes",
                                    "Keine Knoten"})
                EXPECT_FALSE(run.errors.contains(QString::fromLatin1(raw))) << raw << " in " << run.errors.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothTools, CodebookFiles, ::testing::Values(Tool::Analyse, Tool::Report));

}  // namespace
