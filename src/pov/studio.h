// The photographic look's studio: the light, the ground and the
// surroundings that the model reflects, balanced in linear light.
#pragma once

class SceneOutput;
struct PartEntry;
struct SceneWriter;

// AMB and DIF: the studio's sky as ambient light where no radiosity
// gathers it, and how much of the lamps' light the surfaces take.
void writeStudioShading(SceneOutput& out);
// The texture of the ground, plain or checkered.
void writeGroundTexture(SceneOutput& out, bool checkered);
// A sphere around model and camera that lights the model at the highest
// quality and shows in its reflections; the camera sees it where the
// background was not given.
void writeSurroundings(const SceneWriter& writer, const PartEntry& model);
// The key light and the fill, placed from the camera's side.
void writeStudioLights(const SceneWriter& writer, const PartEntry& model);
