// The heap a run uses, for the "Maximum memory usage" line.
#pragma once

#include <cstddef>

struct MemoryStats {
    size_t startInUse = 0;
    size_t peakInUse = 0;
    size_t linesSinceSample = 0;
};

void startMemoryStats(MemoryStats& memory);
void sampleMemory(MemoryStats& memory);
// A walk's files hold their lines: the heap can have grown little between
// two samples with few lines read between them, and a sample walks the heap
// of every thread, which costs as much as reading many lines.
void noteLinesRead(MemoryStats& memory, size_t lines);
// A sample, once enough lines were read since the last one.
void sampleMemoryAfterLines(MemoryStats& memory);
// In kilobytes, rounded up.
long maximumMemoryUsage(const MemoryStats& memory);
