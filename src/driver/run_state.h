// Everything one run keeps from its start to its exit. Each operation gets
// the run it works on, so that a test can build a fresh one.
#pragma once

#include <cstdio>

#include "driver/check_mode.h"
#include "driver/conversion_run.h"
#include "driver/library_dirs.h"
#include "driver/run_options.h"
#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/file_search.h"
#include "ldraw/light_list.h"
#include "ldraw/line_parser.h"
#include "ldraw/part_table.h"
#include "ldraw/resolution.h"
#include "lgeo/lgeo_tables.h"
#include "pov/camera.h"
#include "pov/part_objects.h"
#include "pov/scene.h"

struct Run {
    RunOptions options;
    Diagnostics diagnostics;
    LibraryDirs libraries;
    PartTable parts;
    FileSearch search;
    ReaderState reader;
    UsedColors usedColors;
    LightList lights;
    ResolutionState resolution;
    CameraState camera;
    PartCounters counters;
    SceneState scene;
    LgeoTables lgeo;
    MemoryStats memory;
    CheckState check;
    FILE* pov = nullptr;  // the scene file, open from its creation to the end
    int argc = 0;
    char** argv = nullptr;
};
