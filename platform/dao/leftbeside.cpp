#include "leftbeside.h"

#include "companions.h"
#include "fileidentity.h"
#include "librarydescriptors.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vty::dao::detail {

namespace {

// What the process knows of the files it holds under a name that leads
// elsewhere now: its own commits left in a file's log, and the journals
// seen beside the name as a gone file's.
struct Remembered {
    std::mutex mutex;
    std::map<files::FileIdentity, int> ownCommitsLeft;
    std::map<QByteArray, files::FileIdentity> goneFilesJournals; // by the name beside which each was seen
};

Remembered& remembered()
{
    static Remembered instance;
    return instance;
}

bool notEmpty(const QByteArray& name)
{
    struct stat status {};
    return ::stat(name.constData(), &status) == 0 && status.st_size > 0;
}

} // namespace

void countOwnCommitsLeftInLog(const files::FileIdentity& file, int change)
{
    Remembered& r = remembered();
    const std::lock_guard lock(r.mutex);
    if ((r.ownCommitsLeft[file] += change) <= 0)
        r.ownCommitsLeft.erase(file);
}

bool ownCommitsLeftInLog(const files::FileIdentity& file)
{
    Remembered& r = remembered();
    const std::lock_guard lock(r.mutex);
    return r.ownCommitsLeft.count(file) > 0;
}

bool isTheGoneFilesJournal(const QByteArray& journalName)
{
    const std::optional<files::FileIdentity> journal = files::fileIdentity(journalName);
    Remembered& r = remembered();
    const std::lock_guard lock(r.mutex);
    const auto seen = r.goneFilesJournals.find(journalName);
    if (seen == r.goneFilesJournals.end())
        return false;
    if (journal == seen->second)
        return true;
    r.goneFilesJournals.erase(seen); // gone: another one there is another file's
    return false;
}

bool goneFilesJournalsSeen()
{
    Remembered& r = remembered();
    const std::lock_guard lock(r.mutex);
    return !r.goneFilesJournals.empty();
}

void forgetTheGoneFilesJournal(const QByteArray& journalName)
{
    Remembered& r = remembered();
    const std::lock_guard lock(r.mutex);
    r.goneFilesJournals.erase(journalName);
}

bool clearWhatTheGoneFileLeft(const QString& path)
{
    const QByteArray name = files::pathAfterLinks(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    const std::optional<files::FileIdentity> now = files::fileIdentity(name);
    const std::vector<files::NamedFile> held = files::libraryFiles();
    const auto holds = [&](const files::FileIdentity& file) {
        return std::any_of(held.begin(), held.end(), [&](const files::NamedFile& f) { return f.identity == file; });
    };
    // The files SQLite holds under the name that it no longer leads to (its
    // names for them lead through no link: the place compares the folders).
    const std::optional<files::Place> place = files::placeOf(name);
    std::vector<files::FileIdentity> gone;
    for (const files::NamedFile& file : held)
        if (file.identity != now && files::baseNameOf(file.name) == files::baseNameOf(name) && place
            && files::placeOf(file.name) == place)
            gone.push_back(file.identity);
    if (gone.empty())
        return true;
    const auto anotherProgramHoldsAGoneFile = [&](files::LockAsked asked) {
        return std::any_of(gone.begin(), gone.end(), [asked](const files::FileIdentity& file) {
            return files::lockedByAnotherProcess(file, asked).value_or(true);
        });
    };

    // The process's own commits still in the log, which is the one beside the name.
    if (std::any_of(gone.begin(), gone.end(), [](const files::FileIdentity& file) { return ownCommitsLeftInLog(file); }))
        return false;

    // Another program is writing the old file: a journal beside the name is
    // its journal of that file until it commits or rolls back; and one seen
    // so stays the gone file's until the connection holding that file has
    // rolled it back, should the program have ended without finishing.
    const QByteArray journal = files::companionPath(name, files::Companion::Journal);
    if (const std::optional<files::FileIdentity> journalFile = files::fileIdentity(journal)) {
        if (anotherProgramHoldsAGoneFile(files::LockAsked::Write)) {
            Remembered& r = remembered();
            const std::lock_guard lock(r.mutex);
            r.goneFilesJournals[journal] = *journalFile;
            return false;
        }
        if (isTheGoneFilesJournal(journal))
            return false;
    } else {
        isTheGoneFilesJournal(journal); // forgotten once it is gone
    }

    if (now && holds(*now))
        return true;
    // A log that is not empty while another program holds the old file may
    // hold that program's commit into it: the new file is not read through
    // it until that program has ended or checkpointed it.
    const QByteArray log = files::companionPath(name, files::Companion::Log);
    if (notEmpty(log) && anotherProgramHoldsAGoneFile(files::LockAsked::Any))
        return false;
    const QByteArray sharedMemory = files::companionPath(name, files::Companion::SharedMemory);
    const std::optional<files::FileIdentity> memory = files::fileIdentity(sharedMemory);
    if (!memory || !holds(*memory))
        return true;
    // A program that has the new file open in write-ahead-log mode holds a
    // lock on it as long as it has it open; having opened it since the
    // rename, it reads the log through the shared memory there. Taken away,
    // the shared memory would be two: that program's and the one made anew
    // here.
    if (now && files::lockedByAnotherProcess(name, files::LockAsked::Any).value_or(true))
        return false;
    return files::fileIdentity(sharedMemory) != memory || ::unlink(sharedMemory.constData()) == 0;
}

} // namespace vty::dao::detail
