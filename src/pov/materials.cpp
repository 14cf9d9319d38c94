// Not built yet: every entry point stops the program.
#include "driver/run_state.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


void declarePendingMaterials(Run&, FILE*) { notBuiltYet("declarePendingMaterials"); }
void writeMaterial(Run&, FILE*, int32_t) { notBuiltYet("writeMaterial"); }
