// Not built yet: every entry point stops the program.
#include "geometry/line_check.h"
#include <cstdio>
#include <cstdlib>

// Names the called entry point on standard error and ends the program with status 70. The four
// checks below hand over to it at once, so their arguments are not looked at and callers get no
// result.
[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


int checkLine(const RunOptions&, const Diagnostics&, LineRecord&, const char*, const PartEntry&, const DuplicateIndex*) { notBuiltYet("checkLine"); }
bool isFlatPrimitive(const char*) { notBuiltYet("isFlatPrimitive"); }
float collinearity(const Vec3&, const Vec3&, const Vec3&) { notBuiltYet("collinearity"); }
bool sameVertex(const Vec3&, const Vec3&) { notBuiltYet("sameVertex"); }
