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
    : threadCount_(threadsToStart()), queue_(std::move(paths), kFilesAheadPerThread * threadCount_)
{
    try {
        for (unsigned k = 0; k < threadCount_; ++k) {
            readers_.push_back(std::make_unique<AheadReader>(settings, palette, warningLevel, ldrawDir, queue_));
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
    queue_.stop();
    for (std::thread& thread : threads_)
        thread.join();
}

void ReadsAhead::readFiles(AheadReader& reader)
{
    size_t index;
    std::vector<std::unique_ptr<ReadAhead>> spent;
    while (queue_.nextToRead(index, spent)) {
        spent.clear();
        std::unique_ptr<ReadAhead> read;
        try {
            read = reader.readModel(queue_.path(index), index);
        } catch (const std::exception&) {
            // The check reads the file itself.
        }
        queue_.deposit(index, std::move(read));
        reader.readLaterModels();
    }
}
