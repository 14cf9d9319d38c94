// Not built yet: every entry point stops the program.
#include "driver/library_dirs.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


bool findLibraryDirectory(std::string&, const char*, const char*) { notBuiltYet("findLibraryDirectory"); }
bool findLdrawRoot(LibraryDirs&) { notBuiltYet("findLdrawRoot"); }
bool findLgeoRoot(LibraryDirs&) { notBuiltYet("findLgeoRoot"); }
