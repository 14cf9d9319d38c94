// Not built yet: every entry point stops the program.
#include "driver/run_state.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


int loadLgeoTables(Run&) { notBuiltYet("loadLgeoTables"); }
const LgeoElement* findLgeoElement(const LgeoTables&, const char*) { notBuiltYet("findLgeoElement"); }
const LgeoPattern* findLgeoPattern(const LgeoTables&, const char*) { notBuiltYet("findLgeoPattern"); }
const char* findLgeoColor(const LgeoTables&, int32_t) { notBuiltYet("findLgeoColor"); }
