#pragma once
// Files at paths of a given length in bytes, longer than the system
// resolves in one call (PATH_MAX) too, and the ways a test names one: by
// its path, through a short link to it, and relatively from its folder.
#include <QString>
#include <QStringList>

namespace vty::test {

// Copies the files `sources` into one folder below `base`, made so deep that
// the first of them (its name kept) has a path of `bytes` bytes; `base` is
// taken resolved. The folders are made and the files copied a folder at a
// time, so the path may be as long as a test asks. Returns that path.
QString copyToPathOfBytes(const QString& base, int bytes, const QStringList& sources);

// The current folder is the folder of `path`, entered a folder at a time
// (however long its path), until the object goes; then it is where it was.
class InFolderOf {
public:
    explicit InFolderOf(const QString& path);
    ~InFolderOf();
    InFolderOf(const InFolderOf&) = delete;
    InFolderOf& operator=(const InFolderOf&) = delete;

private:
    int m_before;
};

// How a test names a file.
enum class Reach { ByName, ThroughLink, Relative };
inline constexpr Reach kEveryReach[] = {Reach::ByName, Reach::ThroughLink, Reach::Relative};
const char* reachName(Reach reach);

// The name for the file at `path` reached so: the path itself; a link named
// `linkName` in `linkFolder` (made where it is not there) that leads to it
// by a relative target; its own name (valid inside InFolderOf(path)).
QString nameFor(Reach reach, const QString& path, const QString& linkFolder, const QString& linkName);

} // namespace vty::test
