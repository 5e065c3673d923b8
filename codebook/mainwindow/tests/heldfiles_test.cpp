// The database files the program holds keep their locks whatever else of
// the process opens a user's file: the layer looking at a file's format or
// reading its bytes, a second database, a read session or a link opened on
// it, each file dialog shown on the folder that holds them, the report
// frame's logo, a show card or a picture named as one of them. POSIX drops
// every lock of a process on a file when the process closes any descriptor
// of it; the locks are checked from another process, as another program
// meets them, on each database file and on the shared memory of its
// write-ahead log (whose lock tells another program that the log is in use).
#include "craftedsample.h"
#include "dao.h"
#include "dialogchoices.h"
#include "document/engineutils.h"
#include "document/printdocument.h"
#include "document/printerbackend.h"
#include "filedialog.h"
#include "frmoptions.h"
#include "heldfiles.h"
#include "helpers.h"
#include "readsession.h"
#include "librarydescriptors.h"
#include "regularfile.h"
#include "rendering/pdfexport.h"
#include "reportstate.h"
#include "runtimeerror.h"
#include "showcardfile.h"
#include "sqlitedescriptors.h"
#include "sqlpeer.h"
#include "testenv.h"
#include "userclick.h"
#include "wholefile.h"
#include "windows/msgboxex.h"
#include "windows/printdialog.h"
#include "windows/printjobs.h"
#include "hangguard.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vty::dao;

namespace {

// The files of a copy of the sample: the codebook, which links a table of
// the survey data file, and that file, in the folder that holds both.
struct HeldFolder {
    QString folder;
    QString codebook;
    QString data;
    // Every file of the two databases there is now: each database file, its
    // -wal, -shm and -journal.
    QStringList files() const
    {
        QStringList all;
        for (const QString& database : {codebook, data})
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                if (QFileInfo::exists(database + QLatin1String(suffix)))
                    all << database + QLatin1String(suffix);
        return all;
    }
};

constexpr auto kTable = "S2014_1";

qint64 countRows(ReadSession& session)
{
    qint64 rows = 0;
    session.scan(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(kTable), {}, [&rows](const ScanRow& row) {
        rows = static_cast<qint64>(row.number(0));
        return false;
    });
    return rows;
}

qint64 countRows(Database& db, const QString& table = QLatin1String(kTable))
{
    return db.openRecordset(QStringLiteral("SELECT * FROM ") + table, dbOpenSnapshot)->recordCount();
}

// Closes each file dialog that shows while it lives once the dialog has
// read `folder`: Qt has then looked up the details of every file there.
class FileDialogCloser final : public QObject {
public:
    explicit FileDialogCloser(const QString& folder) : m_folder(QDir(folder).absolutePath())
    {
        qApp->installEventFilter(this);
    }
    ~FileDialogCloser() override { qApp->removeEventFilter(this); }
    int shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Shown before its event loop runs, which reads its folder.
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        auto* files = dialog != nullptr ? dialog->findChild<QFileSystemModel*>() : nullptr;
        if (event->type() != QEvent::Show || files == nullptr)
            return false;
        ++m_shown;
        auto read = std::make_shared<bool>(false);
        connect(files, &QFileSystemModel::directoryLoaded, dialog, [this, read](const QString& path) {
            if (QDir(path).absolutePath() == m_folder)
                *read = true;
        });
        QTimer::singleShot(0, dialog, [this, dialog, read] {
            EXPECT_TRUE(vty::test::eventually([&] { return *read; })) << qPrintable(m_folder);
            dialog->reject();
        });
        return false;
    }

private:
    QString m_folder;
    int m_shown = 0;
};

// Runs `open`, which shows a file dialog on `folder`, and closes that dialog
// once it has read the folder.
void showFileDialogOn(const QString& folder, const std::function<void()>& open)
{
    const FileDialogCloser closer(folder);
    open();
    EXPECT_EQ(closer.shown(), 1);
}

// How the program holds the two databases.
struct Holding {
    const char* what;
    bool writeAheadLog;
    // The survey data file in a write transaction of the workspace (else
    // read by a read session, its shared lock kept by the log).
    bool writing;
};

// What else of the process opens a file by a user's path.
struct Path {
    std::string what;
    std::function<void(const HeldFolder& held)> run;
};

// The print engine's message boxes, their texts recorded while it lives.
class EngineBoxes final : public vty::printctl::clsInteraction {
public:
    EngineBoxes() { vty::printctl::setMessageBoxInstance(this); }
    ~EngineBoxes() override { vty::printctl::setMessageBoxInstance(nullptr); }
    qint32 ShowMsgBox(const vty::printctl::MsgBoxEx& box) override
    {
        texts << box.Text;
        return 1;
    }
    QStringList texts;
};

// A copy of the sample in a folder of its own, its codebook linking the
// survey data's table, both in the journal mode of the holding.
HeldFolder heldFolder(const QString& name, bool writeAheadLog)
{
    HeldFolder held;
    held.codebook = vty::test::craftedSample(name, QString());
    held.folder = QFileInfo(held.codebook).absolutePath();
    held.data = held.folder + QStringLiteral("/S2014.mdb");
    auto db = DBEngine::instance().openDatabase(held.codebook);
    auto link = db->createTableDef(QLatin1String(kTable));
    link->setConnect(QStringLiteral(";DATABASE=") + held.data);
    link->setSourceTableName(QLatin1String(kTable));
    db->tableDefs().append(link);
    db->close();
    if (writeAheadLog) {
        vty::test::craft(held.codebook, QStringLiteral("PRAGMA journal_mode=WAL"));
        vty::test::craft(held.data, QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    return held;
}

// Where a file dialog starts: the folder that holds the files, or the name
// of a held file in it whose name tells no type (the dialog starts in its
// folder); and the text of the print dialog's file box.
struct DialogStart {
    const char* where;
    QString (*start)(const HeldFolder& held);
    QString (*box)(const HeldFolder& held);
};

// Every file dialog, shown where `at` starts it; each shows the folder that
// holds the files.
std::vector<Path> fileDialogs(const DialogStart& at)
{
    const auto named = [&at](const char* dialog) { return std::string(dialog) + at.where; };
    return {
        {named("the open and save dialog"),
         [at](const HeldFolder& held) {
             showFileDialogOn(held.folder, [&] {
                 vty::services::CFileDialog dialog;
                 dialog.setInitialDir(at.start(held));
                 dialog.setFilter(QStringLiteral("Alle Dateien (*.*)|*.*"));
                 EXPECT_FALSE(dialog.Show(true));
             });
         }},
        {named("the options' file chooser"),
         [at](const HeldFolder& held) {
             showFileDialogOn(held.folder, [&] {
                 vty::options::ChooseRequest request;
                 request.startFolder = at.start(held);
                 request.filter = QStringLiteral("Alle Dateien (*.*)|*.*");
                 EXPECT_EQ(vty::options::chooseWithFileDialog(nullptr, request), QString());
             });
         }},
        {named("the options' folder chooser"),
         [at](const HeldFolder& held) {
             showFileDialogOn(held.folder, [&] {
                 vty::options::ChooseRequest request;
                 request.kind = vty::options::ChooseRequest::Kind::Folder;
                 request.startFolder = at.start(held);
                 EXPECT_EQ(vty::options::chooseWithFileDialog(nullptr, request), QString());
             });
         }},
        {named("the print dialog's file chooser"),
         [at](const HeldFolder& held) {
             vty::printctl::PaperPrinter sheet(9, 1);
             vty::printctl::clsPrint document(sheet);
             vty::printctl::PrintDialog dialog(document, {}, QString());
             dialog.show();
             dialog.findChild<QComboBox*>(QStringLiteral("cboPrinters"))->setCurrentIndex(1); // the PDF file
             dialog.findChild<QLineEdit*>(QStringLiteral("txtFileName"))->setText(at.box(held));
             showFileDialogOn(held.folder, [&] {
                 EXPECT_TRUE(vty::test::userClick(dialog.findChild<QToolButton*>(QStringLiteral("cmdFileName"))));
             });
         }},
        {named("the report dialog's file chooser"),
         [at](const HeldFolder& held) {
             showFileDialogOn(held.folder, [&] {
                 const vty::printctl::FileChoice choice{QStringLiteral("Alle Dateien (*)"), QStringLiteral("Alle Dateien (*)"),
                                                        at.start(held)};
                 EXPECT_FALSE(vty::printctl::choiceDialogs().openFile(nullptr, choice));
             });
         }},
    };
}

const DialogStart kOnTheFolder{"", [](const HeldFolder& held) { return held.folder; },
                               [](const HeldFolder& held) { return held.folder + QStringLiteral("/report.pdf"); }};
const DialogStart kAtAHeldFile{", started at a held file", [](const HeldFolder& held) { return held.codebook; },
                               [](const HeldFolder& held) { return held.codebook; }};

std::vector<Path> allPaths()
{
    std::vector<Path> rows = {
        // The database layer.
        {"its format", [](const HeldFolder& held) { EXPECT_EQ(detectFileFormat(held.data), FileFormat::SQLite); }},
        {"its first bytes",
         [](const HeldFolder& held) {
             const auto head = vty::files::readRegularFile(held.data, 100);
             ASSERT_TRUE(head);
             EXPECT_TRUE(head->startsWith("SQLite format 3"));
         }},
        {"a database of its own",
         [](const HeldFolder& held) {
             auto db = DBEngine::instance().openDatabase(held.data, false, true);
             EXPECT_EQ(countRows(*db), 1500);
             db->close();
         }},
        {"a read session of its own", [](const HeldFolder& held) { EXPECT_EQ(countRows(*ReadSession::open(held.data)), 1500); }},
        {"the codebook, which links it",
         [](const HeldFolder& held) {
             auto db = DBEngine::instance().openDatabase(held.codebook, false, true);
             EXPECT_EQ(countRows(*db), 1500);
             db->close();
         }},
        {"a link of a read session",
         [](const HeldFolder& held) {
             auto session = ReadSession::open(held.codebook);
             session->link(QLatin1String(kTable), held.data);
             EXPECT_EQ(countRows(*session), 1500);
         }},
    };
    for (const DialogStart& at : {kOnTheFolder, kAtAHeldFile})
        for (Path& path : fileDialogs(at))
            rows.push_back(std::move(path));
    std::vector<Path> others = {
        // Every other place that opens a file the user names, named as each
        // file of the two databases.
        {"the report frame's logo",
         [](const HeldFolder& held) {
             for (const QString& file : held.files()) {
                 vty::printctl::ReportParameters p;
                 p.customLogo = file;
                 const vty::printctl::ReportState state(p);
                 vty::printctl::PaperPrinter sheet(9, 1);
                 vty::printctl::clsPrint document(sheet);
                 EXPECT_THROW(vty::printctl::setUpPageFrame(document, state), vty::ui::RuntimeError) << qPrintable(file);
             }
         }},
        {"a show card",
         [](const HeldFolder& held) {
             for (const QString& file : held.files())
                 EXPECT_NE(vty::showcards::loadShowCard(file).status, vty::showcards::ShowCardPicture::Status::Loaded)
                     << qPrintable(file);
         }},
        {"a hold of it against writes",
         [](const HeldFolder& held) {
             for (const QString& file : held.files())
                 EXPECT_TRUE(vty::files::FileHold(file).holds()) << qPrintable(file);
         }},
        {"a picture",
         [](const HeldFolder& held) {
             for (const QString& file : held.files()) {
                 static_cast<void>(vty::printctl::GetImageSize(file));
                 const std::optional<QByteArray> bytes = vty::services::ReadWholeFile(file);
                 ASSERT_TRUE(bytes) << qPrintable(file);
                 QLabel label;
                 EXPECT_THROW(vty::services::ShowPictureBytes(&label, *bytes), vty::ui::RuntimeError) << qPrintable(file);
             }
         }},
    };
    rows.insert(rows.end(), others.begin(), others.end());
    return rows;
}

const std::vector<Path>& paths()
{
    static const std::vector<Path> all = allPaths();
    return all;
}

// The files another program sees locked by this process: each database
// file, and the shared memory of a write-ahead log.
QStringList lockedFiles(const HeldFolder& held, const Holding& holding)
{
    if (!holding.writeAheadLog)
        return {held.data};
    return {held.codebook, held.codebook + QStringLiteral("-shm"), held.data, held.data + QStringLiteral("-shm")};
}

} // namespace

TEST(HeldFiles, NothingThatReadsAHeldDatabaseFileDropsItsLocks)
{
    ASSERT_TRUE(vty::dao::detail::watchSqliteDescriptors()) << "SQLite's opens and closes are not watched";
    const std::vector<Holding> holdings = {
        {"the codebook open and the data read by a session, write-ahead logs", true, false},
        {"a write transaction on the data, rollback journals", false, true},
    };
    int n = 0;
    for (const Holding& holding : holdings)
        for (const Path& path : paths()) {
            SCOPED_TRACE(std::string(holding.what) + ", then " + path.what);
            const HeldFolder held = heldFolder(QStringLiteral("held%1").arg(++n), holding.writeAheadLog);

            auto codebook = DBEngine::instance().openDatabase(held.codebook);
            std::unique_ptr<ReadSession> reading;
            std::shared_ptr<Database> writing;
            if (holding.writing) {
                writing = DBEngine::instance().openDatabase(held.data);
                DBEngine::instance().workspace().beginTrans();
                writing->execute(QStringLiteral("UPDATE %1 SET polint = polint").arg(QLatin1String(kTable)));
            } else {
                EXPECT_EQ(countRows(*codebook, QStringLiteral("tkey_Study")), 8); // its log in use
                reading = ReadSession::open(held.data);
                EXPECT_EQ(countRows(*reading), 1500);
            }
            for (const QString& file : lockedFiles(held, holding))
                ASSERT_EQ(vty::test::SqlPeer::lockHolder(file), ::getpid()) << qPrintable(file);
            EXPECT_GE(vty::files::libraryDescriptorCount(), lockedFiles(held, holding).size());
            path.run(held);
            for (const QString& file : lockedFiles(held, holding))
                EXPECT_EQ(vty::test::SqlPeer::lockHolder(file), ::getpid()) << qPrintable(file);
            if (holding.writing) {
                // Another program cannot write the file meanwhile.
                vty::test::SqlPeer other(held.data);
                EXPECT_FALSE(other.tryOut(QStringLiteral("UPDATE %1 SET polint = 0").arg(QLatin1String(kTable))).isEmpty());
                other.close();
                DBEngine::instance().workspace().rollback();
                writing->close();
            }
            reading.reset();
            codebook->close();
        }
    EXPECT_EQ(vty::files::parkedDescriptorCount(), 0);
}

// The analysis window reads a survey data file that another program keeps
// in write-ahead-log mode, with two commits of its own still in the log. A
// print of the results to a PDF file named as the log, or as its shared
// memory, under that name or another (a link, a second hard link), is
// refused as a write over the data file would be, saying whose log it is;
// the other program's commits stay.
TEST(HeldFiles, APrintOverTheLogOfADatabaseBeingReadIsRefusedAndItsCommitsStay)
{
    const HeldFolder held = heldFolder(QStringLiteral("printoverlog"), true);
    vty::test::SqlPeer other(held.data);
    other.sql(QStringLiteral("UPDATE %1 SET polint = 7 WHERE dt_CaseID = 1").arg(QLatin1String(kTable)));
    other.sql(QStringLiteral("UPDATE %1 SET polint = 8 WHERE dt_CaseID = 2").arg(QLatin1String(kTable)));
    const auto session = ReadSession::open(held.data); // as the analysis window reads
    EXPECT_EQ(countRows(*session), 1500);
    const QString log = held.data + QStringLiteral("-wal");
    const QString sharedMemory = held.data + QStringLiteral("-shm");
    const QByteArray logBefore = vty::test::readFile(log);
    ASSERT_FALSE(logBefore.isEmpty());
    const QString link = held.folder + QStringLiteral("/results.pdf");
    const QString second = held.folder + QStringLiteral("/results-2.pdf");
    ASSERT_TRUE(QFile::link(log, link));
    ASSERT_EQ(::link(QFile::encodeName(log).constData(), QFile::encodeName(second).constData()), 0);
    const QString ofLog = QStringLiteral("The file %1 cannot be written: it is the write-ahead log of %2, which this program is reading.");
    const QString ofSharedMemory = QStringLiteral(
        "The file %1 cannot be written: it is the shared memory of the write-ahead log of %2, which this program is reading.");
    const std::pair<QString, QString> targets[] = {{log, ofLog.arg(log, held.data)},
                                                   {sharedMemory, ofSharedMemory.arg(sharedMemory, held.data)},
                                                   {link, ofLog.arg(link, held.data)},
                                                   {second, ofLog.arg(second, held.data)}};
    const qint32 language = vty::printctl::DialogLanguage();
    vty::printctl::setDialogLanguage(1); // English
    vty::printctl::PaperPrinter sheet(9, 1);
    vty::printctl::clsPrint document(sheet);
    document.Labels.Add(QStringLiteral("Frequencies"), 0, 10, 80, 20);
    for (const auto& [target, said] : targets) {
        EngineBoxes boxes;
        EXPECT_EQ(vty::printctl::PrintDocTo(document, nullptr, {vty::printctl::PrintDestination::PdfFile, target}),
                  vty::printctl::PrintOutcome::PrinterError)
            << qPrintable(target);
        ASSERT_EQ(boxes.texts.size(), 1) << qPrintable(target);
        EXPECT_EQ(boxes.texts.front().split(QLatin1Char('\n')).value(1).toStdString(), said.toStdString());
    }
    vty::printctl::setDialogLanguage(language);
    EXPECT_EQ(vty::test::readFile(log), logBefore);
    EXPECT_EQ(other.sql(QStringLiteral("SELECT polint FROM %1 WHERE dt_CaseID IN (1, 2) ORDER BY dt_CaseID").arg(QLatin1String(kTable))),
              (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
    other.close();
    vty::test::SqlPeer later(held.data);
    EXPECT_EQ(later.sql(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(later.sql(QStringLiteral("SELECT polint FROM %1 WHERE dt_CaseID IN (1, 2) ORDER BY dt_CaseID").arg(QLatin1String(kTable))),
              (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
}

// The codebook is registered through a link. The program has it open, or a
// print document made from it holds it by that name; another program is
// inside a write transaction whose pages spilled into the file. A print to
// a PDF file named as the journal where SQLite puts it (beside the file the
// link leads to), or as the log that is not there, is refused, saying whose
// journal or log it is; the other program then dies, and its transaction is
// rolled back whole.
TEST(HeldFiles, APrintOverTheJournalOfACodebookReachedThroughALinkIsRefused)
{
    const struct {
        const char* what;
        bool open;      // the program has the codebook open
        bool document;  // the print document holds it
    } holdings[] = {
        {"open in the program", true, false},
        {"held by the print document", false, true},
    };
    const qint32 language = vty::printctl::DialogLanguage();
    vty::printctl::setDialogLanguage(1); // English
    int n = 0;
    for (const auto& holding : holdings)
        for (const char* suffix : {"-journal", "-wal"}) {
            SCOPED_TRACE(std::string(holding.what) + ", " + suffix);
            const HeldFolder held = heldFolder(QStringLiteral("journalbylink%1").arg(++n), false);
            const QString registered = vty::test::scratchDir(QStringLiteral("journalbylink-registered%1").arg(n)) + QStringLiteral("/Codebook.trvx");
            ASSERT_TRUE(QFile::link(held.codebook, registered));
            std::shared_ptr<Database> codebook;
            if (holding.open)
                codebook = DBEngine::instance().openDatabase(registered);
            vty::test::SqlPeer other(held.codebook);
            const QStringList title = other.sql(QStringLiteral("SELECT dt_DatabaseTitle FROM tkey_Database"));
            other.sql(QStringLiteral("PRAGMA cache_size=2; BEGIN; UPDATE tkey_Database SET dt_DatabaseTitle = 'Never committed';"
                                     " CREATE TABLE filler(x); INSERT INTO filler WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL"
                                     " SELECT i + 1 FROM n WHERE i < 400) SELECT randomblob(900) FROM n"));
            const QString journal = held.codebook + QStringLiteral("-journal");
            ASSERT_TRUE(QFileInfo::exists(journal));
            const QByteArray journalBefore = vty::test::readFile(journal);
            const QString target = held.codebook + QLatin1String(suffix);

            vty::printctl::PaperPrinter sheet(9, 1);
            vty::printctl::clsPrint document(sheet);
            if (holding.document)
                document.holdSourceFile(registered);
            document.Labels.Add(QStringLiteral("Codebook"), 0, 10, 80, 20);
            EngineBoxes boxes;
            EXPECT_EQ(vty::printctl::PrintDocTo(document, nullptr, {vty::printctl::PrintDestination::PdfFile, target}),
                      vty::printctl::PrintOutcome::PrinterError);
            ASSERT_EQ(boxes.texts.size(), 1);
            // Named as its holder named it: SQLite by the file the link leads to.
            const QString database = holding.document ? registered : QFileInfo(held.codebook).canonicalFilePath();
            const QString said = std::strcmp(suffix, "-wal") == 0
                ? QStringLiteral("The file %1 cannot be written: its name is that of the write-ahead log of %2, which this program is "
                                 "reading.")
                : QStringLiteral("The file %1 cannot be written: it is the journal of %2, which this program is reading.");
            EXPECT_EQ(boxes.texts.front().split(QLatin1Char('\n')).value(1).toStdString(), said.arg(target, database).toStdString());
            EXPECT_EQ(vty::test::readFile(journal), journalBefore);
            EXPECT_FALSE(QFileInfo::exists(held.codebook + QStringLiteral("-wal")));

            other.kill(); // its journal stays, hot
            if (codebook)
                codebook->close();
            vty::test::SqlPeer later(held.codebook);
            EXPECT_EQ(later.sql(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
            EXPECT_EQ(later.sql(QStringLiteral("SELECT dt_DatabaseTitle FROM tkey_Database")), title);
        }
    vty::printctl::setDialogLanguage(language);
}
