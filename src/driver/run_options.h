// The settings of one run, as the command line gives them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "ldraw/reading_context.h"
#include "pov/scene_writer.h"

class Palette;
struct LightList;

struct RunOptions {
    bool checkMode = false;
    ReadingSettings reading;
    int16_t warningLevel = 0;
    SceneSettings scene;
    bool useLgeo = false;
    int16_t debugLevel = 0;

    std::string modelPath;
    std::string povPath;
    FILE* messageStream = stderr;
    bool pauseSuppressed = false;
    bool overwrite = false;
    bool printPrimitives = false;
    bool launchRenderer = false;
};

struct CommandLine {
    enum Outcome {
        Accepted,
        UpdateCheck,  // "-upd": the update page is to be opened, nothing after it was looked at
        Refused,      // the usage, then the refusal unless it is empty; status 1
        OutOfMemory,  // said so already; status 1
    } outcome = Accepted;
    std::string refusal;
};

// Fills options and appends the command-line lights to lights; colour
// numbers are judged by palette.
CommandLine parseCommandLine(int argc, char** argv, RunOptions& options, LightList& lights, const Palette& palette);
