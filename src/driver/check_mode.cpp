#include "driver/check_mode.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/console.h"
#include "driver/reads_ahead.h"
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
    void fileRead(PartEntry& entry) override { noteLinesRead(memory_, entry.lines.size()); }
    bool fileComplete(PartEntry&) override
    {
        sampleMemoryAfterLines(memory_);
        return true;
    }
    void fileUnread(PartEntry&, UnreadReason reason) override
    {
        if (reason == UnreadReason::OutOfMemory)
            sampleMemory(memory_);
    }

private:
    MemoryStats& memory_;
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

// One step of a check of folders. The folders are listed before any file is
// checked, so that the files can be read ahead.
struct CheckStep {
    enum Kind { File, Note, FolderChecked } kind;
    std::string text;  // the file's path, the note, or the folder as shown
    int count = 0;     // the files checked in the folder
};

class Check {
public:
    explicit Check(Run& run)
        : run_(run), settings_(checkSettings(run.options)), reading_(run, settings_), walk_(run.memory),
          files_(kKeptBytes)
    {
        reading_.context.files = &files_;
    }

    // ahead: the file read ahead, or null.
    void checkFile(const std::string& path, ReadAhead* ahead = nullptr)
    {
        std::printf("'%s'\n", path.c_str());
        reading_.context.ahead = ahead;
        if (setModel(reading_.context, path))
            resolveModel(reading_.context, walk_);
        reading_.context.ahead = nullptr;
        const PartTable& parts = reading_.parts;
        if (run_.options.debugLevel != 0)
            for (int32_t i = lastListed_; i < parts.slotCount(); ++i)
                if (!parts.slot(i).name.empty())
                    std::printf("Cache#%d %s\n", int(i), parts.slot(i).name.c_str());
        lastListed_ = parts.slotCount();
    }

    bool ranOutOfMemory() const { return reading_.diagnostics.ranOutOfMemory; }

    void checkDirectories(const std::vector<std::string>& paths)
    {
        std::vector<CheckStep> steps;
        for (const std::string& path : paths) {
            std::vector<platform::FileIdentity> open;
            planDirectory(path, open, steps);
        }
        std::vector<std::string> files;
        for (const CheckStep& step : steps)
            if (step.kind == CheckStep::File)
                files.push_back(step.text);
        ReadsAhead ahead(settings_, run_.palette, reading_.diagnostics.warningLevel, reading_.search.ldrawDir,
                         std::move(files));
        // Files read below another are kept for their own check only when
        // that check does not read them ahead.
        if (!ahead.reading())
            for (const std::string& path : paths)
                files_.expectChecks(path.back() == '/' ? path : path + '/');
        size_t fileIndex = 0;
        for (const CheckStep& step : steps) {
            switch (step.kind) {
            case CheckStep::File: {
                std::unique_ptr<ReadAhead> read = ahead.take(fileIndex++);
                checkFile(step.text, read.get());
                ahead.giveBack(std::move(read));
                break;
            }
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
    // open: the directories being walked, so that a symbolic link back into
    // one of them is skipped instead of walked without end.
    void planDirectory(std::string path, std::vector<platform::FileIdentity>& open, std::vector<CheckStep>& steps)
    {
        if (path.empty())
            return;
        if (path.back() != '/')
            path += '/';
        const std::string shown = path.substr(0, path.size() - 1);
        platform::FileIdentity identity;
        std::vector<platform::DirectoryEntry> entries;
        if (!platform::fileIdentity(path, identity) || !platform::listDirectory(path, entries)) {
            steps.push_back({CheckStep::Note, "Cannot read directory " + shown + ", skipped."});
            return;
        }
        if (std::find(open.begin(), open.end(), identity) != open.end()) {
            steps.push_back({CheckStep::Note, "Directory " + shown + " leads back into itself, skipped."});
            return;
        }
        open.push_back(identity);
        int count = 0;
        for (const platform::DirectoryEntry& entry : entries) {
            std::string child = path + entry.name;
            if (entry.isDirectory) {
                planDirectory(child, open, steps);
            } else {
                steps.push_back({CheckStep::File, child});
                ++count;
            }
        }
        open.pop_back();
        steps.push_back({CheckStep::FolderChecked, shown, count});
    }

    Run& run_;
    ReadingSettings settings_;
    ModelReading reading_;
    CheckWalk walk_;
    FileMemory files_;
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
