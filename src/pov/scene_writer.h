// What every part of the scene writer shares: the output, the settings of
// the scene and what the writing has counted so far.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/vector.h"
#include "pov/camera.h"
#include "pov/declared_counts.h"
#include "pov/scene_output.h"
#include "pov/seams.h"

class Palette;
struct LgeoTables;
struct PartEntry;
struct UsedColors;

struct SceneSettings {
    int16_t qualityLevel = 2;
    float seamWidth = 0.5f;
    bool bumps = false;
    bool substitutePrimitives = true;
    bool excludeNonPov = false;  // -enp
    bool stepClock = false;      // -sc
    bool stepPictures = false;   // -i: the model's own steps, one picture each
    // -r: colours as the library defines them (sRGB, gamma 1), soft light,
    // an environment to reflect and a natural lens.
    bool photographic = false;
    int32_t defaultColor = 7;
    Vec3 backgroundColor{0, 0, 0};
    bool backgroundGiven = false;
    int16_t floorType = 0;  // 0: no floor
    float floorY = 0;
    bool floorYGiven = false;
    bool alwaysDefaultLights = false;
    CameraSettings camera;
};

// The keyword of a colour the library or the command line gives: written
// as it is, or in the photographic look as the sRGB colour it is.
inline const char* colorKeyword(const SceneSettings& settings)
{
    return settings.photographic ? "srgb" : "rgb";
}

// Counts for the statistics, over the whole conversion.
struct PartCounters {
    int fromPartsCount = 0;
    int lgeoPartCount = 0;
};

struct SceneWriter {
    SceneOutput& out;  // the scene file
    const char* scenePath;
    FILE* messages;  // the message stream
    FILE* console;   // standard output, for notices about parts and colours
    const SceneSettings& settings;
    const Palette& palette;
    UsedColors& usedColors;
    LgeoTables* lgeo;  // null unless LGEO parts are used; a lookup may read an include file
    int16_t debugLevel;      // 1: the model's box corners, 2: the camera fit's figures too

    PartCounters counters;
    CameraState camera;
    Vec3 modelCenter;
    long sceneTextStart = 0;  // just after the header, where failure markers start
    // The model's own entry, whose steps stepPictures guards; null for none.
    const PartEntry* model = nullptr;
    int modelSteps = 1;  // with stepPictures, counted as the model is declared
    // Of the files declared so far; a transform block's only until its file is declared.
    DeclaredTable declared = {};
    RecentSeams seams = {};
};

// Zero for a file not declared.
inline DeclaredCounts declaredCounts(const SceneWriter& writer, const PartEntry& entry)
{
    return writer.declared.find(entry);
}
