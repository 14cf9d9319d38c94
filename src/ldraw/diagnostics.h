// Reports about faults of input files, filtered by the warning level, with
// the position of the line being read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

enum class ReportKind {
    Plain,     // the text alone
    Warning,   // a position line with the word WARNING
    Skipping,  // a position line with the word SKIPPING
};

struct Diagnostics {
    FILE* out = stdout;
    int16_t warningLevel = 0;

    // The position, set by the reader.
    std::string fileName;  // the physical file being read
    uint32_t lineNumber = 0;
    std::string_view line;  // the line just read, trailing blanks removed
    // How many messages report, reportFormatted and the print functions
    // have shown: those a file's read shows at whatever level it is checked.
    mutable uint32_t fileMessages = 0;
    // Set once a message of exhausted memory was shown: the run that shows
    // one has failed, whatever it goes on to do.
    mutable bool ranOutOfMemory = false;

    // Shown when level <= warningLevel.
    void report(int level, ReportKind kind, std::string_view text) const;
    void reportFormatted(int level, ReportKind kind, const char* format, ...) const
        __attribute__((format(printf, 4, 5)));
    // Whatever the level: for callers that filter by a level of their own.
    void show(ReportKind kind, std::string_view text) const;

    // Always shown: exhausted resources and missing files.
    void printMessage(std::string_view text) const;
    void printMessageFormatted(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // "Out of memory <what>", always shown.
    void printOutOfMemory(std::string_view what) const;
    // "Out of memory in "<file>" line <n>" at the line being read.
    void printOutOfMemoryAtLine() const;
};
