// The run from the command line to the exit status, and the console
// services the whole program shares.
#pragma once

#include <cstddef>
#include <cstdio>

struct Run;
struct RunOptions;

// Heap in use, for the "Maximum memory usage" line.
struct MemoryStats {
    size_t startInUse = 0;
    size_t peakInUse = 0;
};

// The whole run; returns the exit status.
int runQuarn(Run& run, int argc, char** argv);

// Usage, notices and the message (formatted with argument), then exit 1.
[[noreturn]] void fatalError(const Run& run, const char* message, const char* argument);
void waitForKey(const RunOptions& options);
void printNotices(FILE* out);
void sampleFreeMemory(Run& run);

// Starts program with argument, not waiting for it; when it cannot be
// started, says so in one line on messages.
void launchProgramOrSay(FILE* messages, const char* program, const char* argument);
