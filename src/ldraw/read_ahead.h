// A checked file read ahead of its turn, on a thread of its own, with state
// of its own; when its turn comes the check takes that read in place of
// reading the file: the same lines, effects and reports, for a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ldraw/colors.h"
#include "ldraw/file_search.h"
#include "ldraw/line_parser.h"
#include "ldraw/part_table.h"
#include "ldraw/reading_context.h"
#include "platform/platform.h"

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
};

// Reads checked files ahead; one for each thread, since it keeps state
// from one file to the next.
class AheadReader {
public:
    // settings and warningLevel: the check's; palette is copied.
    AheadReader(const ReadingSettings& settings, const Palette& palette, int16_t warningLevel);
    AheadReader(const AheadReader&) = delete;
    AheadReader& operator=(const AheadReader&) = delete;

    // The file at path read as a checked model.
    std::unique_ptr<ReadAhead> read(const std::string& path);

private:
    const ReadingSettings& settings_;
    Palette palette_;
    int16_t warningLevel_;
    platform::PathLookup lookup_;  // a read ahead searches no file
    ReaderMarks marks_;            // its duplicate index keeps its room
};

// Whether ahead stands for reading found as the model now: complete, of that
// file, against the palette as it is.
bool standsFor(const ReadAhead& ahead, const FoundFile& found, const Palette& palette);
// Takes the read into entry, the model: shows its reports and registers the
// files and colours of its lines.
ReadResult adoptReadAhead(ReadingContext& context, ReadAhead& ahead, PartEntry& entry);
