// Reports about faults of input files: a read keeps them as records with
// the position of their line, filtered by the warning level, and the run
// shows them when it applies the read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

enum class ReportKind {
    Plain,     // the text alone
    Warning,   // a position line with the word WARNING
    Skipping,  // a position line with the word SKIPPING
};

struct Report {
    ReportKind kind;
    uint32_t lineNumber;
    // In Reports::texts: the text, then (Warning and Skipping) the line
    // reported, trailing blanks removed.
    size_t textStart;
    size_t textSize;
    size_t lineSize;
    // A model's read serves the reads of its file below other models, which
    // check silently: they leave out what it shows as the model alone.
    int16_t checkLevel = 0;  // the level the geometry checks must run at to show it
    bool modelOnly = false;
};

// The reports of one read of a file, and the position being read.
struct Reports {
    int16_t warningLevel = 0;
    std::string fileName;  // the physical file being read
    uint32_t lineNumber = 0;
    std::string_view line;  // the line just read, trailing blanks removed
    std::vector<Report> records;
    // The texts of the records one after another: a check reports tens of
    // thousands of lines, and a text apiece would cost an allocation each.
    std::string texts;
    // Set once memory ran out: a run that shows such a report has failed,
    // whatever it goes on to do.
    bool ranOutOfMemory = false;

    // Kept when level <= warningLevel.
    void report(int level, ReportKind kind, std::string_view text);
    void reportFormatted(int level, ReportKind kind, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Whatever the level: for callers that filter by a level of their own,
    // and for exhausted resources.
    void keep(ReportKind kind, std::string_view text);
    void keepFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A report of the geometry checks at level, whatever the level.
    void keepCheck(int level, ReportKind kind, std::string_view text);
    // Shown when the file is read as the model alone.
    void keepModelNote(std::string_view text);
    // "Out of memory in "<file>" line <n>" at the line being read.
    void keepOutOfMemoryAtLine();

    std::string_view text(const Report& report) const { return {texts.data() + report.textStart, report.textSize}; }
    std::string_view lineOf(const Report& report) const
    {
        return {texts.data() + report.textStart + report.textSize, report.lineSize};
    }
};

// Where a run shows the reports of its reads and its own messages.
struct Diagnostics {
    FILE* out = stdout;
    // Set once a message of exhausted memory was shown: the run that shows
    // one has failed, whatever it goes on to do.
    mutable bool ranOutOfMemory = false;

    // The reports of a read of fileName, in their order.
    void show(const std::string& fileName, const Reports& reports) const;
    // Always shown: exhausted resources and missing files.
    void printMessage(std::string_view text) const;
    void printMessageFormatted(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // "Out of memory <what>", always shown.
    void printOutOfMemory(std::string_view what) const;
};
