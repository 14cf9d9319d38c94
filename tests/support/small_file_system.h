// A file system of its own for tests that need one that is full or has no
// room for another file: a tmpfs mounted on a fresh folder in a mount
// namespace of the test's process (ctest runs each test in one of its own),
// which the programs it starts share.
#pragma once

#include <string>

#include "support/test_support.h"

namespace test {

class SmallFileSystem {
public:
    // options as mount(8) takes them for tmpfs: "size=64k,nr_inodes=4".
    explicit SmallFileSystem(const std::string& options);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Empty when nothing could be mounted; then why() tells the reason.
    const std::string& path() const { return path_; }
    const std::string& why() const { return why_; }

private:
    TempDir folder_;
    std::string path_;
    std::string why_;
};

}  // namespace test
