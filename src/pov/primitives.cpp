// Not built yet: every entry point stops the program.
#include "pov/primitives.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


std::optional<PrimitiveEquivalent> findPrimitive(const char*) { notBuiltYet("findPrimitive"); }
const char* lgeoStudText(const char*) { notBuiltYet("lgeoStudText"); }
void printPrimitiveList(FILE*) { notBuiltYet("printPrimitiveList"); }
