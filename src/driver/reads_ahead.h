// The threads that read a check's files ahead of its turn, a few files
// ahead at most, so that memory stays small.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ldraw/ahead_reader.h"

class ReadsAhead {
public:
    // paths: the files the check takes, in its order; settings must outlive
    // this. No thread starts where the machine has one processor.
    ReadsAhead(const ReadingSettings& settings, const Palette& palette, int16_t warningLevel,
               const std::string& ldrawDir, std::vector<std::string> paths);
    ReadsAhead(const ReadsAhead&) = delete;
    ReadsAhead& operator=(const ReadsAhead&) = delete;
    ~ReadsAhead();

    // The read of paths[index], waited for while under way; null when no
    // thread took it up, and the check reads the file itself. The check
    // asks for each index once, in order.
    std::unique_ptr<ReadAhead> take(size_t index);
    // The read of paths[index], once the check is done with it: the thread
    // that made it frees it, so that no thread waits on another's heap.
    void giveBack(size_t index, std::unique_ptr<ReadAhead> read);
    // Whether any thread reads ahead.
    bool reading() const { return !threads_.empty(); }

private:
    void readFiles(AheadReader& reader, size_t thread);

    std::vector<std::string> paths_;
    FilesBelowTaken filesBelow_;
    std::vector<std::unique_ptr<ReadAhead>> reads_;
    std::vector<size_t> readBy_;  // the thread that read each
    std::vector<bool> done_;
    // Given back, to be freed by each thread.
    std::vector<std::vector<std::unique_ptr<ReadAhead>>> spent_;
    size_t filesAhead_ = 0;  // past the check's turn, at most
    size_t next_ = 0;    // the next file a thread takes up
    size_t wanted_ = 0;  // the files the check has asked for
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable workToDo_;  // for the threads: the window moved, or stop
    std::condition_variable readDone_;  // for the check
    std::vector<std::unique_ptr<AheadReader>> readers_;
    std::vector<std::thread> threads_;
};
