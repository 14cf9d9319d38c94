#include "driver/check_mode.h"

#include <cstdio>
#include <deque>
#include <list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "driver/console.h"
#include "driver/reads_ahead.h"
#include "driver/run_state.h"
#include "ldraw/resolution.h"
#include "platform/platform.h"

namespace {

// Line types a check keeps: edges and optional lines, no comments. It
// stores only the placements, which its walk follows.
constexpr uint16_t checkedLineTypes = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5);
constexpr uint16_t storedLineTypes = 1 << 1;

// What the check keeps of the reads of files below its models, besides the
// library's files that stay read from one checked file to the next: files
// found beside a model are released when the next model begins, and a
// library's files are placed after their own turns. More would grow with
// the files checked.
constexpr size_t kKeptBytes = 2 << 20;
// The reads as models of files in the checked folders that a model placed,
// for their own turns and the models that place them again.
constexpr size_t kPlacedModelBytes = 3 << 20;
// A model's read made in its turn is kept for the files that place it later
// when it is small: the primitives and sub-parts that a library's parts
// place are, and a large file that another places is rare.
constexpr size_t kKeptModelBytes = kKeptBytes / 256;

// The memory a kept read takes, about.
size_t sizeOf(const FileRead& read)
{
    size_t size = sizeof read + read.fileName.size() + 64 * read.lines.lines.size();
    size += read.names.bytes();
    for (const ReadSection& section : read.sections)
        size += sizeof section + 64 * section.content.lines.size();
    size += sizeof(Report) * read.reports.records.size() + read.reports.texts.size();
    return size;
}

// Reads by the paths of their files, for the turns that take them again:
// the least recently used go when they take more than their room.
class KeptReads {
public:
    explicit KeptReads(size_t budget) : budget_(budget) {}

    // The read of path, or null.
    const FileRead* find(const std::string& path)
    {
        auto found = reads_.find(path);
        if (found == reads_.end())
            return nullptr;
        Kept& kept = *found->second;
        order_.splice(order_.end(), order_, kept.place);
        return &kept.read;
    }

    // Only a help: when memory runs out, files are read again.
    void keep(const std::string& path, FileRead read) noexcept
    {
        try {
            forget(path);
            const size_t size = sizeOf(read);
            while (!order_.empty() && bytes_ + size > budget_)
                forget(*order_.front());
            if (size > budget_)
                return;
            auto kept = std::make_unique<Kept>(std::move(read), size);
            const auto entry = reads_.emplace(path, nullptr).first;
            try {
                kept->place = order_.insert(order_.end(), &entry->first);
            } catch (const std::bad_alloc&) {
                reads_.erase(entry);
                return;
            }
            entry->second = std::move(kept);
            bytes_ += size;
        } catch (const std::bad_alloc&) {
        }
    }

    // The read of path, which is kept no more; none when there is none.
    std::optional<FileRead> take(const std::string& path)
    {
        auto found = reads_.find(path);
        if (found == reads_.end())
            return std::nullopt;
        std::optional<FileRead> read = std::move(found->second->read);
        forget(found);
        return read;
    }

private:
    // The read takes the most room; out of the table's nodes, a lookup
    // passes over small ones.
    struct Kept {
        Kept(FileRead read_, size_t size_) : read(std::move(read_)), size(size_) {}
        FileRead read;
        size_t size;
        std::list<const std::string*>::iterator place;  // in order_
    };
    using Reads = std::unordered_map<std::string, std::unique_ptr<Kept>>;

    void forget(const std::string& path)
    {
        auto found = reads_.find(path);
        if (found != reads_.end())
            forget(found);
    }
    void forget(Reads::iterator kept)
    {
        bytes_ -= kept->second->size;
        order_.erase(kept->second->place);
        reads_.erase(kept);
    }

    Reads reads_;
    std::list<const std::string*> order_;  // the paths in reads_, the least recently used first
    const size_t budget_;
    size_t bytes_ = 0;
};

// A check only reads: no stand-ins, no boxes, and no lines kept once a file is
// resolved, since nothing reads them again. The walk takes the reads made
// ahead where they stand, and the reads of files that it made before.
class CheckWalk : public WalkClient {
public:
    explicit CheckWalk(MemoryStats& memory) : memory_(memory) {}

    // The folders the check walks (each with its trailing "/"): a file in
    // them that a model places is read as a model once for both its turns.
    void checkFolders(std::vector<std::string> folders) { checkedFolders_ = std::move(folders); }

    // The reads ahead of the next model.
    void expect(CheckedFileReads reads)
    {
        model_ = std::move(reads.model);
        for (auto& [path, read] : reads.below)
            if (const FileRead* kept = kept_.find(path); !kept || !kept->servesBelow)
                kept_.keep(path, std::move(read));
    }

    StandIn standIn(const PartEntry&) override { return {}; }
    bool measures() const override { return false; }
    ModelExtent* extent() override { return nullptr; }
    FoundRead readFile(ReadingContext& context, const FileToRead& file, std::optional<FoundFile>& found) override
    {
        const Located* located = locate(context.search, file.name);
        if (!located)
            return searchAndRead(context, file, found);
        FoundRead read{FoundRead::Read, located->path, located->place, {}};
        const RunLookups run = context.lookups();
        if (std::optional<FileRead> made = madeBefore(located->path, run, file)) {
            read.read = std::move(*made);
            return read;
        }
        std::optional<FileRead> now = readNow(context, run, located->path, file);
        if (!now)
            return {FoundRead::Unreadable, located->path, located->place, {}};
        read.read = std::move(*now);
        return read;
    }
    bool fileComplete(PartEntry&) override
    {
        sampleMemoryFromTimeToTime(memory_);
        return true;
    }
    void fileUnread(PartEntry&, UnreadReason reason) override
    {
        if (reason == UnreadReason::OutOfMemory)
            sampleMemory(memory_);
    }

private:
    struct Located {
        std::string path;
        LibraryPlace place;
    };

    // The read made ahead or kept that stands for a read of path as file now.
    std::optional<FileRead> madeBefore(const std::string& path, const RunLookups& run, const FileToRead& file)
    {
        if (file.isTop && model_ && readStands(*model_, run, file)) {
            std::optional<FileRead> model = std::move(model_);
            model_.reset();
            return model;
        }
        if (file.isTop) {
            // Its turn: from now on the read serves the models that place the file.
            if (std::optional<FileRead> model = placedModels_.take(path); model && readStands(*model, run, file)) {
                kept_.keep(path, copyRead(*model));
                return model;
            }
        } else if (const FileRead* model = placedModels_.find(path)) {
            if (std::optional<FileRead> below = keptAs(*model, run, file))
                return below;
        }
        const FileRead* kept = kept_.find(path);
        return kept ? keptAs(*kept, run, file) : std::nullopt;
    }

    // A kept read as a read of file now: a copy, or the read below that it
    // serves; none where the run answers otherwise than it did.
    static std::optional<FileRead> keptAs(const FileRead& kept, const RunLookups& run, const FileToRead& file)
    {
        if (!file.isTop && kept.servesBelow) {
            FileRead below = readBelow(kept, file);
            return readStands(below, run, file) ? std::optional(std::move(below)) : std::nullopt;
        }
        return readStands(kept, run, file) ? std::optional(copyRead(kept)) : std::nullopt;
    }

    // Reads path as file, and keeps what later turns may take of it. A file
    // below that the check comes to is read as the model it will be, once:
    // that read serves every read of it below.
    std::optional<FileRead> readNow(ReadingContext& context, const RunLookups& run, const std::string& path,
                                    const FileToRead& file)
    {
        ReaderScratch& scratch = context.marks.scratch;
        if (!file.isTop && willCheck(path)) {
            const std::string name = path.substr(modelNameStart(path));
            std::optional<FileRead> model = readPath(context.settings, run, scratch, path, {name, nullptr, true});
            if (model && model->servesBelow) {
                FileRead below = readBelow(*model, file);
                placedModels_.keep(path, std::move(*model));
                return below;
            }
        }
        std::optional<FileRead> now = readPath(context.settings, run, scratch, path, file);
        if (now && now->complete && (!file.isTop || now->servesBelow)) {
            if (!file.isTop || sizeOf(*now) <= kKeptModelBytes)
                kept_.keep(path, copyRead(*now));
        }
        return now;
    }

    bool willCheck(const std::string& path) const
    {
        for (const std::string& folder : checkedFolders_)
            if (path.starts_with(folder))
                return true;
        return false;
    }

    // Where the search from the model's folder finds a file that can be
    // read; null otherwise. The files and folders stay as they are during a
    // check: a search is made once for each model's folder.
    const Located* locate(const FileSearch& search, std::string_view name)
    {
        if (search.modelDirectory != searchedFrom_) {
            located_.clear();
            searchedFrom_ = search.modelDirectory;
        }
        auto known = located_.find(std::string(name));
        if (known != located_.end())
            return &known->second;
        std::optional<FoundFile> found = locatePartFile(search, name);
        if (!found || !found->readable)
            return nullptr;
        return &located_.emplace(std::string(name), Located{found->path, found->place}).first->second;
    }

    MemoryStats& memory_;
    std::optional<FileRead> model_;
    KeptReads kept_{kKeptBytes};
    KeptReads placedModels_{kPlacedModelBytes};
    std::vector<std::string> checkedFolders_;
    std::string searchedFrom_;
    std::unordered_map<std::string, Located> located_;
};

ReadingSettings checkSettings(const RunOptions& options)
{
    ReadingSettings settings = options.reading;
    settings.keptLineTypes = checkedLineTypes;
    settings.storedLineTypes = storedLineTypes;
    settings.checking = true;
    return settings;
}

// One step of a check of folders.
struct CheckStep {
    enum Kind { File, Note, FolderChecked } kind;
    std::string text;  // the file's path, the note, or the folder as shown
    int count = 0;     // the files checked in the folder
};

// The steps of a check of folders in their order, found as the check goes:
// only the folders being walked are held, each with its listing, so that
// the check's memory does not grow with the files it checks.
class CheckPlan {
public:
    explicit CheckPlan(std::vector<std::string> roots) : roots_(std::move(roots)) {}

    // The next step; false after the last.
    bool next(CheckStep& step)
    {
        for (;;) {
            if (open_.empty()) {
                if (nextRoot_ == roots_.size())
                    return false;
                if (enter(roots_[nextRoot_++], step))
                    return true;
                continue;
            }
            Folder& folder = open_.back();
            if (folder.next == folder.entries.size()) {
                step = {CheckStep::FolderChecked, folder.shown, folder.count};
                open_.pop_back();
                return true;
            }
            const platform::DirectoryEntry& entry = folder.entries[folder.next++];
            std::string child = folder.path + entry.name;
            if (!entry.isDirectory) {
                ++folder.count;
                step = {CheckStep::File, std::move(child)};
                return true;
            }
            if (enter(std::move(child), step))
                return true;
        }
    }

private:
    struct Folder {
        std::string path;  // with its trailing "/"
        std::string shown;
        platform::FileIdentity identity;
        std::vector<platform::DirectoryEntry> entries;
        size_t next = 0;
        int count = 0;  // its files so far
    };

    // Opens the folder at path, or makes the note of why it is skipped (true).
    // A symbolic link back into a folder being walked would be walked
    // without end.
    bool enter(std::string path, CheckStep& note)
    {
        if (path.empty())
            return false;
        if (path.back() != '/')
            path += '/';
        Folder folder{path, path.substr(0, path.size() - 1), {}, {}};
        if (!platform::fileIdentity(path, folder.identity) || !platform::listDirectory(path, folder.entries)) {
            note = {CheckStep::Note, "Cannot read directory " + folder.shown + ", skipped."};
            return true;
        }
        for (const Folder& open : open_)
            if (open.identity == folder.identity) {
                note = {CheckStep::Note, "Directory " + folder.shown + " leads back into itself, skipped."};
                return true;
            }
        open_.push_back(std::move(folder));
        return false;
    }

    const std::vector<std::string> roots_;
    size_t nextRoot_ = 0;
    std::vector<Folder> open_;
};

class Check {
public:
    explicit Check(Run& run)
        : run_(run), settings_(checkSettings(run.options)), reading_(run, settings_), walk_(run.memory)
    {
    }

    // reads: what was read ahead for the file.
    void checkFile(const std::string& path, CheckedFileReads reads = {})
    {
        std::printf("'%s'\n", path.c_str());
        walk_.expect(std::move(reads));
        if (setModel(reading_.context, path))
            resolveModel(reading_.context, walk_);
        const PartTable& parts = reading_.parts;
        if (run_.options.debugLevel != 0)
            for (int32_t i = lastListed_; i < parts.slotCount(); ++i)
                if (!parts.slot(i).name.empty())
                    std::printf("Cache#%d %s\n", int(i), parts.slot(i).name.c_str());
        lastListed_ = parts.slotCount();
    }

    bool ranOutOfMemory() const { return reading_.diagnostics.ranOutOfMemory; }

    // The steps are planned as far ahead of the check as the threads read.
    void checkDirectories(std::vector<std::string> paths)
    {
        std::vector<std::string> folders;
        for (const std::string& path : paths)
            if (!path.empty())
                folders.push_back(path.back() == '/' ? path : path + '/');
        walk_.checkFolders(std::move(folders));
        CheckPlan plan(std::move(paths));
        ReadsAhead ahead(run_.options.readingThreads, settings_, run_.palette, reading_.search.ldrawDir, run_.lookup);
        std::deque<CheckStep> planned;
        bool planComplete = false;
        for (size_t fileIndex = 0;;) {
            for (CheckStep step; !planComplete && ahead.wantsFiles();) {
                planComplete = !plan.next(step);
                if (!planComplete && step.kind == CheckStep::File)
                    ahead.add(step.text);
                if (!planComplete)
                    planned.push_back(std::move(step));
            }
            if (planned.empty())
                break;
            const CheckStep step = std::move(planned.front());
            planned.pop_front();
            switch (step.kind) {
            case CheckStep::File:
                checkFile(step.text, ahead.take(fileIndex++));
                break;
            case CheckStep::Note:
                std::printf("%s\n", step.text.c_str());
                break;
            case CheckStep::FolderChecked:
                std::printf("%d files in %s checked.\n", step.count, step.text.c_str());
                std::fprintf(run_.options.messageStream, "%d files in %s checked.\n", step.count, step.text.c_str());
                break;
            }
        }
    }

private:
    Run& run_;
    ReadingSettings settings_;
    ModelReading reading_;
    CheckWalk walk_;
    int32_t lastListed_ = 1;  // slot 0 holds the model
};

// The reason of a failed write is gone by the end: the message stream
// flushes standard output before each of its lines.
bool reportWritten(FILE* report, FILE* messages)
{
    if (std::fflush(report) == 0 && !std::ferror(report))
        return true;
    std::fputs("Could not write the check's report to standard output.\n", messages);
    return false;
}

}  // namespace

int runCheckMode(Run& run)
{
    Check check(run);
    const std::string& target = run.options.modelPath;
    if (!target.empty() && platform::isDirectory(target)) {
        check.checkDirectories({target});
    } else if (!target.empty()) {
        check.checkFile(target);
    } else {
        std::vector<std::string> folders;
        for (const char* folder : {"/P", "/PARTS"}) {
            std::string typed = run.libraries.ldrawDir + folder;
            std::string onDisk = run.lookup.resolve(typed);
            folders.push_back((onDisk.empty() ? typed : onDisk) + "/");
        }
        check.checkDirectories(folders);
    }
    sampleMemory(run.memory);
    printNotices(run.options.messageStream);
    std::fprintf(run.options.messageStream, "Maximum memory usage: %ld kBytes\n", maximumMemoryUsage(run.memory));
    // The report is what a check makes: one that did not reach its reader,
    // or that misses files memory did not suffice for, is no success.
    bool written = reportWritten(stdout, run.options.messageStream);
    return written && !check.ranOutOfMemory() ? 0 : 1;
}
