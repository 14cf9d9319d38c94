// The files a check takes, in its order, and their reads ahead: which are
// taken up (by a reader ahead or by the check itself) and which are done.
// Shared by the check's thread and the threads that read ahead.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ldraw/ahead_reader.h"
#include "ldraw/read_ahead.h"

class AheadQueue : public AheadFiles {
public:
    // filesAhead: how far past the check's turn the readers may read.
    AheadQueue(std::vector<std::string> paths, size_t filesAhead);

    const std::string& path(size_t index) const { return paths_[index]; }

    // For the check, which asks for each index once, in order: the read of
    // paths[index], waited for while under way; null when no reader took it
    // up, and the check reads the file itself.
    std::unique_ptr<ReadAhead> take(size_t index);
    // A read taken, once the check is done with it: the readers free it.
    void giveBack(std::unique_ptr<ReadAhead> read);

    // For a reader: the next file to read, waited for until the window has
    // one; false once the queue stops. spent gets the reads given back.
    bool nextToRead(size_t& index, std::vector<std::unique_ptr<ReadAhead>>& spent);
    // Wakes and ends the readers that wait.
    void stop();

    Take takeBelow(const std::string& path, size_t model, size_t& number) override;
    void deposit(size_t number, std::unique_ptr<ReadAhead> read) noexcept override;

private:
    // Whether a file within the window is free to be taken up; moves next_
    // past those taken up already.
    bool windowHasWork();

    const std::vector<std::string> paths_;
    const size_t filesAhead_;
    std::unordered_map<std::string, size_t> numbers_;  // the index of each path
    std::vector<bool> takenUp_;
    std::vector<bool> done_;
    std::vector<std::unique_ptr<ReadAhead>> reads_;
    std::unordered_set<std::string> filesBelow_;  // files outside paths taken up below a model
    std::vector<std::unique_ptr<ReadAhead>> spent_;
    size_t next_ = 0;    // where the readers look for a file to take up
    size_t wanted_ = 0;  // the files the check has asked for
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable workToDo_;  // for the readers: the window moved, or stop
    std::condition_variable readDone_;  // for the check
};
