// Exact POV-Ray solids for well-known primitives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "base/vector.h"

struct PrimitiveEquivalent {
    std::string name;  // the row found (an alias gives the row it stands for)
    int16_t povObjectCount = 0;
    BoundingBox box;
    std::string povText;
};

std::optional<PrimitiveEquivalent> findPrimitive(const char* name);
// The LGEO stud for "stud.dat", "stud2.dat", "stud4.dat"; null otherwise.
const char* lgeoStudText(const char* name);
void printPrimitiveList(FILE* out);
