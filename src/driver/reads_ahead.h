// The threads that read a check's files ahead of its turn: a few files
// ahead at most, and further only for the files that those place, so that
// memory stays small.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ldraw/ahead_queue.h"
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
    std::unique_ptr<ReadAhead> take(size_t index) { return queue_.take(index); }
    // A read taken, once the check is done with it: the threads free it.
    void giveBack(std::unique_ptr<ReadAhead> read) { queue_.giveBack(std::move(read)); }
    // Whether any thread reads ahead.
    bool reading() const { return !threads_.empty(); }

private:
    void readFiles(AheadReader& reader);

    const unsigned threadCount_;
    AheadQueue queue_;
    std::vector<std::unique_ptr<AheadReader>> readers_;
    std::vector<std::thread> threads_;
};
