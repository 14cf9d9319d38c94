// A checked file read ahead of its turn (see ahead_reader.h), and how the
// check takes that read in at the file's turn in place of reading the file:
// the same lines, effects and reports, for a copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ldraw/colors.h"
#include "ldraw/file_search.h"
#include "ldraw/line_parser.h"
#include "ldraw/part_table.h"
#include "ldraw/reading_context.h"

// A file below the model read ahead whose read only registers what it
// places: the check replays it instead of reading it, as it does with any
// file read below another once.
struct FileBelow {
    std::string path;
    SubFileEffects effects;
};

// What the read ahead of one file did.
struct ReadAhead {
    std::string path;
    ReadResult result = ReadResult::NeedsRun;
    uint32_t paletteGeneration = 0;  // of the palette it read against
    PartTable parts;                 // its model slot holds the lines
    UsedColors usedColors;
    bool titleSeen = false;
    bool authorSeen = false;
    uint32_t messages = 0;
    SubFileEffects effects;
    std::string bytes;  // the file's, for the check's memory
    std::string shown;  // the reports, as the read wrote them
    std::vector<FileBelow> filesBelow;
};

// Whether ahead stands for reading found as the model now: complete, of that
// file, against the palette as it is.
bool standsFor(const ReadAhead& ahead, const FoundFile& found, const Palette& palette);
// Takes the read into entry, the model: shows its reports and registers the
// files and colours of its lines.
ReadResult adoptReadAhead(ReadingContext& context, ReadAhead& ahead, PartEntry& entry);
