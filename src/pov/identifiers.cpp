// Not built yet: every entry point stops the program.
#include "pov/identifiers.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


ShortText partIdentifier(const char*) { notBuiltYet("partIdentifier"); }
ShortText colorIdentifier(int32_t) { notBuiltYet("colorIdentifier"); }
ShortText materialReference(int32_t, bool) { notBuiltYet("materialReference"); }
ShortText vectorText(const Vec3&) { notBuiltYet("vectorText"); }
const char* indentText(int) { notBuiltYet("indentText"); }
