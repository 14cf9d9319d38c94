// The camera: placed where the user says, or fitted to the model's extent.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/vector.h"

struct Run;

struct CameraState {
    int16_t cameraMode = 0;  // 1 coordinates, 2 globe with radius, 3 globe fitted
    Vec3 viewDirection;
    float cameraRadius = 0;
    Vec3 frustumNormals[4];
    float frustumMinima[4] = {};
    Vec3 cameraLocation;
    Vec3 cameraLookAt;
};

void prepareCamera(Run& run);
// Records how far the model reaches toward each side of the view (mode 3 only).
void trackCameraExtent(CameraState& camera, const Vec3& point);
void writeCamera(Run& run, FILE* out);
