#include "driver/reads_ahead.h"

#include <algorithm>
#include <exception>
#include <new>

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
    : paths_(std::move(paths)), takenUp_(paths_.size(), false), done_(paths_.size(), false), reads_(paths_.size())
{
    for (size_t k = 0; k < paths_.size(); ++k)
        numbers_.emplace(paths_[k], k);
    const unsigned threads = threadsToStart();
    filesAhead_ = kFilesAheadPerThread * threads;
    try {
        for (unsigned k = 0; k < threads; ++k) {
            readers_.push_back(std::make_unique<AheadReader>(settings, palette, warningLevel, ldrawDir, *this));
            threads_.emplace_back(&ReadsAhead::readFiles, this, std::ref(*readers_.back()));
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
    if (!takenUp_[index]) {
        takenUp_[index] = true;
        return nullptr;
    }
    readDone_.wait(lock, [&] { return bool(done_[index]); });
    return std::move(reads_[index]);
}

void ReadsAhead::giveBack(std::unique_ptr<ReadAhead> read)
{
    if (!read)
        return;
    std::lock_guard lock(mutex_);
    spent_.push_back(std::move(read));
}

AheadFiles::Take ReadsAhead::takeBelow(const std::string& path, size_t model, size_t& number)
{
    std::lock_guard lock(mutex_);
    auto checked = numbers_.find(path);
    if (checked == numbers_.end()) {
        try {
            return filesBelow_.insert(path).second ? Take::Below : Take::No;
        } catch (const std::bad_alloc&) {
            return Take::No;
        }
    }
    number = checked->second;
    // A file the check takes before the model is replayed from that check.
    if (number <= model || takenUp_[number])
        return Take::No;
    takenUp_[number] = true;
    return Take::AsModel;
}

void ReadsAhead::deposit(size_t number, std::unique_ptr<ReadAhead> read) noexcept
{
    {
        std::lock_guard lock(mutex_);
        reads_[number] = std::move(read);
        done_[number] = true;
    }
    readDone_.notify_one();
}

bool ReadsAhead::windowHasWork()
{
    while (next_ < paths_.size() && takenUp_[next_])
        ++next_;
    return next_ < paths_.size() && next_ < wanted_ + filesAhead_;
}

void ReadsAhead::readFiles(AheadReader& reader)
{
    for (;;) {
        size_t index;
        std::vector<std::unique_ptr<ReadAhead>> spent;
        {
            std::unique_lock lock(mutex_);
            workToDo_.wait(lock, [&] { return stopping_ || windowHasWork(); });
            if (stopping_)
                return;
            index = next_++;
            takenUp_[index] = true;
            spent.swap(spent_);
        }
        spent.clear();
        std::unique_ptr<ReadAhead> read;
        try {
            read = reader.readModel(paths_[index], index);
        } catch (const std::exception&) {
            // The check reads the file itself.
        }
        deposit(index, std::move(read));
        reader.readLaterModels();
    }
}
