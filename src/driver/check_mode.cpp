#include "driver/check_mode.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "driver/run_state.h"
#include "platform/platform.h"

namespace {

// Line types a check keeps: edges and optional lines, no comments.
constexpr uint16_t checkedLineTypes = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5);

// The directories being walked, so that a symbolic link back into one of
// them is skipped instead of walked without end.
using OpenDirectories = std::vector<platform::FileIdentity>;

void walkDirectory(Run& run, std::string path, OpenDirectories& open)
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
            walkDirectory(run, child, open);
        } else {
            checkFile(run, child);
            ++count;
        }
    }
    open.pop_back();
    std::printf("%d files in %s checked.\n", count, shown.c_str());
    std::fprintf(run.options.messageStream, "%d files in %s checked.\n", count, shown.c_str());
}

}  // namespace

void checkFile(Run& run, const std::string& path)
{
    run.options.keptLineTypes = checkedLineTypes;
    std::printf("'%s'\n", path.c_str());
    if (setModel(run, path) == 0)
        resolveModel(run);
    const PartTable& parts = run.parts;
    if (run.options.debugLevel != 0)
        for (int i = run.check.lastListed; i < parts.partCount; ++i)
            if (!parts.slots[i].name.empty())
                std::printf("Cache#%d %s\n", i, parts.slots[i].name.c_str());
    run.check.lastListed = parts.partCount;
}

void checkDirectory(Run& run, const std::string& path)
{
    OpenDirectories open;
    walkDirectory(run, path, open);
}
