// Reading one physical LDraw file into the part table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ldraw/line_scan.h"

class LineSource;
struct PartEntry;
struct ReadingContext;

enum class ReadResult { Complete, OutOfMemory };

// What a read of a file below the one being checked does besides storing
// lines, as any read of the file in a check tells it. When such a read only
// registers the names its lines place and their colours, and reports
// nothing, a check may do just that instead of reading the file again.
struct SubFileEffects {
    bool onlyRegisters = true;
    std::string names;            // in order of first use, each followed by a NUL
    std::vector<int32_t> colors;  // in order of first use
    uint32_t lineCount = 0;
};

// A line as the reader takes it before it looks at its meaning: its text
// without the white space after it, and its fields as scanLine counts them;
// a comment line is not scanned and counts 1, of type 0.
struct PreparedLine {
    std::string_view text;
    int count = 1;
    ScannedLine fields;
};
// The line of size bytes at text, which gets a NUL after what is kept of it;
// line's views point into text.
void prepareLine(char* text, size_t size, PreparedLine& line);

// Reads the lines of the physical file of entry; effects, when not null,
// gets what the read tells of a read as a sub-file.
ReadResult readLines(ReadingContext& context, LineSource& lines, PartEntry& entry, const char* referencedBy,
                     bool isTop, SubFileEffects* effects = nullptr);
// The same read of a file whose lines were prepared already.
ReadResult readLines(ReadingContext& context, const std::vector<PreparedLine>& lines, PartEntry& entry,
                     const char* referencedBy, bool isTop, SubFileEffects* effects = nullptr);
// What a check's read of entry's file as a sub-file does, from the effects
// that an earlier read told (with onlyRegisters): the names placed and the
// colours registered, entry holding a type-1 line for each name.
ReadResult replayLines(ReadingContext& context, const SubFileEffects& effects, PartEntry& entry);
