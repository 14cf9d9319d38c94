// Not built yet: every entry point stops the program.
#include "driver/run_state.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


int setModel(Run&, const std::string&) { notBuiltYet("setModel"); }
int resolveModel(Run&) { notBuiltYet("resolveModel"); }
int resolvePart(Run&, PartEntry&, bool, const char*) { notBuiltYet("resolvePart"); }
void computeBox(Run&, PartEntry&, bool) { notBuiltYet("computeBox"); }
