// Not built yet: every entry point stops the program.
#include "geometry/duplicate_index.h"
#include <cstdio>
#include <cstdlib>

// Writes the name of the entry point called to standard error and exits with status 70. The four
// functions below all end here, and [[noreturn]] is why those with a result need no return
// statement.
[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


DuplicateIndex* createDuplicateIndex() { notBuiltYet("createDuplicateIndex"); }
void destroyDuplicateIndex(DuplicateIndex*) { notBuiltYet("destroyDuplicateIndex"); }
int countIdenticalLines(const DuplicateIndex&, const PartEntry&, const LineRecord&, const char*) { notBuiltYet("countIdenticalLines"); }
void addStoredLine(DuplicateIndex&, const PartEntry&, const LineRecord&, const char*) { notBuiltYet("addStoredLine"); }
