#include "driver/memory_stats.h"

#include "platform/platform.h"

void startMemoryStats(MemoryStats& memory)
{
    memory.startInUse = memory.peakInUse = platform::heapInUse();
}

void sampleMemory(MemoryStats& memory)
{
    size_t inUse = platform::heapInUse();
    if (inUse > memory.peakInUse)
        memory.peakInUse = inUse;
}

long maximumMemoryUsage(const MemoryStats& memory)
{
    return long((memory.peakInUse - memory.startInUse + 1023) / 1024);
}
