// The threads that read a check's files ahead of its turn: a few files
// ahead at most, and further only for the files that those place, so that
// memory stays small.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ldraw/ahead_reader.h"

class ReadsAhead : public AheadFiles {
public:
    // paths: the files the check takes, in its order; settings must outlive
    // this. No thread starts where the machine has one processor.
    ReadsAhead(const ReadingSettings& settings, const Palette& palette, int16_t warningLevel,
               const std::string& ldrawDir, std::vector<std::string> paths);
    ReadsAhead(const ReadsAhead&) = delete;
    ReadsAhead& operator=(const ReadsAhead&) = delete;
    ~ReadsAhead() override;

    // The read of paths[index], waited for while under way; null when no
    // thread took it up, and the check reads the file itself. The check
    // asks for each index once, in order.
    std::unique_ptr<ReadAhead> take(size_t index);
    // A read taken, once the check is done with it: the threads free it.
    void giveBack(std::unique_ptr<ReadAhead> read);
    // Whether any thread reads ahead.
    bool reading() const { return !threads_.empty(); }

    Take takeBelow(const std::string& path, size_t model, size_t& number) override;
    void deposit(size_t number, std::unique_ptr<ReadAhead> read) noexcept override;

private:
    void readFiles(AheadReader& reader);
    // Whether a file within the window is free to be taken up; moves next_
    // past those taken up already.
    bool windowHasWork();

    std::vector<std::string> paths_;
    std::unordered_map<std::string, size_t> numbers_;  // the index of each path
    std::vector<bool> takenUp_;  // by a thread, or by the check itself
    std::vector<bool> done_;
    std::vector<std::unique_ptr<ReadAhead>> reads_;
    std::unordered_set<std::string> filesBelow_;  // files outside paths taken up below a model
    std::vector<std::unique_ptr<ReadAhead>> spent_;  // given back, to be freed
    size_t filesAhead_ = 0;  // past the check's turn, at most
    size_t next_ = 0;    // where the threads look for a file to take up
    size_t wanted_ = 0;  // the files the check has asked for
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable workToDo_;  // for the threads: the window moved, or stop
    std::condition_variable readDone_;  // for the check
    std::vector<std::unique_ptr<AheadReader>> readers_;
    std::vector<std::thread> threads_;
};
