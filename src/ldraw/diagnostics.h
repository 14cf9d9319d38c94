// Reports about faults of input files, filtered by the warning level, with
// the position of the line being read. Everything goes to standard output.
#pragma once

#include <cstdint>
#include <string>

enum ReportKind : int {
    Plain = 0,
    Warning = 1,
    Skipping = 2,
};

struct Diagnostics {
    int16_t warningLevel = 0;
    std::string currentFileName;
    uint16_t currentLineNumber = 0;
    // The line just read, trailing blanks removed; the reader fills it.
    char currentLine[1000] = {};
};

// Shown when level <= warningLevel. Kind 0 prints the text alone, kind 1 a
// WARNING position line, any other kind a SKIPPING position line.
void report(const Diagnostics& diagnostics, int level, int kind, const char* text);
void reportFormatted(const Diagnostics& diagnostics, int level, int kind, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Always shown: exhausted resources and missing files.
void printMessage(const char* text);
void printMessageFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
