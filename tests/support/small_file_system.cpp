/*
 * Moves the process into a private mount namespace and mounts a tmpfs on a temporary folder there.
 * A failed step records its reason instead of throwing.
 */
#include "support/small_file_system.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace test {

SmallFileSystem::SmallFileSystem(const std::string& options)
{
    // Private, so that nothing mounted here reaches the rest of the machine.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
        return;
    }
    if (mount("quarn-test", folder_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
        why_ = std::string("no tmpfs: ") + std::strerror(errno);
        return;
    }
    // Set only once the mount has succeeded, which is how the destructor knows there is something
    // to detach.
    path_ = folder_.path();
}

SmallFileSystem::~SmallFileSystem()
{
    // This runs before folder_ is destroyed, so the folder is no longer a mount point when it is
    // removed.
    if (!path_.empty())
        umount2(path_.c_str(), MNT_DETACH);
}

}  // namespace test
