#pragma once
// A folder reached by a second path: a bind mount shows the folder at a
// second place (as a share mounted twice or a container's volume does), one
// folder with one device and inode under two path strings. A mirror shows
// it with a device number of its own (as a FUSE mirror, an overlay or a
// share mounted twice may): the same files, written through it, under
// another identity (an overlay whose upper layer is the folder, over an
// empty folder beside the mount point).
//
// Mounting needs privileges a test may not have, and a mount must not
// outlive its test: the mount is made in a mount namespace of a child
// process of its own (with a user namespace in which the user is root where
// the user is not), so that only that child, and what it starts, sees it.
// Some machines make no such namespace at all (a container's seccomp profile
// refuses unshare, unprivileged user namespaces are off): a test that makes
// a mount begins with VTY_NEEDS_MOUNT_NAMESPACE(), which skips it there,
// naming why, and fails it instead where VANTRY_REQUIRE_NAMESPACES=1
// (continuous integration). Such a test lies in a test suite whose name
// ends in "InAMountNamespace": the build runs those tests of a program as a
// CTest test of their own, <program>_namespaced, which CTest then shows as
// skipped (cmake/VantryTest.cmake, testpart.h); VTY_NEEDS_MOUNT_NAMESPACE()
// in a test of another suite fails it on every machine. Where the machine
// makes namespaces, a mount that cannot be made fails the test, naming why.
#include "testpart.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace vty::test {

class BindMount {
public:
    enum class Device { Same, OwnNumber };

    // `folder` shown at `mountPoint` as well (an existing empty folder),
    // under the folder's device number or one of the mount's own.
    BindMount(const QString& folder, const QString& mountPoint, Device device = Device::Same);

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

    // Why this machine makes no mount in a namespace of a process's own;
    // nothing where it makes one. Tried once per process, in a child process
    // with a folder and a mount point of its own, so that only the machine
    // can refuse it.
    static std::optional<std::string> refusedHere();

private:
    // Makes the mount in a namespace of the calling process's own; nullptr,
    // or what failed. Only system calls: it runs between fork and exec.
    const char* enter() const noexcept;

    QByteArray m_folder;
    QByteArray m_mountPoint;
    QByteArray m_overlayOptions; // for a device number of its own
    QByteArray m_overlayWork;
};

// Whether a test that needs a mount fails rather than skips where the
// machine makes none: VANTRY_REQUIRE_NAMESPACES=1.
bool namespacesRequired();

} // namespace vty::test

// The first statement of a test that makes a BindMount (see above).
#define VTY_NEEDS_MOUNT_NAMESPACE()                                                                            \
    do {                                                                                                       \
        if (const std::optional<std::string> vtyOutside = ::vty::test::mountOutsideItsSuite())                 \
            FAIL() << *vtyOutside;                                                                             \
        if (const std::optional<std::string> vtyRefused = ::vty::test::BindMount::refusedHere()) {             \
            if (::vty::test::namespacesRequired())                                                             \
                FAIL() << "this machine makes no mount namespace, which VANTRY_REQUIRE_NAMESPACES=1 requires: " \
                       << *vtyRefused;                                                                         \
            GTEST_SKIP() << "this machine makes no mount namespace: " << *vtyRefused;                          \
        }                                                                                                      \
    } while (false)
