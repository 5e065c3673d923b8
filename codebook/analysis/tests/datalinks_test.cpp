// Where a pass finds its survey data: the data folder or the codebook's
// folder, the part file or the whole-study file, and the message that names
// every file looked for.
#include "qstringprint.h"
#include "queries/datalinks.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vty::analysis;

namespace {

// Stands in for the disk: the returned check says yes only to the exact paths listed. The lambda
// copies the set, so the check stays valid after this function's local set and the initializer
// list are gone.
FileExists filesAre(std::initializer_list<const char*> files)
{
    QSet<QString> set;
    for (const char* f : files)
        set.insert(QString::fromLatin1(f));
    return [set](const QString& path) { return set.contains(path); };
}

} // namespace

TEST(DataLinks, FolderAndFileOfEachTable)
{
    // Each case gives the files that exist, the data folder setting, the folder that should win
    // and the file each of two tables should be read from. The codebook's folder is /cb
    // throughout. In the third case /data/QK1919-2.mdb exists but is passed over: the whole-study
    // file settles the folder first, and part files are then looked for in that folder alone.
    const struct {
        const char* name;
        std::initializer_list<const char*> files;
        const char* dataPath;
        const char* folder;     // "" when none holds the whole-study file
        const char* table1File; // QK1919_1
        const char* table2File; // QK1919_2
    } cases[] = {
        {"whole-study file in the data folder", {"/data/QK1919.mdb"}, "/data", "/data", "/data/QK1919.mdb", "/data/QK1919.mdb"},
        {"a part file beside it", {"/data/QK1919.mdb", "/data/QK1919-2.mdb"}, "/data", "/data", "/data/QK1919.mdb", "/data/QK1919-2.mdb"},
        {"only in the codebook's folder", {"/cb/QK1919.mdb", "/cb/QK1919-2.mdb", "/data/QK1919-2.mdb"}, "/data", "/cb", "/cb/QK1919.mdb",
         "/cb/QK1919-2.mdb"},
        {"no data folder set", {"/cb/QK1919.mdb"}, "", "/cb", "/cb/QK1919.mdb", "/cb/QK1919.mdb"},
        {"part files alone are not enough", {"/data/QK1919-1.mdb", "/data/QK1919-2.mdb"}, "/data", "", "", ""},
    };
    for (const auto& c : cases) {
        const FileExists exists = filesAre(c.files);
        const DataFolderChoice choice = chooseDataFolder(QString::fromLatin1(c.dataPath), QStringLiteral("/cb"), QStringLiteral("QK1919"), exists);
        // Without a folder there is nothing to pass to dataFileFor, so the two table columns are
        // left empty and the rest of the loop body is skipped.
        if (*c.folder == '\0') {
            EXPECT_FALSE(choice.folder) << c.name;
            continue;
        }
        // Must be an ASSERT: the lines below dereference the optional.
        ASSERT_TRUE(choice.folder) << c.name;
        EXPECT_EQ(*choice.folder, QString::fromLatin1(c.folder)) << c.name;
        // Table QK1919_1 asks for QK1919-1.mdb first. No case that gets this far has that file, so
        // the whole-study file is the answer here; the next check covers the table whose part file
        // sometimes exists.
        EXPECT_EQ(dataFileFor(QStringLiteral("QK1919_1"), QStringLiteral("QK1919"), *choice.folder, exists), QString::fromLatin1(c.table1File)) << c.name;
        EXPECT_EQ(dataFileFor(QStringLiteral("QK1919_2"), QStringLiteral("QK1919"), *choice.folder, exists), QString::fromLatin1(c.table2File)) << c.name;
    }
}

TEST(DataLinks, TheMessageNamesEveryFileLookedFor)
{
    // With no file present both places fail, and the message lists them in the order they were
    // tried: the data folder, then the codebook's folder.
    DataFolderChoice choice = chooseDataFolder(QStringLiteral("/data"), QStringLiteral("/cb"), QStringLiteral("QK1919"), filesAre({}));
    EXPECT_EQ(missingDataFileMessage(choice, {}), QStringLiteral("'/data/QK1919.mdb' nicht gefunden.\n'/cb/QK1919.mdb' nicht gefunden."));
    // An empty data folder is not looked in, so it must not add a line such as '/QK1919.mdb' to
    // the message.
    choice = chooseDataFolder(QString(), QStringLiteral("/cb"), QStringLiteral("QK1919"), filesAre({}));
    // The text handed to the translation starts at ".mdb'", closing quote included; the opening
    // quote and the path are put in front of whatever it returns. A translation therefore has to
    // keep that beginning.
    EXPECT_EQ(missingDataFileMessage(choice, [](const QString&) { return QStringLiteral(".mdb' not found."); }),
              QStringLiteral("'/cb/QK1919.mdb' not found."));
}

// Something that is no file under a data file's name (a pipe, a folder) is
// named as such, in each language; a name with nothing under it is not found.
TEST(DataLinks, TheMessageSaysWhatIsNoFile)
{
    const QString data = vty::test::scratchDir(QStringLiteral("datalinks-nofile"));
    const QString codebook = vty::test::scratchDir(QStringLiteral("datalinks-nofile-cb"));
    // A named pipe exists on disk, yet QFileInfo::isFile() is false for it. That separates "there
    // is something, but no file" from "there is nothing".
    ASSERT_EQ(::mkfifo(QFile::encodeName(data + QStringLiteral("/QK1919.mdb")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(codebook).mkdir(QStringLiteral("QK1919.mdb")));
    // The real file system is asked here, unlike in the tests with made-up paths. This check can
    // only answer yes or no, so what kind of thing lies under the name has to be found out when
    // the message is built.
    const FileExists isFile = [](const QString& file) { return QFileInfo(file).isFile(); };
    const DataFolderChoice choice = chooseDataFolder(data, codebook, QStringLiteral("QK1919"), isFile);
    EXPECT_FALSE(choice.folder);
    EXPECT_EQ(missingDataFileMessage(choice, {}),
              QStringLiteral("'%1/QK1919.mdb' ist keine Datei.\n'%2/QK1919.mdb' ist keine Datei.").arg(data, codebook));
    // Anything but the exact "no file" fragment comes back as "not found", so a changed German
    // wording would show up as a wrong English line.
    const auto english = [](const QString& german) {
        return german == QStringLiteral(".mdb' ist keine Datei.") ? QStringLiteral(".mdb' is not a file.") : QStringLiteral(".mdb' not found.");
    };
    EXPECT_EQ(missingDataFileMessage(choice, english),
              QStringLiteral("'%1/QK1919.mdb' is not a file.\n'%2/QK1919.mdb' is not a file.").arg(data, codebook));
    // The folder "elsewhere" is never created, while the codebook's folder still holds a directory
    // under the file's name. Each line of the message is judged by itself: the first says not
    // found, the second not a file.
    const DataFolderChoice nothing = chooseDataFolder(data + QStringLiteral("/elsewhere"), codebook, QStringLiteral("QK1919"), isFile);
    EXPECT_EQ(missingDataFileMessage(nothing, english),
              QStringLiteral("'%1/elsewhere/QK1919.mdb' not found.\n'%2/QK1919.mdb' is not a file.").arg(data, codebook));
}

// A data file's name whose symbolic links lead round in a loop is named as
// such, in each language.
TEST(DataLinks, TheMessageSaysWhatIsALoopOfLinks)
{
    const QString data = vty::test::scratchDir(QStringLiteral("datalinks-loop"));
    const QString codebook = vty::test::scratchDir(QStringLiteral("datalinks-loop-cb"));
    // QFile::link takes the target first and the link's name second. QK1919.mdb now points to
    // other.mdb, which does not exist yet; a symbolic link may dangle, so this succeeds. The next
    // line closes the circle.
    ASSERT_TRUE(QFile::link(data + QStringLiteral("/other.mdb"), data + QStringLiteral("/QK1919.mdb")));
    ASSERT_TRUE(QFile::link(data + QStringLiteral("/QK1919.mdb"), data + QStringLiteral("/other.mdb")));
    // isFile() follows links, and a loop never arrives at a file, so the data folder is refused
    // just as if the name were missing.
    const FileExists isFile = [](const QString& file) { return QFileInfo(file).isFile(); };
    const DataFolderChoice choice = chooseDataFolder(data, codebook, QStringLiteral("QK1919"), isFile);
    EXPECT_FALSE(choice.folder);
    EXPECT_EQ(missingDataFileMessage(choice, {}),
              QStringLiteral("'%1/QK1919.mdb' ist eine Schleife symbolischer Verknüpfungen.\n'%2/QK1919.mdb' nicht gefunden.").arg(data, codebook));
    // Only the loop fragment contains this word, which is enough to tell it from the "not found"
    // fragment needed for the codebook's folder.
    const auto english = [](const QString& german) {
        return german.contains(QStringLiteral("Schleife")) ? QStringLiteral(".mdb' is a loop of symbolic links.") : QStringLiteral(".mdb' not found.");
    };
    EXPECT_EQ(missingDataFileMessage(choice, english),
              QStringLiteral("'%1/QK1919.mdb' is a loop of symbolic links.\n'%2/QK1919.mdb' not found.").arg(data, codebook));
}

TEST(DataLinks, NamesThatWouldLeaveTheFolder)
{
    // Every path is said to exist, so a refusal can only come from the name itself.
    const FileExists any = [](const QString&) { return true; };
    // A study name is refused when it holds a slash or backslash, is just "..", or is empty.
    for (const char* study : {"../QK", "a/b", "..", "x\\y", ""})
        EXPECT_FALSE(chooseDataFolder(QStringLiteral("/data"), QStringLiteral("/cb"), QString::fromLatin1(study), any).folder) << study;
    // The part after the underscore goes into the file name too, so it is held to the same rule:
    // QK_.. would give the part "..".
    EXPECT_FALSE(dataFileFor(QStringLiteral("QK_.."), QStringLiteral("QK"), QStringLiteral("/data"), any));
    // The last underscore divides the name: QK_1919_2 is part 2 of study QK_1919, not part 1919_2
    // of QK. Without an underscore there is no study and the whole name counts as the part.
    EXPECT_EQ(partOfTable(QStringLiteral("QK_1919_2")), QStringLiteral("2"));
    EXPECT_EQ(studyOfTable(QStringLiteral("QK_1919_2")), QStringLiteral("QK_1919"));
    EXPECT_EQ(studyOfTable(QStringLiteral("Customers")), QString());
    EXPECT_EQ(partOfTable(QStringLiteral("Customers")), QStringLiteral("Customers"));
}

// A study's data files are named after its number as the codebook holds
// it: a number that may name a file finds them, whatever dots it holds inside;
// one that could leave the folder finds none.
TEST(DataLinks, TheStudyNumberNamesTheDataFiles)
{
    const FileExists any = [](const QString&) { return true; };
    // Dots are refused only when the name consists of nothing else: "..x" and "S1..2" pass, ".."
    // and "..." do not. A slash, a colon or a control character (the last case ends in character
    // 1) refuses the name wherever it stands.
    const struct {
        const char* study;
        const char* wholeStudyFile; // "" when none is looked for
        const char* partFile;
    } cases[] = {
        {"S2014", "/data/S2014.mdb", "/data/S2014-2.mdb"},
        {"S1..2", "/data/S1..2.mdb", "/data/S1..2-2.mdb"},
        {"ZA 1234", "/data/ZA 1234.mdb", "/data/ZA 1234-2.mdb"},
        {"..x", "/data/..x.mdb", "/data/..x-2.mdb"},
        {"..", "", ""},
        {"...", "", ""},
        {"S1/..", "", ""},
        {"C:S1", "", ""},
        {"S\1", "", ""},
    };
    for (const auto& c : cases) {
        const QString study = QString::fromUtf8(c.study);
        const DataFolderChoice choice = chooseDataFolder(QStringLiteral("/data"), QStringLiteral("/cb"), study, any);
        // Compares the first character with the terminator, so an empty expected file means that
        // no folder may be chosen.
        EXPECT_EQ(choice.folder.has_value(), *c.wholeStudyFile != 0) << c.study;
        // Only the expected file exists in this check, so any other path built from the study
        // number would find nothing. A missing result becomes an empty string, which matches the
        // empty column of the refused names.
        EXPECT_EQ(dataFileFor(study + QStringLiteral("_1"), study, QStringLiteral("/data"), filesAre({c.wholeStudyFile})).value_or(QString()),
                  QString::fromUtf8(c.wholeStudyFile)) << c.study;
        // Here the part file exists without the whole-study file. Once the folder is given,
        // dataFileFor finds S2014-2.mdb for table S2014_2 without needing S2014.mdb.
        EXPECT_EQ(dataFileFor(study + QStringLiteral("_2"), study, QStringLiteral("/data"), filesAre({c.partFile})).value_or(QString()),
                  QString::fromUtf8(c.partFile)) << c.study;
    }
}

TEST(DataLinks, TheFilesReadAreNamedForTheUserAndTheLog)
{
    const struct {
        QStringList files;
        const char* german;
        const char* english;
    } cases[] = {
        {{}, "", ""},
        {{QStringLiteral("/cb/QK1919.mdb")}, "Daten gelesen aus: /cb/QK1919.mdb", "Data read from: /cb/QK1919.mdb"},
        {{QStringLiteral("/cb/QK1919.mdb"), QStringLiteral("/cb/QK1919-2.mdb")}, "Daten gelesen aus: /cb/QK1919.mdb, /cb/QK1919-2.mdb",
         "Data read from: /cb/QK1919.mdb, /cb/QK1919-2.mdb"},
    };
    // The label is looked up with its colon but without the space that follows; the file names are
    // added afterwards and never reach the lookup.
    const vty::engines::TextLookup english = [](const QString& german) {
        return german == QLatin1String("Daten gelesen aus:") ? QStringLiteral("Data read from:") : german;
    };
    for (const auto& c : cases) {
        // An empty lookup leaves the German text. With no files read the notice is empty, without
        // a bare label.
        EXPECT_EQ(dataFilesNotice(c.files, {}), QString::fromUtf8(c.german));
        EXPECT_EQ(dataFilesNotice(c.files, english), QString::fromUtf8(c.english));
    }
    // The single-digit hour, minute and second show that the time is padded with zeros.
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 5, 7));
    // An entry is one line of tab-separated fields ending in CR LF. The tab and the line feed
    // inside the title must become spaces, or they would split the field or the entry:
    // "polint:\tPolitik\n(N=1500)" turns into "polint: Politik (N=1500)". Files are joined with ";
    // " here, but with ", " in the notice.
    EXPECT_EQ(analysisLogEntry(when, QStringLiteral("/cb/Studien.trvx"), QStringLiteral("S2014, polint:\tPolitik\n(N=1500)"),
                               {QStringLiteral("/cb/S2014.mdb"), QStringLiteral("/cb/S2014-2.mdb")}),
              QStringLiteral("2026-12-14 09:05:07\t/cb/Studien.trvx\tS2014, polint: Politik (N=1500)\t/cb/S2014.mdb; /cb/S2014-2.mdb\r\n"));
}
