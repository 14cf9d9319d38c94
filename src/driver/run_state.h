// Everything one run keeps from its start to its exit. Each layer is handed
// only the part it uses.
#pragma once

#include "driver/library_dirs.h"
#include "driver/memory_stats.h"
#include "driver/run_options.h"
#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/file_search.h"
#include "ldraw/light_list.h"
#include "ldraw/part_table.h"
#include "ldraw/reading_context.h"
#include "platform/platform.h"

struct Run {
    // The message stream the run opened, closed with the run, so that runs
    // in one process do not each leave one open.
    platform::FileHandle messages;
    RunOptions options;
    Palette palette;
    LightList lights;  // the command line's first
    LibraryDirs libraries;
    platform::PathLookup lookup;  // directory listings, read once a run
    MemoryStats memory;
    int argc = 0;
    char** argv = nullptr;
};

// What the reader works with while a conversion or a check reads models.
struct ModelReading {
    ModelReading(Run& run, const ReadingSettings& settings);
    ModelReading(const ModelReading&) = delete;
    ModelReading& operator=(const ModelReading&) = delete;

    Diagnostics diagnostics;
    FileSearch search;
    PartTable parts;
    UsedColors usedColors;
    ReaderMarks marks;
    ReadingContext context;
};
