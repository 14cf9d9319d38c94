// Reading one physical LDraw file into the part table.
#pragma once

#include <cstdint>
#include <cstdio>

struct Run;
struct PartEntry;

// Outlives one file: the marks are cleared per model, the counter never.
struct ReaderState {
    int16_t transformCounter = 0;
    bool titleSeen = false;
    bool authorSeen = false;
};

// 1 when the whole file was read, 0 when memory ran out. Closes file.
int readFile(Run& run, FILE* file, PartEntry& entry, const char* referencedBy, bool isTop);
