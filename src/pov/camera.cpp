// Not built yet: every entry point stops the program.
#include "driver/run_state.h"
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void notBuiltYet(const char* what)
{
    std::fprintf(stderr, "quarn: %s is not built yet\n", what);
    std::exit(70);
}


void prepareCamera(Run&) { notBuiltYet("prepareCamera"); }
void trackCameraExtent(CameraState&, const Vec3&) { notBuiltYet("trackCameraExtent"); }
void writeCamera(Run&, FILE*) { notBuiltYet("writeCamera"); }
