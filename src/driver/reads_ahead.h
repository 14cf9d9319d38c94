// The threads of a check: they read the files it will come to ahead of its
// turn, each file as the reader reads any file, against the run's colours as
// they were when the check began and nothing read yet. The check applies
// each read in its turn where it stands (readStands), and reads the file
// again itself where it does not.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ldraw/colors.h"
#include "ldraw/line_parser.h"
#include "ldraw/part_table.h"
#include "ldraw/reading_context.h"
#include "platform/platform.h"

// The file at path read as file, when it is a regular file that can be opened.
std::optional<FileRead> readPath(const ReadingSettings& settings, const RunLookups& run, ReaderScratch& scratch,
                                 const std::string& path, const FileToRead& file);

// What a check of one file will come to: the file read as the model, and
// the files below it, by their paths, that no earlier file's reads took up.
struct CheckedFileReads {
    std::optional<FileRead> model;
    std::vector<std::pair<std::string, FileRead>> below;
};

class ReadsAhead {
public:
    // settings and lookup must outlive this; threads may be 0.
    ReadsAhead(unsigned threads, const ReadingSettings& settings, const Palette& palette, std::string ldrawDir,
               platform::PathLookup& lookup);
    ReadsAhead(const ReadsAhead&) = delete;
    ReadsAhead& operator=(const ReadsAhead&) = delete;
    ~ReadsAhead();

    // The files the check takes as models are added in its order, as far as
    // the threads will read ahead: while this wants more.
    bool wantsFiles();
    void add(std::string path);
    // The reads of the file added index-th, waited for while under way; none
    // when no thread took the file up. The check asks for each index once,
    // in order.
    CheckedFileReads take(size_t index);

private:
    struct File {
        std::string path;
        bool takenUp = false;
        bool done = false;
        std::unique_ptr<CheckedFileReads> reads;
    };

    void readFiles();
    // The file of an index that the check has not taken yet.
    File& file(size_t index) { return files_[index - first_]; }
    // Whether a file within the window is free to be taken up; moves next_
    // past those taken up already.
    bool windowHasWork();
    CheckedFileReads readAhead(const std::string& path, ReaderScratch& scratch);
    // Whether no thread has taken up the file below (by its path) or looked
    // for a name from a folder (the folder, a NUL and the name) yet; it has now.
    bool claimBelow(const std::string& key);

    const ReadingSettings& settings_;
    const Palette palette_;
    UsedColors noColorsUsed_;
    PartTable nothingRead_;
    const std::string ldrawDir_;
    platform::PathLookup& lookup_;
    const size_t filesAhead_;

    std::mutex mutex_;
    std::condition_variable workToDo_;  // for the threads: the window moved, or stop
    std::condition_variable readDone_;  // for the check
    std::deque<File> files_;  // from the one the check takes next
    size_t first_ = 0;        // the index of files_.front()
    // By the hashes of their keys: where two meet, a file is left to the
    // check. A lock of their own, taken for every file below: the check's
    // turns do not wait for it.
    std::mutex belowMutex_;
    std::unordered_set<size_t> belowTakenUp_;
    size_t next_ = 0;    // where the threads look for a file to take up
    size_t wanted_ = 0;  // the files the check has asked for
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
