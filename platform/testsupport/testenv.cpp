/*
 * Gives tests a private place on disk and ways to look at files and at this process.
 * prepareEnvironment comes first: it clears the folders and registry files that environment
 * variables name, and scratchDir and desktopSizedScreenPlatform then work beside the user folder
 * it makes. The other functions run child test programs, find fixtures, count open descriptors
 * through /proc, wait for or set file times and read the process's I/O counters.
 */
#include "testenv.h"

#include "hangguard.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::test {

namespace {
QString envOrDie(const char* name)
{
    // An empty value counts as unset: a path such as "/../scratch/" appended to it would start at
    // the root of the file system.
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) {
        std::fprintf(stderr, "%s is not set: run the tests through ctest\n", name);
        std::exit(2);
    }
    return QString::fromLocal8Bit(value);
}
} // namespace

void prepareEnvironment()
{
    const QString user = envOrDie("VANTRY_DATA");
    QDir(user).removeRecursively();
    QDir().mkpath(user);
    // Qt's own settings of the run (what the file dialog remembers).
    if (const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")); !config.isEmpty()) {
        QDir(config).removeRecursively();
        QDir().mkpath(config);
    }
    for (const char* hive : {"VANTRY_REGISTRY_USER", "VANTRY_REGISTRY_MACHINE"}) {
        const QString file = envOrDie(hive);
        // The hive file is only removed and its folder made, so a run starts with no registry file
        // at all.
        QFile::remove(file);
        QDir().mkpath(QFileInfo(file).absolutePath());
    }
}

QByteArray desktopSizedScreenPlatform()
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return {};
    const QString config = envOrDie("VANTRY_DATA") + QStringLiteral("/../offscreen-screen.json");
    writeFile(config, R"({"screens": [{"name": "", "x": 0, "y": 0, "width": 1600, "height": 1000}]})");
    return "offscreen:configfile=" + QFile::encodeName(QFileInfo(config).absoluteFilePath());
}

QString scratchDir(const QString& name)
{
    // A second call with the same name deletes what the first one's folder holds, so folders
    // needed at the same time need different names.
    const QString dir = envOrDie("VANTRY_DATA") + QStringLiteral("/../scratch/") + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QProcessEnvironment testProgramEnvironment(const QString& place)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These are the same variables that prepareEnvironment clears; the others, such as
    // VANTRY_FIXTURES, pass to the child unchanged.
    environment.insert(QStringLiteral("VANTRY_DATA"), place + QStringLiteral("/user"));
    environment.insert(QStringLiteral("VANTRY_REGISTRY_USER"), place + QStringLiteral("/hkcu.reg"));
    environment.insert(QStringLiteral("VANTRY_REGISTRY_MACHINE"), place + QStringLiteral("/hklm.reg"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), place + QStringLiteral("/config"));
    return environment;
}

TestProgramRun runToEnd(QProcess& child, const QString& program, const QStringList& arguments)
{
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    finishes(child);
    TestProgramRun run;
    run.output = QString::fromLocal8Bit(child.readAll());
    // A process that never started also reports NormalExit and exit code 0, so the error is
    // checked too; otherwise it would look like a success.
    if (child.exitStatus() == QProcess::NormalExit && child.error() != QProcess::FailedToStart)
        run.exitCode = child.exitCode();
    return run;
}

QString deepFolderNames(qsizetype length)
{
    static const QString names = QStringLiteral(
        "Umfragen/Archiv der Sozialforschung/Morvane-Sozialsurvey 2014-2020/Wellen 1 bis 7 mit Nachbefragungen und "
        "Gewichten/Auswertungen für den Jahresbericht/");
    // The minimum of 8 is the length of "Umfragen", so a length of 3 still gives that whole name.
    // A length of 9 cuts after the slash, and the last character is then replaced below, which
    // gives "Umfragen_" and keeps the length.
    QString folders = names.left(std::max<qsizetype>(length, 8));
    while (folders.size() < length)
        folders += names.left(length - folders.size());
    // No folder name ends in a separator or a blank.
    if (folders.endsWith(QLatin1Char('/')) || folders.endsWith(QLatin1Char(' ')))
        folders.back() = QLatin1Char('_');
    return folders;
}

QString fixturesDir()
{
    return QString::fromLocal8Bit(qgetenv("VANTRY_FIXTURES"));
}

QString fixture(const QString& relativePath)
{
    const QString path = fixturesDir() + QLatin1Char('/') + relativePath;
    if (!QFileInfo(path).isFile()) {
        const std::string message = "missing test fixture " + path.toStdString();
        // The failure is recorded before the throw, so it stands even if a caller catches the
        // exception.
        ADD_FAILURE() << message;
        throw std::runtime_error(message);
    }
    return path;
}

QString testSourceDir()
{
    return QString::fromLocal8Bit(qgetenv("VANTRY_TEST_SOURCE"));
}

namespace {

// How many descriptors of this process name the file at `path` by its real
// path (`deleted`: with "(deleted)" after it, as a file removed while open
// is named; else with or without it).
int descriptorsNaming(const QString& path, bool deleted)
{
    const QFileInfo file(path);
    // Only the folder is resolved, as the file itself may be gone and would then have no canonical
    // path. A link in the last part of the path is therefore not followed.
    const QString target = QFileInfo(file.absolutePath()).canonicalFilePath() + QLatin1Char('/') + file.fileName();
    const QString removed = QStringLiteral(" (deleted)");
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed to list links whose target does not exist, which is how the
    // descriptor of a deleted or replaced file appears.
    for (const QFileInfo& fd : descriptors.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString named = fd.symLinkTarget();
        if (deleted ? named == target + removed : named == target || named == target + removed)
            ++count;
    }
    return count;
}

} // namespace

int openHandlesTo(const QString& path) { return descriptorsNaming(path, false); }

int openHandlesToReplaced(const QString& path) { return descriptorsNaming(path, true); }

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT returns from this function only; the caller goes on with the failure
    // recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray readFile(const QString& path)
{
    // Also a file the layer holds open: no descriptor of it is closed here.
    return files::readRegularFile(path).value_or(QByteArray());
}

void passStatusChangeTime(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0) {
        ADD_FAILURE() << "no file " << path.toStdString();
        return;
    }
    const auto later = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
    };
    const QByteArray probe = QFile::encodeName(path) + ".clock";
    // The probe lies in the same folder, so its times come from the same clock as the file's. With
    // the file at 100 s and 4,000,000 ns, a probe touched in the same tick is not later and the
    // loop repeats; one at 8,000,000 ns ends it. The zeroed start value makes the first touch
    // happen.
    for (struct stat touched {}; !later(touched.st_ctim, file.st_ctim);) {
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const bool ok = fd >= 0 && ::futimens(fd, nullptr) == 0 && ::fstat(fd, &touched) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok) {
            ADD_FAILURE() << "cannot touch " << probe.toStdString();
            break;
        }
    }
    ::unlink(probe.constData());
}

void setModificationTime(const QString& path, qint64 seconds)
{
    // The first entry is the access time, left alone by UTIME_OMIT; the second is the modification
    // time in whole seconds, so -60 gives a minute ago.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(::time(nullptr) + seconds), 0}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        ADD_FAILURE() << "cannot set the time of " << path.toStdString();
}

ProcessReads ProcessReads::now()
{
    ProcessReads reads;
    // Taking a snapshot is itself a read, so the difference of two snapshots includes a little of
    // their own cost. Both labels are 6 characters long, hence mid(6).
    for (const QByteArray& line : readFile(QStringLiteral("/proc/self/io")).split('\n')) {
        if (line.startsWith("rchar:"))
            reads.bytes = line.mid(6).trimmed().toLongLong();
        else if (line.startsWith("syscr:"))
            reads.calls = line.mid(6).trimmed().toLongLong();
    }
    return reads;
}

} // namespace vty::test
