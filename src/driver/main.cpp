#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include "driver/conversion_run.h"
#include "driver/run_state.h"

namespace {

struct MainArguments {
    int argc;
    char** argv;
    int status;
};

void* runOnLargeStack(void* data)
{
    auto* arguments = static_cast<MainArguments*>(data);
    auto run = std::make_unique<Run>();
    arguments->status = runQuarn(*run, arguments->argc, arguments->argv);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    // A reader that goes away ("| head -1") must not cost the scene: messages
    // that cannot be written are dropped. A write beyond the file-size limit
    // fails as one to a full disk does, and is reported.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // The walk over a model tree recurses once per nesting level of files and
    // transform blocks; a pathological file nests thousands deep.
    const size_t stackSize = size_t(1) << 30;
    MainArguments arguments{argc, argv, 1};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, runOnLargeStack, &arguments) != 0) {
        std::fprintf(stderr, "Out of memory for the run's stack.\n");
        return 1;
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    std::fflush(stdout);
    return arguments.status;
}
