// The heap a run uses, for the "Maximum memory usage" line.
#pragma once

#include <cstddef>

struct MemoryStats {
    size_t startInUse = 0;
    size_t peakInUse = 0;
};

void startMemoryStats(MemoryStats& memory);
void sampleMemory(MemoryStats& memory);
// In kilobytes, rounded up.
long maximumMemoryUsage(const MemoryStats& memory);
