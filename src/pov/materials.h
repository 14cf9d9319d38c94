// One material declaration per colour the scene uses.
#pragma once

#include <cstdint>
#include <cstdio>

struct Run;

// Writes the material of every used colour not declared yet, in order of first use.
void declarePendingMaterials(Run& run, FILE* out);
void writeMaterial(Run& run, FILE* out, int32_t color);
