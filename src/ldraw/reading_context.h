// What the reader works with, handed in by whoever runs it.
#pragma once

#include <cstdint>

#include "ldraw/line_check.h"
#include "ldraw/line_parser.h"

class PartTable;
class Palette;
struct Diagnostics;
struct FileSearch;
struct LightList;
struct UsedColors;

struct ReadingSettings {
    // Bit n = LDraw line type n: {0, 1, 3, 4, 5}. A conversion keeps the
    // conditional lines for the smooth joins they mark between faces.
    uint16_t keptLineTypes = 59;
    // Of the lines kept, those whose records the read stores; the others
    // count only for their colours and duplicates. The placements are
    // among them: the walk follows them.
    uint16_t storedLineTypes = 59;
    bool useLightDat = false;
    // A check shows the model's title and author, and checks the files below
    // the model silently.
    bool checking = false;
    int16_t warningLevel = 0;
    QuadLimits quadLimits;
};

// Outlives one file: the counter of transform blocks never starts again.
struct ReaderMarks {
    int16_t transformCounter = 0;
    ReaderScratch scratch;
};

// The run that reads are applied to.
struct ReadingContext {
    const ReadingSettings& settings;
    Diagnostics& diagnostics;
    FileSearch& search;
    PartTable& parts;
    Palette& palette;  // the models define colours too
    UsedColors& usedColors;
    LightList& lights;
    ReaderMarks& marks;

    RunLookups lookups() const { return {palette, usedColors, parts}; }
};
