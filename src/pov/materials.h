// One material declaration per colour the scene uses.
#pragma once

#include <cstdint>

struct SceneWriter;

// Writes the material of every used colour not declared yet, in order of first use.
void declarePendingMaterials(SceneWriter& writer);
void writeMaterial(SceneWriter& writer, int32_t color);
