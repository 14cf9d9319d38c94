// The light sources of the scene: command-line lights first, then the
// light.dat references of the model, then the default lights.
#pragma once

#include <cstdio>
#include <vector>

#include "base/vector.h"

struct LightSource {
    Vec3 position;  // x, y, z; latitude, longitude, radius when globe
    Vec3 rgb;
    bool globe = false;
};

struct LightList {
    std::vector<LightSource> lights;
};

// A new light at the end of the list for the caller to fill at once (the
// pointer is valid until the next addLight); null after "Out of memory for
// more lights" on console.
LightSource* addLight(LightList& list, FILE* console);
