// Reading one physical LDraw file into the part table.
#pragma once

#include <cstdio>

struct PartEntry;
struct ReadingContext;

enum class ReadResult { Complete, OutOfMemory };

// Reads file as the physical file of entry, then closes it.
ReadResult readFile(ReadingContext& context, FILE* file, PartEntry& entry, const char* referencedBy, bool isTop);
