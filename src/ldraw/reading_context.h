// What the reader works with, handed in by whoever runs it.
#pragma once

#include <cstdint>

#include "ldraw/duplicate_index.h"
#include "ldraw/line_check.h"

class FileMemory;
class PartTable;
class Palette;
struct Diagnostics;
struct FileSearch;
struct LightList;
struct ReadAhead;
struct UsedColors;

struct ReadingSettings {
    // Bit n = LDraw line type n: {0, 1, 3, 4, 5}. A conversion keeps the
    // conditional lines for the smooth joins they mark between faces.
    uint16_t keptLineTypes = 59;
    bool useLightDat = false;
    // A check shows the model's title and author, and checks the files below
    // the model silently.
    bool checking = false;
    QuadLimits quadLimits;
};

// Outlives one file: the marks are cleared per model, the counter never; the
// duplicate index is emptied for each file and keeps its room.
struct ReaderMarks {
    int16_t transformCounter = 0;
    bool titleSeen = false;
    bool authorSeen = false;
    DuplicateIndexPtr duplicates;
};

struct ReadingContext {
    const ReadingSettings& settings;
    Diagnostics& diagnostics;
    FileSearch& search;
    PartTable& parts;
    Palette& palette;  // the models define colours too
    UsedColors& usedColors;
    LightList& lights;
    ReaderMarks& marks;
    // A check's memory of the files it read; null when each file is read as found.
    FileMemory* files = nullptr;
    // The checked model read ahead of its turn, or null.
    ReadAhead* ahead = nullptr;
    // This is a read ahead: its state is its own, and it stops at a line
    // whose reading needs the run's (a section, a block, a colour
    // definition, a light).
    bool apart = false;
};
