// The heap a run uses, for the "Maximum memory usage" line.
#pragma once

#include <chrono>
#include <cstddef>

struct MemoryStats {
    size_t startInUse = 0;
    size_t peakInUse = 0;
    std::chrono::steady_clock::time_point nextSample;
    unsigned callsUntilClock = 0;  // see sampleMemoryFromTimeToTime
};

void startMemoryStats(MemoryStats& memory);
void sampleMemory(MemoryStats& memory);
// A sample, unless the last one was too recent: a sample walks the heap of
// every thread, and may cost more than reading many files.
void sampleMemoryFromTimeToTime(MemoryStats& memory);
// In kilobytes, rounded up.
long maximumMemoryUsage(const MemoryStats& memory);
