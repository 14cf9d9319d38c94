#include "driver/reads_ahead.h"

#include <exception>
#include <new>

#include "ldraw/file_search.h"
#include "ldraw/line_source.h"

namespace {

// How many files past the check's turn a thread may read, for each thread.
constexpr size_t kFilesAheadPerThread = 8;

}  // namespace

std::optional<FileRead> readPath(const ReadingSettings& settings, const RunLookups& run, ReaderScratch& scratch,
                                 const std::string& path, const FileToRead& file)
{
    uint64_t size = 0;
    platform::FileDescriptor descriptor;
    // Anything but a regular file could keep the thread waiting.
    if (!platform::isRegularFile(path, size) || !(descriptor = platform::openForReading(path)))
        return std::nullopt;
    BlockLines lines(descriptor.get(), nullptr, size);
    return readFile(settings, run, scratch, file, lines);
}

ReadsAhead::ReadsAhead(unsigned threads, const ReadingSettings& settings, const Palette& palette,
                       std::string ldrawDir, platform::PathLookup& lookup, std::vector<std::string> paths)
    : settings_(settings), palette_(palette), ldrawDir_(std::move(ldrawDir)), lookup_(lookup),
      paths_(std::move(paths)), filesAhead_(kFilesAheadPerThread * threads), takenUp_(paths_.size(), false),
      done_(paths_.size(), false), reads_(paths_.size())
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

CheckedFileReads ReadsAhead::take(size_t index)
{
    std::unique_lock lock(mutex_);
    wanted_ = index + 1;
    // Woken when half the window is free, the threads read several files
    // each time instead of one a wake.
    if (wanted_ + filesAhead_ >= next_ + filesAhead_ / 2)
        workToDo_.notify_all();
    if (!takenUp_[index]) {
        takenUp_[index] = true;
        return {};
    }
    readDone_.wait(lock, [&] { return bool(done_[index]); });
    std::unique_ptr<CheckedFileReads> reads = std::move(reads_[index]);
    return reads ? std::move(*reads) : CheckedFileReads();
}

void ReadsAhead::readFiles()
{
    ReaderScratch scratch;
    for (;;) {
        size_t index;
        {
            std::unique_lock lock(mutex_);
            workToDo_.wait(lock, [&] { return stopping_ || windowHasWork(); });
            if (stopping_)
                return;
            index = next_++;
            takenUp_[index] = true;
        }
        std::unique_ptr<CheckedFileReads> reads;
        try {
            reads = std::make_unique<CheckedFileReads>(readAhead(paths_[index], scratch));
        } catch (const std::exception&) {
            // The check reads the files itself.
        }
        {
            std::lock_guard lock(mutex_);
            reads_[index] = std::move(reads);
            done_[index] = true;
        }
        readDone_.notify_one();
    }
}

bool ReadsAhead::windowHasWork()
{
    while (next_ < paths_.size() && takenUp_[next_])
        ++next_;
    return next_ < paths_.size() && next_ < wanted_ + filesAhead_;
}

bool ReadsAhead::claimBelow(const std::string& path)
{
    std::lock_guard lock(mutex_);
    return belowTakenUp_.insert(std::hash<std::string>()(path)).second;
}

CheckedFileReads ReadsAhead::readAhead(const std::string& path, ReaderScratch& scratch)
{
    const RunLookups run{palette_, noColorsUsed_, nothingRead_};
    const size_t nameStart = path.find_last_of('/') + 1;
    const std::string modelName = path.substr(nameStart);
    CheckedFileReads reads;
    reads.model = readPath(settings_, run, scratch, path, {modelName, nullptr, true});
    if (!reads.model || !reads.model->complete)
        return {};
    keepPlacementsOnly(*reads.model);
    // The files below, as the check's search from the model's folder finds them.
    const FileSearch search{ldrawDir_, path.substr(0, nameStart), lookup_};
    struct Placed {
        std::string name;
        std::string placer;
    };
    std::vector<Placed> placed;
    for (const std::string& name : reads.model->names)
        placed.push_back({name, modelName});
    while (!placed.empty()) {
        Placed next = std::move(placed.back());
        placed.pop_back();
        std::optional<FoundFile> found = locatePartFile(search, next.name);
        if (!found || !found->readable || !claimBelow(found->path))
            continue;
        std::optional<FileRead> below =
            readPath(settings_, run, scratch, found->path, {next.name, next.placer.c_str(), false});
        if (!below || !below->complete)
            continue;
        keepPlacementsOnly(*below);
        for (const std::string& name : below->names)
            placed.push_back({name, next.name});
        reads.below.emplace_back(found->path, std::move(*below));
    }
    return reads;
}
