// Every file given as a codebook is said for what it is, by both tools, in
// the language asked: a file the user may not read, a folder, a database
// that is no codebook (a survey data file), a codebook in write-ahead-log
// mode in a read-only folder without its -wal and -shm, a codebook in a
// folder that does not exist, a damaged database; and crafted codebooks (a study table that is
// an endless view of the file's own, a view calling a function the database
// layer does not run) are refused at once and said plainly.

#include "craftedsample.h"
#include "filepermissions.h"
#include "samplegenerator.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <functional>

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
    qint64 milliseconds = 0;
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
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not end within 30 s: " << arguments.join(QLatin1Char(' ')).toStdString();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError()), clock.elapsed()};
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
        for (const char* raw : {"Error at:", "Fehler bei:", "3343", "3024", "3044", "3043", "3027", "3049", "3078", "3000"})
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

// A codebook whose study table is a view of the file's own over an endless
// recursive query is refused at once by both tools (the study table is no
// table or stored query of the codebook: the check every program makes),
// and a view that calls a function the database layer does not run is said
// plainly, never as the error box.
TEST_P(CodebookFiles, CraftedCodebooksAreRefusedAtOnce)
{
    const bool analyse = GetParam() == Tool::Analyse;
    const QString endless = codebookCopy(QStringLiteral("endless"));
    vty::test::craft(endless, QStringLiteral("ALTER TABLE tkey_Study RENAME TO tkey_Study_x; CREATE VIEW tkey_Study AS WITH RECURSIVE "
                                             "r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT s.* FROM r, tkey_Study_x s;"));
    const QString extension = codebookCopy(QStringLiteral("extension"));
    vty::test::craft(extension, QStringLiteral("ALTER TABLE tkey_Variable RENAME TO tkey_Variable_x; CREATE VIEW tkey_Variable AS "
                                               "SELECT v.* FROM tkey_Variable_x v WHERE load_extension('x') IS NULL OR 1;"));
    const QString refused = QStringLiteral("The database holds a view that calls the function 'load_extension', which this program does not run.");
    const QString refusedInGerman =
        QStringLiteral("Die Datenbank enthält eine Sicht, die die Funktion 'load_extension' aufruft, die dieses Programm nicht ausführt.");
    const Case cases[] = {
        {"an endless study view", [&] { return endless; }, false,
         analyse ? QStringLiteral("Tabelle tkey_Study existiert nicht in der Datenbank %1") : QStringLiteral("Table tkey_Study does not exist in database \n%1"),
         analyse ? QStringLiteral("Table tkey_Study does not exist in database %1") : QStringLiteral("Table tkey_Study does not exist in database \n%1")},
        {"a view calling load_extension", [&] { return extension; }, false, refusedInGerman, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")}) {
            SCOPED_TRACE(language.toStdString());
            const ToolRun run = runTool(analyse ? QStringLiteral(VTY_ANALYSE_EXE) : QStringLiteral(VTY_REPORT_EXE),
                                        argumentsFor(GetParam(), c.make(), language), false);
            EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
            EXPECT_LT(run.milliseconds, 20000) << "refused at once";
            const QString said = (language == QLatin1String("en") ? c.english : c.german).arg(QDir::toNativeSeparators(c.make()));
            EXPECT_EQ(run.errors.count(said), 1) << "said: " << run.errors.toStdString() << "\nasked: " << said.toStdString();
            for (const char* raw : {"Error at:", "Fehler bei:", "unsafe use", "3000"})
                EXPECT_FALSE(run.errors.contains(QString::fromLatin1(raw))) << raw << " in " << run.errors.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothTools, CodebookFiles, ::testing::Values(Tool::Analyse, Tool::Report));

}  // namespace
