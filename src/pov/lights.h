// The light sources of the scene.
#pragma once

#include <cstdio>

struct Run;

void writeLights(Run& run, FILE* out);
