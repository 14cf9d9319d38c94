#include "driver/memory_stats.h"

#include "platform/platform.h"

namespace {

// The samples take at most about a two-hundredth of the run's time; the
// peak moves little between samples so close together.
constexpr int kTimeBetweenSamplesPerCost = 200;
// The clock is read once in that many calls: a model of thousands of
// small sub-models completes a file every microsecond or two, and reading
// the clock each time cost about a hundredth of the run.
constexpr unsigned kCallsPerClockReading = 16;

}  // namespace

void startMemoryStats(MemoryStats& memory)
{
    memory.startInUse = memory.peakInUse = platform::heapInUse();
}

void sampleMemory(MemoryStats& memory)
{
    const auto start = std::chrono::steady_clock::now();
    size_t inUse = platform::heapInUse();
    if (inUse > memory.peakInUse)
        memory.peakInUse = inUse;
    const auto end = std::chrono::steady_clock::now();
    memory.nextSample = end + kTimeBetweenSamplesPerCost * (end - start);
}

void sampleMemoryFromTimeToTime(MemoryStats& memory)
{
    if (memory.callsUntilClock > 0) {
        --memory.callsUntilClock;
        return;
    }
    memory.callsUntilClock = kCallsPerClockReading - 1;
    if (std::chrono::steady_clock::now() >= memory.nextSample)
        sampleMemory(memory);
}

long maximumMemoryUsage(const MemoryStats& memory)
{
    return long((memory.peakInUse - memory.startInUse + 1023) / 1024);
}
