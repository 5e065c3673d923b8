#pragma once
// A file as the file system knows it: its device and inode. Every name that
// leads to a file (a link, a second hard link, another spelling) leads to
// its identity; a new file can take the identity of one that is deleted
// only once nothing keeps that one open.
#include <QByteArray>
#include <QString>

#include <compare>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace vty::files {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
    static FileIdentity of(const struct stat& status) { return {status.st_dev, status.st_ino}; }
};

// A file, and the name it was reached by (the system's bytes).
struct NamedFile {
    FileIdentity identity;
    QByteArray name;
};

// The identity of the file the path names now, after links; nothing when
// it names no file.
std::optional<FileIdentity> fileIdentity(const QString& path);
std::optional<FileIdentity> fileIdentity(const QByteArray& path);

// The folder of a path ("." for a name alone, "/" for one at the root) and
// the name in it.
QByteArray folderOf(const QByteArray& path);
QString folderOf(const QString& path);
QByteArray baseNameOf(const QByteArray& path);

// The name a link at the end of `path` leads to, followed to its last
// target (a relative target taken from the link's folder); the path itself
// when it ends in no link. Names are the system's bytes, which need not be
// valid text.
QByteArray pathAfterLinks(QByteArray path);

// The absolute name of `path`: the current folder's before a relative one,
// however deep that folder lies (the system's usual look-up of it stops at
// PATH_MAX bytes); "." and ".." are kept as written. The path itself where
// the current folder cannot be had.
QByteArray absoluteName(const QByteArray& path);
QString absoluteName(const QString& path);

// The absolute name of `path` as the system reads it, written without what
// the system passes over: "." parts and repeated slashes left out, and a
// ".." taken back together with the part before it, from where that part
// leads: where the part a ".." takes back is a link, the name up to it is
// written resolved first (resolvedPath), so that ".." goes up from the
// folder the link leads to, as the system goes, at any number of ".." after
// it ("link/sub/../../x" is the x beside the folder the link leads to); a
// ".." above the root stays at the root. A link that no ".." takes back is
// kept as written. From
// a part that is not there, or is no folder, on, the rest is kept as
// written: the system finds nothing there, and a message names it as given.
// A name without such parts is only made absolute (absoluteName), its links
// kept as written. Every program makes a given name absolute or clean so,
// never as text alone (Qt's cleaning takes "link/.." for the link's folder).
// Walked a folder at a time, so a name of any length is cleaned.
QByteArray cleanAbsoluteName(const QByteArray& path);
QString cleanAbsoluteName(const QString& path);

// The path a name resolves to, as SQLite resolves a database's name:
// absolute, every link in it followed (a relative target taken from the
// link's folder), "." and ".." taken from the folders the links lead to,
// and the parts from the first one that is not there on kept as written.
// Walked a folder at a time, so that a path longer than the system resolves
// in one call (PATH_MAX) is resolved too. Nothing for a loop of links.
std::optional<QByteArray> resolvedPath(const QByteArray& path);

// Where a name lies: the folder it is in, by identity, and its name there
// (a link there is not followed: it is another name). Every path to that
// folder (a link, "..", a second mount of it) gives the same place; a second
// hard link is another place.
struct Place {
    FileIdentity folder;
    QByteArray name;
    bool operator==(const Place&) const = default;
};

// Where the name `path` lies, whether a file lies there or not; a name
// "." or "..", or one ending in a slash, lies where the folder it names
// does. Nothing when the folder does not exist.
std::optional<Place> placeOf(const QByteArray& path);

// Why a name leads to no file where "it is not there" would mislead: its
// links lead round in a loop, or a part of it that is a file stands where a
// folder must (a file's name followed by a slash, say). Nothing when the
// name leads to a file, or simply to none.
struct Unreachable {
    enum class Kind { LinkLoop, FileAsFolder };
    Kind kind;
    QByteArray file; // for FileAsFolder: the part of the name that is a file
};
std::optional<Unreachable> unreachableBecause(const QByteArray& path);

} // namespace vty::files
