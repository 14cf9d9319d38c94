// Not built yet: every entry point stops the program.
#include "ldraw/line_scan.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


bool ScanCursor::readInt(int*) { notBuiltYet("ScanCursor"); }
bool ScanCursor::readWord(std::string_view*) { notBuiltYet("ScanCursor"); }
bool ScanCursor::readFloat(float*) { notBuiltYet("ScanCursor"); }
bool ScanCursor::atEnd() const { notBuiltYet("ScanCursor"); }
int scanLine(const char*, ScannedLine&) { notBuiltYet("scanLine"); }
