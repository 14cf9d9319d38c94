// The settings of one run, as the command line gives them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/vector.h"

struct Run;

struct RunOptions {
    bool checkMode = false;
    uint16_t keptLineTypes = 27;  // bit n = LDraw line type n: {0, 1, 3, 4}
    float determinantLimit = 0;
    float distanceLimit = 0;
    bool listQuadDistances = false;
    Vec3 cameraPosition{30, 45, 0};  // latitude, longitude, radius when cameraIsGlobe
    Vec3 lookAt{0, 0, 0};
    Vec3 backgroundColor{0, 0, 0};
    int32_t defaultColor = 7;
    float cameraAngle = 0;  // 0: not given
    float seamWidth = 0.5f;
    float floorY = 0;
    int16_t floorType = 0;  // 0: no floor
    int16_t qualityLevel = 2;
    int16_t debugLevel = 0;

    bool cameraIsGlobe = true;
    bool lookAtGiven = false;
    bool floorYGiven = false;
    bool substitutePrimitives = true;
    bool useLgeo = false;
    bool useLightDat = false;
    bool alwaysDefaultLights = false;
    bool bumps = false;
    bool excludeNonPov = false;
    bool stepClock = false;

    std::string modelPath;
    std::string povPath;
    FILE* messageStream = stderr;
    bool pauseSuppressed = false;
    bool overwrite = false;
    bool printPrimitives = false;
    bool launchRenderer = false;
};

// Fills run.options, the warning level and the command-line lights; returns
// only when every argument was accepted.
void parseCommandLine(Run& run, int argc, char** argv);

void printUsageBlockOne(FILE* out);
void printUsageBlockTwo(FILE* out);
