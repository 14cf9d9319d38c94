// Not built yet: every entry point stops the program.
#include "driver/run_state.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


int runQuarn(Run&, int, char**) { notBuiltYet("runQuarn"); }
void fatalError(const Run&, const char*, const char*) { notBuiltYet("fatalError"); }
void waitForKey(const RunOptions&) { notBuiltYet("waitForKey"); }
void printNotices(FILE*) { notBuiltYet("printNotices"); }
void sampleFreeMemory(Run&) { notBuiltYet("sampleFreeMemory"); }
