// The scene around the model's declaration, or the markers of a failed run.
#pragma once

class PartTable;
struct LightList;
struct SceneWriter;

enum class SceneStatus {
    Written,
    Failed,      // the scene is marked "Error occurred"
    EmptyModel,  // the scene is marked "Empty model"
    Stopped,     // no camera could be placed: the scene stays as far as it was written
};

// The rest of the scene after the declarations; resolved: whether the model
// was read and resolved.
SceneStatus writeScene(SceneWriter& writer, const PartTable& parts, LightList& lights, bool resolved);
// Overwrites everything after the header with markers of status (Failed or EmptyModel).
SceneStatus markFailedScene(SceneWriter& writer, SceneStatus status);
