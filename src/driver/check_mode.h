// Checking LDraw files for faults without writing a scene.
#pragma once

struct Run;

// A file, a folder tree, or the library's own P and PARTS folders; the exit status.
int runCheckMode(Run& run);
