// Reading checked files ahead of their turn, on threads of their own, each
// with state of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ldraw/colors.h"
#include "ldraw/read_ahead.h"
#include "ldraw/reading_context.h"
#include "platform/platform.h"

// The files below the checked ones that the readers ahead have taken up,
// so that each is read ahead once in a run, and only where the check has no
// read of it yet: a file it checked already is replayed from that check.
class FilesBelowTaken {
public:
    // checked: the files the check takes, in its order.
    explicit FilesBelowTaken(const std::vector<std::string>& checked);
    // True for the first to ask for path, unless the check takes the file
    // before the model it checks as number model.
    bool take(const std::string& path, size_t model);

private:
    std::unordered_map<std::string, size_t> checkedAt_;
    std::mutex mutex_;
    std::unordered_set<std::string> taken_;
};

// Reads checked files ahead; one for each thread, since it keeps state
// from one file to the next.
class AheadReader {
public:
    // settings, warningLevel and the library root: the check's; palette is
    // copied; filesBelow is shared by the readers of one check.
    AheadReader(const ReadingSettings& settings, const Palette& palette, int16_t warningLevel, std::string ldrawDir,
                FilesBelowTaken& filesBelow);
    AheadReader(const AheadReader&) = delete;
    AheadReader& operator=(const AheadReader&) = delete;

    // The file at path read as a checked model, the check's model number model.
    std::unique_ptr<ReadAhead> readModel(const std::string& path, size_t model);

private:
    // Reads the files below the model that no reader has taken up, as the
    // check would read them below it.
    void readFilesBelow(ReadingContext& model, size_t modelNumber, ReadAhead& ahead);

    const ReadingSettings& settings_;
    Palette palette_;
    int16_t warningLevel_;
    std::string ldrawDir_;
    FilesBelowTaken& filesBelow_;
    platform::PathLookup lookup_;  // folders as this thread has listed them
    ReaderMarks marks_;            // its duplicate index keeps its room
};
