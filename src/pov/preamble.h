// The header comments and the declarations every scene begins with.
#pragma once

#include <cstdio>

struct Run;

void writeHeader(Run& run, FILE* out, const char* banner, const char* inputPath);
// Records run.scene.sceneTextStart.
void writePreamble(Run& run, FILE* out);
