// Not built yet: every entry point stops the program.
#include "ldraw/transform_meta.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


const char* blockKeyword(int) { notBuiltYet("blockKeyword"); }
int parseTransformMeta(const Diagnostics&, LineRecord&) { notBuiltYet("parseTransformMeta"); }
