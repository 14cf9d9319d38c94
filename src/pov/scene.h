// The scene around the model's declaration, or the markers of a failed run.
#pragma once

#include <cstdio>

#include "base/vector.h"

struct Run;

struct SceneState {
    Vec3 modelCenter;
    long sceneTextStart = 0;
};

// 0 written, -1 failure, -2 empty model.
int writeScene(Run& run, FILE* out, int status);
int markFailedScene(Run& run, FILE* out, int status);
