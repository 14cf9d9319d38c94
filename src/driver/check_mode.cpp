#include "driver/check_mode.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/console.h"
#include "driver/run_state.h"
#include "ldraw/file_memory.h"
#include "ldraw/resolution.h"
#include "platform/platform.h"

namespace {

// Line types a check keeps: edges and optional lines, no comments.
constexpr uint16_t checkedLineTypes = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5);

// A check only reads: no stand-ins, no boxes, and no lines kept once a file is
// resolved, since nothing reads them again.
class CheckWalk : public WalkClient {
public:
    explicit CheckWalk(MemoryStats& memory) : memory_(memory) {}

    StandIn standIn(const PartEntry&) override { return {}; }
    bool measures() const override { return false; }
    void extentPoint(const Vec3&) override {}
    void fileRead(PartEntry&) override { grown_ = true; }
    bool fileComplete(PartEntry&) override
    {
        // Between two files complete with no read between them, lines were
        // only let go of: the heap cannot be larger at the second.
        if (grown_)
            sampleMemory(memory_);
        grown_ = false;
        return true;
    }
    void fileUnread(PartEntry&, UnreadReason reason) override
    {
        if (reason == UnreadReason::OutOfMemory)
            sampleMemory(memory_);
    }

private:
    MemoryStats& memory_;
    bool grown_ = false;
};

ReadingSettings checkSettings(const RunOptions& options)
{
    ReadingSettings settings = options.reading;
    settings.keptLineTypes = checkedLineTypes;
    settings.checking = true;
    return settings;
}

// What the check keeps of the files it read, besides the library's files that
// stay read from one checked file to the next.
constexpr size_t kKeptBytes = 16 << 20;

class Check {
public:
    explicit Check(Run& run)
        : run_(run), settings_(checkSettings(run.options)), reading_(run, settings_), walk_(run.memory),
          files_(kKeptBytes)
    {
        reading_.context.files = &files_;
    }

    // The files below folder are checked later in the run.
    void expectChecks(const std::string& folder) { files_.expectChecks(folder.back() == '/' ? folder : folder + '/'); }

    void checkFile(const std::string& path)
    {
        std::printf("'%s'\n", path.c_str());
        if (setModel(reading_.context, path))
            resolveModel(reading_.context, walk_);
        const PartTable& parts = reading_.parts;
        if (run_.options.debugLevel != 0)
            for (int32_t i = lastListed_; i < parts.slotCount(); ++i)
                if (!parts.slot(i).name.empty())
                    std::printf("Cache#%d %s\n", int(i), parts.slot(i).name.c_str());
        lastListed_ = parts.slotCount();
    }

    void checkDirectory(const std::string& path)
    {
        std::vector<platform::FileIdentity> open;
        walkDirectory(path, open);
    }

private:
    // open: the directories being walked, so that a symbolic link back into
    // one of them is skipped instead of walked without end.
    void walkDirectory(std::string path, std::vector<platform::FileIdentity>& open)
    {
        if (path.empty())
            return;
        if (path.back() != '/')
            path += '/';
        const std::string shown = path.substr(0, path.size() - 1);
        platform::FileIdentity identity;
        std::vector<platform::DirectoryEntry> entries;
        if (!platform::fileIdentity(path, identity) || !platform::listDirectory(path, entries)) {
            std::printf("Cannot read directory %s, skipped.\n", shown.c_str());
            return;
        }
        if (std::find(open.begin(), open.end(), identity) != open.end()) {
            std::printf("Directory %s leads back into itself, skipped.\n", shown.c_str());
            return;
        }
        open.push_back(identity);
        int count = 0;
        for (const platform::DirectoryEntry& entry : entries) {
            std::string child = path + entry.name;
            if (entry.isDirectory) {
                walkDirectory(child, open);
            } else {
                checkFile(child);
                ++count;
            }
        }
        open.pop_back();
        std::printf("%d files in %s checked.\n", count, shown.c_str());
        std::fprintf(run_.options.messageStream, "%d files in %s checked.\n", count, shown.c_str());
    }

    Run& run_;
    ReadingSettings settings_;
    ModelReading reading_;
    CheckWalk walk_;
    FileMemory files_;
    int32_t lastListed_ = 1;  // slot 0 holds the model
};

}  // namespace

int runCheckMode(Run& run)
{
    Check check(run);
    const std::string& target = run.options.modelPath;
    if (!target.empty() && platform::isDirectory(target)) {
        check.expectChecks(target);
        check.checkDirectory(target);
    } else if (!target.empty()) {
        check.checkFile(target);
    } else {
        std::vector<std::string> folders;
        for (const char* folder : {"/P", "/PARTS"}) {
            std::string typed = run.libraries.ldrawDir + folder;
            std::string onDisk = run.lookup.resolve(typed);
            folders.push_back((onDisk.empty() ? typed : onDisk) + "/");
            check.expectChecks(folders.back());
        }
        for (const std::string& folder : folders)
            check.checkDirectory(folder);
    }
    printNotices(run.options.messageStream);
    std::fprintf(run.options.messageStream, "Maximum memory usage: %ld kBytes\n", maximumMemoryUsage(run.memory));
    return 0;
}
