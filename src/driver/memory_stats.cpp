#include "driver/memory_stats.h"

#include "platform/platform.h"

void startMemoryStats(MemoryStats& memory)
{
    memory.startInUse = memory.peakInUse = platform::heapInUse();
}

namespace {

constexpr size_t kLinesBetweenSamples = 1024;

}  // namespace

void sampleMemory(MemoryStats& memory)
{
    size_t inUse = platform::heapInUse();
    if (inUse > memory.peakInUse)
        memory.peakInUse = inUse;
    memory.linesSinceSample = 0;
}

void noteLinesRead(MemoryStats& memory, size_t lines)
{
    memory.linesSinceSample += lines;
}

void sampleMemoryAfterLines(MemoryStats& memory)
{
    if (memory.linesSinceSample >= kLinesBetweenSamples)
        sampleMemory(memory);
}

long maximumMemoryUsage(const MemoryStats& memory)
{
    return long((memory.peakInUse - memory.startInUse + 1023) / 1024);
}
