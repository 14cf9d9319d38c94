// Exact POV-Ray solids for primitives: the named ones (studs and a few
// others) and every curved primitive whose name follows the library's
// grammar of fractions, rings, cones and tori.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "base/vector.h"
#include "pov/primitive_names.h"

class SceneOutput;

struct PrimitiveEquivalent {
    // The named primitive found (an alias gives the one it stands for), or
    // the name looked up for a shape of the grammar.
    std::string name;
    int16_t povObjectCount = 0;
    BoundingBox box;
    const char* namedText = nullptr;  // a named primitive's text; null for a shape of the grammar
    PrimitiveShape shape;
};

std::optional<PrimitiveEquivalent> findPrimitive(const char* name);
// Writes the equivalent's POV-Ray text, as it follows "#declare <name> = ".
void writePrimitiveText(SceneOutput& out, const PrimitiveEquivalent& equivalent);
// An adapter ring joins a circle's polygons of two resolutions; once both are
// exact circles they meet without it, and it adds nothing to a scene.
bool isAdapterRing(const char* name);
// The LGEO stud for "stud.dat", "stud2.dat", "stud4.dat"; null otherwise.
const char* lgeoStudText(const char* name);
void printPrimitiveList(FILE* out);
