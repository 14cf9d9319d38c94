// Reading one physical LDraw file into the part table.
#pragma once

class LineSource;
struct PartEntry;
struct ReadingContext;

enum class ReadResult { Complete, OutOfMemory };

// Reads the lines of the physical file of entry.
ReadResult readLines(ReadingContext& context, LineSource& lines, PartEntry& entry, const char* referencedBy,
                     bool isTop);
