#include "leftbeside.h"

#include "companions.h"
#include "fileidentity.h"
#include "librarydescriptors.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <unistd.h>
#include <vector>

namespace vty::dao::detail {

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

    // Another program is writing the old file: a journal beside the name is
    // its journal of that file until it commits or rolls back.
    if (files::fileIdentity(files::companionPath(name, files::Companion::Journal))
        && std::any_of(gone.begin(), gone.end(), [](const files::FileIdentity& file) {
               return files::lockedByAnotherProcess(file, files::LockAsked::Write).value_or(true);
           }))
        return false;

    if (now && holds(*now))
        return true;
    std::vector<std::pair<QByteArray, files::FileIdentity>> left;
    for (const files::Companion companion : {files::Companion::SharedMemory, files::Companion::Log}) {
        const QByteArray companionName = files::companionPath(name, companion);
        if (const std::optional<files::FileIdentity> file = files::fileIdentity(companionName); file && holds(*file))
            left.emplace_back(companionName, *file);
    }
    if (left.empty())
        return true;
    // A program that has the new file open in write-ahead-log mode holds a
    // lock on it as long as it has it open; having opened it since the
    // rename, it reads it through the old file's log. Taken away, the log
    // would be two: that program's and the one made anew here.
    if (now && files::lockedByAnotherProcess(name, files::LockAsked::Any).value_or(true))
        return false;
    for (const auto& [companionName, file] : left)
        if (files::fileIdentity(companionName) == file && ::unlink(companionName.constData()) != 0)
            return false;
    return true;
}

} // namespace vty::dao::detail
