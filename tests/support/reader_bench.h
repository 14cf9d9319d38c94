// A reader of its own for a test: every piece the reader works with, its
// reports going into memory.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/extent.h"
#include "ldraw/file_search.h"
#include "ldraw/light_list.h"
#include "ldraw/line_parser.h"
#include "ldraw/read_apply.h"
#include "ldraw/part_table.h"
#include "ldraw/reading_context.h"
#include "ldraw/resolution.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace test {

struct ReadOutcome {
    bool complete;
    std::string output;  // what the read's reports and its application printed
};

struct ReaderBench {
    ReaderBench();
    ReaderBench(const ReaderBench&) = delete;
    ReaderBench& operator=(const ReaderBench&) = delete;

    // The entry of a name, registered when new.
    PartEntry& entry(std::string_view name);
    // Reads text as the physical file of entry, and applies the read.
    ReadOutcome read(PartEntry& entry, const std::string& text, const char* referencedBy = nullptr,
                     bool isTop = true);
    ReadOutcome readFrom(PartEntry& entry, LineSource& lines, const char* referencedBy = nullptr, bool isTop = true);
    // What the reader printed since the last call.
    std::string output() { return printed.take(); }
    // Settings as a check reads: edges and optional lines kept, no comments,
    // warning level 1, the title and author shown.
    void enterCheckMode();

    ReadingSettings settings;
    MemoryFile printed;
    Diagnostics diagnostics;
    platform::PathLookup lookup;
    FileSearch search;
    PartTable parts;
    Palette palette;
    UsedColors usedColors;
    LightList lights;
    ReaderMarks marks;
    ReadingContext context;
};

// A user of the walk that only reads, as a check does, and notes what the
// walk told it.
class RecordingWalk : public WalkClient {
public:
    StandIn standIn(const PartEntry& entry) override
    {
        auto found = standIns.find(entry.name);
        return found == standIns.end() ? StandIn() : found->second;
    }
    bool measures() const override { return measuring; }
    ModelExtent* extent() override { return &modelExtent; }
    bool fileComplete(PartEntry& entry) override
    {
        completed += entry.name + " ";
        return true;
    }
    void fileUnread(PartEntry& entry, UnreadReason) override { unread += entry.name + " "; }

    std::map<std::string, StandIn> standIns;
    bool measuring = false;
    ModelExtent modelExtent;  // measures nothing unless a test sets it up
    std::string completed;  // in the order of completion
    std::string unread;
};

// One line per stored record: "0 <text>", "1 <colour> <part name>", or
// "<type> <colour>".
std::string storedLines(const PartEntry& entry);

}  // namespace test
