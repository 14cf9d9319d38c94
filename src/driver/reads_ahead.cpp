#include "driver/reads_ahead.h"

#include <algorithm>
#include <exception>

namespace {

// Enough threads that the check seldom waits for a read; each more costs a
// heap of its own for less.
constexpr unsigned kMostThreads = 4;
// How many files past the check's turn a thread may read, for each thread.
constexpr size_t kFilesAheadPerThread = 8;

unsigned threadsToStart()
{
    unsigned processors = std::thread::hardware_concurrency();
    return processors > 1 ? std::min(processors - 1, kMostThreads) : 0;
}

}  // namespace

ReadsAhead::ReadsAhead(const ReadingSettings& settings, const Palette& palette, int16_t warningLevel,
                       const std::string& ldrawDir, std::vector<std::string> paths)
    : paths_(std::move(paths)), filesBelow_(paths_), reads_(paths_.size()), readBy_(paths_.size()),
      done_(paths_.size(), false)
{
    const unsigned threads = threadsToStart();
    filesAhead_ = kFilesAheadPerThread * threads;
    spent_.resize(threads);
    try {
        for (unsigned k = 0; k < threads; ++k) {
            readers_.push_back(std::make_unique<AheadReader>(settings, palette, warningLevel, ldrawDir, filesBelow_));
            threads_.emplace_back(&ReadsAhead::readFiles, this, std::ref(*readers_.back()), size_t(k));
        }
    } catch (const std::exception&) {
        // Fewer threads, or none: the check reads what they do not.
        if (readers_.size() > threads_.size())
            readers_.pop_back();
    }
}

ReadsAhead::~ReadsAhead()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workToDo_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

std::unique_ptr<ReadAhead> ReadsAhead::take(size_t index)
{
    std::unique_lock lock(mutex_);
    wanted_ = index + 1;
    // Woken when half the window is free, the threads read several files
    // each time instead of one a wake.
    if (wanted_ + filesAhead_ >= next_ + filesAhead_ / 2)
        workToDo_.notify_all();
    if (index >= next_) {
        next_ = index + 1;
        return nullptr;
    }
    readDone_.wait(lock, [&] { return bool(done_[index]); });
    return std::move(reads_[index]);
}

void ReadsAhead::giveBack(size_t index, std::unique_ptr<ReadAhead> read)
{
    if (!read)
        return;
    std::lock_guard lock(mutex_);
    spent_[readBy_[index]].push_back(std::move(read));
}

void ReadsAhead::readFiles(AheadReader& reader, size_t thread)
{
    for (;;) {
        size_t index;
        std::vector<std::unique_ptr<ReadAhead>> spent;
        {
            std::unique_lock lock(mutex_);
            workToDo_.wait(lock, [&] { return stopping_ || (next_ < paths_.size() && next_ < wanted_ + filesAhead_); });
            if (stopping_)
                return;
            index = next_++;
            spent.swap(spent_[thread]);
        }
        spent.clear();
        std::unique_ptr<ReadAhead> read;
        try {
            read = reader.readModel(paths_[index], index);
        } catch (const std::exception&) {
            // The check reads the file itself.
        }
        {
            std::lock_guard lock(mutex_);
            reads_[index] = std::move(read);
            readBy_[index] = thread;
            done_[index] = true;
        }
        readDone_.notify_one();
    }
}
