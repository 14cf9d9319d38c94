// The camera: placed where the user says, or fitted to the model's extent.
#pragma once

#include <cstdint>

#include "base/vector.h"
#include "ldraw/extent.h"

struct PartEntry;
struct SceneSettings;
struct SceneWriter;

struct CameraSettings {
    Vec3 position{30, 45, 0};  // latitude, longitude, radius when isGlobe
    bool isGlobe = true;
    Vec3 lookAt{0, 0, 0};
    bool lookAtGiven = false;
    float angle = 0;  // 0: the look's own
};

struct CameraState {
    int16_t cameraMode = 0;  // 1 coordinates, 2 globe with radius, 3 globe fitted
    float angle = 0;         // as written: the default when none was given
    float latitude = 0;      // as used: never straight up or down
    Vec3 viewDirection;
    float cameraRadius = 0;
    Vec3 frustumNormals[4];
    ModelExtent extent;  // along the normals, when fitted
    Vec3 cameraLocation;
    Vec3 cameraLookAt;
};

void prepareCamera(CameraState& camera, const SceneSettings& settings);
// False when no camera position can be found (after a message that says so).
bool writeCamera(SceneWriter& writer, const PartEntry& model);
