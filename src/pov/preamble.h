// The header comments and the declarations every scene begins with.
#pragma once

#include <cstdio>
#include <ctime>

struct Run;

void writeHeader(Run& run, FILE* out, const char* banner, const char* inputPath);
// Records run.scene.sceneTextStart.
void writePreamble(Run& run, FILE* out);

// The date in the fixed form "Sun Jan 20 18:03:07 2001\n", with English names.
void writeDate(FILE* out, const std::tm& when);
