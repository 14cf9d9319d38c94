// Not built yet: every entry point stops the program.
#include "geometry/quad_check.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


void checkQuadShape(const RunOptions&, const Diagnostics&, LineRecord&) { notBuiltYet("checkQuadShape"); }
void reorderQuad(LineRecord&, int, int, int, int) { notBuiltYet("reorderQuad"); }
