#include <csignal>
#include <cstdio>
#include <memory>
#include <new>

#include "driver/conversion_run.h"
#include "driver/run_state.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    // A reader that goes away ("| head -1") must not cost the scene: messages
    // that cannot be written are dropped. A write beyond the file-size limit
    // fails as one to a full disk does, and is reported.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    platform::returnLargeBlocksToSystem();
    int status = 1;
    try {
        auto run = std::make_unique<Run>();
        status = runQuarn(*run, argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs(outOfMemoryMessage, stderr);
    }
    std::fflush(stdout);
    return status;
}
