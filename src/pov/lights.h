// The light sources of the scene.
#pragma once

struct LightList;
struct SceneWriter;

void writeLights(const SceneWriter& writer, const LightList& lights);
