/*
 * Shares out a check's files between its own thread and the readers ahead, with one mutex over all
 * changing state. A file is claimed by setting takenUp_, through take, nextToRead or takeBelow, so
 * that it is read once. A reader that claims one must deposit for it, even a null read, or take
 * would wait for good.
 */
#include "ldraw/ahead_queue.h"

#include <new>
#include <utility>

AheadQueue::AheadQueue(std::vector<std::string> paths, size_t filesAhead)
    : paths_(std::move(paths)), filesAhead_(filesAhead), takenUp_(paths_.size(), false), done_(paths_.size(), false),
      reads_(paths_.size())
{
    // emplace keeps the first index when a path is listed twice.
    for (size_t k = 0; k < paths_.size(); ++k)
        numbers_.emplace(paths_[k], k);
}

std::unique_ptr<ReadAhead> AheadQueue::take(size_t index)
{
    std::unique_lock lock(mutex_);
    // With filesAhead_ 8 and next_ 10, the readers are woken once wanted_ is 6: the window then
    // ends before index 14, leaving 10 to 13 to read.
    wanted_ = index + 1;
    // Woken when half the window is free, the readers read several files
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

void AheadQueue::giveBack(std::unique_ptr<ReadAhead> read)
{
    if (!read)
        return;
    std::lock_guard lock(mutex_);
    spent_.push_back(std::move(read));
}

bool AheadQueue::nextToRead(size_t& index, std::vector<std::unique_ptr<ReadAhead>>& spent)
{
    std::unique_lock lock(mutex_);
    workToDo_.wait(lock, [&] { return stopping_ || windowHasWork(); });
    if (stopping_)
        return false;
    index = next_++;
    takenUp_[index] = true;
    // A swap is short work under the lock; the reads are freed later, by the reader.
    spent.swap(spent_);
    return true;
}

void AheadQueue::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workToDo_.notify_all();
}

AheadFiles::Take AheadQueue::takeBelow(const std::string& path, size_t model, size_t& number)
{
    std::lock_guard lock(mutex_);
    auto checked = numbers_.find(path);
    if (checked == numbers_.end()) {
        try {
            return filesBelow_.insert(path).second ? Take::Below : Take::No;
        } catch (const std::bad_alloc&) {
            // Short of memory, the file is merely not read ahead.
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

void AheadQueue::deposit(size_t number, std::unique_ptr<ReadAhead> read) noexcept
{
    {
        std::lock_guard lock(mutex_);
        reads_[number] = std::move(read);
        done_[number] = true;
    }
    // One wake is enough, as the check's thread is the one waiter.
    readDone_.notify_one();
}

bool AheadQueue::windowHasWork()
{
    while (next_ < paths_.size() && takenUp_[next_])
        ++next_;
    return next_ < paths_.size() && next_ < wanted_ + filesAhead_;
}
