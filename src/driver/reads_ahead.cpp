#include "driver/reads_ahead.h"

#include <algorithm>
#include <exception>
#include <new>

#include "ldraw/file_search.h"
#include "ldraw/line_source.h"
#include "ldraw/resolution.h"

namespace {

// How many files past the check's turn a thread may read, for each thread.
constexpr size_t kFilesAheadPerThread = 8;

}  // namespace

std::optional<FileRead> readPath(const ReadingSettings& settings, const RunLookups& run, ReaderScratch& scratch,
                                 const std::string& path, const FileToRead& file)
{
    uint64_t size = 0;
    // Anything but a regular file could keep the thread waiting: it does not open.
    platform::FileDescriptor descriptor = platform::openForReading(path, size);
    if (!descriptor)
        return std::nullopt;
    BlockLines lines(descriptor.get(), nullptr, size);
    return readFile(settings, run, scratch, file, lines);
}

ReadsAhead::ReadsAhead(unsigned threads, const ReadingSettings& settings, const Palette& palette,
                       std::string ldrawDir, platform::PathLookup& lookup)
    : settings_(settings), palette_(palette), ldrawDir_(std::move(ldrawDir)), lookup_(lookup),
      filesAhead_(kFilesAheadPerThread * threads)
{
    try {
        for (unsigned k = 0; k < threads; ++k)
            threads_.emplace_back(&ReadsAhead::readFiles, this);
    } catch (const std::exception&) {
        // Fewer threads, or none: the check reads what they do not.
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

bool ReadsAhead::wantsFiles()
{
    std::lock_guard lock(mutex_);
    return first_ + files_.size() <= wanted_ + filesAhead_;
}

void ReadsAhead::add(std::string path)
{
    // The threads are woken by take, a half window at a time: a wake for
    // each file added cost the check more than the threads saved it.
    std::lock_guard lock(mutex_);
    files_.push_back({std::move(path), false, false, nullptr});
}

CheckedFileReads ReadsAhead::take(size_t index)
{
    std::unique_lock lock(mutex_);
    wanted_ = index + 1;
    // Woken when half the window is free, the threads read several files
    // each time instead of one a wake.
    if (wanted_ + filesAhead_ >= next_ + filesAhead_ / 2)
        workToDo_.notify_all();
    File& taken = file(index);
    std::unique_ptr<CheckedFileReads> reads;
    if (taken.takenUp) {
        readDone_.wait(lock, [&] { return taken.done; });
        reads = std::move(taken.reads);
    }
    // Every file before it is done with too.
    files_.pop_front();
    ++first_;
    return reads ? std::move(*reads) : CheckedFileReads();
}

void ReadsAhead::readFiles()
{
    ReaderScratch scratch;
    for (;;) {
        size_t index;
        std::string path;
        {
            std::unique_lock lock(mutex_);
            workToDo_.wait(lock, [&] { return stopping_ || windowHasWork(); });
            if (stopping_)
                return;
            index = next_++;
            file(index).takenUp = true;
            path = file(index).path;
        }
        std::unique_ptr<CheckedFileReads> reads;
        try {
            reads = std::make_unique<CheckedFileReads>(readAhead(path, scratch));
        } catch (const std::exception&) {
            // The check reads the files itself.
        }
        {
            std::lock_guard lock(mutex_);
            file(index).reads = std::move(reads);
            file(index).done = true;
        }
        readDone_.notify_one();
    }
}

bool ReadsAhead::windowHasWork()
{
    next_ = std::max(next_, first_);
    while (next_ < first_ + files_.size() && file(next_).takenUp)
        ++next_;
    return next_ < first_ + files_.size() && next_ < wanted_ + filesAhead_;
}

bool ReadsAhead::claimBelow(const std::string& key)
{
    std::lock_guard lock(belowMutex_);
    return belowTakenUp_.insert(std::hash<std::string>()(key)).second;
}

CheckedFileReads ReadsAhead::readAhead(const std::string& path, ReaderScratch& scratch)
{
    const RunLookups run{palette_, noColorsUsed_, nothingRead_};
    const size_t nameStart = modelNameStart(path);
    const std::string modelName = path.substr(nameStart);
    CheckedFileReads reads;
    reads.model = readPath(settings_, run, scratch, path, {modelName, nullptr, true});
    if (!reads.model || !reads.model->complete)
        return {};
    // The files below, as the check's search from the model's folder finds them.
    const FileSearch search{ldrawDir_, path.substr(0, nameStart), lookup_};
    struct Placed {
        std::string name;
        std::string placer;
    };
    std::vector<Placed> placed;
    const NameList& names = reads.model->names;
    for (size_t k = 0; k < names.size(); ++k)
        placed.push_back({std::string(names[k]), modelName});
    while (!placed.empty()) {
        Placed next = std::move(placed.back());
        placed.pop_back();
        // A name met before from the same folder led to a file taken up, or to none.
        if (!claimBelow(search.modelDirectory + '\0' + next.name))
            continue;
        std::optional<FoundFile> found = locatePartFile(search, next.name);
        if (!found || !found->readable || !claimBelow(found->path))
            continue;
        std::optional<FileRead> below =
            readPath(settings_, run, scratch, found->path, {next.name, next.placer.c_str(), false});
        if (!below || !below->complete)
            continue;
        for (size_t k = 0; k < below->names.size(); ++k)
            placed.push_back({std::string(below->names[k]), next.name});
        reads.below.emplace_back(found->path, std::move(*below));
    }
    return reads;
}
