#pragma once
// A folder reached by a second path: a bind mount shows the folder at a
// second place (as a share mounted twice or a container's volume does), one
// folder with one device and inode under two path strings.
//
// Mounting needs privileges a test may not have, and a mount must not
// outlive its test: the mount is made in a mount namespace of a child
// process of its own (with a user namespace in which the user is root where
// the user is not), so that only that child, and what it starts, sees it. A
// mount that cannot be made fails the test, naming why; it never skips.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vty::test {

class BindMount {
public:
    // `folder` shown at `mountPoint` as well (an existing empty folder).
    BindMount(const QString& folder, const QString& mountPoint);

    // Runs `body` in a child process that sees the mount and gives back what
    // it returns. Nothing the child changes in its memory comes back. When
    // the mount cannot be made or the child does not end well, the test
    // fails, naming why, and nothing is returned.
    std::optional<QByteArray> run(const std::function<QByteArray()>& body) const;

    // For a child process about to start a program (QProcess's child
    // modifier, between fork and exec): makes the mount in the child's own
    // namespace; where it cannot, the child ends with exit code 125 and says
    // why on standard error.
    std::function<void()> inChild() const;

private:
    // Makes the mount in a namespace of the calling process's own; nullptr,
    // or what failed. Only system calls: it runs between fork and exec.
    const char* enter() const noexcept;

    QByteArray m_folder;
    QByteArray m_mountPoint;
};

} // namespace vty::test
